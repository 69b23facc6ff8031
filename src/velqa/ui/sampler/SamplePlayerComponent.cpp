#include "velqa/ui/sampler/SamplePlayerComponent.h"

#include "control/ControlCenter.h"
#include "control/ControlState.h"
#include "maquillage/LayoutComponent.h"
#include "tracks/Track.h"
#include "tracks/TrackPropertyIds.h"
#include "velqa/engine/sampler/SamplePlayer.h"
#include "velqa/ui/sampler/PadDropZone.h"
#include "velqa/ui/sampler/SamplePadComponent.h"
#include "velqa/ui/sampler/SamplerComponent.h"

#include <cmath>

namespace velqa
{

namespace
{
enum PadControlId
{
    selectActivePad = 10,
    padMode = 16,
    padMute = 17,
    padVolume = 18,
    padRoll = 19,
    padLoaded = 22,
    padLoading = 23,
    padNeedleSearch = 27
};

const char* const rollTexts[] = { "1/32", "1/16", "1/8", "1/4", "1/2", "1", "2", "4", "8", "16", "32", "Full" };
const char* const playModeTexts[] = { "TOGGLE", "TRIGGER", "HOLD" };
constexpr int fullRoll = 11;
} // namespace

SamplePlayerComponent::SamplePlayerComponent (SamplePlayer& samplePlayer, juce::Colour samplerColour, int bit, int padIndex)
    : player (samplePlayer),
      samplerBit (bit),
      samplerIndex (bit == 0x20 ? 1 : 0),
      pad (padIndex),
      colour (samplerColour)
{
    padComponent = std::make_unique<SamplePadComponent> (player, colour, pad, this);
    dropZone = std::make_unique<PadDropZone> (*padComponent);

    if (auto* layout = maquillage::LayoutManager::getInstance())
    {
        layout->addListener (this);
        layout->registerNativeComponent (padComponent.get(), elementId ("-Pad"));
        layout->registerNativeComponent (&playModeButton, elementId ("-PlayMode"));
        layout->registerNativeComponent (dropZone.get(), elementId ("-PadDropZone"));
    }

    triggers.addListener (this);
    triggers.addButton (padComponent.get());

    playModeButton.addListener (this);
    setPlayModeState (player.getPlaybackMode());
    syncButton.addListener (this);

    pitchSlider.setSliderStyle (juce::Slider::LinearVertical);
    pitchSlider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    pitchSlider.setRange (0.0, 1.0, 0.001);
    pitchSlider.setValue (0.5, juce::dontSendNotification);
    pitchSlider.setDoubleClickReturnValue (true, 0.5);
    pitchSlider.addListener (this);

    masterTempoButton.addListener (this);
    player.addListener (this);
}

SamplePlayerComponent::~SamplePlayerComponent()
{
    player.removeListener (this);
    triggers.removeListener (this);
    triggers.removeButton (padComponent.get());
    dropZone.reset();
    padComponent.reset();

    if (volumeSlider != nullptr)
        volumeSlider->removeListener (this);

    if (auto* layout = maquillage::LayoutManager::getInstance())
        layout->removeListener (this);
}

juce::String SamplePlayerComponent::elementId (const juce::String& suffix) const
{
    return "S" + juce::String (getSamplerNumber()) + "P" + juce::String (getPadNumber()) + suffix;
}

void SamplePlayerComponent::runScript (const juce::String& script) const
{
    if (auto* layout = maquillage::LayoutManager::getInstance())
        layout->executeScript (script);
}

//==============================================================================
void SamplePlayerComponent::pressPad()
{
    if (! player.isLoaded())
    {
        if (sampler != nullptr && sampler->getHotStartMode() != 0)
        {
            bool over = true;

            if (sampler->prepareHotStart (&player, over))
            {
                sampler->syncOnFirstStart();

                if (over)
                    sampler->setHotStartMode (0);
            }
        }
        else if (player.captureFromDeck (0, 0) != 0 && sampler != nullptr)
        {
            sampler->syncOnFirstStart();
        }
    }

    player.padPressed();
    makeActive();
}

void SamplePlayerComponent::releasePad() { player.padReleased(); }

void SamplePlayerComponent::triggerPressed (juce::Button* button)
{
    if (button == padComponent.get())
        pressPad();
}

void SamplePlayerComponent::triggerReleased (juce::Button* button)
{
    if (button == padComponent.get())
        releasePad();
}

void SamplePlayerComponent::makeActive()
{
    if (sampler != nullptr)
        sampler->setActivePad (pad);
}

void SamplePlayerComponent::setActive (bool shouldBeActive)
{
    if (active == shouldBeActive)
        return;

    active = shouldBeActive;

    if (active && sampler != nullptr)
        publishPadState (selectActivePad, control::ControlValue::makeInteger (sampler->getPadNumber (&player)));
}

void SamplePlayerComponent::publishPadState (int control, const control::ControlValue& value) const
{
    auto* centre = control::ControlCenter::getInstance();

    if (sampler == nullptr || centre == nullptr)
        return;

    std::uint8_t family = 0, instance = 0;
    juce::String name;
    sampler->getOwnerInfo (family, instance, name);

    const auto publish = [&] (int id) {
        centre->publishState (control::ControlState (control::ControlAddress (family, instance, static_cast<std::uint8_t> (id)), value));
    };

    if (control >= 15 && control <= 27)
    {
        if (active)
            publish (control);

        publish (sampler->getPadControlId (control, &player));
        return;
    }

    publish (control);
}

//==============================================================================
void SamplePlayerComponent::setPlayModeState (int state)
{
    playModeState = juce::jlimit (0, playModeCount - 1, state);
    playModeButton.setButtonText (playModeTexts[playModeState]);
}

void SamplePlayerComponent::buttonClicked (juce::Button* button)
{
    if (button == &playModeButton)
        player.setPlaybackMode ((playModeState + 1) % playModeCount);
    else if (button == &masterTempoButton)
        player.setWarpMode (player.getWarpMode() == 1 ? 0 : 1);
    else if (button == &syncButton)
        player.setSynced (! player.isSynced());
}

void SamplePlayerComponent::sliderValueChanged (juce::Slider* slider)
{
    if (slider == volumeSlider.getComponent())
        player.setVolume (static_cast<float> (slider->getValue()));
    else if (slider == &pitchSlider)
        player.setPitchValue (static_cast<float> (juce::jlimit (0.0, 1.0, slider->getValue())), false);
}

void SamplePlayerComponent::sliderDragStarted (juce::Slider* slider)
{
    if (slider == &pitchSlider)
        dragging = true;
}

void SamplePlayerComponent::sliderDragEnded (juce::Slider* slider)
{
    if (slider != &pitchSlider)
        return;

    dragging = false;
    const double resultant = player.getAudioProcessor() != nullptr ? player.getStoredParameter ("Resultant Pitch") : 0.5;
    pitchSlider.setValue (resultant, juce::dontSendNotification);
}

void SamplePlayerComponent::imageButtonSelectionChanged (maquillage::StylableImageButtonComponent* selector)
{
    if (selector != rollSelector.getComponent() || selector == nullptr)
        return;

    const int choice = selector->getSelectedId();

    if (choice < 1 || choice > fullRoll + 1)
        return;

    player.setRollingFrequency (choice - 1);
    runScript ("changeRollFqcyVisibility(" + juce::String (getSamplerNumber()) + ", " + juce::String (getPadNumber()) + ", "
               + (choice == fullRoll + 1 ? "false" : "true") + ");");
}

//==============================================================================
void SamplePlayerComponent::layoutLoaded()
{
    auto* layout = getLayoutManager();
    const auto child = [layout] (const juce::String& id) -> juce::Component* {
        auto* element = layout != nullptr ? layout->getComponentById (id) : nullptr;
        return element != nullptr ? element->getChild (0) : nullptr;
    };

    if (auto* slider = dynamic_cast<juce::Slider*> (child (elementId ("-Volume"))))
    {
        volumeSlider = slider;
        slider->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        slider->setRange (0.0, 1.0, 0.001);
        slider->setValue (1.0, juce::sendNotificationSync);
        slider->setDoubleClickReturnValue (true, 1.0);
        slider->addListener (this);
    }

    if (auto* selector = dynamic_cast<maquillage::StylableImageButtonComponent*> (child (elementId ("-RollFqcy"))))
    {
        rollSelector = selector;
        selector->addListener (static_cast<maquillage::StylableImageButtonComponent::Listener*> (this));
        selector->setTooltip (TRANS ("Pad Rolling Frequency"));
        selector->clearItems (false);

        for (int i = 0; i <= fullRoll; ++i)
            selector->addItem (rollTexts[i], i + 1);
    }

    player.sendStateTo (this);
}

void SamplePlayerComponent::layoutAboutToLoad()
{
    if (volumeSlider != nullptr)
        volumeSlider->removeListener (this);

    volumeSlider = nullptr;
    rollSelector = nullptr;
}

//==============================================================================
void SamplePlayerComponent::sampleChanged (SamplePlayer*)
{
    lastNeedleStep = -1;
    const auto& track = player.getLoadedTrack();
    padComponent->setTitle (track != nullptr ? track->getValue (tracks::TrackPropertyIds::name).toString() : juce::String());
    padComponent->repaint();
}

void SamplePlayerComponent::positionChanged (SamplePlayer*, double) { publishNeedle (player.getPositionRatio()); }

void SamplePlayerComponent::publishNeedle (double ratio)
{
    const int step = static_cast<int> (std::lround (ratio * needleSteps));

    if (step == lastNeedleStep)
        return;

    lastNeedleStep = step;
    publishPadState (padNeedleSearch, control::ControlValue::makeNormal (ratio));
}

void SamplePlayerComponent::playbackStateChanged (SamplePlayer*, int, bool) {}

void SamplePlayerComponent::pitchChanged (SamplePlayer*, float resultantPitch, double)
{
    if (! dragging)
        pitchSlider.setValue (resultantPitch, juce::dontSendNotification);
}

void SamplePlayerComponent::warpModeChanged (SamplePlayer*, int mode)
{
    masterTempoButton.setToggleState (mode == 1, juce::dontSendNotification);
}

void SamplePlayerComponent::syncChanged (SamplePlayer*, bool synced)
{
    if (syncButton.getToggleState() != synced)
        syncButton.setToggleState (synced, juce::dontSendNotification);
}

void SamplePlayerComponent::loadingStateChanged (SamplePlayer*, bool loading, bool hasMedia)
{
    publishPadState (padLoaded, control::ControlValue::makeLogic (hasMedia));
    publishPadState (padLoading, control::ControlValue::makeLogic (loading));
}

void SamplePlayerComponent::volumeChanged (SamplePlayer*, float volume)
{
    if (volumeSlider != nullptr && std::abs (volumeSlider->getValue() - volume) < 1.0e-6)
        return;

    if (volumeSlider != nullptr)
        volumeSlider->setValue (volume, juce::sendNotificationSync);

    publishPadState (padVolume, control::ControlValue::makeNormal (volume));
}

void SamplePlayerComponent::muteChanged (SamplePlayer*, bool muted)
{
    auto* layout = maquillage::LayoutManager::getInstance();
    const bool shown = layout != nullptr && layout->evaluateCondition ("isComponentActive('" + elementId ("-Mute") + "');");

    if (shown == muted)
        return;

    runScript ("changeMuteVisibility(" + juce::String (getSamplerNumber()) + ", " + juce::String (getPadNumber()) + ","
               + (muted ? "true" : "false") + ");");
    publishPadState (padMute, control::ControlValue::makeLogic (muted));
}

void SamplePlayerComponent::playbackModeChanged (SamplePlayer*, int mode)
{
    if (playModeState != mode)
    {
        setPlayModeState (mode);
        publishPadState (padMode, control::ControlValue::makeInteger (mode + 1));
    }

    if (rollSelector == nullptr)
        return;

    const bool trigger = mode == 1;
    rollSelector->setEnabled (! trigger);
    runScript ("changeRollWrapperFqcyVisibility(" + juce::String (getSamplerNumber()) + ", " + juce::String (getPadNumber()) + ", "
               + (trigger ? "false" : "true") + ");");
    publishPadState (padRoll, control::ControlValue::makeInteger (rollSelector->isEnabled() ? player.getRollingFrequency() : -1));
}

void SamplePlayerComponent::rollingFrequencyChanged (SamplePlayer*, int index)
{
    if (rollSelector != nullptr)
    {
        if (rollSelector->getSelectedId() == index + 1)
            return;

        rollSelector->setSelectedId (index + 1, true);
        runScript ("changeRollFqcyVisibility(" + juce::String (getSamplerNumber()) + ", " + juce::String (getPadNumber()) + ", "
                   + (index == fullRoll ? "false" : "true") + ");");
    }

    publishPadState (padRoll, control::ControlValue::makeInteger (index));
}

} // namespace velqa

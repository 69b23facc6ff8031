// The deck view's widgets, settings and skin: what the user's gestures do to the deck, and how
// the deck's settings and the skin's layout are followed.

#include "velqa/ui/player/PlayerComponent.h"

#include "maquillage/LayoutComponent.h"

#include "settings/SettingsManager.h"
#include "velqa/engine/player/Player.h"
#include "velqa/engine/player/PlayerAudioProcessor.h"
#include "velqa/ui/desk/MaquillageLayoutSettings.h"
#include "velqa/ui/player/LoopLengthSelectors.h"
#include "velqa/ui/player/PitchWidgets.h"
#include "velqa/ui/player/TimeDisplay.h"
#include "velqa/ui/player/WaveformView.h"

namespace velqa
{

namespace
{
using V = control::ControlValue;
using P = PlayerAudioProcessor;

constexpr int activateNextPlayerCommand = 0x20001;
/** The routing of the sound card's inputs, which tells how many channels each timecode side needs. */
constexpr int inputModeSetting = static_cast<int> (0xff020001);
} // namespace

//==============================================================================
// Widgets.

void PlayerComponent::buttonClicked (juce::Button* button)
{
    auto& w = widgets;
    const auto modifiers = juce::ModifierKeys::getCurrentModifiers();
    const int steps = modifiers.isShiftDown() ? 1 : modifiers.isCtrlDown() ? 4 : 2;

    if (w.waveform != nullptr && button == w.zoomIn.get())
        w.waveform->zoomIn (steps);
    else if (w.waveform != nullptr && button == w.zoomOut.get())
        w.waveform->zoomOut (steps);
    else if (w.waveform != nullptr && button == w.zoomReset.get())
        w.waveform->resetZoom();
    else if (w.waveform != nullptr && button == w.scrollMode.get())
        w.waveform->setScrollMode (button->getToggleState() ? 1 : 2);
    else if (button == w.vinyl.get())
        player.setVinylMode (player.get (P::vinylModeParam) < 0.5f ? 1 : 0, false);
    else if (button == w.absolute.get() || button == w.flexible.get() || button == w.relative.get())
    {
        int mode = 0;

        if (button == w.flexible.get())
            mode = button->getToggleState() ? 3 : 2;
        else if (button == w.relative.get())
        {
            if (player.getExternalControlMode() == 1 && player.get (P::relativeModeOutOfSyncParam) >= 0.5f)
            {
                // Already relative but out of step: the deck is brought back in step instead.
                player.set (P::relativeModeOutOfSyncParam, 0.0f);
                return;
            }

            mode = 1;
        }

        player.setExternalControlMode (mode);
        writeSetting (code == 1 ? "Player A Control Mode" : "Player B Control Mode", settings::PropertyValue (mode));
    }
}

void PlayerComponent::velqaButtonValueChanged (VelqaButton& button)
{
    if (&button != widgets.pitchMode.get())
        return;

    const int value = button.getState();
    setPitchMode (value == 1 || value == 2 ? value : 0, true);
}

void PlayerComponent::sliderValueChanged (juce::Slider* slider)
{
    if (slider == widgets.pitchSlider.get())
        player.setPitchRatio (slider->getValue(), false);
    else if (slider == widgets.seekLength.get())
        player.setSmartSeekLength (static_cast<int> (slider->getValue()));
}

void PlayerComponent::sliderDragStarted (juce::Slider* slider)
{
    if (slider == widgets.pitchSlider.get())
        pitchDragging = true;
}

void PlayerComponent::sliderDragEnded (juce::Slider* slider)
{
    if (slider != widgets.pitchSlider.get())
        return;

    pitchDragging = false;

    if (auto* engine = player.getAudioProcessor())
        slider->setValue (engine->getPitchValue(), juce::dontSendNotification);
}

void PlayerComponent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (widgets.waveform != nullptr && source == widgets.waveform.get())
    {
        writeSetting (settingNames.scale, settings::PropertyValue (widgets.waveform->getZoom()));
        writeSetting (settingNames.scrollMode, settings::PropertyValue (widgets.waveform->getScrollMode()));
    }
    else if (widgets.time != nullptr && source == widgets.time.get())
    {
        publishControl (timeDisplayMode, V::makeLogic (widgets.time->isRemainingMode()));
    }
}

//==============================================================================
// Settings.

void PlayerComponent::settingChanged (settings::SettingsManager* store, int key)
{
    if (store == nullptr || ! store->hasProperty (key))
        return;

    const auto& value = store->getProperty (key);

    if (key == MaquillageLayoutSettings::deckModeSetting)
    {
        deckModeChanged();
        return;
    }

    if (key == MaquillageLayoutSettings::syncLinkSetting)
    {
        if (! value.getBool())
        {
            if (widgets.pitchSlider != nullptr)
                widgets.pitchSlider->setEnabled (true);

            if (auto* engine = player.getAudioProcessor())
                engine->setSync (false);

            publishControl (syncWithMaster, V::makeLogic (false));
        }

        return;
    }

    const auto name = store->getDescriptor (key).getName();

    if (name == settingNames.scale)
    {
        if (widgets.waveform != nullptr)
            widgets.waveform->setZoom (value.isInt() ? value.getInt() : value.getDouble());
    }
    else if (name == settingNames.scrollMode)
    {
        if (widgets.scrollMode != nullptr)
            widgets.scrollMode->setToggleState (value.getInt() == 1, juce::sendNotificationSync);
    }
    else if (name == settingNames.pitchMode)
    {
        const int mode = value.getInt();
        setPitchMode (mode == 1 || mode == 2 ? mode : 0, false);
    }
    else if (name == settingNames.pitchRange)
    {
        const int range = value.getInt();

        // A stored range outside 0 to 6 (a hand-edited file) is written back within it.
        if (range < 0)
            store->setProperty (key, settings::PropertyValue (0));
        else if (range > 6)
            store->setProperty (key, settings::PropertyValue (6));
        else
            player.setPitchRange (range);
    }
    else if (name == settingNames.startTime)
    {
        publishControl (startTime, V::makeNormal (timeToControlValue (value.getDouble())));
    }
    else if (name == settingNames.brakeTime)
    {
        publishControl (brakeTime, V::makeNormal (timeToControlValue (value.getDouble())));
    }
    else if (code <= 2 && store->isExternalControlSupported()
             && (name == "Control Deck Left" || name == "Control Deck Right" || name == "Left Deck controls " + letter
                 || name == "Right Deck controls " + letter || key == inputModeSetting))
    {
        updateMiniPlayButtons();
    }
}

void PlayerComponent::deckModeChanged()
{
    const int mode = isFourDeckMode() ? 1 : 0;

    if (mode == lastDeckMode)
        return;

    lastDeckMode = mode;

    if (code < 4)
        return;

    if (mode == 1)
    {
        const int enabledKey = code == 4 ? MaquillageLayoutSettings::playerCEnabledSetting : MaquillageLayoutSettings::playerDEnabledSetting;

        if (readBoolSetting (enabledKey))
        {
            control::Controllable::setEnabled (true);
            republishOutputs();
        }

        return;
    }

    // Back to two decks: C and D leave the desk.
    control::Controllable::setEnabled (false);

    if (auto* engine = player.getAudioProcessor())
    {
        engine->setSync (false);
        engine->releaseMaster();
    }

    player.pause (false);
    player.unloadTrack();

    if (focusState == 2)
        if (auto* centre = control::ControlCenter::getInstance())
            centre->getCommandManager().invokeDirectly (activateNextPlayerCommand, false);

    resetOutputs();
}

//==============================================================================
// The skin.

void PlayerComponent::layoutLoaded()
{
    auto* layout = getLayoutManager();

    if (layout == nullptr)
        return;

    const auto findChild = [layout] (const juce::String& id) -> juce::Component*
    {
        auto* element = layout->getComponentById (id);
        return element != nullptr ? element->getChild (0) : nullptr;
    };

    pitchRangeSelector = dynamic_cast<maquillage::StylableImageButtonComponent*> (findChild ("pitchRangeSelector" + letter));

    if (pitchRangeSelector != nullptr)
    {
        pitchRangeSelector->addListener (static_cast<maquillage::StylableImageButtonComponent::Listener*> (this));
        pitchRangeSelector->clearItems (false);
        int id = 1;

        for (const char* text : { "4%", "6%", "8%", "10%", "16%", "32%", "100%" })
            pitchRangeSelector->addItem (text, id++);

        pitchRangeSelector->setSelectedId (1, true);
    }

    syncButton = dynamic_cast<juce::Button*> (findChild ("Sync" + letter));
    blinkers.getSyncFlasher().setButton (syncButton);
    updateMiniPlayButtons();
}

void PlayerComponent::imageButtonSelectionChanged (maquillage::StylableImageButtonComponent* selector)
{
    if (selector == nullptr || selector != pitchRangeSelector.getComponent())
        return;

    const int entry = selector->getSelectedId();

    if (entry >= 1 && entry != player.getPitchRange() + 1)
        writeSetting (settingNames.pitchRange, settings::PropertyValue (entry - 1));
}

void PlayerComponent::layoutAboutToLoad()
{
    pitchRangeSelector = nullptr;
    syncButton = nullptr;
    blinkers.getSyncFlasher().setButton (nullptr);
}

// Decks A and B show their small play buttons only while no timecode input controls them.
void PlayerComponent::updateMiniPlayButtons()
{
    auto* store = getStore();

    if (code > 2 || store == nullptr || ! store->isExternalControlSupported())
        return;

    const auto flag = [this] (const juce::String& name) { return readSetting (name).getBool(); };
    const bool left = flag ("Control Deck Left") && flag ("Left Deck controls " + letter);
    const bool right = flag ("Control Deck Right") && flag ("Right Deck controls " + letter);
    bool controlled = left || right;

    if (controlled && timecodeChannels >= 0)
    {
        int needed = 2;

        switch (store->hasProperty (inputModeSetting) ? store->getProperty (inputModeSetting).getInt() : 0)
        {
            case 1: needed = left ? 4 : 2; break;
            case 2: needed = right ? 6 : 2; break;
            case 3: needed = left ? 6 : 2; break;
            case 4: needed = left ? 4 : right ? 6 : 2; break;
            case 5: needed = right ? 4 : left ? 6 : 2; break;
            default: needed = right ? 4 : 2; break;
        }

        controlled = timecodeChannels >= needed;
    }

    auto* layout = maquillage::LayoutManager::getInstance();

    if (layout == nullptr || ! layout->isLoaded())
        return;

    layout->switchCase ("control" + letter, controlled ? "extern" : "intern");
    layout->executeScript ("setComponentVisibility('deckButtonsWrapper" + letter + "', " + (controlled ? "true" : "false") + ")");
    layout->executeScript ("updateMiniPlayButtonsVisibility()");
}

void PlayerComponent::setTimecodeChannels (int channels)
{
    timecodeChannels = channels;
    updateMiniPlayButtons();
}

} // namespace velqa

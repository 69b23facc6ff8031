#include "velqa/ui/sampler/BeatClockEditor.h"

#include "maquillage/LayoutComponent.h"
#include "settings/SettingsManager.h"
#include "velqa/core/audio/MasterDeviceManager.h"

#include <cmath>

namespace velqa
{

namespace
{
double twoDecimals (double value)
{
    return std::round (value * 100.0) / 100.0;
}

struct SkinButton
{
    const char* id;
    const char* tooltip;
    const char* text;
};

constexpr SkinButton skinButtons[] = { { "pitchBendUp", "Pitch Bend Up", "Up" },
                                       { "pitchBendDown", "Pitch Bend Down", "Down" },
                                       { "startClock", "Start Beatclock", "Start" },
                                       { "stopClock", "Stop Beatclock", "Stop" } };
} // namespace

BeatClockEditor::BeatClockEditor (SamplerAudioProcessor& samplerProcessor, int samplerIndex, settings::SettingsManager* settingsStore)
    : sampler (samplerProcessor), index (samplerIndex), store (settingsStore)
{
    getClock().addListener (this);
    clockWasRunning = getClock().isRunning();

    if (auto* manager = MasterDeviceManager::getInstance())
    {
        master = manager->getMasterClockObject();
        master->addListener (this);
    }

    triggers.addListener (this);

    label.setEditable (true, false, false);
    label.setFont (juce::Font ("Arial", 20.0f, juce::Font::plain));
    label.setJustificationType (juce::Justification::centred);
    label.setColour (juce::Label::textColourId, getSamplerColour());
    label.setColour (juce::Label::backgroundColourId, juce::Colours::black);
    label.setColour (juce::TextEditor::textColourId, juce::Colour (0xffcccccc));
    label.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0xffcccccc));
    label.setColour (juce::TextEditor::highlightedTextColourId, juce::Colour (0xffcccccc));
    label.setColour (juce::TextEditor::highlightColourId, juce::Colour (0xff444444));
    show (getClock().getBpm (false));
    label.addListener (this);

    if (auto* layout = maquillage::LayoutManager::getInstance())
        layout->registerNativeComponent (&label, "bpmEditor" + juce::String (index + 1));

    sampler.addSyncListener (this);

    if (store != nullptr)
    {
        store->addListener (this);
        store->sendAllSettingsTo (*this);
    }
}

BeatClockEditor::~BeatClockEditor()
{
    for (int id : { (int) stepUpTimer, (int) stepDownTimer, (int) startFlashTimer, (int) stopFlashTimer })
        stopTimer (id);

    if (store != nullptr)
        store->removeListener (this);

    sampler.removeSyncListener (this);

    if (master != nullptr)
        master->removeListener (this);

    getClock().removeListener (this);
    label.removeListener (this);
    triggers.removeListener (this);

    for (auto* button : { bendUpButton, bendDownButton, startButton, stopButton })
        triggers.removeButton (button);
}

juce::Colour BeatClockEditor::getSamplerColour() const
{
    return index == 0 ? juce::Colour (0xfff0c830) : juce::Colour (0xfff04630);
}

void BeatClockEditor::show (double bpm)
{
    label.setText (juce::String (bpm, 2), juce::dontSendNotification);
}

void BeatClockEditor::setTempo (double bpm, bool keepBase)
{
    const double tempo = juce::jlimit (0.0, 999.0, std::isfinite (bpm) ? bpm : 0.0);
    getClock().setTempo (tempo, keepBase);
    show (tempo);
    compareWithMaster();
}

void BeatClockEditor::bendUp()
{
    bendDirection = 1;
    baseTempo = getClock().getBpm (true);

    if (listener != nullptr)
        listener->bendChanged();

    setTempo (getClock().getBpm (false) + bendAmount * baseTempo, true);

    if (bendUpButton != nullptr)
        bendUpButton->setToggleState (true, juce::dontSendNotification);

    if (bendDownButton != nullptr)
        bendDownButton->setToggleState (false, juce::dontSendNotification);
}

void BeatClockEditor::bendDown()
{
    bendDirection = -1;
    baseTempo = getClock().getBpm (true);

    if (listener != nullptr)
        listener->bendChanged();

    setTempo (getClock().getBpm (false) - bendAmount * baseTempo, true);

    if (bendDownButton != nullptr)
        bendDownButton->setToggleState (true, juce::dontSendNotification);

    if (bendUpButton != nullptr)
        bendUpButton->setToggleState (false, juce::dontSendNotification);
}

void BeatClockEditor::endBend()
{
    setTempo (baseTempo, false);

    for (auto* button : { bendUpButton, bendDownButton })
        if (button != nullptr)
            button->setToggleState (false, juce::dontSendNotification);

    bendDirection = 0;

    if (listener != nullptr)
        listener->bendChanged();
}

void BeatClockEditor::tempoUp()
{
    startTimer (stepUpTimer, 100);
    setTempo (getClock().getBpm (false) + 1.0, true);

    if (listener != nullptr)
        listener->tempoStepChanged();
}

void BeatClockEditor::tempoDown()
{
    startTimer (stepDownTimer, 100);
    setTempo (getClock().getBpm (false) - 1.0, true);

    if (listener != nullptr)
        listener->tempoStepChanged();
}

void BeatClockEditor::endTempoStep()
{
    stopTimer (stepUpTimer);
    stopTimer (stepDownTimer);

    if (listener != nullptr)
        listener->tempoStepChanged();
}

int BeatClockEditor::getStepDirection() const
{
    return isTimerRunning (stepUpTimer) ? 1 : isTimerRunning (stepDownTimer) ? -1 : 0;
}

void BeatClockEditor::startClock()
{
    sampler.setLeadingPad (nullptr);
}

void BeatClockEditor::stopClock()
{
    sampler.resetClock();
}

void BeatClockEditor::flashStartButton()
{
    if (startButton == nullptr)
        return;

    startButton->setToggleState (true, juce::dontSendNotification);
    startTimer (startFlashTimer, 100);
}

void BeatClockEditor::flashStopButton()
{
    if (stopButton == nullptr)
        return;

    stopButton->setToggleState (true, juce::dontSendNotification);
    startTimer (stopFlashTimer, 100);
}

void BeatClockEditor::timerCallback (int timerId)
{
    switch (timerId)
    {
        case startFlashTimer:
        case stopFlashTimer:
            stopTimer (timerId);

            if (auto* button = timerId == startFlashTimer ? startButton : stopButton)
                button->setToggleState (false, juce::dontSendNotification);
            break;

        case clockWatchTimer:
            if (const bool running = getClock().isRunning(); running != clockWasRunning)
            {
                clockWasRunning = running;

                if (listener != nullptr)
                    listener->clockStateChanged();
            }
            break;

        default: break; // the step timers only mark their direction
    }
}

//==============================================================================
void BeatClockEditor::triggerPressed (juce::Button* button)
{
    if (button == bendDownButton)
        bendDown();
    else if (button == bendUpButton)
        bendUp();
    else if (button == startButton)
        startClock();
    else if (button == stopButton)
        stopClock();
}

void BeatClockEditor::triggerReleased (juce::Button* button)
{
    if (button == bendUpButton || button == bendDownButton)
        endBend();
}

void BeatClockEditor::labelTextChanged (juce::Label*)
{
    // Text that is no number reads as 0.
    const double value = label.getText().trim().getDoubleValue();

    if (twoDecimals (juce::jlimit (0.0, 999.0, value)) != twoDecimals (getClock().getBpm (false)))
        setTempo (value, false);
    else
        show (twoDecimals (getClock().getBpm (false)));
}

void BeatClockEditor::tempoChanged (BeatClock* clock, int ownerId)
{
    const int bits = index == 0 ? BeatClock::firstSamplerOwner : BeatClock::secondSamplerOwner;

    if (ownerId == bits && clock != master)
        show (clock->getBpm (false));

    compareWithMaster();
}

void BeatClockEditor::compareWithMaster()
{
    auto* masterClock = master != nullptr ? master->getClock() : nullptr;

    if (masterClock == nullptr || masterClock == &getClock())
        return;

    const bool matched = std::abs (label.getText().getDoubleValue() - master->getBpm (false)) <= 0.01;
    label.setColour (juce::Label::textColourId, matched ? juce::Colour (0xffcccccc) : getSamplerColour());
}

//==============================================================================
juce::Button* BeatClockEditor::findButton (const juce::String& id) const
{
    auto* layout = getLayoutManager();
    auto* element = layout != nullptr ? layout->getComponentById (id) : nullptr;
    return element != nullptr ? dynamic_cast<juce::Button*> (element->getChild (0)) : nullptr;
}

void BeatClockEditor::layoutLoaded()
{
    juce::Button** slots[] = { &bendUpButton, &bendDownButton, &startButton, &stopButton };

    for (size_t i = 0; i < std::size (skinButtons); ++i)
    {
        auto* button = findButton (skinButtons[i].id + juce::String (index + 1));
        *slots[i] = button;

        if (button == nullptr)
            continue;

        button->setTooltip (skinButtons[i].tooltip);
        button->setButtonText (skinButtons[i].text);
        triggers.addButton (button);
        button->setToggleState (false, juce::dontSendNotification);
    }
}

void BeatClockEditor::layoutAboutToLoad()
{
    for (auto** slot : { &bendUpButton, &bendDownButton, &startButton, &stopButton })
    {
        triggers.removeButton (*slot);
        *slot = nullptr;
    }
}

void BeatClockEditor::settingChanged (settings::SettingsManager* settingsStore, int key)
{
    if (key == bendValueKey && settingsStore != nullptr && settingsStore->hasProperty (key))
        bendAmount = settingsStore->getProperty (key).getInt() / 100.0;
}

void BeatClockEditor::samplerSyncChanged (SamplerAudioProcessor*, bool, int)
{
    if (listener != nullptr)
        listener->linkStateChanged();
}

} // namespace velqa

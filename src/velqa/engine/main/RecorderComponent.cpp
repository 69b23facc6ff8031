#include "velqa/engine/main/RecorderComponent.h"

#include "velqa/engine/main/SessionAudioProcessor.h"
#include "velqa/ui/mixer/VuMeters.h"
#include "velqa/ui/widgets/VelqaSlider.h"

#include "maquillage/LayoutManager.h"
#include "settings/SettingsManager.h"

#include <cmath>

#include <langinfo.h>
#include <locale.h>

namespace velqa
{

namespace
{
    const juce::Colour labelLit (204, 204, 204);
    const juce::Colour labelDark (21, 21, 21);

    // The shown time outlives any one view: a view rebuilt with a new skin shows the last time.
    struct ShownTime
    {
        int seconds = 0;
        juce::String text { "00:00" };
    };

    ShownTime& shownTime()
    {
        static ShownTime time;
        return time;
    }
}

//==============================================================================
juce::Component* DefaultRecorderSkin::createAuxVuMeter()
{
    auto* meter = new ContinuousStereoVuMeter (0.0, true, false, 2);
    meter->setName ("AuxiliaryVuMeter");
    return meter;
}

juce::Slider* DefaultRecorderSkin::createAuxGainSlider()
{
    auto* slider = new VelqaSlider ("AuxiliaryGain", 0, 0, 0, 0);
    slider->setSliderStyle (juce::Slider::RotaryVerticalDrag);
    slider->setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    slider->setTooltip (TRANS ("Aux Gain"));

    // The arc ends one frame short of a full turn, so that the last frame of the strip is not
    // the first one again.
    int n = 0;
    for (int i = 0; i < VelqaSlider::maxRotaryFrames; ++i)
        if (slider->getSliderImage (VelqaSlider::rotaryFrameRole + i).isValid())
            n = i;
    if (n > 0)
        slider->setRotaryParameters (0.0f, juce::MathConstants<float>::twoPi * static_cast<float> (n) / static_cast<float> (n + 1), true);

    return slider;
}

//==============================================================================
RecorderComponent::RecorderLabel::RecorderLabel() : juce::Label ("Recording Time", "Recording Time")
{
    setJustificationType (juce::Justification::left);
    setFont (juce::Font (12.0f, juce::Font::bold));
    setColour (juce::Label::textColourId, labelLit);
}

void RecorderComponent::RecorderLabel::blink (bool lit)
{
    setColour (juce::Label::textColourId, lit ? labelLit : labelDark);
}

//==============================================================================
RecorderComponent::RecorderComponent (RecorderSkin& skin, Recorder& recorderToShow, settings::SettingsManager& settingsStore,
                                      juce::AudioDeviceManager& devices, maquillage::LayoutManager& layoutManager,
                                      SessionAudioProcessor* sessionProcessor)
    : recorder (recorderToShow), store (settingsStore), deviceManager (devices), layout (layoutManager), session (sessionProcessor)
{
    timeLabel = std::make_unique<RecorderLabel>();
    timeLabel->setVisible (false);
    layout.registerNativeComponent (timeLabel.get(), "recordTime");

    auxMeter.reset (skin.createAuxVuMeter());
    layout.registerNativeComponent (auxMeter.get(), "auxVumeter");
    if (session != nullptr)
        session->getInputMeter (2).setView (dynamic_cast<VuMeterView*> (auxMeter.get()));

    auxGain.reset (skin.createAuxGainSlider());
    auxGain->setDoubleClickReturnValue (true, 0.4);
    auxGain->setRange (0.0, 1.0, 0.01);
    auxGain->addListener (this);
    layout.registerNativeComponent (auxGain.get(), "auxGain");

    recorder.addListener (this);
    store.addListener (this);
    store.sendAllSettingsTo (*this);
    deviceManager.addChangeListener (this);
}

RecorderComponent::~RecorderComponent()
{
    stopTimer();
    deviceManager.removeChangeListener (this);
    store.removeListener (this);
    recorder.removeListener (this);

    timeLabel->stopBlinking();
    timeLabel.reset();
    auxGain->removeListener (this);
    auxGain.reset();
    if (session != nullptr)
        session->getInputMeter (2).setView (nullptr);
    auxMeter.reset();
}

juce::String RecorderComponent::formatRecordTime (int seconds)
{
    const int s = juce::jmax (0, seconds);
    const int h1 = s / 36000 % 10, h0 = s / 3600 % 10;
    const int minutes = s / 60 % 60, secs = s % 60;

    juce::String text;
    if (h1 > 0)
        text << h1 << h0 << ":";
    else if (h0 > 0)
        text << h0 << ":";
    text << minutes / 10 << minutes % 10 << ":" << secs / 10 << secs % 10;
    return text;
}

juce::Colour RecorderComponent::timeColourFor (int recordedInputs)
{
    if (recordedInputs == 1 || recordedInputs == 8)
        return { 240, 200, 48 };
    if (recordedInputs == 2 || recordedInputs == 16)
        return { 240, 70, 48 };
    return { 198, 206, 217 };
}

void RecorderComponent::updateTime()
{
    auto& shown = shownTime();
    const int s = (recording || armed) ? recorder.getRecordedSeconds() : shown.seconds;
    if (s != shown.seconds)
    {
        shown.seconds = s;
        shown.text = formatRecordTime (s);
    }

    timeLabel->setColour (juce::Label::textColourId, timeColourFor (inputs));
    timeLabel->setText (shown.text, juce::dontSendNotification);
}

void RecorderComponent::timerCallback()
{
    updateTime();
}

void RecorderComponent::recorderStateChanged (const RecorderState& state)
{
    recording = state.recording;
    armed = state.armed;

    if (! armed)
    {
        if (blinking)
        {
            timeLabel->stopBlinking();
            blinking = false;
        }

        if (recording)
        {
            if (! isTimerRunning())
                startTimer (1000);
            keepShown = true;
        }
        else
        {
            // A stopped recording leaves the toolbar: a time standing there reads as a
            // recording still running.
            stopTimer();
            keepShown = false;
        }
    }
    else if (! blinking)
    {
        if (auto* blinker = vice::SlowBlinker::getInstance())
        {
            blinker->addElement (timeLabel.get());
            blinking = true;
        }
    }

    if (state.inputs != inputs)
    {
        inputs = state.inputs;
        keepShown = false;
        timeLabel->setVisible (false);
    }

    updateTime();
    timeLabel->setVisible (recording || armed || keepShown);
}

void RecorderComponent::settingChanged (settings::SettingsManager* manager, int key)
{
    if (key == inputRoutingModeSetting || key == recInputSetting)
    {
        updateAuxVisibility();
    }
    else if (key == inputPreampAuxSetting)
    {
        auto& source = manager != nullptr ? *manager : store;
        auxGain->setValue ((source.getProperty (key).getInt() + 40.0) / 100.0, juce::dontSendNotification);
    }
}

void RecorderComponent::changeListenerCallback (juce::ChangeBroadcaster*)
{
    updateAuxVisibility();
}

void RecorderComponent::sliderValueChanged (juce::Slider* slider)
{
    if (slider != auxGain.get())
        return;

    // nearbyint rounds ties to even under the default rounding mode.
    const int preamp = static_cast<int> (std::nearbyint (slider->getValue() * 100.0 - 40.0));
    store.setProperty (inputPreampAuxSetting, settings::PropertyValue (preamp));
}

void RecorderComponent::updateAuxVisibility()
{
    const int mode = store.getProperty (inputRoutingModeSetting).getInt();
    const int needed = (mode == 0 || mode == 1) ? 2 : (mode == 2 || mode == 3) ? 1 : 0;
    const int n = deviceManager.getAudioDeviceSetup().inputChannels.countNumberOfSetBits();
    const bool auxRecorded = (store.getProperty (recInputSetting).getInt() & auxInputBit) != 0;

    const bool show = n >= 2 * needed + 2 && auxRecorded;
    layout.runScript (show ? "changeAuxControlVisibility(true)" : "changeAuxControlVisibility(false)", "application");
}

//==============================================================================
DigitalClock::DigitalClock() : Refreshable ("DigitalClock", true)
{
    setColour (juce::Label::textColourId, labelLit);
    setFont (juce::Font ("Arial", 16.0f, juce::Font::bold));
    setJustificationType (juce::Justification::centred);
    setRefreshInterval (500);
}

void DigitalClock::refresh (double)
{
    const auto now = juce::Time::getCurrentTime();
    setText (now.toString (false, true, false, localeUses24Hours()), juce::dontSendNotification);
    // The text shows no seconds: the next refresh is due when the minute turns, not before.
    setRefreshInterval (msUntilTextChanges (now));
}

int DigitalClock::msUntilTextChanges (juce::Time now)
{
    const auto intoMinute = static_cast<int> (now.toMilliseconds() % 60000 + 60000) % 60000;
    return 60000 - intoMinute + minuteMarginMs;
}

bool DigitalClock::localeUses24Hours()
{
    auto locale = newlocale (LC_TIME_MASK, "", static_cast<locale_t> (nullptr));
    if (locale == static_cast<locale_t> (nullptr))
        locale = newlocale (LC_TIME_MASK, "C", static_cast<locale_t> (nullptr));
    if (locale == static_cast<locale_t> (nullptr))
        return true;

    bool upper = true;
    if (const char* format = nl_langinfo_l (T_FMT, locale))
        for (const char* c = format; *c != 0; ++c)
            if (juce::CharacterFunctions::isLetter (*c))
            {
                upper = juce::CharacterFunctions::isUpperCase (*c);
                break;
            }

    freelocale (locale);
    return upper;
}

} // namespace velqa

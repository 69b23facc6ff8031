#pragma once

#include "velqa/engine/main/Recorder.h"
#include "velqa/ui/widgets/RefreshManager.h"
#include "velqa/ui/widgets/Skin.h"
#include "vice/Blinker.h"

#include "settings/SettingsListener.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace maquillage { class LayoutManager; }
namespace settings { class SettingsManager; }

namespace velqa
{

class SessionAudioProcessor;

/** Makes the auxiliary input's controls of the recorder view. */
class RecorderSkin : public Skin
{
public:
    /** A new level meter; when it is a VuMeterView the session shows the aux input on it. */
    virtual juce::Component* createAuxVuMeter() = 0;
    /** A new gain knob. */
    virtual juce::Slider* createAuxGainSlider() = 0;
};

/** The program's look of the aux controls: a stereo segmented meter and a rotary knob. */
class DefaultRecorderSkin : public RecorderSkin
{
public:
    juce::Component* createAuxVuMeter() override;
    juce::Slider* createAuxGainSlider() override;
};

/** Puts the recorder's state on screen: the recording time (blinking while armed), the aux
    input's meter and gain knob (shown only where the card has a free input pair and the aux
    input is recorded). Not a component itself: the skin places the parts through the ids they
    are registered under ("recordTime", "auxVumeter", "auxGain").

    Message thread only. The references must outlive the component; session may be null.
    Not copyable. */
class RecorderComponent : public juce::Timer,
                          public RecorderListener,
                          public settings::SettingsListener,
                          public juce::ChangeListener,
                          public juce::Slider::Listener
{
public:
    static constexpr int inputRoutingModeSetting = static_cast<int> (0xff020001);
    static constexpr int recInputSetting = static_cast<int> (0xff02002b);
    static constexpr int inputPreampAuxSetting = static_cast<int> (0xff020008);
    static constexpr int auxInputBit = 32;

    /** The recording time: lit (204, 204, 204), dark (21, 21, 21) while it blinks. */
    class RecorderLabel : public juce::Label,
                          public vice::BlinkingElement
    {
    public:
        RecorderLabel();
        void blink (bool lit) override;
    };

    RecorderComponent (RecorderSkin& skin, Recorder& recorder, settings::SettingsManager& store,
                       juce::AudioDeviceManager& deviceManager, maquillage::LayoutManager& layout,
                       SessionAudioProcessor* session);
    ~RecorderComponent() override;

    RecorderLabel& getTimeLabel() noexcept { return *timeLabel; }
    juce::Component* getAuxMeter() noexcept { return auxMeter.get(); }
    juce::Slider& getAuxGainSlider() noexcept { return *auxGain; }

    /** "00:00", "1:02:05", "10:00:00": hours shown modulo 100. */
    static juce::String formatRecordTime (int seconds);
    /** The time's colour for the recorded channels ("recInput" bits). */
    static juce::Colour timeColourFor (int inputs);

    void timerCallback() override;
    void recorderStateChanged (const RecorderState& state) override;
    void settingChanged (settings::SettingsManager* manager, int key) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void sliderValueChanged (juce::Slider* slider) override;

private:
    void updateTime();
    void updateAuxVisibility();

    Recorder& recorder;
    settings::SettingsManager& store;
    juce::AudioDeviceManager& deviceManager;
    maquillage::LayoutManager& layout;
    SessionAudioProcessor* session;

    std::unique_ptr<RecorderLabel> timeLabel;
    std::unique_ptr<juce::Component> auxMeter;
    std::unique_ptr<juce::Slider> auxGain;
    bool recording = false, armed = false, blinking = false, keepShown = false;
    int inputs = -1;

    JUCE_DECLARE_NON_COPYABLE (RecorderComponent)
};

/** The wall clock: the local time without seconds, refreshed every 500 ms, 24-hour or 12-hour
    as the user's locale writes times. Message thread. */
class DigitalClock : public juce::Label,
                     public Refreshable
{
public:
    DigitalClock();
    /** Shows the time, and asks its next refresh for the turn of the minute. */
    void refresh (double elapsedMs) override;

    /** After the turn of the minute, so that the time read then is in the new minute. */
    static constexpr int minuteMarginMs = 20;

    /** The time from now until the shown minute changes, with the margin. */
    static int msUntilTextChanges (juce::Time now);

    /** Whether the locale's time format starts with an upper-case letter (24-hour form). */
    static bool localeUses24Hours();
};

} // namespace velqa

#pragma once

#include "control/ControlAddress.h"
#include "fx/Tweakable.h"
#include "maquillage/DataSource.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <map>

namespace velqa
{

class DJMixerAudioProcessor;
class GainStageAudioProcessor;
class EQAudioProcessor;
class MutingAudioProcessor;
class ChannelFaderWithVuMeterAudioProcessor;
class ChannelSelectorAudioProcessor;
class CueingAudioProcessor;

/** Keeps one mixer channel (1 to 4, "A" to "D") of the DJ mixer, its on-screen widgets and its
    controls of the Mixer family in step. A widget the user moves sets the engine value; the
    engine object's change message (whatever moved it) publishes the value to the controllers
    and shows it on the widget, so a widget change that leaves the engine value as it was
    publishes nothing. Channels A and B also follow their input-mode data source, which skins
    bind to. Not a component: the mixer panel owns the strips and hands them the widgets,
    which the strip does not own. Message thread only. Not copyable. */
class ChannelStrip : public juce::Button::Listener,
                     public juce::Slider::Listener,
                     public juce::ChangeListener,
                     public fx::TweakableListener,
                     public maquillage::DataSourceListener
{
public:
    /** Widget slots: 0 to 6 buttons, 7 to 12 sliders. */
    enum Slot
    {
        inputModeSlot = 0,
        cueMonitorSlot,
        bassKillSlot,
        midKillSlot,
        trebleKillSlot,
        filterOnOffSlot,
        muteSlot,
        bassGainSlot,
        midGainSlot,
        trebleGainSlot,
        filterSlot,
        gainSlot,
        volumeSlot,
        numSlots
    };

    /** The channel's control id offsets from its first id (11 for A, then 23 more a channel),
        by slot. */
    static constexpr std::array<int, numSlots> controlOffsets { 18, 17, 6, 10, 14, 16, 2, 3, 7, 11, 15, 1, 0 };

    /** The source lists are the mixer inputs of the channel's two input modes (player, line). */
    ChannelStrip (DJMixerAudioProcessor& mixer, std::array<int, 2> playerInputs, std::array<int, 2> lineInputs, int channel,
                  const juce::String& name);
    ~ChannelStrip() override;

    void setButton (juce::Button* button, int slot);
    void setSlider (juce::Slider* slider, int slot);
    void detachWidgets();

    /** Publishes and shows every value, in the order gain, bass kill, bass gain, mid kill, mid
        gain, treble kill, treble gain, mute, cue monitor, input mode, volume, filter. */
    void refreshAll();
    /** Publishes off for mute, the three kills, filter on/off, cue monitor and input mode. */
    void publishButtonsOff();

    /** While off, changes still show on the widgets but reach no controller (the mixer panel
        publishes nothing while it is being built). On at first. */
    void setPublishing (bool shouldPublish) noexcept { publishing = shouldPublish; }

    control::ControlAddress getControlAddress (int slot) const noexcept;
    maquillage::DataSource* getDataSource() const noexcept { return dataSource; }
    const juce::String& getChannelName() const noexcept { return channelName; }

    void buttonClicked (juce::Button* button) override;
    void sliderValueChanged (juce::Slider* slider) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void tweaksChanged (fx::Tweakable* tweakable) override;
    void selectionChanged (maquillage::DataSourceBase* source) override;

private:
    int findSlot (const juce::Component* widget) const noexcept;
    void apply (int slot);
    void refresh (int slot);
    bool readButton (int slot) const;
    double readSlider (int slot) const;

    juce::String channelName;
    std::array<juce::Component*, numSlots> widgets {};
    DJMixerAudioProcessor& mixer;
    ChannelSelectorAudioProcessor* inputSource;
    CueingAudioProcessor* cueMonitor;
    GainStageAudioProcessor* gainStage;
    EQAudioProcessor* eq;
    MutingAudioProcessor* muting;
    ChannelFaderWithVuMeterAudioProcessor* fader;
    int channel;
    maquillage::DataSource* dataSource = nullptr;
    bool publishing = true;

    JUCE_DECLARE_NON_COPYABLE (ChannelStrip)
};

} // namespace velqa

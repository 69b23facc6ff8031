#pragma once

#include "velqa/engine/main/ChannelFaderWithVuMeterAudioProcessor.h"
#include "velqa/engine/main/ChannelSelectorAudioProcessor.h"
#include "velqa/engine/main/CrossFaderMixerAudioProcessor.h"
#include "velqa/engine/main/EQAudioProcessor.h"
#include "velqa/engine/main/EnvFollowerRms.h"
#include "velqa/core/audio/GainStageAudioProcessor.h"
#include "velqa/engine/main/RoutingAudioProcessor.h"
#include "velqa/core/audio/VuMeterAudioProcessor.h"

#include "audio/ChannelsBuffer.h"
#include "audio/Unit.h"
#include "core/Notifier.h"
#include "core/Ref.h"
#include "fx/BiFilterFx.h"
#include "fx/MultiMicroFx.h"
#include "xfx/LinearRamp.h"

#include <array>
#include <memory>

namespace velqa
{

/** The four-channel DJ mixer of the engine ("DJMixer", 18 inputs, 12 outputs, no parameters).

    Input block: 0, 1 the pre-listen; then per channel k (A to D) its two sources, the deck at
    2 + 4k, 3 + 4k (input mode 0) and the external input at 4 + 4k, 5 + 4k (input mode 1).
    Output block, written in place: 0, 1 the headphones (cue and pre-listen, mixed with the
    master by the cue mix, times the monitor volume); 2, 3 the master (after crossfader, master
    effect and master volume); 4 + 2k, 5 + 2k the direct output of channel k times the master
    volume.

    Each channel runs its input selector, trim, equaliser, filter, mute, cue, fader with meter
    and the effect slots assigned to it; a crossfader assignment routes it to the left or right
    side of the crossfader or past it. The mixer mode (set by the session every block) chooses
    the chain: 0 full mix, 1 external mixer (direct outputs only), 2 master only (outputs 0 and 1
    carry the pre-listen), 4 external mixer with the faders of C and D; any other value is 0.
    The two chains share no output signal, so a change of mode dips every output through
    silence: modeFadeMilliseconds out in the old mode, then as long in the new one. The first
    block after preparing starts in the mode it is given.

    Channels are numbered 1 to 4 in the operations, effect assignments 0 to 3 or -1 for the
    master; calls with other numbers are ignored. The setters run on the message thread and
    store single words, atomics or hand-overs that the audio thread takes at its next block;
    nothing takes a lock. setMixerMode and copyChannelSettings run on the audio thread. Effect
    units are installed before audio starts and removed after it stops. A loaded video plug-in
    may take over the crossfader and the faders (velqa::PluginManager). Not copyable. */
class DJMixerAudioProcessor : public VelqaAudioProcessor
{
public:
    static constexpr int channelCount = 4;
    static constexpr int inputChannelCount = 18;
    static constexpr int outputChannelCount = 12;
    static constexpr int masterChannel = -1;

    enum MixerMode
    {
        fullMix = 0,
        externalMixer = 1,
        masterOnly = 2,
        externalMixerWithFaders = 4
    };

    /** Each half of a mode change's dip: out of the old mode, then into the new one. */
    static constexpr float modeFadeMilliseconds = 5.0f;

    using FilterFx = fx::MultiMicroFx<2>;

    /** Told of every change of an effect slot's assignment (the deck and effect panels). */
    class FxChannelListener
    {
    public:
        virtual ~FxChannelListener() = default;
        /** channel 0 to 3 or -1 (master); slot 1 or 2. Message thread. */
        virtual void fxChannelChanged (DJMixerAudioProcessor* mixer, int channel, int slot) = 0;
    };

    DJMixerAudioProcessor();
    ~DJMixerAudioProcessor() override;

    /** Audio thread, every block. */
    void setMixerMode (int mode) ZINDO_REALTIME { mixerMode.store (mode, std::memory_order_relaxed); }
    int getMixerMode() const noexcept { return mixerMode.load (std::memory_order_relaxed); }

    /** Linear, 0 to 2; a change broadcasts. */
    void setMasterVolume (float gain);
    float getMasterVolume() const noexcept { return masterVolume.getGain(); }
    void setMonitorVolume (float gain);
    float getMonitorVolume() const noexcept { return monitorVolume.getGain(); }

    /** The headphones' share of the cue bus and of the master (before the master volume). */
    void setCueMix (float cueGain, float masterGain);
    void getCueMix (float& cueGain, float& masterGain) const noexcept { cueMix.getGains (cueGain, masterGain); }

    /** Offered to the video plug-in host first; only when no plug-in takes them does the
        crossfader take them (and broadcast). */
    void setCrossfader (float leftGain, float rightGain, float position, bool flag);
    /** The gains a loaded plug-in reports, else the crossfader's own. */
    void getCrossfaderGains (float& leftGain, float& rightGain) const;
    CrossFaderMixerAudioProcessor& getCrossfaderProcessor() noexcept { return crossfader; }

    /** value < 0 the left side, 0 past the crossfader, > 0 the right side. */
    void setCrossfaderAssign (int value, int ch);
    int getCrossfaderAssign (int ch) const noexcept;

    /** Trim: normalised 0.5 is unity, 1 is +6 dB. */
    void setChannelGain (float normalised, int ch);
    /** The channel fader (a loaded plug-in may take the value). */
    void setChannelVolume (float value, int ch);

    void setBassGain (float position, int ch);
    void setMidGain (float position, int ch);
    void setTrebleGain (float position, int ch);
    void setBassKill (bool on, int ch);
    void setMidKill (bool on, int ch);
    void setTrebleKill (bool on, int ch);

    /** The filter knob, 0 to 1: below the centre a low-pass, above it a high-pass; within
        0.495 to 0.505 the filter is bypassed. */
    void setFilter (double value, int ch);
    double getFilter (int ch) const noexcept;
    void setFilterOn (bool on, int ch);
    bool isFilterOn (int ch) const noexcept;
    /** A listener of the channel filter's tweak notifications; with tellNow it is called at
        once. */
    void addFilterListener (int ch, fx::TweakableListener* listener, bool tellNow);
    void removeFilterListener (int ch, fx::TweakableListener* listener);
    FilterFx* getFilterFx (int ch) const noexcept;

    /** Mode 0 or 1 hands the channel selector the stored map of that mode (when one was
        stored); other values are only stored. */
    void setInputMode (int mode, int ch);
    int getInputMode (int ch) const noexcept;
    /** Stores the input pair of mode 0 or 1; other modes are ignored. */
    void setInputMap (int mode, std::array<int, 2> map, int ch);

    /** Effect slot 1 or 2 on channel index 0 to 3, or on the master (-1). A change broadcasts
        and tells every effect-assignment listener. */
    void setFxChannel (int channel, int slot);
    int getFxChannel (int slot) const noexcept;
    void addFxChannelListener (FxChannelListener* listener);
    void removeFxChannelListener (FxChannelListener* listener);
    /** Calls the listener with slot 1's channel, then slot 2's. */
    void tellFxChannels (FxChannelListener* listener);

    /** Puts a unit (or none) in effect slot 1 or 2, not owned; prepared at once when the mixer
        is, and the unit it replaces is released. Before audio starts or after it stops. */
    void installFx (audio::Unit* unit, int slot);
    /** The largest input level of the slot's effect in the last block. Any thread. */
    float getFxInputLevel (int slot) const noexcept;

    /** The "eqPreset" setting: the preset of all four equalisers. */
    void setEqPreset (int index);

    /** Trim, mute, fader, band values and kills of one channel onto another. Audio thread (the
        session cloning a deck), or message thread. */
    void copyChannelSettings (int from, int to) ZINDO_REALTIME;

    /** The channel's meter, or the master meter for -1; side 0, 1 or -1 for both. */
    float getMeterLevel (int ch, int side) const noexcept;
    bool getMeterClip (int ch, int side) const noexcept;
    void setMeterListener (int ch, VuMeterView* view);

    GainStageAudioProcessor* getGainStage (int ch) const noexcept;
    EQAudioProcessor* getEq (int ch) const noexcept;
    MutingAudioProcessor* getMuting (int ch) const noexcept;
    ChannelFaderWithVuMeterAudioProcessor* getChannelFader (int ch) const noexcept;
    ChannelSelectorAudioProcessor* getChannelSelector (int ch) const noexcept;
    CueingAudioProcessor* getCueing (int ch) const noexcept;

    void prepareToPlay (double sampleRate, int blockSize) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) ZINDO_REALTIME override;

private:
    struct Channel;

    struct FxSlot
    {
        std::atomic<audio::Unit*> unit { nullptr };
        std::atomic<int> assignment { 0 };
        std::atomic<float> inputLevel { 0.0f };
        EnvFollowerRms<float> left;
        EnvFollowerRms<float> right;
    };

    Channel* channel (int ch) const noexcept;
    FxSlot* slot (int slotNumber) noexcept;

    void processChunk (juce::AudioBuffer<float>& buffer, int offset, int count, int mode) noexcept;
    /** The part of the chunk to run in one mode: up to where a dip reaches silence. */
    int startModePart (int count) noexcept ZINDO_REALTIME;
    void applyModeFade (juce::AudioBuffer<float>& buffer, int offset, int count) noexcept ZINDO_REALTIME;
    void insertEffects (juce::AudioBuffer<float>& pair, int channelIndex) noexcept;

    std::array<std::unique_ptr<Channel>, channelCount> channels;

    // A change of a channel's crossfader side fades it over this many milliseconds.
    static constexpr double assignmentFadeMilliseconds = 5.0;
    RoutingAudioProcessor assignmentRouting { 8, 6, assignmentFadeMilliseconds };
    CrossFaderMixerAudioProcessor crossfader { true };
    CrossFaderMixerAudioProcessor cueMix { false };
    VolumeStageAudioProcessor masterVolume { 2 };
    VolumeStageAudioProcessor channelOutputVolume { 8 };
    VolumeStageAudioProcessor monitorVolume { 2 };
    VuMeterAudioProcessor masterMeter { 2, 0.4, 0.8, 2.0 };

    audio::ChannelsBuffer<float> headphoneBus;
    audio::ChannelsBuffer<float> mixBuffer;

    std::array<FxSlot, 2> fxSlots;
    core::Notifier<DJMixerAudioProcessor, FxChannelListener> fxChannelListeners;

    std::atomic<int> mixerMode { fullMix };
    // Audio thread: the mode whose chain runs, and the dip that takes the outputs from one mode
    // to the next (1 in use, 0 silent for the change).
    int runningMode = fullMix;
    bool modeStarted = false;
    xfx::LinearRamp modeFade;
    std::atomic<bool> prepared { false };
    double preparedSampleRate = 0.0;
    int preparedBlockSize = 0;
};

} // namespace velqa

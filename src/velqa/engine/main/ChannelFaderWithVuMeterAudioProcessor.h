#pragma once

#include "velqa/core/audio/GainStageAudioProcessor.h"
#include "velqa/core/audio/VuMeterAudioProcessor.h"

namespace velqa
{

/** A channel fader (a volume stage) with its meter ("ChannelFaderWithVuMeter"). The meter
    position says where the meter listens: 0 before the fader, 1 after it, 2 meter only (the
    fader leaves the signal alone).

    A loaded video plug-in may take over the fader: unless asked for the raw value, the plug-in
    host may substitute the level the fader reports and take a new level instead of the fader
    (velqa::PluginManager). Levels are set on the message thread (and on the audio thread when
    the session clones a channel); processing runs on the audio thread. */
class ChannelFaderWithVuMeterAudioProcessor : public VelqaAudioProcessor
{
public:
    enum MeterPosition
    {
        meterBeforeFader = 0,
        meterAfterFader = 1,
        meterOnly = 2
    };

    explicit ChannelFaderWithVuMeterAudioProcessor (int channels);

    /** The fader's volume, or what a loaded plug-in reports instead when raw is false. */
    float getLevel (bool raw) const ZINDO_REALTIME;

    /** Nothing when the value is the level reported now. Otherwise the fader takes it, unless
        raw is false and a loaded plug-in takes it instead; a change message follows. */
    void setLevel (float value, bool raw) ZINDO_REALTIME;

    void setMeterPosition (int position) noexcept { meterPosition.store (position, std::memory_order_relaxed); }
    int getMeterPosition() const noexcept { return meterPosition.load (std::memory_order_relaxed); }

    void setMeterView (VuMeterView* view) { meter.setView (view); }
    float getMeterLevel (int channel) const noexcept { return meter.getLevel (channel); }
    bool isMeterClipping (int channel) const noexcept { return meter.isClipping (channel); }

    VolumeStageAudioProcessor& getFader() noexcept { return fader; }
    VuMeterAudioProcessor& getMeter() noexcept { return meter; }

    void prepareToPlay (double sampleRate, int blockSize) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) ZINDO_REALTIME override;

private:
    VolumeStageAudioProcessor fader;
    VuMeterAudioProcessor meter;
    std::atomic<int> meterPosition { meterBeforeFader };
};

} // namespace velqa

#pragma once

#include "audio/ChannelsBuffer.h"
#include "audio/ProcessBuffer.h"
#include "audio/SampleRing.h"
#include "audio/ScratchProcessor.h"
#include "audio/SwitchFade.h"
#include "audio/Unit.h"

#include <atomic>

namespace audio
{

/** A turntable whose motor is switched off: from the moment it is started it records the input
    (up to six seconds) and plays the recording back through a scratch processor whose speed
    falls from 1 to 0 over the length, fading with the phono speed-gain curve. Stopped, the live
    input returns at the next block.

    The switch from the live input to the braked sound, and back, is blended over a few
    milliseconds (SwitchFade). The first block, while the recording holds fewer samples than the
    block and the processor's reach, keeps its first 16 samples live.

    start, stop and setLength run on any thread and only store values; the audio thread acts on
    them at its next block. prepare and release off the audio thread, process on it. The scratch
    processor is not cleared between two brakes. */
class BrakeUnit : public BusUnit
{
public:
    static constexpr double defaultLengthMs = 250.0;
    static constexpr double minLengthMs = 10.0;
    static constexpr double maxLengthMs = 6000.0;
    /** The live samples a block keeps at its start while the recording is short. */
    static constexpr int liveLead = ScratchProcessor::subBlock;

    explicit BrakeUnit (int channels = 2);
    ~BrakeUnit() override;

    void prepare (const UnitSetup& setup) override;
    void process (juce::AudioSampleBuffer& block) ZINDO_REALTIME override;
    void release() override;

    void start() noexcept { requested.store (true); }
    void stop() noexcept { requested.store (false); }
    /** Milliseconds from full speed to a stop, kept within 10..6000; a NaN is ignored. */
    void setLength (double ms) noexcept;
    double getLength() const noexcept { return lengthMs.load (std::memory_order_relaxed); }

    bool isActive() const noexcept { return active; }
    /** Samples recorded since the brake started. */
    int getRecorded() const noexcept { return recorded; }
    /** Samples the scratch processor rendered since the brake started. */
    int getRendered() const noexcept { return rendered; }
    const SampleRing& getRing() const noexcept { return ring; }
    ScratchProcessor& getScratchProcessor() noexcept { return scratch; }

private:
    std::atomic<double> lengthMs { defaultLengthMs };
    std::atomic<bool> requested { false };

    // Audio thread.
    double sampleRate = 0.0;
    bool active = false;
    int recorded = 0;
    int rendered = 0;
    int capacity = 0;
    int engageBlendDone = SwitchFade::length;
    SampleRing ring;
    ProcessBuffer<float> view;
    ProcessBuffer<float> blendView;
    ChannelsBuffer<float> blendBuffer;
    ScratchProcessor scratch;
};

} // namespace audio

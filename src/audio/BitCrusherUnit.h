#pragma once

#include "audio/ChannelsBuffer.h"
#include "audio/Unit.h"
#include "vsp/IIRFilter.h"

#include <atomic>
#include <vector>

namespace audio
{

/** A lo-fi stage: the wet path goes through a high shelf (at the hold frequency), then is held
    at a lower rate (sample and hold at the hold frequency) and quantised to a number of bits,
    and is blended with the dry input by wet. A new wet share is reached by a linear ramp across
    one block.

    Setters run on the thread that applies tweaks and only store values; a changed shelf setting
    is re-designed on the audio thread at the next block. prepare and release off the audio
    thread, process on it. */
class BitCrusherUnit : public BusUnit
{
public:
    static constexpr int subBlock = 32;

    explicit BitCrusherUnit (int channels = 2);
    ~BitCrusherUnit() override;

    void prepare (const UnitSetup& setup) override;
    void process (juce::AudioSampleBuffer& block) ZINDO_REALTIME override;
    void release() override;

    void setWet (double share) noexcept { wet.store (share, std::memory_order_relaxed); }
    void setFilterQ (double q) noexcept;
    /** Linear gain of the shelf. */
    void setFilterGain (double gain) noexcept;
    /** Hz; also the shelf's corner. */
    void setHoldFrequency (double hertz) noexcept;
    /** 1 to 32. */
    void setBits (int bits) noexcept;

    double getWet() const noexcept { return wet.load (std::memory_order_relaxed); }
    double getFilterQ() const noexcept { return filterQ.load (std::memory_order_relaxed); }
    double getFilterGain() const noexcept { return filterGain.load (std::memory_order_relaxed); }
    double getHoldFrequency() const noexcept { return holdFrequency.load (std::memory_order_relaxed); }
    int getBits() const noexcept { return bits.load (std::memory_order_relaxed); }

    /** The whole number the quantiser maps u = x / step + 0.5 to: u moved away from zero by
        0.499999985 and rounded to the nearest. */
    static float quantise (float x, float step, float levels) noexcept;

private:
    void storeIfChanged (std::atomic<double>& field, double value) noexcept;

    std::atomic<double> wet { 0.5 };
    std::atomic<double> filterQ { 0.5 };
    std::atomic<double> filterGain { 1.0 };
    std::atomic<double> holdFrequency { 4000.0 };
    std::atomic<int> bits { 8 };
    std::atomic<bool> filterChanged { true };

    // Audio thread.
    double sampleRate = 0.0;
    float holdPhase = 0.0f;
    float appliedWet = 0.5f;
    std::vector<float> held;
    std::vector<vsp::IIRFilter*> shelves;
    ChannelsBuffer<float> dry;
};

} // namespace audio

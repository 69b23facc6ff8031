#pragma once

#include "audio/Unit.h"

#include <atomic>

namespace audio
{

/** A gain stage that glides toward its target: each block covers a quarter of the remaining
    distance, with a linear ramp at the start of the block that is shorter the closer the gain
    already is, and the rest of the block at the block's new gain.

    gain and unity are written by the thread that applies tweaks and read by the audio thread at
    its next block. */
class GainUnit : public BusUnit
{
public:
    explicit GainUnit (int channels) : BusUnit (channels) {}

    void prepare (const UnitSetup& setup) override;
    void process (juce::AudioSampleBuffer& block) ZINDO_REALTIME override;
    void release() override {}

    double getCurrentGain() const noexcept { return currentGain; }
    double getRampFraction() const noexcept { return rampFraction; }

    /** The target gain (linear). */
    std::atomic<double> gain { 1.0 };
    /** When set, the unit moves toward exactly 1.0 whatever gain holds. */
    std::atomic<bool> unity { false };

private:
    double rampFraction = 1.0;
    double currentGain = 1.0;
};

} // namespace audio

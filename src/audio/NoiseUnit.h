#pragma once

#include "audio/ChannelsBuffer.h"
#include "audio/Unit.h"
#include "vsp/IIRFilter.h"
#include "vsp/NoiseGenerator.h"

#include <atomic>
#include <vector>

namespace audio
{

/** Uniform noise (0 to 1), shaped by a band-pass per channel, added to the attenuated input:
    output = input x dry + band-passed noise x mix x noise gain. New levels are reached by a
    linear ramp across one block. Without a noise generator (a back end that offers none) the
    noise is silence.

    Setters run on the thread that applies tweaks and only store values; a changed band-pass
    setting is re-designed on the audio thread at the next block. prepare and release off the
    audio thread, process on it. */
class NoiseUnit : public BusUnit
{
public:
    explicit NoiseUnit (int channels = 2);
    ~NoiseUnit() override;

    void prepare (const UnitSetup& setup) override;
    void process (juce::AudioSampleBuffer& block) ZINDO_REALTIME override;
    void release() override;

    /** Linear gain of the input; 0 silences it. */
    void setDry (double gain) noexcept { dry.store (gain, std::memory_order_relaxed); }
    void setFrequency (double hertz) noexcept;
    void setQ (double q) noexcept;
    /** Linear gain of the filtered noise. */
    void setNoiseGain (double gain) noexcept;
    void setMix (double level) noexcept { mix.store (level, std::memory_order_relaxed); }

    double getDry() const noexcept { return dry.load (std::memory_order_relaxed); }
    double getFrequency() const noexcept { return frequency.load (std::memory_order_relaxed); }
    double getQ() const noexcept { return q.load (std::memory_order_relaxed); }
    double getNoiseGain() const noexcept { return noiseGain.load (std::memory_order_relaxed); }
    double getMix() const noexcept { return mix.load (std::memory_order_relaxed); }

    bool hasGenerators() const noexcept;

private:
    void storeIfChanged (std::atomic<double>& field, double value) noexcept;

    std::atomic<double> dry { 0.0 };
    std::atomic<double> frequency { 50.0 };
    std::atomic<double> q { 0.5 };
    std::atomic<double> noiseGain { 1.0 };
    std::atomic<double> mix { 1.0 };
    std::atomic<bool> filterChanged { true };

    // Audio thread.
    double sampleRate = 0.0;
    float appliedDry = 0.0f;
    float appliedNoise = 1.0f;
    std::vector<vsp::NoiseGenerator*> generators;
    std::vector<vsp::IIRFilter*> bandPasses;
    ChannelsBuffer<float> noise;
};

} // namespace audio

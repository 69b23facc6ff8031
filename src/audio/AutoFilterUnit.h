#pragma once

#include "audio/ChannelsBuffer.h"
#include "audio/Unit.h"
#include "vsp/IIRFilter.h"
#include "xfx/Lfo.h"

#include <atomic>
#include <vector>

namespace audio
{

/** A low shelf and a high shelf, each fed with the input, whose corner frequencies (on the mel
    scale) and gains a low-frequency oscillator sweeps; output = input x dry + low branch x low
    mix + high branch x high mix. As the oscillator's offset (shape x depth) rises, the low shelf
    falls from its maximum to its minimum frequency and the high shelf rises from its minimum to
    its maximum. Both shelves are re-designed every sub-block of 32 samples; a new dry or mix
    level is reached by a linear ramp across one sub-block.

    Setters run on the thread that applies tweaks and only store values (a new shape or rate
    re-anchors the oscillator on the audio thread at the next block). prepare and release off
    the audio thread, process on it. */
class AutoFilterUnit : public BusUnit
{
public:
    static constexpr int subBlock = 32;

    explicit AutoFilterUnit (int channels = 2);
    ~AutoFilterUnit() override;

    void prepare (const UnitSetup& setup) override;
    void process (juce::AudioSampleBuffer& block) ZINDO_REALTIME override;
    void release() override;

    enum Parameter
    {
        dryGain,
        depth,
        lfoRate,
        lowQ,
        lowMix,
        lowMinFrequency,
        lowMaxFrequency,
        lowMinGain,
        lowMaxGain,
        highQ,
        highMix,
        highMinFrequency,
        highMaxFrequency,
        highMinGain,
        highMaxGain,
        parameterCount
    };

    /** Every value in natural units (linear gains, Hz, Q). */
    void set (Parameter parameter, double value) noexcept;
    double get (Parameter parameter) const noexcept;

    /** 0 square, 1 sine, 2 triangle; another kind keeps the oscillator where it was. */
    void setLfoKind (int kind) noexcept;
    void setLfoRate (double hertz) noexcept;
    int getLfoKind() const noexcept { return lfoKind.load (std::memory_order_relaxed); }

    /** The shelves' last design, for tests and views while audio does not run. */
    double getLowShelfFrequency() const noexcept { return lowShelfHz; }
    double getHighShelfFrequency() const noexcept { return highShelfHz; }

private:
    double value (Parameter p) const noexcept { return parameters[p].load (std::memory_order_relaxed); }

    std::atomic<double> parameters[parameterCount];
    std::atomic<int> lfoKind { 0 };
    std::atomic<bool> lfoChanged { true };

    // Audio thread.
    xfx::Lfo<double, xfx::SquareLfoGenerator> squareLfo;
    xfx::Lfo<double, xfx::SineLfoGenerator> sineLfo;
    xfx::Lfo<double, xfx::TriangleLfoGenerator> triangleLfo;
    double timeMs = 0.0;
    double sampleRate = 0.0;
    float appliedDry = 1.0f;
    float appliedLowMix = 1.0f;
    float appliedHighMix = 1.0f;
    double lowShelfHz = 200.0;
    double highShelfHz = 2000.0;
    std::vector<vsp::IIRFilter*> lowShelves;
    std::vector<vsp::IIRFilter*> highShelves;
    ChannelsBuffer<float> lowBranch;
    ChannelsBuffer<float> highBranch;
};

} // namespace audio

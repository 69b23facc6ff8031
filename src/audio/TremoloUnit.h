#pragma once

#include "audio/Unit.h"
#include "xfx/Lfo.h"

#include <atomic>

namespace audio
{

/** Amplitude modulation by a low-frequency oscillator: gain = 1 - depth + depth x shape, where
    the shape (square, sine, triangle or sawtooth, in [0, 1], optionally inverted) is read at the
    end of every sub-block of 32 samples and the gain ramps linearly to it across the sub-block.

    The setters run on the thread that applies tweaks and only store values; a new shape or rate
    re-anchors the oscillator on the audio thread at the next sub-block, at the time the audio
    has reached. prepare and release off the audio thread, process on it. */
class TremoloUnit : public BusUnit
{
public:
    enum Kind
    {
        square = 0,
        sine = 1,
        triangle = 2,
        sawtooth = 3
    };

    static constexpr int subBlock = 32;

    explicit TremoloUnit (int channels = 2);

    void prepare (const UnitSetup& setup) override;
    void process (juce::AudioSampleBuffer& block) ZINDO_REALTIME override;
    void release() override;

    /** 0 square, 1 sine, 2 triangle, 3 sawtooth (others are clamped). */
    void setKind (int kind) noexcept;
    void setRate (double hertz) noexcept;
    void setDepth (double depth) noexcept;
    void setInvert (bool invert) noexcept;

    int getKind() const noexcept { return kind.load (std::memory_order_relaxed); }
    double getRate() const noexcept { return rate.load (std::memory_order_relaxed); }
    double getDepth() const noexcept { return depth.load (std::memory_order_relaxed); }
    bool getInvert() const noexcept { return invert.load (std::memory_order_relaxed); }

    /** The gain applied at the end of the last sub-block. */
    double getLastGain() const noexcept { return lastGain; }

private:
    double shapeAt (int shapeKind, double timeMs) const noexcept;

    std::atomic<int> kind { square };
    std::atomic<double> rate { 0.5 };
    std::atomic<double> depth { 0.5 };
    std::atomic<bool> invert { false };
    std::atomic<bool> reanchorPending { false };

    // Audio thread.
    xfx::Lfo<double, xfx::SquareLfoGenerator> squareLfo;
    xfx::Lfo<double, xfx::SineLfoGenerator> sineLfo;
    xfx::Lfo<double, xfx::TriangleLfoGenerator> triangleLfo;
    xfx::Lfo<double, xfx::SawtoothLfoGenerator> sawtoothLfo;
    double sampleRate = 0.0;
    double timeMs = 0.0;
    double lastGain = 1.0;
};

} // namespace audio

#pragma once

#include "audio/Unit.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace audio
{

/** A stereo reverberator: the mono sum of the input, scaled and band-limited by a high-pass and
    a low-pass, feeds eight parallel damped feedback combs and four series all-passes per
    channel; dry and wet levels, stereo spread, decay ("Duration"), damping, freeze and a comb
    length ("Room Size") that glides over 100 ms.

    Every comb buffer is made for the largest room at the current rate, at construction (44100
    Hz) and in prepare, so that no setter ever reallocates what the audio thread runs. The
    setters (thread that applies tweaks) store the value and raise a change flag; the audio
    thread applies the flags at its next block: decay, damping and freeze as comb settings, the
    room size as new ramp targets, the cutoffs as new filter designs. Dry and wet levels and the
    freeze's input gate move by a linear ramp across that block, so that none clicks. A value
    equal to the last one given to the same setter changes nothing. prepare and release off the
    audio thread, process on it. Switching the effect off and on does not clear the tail. */
class ReverbUnit : public BusUnit
{
public:
    enum Parameter
    {
        dryLevel,
        wetLevel,
        duration,
        damping,
        stereoSpread,
        freeze,
        roomSize,
        lowPassCutoff,
        highPassCutoff,
        parameterCount
    };

    static constexpr int combCount = 8;
    static constexpr int allPassCount = 4;
    static constexpr int stereoSpreadSamples = 23;

    explicit ReverbUnit (int channels = 2);
    ~ReverbUnit() override;

    void prepare (const UnitSetup& setup) override;
    void process (juce::AudioSampleBuffer& block) ZINDO_REALTIME override;
    void release() override {}

    /** Each parameter in its natural 0..1 value; see the class comment. */
    void set (Parameter parameter, double value);
    /** The last value given to the setter, or the default before the first. */
    double get (Parameter parameter) const noexcept;

    // What the settings make of the model, computed as the audio thread computes them.
    float getWet1() const noexcept;
    float getWet2() const noexcept;
    /** The comb feedback for the current decay and freeze. */
    float getCombFeedback() const noexcept;
    /** The frequency (Hz) the cut filters are designed for at the current rate. */
    double getLowPassFrequency() const noexcept;
    double getHighPassFrequency() const noexcept;

    // The audio thread's state, for tests while audio does not run.
    int getSampleRate() const noexcept;
    /** trunc (tuning x rate / 44100) of comb k (left, or right with the spread added). */
    int getCombBaseLength (int k, bool right = false) const noexcept;
    /** The current delay of comb k. */
    int getCombDelay (int k, bool right = false) const noexcept;
    /** The combs' buffer size. */
    int getCombCapacity (int k, bool right = false) const noexcept;

    class Model;

private:
    std::unique_ptr<Model> model;
    // Setters' memory (thread that applies tweaks).
    double lastValues[parameterCount];
    bool hasValue[parameterCount] {};
};

} // namespace audio

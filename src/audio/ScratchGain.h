#pragma once

#include "core/Realtime.h"

namespace audio
{

/** The default shape of a speed transition: 0 below 0, 1 above 1, the progress itself between.
    Shared with the decks' scratching. */
double linearTransitionShape (double progress) noexcept;

/** The output gain of a turntable played at a speed: a record slowing down also fades out, the
    way a platter's sound drops with its speed. One of five curves, shared with the decks'
    scratching; the gain follows a speed change by a linear ramp over each rendered piece so that
    it never steps.

    Everything here is real-time safe; one object belongs to one rendering thread. */
class ScratchGain
{
public:
    /** One speed-to-gain curve. The five curves are static objects that live as long as the
        program. */
    class SpeedGainFunction
    {
    public:
        virtual ~SpeedGainFunction() = default;
        virtual float getGain (double speed) const noexcept ZINDO_REALTIME = 0;
    };

    /** The curves in their fixed order. */
    enum Curve
    {
        phono = 0,          // speed up to 1, then 0.3238 x speed + 0.6762
        quick = 1,          // full gain from 0.1 on, linear below
        logarithmic = 2,    // ln (9 speed + 1) / ln 10
        lowSpeedDown = 3,   // full gain from 0.1 on, cubic below
        highSqrtLowLin = 4, // speed up to 1.5, a square-rooted logarithm above
        curveCount = 5
    };

    /** The curve of that order (the phono curve for an order outside 0..4). */
    static const SpeedGainFunction& getFunction (int curve) noexcept;

    ScratchGain() noexcept;

    void setCurve (int curve) noexcept { function = &getFunction (curve); }
    const SpeedGainFunction& getCurve() const noexcept { return *function; }

    /** Multiplies frames samples of each channel by a ramp from the last gain towards the
        curve's gain at speed, reaching it after the last sample; the gain reached is kept for
        the next call. Nothing is done while both gains are exactly 1. */
    void apply (float* const* channels, int channelCount, int frames, double speed) noexcept ZINDO_REALTIME;

    float getLastGain() const noexcept { return lastGain; }
    void setLastGain (float gain) noexcept { lastGain = gain; }

private:
    const SpeedGainFunction* function;
    float lastGain = 1.0f;
};

} // namespace audio

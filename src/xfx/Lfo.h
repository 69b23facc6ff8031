#pragma once

#include "core/Realtime.h"

#include <cmath>
#include <numbers>

namespace xfx
{

/** Shapes of the low-frequency oscillator, each mapping a phase p in [0, 1] to [0, 1]. */
struct SquareLfoGenerator
{
    static double shape (double p) noexcept { return p < 0.5 ? 0.0 : 1.0; }
};

/** 0 at p = 0, 1 at p = 0.5. */
struct SineLfoGenerator
{
    static double shape (double p) noexcept
    {
        return (std::sin (2.0 * std::numbers::pi * p - std::numbers::pi / 2.0) + 1.0) / 2.0;
    }
};

struct TriangleLfoGenerator
{
    static double shape (double p) noexcept { return p < 0.5 ? 2.0 * p : 2.0 - 2.0 * p; }
};

struct SawtoothLfoGenerator
{
    static double shape (double p) noexcept { return p; }
};

/** Names the held-random shape; its owner draws and holds the values, so it has no shape
    function of its own. */
struct RandomLfoGenerator
{
};

/** A low-frequency oscillator's phase, driven by its owner's clock in milliseconds (advanced by
    samples processed x 1000 / sample rate). */
class LfoBase
{
public:
    virtual ~LfoBase() = default;

    /** The phase at time t (ms), in [0, 1]; the stored offset itself at the anchor time or while
        the rate is 0. */
    virtual double phaseAt (double timeMs) const ZINDO_REALTIME = 0;

    /** Stores the new rate (Hz), then re-anchors at now: the phase restarts from what the new
        rate gives at that moment, so the shape can jump. */
    virtual void setRate (double rateHz, double nowMs) ZINDO_REALTIME = 0;
};

/** The oscillator of one shape. Fields are public: owners restart it by setting the anchor and
    offsets directly. All 0 after construction. */
template <typename T, typename G>
class Lfo : public LfoBase
{
public:
    double phaseAt (double timeMs) const ZINDO_REALTIME override
    {
        if (timeMs == anchorTime || rate == 0)
            return static_cast<double> (phaseOffset);

        const double period = 1000.0 / static_cast<double> (rate);
        const double elapsed = std::fabs (timeMs - static_cast<double> (anchorTime));
        const double phase = std::fmod (elapsed + period * static_cast<double> (phaseOffset + phaseShift), period) / period;
        return phase < 0.0 ? 0.0 : (phase > 1.0 ? 1.0 : phase);
    }

    void setRate (double rateHz, double nowMs) ZINDO_REALTIME override
    {
        rate = static_cast<T> (rateHz);
        phaseOffset = static_cast<T> (phaseAt (nowMs));
        anchorTime = static_cast<T> (nowMs);
    }

    /** The shape's value at time t. */
    double valueAt (double timeMs) const ZINDO_REALTIME
        requires requires { G::shape (0.0); }
    {
        return G::shape (phaseAt (timeMs));
    }

    T anchorTime {};
    T phaseOffset {};
    T phaseShift {};
    T rate {};
};

} // namespace xfx

#pragma once

#include "core/Realtime.h"

namespace velqa
{

/** How one signed speed is split between the time-stretcher (which keeps the pitch) and the
    scratch resampler (which moves it like a turntable). stretchRatio x resampleRatio == speed. */
struct WarpingParameters
{
    bool reversed = false;
    float stretchRatio = 1.0f;
    /** Pitch factor for the time-stretcher; the warping functions always leave it at 1. */
    float pitchRatio = 1.0f;
    float resampleRatio = 1.0f;
    /** The absolute speed asked for. */
    float speed = 1.0f;

    float signedSpeed() const noexcept { return reversed ? -speed : speed; }
};

/** Splits a speed of 0 or more between stretching and resampling. Stateless once built: the
    process-wide instances are shared by every deck and called on the audio thread. */
class WarpingFunction
{
public:
    virtual ~WarpingFunction() = default;
    virtual WarpingParameters compute (float speed) const noexcept ZINDO_REALTIME = 0;
};

/** Key lock off: the whole speed is resampled. */
class ResampleWarpingFunction : public WarpingFunction
{
public:
    WarpingParameters compute (float speed) const noexcept ZINDO_REALTIME override;
};

/** Key lock within fixed limits: stretching from 0.1 to 2 times, resampling beyond them. */
class StretchWarpingFunction : public WarpingFunction
{
public:
    WarpingParameters compute (float speed) const noexcept ZINDO_REALTIME override;

    static constexpr float minimum = 0.1f;
    static constexpr float maximum = 2.0f;
};

/** Resampling far from normal speed, pure stretching around it, and linear blends between:
    below a resampling only; from a to b the resampled part rises from a to 1; from b to c pure
    stretching; from c to d the resampled part rises from 1 to d; above d resampling only. */
class HybridWarpingFunction : public WarpingFunction
{
public:
    /** Needs a < b <= c < d. */
    constexpr HybridWarpingFunction (double a_, double b_, double c_, double d_) noexcept
        : a (a_), b (b_), c (c_), d (d_),
          lowSlope ((1.0 - a_) / (b_ - a_)), lowIntercept (a_ - a_ * lowSlope),
          highSlope ((d_ - 1.0) / (d_ - c_)), highIntercept (1.0 - c_ * highSlope)
    {
    }

    WarpingParameters compute (float speed) const noexcept ZINDO_REALTIME override;

private:
    double a, b, c, d;
    double lowSlope, lowIntercept, highSlope, highIntercept;
};

/** The deck's front end: picks one of the three shared functions by warp mode and takes signed
    speeds, the sign bit (also of -0.0) giving the direction. */
class MultiWarpingFunction : public WarpingFunction
{
public:
    MultiWarpingFunction() noexcept;

    /** 0 resampling, 1 stretching, any other value the hybrid. */
    void select (int mode) noexcept ZINDO_REALTIME;

    WarpingParameters compute (float speed) const noexcept ZINDO_REALTIME override;

    /** The process-wide function of a warp mode (0, 1 or 2), built before main. */
    static const WarpingFunction& shared (int mode) noexcept ZINDO_REALTIME;

private:
    const WarpingFunction* selected;
};

} // namespace velqa

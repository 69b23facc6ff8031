#pragma once

#include <cmath>

namespace velqa
{

/** One-pole envelope follower with separate attack and release times. The decoders write the
    follower step inline in their per-sample loops (v > value ? attack : release), so this class
    only keeps the coefficients and the current value. */
template <typename T>
class EnvFollowerRms
{
public:
    EnvFollowerRms() noexcept { recompute(); }
    virtual ~EnvFollowerRms() = default;

    virtual void setSampleRate (double rate) noexcept { sampleRate = rate; recompute(); }
    virtual void setAttack (double seconds) noexcept { attackTime = seconds; recompute(); }
    virtual void setRelease (double seconds) noexcept { releaseTime = seconds; recompute(); }

    /** One step on the rectified input v; returns the new value. */
    T step (T v) noexcept
    {
        const double c = v > value ? attackCoefficient : releaseCoefficient;
        value = static_cast<T> (v * (1.0 - c) + value * c);
        return value;
    }

    double sampleRate = 44100.0;
    double attackTime = 0.01;
    double releaseTime = 0.01;
    double attackCoefficient = 0.0;
    double releaseCoefficient = 0.0;
    T value = 0;

private:
    void recompute() noexcept
    {
        attackCoefficient = std::exp (-1.0 / (sampleRate * attackTime));
        releaseCoefficient = std::exp (-1.0 / (sampleRate * releaseTime));
    }
};

} // namespace velqa

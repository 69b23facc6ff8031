#pragma once

#include <cmath>

namespace velqa
{

/** An envelope follower with separate attack and release times (seconds): each sample moves
    the state towards |x| by y = c y + (1 - c) |x|, c being the attack coefficient while |x|
    rises above the state and the release coefficient otherwise, with c = exp (-1 / (rate x
    time)). Setting the rate or either time recomputes both coefficients. Used on one thread. */
template <typename T>
class EnvFollowerRms
{
public:
    EnvFollowerRms() { updateCoefficients(); }
    virtual ~EnvFollowerRms() = default;

    virtual void setSampleRate (double rate)
    {
        sampleRate = rate;
        updateCoefficients();
    }

    virtual void setAttack (double seconds)
    {
        attackTime = seconds;
        updateCoefficients();
    }

    virtual void setRelease (double seconds)
    {
        releaseTime = seconds;
        updateCoefficients();
    }

    T process (T x) noexcept
    {
        const T magnitude = std::abs (x);
        const T c = magnitude > state ? attack : release;
        state = c * state + (T (1) - c) * magnitude;
        return state;
    }

    void reset() noexcept { state = T (0); }
    T getState() const noexcept { return state; }
    T getAttackCoefficient() const noexcept { return attack; }
    T getReleaseCoefficient() const noexcept { return release; }

private:
    void updateCoefficients()
    {
        attack = coefficient (attackTime);
        release = coefficient (releaseTime);
    }

    T coefficient (double time) const
    {
        return sampleRate > 0.0 && time > 0.0 ? static_cast<T> (std::exp (-1.0 / (sampleRate * time))) : T (0);
    }

    double sampleRate = 44100.0;
    double attackTime = 0.01;
    double releaseTime = 0.01;
    T attack = T (0);
    T release = T (0);
    T state = T (0);
};

} // namespace velqa

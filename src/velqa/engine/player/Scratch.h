#pragma once

#include "core/Realtime.h"

namespace velqa
{

/** The speed of a scratch resampler and its ramps: a new speed is reached over a ramp time
    (turned into samples at the ramp rate) in steps of one rendered chunk, so that pitch bends,
    motor start and brake glide instead of stepping. Speeds run from 0 to 20 times normal.

    The speed is set and advanced on the audio thread (or while no audio runs). The ramp state
    survives a reset of the resampler, so a glide started before a seek goes on after it. */
class Scratch
{
public:
    static constexpr float maxSpeed = 20.0f;

    virtual ~Scratch() = default;

    /** Heads for the target (limited to 0..20) over rampMs from the current speed; a ramp of
        (nearly) 0 ms jumps there. */
    void setSpeed (float target, float rampMs) noexcept ZINDO_REALTIME;
    void setSpeedDefaultRamp (float target) noexcept ZINDO_REALTIME { setSpeed (target, defaultRampMs); }
    void setDefaultRampMs (float ms) noexcept { defaultRampMs = ms; }
    float getDefaultRampMs() const noexcept { return defaultRampMs; }

    float getSpeed() const noexcept { return currentSpeed; }
    float getTargetSpeed() const noexcept { return targetSpeed; }
    float getPreviousSpeed() const noexcept { return previousSpeed; }

    void setRampSampleRate (unsigned int rate) noexcept { rampSampleRate = rate; }
    unsigned int getRampSampleRate() const noexcept { return rampSampleRate; }

protected:
    /** Moves the ramp on by one chunk of frames, before the chunk is rendered. */
    void advanceRamp (int frames) noexcept ZINDO_REALTIME;

private:
    float startSpeed = 1.0f;
    float targetSpeed = 1.0f;
    float currentSpeed = 1.0f;
    float previousSpeed = 1.0f;
    unsigned int rampSampleRate = 44100;
    int rampCounter = 0;
    float (*rampShape) (float) noexcept = linearShape;
    float rampMs = 0.0f;
    float defaultRampMs = 0.0f;

    static float linearShape (float progress) noexcept ZINDO_REALTIME;
};

} // namespace velqa

#pragma once

#include "core/Realtime.h"

namespace velqa
{

/** The loudness of a record played by hand: a gain that follows the playback speed, ramped
    from chunk to chunk. Audio thread only, after construction. */
class ScratchGain
{
public:
    /** A curve from speed (0 or more) to gain; the five curves are process-wide and stateless. */
    class SpeedGainFunction
    {
    public:
        virtual ~SpeedGainFunction() = default;
        virtual float gain (double speed) const noexcept ZINDO_REALTIME = 0;
    };

    ScratchGain() noexcept;

    /** 0 phono, 1 quick, 2 logarithmic, 3 low speeds down, 4 square root of a logarithm above
        1.5 and linear below; other indices keep the current curve. */
    void select (int index) noexcept ZINDO_REALTIME;

    /** Ramps the gain to the curve's value at speed over frames interleaved stereo frames. */
    void applyStereo (float* samples, int frames, double speed) noexcept ZINDO_REALTIME;
    /** The same over a run of one-channel samples. */
    void applyMono (float* samples, int frames, double speed) noexcept ZINDO_REALTIME;

    /** The gain the last chunk ended on, where the next one starts. */
    float getCurrentGain() const noexcept { return currentGain; }

    /** The curve of an index, or null outside 0 to 4. */
    static const SpeedGainFunction* curveAt (int index) noexcept ZINDO_REALTIME;

private:
    void apply (float* samples, int frames, int channels, double speed) noexcept ZINDO_REALTIME;

    const SpeedGainFunction* curve;
    double previousSpeed = 1.0;
    double lastSpeed = 1.0;
    float currentGain = 1.0f;
};

} // namespace velqa

#pragma once

#include "core/Realtime.h"

#include <array>

namespace velqa
{

/** Steadies a speed measured from a timecode signal: while the measures stay within 1 % of the
    mean of the last 100 of them, the mean stands for them, so that the jitter of the decoding
    does not reach the deck's pitch; a measure outside that band is used as it comes and starts
    a new run. The answer is rounded to 0.001.

    Audio thread only. A plain value. */
class ExternalSpeedStabiliser
{
public:
    static constexpr int length = 100;
    static constexpr double tolerance = 0.01;

    /** Feeds one measure and answers the speed to use. */
    double stabilise (double speed) noexcept ZINDO_REALTIME;
    void clear() noexcept ZINDO_REALTIME;
    /** The mean of the run so far; 0 when empty. */
    double mean() const noexcept { return count > 0 ? sum / count : 0.0; }

private:
    void push (double speed) noexcept ZINDO_REALTIME;

    std::array<double, length> values {};
    int count = 0;
    int next = 0;
    double sum = 0.0;
};

} // namespace velqa

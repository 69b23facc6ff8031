#pragma once

#include "core/Realtime.h"

namespace velqa
{

/** Says, once per interval of played time, that the interval has passed: paces work that an
    audio-thread owner does now and then rather than every block. Audio thread only. */
class IntervalTicker
{
public:
    explicit IntervalTicker (double intervalMs) noexcept : intervalMs (intervalMs) {}

    void setSampleRate (double rate) noexcept { sampleRate = rate; }

    /** Counts samples of played time; true when an interval has passed since the last true.
        Always false before a sample rate is known. */
    bool tick (int samples) noexcept ZINDO_REALTIME;

private:
    double sampleRate = 0.0;
    double intervalMs;
    double elapsedMs = 0.0;
    double lastTickMs = 0.0;
};

} // namespace velqa

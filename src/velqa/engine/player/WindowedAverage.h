#pragma once

#include "core/Realtime.h"

#include <vector>

namespace velqa
{

/** The plain mean of the values pushed over the last window of time, each value lasting the
    samples it was pushed with: smooths a speed or a tempo measured block by block.

    configure allocates and runs off the audio thread (prepare); push, mean, count and clear run
    on the audio thread and never allocate. */
class WindowedAverage
{
public:
    /** Set up for 44.1 kHz and 256-sample blocks until configured. */
    explicit WindowedAverage (int windowMs);

    /** Sizes the window for the rate and room for twice as many blocks as it holds; empties it. */
    void configure (double sampleRate, int blockSize);

    /** Forgets the values that together fill the window, adds this one and returns the mean. */
    double push (double value, int durationSamples) noexcept ZINDO_REALTIME;

    /** The mean of the values held; 0 when it is that close to 0 (below 0.0001 in magnitude). */
    double mean() const noexcept ZINDO_REALTIME;
    int count() const noexcept { return held; }
    void clear() noexcept ZINDO_REALTIME;

    int getWindowSamples() const noexcept { return windowSamples; }

private:
    void dropOldest() noexcept ZINDO_REALTIME;

    int windowMs;
    double sampleRate = 0.0;
    int windowSamples = 0;

    std::vector<double> values;
    std::vector<int> durations;
    int oldest = 0;
    int held = 0;
    double valueSum = 0.0;
    long long durationSum = 0;
};

} // namespace velqa

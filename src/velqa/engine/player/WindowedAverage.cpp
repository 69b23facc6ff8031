#include "velqa/engine/player/WindowedAverage.h"

#include <cmath>

namespace velqa
{

WindowedAverage::WindowedAverage (int window) : windowMs (window)
{
    configure (44100.0, 256);
}

void WindowedAverage::configure (double rate, int blockSize)
{
    sampleRate = rate;
    windowSamples = static_cast<int> (std::lround (rate * windowMs / 1000.0));
    const int blocks = blockSize > 0 ? static_cast<int> (2.0 * windowSamples / blockSize) : 0;
    const int capacity = (blocks + 1) * 2;
    values.assign (static_cast<size_t> (capacity), 0.0);
    durations.assign (static_cast<size_t> (capacity), 0);
    clear();
}

void WindowedAverage::clear() noexcept ZINDO_REALTIME
{
    oldest = 0;
    held = 0;
    valueSum = 0.0;
    durationSum = 0;
}

void WindowedAverage::dropOldest() noexcept ZINDO_REALTIME
{
    valueSum -= values[static_cast<size_t> (oldest)];
    durationSum -= durations[static_cast<size_t> (oldest)];
    oldest = (oldest + 1) % static_cast<int> (values.size());
    if (--held == 0)
    {
        // Start again from exact zeros so that rounding does not pile up over a long set.
        valueSum = 0.0;
        durationSum = 0;
    }
}

double WindowedAverage::push (double value, int durationSamples) noexcept ZINDO_REALTIME
{
    const int capacity = static_cast<int> (values.size());
    if (capacity == 0)
        return 0.0;

    while (held > 0 && durationSum >= windowSamples)
        dropOldest();

    // Many very short pieces can outnumber the room made for the window; the audio thread
    // cannot make more, so the oldest piece gives way.
    if (held == capacity)
        dropOldest();

    const auto slot = static_cast<size_t> ((oldest + held) % capacity);
    values[slot] = value;
    durations[slot] = durationSamples;
    valueSum += value;
    durationSum += durationSamples;
    ++held;
    return mean();
}

double WindowedAverage::mean() const noexcept ZINDO_REALTIME
{
    if (held == 0)
        return 0.0;
    const double m = valueSum / held;
    return std::abs (m) < 0.0001 ? 0.0 : m;
}

} // namespace velqa

#include "velqa/engine/external_control/VtcBase.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <algorithm>
#include <cmath>

namespace velqa
{

std::uint32_t MillisecondClock::now() const noexcept
{
    return function != nullptr ? function (context) : juce::Time::getMillisecondCounter();
}

bool VtcBase::init (double rate, int channelCount)
{
    setSampleRate (rate);
    channels = channelCount;
    return true;
}

void VtcBase::setSampleRate (double rate)
{
    if (rate <= 0.0)
        return;

    runningMs *= sampleRate / rate;
    stoppedMs *= sampleRate / rate;
    sampleRate = rate;
}

float VtcBase::signalLevel (const float*, int) { return 0.0f; }

void VtcBase::measureLevels (const float*, int) {}

void VtcBase::setTrackingMode (int mode)
{
    if (mode >= 0 && mode <= 2)
        trackingMode = mode;
}

float VtcBase::getStatistics (float&, float&, float&, float&, float&) { return 0.0f; }

float VtcBase::getQuality()
{
    float a, b, c, d, e;
    return getStatistics (a, b, c, d, e);
}

void VtcBase::setThreshold (float value, int channel)
{
    if (channel >= 0 && channel < 2)
        tuning[static_cast<std::size_t> (channel)] = value;
}

void VtcBase::clearLevelHistory()
{
    for (auto& ring : levelRing)
        ring.fill (0.0f);
    levelCount = {};
}

void VtcBase::reset()
{
    history.fill (0.0f);
    historyIndex = 0;
    historyWraps = 0;
    historyPhase = 0;
    runningMs = 0.0;
    stoppedMs = 48000.0 / sampleRate;
}

void VtcBase::updateHistory (double value, int frames)
{
    const double ms = frames * 1000.0 / sampleRate;
    if (value != 0.0)
    {
        runningMs += ms;
    }
    else
    {
        stoppedMs = runningMs == 0.0 ? stoppedMs + ms : ms;
        runningMs = 0.0;
    }

    // One entry per 16 frames, whatever the block size.
    historyPhase += frames;
    while (historyPhase >= historyStep)
    {
        historyPhase -= historyStep;
        history[static_cast<std::size_t> (historyIndex)] = static_cast<float> (value);
        if (++historyIndex >= historySize)
        {
            historyIndex = 0;
            ++historyWraps;
        }
    }
}

float VtcBase::averageSpeed (double ms, double tolerance, bool& stable) const
{
    stable = false;
    // Above 160 kHz 300 ms would need more entries than the ring holds.
    const int n = std::min (static_cast<int> (ms * sampleRate / 1000.0 / historyStep), historySize);
    const long long written = static_cast<long long> (historyWraps) * historySize + historyIndex;
    if (n <= 0 || written < n)
        return 0.0f;

    double sum = 0.0;
    for (int k = 1; k <= n; ++k)
        sum += history[static_cast<std::size_t> ((historyIndex - k + historySize) % historySize)];
    const double mean = sum / n;

    stable = true;
    for (int k = 1; k <= n && stable; ++k)
    {
        const double v = history[static_cast<std::size_t> ((historyIndex - k + historySize) % historySize)];
        if (mean == 0.0)
            stable = std::abs (v) <= tolerance;
        else
        {
            const double lo = mean * (1.0 - tolerance), hi = mean * (1.0 + tolerance);
            stable = v >= std::min (lo, hi) && v <= std::max (lo, hi);
        }
    }

    return carrier != 0.0 ? static_cast<float> (mean / carrier * speedFactor) : 0.0f;
}

bool VtcBase::stillness (bool& isStopped, double& stoppedOut, double maxRunningMs, double minStoppedMs) const
{
    isStopped = runningMs == 0.0;
    if (runningMs > maxRunningMs)
    {
        stoppedOut = 0.0;
        return false;
    }
    if (stoppedMs >= minStoppedMs)
    {
        stoppedOut = stoppedMs;
        return true;
    }
    stoppedOut = 0.0;
    return false;
}

} // namespace velqa

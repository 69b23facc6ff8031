#include "velqa/engine/sampler/SamplerBeatClock.h"

#include <cmath>

namespace velqa
{

namespace
{
/** Changes below this are rounding, not moves. */
constexpr double epsilon = 2.2e-16;
/** How close to a grid point (in ms at the cycle start, in beats elsewhere) counts as on it. */
constexpr double snapTolerance = 0.01;

/** The beat index of cycle position a: a whole beat within the tolerance, else rounded down
    (previous) or up (next). */
double beatIndex (double a, double beat, bool up) noexcept ZINDO_REALTIME
{
    if (std::abs (a) <= snapTolerance)
        return 0.0;
    const double beats = a / beat;
    const double whole = std::round (beats);
    if (std::abs (beats - whole) <= snapTolerance)
        return whole;
    return up ? std::ceil (beats) : std::floor (beats);
}

/** Eighths, quarters and halves: the number of parts of a beat at a resolution, 0 for others. */
int partsOfBeat (int resolution) noexcept ZINDO_REALTIME
{
    switch (resolution)
    {
        case 0: return 8;
        case 1: return 4;
        case 2: return 2;
        default: return 0;
    }
}
} // namespace

SamplerBeatClock::SamplerBeatClock (int ownerId) : owner (ownerId) {}

double SamplerBeatClock::getPreviousGridDistance (int r, double x) const ZINDO_REALTIME
{
    const double beat = getBeatLength();
    const double cycle = getCycleLength();
    if (!isRunning() || !(beat > 0.0) || !(cycle > 0.0))
        return 0.0;

    const double a = std::fmod (getPositionMs(), cycle);
    double c = r == cycleUnit ? 0.0 : beatIndex (a, beat, false);
    double d = 0.0;
    double e = beat;

    if (const int parts = partsOfBeat (r); parts > 0)
    {
        e = beat / parts;
        d = beat * c;
        for (int k = parts - 1; k >= 1; --k)
            if (k * e < a - d)
            {
                d += k * e;
                break;
            }
    }
    else if (r == 4 || r == 5)
    {
        const double group = r == 4 ? 2.0 : 4.0;
        c = std::floor (c / group) * group;
        d = beat * c;
        e = group * beat;
    }
    else if (r == cycleUnit)
    {
        d = 0.0;
        e = beatsPerCycle * beat;
    }
    else
    {
        d = beat * c;
    }

    d -= x;
    if (a < d)
        return std::fmod (d - e, cycle) - a;
    if (a - d > e)
        return std::fmod (d + e, cycle) - a;
    return d - a;
}

double SamplerBeatClock::getNextGridDistance (int r, double x) const ZINDO_REALTIME
{
    const double beat = getBeatLength();
    const double cycle = getCycleLength();
    if (!isRunning() || !(beat > 0.0) || !(cycle > 0.0))
        return 0.0;

    const double a = std::fmod (getPositionMs(), cycle);
    double c = r == cycleUnit ? 0.0 : beatIndex (a, beat, true);
    double g = 0.0;
    double u = beat;

    if (const int parts = partsOfBeat (r); parts > 0)
    {
        u = beat / parts;
        g = beat * c;
        for (int k = parts - 1; k >= 1; --k)
            if (k * u < g - a)
            {
                g -= k * u;
                break;
            }
    }
    else if (r == 4 || r == 5)
    {
        const double group = r == 4 ? 2.0 : 4.0;
        c = std::ceil (c / group) * group;
        g = beat * c;
        u = group * beat;
    }
    else if (r == cycleUnit)
    {
        g = cycle;
        u = beatsPerCycle * beat;
    }
    else
    {
        g = beat * c;
    }

    g -= x;
    if (a > g)
        return u + g - a;
    if (g - a > u)
    {
        g -= u;
        while (g < 0.0)
            g += cycle;
    }
    return g - a;
}

double SamplerBeatClock::getNearestGridDistance (int r, double x) const ZINDO_REALTIME
{
    if (!isRunning())
        return 0.0;
    const double previous = getPreviousGridDistance (r, x);
    const double next = getNextGridDistance (r, x);
    return std::abs (next) > std::abs (previous) ? previous : next;
}

double SamplerBeatClock::getBpm (bool reference) const ZINDO_REALTIME
{
    return (reference ? referenceTempo : tempo).load (std::memory_order_relaxed);
}

bool SamplerBeatClock::isRunning() const ZINDO_REALTIME
{
    return running.load (std::memory_order_relaxed);
}

bool SamplerBeatClock::syncTo (BeatClock* other, bool skipAlignment, int r, bool referenceFlag,
                               bool markRestart) ZINDO_REALTIME
{
    if (other == nullptr || !other->isSyncSource())
        return false;

    if (getBpm (true) == getBpm (false))
        setTempo (other->getBpm (referenceFlag), false);

    if (skipAlignment)
        return false;

    if (!isRunning() && other->isRunning())
        start (0.0);
    if (isRunning() != other->isRunning())
        return false;

    const double now = getPositionMs();
    const double beat = getBeatLength();
    double target = now;
    if (r == cycleUnit)
    {
        target = -other->getPreviousGridDistance (cycleUnit, 0.0);
    }
    else if ((r == 5 || r == 3) && beat > 0.0)
    {
        const double unit = r == 5 ? 4.0 * beat : beat;
        const double unitsPerCycle = r == 5 ? 4.0 : 16.0;
        target = -other->getPreviousGridDistance (r, 0.0) + unit * std::fmod (std::floor (now / unit), unitsPerCycle);
    }

    if (std::abs (target - now) <= epsilon)
        return false;
    movePosition (target);
    if (!markRestart)
        return false;
    restartRequested.store (true, std::memory_order_relaxed);
    return true;
}

void SamplerBeatClock::setSampleRate (double rate) noexcept
{
    if (rate > 0.0 && std::isfinite (rate))
        sampleRate.store (rate, std::memory_order_relaxed);
}

void SamplerBeatClock::setTempo (double bpm, bool keepReference) noexcept ZINDO_REALTIME
{
    if (std::abs (bpm - getBpm (false)) > epsilon)
    {
        tempo.store (bpm, std::memory_order_relaxed);
        tempoChanged.store (true, std::memory_order_relaxed);
    }
    if (!keepReference)
        referenceTempo.store (bpm, std::memory_order_relaxed);

    // Only a positive tempo makes a grid; anything else stands the grid still.
    if (bpm > 0.0 && std::isfinite (bpm))
    {
        const double oldCycle = getCycleLength();
        const double fraction = oldCycle > 0.0 ? getPositionMs() / oldCycle : 0.0;
        const double beat = 60000.0 / bpm;
        beatLength.store (beat, std::memory_order_relaxed);
        cycleLength.store (beatsPerCycle * beat, std::memory_order_relaxed);
        const double moved = fraction * beatsPerCycle * beat;
        if (moved != getPositionMs())
            movePosition (moved);
    }
    else
    {
        cycleLength.store (0.0, std::memory_order_relaxed);
        beatLength.store (0.0, std::memory_order_relaxed);
    }
}

void SamplerBeatClock::start (double positionMs) noexcept ZINDO_REALTIME
{
    running.store (true, std::memory_order_relaxed);
    if (std::abs (positionMs - getPositionMs()) > epsilon)
    {
        movePosition (positionMs);
        restartRequested.store (true, std::memory_order_relaxed);
    }
    tempoChanged.store (true, std::memory_order_relaxed);
}

void SamplerBeatClock::stop() noexcept ZINDO_REALTIME
{
    running.store (false, std::memory_order_relaxed);
    if (getPositionMs() != 0.0)
        movePosition (0.0);
}

void SamplerBeatClock::advance (int numSamples) noexcept ZINDO_REALTIME
{
    const double cycle = getCycleLength();
    // Without a tempo there is no cycle to move in.
    if (!isRunning() || !(cycle > 0.0))
        return;
    const double now = getPositionMs();
    const double next = std::fmod (now + numSamples * 1000.0 / getSampleRate(), cycle);
    if (std::abs (next - now) > epsilon)
        movePosition (next);
}

bool SamplerBeatClock::take (std::atomic<bool>& flag) noexcept
{
    bool expected = true;
    return flag.compare_exchange_strong (expected, false, std::memory_order_relaxed);
}

bool SamplerBeatClock::takeRestartFlag() noexcept
{
    return take (restartRequested);
}

bool SamplerBeatClock::notifyTempoIfChanged (int ownerId)
{
    if (!take (tempoChanged))
        return false;
    notifyTempoChanged (ownerId);
    return true;
}

bool SamplerBeatClock::notifyPositionIfChanged (int ownerId)
{
    if (!take (positionChanged))
        return false;
    notifyPositionChanged (ownerId, getPositionMs(), getCycleLength());
    return true;
}

void SamplerBeatClock::movePosition (double newPosition) noexcept ZINDO_REALTIME
{
    position.store (newPosition, std::memory_order_relaxed);
    positionChanged.store (true, std::memory_order_relaxed);
}

} // namespace velqa

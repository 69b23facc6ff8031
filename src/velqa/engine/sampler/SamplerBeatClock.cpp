#include "velqa/engine/sampler/SamplerBeatClock.h"

#include <cmath>

namespace velqa
{

namespace
{
constexpr double cycleBeats = 16.0;

bool validTempo (double bpm) noexcept
{
    return std::isfinite (bpm) && bpm > 0.0;
}
} // namespace

SamplerBeatClock::SamplerBeatClock (int ownerId) : owner (ownerId) {}

void SamplerBeatClock::prepare (double sampleRate, int)
{
    if (sampleRate > 0.0)
        rate = sampleRate;
}

double SamplerBeatClock::beatsAt (double offsetMs) const noexcept ZINDO_REALTIME
{
    return position.load (std::memory_order_relaxed) + offsetMs * bpm.load (std::memory_order_relaxed) / 60000.0;
}

double SamplerBeatClock::getPreviousGridDistance (int unit, double offsetMs) const ZINDO_REALTIME
{
    const double tempo = bpm.load (std::memory_order_relaxed);
    if (!validTempo (tempo))
        return 0.0;
    const double unitBeats = getUnitBeats (unit);
    double within = std::fmod (beatsAt (offsetMs), unitBeats);
    if (within < 0.0)
        within += unitBeats;
    return -within * 60000.0 / tempo;
}

double SamplerBeatClock::getNextGridDistance (int unit, double offsetMs) const ZINDO_REALTIME
{
    const double length = unitLengthAt (bpm.load (std::memory_order_relaxed), unit);
    return length > 0.0 ? length + getPreviousGridDistance (unit, offsetMs) : 0.0;
}

double SamplerBeatClock::getNearestGridDistance (int unit, double offsetMs) const ZINDO_REALTIME
{
    const double previous = getPreviousGridDistance (unit, offsetMs);
    const double next = getNextGridDistance (unit, offsetMs);
    return std::abs (next) < std::abs (previous) ? next : previous;
}

double SamplerBeatClock::getBpm (bool) const ZINDO_REALTIME
{
    return bpm.load (std::memory_order_relaxed);
}

bool SamplerBeatClock::isRunning() const ZINDO_REALTIME
{
    return running.load (std::memory_order_relaxed);
}

bool SamplerBeatClock::syncTo (BeatClock* reference, bool tempoOnly, int unit, bool, bool withPhase) ZINDO_REALTIME
{
    phaseMoved.store (false, std::memory_order_relaxed);
    if (reference == nullptr || !reference->isSyncSource())
        return false;

    bool changed = false;
    const double tempo = reference->getBpm (true);
    if (validTempo (tempo) && tempo != bpm.load (std::memory_order_relaxed))
    {
        bpm.store (tempo, std::memory_order_relaxed);
        changed = true;
    }
    if (tempoOnly)
        return changed;

    if (withPhase)
    {
        phaseMoved.store (true, std::memory_order_relaxed);
        return true;
    }

    const bool referenceRuns = reference->isRunning();
    if (referenceRuns && !isRunning())
    {
        setRunning (true);
        changed = true;
    }
    if (referenceRuns == isRunning())
    {
        if (unit == cycleUnit)
        {
            setPositionMs (-reference->getPreviousGridDistance (cycleUnit, 0.0));
        }
        else
        {
            const double shift = getPreviousGridDistance (unit, 0.0) - reference->getPreviousGridDistance (unit, 0.0);
            setPositionMs (getPositionMs() + shift);
        }
        changed = true;
    }
    return changed;
}

void SamplerBeatClock::reset() ZINDO_REALTIME
{
    running.store (false, std::memory_order_relaxed);
    position.store (0.0, std::memory_order_relaxed);
    phaseMoved.store (false, std::memory_order_relaxed);
}

void SamplerBeatClock::setTempoAndPhase (double tempo, double phaseMs) ZINDO_REALTIME
{
    if (validTempo (tempo))
        bpm.store (tempo, std::memory_order_relaxed);
    setPositionMs (phaseMs);
}

void SamplerBeatClock::advance (int numSamples) ZINDO_REALTIME
{
    if (!isRunning() || numSamples <= 0)
        return;
    setBeats (position.load (std::memory_order_relaxed) +
              numSamples / rate * bpm.load (std::memory_order_relaxed) / 60.0);
}

double SamplerBeatClock::getPositionMs() const noexcept ZINDO_REALTIME
{
    const double tempo = bpm.load (std::memory_order_relaxed);
    return validTempo (tempo) ? position.load (std::memory_order_relaxed) * 60000.0 / tempo : 0.0;
}

void SamplerBeatClock::setPositionMs (double positionMs) noexcept ZINDO_REALTIME
{
    const double tempo = bpm.load (std::memory_order_relaxed);
    if (validTempo (tempo) && std::isfinite (positionMs))
        setBeats (positionMs * tempo / 60000.0);
}

void SamplerBeatClock::setBeats (double beats) noexcept ZINDO_REALTIME
{
    double wrapped = std::fmod (beats, cycleBeats);
    if (wrapped < 0.0)
        wrapped += cycleBeats;
    position.store (wrapped, std::memory_order_relaxed);
}

} // namespace velqa

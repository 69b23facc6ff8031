#pragma once

#include "velqa/core/audio/BeatClock.h"

#include <atomic>

namespace velqa
{

/** The beat clock of a sampler (owner id 16 or 32) or of one sample pad: a tempo and a position
    on a grid of beats that advances while the clock runs.

    syncTo follows a reference that is a sync source: it takes the reference's playing tempo;
    with tempo only it stops there; with phase it only marks the phase as moved (the lock
    answer); otherwise it starts when the reference runs and it does not, and when both run or
    both stand it moves its position so that its phase within the unit matches the reference's
    (for unit 6 its position becomes minus the reference's previous cycle distance).

    Fields are relaxed atomics: the audio thread moves the clock, views read it. Not copyable. */
class SamplerBeatClock : public BeatClock
{
public:
    static constexpr double defaultBpm = 120.0;

    explicit SamplerBeatClock (int ownerId = firstSamplerOwner);

    int getOwnerId() const noexcept { return owner; }

    /** Message thread, before audio runs. */
    void prepare (double sampleRate, int blockSize);

    double getPreviousGridDistance (int unit, double offsetMs) const ZINDO_REALTIME override;
    double getNextGridDistance (int unit, double offsetMs) const ZINDO_REALTIME override;
    double getNearestGridDistance (int unit, double offsetMs) const ZINDO_REALTIME override;
    double getBpm (bool playing) const ZINDO_REALTIME override;
    bool isRunning() const ZINDO_REALTIME override;
    bool isSyncSource() const ZINDO_REALTIME override { return true; }
    bool syncTo (BeatClock* reference, bool tempoOnly, int unit, bool fromSession,
                 bool withPhase) ZINDO_REALTIME override;

    /** Stops the clock at position 0 and clears the lock answer. */
    void reset() ZINDO_REALTIME;
    void setRunning (bool shouldRun) noexcept ZINDO_REALTIME { running.store (shouldRun, std::memory_order_relaxed); }
    /** A leading pad's tempo and its phase in ms within a cycle. */
    void setTempoAndPhase (double bpm, double phaseMs) ZINDO_REALTIME;
    /** Moves a running clock over a rendered block of that many samples. */
    void advance (int numSamples) ZINDO_REALTIME;
    /** True when the last syncTo moved the phase by request (its with-phase argument). */
    bool isLocked() const noexcept ZINDO_REALTIME { return phaseMoved.load (std::memory_order_relaxed); }

    /** The position in ms within the current 16-beat cycle. */
    double getPositionMs() const noexcept ZINDO_REALTIME;
    void setPositionMs (double positionMs) noexcept ZINDO_REALTIME;

private:
    /** Position in beats, kept within one cycle (every unit divides 16 beats). */
    void setBeats (double beats) noexcept ZINDO_REALTIME;
    double beatsAt (double offsetMs) const noexcept ZINDO_REALTIME;

    const int owner;
    double rate = 44100.0;
    std::atomic<double> bpm{defaultBpm};
    std::atomic<double> position{0.0};
    std::atomic<bool> running{false};
    std::atomic<bool> phaseMoved{false};
};

} // namespace velqa

#pragma once

#include "velqa/core/audio/BeatClock.h"

#include <atomic>

namespace velqa
{

/** The beat clock of a sampler (owner id 16 or 32): a free-running position inside a cycle of
    sixteen beats at a tempo of its own. The sampler starts it at the phase and tempo of the slot
    that starts playing, stops it, advances it once per block after the slots rendered, and hands
    it to the slots as the clock to follow while it runs. It can align itself to another clock,
    such as the master's.

    Two tempi: `getBpm (false)` is the tempo that spaces the grid and moves the position;
    `getBpm (true)` is the reference tempo, the one last set without keeping the reference (a
    start or a sync). An edit that keeps the reference leaves the clock with a tempo of its own,
    and syncTo then no longer takes the other clock's tempo.

    Threads: advance, the distance queries, start, stop, setTempo and syncTo run on the device
    thread; setTempo with keepReference is also called from the message thread (the tempo editor).
    Fields are relaxed atomics. The three change flags are the hand-over to the message thread,
    which takes them (notify...IfChanged, takeRestartFlag) and tells the listeners there.
    Not copyable. */
class SamplerBeatClock : public BeatClock
{
public:
    static constexpr double defaultBpm = 120.0;
    static constexpr int beatsPerCycle = 16;

    explicit SamplerBeatClock (int ownerId = firstSamplerOwner);

    int getOwnerId() const noexcept { return owner; }

    double getPreviousGridDistance (int resolution, double offsetMs) const ZINDO_REALTIME override;
    double getNextGridDistance (int resolution, double offsetMs) const ZINDO_REALTIME override;
    double getNearestGridDistance (int resolution, double offsetMs) const ZINDO_REALTIME override;
    double getBpm (bool reference) const ZINDO_REALTIME override;
    bool isRunning() const ZINDO_REALTIME override;
    /** A sampler always has a tempo. */
    bool isSyncSource() const ZINDO_REALTIME override { return true; }
    /** Takes the other clock's tempo (while this one has none of its own), then, unless
        skipAlignment, starts with a running other and moves its position: resolution 6 to the
        other's place in its cycle, 5 to the other's phase in the bar keeping this clock's bar
        number, 3 to the other's phase in the beat keeping this clock's beat number. Answers true
        only when the position moved and markRestart asked for a restart. */
    bool syncTo (BeatClock* other, bool skipAlignment, int resolution, bool referenceFlag,
                 bool markRestart) ZINDO_REALTIME override;

    /** Before audio runs; a rate that is not positive is ignored. */
    void setSampleRate (double rate) noexcept;
    /** Keeps the position's fraction of the cycle. Tempo 0 empties the cycle. */
    void setTempo (double bpm, bool keepReference) noexcept ZINDO_REALTIME;
    /** Runs from positionMs; a moved position asks the slots to restart. */
    void start (double positionMs) noexcept ZINDO_REALTIME;
    /** Stands at position 0. */
    void stop() noexcept ZINDO_REALTIME;
    /** Moves a running clock over a rendered block of that many samples. */
    void advance (int numSamples) noexcept ZINDO_REALTIME;

    // Message thread: each answers whether its flag was set and clears it.
    bool takeRestartFlag() noexcept;
    /** Tells the listeners tempoChanged with the argument as owner id. */
    bool notifyTempoIfChanged (int ownerId);
    /** Tells the listeners positionChanged (owner id, position ms, cycle length ms). */
    bool notifyPositionIfChanged (int ownerId);

    /** ms inside the cycle. */
    double getPositionMs() const noexcept ZINDO_REALTIME { return position.load (std::memory_order_relaxed); }
    double getCycleLength() const noexcept ZINDO_REALTIME { return cycleLength.load (std::memory_order_relaxed); }
    double getBeatLength() const noexcept ZINDO_REALTIME { return beatLength.load (std::memory_order_relaxed); }
    double getSampleRate() const noexcept ZINDO_REALTIME { return sampleRate.load (std::memory_order_relaxed); }

private:
    void movePosition (double newPosition) noexcept ZINDO_REALTIME;
    static bool take (std::atomic<bool>& flag) noexcept;

    const int owner;
    std::atomic<double> tempo{defaultBpm};
    std::atomic<double> referenceTempo{defaultBpm};
    std::atomic<double> sampleRate{44100.0};
    std::atomic<double> position{0.0};
    std::atomic<bool> running{false};
    std::atomic<double> cycleLength{beatsPerCycle * 60000.0 / defaultBpm};
    std::atomic<double> beatLength{60000.0 / defaultBpm};
    std::atomic<bool> tempoChanged{false};
    std::atomic<bool> positionChanged{true};
    std::atomic<bool> restartRequested{false};
};

} // namespace velqa

#pragma once

#include "core/Notifier.h"
#include "mapping/ChipTimer.h"

#include <memory>

namespace velqa
{

/** One state of an owner's state machine. The owner changes states by running the old state's
    exit, then the new one's enter; taps and timeouts go to the current state. */
template <class Owner>
class GenericState
{
public:
    virtual ~GenericState() = default;
    virtual void enter (Owner&) {}
    virtual void exit (Owner&) {}
    virtual void tap (Owner&) {}
    virtual void timeout (Owner&) {}
};

class TempoTapper;

/** Hears every step of a tempo tapper, synchronously on the message thread. */
class TempoTapperListener
{
public:
    virtual ~TempoTapperListener() = default;

    /** The second, third or fourth tap of a sequence, before it is recorded. */
    virtual void tapCounted (TempoTapper*) {}
    /** Back at rest, or a sequence started over. */
    virtual void tapperReset (TempoTapper*) {}
    /** A tapped tempo was accepted: the owner adopts it. */
    virtual void tempoValidated (TempoTapper*, double bpm) = 0;
    /** The running estimate, from the fourth tap on. */
    virtual void tempoTapped (TempoTapper*, double) {}
    /** A tap was recorded, or a beat of the tapped tempo passed. */
    virtual void tapBeat (TempoTapper*) {}
    /** The estimate left the accepted range. */
    virtual void tapError (TempoTapper*) {}
    /** Tapping stopped: the estimate waits for accept or reject. */
    virtual void tempoValidating (TempoTapper*) {}
    virtual void tempoAccepted (TempoTapper*) {}
    /** Rejected, or not accepted in time. */
    virtual void tempoDiscarded (TempoTapper*) {}
};

/** Turns taps on a button into a tempo: four taps give a first estimate (the mean interval of
    the whole sequence), later taps refine it, and a pause of one forget interval (four beats at
    the highest accepted tempo plus a second) ends the sequence. The estimate then waits 5000 ms
    for accept; without it, it is discarded. A tempo outside the accepted range is an error that
    ignores taps for a while and then rests.

    The clock and the timers come from mapping's timer source (JUCE's message-thread timers and
    high-resolution counter, unless a test installed its own).

    Message thread only: taps, commands, timers and listener calls. Not copyable. */
class TempoTapper final : public core::Notifier<TempoTapper, TempoTapperListener>
{
public:
    enum StateId
    {
        resting = 0,
        starting = 1,
        tapping = 2,
        error = 3,
        validating = 4,
        validated = 5,
        discarded = 6
    };

    TempoTapper();
    ~TempoTapper() override;

    void tap();
    /** In validation only: the estimate becomes the tapped tempo. */
    void accept();
    /** In validation the estimate is discarded; anywhere else the tapper rests at once. */
    void reject();
    /** Accepted tempi lie in [lo, hi] BPM, inclusive. A bound that moves by 1 BPM or more drops
        the running sequence. */
    void setTempoRange (double lo, double hi);

    int getStateId() const noexcept { return stateId; }
    double getTappedTempo() const noexcept { return tappedTempo; }
    int getTapCount() const noexcept { return tapCount; }
    /** The mean tempo of the sequence so far: 0 before the second tap, infinite when all taps
        came in the same millisecond. */
    double getSequenceTempo() const noexcept;
    double getMinimumTempo() const noexcept { return minimumTempo; }
    double getMaximumTempo() const noexcept { return minimumTempo + tempoSpan; }
    /** In whole ms. */
    int getForgetInterval() const noexcept;
    /** The beat timer's period in ms, 0 while it stands. */
    int getBeatPeriod() const noexcept;

private:
    class Timer : protected mapping::ChipTimerClient
    {
    public:
        explicit Timer (TempoTapper& tapper);
        ~Timer() override;
        void start (int periodMs);
        void stop();
        bool isRunning() const;
        int getPeriod() const noexcept { return period; }

    protected:
        TempoTapper& owner;

    private:
        std::unique_ptr<mapping::ChipTimer> timer;
        int period = 0;
    };

    /** Ticks at the tapped tempo so that views can blink with it. */
    class BeatTimer final : public Timer
    {
    public:
        using Timer::Timer;

    private:
        void chipTimerFired() override;
    };

    /** Ends a phase when no tap comes: stops itself and times the current state out. */
    class ForgetTimer final : public Timer
    {
    public:
        using Timer::Timer;

    private:
        void chipTimerFired() override;
    };

    struct Resting;
    struct Starting;
    struct Tapping;
    struct Error;
    struct Validating;
    struct Validated;
    struct Discarded;

    using State = GenericState<TempoTapper>;

    void changeState (StateId next);
    void recordTap();
    void clearSequence();
    bool inRange (double bpm) const noexcept;
    void restartForgetTimer();
    /** Tapping's step: the estimate within range is announced and sets the beat; outside it,
        the error state. */
    void takeEstimate();
    void stopTimers();

    template <void (TempoTapperListener::*Method) (TempoTapper*)>
    void tell();

    bool accepted = false;
    double tappedTempo = 0.0;
    int tapCount = 0;
    double firstTapTime = 0.0;
    double lastTapTime = 0.0;
    int stateId = resting;
    double minimumTempo = 1.0;
    double tempoSpan = 998.0;

    std::unique_ptr<State> states[7];
    State* currentState = nullptr;

    BeatTimer beatTimer{*this};
    ForgetTimer forgetTimer{*this};
};

} // namespace velqa

#include "velqa/engine/player/TempoTapper.h"

#include <cmath>
#include <limits>

namespace velqa
{

namespace
{
constexpr int errorHoldMs = 1000;
constexpr int validationWaitMs = 5000;
constexpr int settleMs = 1;
constexpr int tapsBeforeEstimate = 4;

/** Rounded to the nearest ms, within what a timer takes (a near-zero tempo makes huge periods). */
int wholeMs (double ms)
{
    constexpr double longest = std::numeric_limits<int>::max();
    return ms < longest ? static_cast<int> (std::lround (ms)) : static_cast<int> (longest);
}
} // namespace

//==============================================================================
TempoTapper::Timer::Timer (TempoTapper& tapper) : owner (tapper), timer (mapping::getTimerSource().createTimer (*this)) {}

TempoTapper::Timer::~Timer()
{
    timer->stop();
}

void TempoTapper::Timer::start (int periodMs)
{
    period = periodMs < 1 ? 1 : periodMs;
    timer->start (period);
}

void TempoTapper::Timer::stop()
{
    timer->stop();
}

bool TempoTapper::Timer::isRunning() const
{
    return timer->isRunning();
}

void TempoTapper::BeatTimer::chipTimerFired()
{
    owner.tell<&TempoTapperListener::tapBeat>();
}

void TempoTapper::ForgetTimer::chipTimerFired()
{
    stop();
    owner.currentState->timeout (owner);
}

//==============================================================================
struct TempoTapper::Resting final : State
{
    void enter (TempoTapper& t) override
    {
        t.clearSequence();
        t.stopTimers();
        t.tell<&TempoTapperListener::tapperReset>();
    }

    void tap (TempoTapper& t) override
    {
        t.recordTap();
        t.tell<&TempoTapperListener::tapBeat>();
        t.changeState (starting);
    }
};

struct TempoTapper::Starting final : State
{
    void enter (TempoTapper& t) override { t.restartForgetTimer(); }

    void tap (TempoTapper& t) override
    {
        t.tell<&TempoTapperListener::tapCounted>();
        t.recordTap();
        t.tell<&TempoTapperListener::tapBeat>();
        if (t.tapCount == tapsBeforeEstimate)
            t.changeState (tapping);
        // Also after an error at the fourth tap: the error then lasts a whole forget interval.
        t.restartForgetTimer();
    }

    void timeout (TempoTapper& t) override { t.changeState (resting); }
};

struct TempoTapper::Tapping final : State
{
    void enter (TempoTapper& t) override { t.takeEstimate(); }
    void exit (TempoTapper& t) override { t.forgetTimer.stop(); }

    void tap (TempoTapper& t) override
    {
        t.recordTap();
        t.tell<&TempoTapperListener::tapBeat>();
        t.takeEstimate();
    }

    void timeout (TempoTapper& t) override { t.changeState (validating); }
};

struct TempoTapper::Error final : State
{
    void enter (TempoTapper& t) override
    {
        t.beatTimer.stop();
        t.tell<&TempoTapperListener::tapError>();
        t.forgetTimer.start (errorHoldMs);
    }

    void timeout (TempoTapper& t) override { t.changeState (resting); }
};

struct TempoTapper::Validating final : State
{
    void enter (TempoTapper& t) override
    {
        if (! t.inRange (t.getSequenceTempo()))
        {
            t.changeState (error);
            return;
        }
        t.tell<&TempoTapperListener::tempoValidating>();
        t.forgetTimer.start (validationWaitMs);
    }

    void exit (TempoTapper& t) override { t.stopTimers(); }

    void tap (TempoTapper& t) override
    {
        t.stopTimers();
        t.clearSequence();
        t.tell<&TempoTapperListener::tapperReset>();
        t.changeState (starting);
    }

    void timeout (TempoTapper& t) override { t.changeState (t.accepted ? validated : discarded); }
};

struct TempoTapper::Validated final : State
{
    void enter (TempoTapper& t) override
    {
        t.tappedTempo = t.getSequenceTempo();
        const double bpm = t.tappedTempo;
        t.notify (&t, core::UnaryNotification<TempoTapper, TempoTapperListener, double,
                                              &TempoTapperListener::tempoValidated> (bpm));
        t.tell<&TempoTapperListener::tempoAccepted>();
        t.forgetTimer.start (settleMs);
    }

    void timeout (TempoTapper& t) override { t.changeState (resting); }
};

struct TempoTapper::Discarded final : State
{
    void enter (TempoTapper& t) override
    {
        t.tell<&TempoTapperListener::tempoDiscarded>();
        t.forgetTimer.start (settleMs);
    }

    void timeout (TempoTapper& t) override { t.changeState (resting); }
};

//==============================================================================
TempoTapper::TempoTapper()
{
    states[resting] = std::make_unique<Resting>();
    states[starting] = std::make_unique<Starting>();
    states[tapping] = std::make_unique<Tapping>();
    states[error] = std::make_unique<Error>();
    states[validating] = std::make_unique<Validating>();
    states[validated] = std::make_unique<Validated>();
    states[discarded] = std::make_unique<Discarded>();

    currentState = states[resting].get();
    currentState->enter (*this);
}

TempoTapper::~TempoTapper()
{
    stopTimers();
}

template <void (TempoTapperListener::*Method) (TempoTapper*)>
void TempoTapper::tell()
{
    notify (this, core::NullaryNotification<TempoTapper, TempoTapperListener, Method>());
}

void TempoTapper::tap()
{
    currentState->tap (*this);
}

void TempoTapper::accept()
{
    if (stateId != validating)
        return;
    accepted = true;
    currentState->timeout (*this);
}

void TempoTapper::reject()
{
    if (stateId == validating)
    {
        accepted = false;
        currentState->timeout (*this);
        return;
    }
    changeState (resting);
}

void TempoTapper::setTempoRange (double lo, double hi)
{
    if (std::abs (lo - minimumTempo) >= 1.0 || std::abs (hi - getMaximumTempo()) >= 1.0)
        changeState (resting);
    minimumTempo = lo;
    tempoSpan = hi - lo;
}

double TempoTapper::getSequenceTempo() const noexcept
{
    if (tapCount < 2)
        return 0.0;
    // Taps in one millisecond: an infinite tempo, which no range holds.
    const double elapsed = lastTapTime - firstTapTime;
    if (elapsed <= 0.0)
        return std::numeric_limits<double>::infinity();
    return 60000.0 * (tapCount - 1) / elapsed;
}

int TempoTapper::getForgetInterval() const noexcept
{
    const double highest = getMaximumTempo();
    // A range with no positive tempo accepts nothing: the extra second alone then.
    if (! (highest > 0.0) || ! std::isfinite (highest))
        return 1000;
    return wholeMs (60000.0 / highest * 4.0 + 1000.0);
}

int TempoTapper::getBeatPeriod() const noexcept
{
    return beatTimer.isRunning() ? beatTimer.getPeriod() : 0;
}

void TempoTapper::changeState (StateId next)
{
    currentState->exit (*this);
    currentState = states[next].get();
    // Set before enter, so that a state that moves on from its enter leaves the last one.
    stateId = next;
    currentState->enter (*this);
}

void TempoTapper::recordTap()
{
    const double now = mapping::getTimerSource().getMillisecondCounterHiRes();
    if (tapCount == 0)
        firstTapTime = now;
    lastTapTime = now;
    ++tapCount;
}

void TempoTapper::clearSequence()
{
    tappedTempo = 0.0;
    firstTapTime = 0.0;
    lastTapTime = 0.0;
    tapCount = 0;
    accepted = false;
}

bool TempoTapper::inRange (double bpm) const noexcept
{
    return minimumTempo <= bpm && bpm <= minimumTempo + tempoSpan;
}

void TempoTapper::restartForgetTimer()
{
    forgetTimer.start (getForgetInterval());
}

void TempoTapper::takeEstimate()
{
    const double bpm = getSequenceTempo();
    if (! inRange (bpm) || ! (bpm > 0.0))
    {
        changeState (error);
        return;
    }
    notify (this, core::UnaryNotification<TempoTapper, TempoTapperListener, double, &TempoTapperListener::tempoTapped> (bpm));
    beatTimer.start (wholeMs (60000.0 / bpm));
    restartForgetTimer();
}

void TempoTapper::stopTimers()
{
    beatTimer.stop();
    forgetTimer.stop();
}

} // namespace velqa

#include "lube/Clock.h"
#include "lube/Lfo.h"
#include "support/AllocationCounter.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

using namespace lube;

juce::Time at (std::int64_t ms)
{
    return juce::Time (ms);
}

/** An oscillator fed by hand: each step sets the time and reads the output, as a view
    following the output would. */
class LfoTest : public ::testing::Test
{
protected:
    static constexpr std::int64_t start = 1'700'000'000'000;

    float outputAt (std::int64_t msAfterStart)
    {
        lfo->time.setValue (at (start + msAfterStart));
        return lfo->output.getValue();
    }

    void shape (std::int32_t waveform, int periodMs, int cycles = 0, float phase = 0.0f)
    {
        lfo->waveform.setValue (waveform);
        lfo->period.setValue (periodMs);
        lfo->cycles.setValue (cycles);
        lfo->phase.setValue (phase);
    }

    core::Ref<Lfo> lfo { new Lfo() };
};

TEST_F (LfoTest, StartsWithItsDocumentedPorts)
{
    EXPECT_EQ (lfo->getName(), "Lfo");
    EXPECT_EQ (lfo->amplitude.getValue(), 1.0f);
    EXPECT_EQ (lfo->period.getValue(), 0);
    EXPECT_EQ (lfo->time.getValue().toMilliseconds(), 0);

    juce::String name;
    ASSERT_TRUE (lfo->waveform.getValueAsString (name));
    EXPECT_EQ (name, "SawToothDown");
    ASSERT_TRUE (lfo->waveform.setValueAsString ("Sine", false));
    EXPECT_EQ (lfo->waveform.getValue(), Lfo::sine);
}

TEST_F (LfoTest, EndlessSawToothFollowsTheTimeFromTheFirstComputation)
{
    shape (Lfo::sawToothUp, 1000);

    EXPECT_FLOAT_EQ (outputAt (0), -1.0f);
    EXPECT_FLOAT_EQ (outputAt (250), -0.5f);
    EXPECT_FLOAT_EQ (outputAt (500), 0.0f);
    EXPECT_FLOAT_EQ (outputAt (1000), -1.0f);
    EXPECT_FLOAT_EQ (outputAt (1750), 0.5f);
    // Days later the count has kept up with the time.
    EXPECT_FLOAT_EQ (outputAt (3 * 86'400'000 + 250), -0.5f);
}

TEST_F (LfoTest, CountedCyclesHoldTheEndOfAPeriodUntilRestart)
{
    struct Case
    {
        std::int32_t waveform;
        float atStart;  // waveform (0)
        float held;     // waveform (1)
    };

    for (const auto& c : { Case { Lfo::sawToothDown, 1.0f, -1.0f }, Case { Lfo::triangle, 0.0f, 0.0f },
                           Case { Lfo::sawToothUp, -1.0f, 1.0f } })
    {
        lfo = new Lfo();
        shape (c.waveform, 100, 2);

        EXPECT_FLOAT_EQ (outputAt (0), c.atStart) << c.waveform;
        EXPECT_FLOAT_EQ (outputAt (150), 0.0f) << c.waveform;
        EXPECT_FLOAT_EQ (outputAt (200), c.held) << c.waveform;
        EXPECT_FLOAT_EQ (outputAt (260), c.held) << c.waveform;
        EXPECT_FLOAT_EQ (outputAt (100'000), c.held) << c.waveform;

        // Restart: the next computation begins a new count at its own time.
        lfo->restart.trigger();
        EXPECT_FLOAT_EQ (outputAt (100'050), c.atStart) << c.waveform;
        EXPECT_FLOAT_EQ (outputAt (100'100), 0.0f) << c.waveform;
        EXPECT_FLOAT_EQ (outputAt (100'250), c.held) << c.waveform;
    }
}

TEST_F (LfoTest, PhaseShiftsAndWrapsAboveOneButNotBelowZero)
{
    struct Case
    {
        std::int32_t waveform;
        float phase;
        std::int64_t ms; // into a 1000 ms period
        float expected;
    };

    const Case cases[] = {
        { Lfo::sawToothUp, 0.75f, 500, -0.5f },  // x = 0.25
        { Lfo::triangle, 0.75f, 500, 1.0f },     // x = 0.25
        { Lfo::sawToothUp, 0.5f, 750, -0.5f },   // 1.25 wraps to 0.25
        { Lfo::square, -0.6f, 250, 1.0f },       // x = -0.35 stays negative
        { Lfo::triangle, -0.6f, 250, 0.0f },
        { Lfo::sawToothUp, -0.6f, 250, -1.7f },
        { Lfo::square, 0.0f, 499, 1.0f },
        { Lfo::square, 0.0f, 500, -1.0f },
        { Lfo::sine, 0.0f, 250, 1.0f },
        { Lfo::triangle, 0.0f, 900, -0.4f },
    };

    for (const auto& c : cases)
    {
        lfo = new Lfo();
        shape (c.waveform, 1000, 0, c.phase);
        outputAt (0);
        EXPECT_NEAR (outputAt (c.ms), c.expected, 1.0e-5f) << c.waveform << " " << c.phase << " " << c.ms;
    }
}

TEST_F (LfoTest, AmplitudeAndOffsetScaleTheWaveform)
{
    shape (Lfo::sine, 400);
    lfo->amplitude.setValue (2.0f);
    lfo->offset.setValue (0.5f);

    outputAt (0);
    EXPECT_NEAR (outputAt (100), 2.5f, 1.0e-5f);
    EXPECT_NEAR (outputAt (300), -1.5f, 1.0e-5f);
}

TEST_F (LfoTest, DegenerateShapesGiveSteadyOutput)
{
    // A period of 0 counts as 1 ms: every whole millisecond starts a period.
    shape (Lfo::sawToothUp, 0);
    outputAt (0);
    EXPECT_FLOAT_EQ (outputAt (7), -1.0f);

    shape (Lfo::sawToothUp, -20);
    EXPECT_FLOAT_EQ (outputAt (9), -1.0f);

    // A waveform index outside the five leaves the offset alone.
    shape (17, 1000);
    lfo->offset.setValue (0.25f);
    EXPECT_FLOAT_EQ (outputAt (300), 0.25f);
}

/** Counts what the oscillator's own computation allocates. */
class CountingLfo final : public Lfo
{
public:
    std::size_t allocations = 0;

protected:
    void process() override
    {
        const zindo::test::ScopedAllocationCounter counter;
        Lfo::process();
        allocations += counter.count();
    }
};

TEST (LfoComputation, AllocatesNothing)
{
    const core::Ref<CountingLfo> lfo (new CountingLfo());
    lfo->waveform.setValue (Lfo::sine);
    lfo->period.setValue (500);

    for (std::int64_t ms = 0; ms < 2000; ms += 20)
    {
        lfo->time.setValue (juce::Time (ms));
        lfo->output.getValue();
    }

    EXPECT_EQ (lfo->allocations, 0u);
}

//==============================================================================
/** Follows a clock the way a view does: hears the tick and pulls the time at once. */
class TickFollower final : public pipes::ConnectionPortBaseListener
{
public:
    TickFollower (pipes::ConnectionPortBase& tickPort, pipes::TimePort& timePort) : tick (tickPort), time (timePort)
    {
        tick.addListener (this);
    }

    ~TickFollower() override { tick.removeListener (this); }

    void portChanged (pipes::ConnectionPortBase*) override { times.push_back (time.getValue().toMilliseconds()); }

    std::vector<std::int64_t> times;

private:
    pipes::ConnectionPortBase& tick;
    pipes::TimePort& time;
};

class ClockTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { juce::MessageManager::getInstance(); }
    static void TearDownTestSuite() { juce::MessageManager::deleteInstance(); }
};

TEST_F (ClockTest, RunsAtTwentyMillisecondsFromConstruction)
{
    const core::Ref<Clock> clock (new Clock());
    EXPECT_EQ (clock->getName(), "Clock");
    EXPECT_EQ (clock->interval.getValue(), 20);
    EXPECT_TRUE (clock->isRunning());
    EXPECT_EQ (clock->getRunningInterval(), 20);

    PermanentClock permanent;
    EXPECT_EQ (permanent.interval.getValue(), 20);
    EXPECT_EQ (permanent.getRunningInterval(), 20);
}

TEST_F (ClockTest, ChangedIntervalTicksOnceMoreAtTheOldOne)
{
    const core::Ref<Clock> clock (new Clock());
    TickFollower follower (clock->tick, clock->time);

    clock->interval.setValue (50);
    EXPECT_EQ (clock->getRunningInterval(), 20);

    const auto before = juce::Time::currentTimeMillis();
    clock->timerCallback();
    ASSERT_EQ (follower.times.size(), 1u);
    EXPECT_GE (follower.times[0], before);
    EXPECT_EQ (clock->getRunningInterval(), 50);
}

TEST_F (ClockTest, StartAfterStopTicksAtOnce)
{
    const core::Ref<Clock> clock (new Clock());
    TickFollower follower (clock->tick, clock->time);
    pipes::TriggerPort startButton, stopButton;
    ASSERT_TRUE (clock->start.connectTo (startButton, false));
    ASSERT_TRUE (clock->stop.connectTo (stopButton, false));

    stopButton.trigger();
    EXPECT_FALSE (clock->isRunning());
    EXPECT_TRUE (follower.times.empty());

    clock->interval.setValue (40);
    startButton.trigger();
    EXPECT_EQ (follower.times.size(), 1u);
    EXPECT_TRUE (clock->isRunning());
    EXPECT_EQ (clock->getRunningInterval(), 40);

    // The buttons are heard every time, not only the first.
    stopButton.trigger();
    EXPECT_FALSE (clock->isRunning());
    startButton.trigger();
    EXPECT_EQ (follower.times.size(), 2u);
}

TEST_F (ClockTest, DrivesAnOscillatorOnTheMessageLoop)
{
    const core::Ref<Clock> clock (new Clock());
    const core::Ref<Lfo> lfo (new Lfo());
    ASSERT_TRUE (lfo->time.connectTo (clock->time, true));
    lfo->waveform.setValue (Lfo::sawToothUp);
    lfo->period.setValue (1000);

    // A view of the oscillator reads its output when attached, then whenever told it changed.
    std::vector<float> outputs { lfo->output.getValue() };
    struct View final : pipes::ConnectionPortBaseListener
    {
        pipes::FloatPort* port;
        std::vector<float>* seen;
        void portChanged (pipes::ConnectionPortBase*) override { seen->push_back (port->getValue()); }
    } view;
    view.port = &lfo->output;
    view.seen = &outputs;
    lfo->output.addListener (&view);

    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return outputs.size() >= 5; }, 3000));
    lfo->output.removeListener (&view);

    ASSERT_GE (outputs.size(), 2u);
    EXPECT_FLOAT_EQ (outputs.front(), -1.0f);
    EXPECT_GT (outputs.back(), -1.0f);
}

/** Counts what the clock's own computation allocates. */
class CountingClock final : public Clock
{
public:
    std::size_t allocations = 0;

protected:
    void process() override
    {
        const zindo::test::ScopedAllocationCounter counter;
        Clock::process();
        allocations += counter.count();
    }
};

TEST_F (ClockTest, TicksAllocateNothing)
{
    const core::Ref<CountingClock> clock (new CountingClock());
    TickFollower follower (clock->tick, clock->time);

    for (int i = 0; i < 100; ++i)
        clock->timerCallback();

    EXPECT_EQ (follower.times.size(), 100u);
    EXPECT_EQ (clock->allocations, 0u);
}

TEST_F (ClockTest, PermanentClockFiresTickThenSetsTime)
{
    PermanentClock clock;
    std::vector<juce::String> heard;

    struct Recorder final : pipes::ConnectionPortBaseListener
    {
        PermanentClock* clock;
        std::vector<juce::String>* heard;
        void portChanged (pipes::ConnectionPortBase* port) override
        {
            heard->push_back (port == &clock->tick ? "tick" : "time " + juce::String (clock->time.getValue().toMilliseconds()));
        }
    } recorder;
    recorder.clock = &clock;
    recorder.heard = &heard;
    clock.tick.addListener (&recorder);
    clock.time.addListener (&recorder);

    const auto before = juce::Time::currentTimeMillis();
    clock.timerCallback();
    ASSERT_EQ (heard.size(), 2u);
    EXPECT_EQ (heard[0], "tick");
    EXPECT_GE (heard[1].fromFirstOccurrenceOf (" ", false, false).getLargeIntValue(), before);

    // An interval change restarts the timer at once.
    clock.interval.setValue (35);
    EXPECT_EQ (clock.getRunningInterval(), 35);

    clock.tick.removeListener (&recorder);
    clock.time.removeListener (&recorder);
}

} // namespace

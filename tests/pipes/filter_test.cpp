#include "pipes/Ports.h"
#include "support/MessageLoop.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace
{

struct Recorder : pipes::ConnectionPortBaseListener
{
    void portChanged (pipes::ConnectionPortBase* port) override { ++changes[port]; }
    std::map<pipes::ConnectionPortBase*, int> changes;
};

// Adds its two inputs. onProcess runs inside process, to change things mid-update.
class SumFilter : public pipes::Filter
{
public:
    SumFilter()
    {
        addInput (a);
        addInput (b);
    }

    juce::String getName() const override { return "SumFilter"; }

    pipes::Input<pipes::IntPort> a, b;
    pipes::Output<pipes::IntPort> sum { *this };
    int runs = 0;
    std::function<void()> onProcess;

protected:
    void process() override
    {
        ++runs;
        sum.setValue (a.getValue() + b.getValue());

        if (onProcess)
            onProcess();
    }
};

// Has no real output: the dummy port makes it run by itself after every invalidation.
class WatchFilter : public pipes::Filter
{
public:
    WatchFilter() { addInput (watched); }

    pipes::Input<pipes::IntPort> watched;
    pipes::Output<pipes::DummyPort> ticker { *this };
    int runs = 0;

protected:
    void process() override { ++runs; }
};

struct FilterTest : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI juce;
    pipes::IntPort x, y;
};

TEST_F (FilterTest, ANewFilterComputesOnTheFirstReadOfAnOutput)
{
    x.setValue (2);
    y.setValue (3);
    core::Ref<SumFilter> filter (new SumFilter);
    filter->a.connectTo (x, true);
    filter->b.connectTo (y, true);
    EXPECT_EQ (filter->runs, 0);

    EXPECT_EQ (filter->sum.getValue(), 5);
    EXPECT_EQ (filter->sum.getValue(), 5);
    EXPECT_EQ (filter->runs, 1);
}

TEST_F (FilterTest, TwoInputChangesBeforeARead_InvalidateOnceAndProcessOnce)
{
    core::Ref<SumFilter> filter (new SumFilter);
    filter->a.connectTo (x, true);
    filter->b.connectTo (y, true);
    filter->sum.getValue();
    ASSERT_EQ (filter->runs, 1);

    Recorder recorder;
    filter->sum.addListener (&recorder);

    x.setValue (10);
    y.setValue (5);
    EXPECT_EQ (recorder.changes[&filter->sum], 1);
    EXPECT_EQ (filter->runs, 1);  // nothing is computed before somebody reads

    EXPECT_EQ (filter->sum.getValue(), 15);
    EXPECT_EQ (filter->sum.getValue(), 15);
    EXPECT_EQ (filter->runs, 2);
    EXPECT_EQ (recorder.changes[&filter->sum], 1);  // setting the output inside process told nobody
}

TEST_F (FilterTest, AnInputChangeDuringProcessInvalidatesOnceMoreAfterTheUpdate)
{
    core::Ref<SumFilter> filter (new SumFilter);
    filter->a.connectTo (x, true);
    filter->b.connectTo (y, true);
    filter->onProcess = [this]
    {
        x.setValue (x.getValue() + 1);
        y.setValue (y.getValue() + 1);
    };

    Recorder recorder;
    filter->sum.addListener (&recorder);

    EXPECT_EQ (filter->sum.getValue(), 0);
    EXPECT_FALSE (filter->isDirty());
    EXPECT_EQ (recorder.changes[&filter->sum], 0);  // not during the update

    filter->onProcess = nullptr;
    zindo::test::runMessageLoopFor (50);

    EXPECT_TRUE (filter->isDirty());
    EXPECT_EQ (recorder.changes[&filter->sum], 1);  // two changes, one repeat
    EXPECT_EQ (filter->sum.getValue(), 2);
    EXPECT_EQ (filter->runs, 2);
}

TEST_F (FilterTest, AnInvalidationAfterTheUpdateMakesThePostedRepeatVoid)
{
    core::Ref<SumFilter> filter (new SumFilter);
    filter->a.connectTo (x, true);
    filter->onProcess = [this] { x.setValue (1); };
    filter->sum.getValue();
    filter->onProcess = nullptr;

    Recorder recorder;
    filter->sum.addListener (&recorder);
    filter->invalidate();  // before the posted message arrives
    zindo::test::runMessageLoopFor (50);

    EXPECT_EQ (recorder.changes[&filter->sum], 1);
}

TEST_F (FilterTest, APostedRepeatThatOutlivesItsFilterDoesNothing)
{
    {
        core::Ref<SumFilter> filter (new SumFilter);
        filter->a.connectTo (x, true);
        filter->onProcess = [this] { x.setValue (1); };
        filter->sum.getValue();
    }

    zindo::test::runMessageLoopFor (50);  // the message is delivered to a filter that is gone
    SUCCEED();
}

TEST_F (FilterTest, ChainedFiltersPassInvalidationDownAndComputeOnPull)
{
    core::Ref<SumFilter> first (new SumFilter);
    core::Ref<SumFilter> second (new SumFilter);
    first->a.connectTo (x, true);
    first->b.connectTo (y, true);
    second->a.connectTo (first->sum, true);
    second->b.connectTo (first->sum, true);
    second->sum.getValue();

    Recorder recorder;
    second->sum.addListener (&recorder);

    x.setValue (4);
    y.setValue (1);
    EXPECT_EQ (recorder.changes[&second->sum], 1);

    EXPECT_EQ (second->sum.getValue(), 10);
    EXPECT_EQ (first->runs, 2);
    EXPECT_EQ (second->runs, 2);
}

TEST_F (FilterTest, FollowersOfADestroyedFilterKeepItsLastValue)
{
    pipes::Input<pipes::IntPort> follower;
    {
        core::Ref<SumFilter> filter (new SumFilter);
        filter->a.connectTo (x, true);
        x.setValue (6);
        follower.connectTo (filter->sum, true);
        EXPECT_EQ (follower.getValue(), 6);
    }
    EXPECT_FALSE (follower.isConnected());
    EXPECT_EQ (follower.getValue(), 6);
}

TEST_F (FilterTest, AFilterWithADummyOutputRunsByItselfOncePerBatchOfChanges)
{
    core::Ref<WatchFilter> filter (new WatchFilter);
    filter->watched.connectTo (x, true);
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return filter->runs == 1; }, 1000));

    x.setValue (1);
    x.setValue (2);
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return filter->runs == 2; }, 1000));
    zindo::test::runMessageLoopFor (30);
    EXPECT_EQ (filter->runs, 2);
    EXPECT_EQ (filter->watched.getValue(), 2);
}

} // namespace

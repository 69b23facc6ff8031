#include "core/PolledAsyncUpdater.h"

#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace
{

// Counts its callbacks and runs an optional action inside them.
struct Probe : core::PolledAsyncUpdater
{
    void handleAsyncUpdate() override
    {
        ++calls;
        if (onUpdate)
            onUpdate();
    }

    int calls = 0;
    std::function<void()> onUpdate;
};

// The poll is a JUCE timer: the message manager must exist before the first one starts.
class PolledAsyncUpdater : public ::testing::Test
{
protected:
    void SetUp() override { juce::MessageManager::getInstance(); }
};

TEST_F (PolledAsyncUpdater, TriggersFromAnotherThreadCoalesceIntoOneCallbackEach)
{
    std::vector<std::unique_ptr<Probe>> probes;
    for (int i = 0; i < 50; ++i)
        probes.push_back (std::make_unique<Probe>());

    std::thread ([&] {
        for (int round = 0; round < 10; ++round)
            for (size_t i = 0; i < probes.size(); i += 2)
                probes[i]->triggerAsyncUpdate();
    }).join();

    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return probes[48]->calls > 0 && probes[0]->calls > 0; }, 2000));
    zindo::test::runMessageLoopFor (50);

    for (size_t i = 0; i < probes.size(); ++i)
        EXPECT_EQ (probes[i]->calls, i % 2 == 0 ? 1 : 0) << "updater " << i;

    // A cancelled trigger gives nothing; the next one is delivered again.
    probes[1]->triggerAsyncUpdate();
    probes[1]->cancelPendingUpdate();
    probes[3]->triggerAsyncUpdate();
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return probes[3]->calls == 1; }, 2000));
    zindo::test::runMessageLoopFor (30);
    EXPECT_EQ (probes[1]->calls, 0);
}

TEST_F (PolledAsyncUpdater, CallbacksMayDestroyAndCreateUpdatersDuringThePoll)
{
    auto first = std::make_unique<Probe>();
    auto second = std::make_unique<Probe>();
    std::unique_ptr<Probe> born;

    // The first one's callback destroys the second (raised in the same poll) and makes a new
    // one, raised at once: the destroyed one is not called, the new one is called by a later poll.
    first->onUpdate = [&] {
        second.reset();
        born = std::make_unique<Probe>();
        born->triggerAsyncUpdate();
    };
    first->triggerAsyncUpdate();
    second->triggerAsyncUpdate();

    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return born != nullptr && born->calls == 1; }, 2000));
    EXPECT_EQ (first->calls, 1);

    // The last updaters gone, one inside its own callback, the poll goes; a new updater starts it again.
    born->onUpdate = [&] {
        first.reset();
        born.reset();
    };
    born->triggerAsyncUpdate();
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return born == nullptr; }, 2000));

    Probe later;
    later.triggerAsyncUpdate();
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return later.calls == 1; }, 2000));
}


TEST_F (PolledAsyncUpdater, ACallbackMayWaitForAThreadThatMakesUpdatersAndRunAModalLoop)
{
    Probe waiter, inner;
    auto doomed = std::make_unique<Probe>();

    // A callback that waits for a worker making and deleting updaters: the poll holds no lock
    // while it calls, so the worker is not kept waiting for the callback that waits for it.
    waiter.onUpdate = [&] {
        std::thread ([] {
            for (int i = 0; i < 20; ++i)
                Probe made;
        }).join();

        // A modal loop inside the callback: ticks run within the tick, and one of them deletes
        // an updater that the outer tick has still to reach.
        inner.triggerAsyncUpdate();
        doomed->triggerAsyncUpdate();
        inner.onUpdate = [&] { doomed.reset(); };
        zindo::test::runMessageLoopUntil ([&] { return inner.calls == 1; }, 2000);
    };
    waiter.triggerAsyncUpdate();

    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return waiter.calls == 1 && inner.calls == 1; }, 5000));
    EXPECT_EQ (doomed, nullptr);

    // The poll still delivers after the nested ticks.
    waiter.onUpdate = nullptr;
    waiter.triggerAsyncUpdate();
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return waiter.calls == 2; }, 2000));
}

TEST_F (PolledAsyncUpdater, PolledByTheCallerTheTimerStaysStillUntilTheCallerGivesThePollBack)
{
    Probe probe;
    struct Counter : core::PolledAsyncUpdater
    {
        Counter() : PolledAsyncUpdater (Calls::atEveryPoll) {}
        void handleAsyncUpdate() override { ++calls; }
        int calls = 0;
    } counter;

    core::PolledAsyncUpdater::setPolledByCaller (true);
    probe.triggerAsyncUpdate();
    zindo::test::runMessageLoopFor (80);
    EXPECT_EQ (probe.calls, 0) << "the poll's timer ran while the caller polls";
    EXPECT_EQ (counter.calls, 0);

    // Each of the caller's polls is one tick for every updater.
    core::PolledAsyncUpdater::pollNow();
    EXPECT_EQ (probe.calls, 1);
    EXPECT_EQ (counter.calls, 1);
    core::PolledAsyncUpdater::pollNow();
    EXPECT_EQ (probe.calls, 1);
    EXPECT_EQ (counter.calls, 2);

    // Given back, the timer delivers again.
    probe.triggerAsyncUpdate();
    core::PolledAsyncUpdater::setPolledByCaller (false);
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return probe.calls == 2 && counter.calls > 2; }, 2000));
}

} // namespace

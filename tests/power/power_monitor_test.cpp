#include "power/PowerEventService.h"
#include "power/PowerMonitor.h"
#include "power/SleepEventSource.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace
{

struct Calls
{
    std::vector<juce::String> log;
    bool allOnMessageThread = true;

    static void suspended (void* data) { static_cast<Calls*> (data)->record ("suspend"); }
    static void resumed (void* data) { static_cast<Calls*> (data)->record ("resume"); }

    void record (const juce::String& what)
    {
        log.push_back (what);
        allOnMessageThread = allOnMessageThread && juce::MessageManager::existsAndIsCurrentThread();
    }
};

struct PowerMonitorTest : ::testing::Test
{
    PowerMonitorTest() { juce::MessageManager::getInstance(); }

    ~PowerMonitorTest() override
    {
        PowerEventService::deleteInstance();
        juce::MessageManager::deleteInstance();
    }

    static void watch (PowerMonitor& monitor, Calls& suspendCalls, Calls& resumeCalls)
    {
        monitor.suspendCallback = &Calls::suspended;
        monitor.suspendUserData = &suspendCalls;
        monitor.resumeCallback = &Calls::resumed;
        monitor.resumeUserData = &resumeCalls;
    }
};

TEST_F (PowerMonitorTest, aSuspendRequestAndAResumeCallTheirCallbacksAndEveryOtherCodeNothing)
{
    const struct { int code; std::vector<juce::String> suspendLog, resumeLog; } cases[] = {
        { 0, { "suspend" }, {} },
        { 7, {}, { "resume" } },
        { 4, {}, {} },
        { 18, {}, {} },
        { 1, {}, {} },
        { -1, {}, {} },
    };

    for (const auto& c : cases)
    {
        Calls suspendCalls, resumeCalls;
        linux_PowerMonitor watched, unwatched;
        watch (watched, suspendCalls, resumeCalls);

        PowerEventService::getInstance()->deliver (c.code);

        EXPECT_EQ (suspendCalls.log, c.suspendLog) << "code " << c.code;
        EXPECT_EQ (resumeCalls.log, c.resumeLog) << "code " << c.code;
    }
}

TEST_F (PowerMonitorTest, aDeletedMonitorHearsNothingEvenWhenDeletedDuringTheDelivery)
{
    Calls first, second;
    auto earlier = std::make_unique<linux_PowerMonitor>();
    auto later = std::make_unique<linux_PowerMonitor>();
    watch (*earlier, first, first);
    watch (*later, second, second);

    // The earlier monitor's owner lets go of the later one when told of the suspend.
    struct Owner
    {
        Calls& calls;
        std::unique_ptr<linux_PowerMonitor>& toDelete;
    } owner { first, later };

    earlier->suspendUserData = &owner;
    earlier->suspendCallback = [] (void* data)
    {
        auto* o = static_cast<Owner*> (data);
        o->calls.record ("suspend");
        o->toDelete.reset();
    };

    PowerEventService::getInstance()->deliver (0);
    earlier.reset();
    PowerEventService::getInstance()->deliver (7);

    EXPECT_EQ (first.log, (std::vector<juce::String> { "suspend" }));
    EXPECT_TRUE (second.log.empty());
}

TEST_F (PowerMonitorTest, sleepNoticesFromAnotherThreadReachTheMonitorOnTheMessageThread)
{
    Calls suspendCalls, resumeCalls;
    linux_PowerMonitor monitor;
    watch (monitor, suspendCalls, resumeCalls);

    std::thread ([] { SleepEventSource::prepareForSleep (true); }).join();
    EXPECT_TRUE (suspendCalls.log.empty());
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return ! suspendCalls.log.empty(); }));

    std::thread ([] { SleepEventSource::prepareForSleep (false); }).join();
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return ! resumeCalls.log.empty(); }));
    zindo::test::runMessageLoopFor (20);

    EXPECT_EQ (suspendCalls.log, (std::vector<juce::String> { "suspend" }));
    EXPECT_EQ (resumeCalls.log, (std::vector<juce::String> { "resume" }));
    EXPECT_TRUE (suspendCalls.allOnMessageThread);
    EXPECT_TRUE (resumeCalls.allOnMessageThread);
}

TEST_F (PowerMonitorTest, aMonitorOutlivingTheServiceLetsGoQuietly)
{
    auto monitor = std::make_unique<linux_PowerMonitor>();
    PowerEventService::deleteInstance();
    monitor.reset();
    EXPECT_EQ (PowerEventService::getInstanceWithoutCreating(), nullptr);
}

} // namespace

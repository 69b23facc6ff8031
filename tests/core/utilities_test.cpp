#include "core/Atomic.h"
#include "core/DisplaySession.h"
#include "core/Flags.h"
#include "core/Locks.h"
#include "core/RoutingMatrix.h"
#include "core/Segment.h"
#include "core/SystemVersion.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

namespace
{

TEST (Atomic, OperationsReturnWhatTheirCallersRelyOn)
{
    std::atomic<std::int32_t> cell { 5 };
    EXPECT_EQ (core::atomicIncrement (cell), 6);
    EXPECT_EQ (core::atomicDecrement (cell), 5);
    EXPECT_EQ (core::atomicExchange (cell, 9), 5);

    // destination, comparand, exchange: only a matching comparand stores
    EXPECT_EQ (core::atomicCompareExchange (cell, 4, 1), 9);
    EXPECT_EQ (cell.load(), 9);
    EXPECT_EQ (core::atomicCompareExchange (cell, 9, 1), 9);
    EXPECT_EQ (cell.load(), 1);
}

TEST (Atomic, FloatCompareExchangeReadsAndStores)
{
    std::atomic<float> progress { 12.5f };
    EXPECT_EQ (core::atomicCompareExchangeFloat (progress, 12.5f, 12.5f), 12.5f); // a read
    EXPECT_EQ (core::atomicCompareExchangeFloat (progress, 12.5f, 40.0f), 12.5f); // a store
    EXPECT_EQ (progress.load(), 40.0f);
    EXPECT_EQ (core::atomicCompareExchangeFloat (progress, 12.5f, 99.0f), 40.0f); // no match
    EXPECT_EQ (progress.load(), 40.0f);

    // Compared by bits: a NaN matches its own pattern, -0 does not match +0.
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    progress = nan;
    core::atomicCompareExchangeFloat (progress, nan, 1.0f);
    EXPECT_EQ (progress.load(), 1.0f);
    progress = -0.0f;
    core::atomicCompareExchangeFloat (progress, 0.0f, 2.0f);
    EXPECT_TRUE (std::signbit (progress.load()));
}

TEST (Atomic, IncrementsFromManyThreadsAreNotLost)
{
    std::atomic<std::int32_t> cell { 0 };
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back ([&] { for (int i = 0; i < 50000; ++i) core::atomicIncrement (cell); });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ (cell.load(), 400000);
}

TEST (Flags, SetClearAndTest)
{
    core::Flags flags;
    flags.set (0x1 | 0x4);
    EXPECT_TRUE (flags == 0x5u);
    EXPECT_TRUE (flags.test (0x4 | 0x8));
    EXPECT_FALSE (flags.test (0x8 | 0x2));

    EXPECT_FALSE (flags.clear (0x1 | 0x2)); // only one of the two was set: cleared, false
    EXPECT_TRUE (flags == 0x4u);
    EXPECT_TRUE (flags.clear (0x4));
    EXPECT_TRUE (flags == 0u);
    EXPECT_TRUE (flags != 1u);
}

TEST (Segment, PositiveModulo)
{
    struct Case { int x, n, expected; };
    for (auto [x, n, expected] : { Case { -1, 4, 3 }, { 5, 4, 1 }, { 0, 4, 0 }, { -7, 3, 2 }, { -6, 3, 0 }, { -4, 4, 0 } })
        EXPECT_EQ (core::positiveModulo (x, n), expected) << x << " mod " << n;
}

TEST (Segment, MapsOntoIntegerSpansRoundingHalvesToEven)
{
    struct Case { core::Segment from; core::IntSegment to; double x; int expected; };
    const Case cases[] = {
        { { 10, 20 }, { 0, 100 }, 10, 0 },
        { { 10, 20 }, { 0, 100 }, 20, 50 },
        { { 10, 20 }, { 0, 100 }, 30, 100 },
        { { 10, 20 }, { 0, 100 }, 11, 5 },
        { { 0, 4 }, { 0, 2 }, 1, 0 },   // 0.5 rounds to even
        { { 0, 4 }, { 0, 2 }, 3, 2 },   // 1.5 rounds to even
        { { 0, 4 }, { 0, -2 }, 1, 0 },  // -0.5 rounds to even
        { { 0, 10 }, { 100, 50 }, 5, 125 },
        { { 0, 10 }, { 0, 100 }, -5, -50 }, // outside the span extrapolates
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.from.mapToInt (c.to, c.x), c.expected) << "x = " << c.x;
}

TEST (Segment, MapsOntoFloat)
{
    const core::Segment s { 10, 20 };
    EXPECT_FLOAT_EQ (s.mapToFloat ({ 0, 100 }, 11), 5.0f);
    EXPECT_FLOAT_EQ (s.mapToFloat ({ 0, 100 }, 12.5), 12.5f);
    EXPECT_FLOAT_EQ (s.mapToFloat ({ -50, 100 }, 30), 50.0f);
}

TEST (Segment, IntSegmentOfARectangle)
{
    const core::IntSegment h (1, 2, 30, 40, false), v (1, 2, 30, 40, true);
    EXPECT_EQ (h.start, 1);
    EXPECT_EQ (h.length, 30);
    EXPECT_EQ (v.start, 2);
    EXPECT_EQ (v.length, 40);
}

TEST (RoutingMatrix, IdentityCoversOnlyTheSmallerDimension)
{
    const core::RoutingMatrix m (4, 2, true);
    EXPECT_EQ (m.getRoutes(), (core::RoutingMatrix::Routes { { 0, 0 }, { 1, 1 } }));
    EXPECT_EQ (m.getOutputFor (3), -1);
}

TEST (RoutingMatrix, SetRouteReplacesAndRemovesOnlyAnExactRoute)
{
    core::RoutingMatrix m (12, 8, false);
    m.setRoute (2, 4, true);
    m.setRoute (2, 5, false); // 2 feeds 4, not 5: untouched
    EXPECT_TRUE (m.isRouted (2, 4));

    m.setRoute (2, 6, true); // an input feeds one output: replaces
    EXPECT_EQ (m.getOutputFor (2), 6);
    m.setRoute (2, 6, false);
    EXPECT_EQ (m.getOutputFor (2), -1);
}

TEST (RoutingMatrix, ResetToIdentityKeepsRoutesOutsideTheCounts)
{
    core::RoutingMatrix m (2, 2, false);
    m.setRoute (0, 1, true);
    m.setRoute (5, 0, true); // input beyond the count
    m.resetToIdentity();
    EXPECT_EQ (m.getRoutes(), (core::RoutingMatrix::Routes { { 0, 0 }, { 1, 1 }, { 5, 0 } }));

    const core::RoutingMatrix resized (m, 8, 8);
    EXPECT_EQ (resized.getRoutes(), m.getRoutes());
    EXPECT_EQ (resized.getNumInputs(), 8);
    m.clear();
    EXPECT_TRUE (m.getRoutes().empty());
}

TEST (CriticalSection, IsReentrantAndExcludesOtherThreads)
{
    core::CriticalSection section;
    int shared = 0;

    section.enter();
    section.enter(); // same thread: no deadlock
    std::thread other ([&] {
        core::CriticalSection::ScopedLock lock (section);
        shared = 2;
    });
    std::this_thread::sleep_for (std::chrono::milliseconds (20));
    shared = 1; // the other thread cannot be inside yet
    EXPECT_EQ (section.leave(), 0);
    EXPECT_EQ (shared, 1);
    section.leave();
    other.join();
    EXPECT_EQ (shared, 2);
}

TEST (Event, AutoResetsAndTimesOut)
{
    core::Event event;
    EXPECT_FALSE (event.wait (10)); // starts unsignalled

    event.signal();
    EXPECT_TRUE (event.wait (0));
    EXPECT_FALSE (event.wait (0)); // one signal, one wait

    std::thread signaller ([&] {
        std::this_thread::sleep_for (std::chrono::milliseconds (20));
        event.signal();
    });
    EXPECT_TRUE (event.wait (5000));
    signaller.join();
}

TEST (SystemVersion, CodesOfTheWindowsFamilyAndZeroElsewhere)
{
    EXPECT_EQ (core::windowsVersionCode (false, true, 4, 10), 0x4002);
    EXPECT_EQ (core::windowsVersionCode (true, false, 5, 0), 0x4105);
    EXPECT_EQ (core::windowsVersionCode (true, false, 5, 2), 0x4106);
    EXPECT_EQ (core::windowsVersionCode (true, false, 6, 0), 0x4107);
    EXPECT_EQ (core::windowsVersionCode (true, false, 6, 1), 0x4108);
    EXPECT_EQ (core::windowsVersionCode (true, false, 6, 3), 0x4109);
    EXPECT_EQ (core::windowsVersionCode (true, false, 10, 0), 0);
    EXPECT_EQ (core::getWindowsVersion(), 0);
}

} // namespace

namespace
{
// A mode's rate from its timings: the CEA timings of common modes, interlaced and double-scanned
// ones, and modes without a clock (a virtual screen's).
TEST (DisplayRefreshRate, AModesTimingsGiveItsRate)
{
    struct Case
    {
        unsigned long clock;
        unsigned int hTotal, vTotal;
        bool interlaced, doubleScan;
        double rate;
    };

    for (const auto& c : { Case { 148500000, 2200, 1125, false, false, 60.0 }, Case { 74250000, 1650, 750, false, false, 60.0 },
                           Case { 74250000, 2200, 1125, true, false, 60.0 }, Case { 25175000, 800, 525, false, true, 29.97 },
                           Case { 346500000, 2200, 1125, false, false, 140.0 }, Case { 0, 2200, 1125, false, false, 0.0 },
                           Case { 148500000, 0, 1125, false, false, 0.0 }, Case { 148500000, 2200, 0, false, false, 0.0 } })
        EXPECT_NEAR (core::refreshRateOfMode (c.clock, c.hTotal, c.vTotal, c.interlaced, c.doubleScan), c.rate, 0.01)
            << c.clock << " " << c.hTotal << "x" << c.vTotal;

    // Without a display session there is no mode to read.
    if (! core::isDisplaySessionOpen())
        EXPECT_EQ (core::displayRefreshRate(), 0.0);
}
} // namespace

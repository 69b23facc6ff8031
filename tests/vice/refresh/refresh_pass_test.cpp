#include "vice/RefreshRegistry.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace
{

struct Probe;
using Registry = vice::RefreshRegistry<Probe>;

// The fields the pass reads and writes, and a refresh that records and may act on the registry.
struct Probe
{
    explicit Probe (std::vector<Probe*>* log = nullptr) : log (log) {}
    virtual ~Probe() = default;

    virtual void refresh (double elapsed)
    {
        times.push_back (elapsed);
        if (log != nullptr)
            log->push_back (this);
        if (onRefresh)
            onRefresh();
    }

    std::atomic<bool> dirty { false };
    bool continuous = false;
    double lastRefresh = 0.0;

    std::vector<double> times;
    std::vector<Probe*>* log;
    std::function<void()> onRefresh;
};

class RefreshPass : public ::testing::Test
{
protected:
    RefreshPass() { registry.setClock ([this] { return now; }); }

    void frame (double advanceMs = 33.0)
    {
        now += advanceMs;
        registry.runPass ([this] (double e) { started.push_back (e); },
                          [this] (double e) { finished.push_back (e); },
                          [this] (int id) { stoppedTimers.push_back (id); });
    }

    double now = 5000.0;
    Registry registry { 30.0f };
    std::vector<double> started, finished;
    std::vector<int> stoppedTimers;
};

TEST_F (RefreshPass, FirstFrameHasElapsedZeroAndRefreshesNothingDirtyOnesGoOnTheSecond)
{
    Probe probe;
    registry.add (&probe);
    probe.dirty = true;

    frame();
    EXPECT_EQ (started, std::vector<double> { 0.0 });
    EXPECT_TRUE (probe.times.empty());
    EXPECT_TRUE (probe.dirty);

    frame (33.0);
    EXPECT_EQ (probe.times, std::vector<double> { 33.0 });
    EXPECT_FALSE (probe.dirty);
    EXPECT_EQ (probe.lastRefresh, 33.0);
    EXPECT_EQ (finished.size(), 2u);
}

TEST_F (RefreshPass, ContinuousEveryFrameOthersOncePerRequestHoweverMany)
{
    Probe continuous, requested;
    registry.add (&continuous);
    registry.add (&requested);
    continuous.continuous = true;
    continuous.dirty = true;
    frame();

    for (int i = 0; i < 5; ++i)
        registry.requestRefresh (&requested);   // off a pass: only marks

    for (int i = 0; i < 4; ++i)
        frame();

    EXPECT_EQ (continuous.times.size(), 4u);
    EXPECT_EQ (requested.times.size(), 1u);
    EXPECT_TRUE (continuous.dirty);
}

TEST_F (RefreshPass, RequestFromInsideARefreshRunsAtOnceAndAgainWhenStillDirtyFurtherDown)
{
    std::vector<Probe*> order;
    // Registration order is pointer order: make the asker the lower address.
    auto pair = std::make_unique<Probe[]> (2);
    Probe& asker = pair[0];
    Probe& target = pair[1];
    asker.log = &order;
    target.log = &order;
    registry.add (&asker);
    registry.add (&target);
    frame();

    asker.onRefresh = [&] { registry.requestRefresh (&target); };
    asker.dirty = true;
    target.dirty = true;
    frame();

    ASSERT_EQ (order.size(), 3u);
    EXPECT_EQ (order[0], &asker);
    EXPECT_EQ (order[1], &target);   // at once, inside the asker's refresh
    EXPECT_EQ (order[2], &target);   // still dirty and later in the list
    EXPECT_EQ (target.times.front(), 33.0);   // the pass's elapsed time
    EXPECT_FALSE (target.dirty);

    // The request alone, once the target is clean: at once, flags untouched.
    order.clear();
    asker.dirty = true;
    frame();
    EXPECT_EQ (order.size(), 2u);
    EXPECT_FALSE (target.dirty);
}

TEST_F (RefreshPass, CreatedDuringAPassWaitsDestroyedIsSkippedAndRemovedAfter)
{
    auto pair = std::make_unique<Probe[]> (2);
    Probe& first = pair[0];
    Probe& second = pair[1];
    Probe late;
    registry.add (&first);
    registry.add (&second);
    frame();

    first.onRefresh = [&] {
        registry.add (&late);
        late.dirty = true;
        registry.remove (&second);
    };
    first.dirty = second.dirty = true;
    frame();

    EXPECT_TRUE (second.times.empty());
    EXPECT_TRUE (late.times.empty());
    EXPECT_FALSE (registry.isRegistered (&second));
    EXPECT_TRUE (registry.isRegistered (&late));
    EXPECT_EQ (stoppedTimers.size(), 1u);

    frame();
    EXPECT_EQ (late.times.size(), 1u);
}

TEST_F (RefreshPass, SeveralCreatedDuringOnePassAreAllRegisteredAfterIt)
{
    Probe host;
    auto made = std::make_unique<Probe[]> (3);
    registry.add (&host);
    frame();

    // Queued out of address order.
    host.onRefresh = [&] {
        registry.add (&made[2]);
        registry.add (&made[0]);
        registry.add (&made[1]);
    };
    host.dirty = true;
    frame();

    EXPECT_EQ (registry.getNumRegistered(), 4);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE (registry.isRegistered (&made[i])) << i;
}

TEST_F (RefreshPass, MadeAndDestroyedWithinOnePassIsNotRegisteredAfterwards)
{
    Probe host;
    registry.add (&host);
    frame();

    host.onRefresh = [&] {
        auto shortLived = std::make_unique<Probe>();
        registry.add (shortLived.get());
        shortLived->dirty = true;
        registry.remove (shortLived.get());
    };
    host.dirty = true;
    frame();

    EXPECT_EQ (registry.getNumRegistered(), 1);
    host.onRefresh = nullptr;
    frame();   // would refresh freed memory if the addition had survived
}

TEST_F (RefreshPass, IdsAreNeverReusedAndRemovalOfAStrangerDoesNothing)
{
    Probe a, b, stranger;
    const int idA = registry.add (&a);
    EXPECT_EQ (registry.remove (&a), idA);
    const int idA2 = registry.add (&a);
    const int idB = registry.add (&b);
    EXPECT_TRUE (registry.isRegistered (&a));
    EXPECT_EQ (registry.findById (idA2), &a);
    a.dirty = true;
    frame();
    frame();
    EXPECT_EQ (a.times.size(), 1u);
    EXPECT_NE (idA, idA2);
    EXPECT_NE (idA2, idB);
    EXPECT_EQ (registry.findById (idA), nullptr);
    EXPECT_EQ (registry.findById (idB), &b);
    EXPECT_EQ (registry.remove (&stranger), -1);
    EXPECT_EQ (registry.getNumRegistered(), 2);
}

TEST_F (RefreshPass, ManyRemovalsKeepLookupsAndPassesRight)
{
    std::vector<std::unique_ptr<Probe>> probes;
    std::vector<int> ids;
    for (int i = 0; i < 100; ++i)
    {
        probes.push_back (std::make_unique<Probe>());
        ids.push_back (registry.add (probes.back().get()));
    }
    frame();

    for (int i = 0; i < 100; ++i)
        if (i % 5 != 0)
            EXPECT_EQ (registry.remove (probes[(size_t) i].get()), ids[(size_t) i]);

    EXPECT_EQ (registry.getNumRegistered(), 20);
    for (int i = 0; i < 100; ++i)
    {
        const bool kept = i % 5 == 0;
        EXPECT_EQ (registry.isRegistered (probes[(size_t) i].get()), kept) << i;
        EXPECT_EQ (registry.findById (ids[(size_t) i]), kept ? probes[(size_t) i].get() : nullptr) << i;
        probes[(size_t) i]->dirty = true;
    }

    // Back again under a new id.
    const int again = registry.add (probes[1].get());
    EXPECT_GT (again, ids.back());
    EXPECT_EQ (registry.findById (again), probes[1].get());

    frame();
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ (probes[(size_t) i]->times.size(), i % 5 == 0 || i == 1 ? 1u : 0u) << i;
}

TEST (FramePeriod, RoundsHalvesToEven)
{
    EXPECT_EQ (Registry::framePeriodFor (30.0f), 33);
    EXPECT_EQ (Registry::framePeriodFor (40.0f), 25);
    EXPECT_EQ (Registry::framePeriodFor (16.0f), 62);
    EXPECT_EQ (Registry::framePeriodFor (60.0f), 17);
    EXPECT_EQ (Registry::framePeriodFor (1.0f), 1000);
}

} // namespace

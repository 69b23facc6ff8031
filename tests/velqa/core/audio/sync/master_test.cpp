#include "SyncTesting.h"

#include "support/TestDeck.h"

#include "velqa/core/audio/MasterDeviceManager.h"

#include <gtest/gtest.h>

namespace
{

using velqa::MasterDeviceManager;
using zindo::test::TestDeck;

MasterDeviceManager& manager()
{
    return *MasterDeviceManager::getInstance();
}

struct MasterLog : velqa::BeatDeviceListener
{
    void masterChanged (velqa::BeatDevice* device, bool isMaster) override
    {
        if (isMaster)
            masters.push_back (device);
    }
    void syncChanged (velqa::BeatDevice*, bool linked) override { syncs.push_back (linked); }
    std::vector<velqa::BeatDevice*> masters;
    std::vector<bool> syncs;
};

struct Master : ::testing::Test, synctest::SyncFixture
{
};

TEST_F (Master, TheFirstDeckIsMasterAndAStartingDeckTakesOverFromAStoppedMaster)
{
    TestDeck a, b;
    EXPECT_TRUE (a.isMaster());
    EXPECT_EQ (manager().getMasterClock(), &a.clock);

    b.play();
    EXPECT_TRUE (b.isMaster());
    EXPECT_FALSE (a.isMaster());
    EXPECT_EQ (manager().getMasterClock(), &b.clock);

    // A stopping master keeps the role while no other deck plays.
    b.stop();
    EXPECT_TRUE (b.isMaster());

    // A deck that starts while the master plays does not take over; when the master stops, a
    // playing deck does.
    b.play();
    a.play();
    EXPECT_TRUE (b.isMaster());
    b.stop();
    EXPECT_TRUE (a.isMaster());
}

TEST_F (Master, WithSyncLinkOnlyALinkedDeckTakesOverWhileOneExists)
{
    setSyncLink (true);
    TestDeck a, b, c;
    b.setSyncEnabled (true);
    EXPECT_EQ (manager().countMasterCandidates(), 1);

    c.play();
    EXPECT_TRUE (a.isMaster()) << "C is not linked while B is";
    b.play();
    EXPECT_TRUE (b.isMaster());

    // Stopping B: the playing C is not a candidate, so B stays master.
    b.stop();
    EXPECT_TRUE (b.isMaster());

    b.setSyncEnabled (false);
    c.stop();
    c.play();
    EXPECT_TRUE (c.isMaster()) << "no deck is linked: any starting deck may take over";
}

TEST_F (Master, ASecondaryDeviceIsNeverChosenAutomaticallyButCanBeSetByHand)
{
    TestDeck a, sampler;
    sampler.setSecondary (true);
    MasterLog logA, logSampler;
    a.addListener (&logA);
    sampler.addListener (&logSampler);

    sampler.play();
    EXPECT_TRUE (a.isMaster());

    a.play();
    a.stop();
    EXPECT_TRUE (a.isMaster()) << "the playing secondary device does not take over";

    sampler.becomeMaster();
    EXPECT_TRUE (sampler.isMaster());
    EXPECT_EQ (logA.masters.size(), 0u);
    EXPECT_EQ (logSampler.masters, std::vector<velqa::BeatDevice*> ({&sampler}));

    // Releasing hands the role on to a playing deck, else to the first registered one.
    sampler.releaseMaster();
    EXPECT_TRUE (a.isMaster());
    {
        TestDeck b;
        b.play();
        sampler.becomeMaster();
        sampler.releaseMaster();
        EXPECT_TRUE (b.isMaster()) << "the playing deck, not the first registered";
        b.releaseMaster();
        EXPECT_TRUE (a.isMaster()) << "no other deck plays: the first registered one";
    }
    a.removeListener (&logA);
    sampler.removeListener (&logSampler);
}

struct ClockLog : velqa::BeatClockListener
{
    void tempoChanged (velqa::BeatClock*, int owner) override { owners.push_back (owner); }
    void positionChanged (velqa::BeatClock*, int owner, double, double) override { owners.push_back (owner); }
    void referenceChanged (velqa::BeatClock*, int owner) override
    {
        owners.push_back (owner);
        ++references;
    }
    std::vector<int> owners;
    int references = 0;
};

TEST_F (Master, TheMasterClockForwardsToTheMastersClockAndAnswersNothingWithoutOne)
{
    auto& clock = *manager().getMasterClockObject();
    EXPECT_EQ (manager().getMasterClock(), nullptr);
    EXPECT_EQ (clock.getBpm (true), 0.0);
    EXPECT_EQ (clock.getPreviousGridDistance (3, 0.0), 0.0);
    EXPECT_EQ (clock.getNextGridDistance (3, 0.0), 0.0);
    EXPECT_EQ (clock.getNearestGridDistance (3, 0.0), 0.0);
    EXPECT_EQ (clock.getUnitLength (3), 0.0);
    EXPECT_FALSE (clock.isRunning());
    EXPECT_FALSE (clock.isSyncSource());
    EXPECT_FALSE (clock.isReversed());
    EXPECT_FALSE (manager().getMasterDevice().isActive());

    ClockLog log;
    clock.addListener (&log);
    {
        TestDeck a (128.0);
        EXPECT_EQ (log.references, 1) << "following a new master tells the master clock's listeners";
        a.clock.position = 100.0;
        a.play();
        EXPECT_DOUBLE_EQ (clock.getBpm (false), 128.0);
        EXPECT_DOUBLE_EQ (clock.getPreviousGridDistance (3, 0.0), -100.0);
        EXPECT_TRUE (clock.isRunning());
        EXPECT_FALSE (clock.syncTo (&a.clock, false, 3, true, true)) << "the master clock follows nobody";

        a.clock.notifyTempoChanged (1);
        a.clock.notifyPositionChanged (1, 0.0, 0.0);
        EXPECT_EQ (log.owners, std::vector<int> ({255, 255, 255}));

        // Once B is master, A's clock is no longer heard.
        TestDeck b;
        b.becomeMaster();
        EXPECT_EQ (log.references, 2);
        a.clock.notifyTempoChanged (1);
        EXPECT_EQ (log.owners.size(), 4u);
        b.clock.notifyTempoChanged (2);
        EXPECT_EQ (log.owners.size(), 5u);

        // A clock attached directly follows no device.
        TestDeck c (90.0);
        manager().getMasterDevice().setClock (&c.clock);
        EXPECT_DOUBLE_EQ (clock.getBpm (false), 90.0);
        EXPECT_TRUE (manager().getMasterDevice().followsMaster()) << "still following B, the master";
        b.becomeMaster();
    }
    // A removed master is no longer followed: nothing points into the destroyed deck.
    EXPECT_EQ (manager().getMasterClock(), nullptr);
    EXPECT_EQ (manager().getMaster(), nullptr);
    clock.removeListener (&log);
}

TEST_F (Master, SyncLinkDecidesWhoIsACandidateAndTheSyncSwitchRequestsOneFullSync)
{
    TestDeck a, b;
    MasterLog log;
    b.addListener (&log);

    b.setSyncEnabled (true);
    EXPECT_FALSE (a.isMasterCandidate());
    EXPECT_FALSE (b.isMasterCandidate()) << "Sync Link is off";

    b.setSync (true);
    ASSERT_EQ (sink.queue.size(), 1u);
    EXPECT_EQ (sink.queue[0].target, &b.clock);
    EXPECT_EQ (sink.queue[0].reference, &a.clock);
    EXPECT_FALSE (sink.queue[0].tempoOnly);
    EXPECT_EQ (sink.queue[0].unit, 6);
    EXPECT_TRUE (b.isSyncEnabled()) << "left as it was";
    b.setSyncEnabled (false);
    b.setSync (true);
    EXPECT_FALSE (b.isSyncEnabled()) << "left as it was";

    b.setSyncEnabled (true);
    b.setSync (false);
    EXPECT_FALSE (b.isSyncEnabled());
    EXPECT_EQ (sink.queue.size(), 1u) << "switching off requests nothing; the second request merged";

    setSyncLink (true);
    b.setSync (true);
    EXPECT_TRUE (b.isSyncEnabled());
    EXPECT_TRUE (b.isMasterCandidate());
    b.setSync (false);
    EXPECT_FALSE (b.isSyncEnabled());
    EXPECT_EQ (log.syncs, std::vector<bool> ({false, false, false, true, false}));

    // Matching the master's tempo asks for a tempo-only request; the master itself asks for
    // nothing.
    sink.queue.clear();
    EXPECT_TRUE (b.matchTempoWithMaster());
    ASSERT_EQ (sink.queue.size(), 1u);
    EXPECT_TRUE (sink.queue[0].tempoOnly);
    EXPECT_FALSE (a.matchTempoWithMaster());
    EXPECT_FALSE (manager().syncToMaster (&b, false));
    b.removeListener (&log);
}

} // namespace

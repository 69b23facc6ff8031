#include "SyncTesting.h"

#include "support/TestDeck.h"

#include "control/ControlCenter.h"
#include "control/Controlled.h"
#include "velqa/core/audio/SyncModes.h"

#include <gtest/gtest.h>

namespace
{

using velqa::Syncer;
using velqa::SyncRequest;
using zindo::test::TestDeckClock;

struct Sync : ::testing::Test, synctest::SyncFixture
{
};

TEST_F (Sync, TheSyncModeSettingChoosesTheUnit)
{
    EXPECT_EQ (syncer().getSyncUnit(), 6) << "the stored default, Cycle";
    const struct
    {
        int setting, unit;
    } cases[] = {{0, 3}, {1, 5}, {2, 6}, {3, 5}, {-1, 5}};
    for (const auto& c : cases)
    {
        store.setProperty (Syncer::syncModeSetting, settings::PropertyValue (c.setting));
        EXPECT_EQ (syncer().getSyncUnit(), c.unit) << c.setting;
    }
}

TEST_F (Sync, AStoredModeHoldsFromTheStartNotOnlyAfterTheNextChange)
{
    store.setProperty (Syncer::syncModeSetting, settings::PropertyValue (0));
    store.setProperty (Syncer::syncLinkSetting, settings::PropertyValue (true));
    syncer().stopFollowingSettings();
    store.setProperty (Syncer::syncModeSetting, settings::PropertyValue (1)); // stored while nobody listens

    syncer().followSettings (store);
    EXPECT_EQ (syncer().getSyncUnit(), 5);
    EXPECT_TRUE (Syncer::isSyncLinkOn());
}

TEST_F (Sync, RequestsNeedTwoDifferentClocksAndASession)
{
    TestDeckClock target (120.0), reference (128.0);
    EXPECT_FALSE (syncer().matchTempo (&target, &target));
    EXPECT_FALSE (syncer().matchTempo (&target, nullptr)) << "no master";
    EXPECT_FALSE (syncer().synchronise (nullptr, &reference));
    EXPECT_TRUE (sink.queue.empty());

    EXPECT_TRUE (syncer().matchTempo (&target, &reference));
    syncer().setRequestSink (nullptr);
    EXPECT_FALSE (syncer().synchronise (&target, &reference)) << "nothing would carry it out";
    EXPECT_EQ (sink.queue.size(), 1u);
}

TEST (SyncRequests, SamePairMergesOthersKeepTheirOrder)
{
    TestDeckClock a (120.0), b (120.0), master (120.0);
    std::vector<SyncRequest> queue;
    velqa::pushOrMergeSyncRequest (queue, {&a, &master, true, 3, 1});
    velqa::pushOrMergeSyncRequest (queue, {&a, &b, true, 3, 0});
    velqa::pushOrMergeSyncRequest (queue, {&a, &master, false, 6, 7});
    velqa::pushOrMergeSyncRequest (queue, {&a, &master, true, 5, 0});

    ASSERT_EQ (queue.size(), 2u);
    EXPECT_EQ (queue[0].reference, &master);
    EXPECT_FALSE (queue[0].tempoOnly) << "a full sync stays full";
    EXPECT_EQ (queue[0].unit, 5) << "the later unit wins";
    EXPECT_EQ (queue[0].spare, 0);
    EXPECT_EQ (queue[1].reference, &b);
    EXPECT_TRUE (queue[1].tempoOnly);

    std::vector<SyncRequest> tempoOnly;
    velqa::pushOrMergeSyncRequest (tempoOnly, {&a, &master, true, 3, 0});
    velqa::pushOrMergeSyncRequest (tempoOnly, {&a, &master, true, 6, 0});
    ASSERT_EQ (tempoOnly.size(), 1u);
    EXPECT_TRUE (tempoOnly[0].tempoOnly);
}

/** A player panel that counts its SyncWithMaster triggers. */
class PlayerPanel : public control::Controlled
{
public:
    explicit PlayerPanel (std::uint8_t deck)
    {
        setOwnerInfo (control::ControlAddress::player, deck, "Player");
        struct Trigger final : control::TriggerInputControl
        {
            explicit Trigger (int& counter) : count (counter) {}
            void trigger() override { ++count; }
            int& count;
        };
        addControl (static_cast<std::uint8_t> (Syncer::syncWithMasterControl), "SyncWithMaster", "Sync with Master",
                    new Trigger (syncs));
    }
    int syncs = 0;
};

class AutoPlay : public tracks_db::AutoPlaylistController
{
public:
    void play (tracks::Track*, int) override {}
    void stop() override {}
    void previous() override {}
    void next() override {}
    void mixDurationChanged() override {}
    bool isPlaying() const override { return false; }
    pipes::Input<pipes::IntPort>& getMixDurationPort() override { return mixDuration; }
    pipes::Input<pipes::IntPort> mixDuration;

    void handOver (int deck) { notifySyncRequested (deck); }
    void changeState (bool state) { notifyActiveChanged (state); }
};

TEST_F (Sync, AnAutomaticHandOverSyncsThatDeckOnce)
{
    control::ControlCenter centre;
    PlayerPanel deck2 (2);
    PlayerPanel deck1 (1);
    deck2.setNextControllable (&deck1);
    centre.setHead (&deck2);

    AutoPlay autoPlay;
    autoPlay.addListener (&syncer());
    autoPlay.handOver (2);
    autoPlay.changeState (true);
    EXPECT_EQ (deck2.syncs, 1);
    EXPECT_EQ (deck1.syncs, 0);
    autoPlay.removeListener (&syncer());
}

TEST (SyncModes, SevenModesUnderIdPlusOneAndTheFirstThreeNameTheSetting)
{
    auto* modes = velqa::SyncModes::getInstance();
    const char* names[] = {
        "Beat", "Bar", "Cycle", "Cross Correlation", "Correlation With Comb", "Maximum", "Hollow Before Maximum"};
    for (int id = 0; id < 7; ++id)
    {
        auto mode = modes->getMode (id);
        ASSERT_NE (mode, nullptr);
        EXPECT_EQ (mode->getId(), id);
        EXPECT_EQ (mode->getName(), names[id]);
        EXPECT_EQ (mode->isGridBased(), id < 3);
    }
    EXPECT_EQ (modes->getMode (7), nullptr);
    EXPECT_EQ (velqa::SyncModes::getSettingNames(), juce::StringArray ({"Beat", "Bar", "Cycle"}));
}

TEST_F (Sync, TheProgramDeclaresTheEngineSettings)
{
    using Key = velqa::BrelvoxSettingsProvider::Key;
    EXPECT_EQ (store.getProperty (Key::syncMode).getInt(), 2);
    EXPECT_EQ (store.getDescriptor (Key::syncMode).getGroup(), "Display");
    auto* list = dynamic_cast<settings::ListPropertyEditor*> (store.getDescriptor (Key::syncMode).getEditor());
    ASSERT_NE (list, nullptr);
    EXPECT_EQ (list->getItems(), juce::StringArray ({"Beat", "Bar", "Cycle"}));
    EXPECT_FALSE (store.getProperty (Key::syncLink).getBool());
    EXPECT_EQ (store.getDescriptor (Key::syncLink).getGroup(), "General");
    EXPECT_EQ (store.getDescriptor (Key::syncLink).getName(), "Sync Link");

    EXPECT_DOUBLE_EQ (store.getProperty (Key::masterVolume).getDouble(), 1.0);
    EXPECT_DOUBLE_EQ (store.getProperty (Key::cueMix).getDouble(), 0.5);
    EXPECT_TRUE (store.getProperty (Key::snapActive).getBool());
    EXPECT_TRUE (store.getProperty (Key::fxTweakDepth).getBool());
    EXPECT_EQ (store.getProperty (Key::eqPreset).getInt(), 1);
    EXPECT_EQ (store.getDescriptor (Key::recNamingPattern).getName(), "recNamingPattern");
    EXPECT_EQ (store.getProperty (Key::recNamingPattern).toString(), "%Y %m %D - ");
    EXPECT_EQ (store.getProperty (Key::recInput).getInt(), 4);
    EXPECT_EQ (store.getProperty (Key::recAudioFormatIsForcedTo).getInt(), -1);
}

} // namespace

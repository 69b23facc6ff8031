// What the decks do to the collection's lists and the collection to the decks: the prepare list
// keeps the last four entries loaded, and a deck lets go of a track that leaves the collection
// or of any track when the collection closes. Real collection files, scripted decks.

#include "FakePlayers.h"

#include "CollectionFixture.h"
#include "support/MessageLoop.h"
#include "support/TestTrack.h"
#include "tracks-db/CollectionTrack.h"
#include "tracks-db/CollectionTracks.h"
#include "vmod/AutoPlayController.h"
#include "vmod/CollectionInputPort.h"
#include "vmod/Player.h"
#include "vmod/TrackStatusItems.h"

#include <gtest/gtest.h>

namespace
{

using namespace players_test;

juce::StringArray seedOf (int count)
{
    juce::StringArray seed;
    for (int id = 1; id <= count; ++id)
        seed.add (collection_files::musicRow (id));
    return seed;
}

bool removeFromCollection (stuff::NodeRows& music, int id)
{
    auto* row = music.findRow (lube::Id ((std::uint64_t) id));
    if (row == nullptr)
        return false;
    music.beginRemove();
    const bool removed = music.removeAndNotify ({ core::Ref<stuff::Row> (row), juce::Time::getCurrentTime() }, true);
    music.endRemove();
    return removed;
}

//==============================================================================
class PrepareList : public collection_files::OpenCollection
{
protected:
    PrepareList()
    {
        vmod::registerTrackStatusItems();
        open (seedOf (6));
        rows = collection->getPrepareNode()->getRows();
        for (int id = 1; id <= 6; ++id)
            insert (*rows, track (id));
        listener.players[0].setValue (core::Ref<vmod::Player> (a.get()));
        listener.players[1].setValue (core::Ref<vmod::Player> (b.get()));
        listener.prepareNode.setValue (collection->getPrepareNode());
        EXPECT_TRUE (zindo::test::runMessageLoopUntil ([this] { return listener.prepareRows.getValue() != nullptr && listener.hasPlayer (2); }));
    }

    // Loads the collection track of the entry Pn on deck A or B, in turn.
    void load (int id)
    {
        auto& deck = (loads++ % 2) == 0 ? a : b;
        deck->loadTrack (nullptr, track (id), true, true);
    }

    // The ids (collection ids) of the tracks still in the prepare list.
    std::vector<int> kept() const
    {
        std::vector<int> ids;
        for (int n = 0; n < rows->getSize(); ++n)
            ids.push_back ((int) dynamic_cast<tracks::Track*> (rows->getRow (n))->getSourceTrack()->getId().getValue());
        return ids;
    }

    tracks::Track* entryOf (int id) const
    {
        for (int n = 0; n < rows->getSize(); ++n)
            if (auto* t = dynamic_cast<tracks::Track*> (rows->getRow (n)); t->getSourceTrack()->getId() == lube::Id ((std::uint64_t) id))
                return t;
        return nullptr;
    }

    juce::ScopedJuceInitialiser_GUI gui;
    core::Ref<FakePlayer> a { new FakePlayer (1) }, b { new FakePlayer (2) };
    core::Ref<stuff::NodeRows> rows;
    vmod::PreparePlayerListener listener;
    int loads = 0;
};

TEST_F (PrepareList, TheLastFourDistinctEntriesStayMarkedPlayedAndTheOneBeforeThemGoes)
{
    ASSERT_EQ (kept().size(), 6u);
    for (int id = 1; id <= 4; ++id)
        load (id);
    EXPECT_EQ (kept(), (std::vector<int> { 1, 2, 3, 4, 5, 6 })) << "four loads keep all";
    for (int id = 1; id <= 4; ++id)
        EXPECT_TRUE (entryOf (id)->getStatus().contains (vmod::playedKind)) << id;
    EXPECT_FALSE (entryOf (5)->getStatus().contains (vmod::playedKind));

    load (5);
    EXPECT_EQ (kept(), (std::vector<int> { 2, 3, 4, 5, 6 })) << "the fifth removes the first";
    EXPECT_EQ (sql ("SELECT COUNT(*) FROM PrepareTracks"), juce::StringArray ({ "5" })) << "from the file too";
}

TEST_F (PrepareList, ALoadAgainMovesTheEntryBehindTheOthers)
{
    for (int id : { 1, 2, 1, 3, 4 })
        load (id);
    EXPECT_EQ (listener.getEarlierEntries().size(), 3u);
    load (5);
    EXPECT_EQ (kept(), (std::vector<int> { 1, 3, 4, 5, 6 })) << "P2 goes, P1 stays";
}

TEST_F (PrepareList, TracksOutsideTheListAndEntriesRemovedByHandAreLeftAlone)
{
    load (1);
    auto* first = rows->findRow (listener.getLastLoadedEntry());
    ASSERT_NE (first, nullptr);

    // Not in the list: nothing remembered, nothing removed.
    rows->beginRemove();
    ASSERT_TRUE (rows->removeAndNotify ({ core::Ref<stuff::Row> (entryOf (6)), juce::Time::getCurrentTime() }, true));
    rows->endRemove();
    const auto last = listener.getLastLoadedEntry();
    load (6);
    EXPECT_EQ (listener.getLastLoadedEntry(), last);
    EXPECT_TRUE (listener.getEarlierEntries().empty());

    // P1 removed by hand: its turn passes without touching the others.
    rows->beginRemove();
    ASSERT_TRUE (rows->removeAndNotify ({ core::Ref<stuff::Row> (first), juce::Time::getCurrentTime() }, true));
    rows->endRemove();
    for (int id : { 2, 3, 4, 5 })
        load (id);
    EXPECT_EQ (kept(), (std::vector<int> { 2, 3, 4, 5 }));
    EXPECT_EQ (listener.getEarlierEntries().size(), 3u);
    load (2);
    EXPECT_EQ (kept(), (std::vector<int> { 2, 3, 4, 5 })) << "a reload counts once";
}

//==============================================================================
// A deck's side of the unloader: a loaded-track port and the count of releases.
struct Holder : vmod::TrackHolder
{
    Holder() { unloader.setPort (&loaded, this); }

    bool releaseTrack() override
    {
        ++releases;
        if (auto* autoPlay = vmod::AutoPlayController::getInstanceWithoutCreating())
            autoPlayActiveAtRelease = autoPlay->isActive();
        if (keep)
            return false;
        loaded.setValue (nullptr);
        return true;
    }

    void hold (const core::Ref<tracks::Track>& track) { loaded.setValue (track); }

    pipes::RefConnectionPort<core::Ref<tracks::Track>> loaded;
    vmod::CollectionTrackUnloader unloader;
    int releases = 0;
    bool keep = false;
    bool autoPlayActiveAtRelease = false;
};

vmod::CollectionInputPort* testInput = nullptr;

class TrackUnloader : public collection_files::OpenCollection
{
protected:
    TrackUnloader()
    {
        input = std::make_unique<vmod::CollectionInputPort>();
        testInput = input.get();
        vmod::setCollectionInputHooks ({ [] { return testInput; }, nullptr });
        // Files on disk, so that the automatic playback accepts the tracks.
        juce::StringArray seed;
        for (int id = 1; id <= 4; ++id)
        {
            auto media = folder.file (juce::String (id) + ".mp3");
            media.replaceWithText ("x");
            seed.add ("INSERT INTO Music (id, fullpath, duration) VALUES (" + juce::String (id) + ", '"
                      + media.getFullPathName() + "', 60.0)");
        }
        open (seed);
        input->setValue (collection);
    }

    ~TrackUnloader() override
    {
        vmod::setCollectionInputHooks ({});
        testInput = nullptr;
    }

    bool settle (Holder& h, tracks_db::Collection* expected)
    {
        return zindo::test::runMessageLoopUntil ([&] { return h.unloader.getHeldTrack() == h.loaded.getValue() && h.unloader.getObservedCollection() == expected; });
    }

    juce::ScopedJuceInitialiser_GUI gui;
    std::unique_ptr<vmod::CollectionInputPort> input;
};

TEST_F (TrackUnloader, ATrackRemovedFromTheCollectionLeavesEveryDeckThatHoldsIt)
{
    Holder a, b;
    a.hold (track (2));
    b.hold (track (2));
    ASSERT_TRUE (settle (a, collection.get()));
    ASSERT_TRUE (settle (b, collection.get()));

    auto music = collection->getMusicRows();
    ASSERT_TRUE (removeFromCollection (*music, 3));
    EXPECT_EQ (a.releases + b.releases, 0) << "another track";
    EXPECT_EQ (a.loaded.getValue(), track (2));

    // One deck follows its own track only.
    b.hold (track (1));
    ASSERT_TRUE (settle (b, collection.get()));
    ASSERT_TRUE (removeFromCollection (*music, 2));
    EXPECT_EQ (a.releases, 1);
    EXPECT_EQ (b.releases, 0);
    EXPECT_EQ (a.loaded.getValue(), nullptr);

    // A track outside the collection is held but never matched; nor is an empty deck.
    a.hold (new zindo::test::TestTrack (1));
    ASSERT_TRUE (settle (a, collection.get()));
    ASSERT_TRUE (removeFromCollection (*music, 1));
    EXPECT_EQ (a.releases, 1);
    EXPECT_EQ (b.releases, 1) << "deck B held track 1";

    // Both decks holding one track each time: both let go.
    a.hold (track (4));
    b.hold (track (4));
    ASSERT_TRUE (settle (a, collection.get()));
    ASSERT_TRUE (settle (b, collection.get()));
    ASSERT_TRUE (removeFromCollection (*music, 4));
    EXPECT_EQ (a.releases, 2);
    EXPECT_EQ (b.releases, 2);
}

TEST_F (TrackUnloader, ClosingStopsTheAutomaticPlaybackThenEmptiesTheDecksAndAnotherCollectionIsTakenOnTheNextTrack)
{
    vmod::registerTrackStatusItems();
    core::Ref<FakePlayer> deckA { new FakePlayer (1) }, deckB { new FakePlayer (2) };
    core::Ref<FakeMixer> mixer { new FakeMixer() };
    auto autoRows = collection->getAutoPlayRows();
    auto* controller = vmod::AutoPlayController::getInstance();
    ASSERT_NE (controller, nullptr);
    controller->rowsInput.setValue (core::Ref<stuff::Rows> (autoRows.get()));
    controller->firstPlayer.setValue (core::Ref<vmod::Player> (deckA.get()));
    controller->secondPlayer.setValue (core::Ref<vmod::Player> (deckB.get()));
    controller->mixer.setValue (core::Ref<vmod::Mixer> (mixer.get()));
    ASSERT_TRUE (insert (*autoRows, track (1)));
    ASSERT_TRUE (insert (*autoRows, track (2)));
    zindo::test::runMessageLoopFor (20);
    controller->play (controller->getTrackAt (1), 1);

    Holder a, b, idle;
    a.hold (track (1));
    b.hold (track (2));
    ASSERT_TRUE (settle (a, collection.get()));
    ASSERT_TRUE (settle (b, collection.get()));
    ASSERT_TRUE (controller->isActive());
    a.keep = true;

    // Another collection becomes the open one; the old one closes when its last holder goes.
    const auto otherFile = folder.file ("other.zindodb");
    {
        tracks_db::CollectionDatabase database (otherFile);
        bool firstRun = false;
        ASSERT_TRUE (database.openCollection (firstRun));
        ASSERT_TRUE (database.exec (collection_files::musicRow (7)));
    }
    auto other = tracks_db::Collection::create (otherFile);
    ASSERT_NE (other, nullptr);
    input->setValue (other);
    controller->rowsInput.setValue (nullptr);
    autoRows = nullptr;
    database = nullptr;
    collection = nullptr;

    EXPECT_FALSE (controller->isActive());
    EXPECT_FALSE (a.autoPlayActiveAtRelease) << "stopped before the decks let go";
    EXPECT_FALSE (b.autoPlayActiveAtRelease);
    EXPECT_EQ (a.releases, 1);
    EXPECT_EQ (b.releases, 1);
    EXPECT_EQ (idle.releases, 0) << "never attached";
    EXPECT_EQ (a.unloader.getObservedCollection(), nullptr);
    zindo::test::runMessageLoopFor (30);
    EXPECT_EQ (a.unloader.getObservedCollection(), nullptr) << "deck A kept its track: not before the track changes";
    EXPECT_TRUE (settle (b, other.get())) << "deck B's emptying is its change of track";

    const auto seven = other->findTrack (lube::Id ((std::uint64_t) 7));
    ASSERT_NE (seven, nullptr);
    a.hold (seven);
    ASSERT_TRUE (settle (a, other.get()));
    ASSERT_TRUE (removeFromCollection (*other->getMusicRows(), 7));
    EXPECT_EQ (a.releases, 2);

    vmod::AutoPlayController::resetInstanceForTesting();
    input->setValue (nullptr);
}

} // namespace

// History recording on a real collection file: the lists the decks' loads open under their
// year and month, the entries and their times against the "Played Time", new histories and
// their replay of the decks, and a collection switch. Scripted decks and an injected clock.

#include "FakePlayers.h"

#include "CollectionFixture.h"
#include "settings/PropertyValue.h"
#include "support/MessageLoop.h"
#include "tracks-db/HistoryCommands.h"
#include "tracks-db/TrackListModels.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/list/TrackListNode.h"
#include "stuff/NodeCommands.h"
#include "stuff/RepositoryRegistry.h"
#include "vmod/Player.h"

#include <gtest/gtest.h>

namespace
{

using namespace players_test;

// A deck that is its own controller, as the program's decks are; it tells when it first plays.
struct Deck : FakePlayer, vmod::PlayerController
{
    Deck (int mask, const juce::String& name) : FakePlayer (mask), vmod::PlayerController (name) {}

    void start()
    {
        playing = true;
        notifyTrackStarted (this, item.get());
    }

    void resetPlayedTime() override { ++resets; }

    using FakePlayer::notifyTrackStarted;
    int resets = 0;
};

const lube::Id startTime (0x2000), stopTime (0x2001), playDuration (0x2002), player (0x2003), mixMode (0x2004),
    relativeStart (0x2005);

class History : public collection_files::OpenCollection
{
protected:
    History()
    {
        juce::StringArray seed;
        for (int id = 1; id <= 4; ++id)
            seed.add (collection_files::musicRow (id, "counter", juce::String (id == 1 ? 5 : 0)));
        open (seed);
        clockNow = juce::Time (2026, 2, 4, 14, 3, 0); // 4 March 2026
        listener.setClock ([this] { return clockNow; });
        listener.setPlayedTimeSetting (&playedTime);
        listener.players[0].setValue (core::Ref<vmod::Player> (a.get()));
        listener.players[1].setValue (core::Ref<vmod::Player> (b.get()));
        listener.historyRoot.setValue (collection->getHistoryNode());
        EXPECT_TRUE (zindo::test::runMessageLoopUntil ([this] { return listener.hasPlayer (2) && listener.newHistory.isConnected(); }));
    }

    ~History() override { listener.setPlayedTimeSetting (nullptr); }

    tracks_db::HistoryRootModel& rootModel()
    {
        auto* node = dynamic_cast<tracks::TrackListNode*> (collection->getHistoryNode().get());
        return *dynamic_cast<tracks_db::HistoryRootModel*> (node->getModel().get());
    }

    int counterOf (int id) const { return (int) track (id)->getValue (tracks::TrackPropertyIds::counter).toDouble(); }

    void later (double seconds) { clockNow = clockNow + juce::RelativeTime (seconds); }

    // Runs the collection's history commands and waits for the listener's update.
    void newHistory (bool recording = false)
    {
        tracks_db::NewHistoryCommand (core::Ref<tracks_db::HistoryRootModel> (&rootModel()), recording).execute();
        zindo::test::runMessageLoopFor (20);
    }

    void endHistory()
    {
        tracks_db::EndHistoryCommand (core::Ref<tracks_db::HistoryRootModel> (&rootModel())).execute();
        zindo::test::runMessageLoopFor (20);
    }

    core::Ref<stuff::NodeRows> entries() const
    {
        const auto& list = listener.getCurrentHistoryList();
        return list != nullptr ? list->getRows() : core::Ref<stuff::NodeRows>();
    }

    juce::Time clockNow;
    settings::PropertyValue playedTime { 10 };
    core::Ref<Deck> a { new Deck (1, "Manual") }, b { new Deck (2, "Manual") };
    vmod::HistoryPlayerListener listener;
};

TEST_F (History, TheFirstLoadOpensAListUnderItsYearAndMonthAndEachLoadIsCountedAndKept)
{
    EXPECT_TRUE (listener.getCurrentHistoryUri().isEmpty());
    vmod::PlayerController sampler ("Sampler"), automatic ("Auto");

    a->loadTrack (a.get(), track (1), true, true);
    ASSERT_NE (listener.getCurrentHistoryList(), nullptr);
    const auto created = clockNow;

    auto year = collection->getHistoryNode()->getChild ("2026");
    ASSERT_NE (year, nullptr);
    auto month = year->getChild ("March");
    ASSERT_NE (month, nullptr);
    const auto list = month->getChild (created.formatted ("%c"));
    ASSERT_NE (list, nullptr) << created.formatted ("%c");
    EXPECT_EQ (list, listener.getCurrentHistoryList());
    EXPECT_EQ (stuff::findNode (listener.getCurrentHistoryUri()), list) << "the name survives the address";
    const auto ms = juce::String (created.toMilliseconds());
    juce::StringArray expected;
    expected.add ("2026 1 " + ms);
    expected.add ("March 1 " + ms);
    expected.add (list->getName() + " 0 " + ms);
    EXPECT_EQ (sql ("SELECT name || ' ' || folder || ' ' || creationTime FROM History ORDER BY id"), expected);
    EXPECT_TRUE (year->canHaveChildren());
    EXPECT_FALSE (list->canHaveChildren());

    // Counted and dated at load time, kept in the file.
    EXPECT_EQ (counterOf (1), 6);
    EXPECT_EQ (track (1)->getValue (lube::Id (52)).toDouble(), (double) created.toMilliseconds()) << "last played";

    later (5);
    b->loadTrack (&sampler, track (2), true, true);
    {
        // Deck A's own load: the deck's controller name, "Manual".
        const auto opened = entries();
        ASSERT_EQ (opened->getSize(), 2);
        EXPECT_EQ (opened->getRow (0)->getValue (player).toString(), "A");
        EXPECT_EQ (opened->getRow (0)->getValue (mixMode).toString(), "Manual");
    }
    later (5);
    a->loadTrack (&automatic, track (3), true, true); // track 1 leaves A unplayed: its entry goes
    const auto rows = entries();
    ASSERT_EQ (rows->getSize(), 2);
    EXPECT_EQ (rows->getRow (0)->getValue (player).toString(), "B");
    EXPECT_EQ (rows->getRow (0)->getValue (mixMode).toString(), "Sampler");
    EXPECT_EQ (rows->getRow (1)->getValue (player).toString(), "A");
    EXPECT_EQ (rows->getRow (1)->getValue (mixMode).toString(), "Auto");
    EXPECT_EQ (sql ("SELECT player || mixMode FROM HistoryTracks ORDER BY trackNo"), juce::StringArray ({ "BSampler", "AAuto" }));
    EXPECT_EQ (counterOf (1), 6) << "the counter stays raised for an entry that went";
    EXPECT_EQ (counterOf (2), 1);
    EXPECT_EQ (counterOf (3), 1);
    EXPECT_EQ (sql ("SELECT COUNT(*) FROM History"), juce::StringArray ({ "3" })) << "year, month, list";

    // A failed load changes nothing.
    a->notifyTrackLoaded (nullptr, nullptr);
    EXPECT_EQ (entries()->getSize(), 2);
}

TEST_F (History, AnEntryStaysOnlyWhenItPlayedForThePlayedTime)
{
    const struct
    {
        int setting;
        bool started;
        double seconds;
        bool stays;
    } cases[] = {
        { 10, true, 9.9, false }, { 10, true, 10.0, true }, { 10, true, 30.0, true },
        { 0, true, 0.0, true },   { 0, false, 5.0, false }, { 10, false, 60.0, false },
    };

    a->loadTrack (a.get(), track (4), true, true); // keeps the list open throughout
    a->start();

    for (const auto& c : cases)
    {
        playedTime.setInt (c.setting);
        b->loadTrack (b.get(), track (2), true, true);
        const auto before = entries()->getSize();
        later (1);
        if (c.started)
            b->start();
        const auto started = clockNow;
        later (c.seconds);
        b->unloadTrack (b.get());

        const auto rows = entries();
        ASSERT_EQ (rows->getSize(), c.stays ? before : before - 1) << c.setting << " " << c.seconds;
        if (! c.stays)
            continue;
        const auto* entry = rows->getRow (rows->getSize() - 1);
        EXPECT_EQ (entry->getValue (startTime).toDouble(), (double) started.toMilliseconds());
        EXPECT_EQ (entry->getValue (stopTime).toDouble(), (double) clockNow.toMilliseconds());
        EXPECT_DOUBLE_EQ (entry->getValue (playDuration).toDouble(), c.seconds);
    }

    EXPECT_EQ (sql ("SELECT playDuration FROM HistoryTracks WHERE player = 'B' ORDER BY trackNo"),
               juce::StringArray ({ "10.0", "30.0", "0.0" }));
}

TEST_F (History, ListsOfOneMonthShareTheirFoldersAndAListLeftEmptyIsDeleted)
{
    playedTime.setInt (0);
    a->loadTrack (a.get(), track (1), true, true);
    a->start();
    later (20);
    endHistory();
    EXPECT_EQ (listener.getCurrentHistoryList(), nullptr);
    EXPECT_EQ (sql ("SELECT stopTime > startTime FROM HistoryTracks"), juce::StringArray ({ "1" })) << "closed and timed";

    // The next list: a recording session, in the same folders.
    later (60);
    newHistory (true);
    const auto recorded = listener.getCurrentHistoryList();
    ASSERT_NE (recorded, nullptr);
    EXPECT_EQ (sql ("SELECT recordingSession FROM History WHERE folder = 0 ORDER BY id"), juce::StringArray ({ "0", "1" }));
    EXPECT_EQ (sql ("SELECT COUNT(*) FROM History WHERE folder = 1"), juce::StringArray ({ "2" })) << "made once";
    EXPECT_EQ (entries()->getSize(), 1) << "deck A's track, replayed";

    // Then one that ends without entries: deleted; and the flag applied to one list only.
    a->unloadTrack (a.get());
    later (1);
    newHistory();
    EXPECT_EQ (sql ("SELECT recordingSession FROM History WHERE folder = 0 ORDER BY id"), juce::StringArray ({ "0", "1", "0" }));
    endHistory();
    EXPECT_EQ (sql ("SELECT COUNT(*) FROM History WHERE folder = 0"), juce::StringArray ({ "2" })) << "the empty list went";
}

TEST_F (History, ANewHistoryEndsTheOldOneAndTakesOverWhatTheDecksHold)
{
    a->loadTrack (a.get(), track (1), true, true);
    a->start();
    b->loadTrack (b.get(), track (2), true, true);
    const auto old = listener.getCurrentHistoryList();
    later (30);

    newHistory();
    const auto fresh = listener.getCurrentHistoryList();
    ASSERT_NE (fresh, nullptr);
    ASSERT_NE (fresh, old);
    EXPECT_EQ (old->getRows()->getSize(), 1) << "A's entry closed and timed, B's never started";
    EXPECT_DOUBLE_EQ (old->getRows()->getRow (0)->getValue (playDuration).toDouble(), 30.0);

    const auto rows = entries();
    ASSERT_EQ (rows->getSize(), 2);
    EXPECT_EQ (rows->getRow (0)->getValue (startTime).toDouble(), (double) clockNow.toMilliseconds()) << "A plays: at once";
    EXPECT_EQ (rows->getRow (0)->getValue (relativeStart).toDouble(), 0.0);
    EXPECT_EQ (rows->getRow (1)->getValue (startTime).toDouble(), 0.0);
    EXPECT_EQ (a->resets, 0);
    EXPECT_EQ (b->resets, 1) << "B counts its play again";
    EXPECT_EQ (counterOf (1), 7) << "counted again by the new list";
    EXPECT_EQ (counterOf (2), 2);

    later (3);
    b->start();
    EXPECT_EQ (rows->getRow (1)->getValue (startTime).toDouble(), (double) clockNow.toMilliseconds());
    EXPECT_DOUBLE_EQ (rows->getRow (1)->getValue (relativeStart).toDouble(), 3.0);
}

TEST_F (History, DeletingTheListEndsTheHistoryAndTheNextLoadOpensAnother)
{
    a->loadTrack (a.get(), track (1), true, true);
    const auto first = listener.getCurrentHistoryUri();
    ASSERT_FALSE (first.isEmpty());
    stuff::DeleteNodeCommand (first, false, {}).execute();
    EXPECT_TRUE (listener.getCurrentHistoryUri().isEmpty());
    EXPECT_EQ (listener.getNumOpenEntries(), 0);

    later (61);
    b->loadTrack (b.get(), track (2), true, true);
    EXPECT_FALSE (listener.getCurrentHistoryUri().isEmpty());
    EXPECT_NE (listener.getCurrentHistoryUri().toString(), first.toString());
    EXPECT_EQ (entries()->getSize(), 1);
}

TEST_F (History, AfterACollectionSwitchTheNextLoadWritesToTheNewCollection)
{
    a->loadTrack (a.get(), track (1), true, true);
    a->start();
    later (30);
    const auto before = sql ("SELECT COUNT(*) FROM HistoryTracks");

    // The panel's part of a switch: the entries forgotten, the other collection's root.
    const auto otherFile = folder.file ("other.zindodb");
    {
        tracks_db::CollectionDatabase otherDatabase (otherFile);
        bool firstRun = false;
        ASSERT_TRUE (otherDatabase.openCollection (firstRun));
        ASSERT_TRUE (otherDatabase.exec (collection_files::musicRow (7)));
    }
    auto other = tracks_db::Collection::create (otherFile);
    ASSERT_NE (other, nullptr);
    listener.clearEntries();
    EXPECT_TRUE (listener.getCurrentHistoryUri().isEmpty());
    listener.historyRoot.setValue (other->getHistoryNode());
    zindo::test::runMessageLoopFor (20);

    a->loadTrack (a.get(), other->findTrack (lube::Id ((std::uint64_t) 7)), true, true);
    ASSERT_NE (listener.getCurrentHistoryList(), nullptr);
    EXPECT_TRUE (listener.getCurrentHistoryList()->isInSubtreeOf (other->getHistoryNode().get()));
    EXPECT_EQ (sql ("SELECT COUNT(*) FROM HistoryTracks"), before) << "nothing more written to the old collection";
    EXPECT_EQ (collection_files::query (other->getCollectionRepository()->getDatabase(), "SELECT COUNT(*) FROM HistoryTracks"),
               juce::StringArray ({ "1" }));

    // The new root's triggers drive the listener now.
    auto* otherRoot = dynamic_cast<tracks::TrackListNode*> (other->getHistoryNode().get());
    ASSERT_NE (otherRoot, nullptr);
    tracks_db::EndHistoryCommand (core::Ref<tracks_db::HistoryRootModel> (dynamic_cast<tracks_db::HistoryRootModel*> (otherRoot->getModel().get())))
        .execute();
    zindo::test::runMessageLoopFor (20);
    EXPECT_EQ (listener.getCurrentHistoryList(), nullptr);
    listener.historyRoot.setValue (nullptr);
    zindo::test::runMessageLoopFor (20);
}

} // namespace

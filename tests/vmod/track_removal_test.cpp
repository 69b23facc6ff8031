// Removing collection tracks from their menus on a real collection file, with scripted decks:
// the question while a deck holds one of them, the collection's own question, and recordings
// with their files and their session's slots.

#include "FakePlayers.h"
#include "HookedCollectionInput.h"

#include "support/GuiTest.h"
#include "tracks-db/CollectionFixture.h"

#include "stuff/Questions.h"
#include "stuff/RepositoryRegistry.h"
#include "tracks-db/commands/CollectionTrackCommands.h"
#include "vmod/CollectionFiles.h"
#include "vmod/CollectionInputPort.h"
#include "vmod/TrackMaintenanceCommands.h"
#include "vmod/TrackStatusItems.h"

#include "tracks-db/CollectionTrack.h"
#include "tracks-db/TrackListModels.h"
#include "tracks/list/TrackListNode.h"
#include "stuff/NodeListener.h"
#include "tracks/MediaFixtures.h"
#include "tracks/TrackPropertyIds.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

namespace
{

class TrackRemoval : public collection_files::OpenCollectionOf<zindo::test::GuiTest>
{
protected:
    stuff::Uri uriOf (std::initializer_list<int> ids) { return vmod_test::musicSelection (*collection, ids); }

    /** The collection rows of the ids, as a menu's selection gives them. */
    core::Ref<stuff::Rows> uriRows (std::initializer_list<int> ids) { return stuff::findRows (uriOf (ids), true); }

    vmod_test::HookedCollectionInput input;
};

TEST_F (TrackRemoval, RemovingATrackADeckHoldsAsksAboutThePlaybackAndRecordingsOfferTheirFiles)
{
    const auto recordingFile = folder.file ("rec/set.wav");
    ASSERT_TRUE (recordingFile.getParentDirectory().createDirectory());
    ASSERT_TRUE (recordingFile.replaceWithText ("recorded"));
    open ({ collection_files::musicRow (1), collection_files::musicRow (2), collection_files::musicRow (3),
            "INSERT INTO Music (id, fullpath, duration, isRecording, recordedSessionPath) VALUES (4, '"
                + recordingFile.getFullPathName() + "', 60.0, 1, '/History/Set')",
            "INSERT INTO Music (id, fullpath, duration, isRecording) VALUES (5, '" + folder.file ("rec/other.wav").getFullPathName()
                + "', 60.0, 1)",
            "INSERT INTO History VALUES (20, 0, 1610612736, 'Set', 0, 1, 0, 4, 4, 0, 0, 0, 0)" });
    ASSERT_TRUE (folder.file ("rec/other.wav").replaceWithText ("recorded"));
    input.setValue (collection);

    core::Ref<players_test::FakePlayer> a { new players_test::FakePlayer (1) }, b { new players_test::FakePlayer (2) };
    vmod::setDeckPlayersFunction ([&] { return std::vector<vmod::Player*> { a.get(), b.get() }; });
    juce::StringArray questions;
    int answer = 0;
    stuff::setQuestionAsker ([&] (const stuff::Question& q)
    {
        questions.add (q.title + "|" + q.text);
        return answer;
    });
    struct Restore
    {
        ~Restore()
        {
            vmod::setDeckPlayersFunction ({});
            stuff::setQuestionAsker ({});
        }
    } restore;
    const auto ids = [this] { return sql ("SELECT id FROM Music ORDER BY id").joinIntoString (","); };
    const juce::String playback = "Remove|\nAudio playback will be stopped and players will be emptied. Are you sure you want to continue?";

    // Deck A plays track 1: one question, and Cancel removes nothing.
    a->item = track (1);
    a->playing = true;
    auto result = vmod::RemoveTracksCommand (uriOf ({ 2, 1 }), 0).execute();
    ASSERT_NE (result, nullptr);
    EXPECT_EQ (result->getCode(), 0);
    EXPECT_EQ (dynamic_cast<lube::Status*> (result.get())->getMessage(), "Aborted");
    EXPECT_EQ (questions, juce::StringArray ({ playback }));
    EXPECT_EQ (ids(), "1,2,3,4,5");

    answer = 1;
    vmod::RemoveTracksCommand (uriOf ({ 2, 1 }), 0).execute();
    EXPECT_EQ (questions.size(), 2) << "the playback question only";
    EXPECT_EQ (ids(), "3,4,5");

    // Both decks free: the collection's question, none with Ctrl.
    a->item = nullptr;
    a->playing = false;
    questions.clear();
    answer = 0;
    vmod::RemoveTracksCommand (uriOf ({ 3 }), 0).execute();
    ASSERT_EQ (questions.size(), 1);
    EXPECT_EQ (questions[0], "Remove|Are you sure you want to remove the selected tracks?\n(Press CTRL + Delete to remove immediately)");
    EXPECT_EQ (ids(), "3,4,5");

    // A recording: Cancel keeps its file, the track goes and leaves its session's slots, and the
    // session stops recording: saved, drawn with the list's plain icon, and put back under its
    // parent so that the views show it as a plain list.
    const auto sessionNode = stuff::findNode (stuff::Uri (collection->getSchemeKey(), stuff::Path ("/History/Set")));
    auto* sessionList = dynamic_cast<tracks::TrackListNode*> (sessionNode.get());
    ASSERT_NE (sessionList, nullptr);
    auto* session = dynamic_cast<tracks_db::HistoryModel*> (sessionList->getModel().get());
    ASSERT_NE (session, nullptr);
    ASSERT_TRUE (session->isRecording());
    const auto sessionParent = sessionList->getParent();
    ASSERT_NE (sessionParent, nullptr);
    struct Heard : stuff::NodeListener
    {
        void nodeRemoved (stuff::Node*) override { events.add ("removed"); }
        void childrenChanged (stuff::Node*) override { events.add ("children"); }
        juce::StringArray events;
    } ownEvents, parentEvents;
    sessionList->addListener (&ownEvents);
    sessionParent->addListener (&parentEvents);

    questions.clear();
    vmod::RemoveTracksCommand (uriOf ({ 4 }), tracks_db::RemoveCollectionTracksCommand::ctrlFlag).execute();
    sessionList->removeListener (&ownEvents);
    sessionParent->removeListener (&parentEvents);
    EXPECT_EQ (questions, juce::StringArray ({ "Delete|\nPermanently delete related recording files?" }));
    EXPECT_TRUE (recordingFile.existsAsFile());
    EXPECT_EQ (ids(), "3,5");
    EXPECT_EQ (sql ("SELECT recordingSession || ',' || mixTrackId || ',' || channelATrackId FROM History WHERE id = 20").joinIntoString ("/"), "0,0,0");
    EXPECT_FALSE (session->isRecording());
    EXPECT_NE (session->findIcon (2), nullptr);
    EXPECT_EQ (sessionList->getIcon (0), session->findIcon (2));
    EXPECT_EQ (sessionList->getParent(), sessionParent) << "re-added to the same parent";
    bool held = false;
    for (int i = 0; i < sessionParent->getNumChildren(); ++i)
        held = held || sessionParent->getChildAt (i) == sessionNode;
    EXPECT_TRUE (held);
    EXPECT_EQ (ownEvents.events, juce::StringArray ({ "removed" }));
    EXPECT_EQ (parentEvents.events, juce::StringArray ({ "children", "children" })) << "taken out, then put back";

    // OK deletes the file.
    answer = 1;
    vmod::RemoveTracksCommand (uriOf ({ 5 }), tracks_db::RemoveCollectionTracksCommand::ctrlFlag).execute();
    EXPECT_FALSE (folder.file ("rec/other.wav").existsAsFile());
    EXPECT_EQ (ids(), "3");
}

TEST_F (TrackRemoval, ReloadingTagsTakesTheFilesValuesBackAndMarksTheGoneOnesMissing)
{
    namespace ids = tracks::TrackPropertyIds;
    juce::StringArray seed;
    for (int id = 1; id <= 3; ++id)
    {
        const auto mp3 = folder.file ("tags/" + juce::String (id) + ".mp3");
        ASSERT_TRUE (mp3.getParentDirectory().createDirectory());
        const auto bytes = tracks::test::makeMp3 (40);
        ASSERT_TRUE (mp3.replaceWithData (bytes.getData(), bytes.getSize()));
        seed.add ("INSERT INTO Music (id, fullpath, duration, name, artist, bpm, artworkStatus) VALUES (" + juce::String (id) + ", '"
                  + mp3.getFullPathName() + "', 1.0, 'Title " + juce::String (id) + "', 'Artist', " + (id == 2 ? "0" : "124")
                  + ", 1)");
    }
    open (seed);
    const auto music = collection->getMusicRows();
    ASSERT_EQ (vmod::UpdateTracksTagCommand (core::Ref<stuff::Rows> (music.get())).execute(), nullptr);

    // The collection's values drift from the files' (without writing them back), and one file goes.
    for (int id = 1; id <= 3; ++id)
    {
        auto* stored = dynamic_cast<tracks_db::CollectionTrack*> (track (id).get());
        ASSERT_NE (stored, nullptr);
        stored->setValueQuietly (ids::name, lube::Value (juce::String ("Changed")));
        stored->setValueQuietly (ids::bpm, lube::Value (99.0));
    }
    ASSERT_TRUE (folder.file ("tags/3.mp3").deleteFile());

    const auto result = vmod::ReloadTracksTagCommand (core::Ref<stuff::Rows> (music.get())).execute();
    ASSERT_NE (result, nullptr);
    EXPECT_EQ (result->getCode(), 0);
    EXPECT_EQ (track (1)->getValue (ids::name).toString(), "Title 1");
    EXPECT_EQ (track (2)->getValue (ids::name).toString(), "Title 2");
    EXPECT_NEAR (track (1)->getValue (ids::bpm).toDouble(), 124.0, 0.01);
    EXPECT_NEAR (track (2)->getValue (ids::bpm).toDouble(), 99.0, 0.01) << "a file without tempo keeps the collection's";
    EXPECT_EQ (track (1)->getValue (ids::artworkStatus).toDouble(), 0.0) << "the artwork is looked for again";
    EXPECT_EQ (track (3)->getValue (ids::name).toString(), "Changed") << "its file is gone";
    EXPECT_TRUE (track (3)->getStatus().contains (1)) << "marked missing";
    EXPECT_FALSE (track (1)->getStatus().contains (1));
    EXPECT_EQ (vmod::TracksUpdater::describe (juce::String::repeatedString ("x", 60)), juce::String::repeatedString ("x", 47) + "...");
    EXPECT_EQ (vmod::TracksUpdater::describe (juce::String::repeatedString ("x", 50)), juce::String::repeatedString ("x", 50));
}

TEST_F (TrackRemoval, ReloadingTagsRunsInOneTransactionLeavesWaveAndAiffFilesAlonePairsKeysWithCommentsAndSkipsMixedSelections)
{
    namespace ids = tracks::TrackPropertyIds;
    juce::StringArray seed;
    for (int id = 1; id <= 2; ++id)
    {
        const auto mp3 = folder.file ("tags/" + juce::String (id) + ".mp3");
        ASSERT_TRUE (mp3.getParentDirectory().createDirectory());
        const auto bytes = tracks::test::makeMp3 (40);
        ASSERT_TRUE (mp3.replaceWithData (bytes.getData(), bytes.getSize()));
        seed.add ("INSERT INTO Music (id, fullpath, duration, name, comments, key) VALUES (" + juce::String (id) + ", '" + mp3.getFullPathName()
                  + "', 1.0, 'Title " + juce::String (id) + "', '" + (id == 1 ? "8A - Energy 6" : "warm") + "', '')");
    }
    const auto wave = tracks::test::writePcm (folder.file ("tags/3.wav"), 44100.0, 2, 16, 4410);
    seed.add ("INSERT INTO Music (id, fullpath, duration, name) VALUES (3, '" + wave.getFullPathName() + "', 1.0, 'Wave')");
    const auto aiff = tracks::test::writePcm (folder.file ("tags/6.aiff"), 44100.0, 2, 16, 4410);
    seed.add ("INSERT INTO Music (id, fullpath, duration, name) VALUES (6, '" + aiff.getFullPathName() + "', 1.0, 'Aiff')");
    seed.add ("INSERT INTO Music (id, fullpath, duration, name, cloudProperties) VALUES (4, 'remote-track://svc/42', 1.0, 'Remote', "
              "'<cloudproperties><VALUE name=\"internalID\" val=\"42\"/></cloudproperties>')");
    seed.add ("INSERT INTO Music (id, fullpath, duration, name) VALUES (5, 'remote-track://svc/43', 1.0, 'Unknown')");
    open (seed);
    const auto music = collection->getMusicRows();
    ASSERT_EQ (vmod::UpdateTracksTagCommand (core::Ref<stuff::Rows> (uriRows ({ 1, 2 }).get())).execute(), nullptr);

    for (int id : { 1, 2, 3, 6 })
        dynamic_cast<tracks_db::CollectionTrack&> (*track (id)).setValueQuietly (ids::name, lube::Value (juce::String ("Changed")));
    dynamic_cast<tracks_db::CollectionTrack&> (*track (2)).setValueQuietly (ids::key, lube::Value (juce::String ("Cm")));

    // A local and a remote track together: neither phase pairs, only the marks change.
    track (4)->setStatusValue (1, 0.0f);
    ASSERT_NE (vmod::ReloadTracksTagCommand (uriRows ({ 1, 4, 5 })).execute(), nullptr);
    EXPECT_EQ (track (1)->getValue (ids::name).toString(), "Changed");
    EXPECT_FALSE (track (4)->getStatus().contains (1)) << "its service's id was read";
    EXPECT_TRUE (track (5)->getStatus().contains (1)) << "no cloud properties: missing";

    // The local tracks alone, with every statement the collection file receives counted.
    juce::StringArray statements;
    sqlite3_trace_v2 (database->getConnection(), SQLITE_TRACE_STMT,
                      [] (unsigned, void* context, void* statement, void*) -> int
                      {
                          if (auto* sql = sqlite3_sql (static_cast<sqlite3_stmt*> (statement)))
                              {
                                  const juce::String text (sql);
                                  static_cast<juce::StringArray*> (context)->add (text.startsWith ("BEGIN") || text.startsWith ("COMMIT")
                                                                                      ? text
                                                                                      : text.upToFirstOccurrenceOf (" ", false, false));
                              }
                          return 0;
                      },
                      &statements);
    ASSERT_NE (vmod::ReloadTracksTagCommand (uriRows ({ 1, 2, 3, 6 })).execute(), nullptr);
    sqlite3_trace_v2 (database->getConnection(), 0, nullptr, nullptr);

    // The tags' changes are written inside the one transaction, not after it.
    EXPECT_EQ (statements, juce::StringArray ({ "BEGIN EXCLUSIVE;", "UPDATE", "UPDATE", "COMMIT;" }));
    EXPECT_EQ (track (1)->getValue (ids::name).toString(), "Title 1");
    EXPECT_EQ (track (3)->getValue (ids::name).toString(), "Changed") << "a WAV file's tags are not read back";
    EXPECT_EQ (track (6)->getValue (ids::name).toString(), "Changed") << "nor an AIFF file's";
    EXPECT_FALSE (track (6)->getStatus().contains (1)) << "its file is there";
    EXPECT_FALSE (track (1)->getValue (ids::key).toString().isEmpty()) << "the comments begin with a key code";
    EXPECT_EQ (track (2)->getValue (ids::key).toString(), "Cm") << "a file without a key keeps the collection's";
}

} // namespace

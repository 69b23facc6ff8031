// Removing collection tracks from their menus on a real collection file, with scripted decks:
// the question while a deck holds one of them, the collection's own question, and recordings
// with their files and their session's slots.

#include "FakePlayers.h"
#include "HookedCollectionInput.h"

#include "support/GuiTest.h"
#include "tracks-db/CollectionFixture.h"

#include "stuff/Questions.h"
#include "tracks-db/commands/CollectionTrackCommands.h"
#include "vmod/CollectionFiles.h"
#include "vmod/CollectionInputPort.h"
#include "vmod/TrackMaintenanceCommands.h"
#include "vmod/TrackStatusItems.h"

#include "tracks-db/CollectionTrack.h"
#include "tracks/MediaFixtures.h"
#include "tracks/TrackPropertyIds.h"

#include <gtest/gtest.h>

namespace
{

class TrackRemoval : public collection_files::OpenCollectionOf<zindo::test::GuiTest>
{
protected:
    stuff::Uri uriOf (std::initializer_list<int> ids) { return vmod_test::musicSelection (*collection, ids); }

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
    // session stops recording.
    questions.clear();
    vmod::RemoveTracksCommand (uriOf ({ 4 }), tracks_db::RemoveCollectionTracksCommand::ctrlFlag).execute();
    EXPECT_EQ (questions, juce::StringArray ({ "Delete|\nPermanently delete related recording files?" }));
    EXPECT_TRUE (recordingFile.existsAsFile());
    EXPECT_EQ (ids(), "3,5");
    EXPECT_EQ (sql ("SELECT recordingSession || ',' || mixTrackId || ',' || channelATrackId FROM History WHERE id = 20").joinIntoString ("/"), "0,0,0");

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

} // namespace

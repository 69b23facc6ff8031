// The recorder's link to the open collection, on a real collection file and the collection
// panel's history listener: the recording session's history list, the marks of an added
// recording and the list's record, read back from the file once the collection has closed.

#include "program/RecorderCollectionLink.h"

#include "CollectionFixture.h"
#include "pipes/ConnectionPort.h"
#include "stuff/RepositoryRegistry.h"
#include "stuff/RowsWork.h"
#include "support/MessageLoop.h"
#include "tracks-db/TrackListModels.h"
#include "tracks/list/TrackListNode.h"
#include "vmod/Player.h"

#include <gtest/gtest.h>

namespace
{

using zindo::test::runMessageLoopUntil;

class RecorderLink : public collection_files::OpenCollection
{
protected:
    RecorderLink()
    {
        juce::StringArray seed;
        for (int id = 1; id <= 3; ++id)
            seed.add (collection_files::musicRow (id));
        open (seed);
        history.historyRoot.setValue (collection->getHistoryNode());
        EXPECT_TRUE (runMessageLoopUntil ([this] { return history.newHistory.isConnected(); }));
        link.getCollectionPort().connectTo (program, false);
        program.setValue (collection);
        EXPECT_TRUE (runMessageLoopUntil ([this] { return link.getCollection() == collection; }));
    }

    ~RecorderLink() override { closeAll(); }

    // Everything lets go of the collection, which writes its queued changes as it closes.
    void closeAll()
    {
        program.setValue (nullptr);
        runMessageLoopUntil ([this] { return link.getCollection() == nullptr; });
        history.historyRoot.setValue (nullptr);
        history.clearEntries();
        zindo::test::runMessageLoopFor (20);
        database = nullptr;
        collection = nullptr;
    }

    tracks_db::HistoryModel* currentModel()
    {
        auto* node = dynamic_cast<tracks::TrackListNode*> (stuff::findNode (link.getCurrentHistoryList()).get());
        return node != nullptr ? dynamic_cast<tracks_db::HistoryModel*> (node->getModel().get()) : nullptr;
    }

    vmod::HistoryPlayerListener history;
    pipes::RefConnectionPort<core::Ref<tracks_db::Collection>> program;
    brelvox::RecorderCollectionLink link { history, nullptr, nullptr };
};

TEST_F (RecorderLink, ARecordingSessionKeepsItsMarkedTracksAndItsListRecordsThemInTheFile)
{
    EXPECT_EQ (link.getCollectionNode(), collection->getRootUri()) << "recorded files go to the Music node";
    EXPECT_TRUE (link.getCurrentHistoryList().isEmpty());

    // The recording's own history list: the panel's current list, marked as a recording.
    link.newHistory (true);
    ASSERT_TRUE (runMessageLoopUntil ([this] { return ! link.getCurrentHistoryList().isEmpty(); }));
    auto* model = currentModel();
    ASSERT_NE (model, nullptr);
    EXPECT_TRUE (model->isRecording());
    const auto session = link.getCurrentHistoryList();
    const auto listName = stuff::findNode (session)->getName();

    // The mix and channel A were added as tracks 2 and 3; track 1 is no recording.
    EXPECT_EQ (link.markRecorded (lube::Id (2), session.toString()), "/music/2.mp3");
    EXPECT_EQ (link.markRecorded (lube::Id (3), session.toString()), "/music/3.mp3");
    EXPECT_EQ (link.markRecorded (lube::Id (99), session.toString()), "") << "no such track";
    velqa::RecordedTracks tracks;
    tracks.mix = lube::Id (2);
    tracks.channelA = lube::Id (3);
    link.storeRecordedTracks (session, tracks);
    link.storeRecordedTracks (collection->getRootUri(), tracks); // not a history list: nothing

    // "All Recordings" narrows the Music rows to the two at once.
    {
        const auto recordings = stuff::findNode (collection->getRootUri())->getChild ("AllRecordings");
        ASSERT_NE (recordings, nullptr);
        const auto selection = recordings->getSelectionUri();
        EXPECT_EQ (stuff::selectPositions (*collection->getMusicRows(), *selection.getQuery()).getCount(), 2);
    }

    // The one recording list records the mix and channel A, nothing else.
    EXPECT_EQ (sql ("SELECT name || ' ' || videoTrackId || ' ' || mixTrackId || ' ' || channelATrackId || ' ' || channelBTrackId"
                    " || ' ' || channelCTrackId || ' ' || channelDTrackId || ' ' || auxTrackId FROM History WHERE recordingSession = 1")
                  .joinIntoString ("|"),
               listName + " 0 2 3 0 0 0 0");

    // The session ends: the panel has no current list until the next one starts.
    link.endHistory();
    EXPECT_TRUE (runMessageLoopUntil ([this] { return link.getCurrentHistoryList().isEmpty(); }));

    closeAll();
    juce::StringArray marks;
    marks.add ("2 " + session.toString());
    marks.add ("3 " + session.toString());
    EXPECT_EQ (collection_files::queryFile (file, "SELECT id || ' ' || recordedSessionPath FROM Music WHERE isRecording = 1 ORDER BY id")
                   .joinIntoString ("|"),
               marks.joinIntoString ("|"));
}

TEST_F (RecorderLink, WithoutAnOpenCollectionNothingIsReachedAndTheFileStaysAsItWas)
{
    closeAll();
    EXPECT_TRUE (link.getCollectionNode().isEmpty());
    link.newHistory (true);
    EXPECT_EQ (link.markRecorded (lube::Id (1), "x"), "");
    link.storeRecordedTracks (stuff::Uri(), {});
    EXPECT_EQ (collection_files::queryFile (file, "SELECT count(*) FROM History WHERE recordingSession = 1"), juce::StringArray (juce::String ("0")));
    EXPECT_EQ (collection_files::queryFile (file, "SELECT count(*) FROM Music WHERE isRecording = 1"), juce::StringArray (juce::String ("0")));
}

} // namespace

#include "tracks-db/ArtworkRetrievalTask.h"
#include "tracks-db/ArtworkRetrievers.h"

#include "lube/types/StringTypes.h"
#include "support/MessageLoop.h"
#include "task/TaskManager.h"
#include "tracks/TrackPropertyIds.h"

#include <gtest/gtest.h>

namespace
{

using tracks_db::AlbumArtworkRetriever;
using tracks_db::TrackArtworkRetriever;
using zindo::test::runMessageLoopUntil;

using TrackRef = core::Ref<tracks_db::CollectionTrack>;
using AlbumRef = core::Ref<tracks::AlbumRow>;

class ArtworkRetrievers : public ::testing::Test
{
protected:
    ArtworkRetrievers()
    {
        juce::MessageManager::getInstance();
        database.setFile (juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("unused.zindodb"));
        database.open();
    }

    ~ArtworkRetrievers() override
    {
        tracks_db::releaseArtworkRetrievers();
        zindo::test::runMessageLoopFor (20);
        juce::MessageManager::deleteInstance();
    }

    static TrackRef trackAt (lube::Id id, const juce::String& location, const juce::String& artworkUrl = {})
    {
        TrackRef track (new tracks_db::CollectionTrack (id));
        track->setValue (tracks::TrackPropertyIds::fullpath, lube::Value (std::in_place_type<lube::StringType>, location));
        track->setValue (tracks::TrackPropertyIds::artworkUrl, lube::Value (std::in_place_type<lube::StringType>, artworkUrl));
        return track;
    }

    template <class TaskClass>
    static const TaskClass& retrievalOf (const core::Ref<task::AsyncThreadedTask>& attached)
    {
        return dynamic_cast<const TaskClass&> (*attached->getDecoratedTask());
    }

    task::TaskManager manager { 2 };
    tracks_db::CollectionDatabase database;
};

TEST_F (ArtworkRetrievers, ATrackGetsOneRetrievalOnTheArtworkThreadAndKeepsIt)
{
    auto& retriever = *TrackArtworkRetriever::getInstance();
    retriever.setTaskManager (&manager);
    const auto track = trackAt (lube::Id (4), "/music/a.mp3", "https://ignored.example/a.jpg");

    EXPECT_FALSE (retriever.requestArtwork (track)) << "not bound to a collection";
    retriever.setDatabase (&database, false);
    EXPECT_FALSE (retriever.requestArtwork (track)) << "its database is not open";

    retriever.setDatabase (&database, true);
    ASSERT_TRUE (retriever.requestArtwork (track));
    EXPECT_FALSE (retriever.requestArtwork (track)) << "one retrieval per track";

    const auto attached = track->getArtworkTask();
    ASSERT_NE (attached, nullptr);
    EXPECT_EQ (attached->getJob()->getThreadIndex(), 1);
    EXPECT_EQ (attached->getJob()->getPriority(), 1.0f);

    const auto& retrieval = retrievalOf<tracks_db::TrackArtworkRetrievalTask> (attached);
    EXPECT_EQ (retrieval.getName(), "Track Artwork Retrieval");
    EXPECT_EQ (retrieval.getDatabase(), &database);
    EXPECT_EQ (retrieval.getLocation(), "/music/a.mp3");
    EXPECT_EQ (retrieval.getArtworkUrl(), "") << "a file has no artwork address";

    EXPECT_TRUE (runMessageLoopUntil ([&] { return ! retriever.hasTask (track); })) << "the ended retrieval is let go";
    EXPECT_TRUE (retriever.requestArtwork (track)) << "and a new one may start";
}

TEST_F (ArtworkRetrievers, ARemoteTrackIsLookedUpAtItsArtworkAddress)
{
    auto& retriever = *TrackArtworkRetriever::getInstance();
    retriever.setTaskManager (&manager);
    retriever.setDatabase (&database, true);
    const auto track = trackAt (lube::Id (5), "remote-track://service/123", "https://art.example/123.jpg");

    ASSERT_TRUE (retriever.requestArtwork (track));
    const auto& retrieval = retrievalOf<tracks_db::TrackArtworkRetrievalTask> (track->getArtworkTask());
    EXPECT_EQ (retrieval.getLocation(), "remote-track://service/123");
    EXPECT_EQ (retrieval.getArtworkUrl(), "https://art.example/123.jpg");
}

TEST_F (ArtworkRetrievers, AnAlbumGetsItsRetrievalByAlbumId)
{
    auto& retriever = *AlbumArtworkRetriever::getInstance();
    retriever.setTaskManager (&manager);
    retriever.setDatabase (&database, true);
    AlbumRef album (new tracks::AlbumRow (lube::Id (12)));

    ASSERT_TRUE (retriever.requestArtwork (album));
    EXPECT_FALSE (retriever.requestArtwork (album));

    const auto& retrieval = retrievalOf<tracks_db::AlbumArtworkRetrievalTask> (album->getArtworkTask());
    EXPECT_EQ (retrieval.getName(), "Album Artwork Retrieval");
    EXPECT_EQ (retrieval.getAlbumId(), lube::Id (12));
    EXPECT_EQ (album->getArtworkTask()->getJob()->getThreadIndex(), 1);
}

TEST_F (ArtworkRetrievers, TheEmptyArtworkIsOneSharedEmptyObject)
{
    const auto& empty = TrackArtworkRetriever::getInstance()->getEmptyArtwork();
    const auto artwork = empty.getObjectRef<tracks::ArtworkObject>();

    ASSERT_NE (artwork, nullptr);
    EXPECT_TRUE (artwork->isEmpty());

    const lube::Value copy (empty);
    EXPECT_EQ (copy.getObjectRef<tracks::ArtworkObject>(), artwork) << "values share the object";
    EXPECT_NE (AlbumArtworkRetriever::getInstance()->getEmptyArtwork().getObjectRef<tracks::ArtworkObject>(), artwork);
}

TEST_F (ArtworkRetrievers, AfterTheirReleaseTheNextUseMakesNewUnboundRetrievers)
{
    TrackArtworkRetriever::getInstance()->setDatabase (&database, true);
    AlbumArtworkRetriever::getInstance()->setDatabase (&database, true);

    tracks_db::releaseArtworkRetrievers();

    ASSERT_NE (TrackArtworkRetriever::getInstance(), nullptr);
    ASSERT_NE (AlbumArtworkRetriever::getInstance(), nullptr);
    EXPECT_EQ (TrackArtworkRetriever::getInstance()->getDatabase(), nullptr);
    EXPECT_FALSE (AlbumArtworkRetriever::getInstance()->isDatabaseOpen());
    EXPECT_EQ (TrackArtworkRetriever::getInstance(), TrackArtworkRetriever::getInstance());
}

} // namespace

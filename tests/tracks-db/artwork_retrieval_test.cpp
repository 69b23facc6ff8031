#include "CollectionFixture.h"
#include "support/LoopbackHttpStub.h"
#include "support/MessageLoop.h"
#include "tracks/MediaFixtures.h"

#include "lube/types/ObjectType.h"
#include "task/TaskManager.h"
#include "tracks-db/Albums.h"
#include "tracks-db/ArtworkRetrievalTask.h"
#include "tracks-db/ArtworkRetrievers.h"
#include "tracks/ArtworkObject.h"
#include "tracks/MediaFileInfo.h"

#include <gtest/gtest.h>

namespace
{

using collection_files::musicRow;
using tracks_db::AlbumArtworkRetrievalTask;
using tracks_db::TrackArtworkRetrievalTask;

// A picture as "WxH", or "none".
juce::String sizeOf (const juce::Image& image)
{
    return image.isValid() ? juce::String (image.getWidth()) + "x" + juce::String (image.getHeight()) : "none";
}

juce::String sizeOf (const lube::Value& value)
{
    const auto artwork = value.getObjectRef<tracks::ArtworkObject>();
    return artwork == nullptr ? "no object" : sizeOf (artwork->getImage());
}

class ArtworkRetrieval : public collection_files::OpenCollection
{
protected:
    // An MP3 whose tags hold a PNG cover of the size.
    juce::String songWithCover (const juce::String& name, int width, int height)
    {
        const auto song = media.write (name, tracks::test::makeMp3 (20));
        if (width > 0)
        {
            const auto cover = media.write (name + ".png", tracks::test::makePicture (width, height));
            tracks::MediaFileInfo writer (song.getFullPathName(), false);
            writer.setWriteThrough (true);
            EXPECT_TRUE (writer.tagger != nullptr && writer.tagger->writeArtwork (cover, {}));
        }
        return song.getFullPathName();
    }

    static juce::String quoted (const juce::String& s) { return "'" + s.replace ("'", "''") + "'"; }

    // The stored state of a row: "status:picture".
    juce::String stored (const juce::String& table, int id)
    {
        sqlite3_stmt* handle = nullptr;
        const auto sqlText = "SELECT ifnull(artworkStatus, 'NULL'), artwork FROM " + table + " WHERE id = " + juce::String (id);
        sqlite3_prepare_v2 (database->getConnection(), sqlText.toRawUTF8(), -1, &handle, nullptr);
        juce::String result ("missing");
        if (sqlite3_step (handle) == SQLITE_ROW)
        {
            const auto* status = reinterpret_cast<const char*> (sqlite3_column_text (handle, 0));
            const auto* bytes = sqlite3_column_blob (handle, 1);
            const auto size = sqlite3_column_bytes (handle, 1);
            result = juce::String (status) + ":"
                     + (bytes == nullptr ? juce::String ("NULL") : sizeOf (juce::ImageFileFormat::loadFrom (bytes, (size_t) size)));
        }
        sqlite3_finalize (handle);
        return result;
    }

    // Runs a retrieval at once on this thread and answers its properties 1 and 2.
    struct Published
    {
        bool ran = false;
        lube::Value artwork, album;
        bool hasArtwork = false, hasAlbum = false;
    };

    template <class Task>
    Published run (Task& task)
    {
        Published out;
        out.ran = task.start (nullptr);
        out.hasArtwork = task.getProperty (lube::Id (1), out.artwork);
        out.hasAlbum = task.getProperty (lube::Id (2), out.album);
        return out;
    }

    Published retrieveTrack (const juce::String& location, const juce::String& url = {})
    {
        TrackArtworkRetrievalTask task (database, location, url);
        return run (task);
    }

    tracks::test::TempFolder media;
};

TEST_F (ArtworkRetrieval, ACoverIsScaledToFitAHundredPixelsAndStoredWithTheTrackAndItsNewAlbum)
{
    struct Case { int width, height; const char* expected; };
    const Case cases[] = { { 400, 200, "100x50" }, { 200, 400, "50x100" }, { 50, 50, "100x100" } };

    juce::StringArray seed;
    for (int i = 0; i < 3; ++i)
    {
        const auto album = juce::String ("Album ") + juce::String (i);
        seed.add ("INSERT INTO Music (id, fullpath, album, albumArtist) VALUES (" + juce::String (i + 1) + ", "
                  + quoted (songWithCover ("s" + juce::String (i) + ".mp3", cases[i].width, cases[i].height)) + ", '" + album
                  + "', 'X')");
        seed.add ("INSERT INTO Albums (id, title, artist) VALUES (" + juce::String (i + 11) + ", '" + album + "', 'X')");
    }
    open (seed);

    for (int i = 0; i < 3; ++i)
    {
        const auto location = sql ("SELECT fullpath FROM Music WHERE id = " + juce::String (i + 1))[0];
        const auto published = retrieveTrack (location);
        EXPECT_TRUE (published.ran);
        EXPECT_EQ (sizeOf (published.artwork), cases[i].expected) << cases[i].width << "x" << cases[i].height;
        EXPECT_EQ (stored ("Music", i + 1), juce::String ("1:") + cases[i].expected);
        EXPECT_EQ (published.album.getInt32(), i + 11);
        EXPECT_EQ (stored ("Albums", i + 11), juce::String ("1:") + cases[i].expected);
    }
}

TEST_F (ArtworkRetrieval, AnAlbumIsWrittenOnceByTheFirstOfItsTracks)
{
    open ({ "INSERT INTO Music (id, fullpath, album, albumArtist) VALUES (1, " + quoted (songWithCover ("a.mp3", 400, 200))
                + ", 'A', 'X'), (2, " + quoted (songWithCover ("b.mp3", 50, 50)) + ", 'A', 'X'), (3, "
                + quoted (songWithCover ("bare.mp3", 0, 0)) + ", 'A', 'X')",
            "INSERT INTO Albums (id, title, artist) VALUES (5, 'A', 'X')" });

    EXPECT_EQ (retrieveTrack (sql ("SELECT fullpath FROM Music WHERE id = 1")[0]).album.getInt32(), 5);
    const auto second = retrieveTrack (sql ("SELECT fullpath FROM Music WHERE id = 2")[0]);
    EXPECT_TRUE (second.hasArtwork);
    EXPECT_FALSE (second.hasAlbum) << "the album was looked up already";
    EXPECT_EQ (stored ("Albums", 5), "1:100x50");

    // A file without a cover is looked up once: status 1 without a picture, nothing published.
    const auto bare = retrieveTrack (sql ("SELECT fullpath FROM Music WHERE id = 3")[0]);
    EXPECT_FALSE (bare.hasArtwork);
    EXPECT_EQ (stored ("Music", 3), "1:NULL");

    // Unknown tracks end quietly.
    EXPECT_TRUE (retrieveTrack ("/not/in/the/collection.mp3").ran);
}

TEST_F (ArtworkRetrieval, ATrackLookedUpWithoutAPictureGivesAnEmptyArtworkAndItsNullToANewAlbum)
{
    open ({ musicRow (1, "album, albumArtist, artworkStatus", "'A', 'X', 1"),
            "INSERT INTO Albums (id, title, artist) VALUES (9, 'A', 'X')" });

    const auto published = retrieveTrack ("/music/1.mp3");
    ASSERT_TRUE (published.hasArtwork);
    const auto artwork = published.artwork.getObjectRef<tracks::ArtworkObject>();
    ASSERT_NE (artwork, nullptr);
    EXPECT_TRUE (artwork->isEmpty());
    EXPECT_EQ (published.album.getInt32(), 9);
    EXPECT_EQ (stored ("Albums", 9), "1:NULL");
    EXPECT_EQ (stored ("Music", 1), "1:NULL");
}

TEST_F (ArtworkRetrieval, ARemoteTrackIsFetchedOnlyFromAnHttpAddress)
{
    zindo::test::LoopbackHttpStub server;
    ASSERT_TRUE (server.isListening());
    const auto png = tracks::test::makePicture (300, 150);
    server.setAnswer (200, std::string (static_cast<const char*> (png.getData()), png.getSize()), "image/png");

    const auto localPicture = media.write ("local.png", tracks::test::makePicture (40, 40));
    open ({ "INSERT INTO Music (id, fullpath) VALUES (1, 'remote-track://service/1'), (2, 'remote-track://service/2'), "
            "(3, 'remote-track://service/3'), (4, 'remote-track://service/4'), (5, 'remote-track://service/5')" });

    // Without an address the row stays as it was and the next look-up tries again.
    const auto none = retrieveTrack ("remote-track://service/1");
    EXPECT_TRUE (none.ran);
    EXPECT_FALSE (none.hasArtwork);
    EXPECT_EQ (stored ("Music", 1), "NULL:NULL");

    const auto fetched = retrieveTrack ("remote-track://service/2", server.getAddress() + "/cover.png");
    EXPECT_EQ (sizeOf (fetched.artwork), "100x50");
    EXPECT_EQ (stored ("Music", 2), "1:100x50");
    ASSERT_EQ (server.getRequestCount(), 1u);
    EXPECT_EQ (server.getRequests()[0].path, "/cover.png");

    // Other schemes are never opened: a local file would otherwise land in the collection.
    const juce::String refused[] = { juce::URL (localPicture).toString (false), "ftp://127.0.0.1/cover.png",
                                     "javascript:alert(1)" };
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_FALSE (TrackArtworkRetrievalTask::isFetchableAddress (refused[i])) << refused[i];
        const auto published = retrieveTrack ("remote-track://service/" + juce::String (3 + i), refused[i]);
        EXPECT_FALSE (published.hasArtwork) << refused[i];
        EXPECT_EQ (stored ("Music", 3 + i), "1:NULL") << "a failure is stored as looked up without a picture";
    }
    EXPECT_EQ (server.getRequestCount(), 1u);

    // Up to 5 MB are read (a noisy picture of about 2.4 MB is fine); a body over that is
    // dropped before decoding.
    juce::Image noise (juce::Image::RGB, 900, 900, false);
    juce::Random random (7);
    for (int y = 0; y < noise.getHeight(); ++y)
        for (int x = 0; x < noise.getWidth(); ++x)
            noise.setPixelAt (x, y, juce::Colour ((juce::uint32) random.nextInt() | 0xff000000u));
    juce::MemoryOutputStream large;
    juce::PNGImageFormat().writeImageToStream (noise, large);
    ASSERT_GT (large.getDataSize(), (size_t) 2 * 1024 * 1024);
    server.setAnswer (200, std::string (static_cast<const char*> (large.getData()), large.getDataSize()), "image/png");
    EXPECT_EQ (sizeOf (TrackArtworkRetrievalTask::fetchPicture (server.getAddress() + "/large.png")), "900x900");

    server.setAnswer (200, std::string (TrackArtworkRetrievalTask::maximumBytes + 1, 'x'), "image/png");
    EXPECT_FALSE (TrackArtworkRetrievalTask::fetchPicture (server.getAddress() + "/big.png").isValid());
}

TEST_F (ArtworkRetrieval, AnAlbumTaskReadsWhatItsTracksStored)
{
    juce::MemoryOutputStream png;
    juce::PNGImageFormat().writeImageToStream (juce::Image (juce::Image::RGB, 100, 40, true), png);
    open ({ "INSERT INTO Albums (id, title, artist, artworkStatus) VALUES (1, 'A', 'X', 1), (2, 'B', 'X', NULL), (3, 'C', 'X', 1)" });
    sqlite3_stmt* handle = nullptr;
    sqlite3_prepare_v2 (database->getConnection(), "UPDATE Albums SET artwork = ? WHERE id = 1", -1, &handle, nullptr);
    sqlite3_bind_blob (handle, 1, png.getData(), (int) png.getDataSize(), SQLITE_TRANSIENT);
    ASSERT_EQ (sqlite3_step (handle), SQLITE_DONE);
    sqlite3_finalize (handle);

    const struct { int album; const char* expected; } cases[] = { { 1, "100x40" }, { 2, "no object" }, { 3, "none" }, { 4, "no object" } };
    for (const auto& c : cases)
    {
        AlbumArtworkRetrievalTask task (database, lube::Id ((std::uint64_t) c.album));
        const auto published = run (task);
        EXPECT_TRUE (published.ran);
        EXPECT_EQ (sizeOf (published.album), c.expected) << c.album;
    }
}

TEST_F (ArtworkRetrieval, AnAlbumRowShowsTheArtworkItsRetrievalFound)
{
    open ({ "INSERT INTO Music (id, fullpath, album, albumArtist) VALUES (1, " + quoted (songWithCover ("a.mp3", 200, 400))
                + ", 'A', 'X')",
            "INSERT INTO Albums (id, title, artist) VALUES (3, 'A', 'X')" });
    task::TaskManager manager { 2 };
    auto* tracksRetriever = tracks_db::TrackArtworkRetriever::getInstance();
    auto* albumsRetriever = tracks_db::AlbumArtworkRetriever::getInstance();
    tracksRetriever->setTaskManager (&manager);
    tracksRetriever->setDatabase (database, true);
    albumsRetriever->setTaskManager (&manager);
    albumsRetriever->setDatabase (database, true);

    auto albums = collection->getAlbumsRows();
    ASSERT_EQ (albums->getSize(), 1);
    auto* album = dynamic_cast<tracks::AlbumRow*> (albums->getRow (0));
    ASSERT_NE (album, nullptr);

    // Not looked up yet: the album's own retrieval finds nothing, so showing it shows the
    // placeholder. The track's retrieval then gives the album its picture.
    EXPECT_EQ (sizeOf (album->getValue (tracks::TrackPropertyIds::artwork)), "none");
    auto track = collection->findTrack (lube::Id (1));
    track->getValue (tracks::TrackPropertyIds::artwork);
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return sizeOf (album->getArtwork()) == "50x100"; }));
    EXPECT_EQ (sizeOf (album->getValue (tracks::TrackPropertyIds::artwork)), "50x100");
    EXPECT_EQ (stored ("Albums", 3), "1:50x100");

    // A new model of the album (the collection opened again) finds it in the album cache.
    lube::Value cached;
    EXPECT_TRUE (tracks_db::AlbumArtworkCacher::getInstance()->find (lube::Id (3), cached));

    zindo::test::runMessageLoopUntil ([&] { return album->getArtworkTask() == nullptr; });
    tracks_db::releaseArtworkRetrievers();
    zindo::test::runMessageLoopFor (20);
}

TEST_F (ArtworkRetrieval, AnAlbumRowRetrievesWhatIsStoredAndStoresWhatItIsGiven)
{
    juce::MemoryOutputStream png;
    juce::PNGImageFormat().writeImageToStream (juce::Image (juce::Image::RGB, 80, 60, true), png);
    open ({ "INSERT INTO Albums (id, title, artist, artworkStatus) VALUES (21, 'Stored', 'X', 1), (22, 'Given', 'X', NULL)",
            musicRow (1, "album, albumArtist", "'Stored', 'X'"), musicRow (2, "album, albumArtist", "'Given', 'X'") });
    sqlite3_stmt* handle = nullptr;
    sqlite3_prepare_v2 (database->getConnection(), "UPDATE Albums SET artwork = ? WHERE id = 21", -1, &handle, nullptr);
    sqlite3_bind_blob (handle, 1, png.getData(), (int) png.getDataSize(), SQLITE_TRANSIENT);
    ASSERT_EQ (sqlite3_step (handle), SQLITE_DONE);
    sqlite3_finalize (handle);

    task::TaskManager manager { 2 };
    auto* retriever = tracks_db::AlbumArtworkRetriever::getInstance();
    retriever->setTaskManager (&manager);
    retriever->setDatabase (database, true);

    auto albums = collection->getAlbumsRows();
    auto* kept = dynamic_cast<tracks::AlbumRow*> (albums->findRow (lube::Id (21)));
    auto* given = dynamic_cast<tracks::AlbumRow*> (albums->findRow (lube::Id (22)));
    ASSERT_TRUE (kept != nullptr && given != nullptr);

    EXPECT_EQ (sizeOf (kept->getValue (tracks::TrackPropertyIds::artwork)), "none") << "the placeholder meanwhile";
    ASSERT_NE (kept->getArtworkTask(), nullptr);
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return sizeOf (kept->getArtwork()) == "80x60"; }));
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return kept->getArtworkTask() == nullptr; })) << "let go when it ended";
    lube::Value cached;
    ASSERT_TRUE (tracks_db::AlbumArtworkCacher::getInstance()->find (lube::Id (21), cached));
    EXPECT_EQ (sizeOf (cached), "80x60");

    // An artwork given to a row is kept in the cache and written as PNG with its status.
    const lube::Value picture (std::in_place_type<lube::ObjectRefType<tracks::ArtworkObject>>,
                               core::Ref<tracks::ArtworkObject> (new tracks::ArtworkObject (juce::Image (juce::Image::RGB, 30, 20, true))));
    ASSERT_TRUE (given->setValue (tracks::TrackPropertyIds::artwork, picture));
    EXPECT_EQ (stored ("Albums", 22), "1:30x20");
    EXPECT_EQ (sizeOf (given->getValue (tracks::TrackPropertyIds::artwork)), "30x20");

    zindo::test::runMessageLoopFor (20);
    tracks_db::releaseArtworkRetrievers();
    zindo::test::runMessageLoopFor (20);
}

} // namespace

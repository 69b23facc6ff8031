// The albums of a large collection (100,000 tracks over 10,000 album and artist pairs).
// BM_SyncAlbums runs the albums' syncAlbums after a change of the Music rows: its two
// statements (add the missing albums, drop those without tracks) in one exclusive
// transaction, then the reload that keeps the row object of every album. BM_SyncAlbumsPeer
// runs the same two statements in one transaction on a plain SQLite connection.
// Target: at most 1.3 times the peer.

#include "GeneratedCollectionFile.h"

#include "lube/IdRegistry.h"
#include "stuff/RepositoryRegistry.h"
#include "tracks-db/Albums.h"
#include "tracks-db/Collection.h"
#include "tracks-db/CollectionRepository.h"
#include "tracks-db/RepositorySchemes.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/TrackSources.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace
{

constexpr int trackCount = 100000;
constexpr int albumCount = 10000;

const char* const addMissing =
    "INSERT INTO Albums (title, artist) SELECT DISTINCT Music.album, Music.albumArtist FROM Music LEFT JOIN Albums ON "
    "Music.album = Albums.title AND Music.albumArtist = Albums.artist WHERE Albums.title IS NULL AND Albums.artist IS NULL;";
const char* const dropUnused =
    "DELETE FROM Albums WHERE id IN (SELECT Albums.id FROM Albums LEFT JOIN Music ON Music.album = Albums.title AND "
    "Music.albumArtist = Albums.artist WHERE Music.album IS NULL AND Music.albumArtist IS NULL);";

struct AlbumsFolder
{
    AlbumsFolder()
    {
        folder.createDirectory();
        juce::MessageManager::getInstance();
        tracks::registerTrackSourceSchemes();
        tracks_db::registerCollectionModule();
        tracks::registerTrackPropertyNames (*lube::IdRegistry::getInstance());

        file = folder.getChildFile ("albums.zindodb");
        generated_collection::writeCollectionFile (file, trackCount);

        // Ten tracks per album, and the Albums table as a first sync left it.
        tracks_db::CollectionDatabase database (file);
        bool firstRun = false;
        if (! database.openCollection (firstRun)
            || ! database.exec ("UPDATE Music SET album = 'Album ' || (id % " + juce::String (albumCount)
                                + "), albumArtist = 'Artist ' || (id % " + juce::String (albumCount) + ");")
            || ! database.exec (addMissing))
            std::abort();
    }
    ~AlbumsFolder() { folder.deleteRecursively(); }
    juce::File folder = juce::File::createTempFile ("albums_bench");
    juce::File file;
};

AlbumsFolder& albumsFolder()
{
    static AlbumsFolder instance;
    return instance;
}

void BM_SyncAlbums (benchmark::State& state)
{
    const auto collection = tracks_db::Collection::create (albumsFolder().file);
    auto* albums = collection != nullptr ? dynamic_cast<tracks_db::Albums*> (collection->getAlbumsRows().get()) : nullptr;
    if (albums == nullptr)
    {
        state.SkipWithError ("no albums");
        return;
    }

    for (auto _ : state)
        albums->syncAlbums();

    state.counters["albums"] = albums->getSize();
    if (albums->getSize() != albumCount)
        state.SkipWithError ("not every album is there");
}

void BM_SyncAlbumsPeer (benchmark::State& state)
{
    sqlite3* connection = nullptr;
    if (sqlite3_open_v2 (albumsFolder().file.getFullPathName().toRawUTF8(), &connection, SQLITE_OPEN_READWRITE, nullptr)
        != SQLITE_OK)
    {
        state.SkipWithError ("cannot open");
        return;
    }

    for (auto _ : state)
    {
        sqlite3_exec (connection, "BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr);
        sqlite3_exec (connection, addMissing, nullptr, nullptr, nullptr);
        sqlite3_exec (connection, dropUnused, nullptr, nullptr, nullptr);
        sqlite3_exec (connection, "COMMIT;", nullptr, nullptr, nullptr);
    }
    sqlite3_close (connection);
}

} // namespace

BENCHMARK (BM_SyncAlbums)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_SyncAlbumsPeer)->Unit (benchmark::kMillisecond);

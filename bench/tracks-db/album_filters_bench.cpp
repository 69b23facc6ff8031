// The album browser's SQL over a large collection (100,000 tracks over 8,000 album and artist
// pairs), and the track header's text.
// BM_SelectAlbums: the albums of every listed track (target at most 200 ms);
// BM_TracksByAlbums: the tracks of 5 chosen albums among all tracks (at most 100 ms);
// each beside its peer, the same statements (temporary table fill, join, drop or delete) on a
// plain SQLite connection, the difference being the mapping to rows and values (target within
// 1.5 times the peer). BM_HeaderText: the header's count and duration text over every track
// (at most 20 ms).

#include "GeneratedCollectionFile.h"

#include "lube/IdRegistry.h"
#include "lube/types/ObjectType.h"
#include "tracks-db/AlbumFilters.h"
#include "tracks-db/Albums.h"
#include "tracks-db/Collection.h"
#include "tracks-db/RepositorySchemes.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/TrackSources.h"
#include "tracks/album/AlbumObject.h"
#include "tracks/list/TracksContentEditor.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace
{

constexpr int trackCount = 100000;
constexpr int albumCount = 8000;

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

        tracks_db::CollectionDatabase database (file);
        bool firstRun = false;
        if (! database.openCollection (firstRun)
            || ! database.exec ("UPDATE Music SET album = 'Album ' || (id % " + juce::String (albumCount)
                                + "), albumArtist = 'Artist ' || (id % " + juce::String (albumCount) + ");")
            || ! database.exec ("INSERT INTO Albums (title, artist) SELECT DISTINCT album, albumArtist FROM Music;"))
            std::abort();
    }
    ~AlbumsFolder() { folder.deleteRecursively(); }
    juce::File folder = juce::File::createTempFile ("album_filters_bench");
    juce::File file;
};

AlbumsFolder& albumsFolder()
{
    static AlbumsFolder instance;
    return instance;
}

/** The collection open for one benchmark; it closes when the benchmark ends, before the
    program's shutdown. */
core::Ref<tracks_db::Collection> openCollection()
{
    auto collection = tracks_db::Collection::create (albumsFolder().file);
    if (collection == nullptr)
        std::abort();
    return collection;
}

sqlite3* openPeer (benchmark::State& state)
{
    sqlite3* connection = nullptr;
    if (sqlite3_open_v2 (albumsFolder().file.getFullPathName().toRawUTF8(), &connection, SQLITE_OPEN_READWRITE, nullptr)
        != SQLITE_OK)
        state.SkipWithError ("cannot open");
    return connection;
}

void fillIds (sqlite3* connection, const char* table, const std::vector<juce::int64>& ids)
{
    sqlite3_stmt* insert = nullptr;
    const auto sql = juce::String ("INSERT OR IGNORE INTO ") + table + " VALUES (?);";
    sqlite3_prepare_v2 (connection, sql.toRawUTF8(), -1, &insert, nullptr);
    for (const auto id : ids)
    {
        sqlite3_bind_int64 (insert, 1, id);
        sqlite3_step (insert);
        sqlite3_reset (insert);
    }
    sqlite3_finalize (insert);
}

int countRows (sqlite3* connection, const juce::String& sql)
{
    sqlite3_stmt* select = nullptr;
    int rows = 0;
    sqlite3_prepare_v2 (connection, sql.toRawUTF8(), -1, &select, nullptr);
    while (sqlite3_step (select) == SQLITE_ROW)
        ++rows;
    sqlite3_finalize (select);
    return rows;
}

void BM_SelectAlbums (benchmark::State& state)
{
    const auto collection = openCollection();
    core::Ref<tracks_db::DatabaseSelectAlbumsFilter> filter (new tracks_db::DatabaseSelectAlbumsFilter());
    filter->albumRowsInput.setValue (core::Ref<stuff::Rows> (collection->getAlbumsRows().get()));
    filter->trackRowsInput.setValue (core::Ref<stuff::Rows> (collection->getMusicRows().get()));
    filter->enabledInput.setValue (true);
    int albums = 0;

    for (auto _ : state)
    {
        filter->invalidate();
        albums = filter->albumValuesOutput.getValue().size();
    }

    state.counters["albums"] = albums;
    if (albums != albumCount)
        state.SkipWithError ("not every album");
}

void BM_SelectAlbumsPeer (benchmark::State& state)
{
    auto* connection = openPeer (state);
    std::vector<juce::int64> ids;
    for (int i = 1; i <= trackCount; ++i)
        ids.push_back (i);
    const juce::String select (tracks_db::DatabaseSelectAlbumsFilter::selectStatement ("Albums", "Music"));
    int albums = 0;

    for (auto _ : state)
    {
        sqlite3_exec (connection, "BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr);
        sqlite3_exec (connection, "CREATE TEMPORARY TABLE DatabaseSelectAlbumsFilterTable (id INTEGER PRIMARY KEY);", nullptr,
                      nullptr, nullptr);
        fillIds (connection, "DatabaseSelectAlbumsFilterTable", ids);
        albums = countRows (connection, select);
        sqlite3_exec (connection, "DROP TABLE IF EXISTS DatabaseSelectAlbumsFilterTable;", nullptr, nullptr, nullptr);
        sqlite3_exec (connection, "COMMIT;", nullptr, nullptr, nullptr);
    }

    state.counters["albums"] = albums;
    sqlite3_close (connection);
}

lube::Values fiveAlbums (tracks_db::Collection& collection)
{
    auto albums = collection.getAlbumsRows();
    lube::Values chosen;
    for (int i = 0; i < 5; ++i)
        if (auto* row = dynamic_cast<tracks::AlbumRow*> (albums->getRow (i * 1000)))
            chosen.add (tracks::makeAlbumValue (row->getModel()));
    return chosen;
}

void BM_TracksByAlbums (benchmark::State& state)
{
    const auto collection = openCollection();
    core::Ref<tracks_db::DatabaseFilterTracksByAlbums> filter (new tracks_db::DatabaseFilterTracksByAlbums());
    filter->trackRowsInput.setValue (core::Ref<stuff::Rows> (collection->getMusicRows().get()));
    filter->enabledInput.setValue (true);
    filter->allAlbumsChosenInput.setValue (false);
    filter->chosenAlbumsInput.setValue (fiveAlbums (*collection));
    int tracks = 0;

    for (auto _ : state)
    {
        filter->invalidate();
        tracks = filter->tracksOutput.getValue()->getSize();
    }

    state.counters["tracks"] = tracks;
    if (tracks == 0)
        state.SkipWithError ("not the albums' tracks");
}

void BM_TracksByAlbumsPeer (benchmark::State& state)
{
    std::vector<juce::int64> ids;
    {
        const auto collection = openCollection();
        const auto chosen = fiveAlbums (*collection);
        for (int i = 0; i < chosen.size(); ++i)
            ids.push_back ((juce::int64) tracks::albumOf (chosen.get (i))->getId().getValue());
    }
    auto* connection = openPeer (state);
    const juce::String select (tracks_db::DatabaseFilterTracksByAlbums::selectStatement ("Albums", "Music"));
    int tracks = 0;

    for (auto _ : state)
    {
        sqlite3_exec (connection, "BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr);
        sqlite3_exec (connection, "CREATE TEMPORARY TABLE IF NOT EXISTS DatabaseFilterTracksByAlbums(id INTEGER PRIMARY KEY);",
                      nullptr, nullptr, nullptr);
        fillIds (connection, "DatabaseFilterTracksByAlbums", ids);
        tracks = countRows (connection, select);
        sqlite3_exec (connection, "DELETE FROM DatabaseFilterTracksByAlbums;", nullptr, nullptr, nullptr);
        sqlite3_exec (connection, "COMMIT;", nullptr, nullptr, nullptr);
    }

    state.counters["tracks"] = tracks;
    sqlite3_close (connection);
}

void BM_HeaderText (benchmark::State& state)
{
    const auto collection = openCollection();
    const auto music = collection->getMusicRows();
    juce::String text;

    for (auto _ : state)
    {
        text = tracks::TracksHeaderComponent::makeText ("Music", music->getSize(), music->getSize(),
                                                        tracks::DurationSum::sumNow (*music));
        benchmark::DoNotOptimize (text);
    }
}

} // namespace

BENCHMARK (BM_SelectAlbums)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_SelectAlbumsPeer)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_TracksByAlbums)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_TracksByAlbumsPeer)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_HeaderText)->Unit (benchmark::kMillisecond);

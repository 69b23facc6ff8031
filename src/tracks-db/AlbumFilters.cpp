#include "tracks-db/AlbumFilters.h"

#include "lube/types/IdSelection.h"
#include "stuff/FilteredRows.h"
#include "stuff/NodeRows.h"
#include "tracks-db/Albums.h"
#include "tracks-db/Collection.h"
#include "tracks-db/CollectionDatabase.h"
#include "tracks-db/CollectionTracks.h"
#include "tracks/Track.h"
#include "tracks/album/AlbumObject.h"

#include <sqlite3.h>

#include <unordered_set>

namespace tracks_db
{

namespace
{
/** The collection track a row stands for: a list entry's source track. */
std::uint64_t trackIdOf (stuff::Row& row)
{
    if (auto* track = dynamic_cast<tracks::Track*> (&row))
        if (auto source = track->getSourceTrack())
            return source->getId().getValue();

    return row.getId().getValue();
}
} // namespace

//==============================================================================
FilterTransaction::FilterTransaction (sqlite_wrapper::Database& db) : database (db)
{
    auto* connection = database.getConnection();
    savepoint = connection != nullptr && sqlite3_get_autocommit (connection) == 0;
    began = savepoint ? database.exec ("SAVEPOINT AlbumFilter;") : database.exec ("BEGIN EXCLUSIVE;");
}

FilterTransaction::~FilterTransaction()
{
    if (! began)
        return;

    if (savepoint)
        database.exec ("RELEASE SAVEPOINT AlbumFilter;");
    else
        database.exec ("COMMIT;");
}

//==============================================================================
DatabaseSelectAlbumsFilter::DatabaseSelectAlbumsFilter()
{
    enabledInput.setValue (false);
    addInput (enabledInput);
    addInput (albumRowsInput);
    addInput (trackRowsInput);
}

juce::String DatabaseSelectAlbumsFilter::selectStatement (const juce::String& a, const juce::String& m)
{
    const juce::String t (tableName);
    return "SELECT DISTINCT " + a + ".id FROM " + t + " LEFT JOIN " + m + " ON " + t + ".id = " + m + ".id" + " LEFT JOIN "
           + a + " ON " + m + "." + "album" + " = " + a + ".title" + " AND " + m + "." + "albumArtist" + " = " + a
           + ".artist" + " WHERE " + a + ".id IS NOT NULL" + " ORDER BY " + a + ".title ASC, " + a + ".artist ASC ;";
}

void DatabaseSelectAlbumsFilter::process()
{
    const auto tracks = trackRowsInput.getValue();
    const auto albums = albumRowsInput.getValue();
    const bool enabled = enabledInput.getValue();

    auto* albumRows = albums != nullptr ? dynamic_cast<Albums*> (albums->getRootRows()) : nullptr;

    if (! enabled || albums == nullptr || tracks == nullptr || tracks->getSize() == 0 || albumRows == nullptr)
    {
        albumValuesOutput.setValue (lube::Values());
        return;
    }

    auto& database = albumRows->getDatabase();
    const juce::String table (tableName);
    lube::Values found;

    {
        const FilterTransaction transaction (database);
        // A table left by an interrupted run would make the creation fail.
        database.exec ("DROP TABLE IF EXISTS " + table + ";");
        createIdsTable (database, table, *tracks);

        sqlite_wrapper::Statement select (
            database, selectStatement (database.getAlbumsTable().getName(), database.getTracksTable().getName()));

        if (database.prepare (select) && select.step())
            for (; select.hasRow(); select.step())
                if (auto* row = dynamic_cast<tracks::AlbumRow*> (albums->getRowById (lube::Id ((std::uint64_t) select.getInt64()))))
                    found.add (tracks::makeAlbumValue (row->getModel()));

        select.finalize();
        database.exec ("DROP TABLE IF EXISTS " + table + ";");
    }

    albumValuesOutput.setValue (found);
}

//==============================================================================
DatabaseFilterTracksByAlbums::DatabaseFilterTracksByAlbums()
{
    enabledInput.setValue (false);
    allAlbumsChosenInput.setValue (true);
    addInput (enabledInput);
    addInput (allAlbumsChosenInput);
    addInput (trackRowsInput);
    addInput (chosenAlbumsInput);
}

juce::String DatabaseFilterTracksByAlbums::selectStatement (const juce::String& a, const juce::String& m)
{
    const juce::String t (tableName);
    return "SELECT " + m + ".id FROM " + t + " LEFT JOIN " + a + " ON " + t + ".id = " + a + ".id" + " LEFT JOIN " + m
           + " ON " + m + "." + "album" + " = " + a + ".title" + " AND " + m + "." + "albumArtist" + " = " + a + ".artist ";
}

void DatabaseFilterTracksByAlbums::process()
{
    const auto tracks = trackRowsInput.getValue();
    const bool enabled = enabledInput.getValue();

    if (! enabled || allAlbumsChosenInput.getValue() || tracks == nullptr || tracks->getSize() == 0)
    {
        tracksOutput.setValue (tracks);
        return;
    }

    core::Ref<stuff::FilteredRows> filtered (new stuff::FilteredRows (tracks));
    lube::IndexSelection kept (lube::Index (tracks->getSize()));
    const auto chosen = chosenAlbumsInput.getValue();

    auto* root = tracks->getRootRows();
    auto* database = root != nullptr ? getCollectionDatabase (*root) : nullptr;

    if (chosen.size() > 0 && database != nullptr)
    {
        ++queries;
        const juce::String table (tableName);
        std::unordered_set<std::uint64_t> ids;

        {
            const FilterTransaction transaction (*database);
            database->exec ("CREATE TEMPORARY TABLE IF NOT EXISTS " + table + "(id INTEGER PRIMARY KEY);");

            // A repeated album is ignored rather than failing the fill.
            sqlite_wrapper::Statement insert (*database, "INSERT OR IGNORE INTO " + table + " VALUES (?);");

            if (database->prepare (insert))
                for (int i = 0; i < chosen.size(); ++i)
                {
                    if (auto album = tracks::albumOf (chosen.get (i)))
                        if (insert.bindInt64 ((juce::int64) album->getId().getValue()))
                            insert.step();

                    insert.reset();
                }

            insert.finalize();

            sqlite_wrapper::Statement select (
                *database, selectStatement (database->getAlbumsTable().getName(), database->getTracksTable().getName()));

            if (database->prepare (select) && select.step())
                for (; select.hasRow(); select.step())
                    ids.insert ((std::uint64_t) select.getInt64());

            select.finalize();
            database->exec ("DELETE FROM " + table + ";");
        }

        for (int position = 0; position < tracks->getSize(); ++position)
            if (auto* row = tracks->getRow (position))
                if (ids.count (trackIdOf (*row)) > 0)
                    kept.select (lube::Index (position));
    }

    filtered->getFilter().keepOnly (kept);
    tracksOutput.setValue (filtered);
}

//==============================================================================
AlbumFilterPipeline::AlbumFilterPipeline()
    : selectAlbums (new DatabaseSelectAlbumsFilter()), tracksByAlbums (new DatabaseFilterTracksByAlbums())
{
    selectAlbums->enabledInput.connectTo (enabledInput, true);
    selectAlbums->albumRowsInput.connectTo (albumRowsPort, true);
    selectAlbums->trackRowsInput.connectTo (rowsInput, true);
    selectionFilter->valuesInput.connectTo (selectAlbums->albumValuesOutput, true);

    tracksByAlbums->enabledInput.connectTo (enabledInput, true);
    tracksByAlbums->allAlbumsChosenInput.connectTo (selectionFilter->allSelectedOutput, true);
    tracksByAlbums->chosenAlbumsInput.connectTo (selectionFilter->selectedValuesOutput, true);
    tracksByAlbums->trackRowsInput.connectTo (rowsInput, true);

    rowsOutput.connectTo (tracksByAlbums->tracksOutput, true);
}

AlbumFilterPipeline::~AlbumFilterPipeline()
{
    rowsOutput.disconnect();
    tracksByAlbums = nullptr;
    selectAlbums = nullptr;
}

void connectAlbumSource (tracks::TracksFilterPipeline& pipeline, const Collection& collection)
{
    pipeline.albumSourcePort.setValue (core::Ref<stuff::Rows> (collection.getAlbumsRows().get()));
}

} // namespace tracks_db

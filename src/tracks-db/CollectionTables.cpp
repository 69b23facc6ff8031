#include "tracks-db/CollectionTables.h"

#include "lube/IdRegistry.h"
#include "sqlite_wrapper/Database.h"

namespace tracks_db
{

using sqlite_wrapper::ColumnType;

namespace
{
    constexpr const char* nocase = "COLLATE NOCASE";
    constexpr const char* cascade = "ON DELETE CASCADE";

    // The registered name of the property, when it names a column to order by.
    juce::String orderColumnOf (lube::Id property)
    {
        if (property == lube::Id())
            return {};
        if (auto* registry = lube::IdRegistry::getInstance())
            return registry->getName (property);
        return {};
    }
}

const std::array<MusicColumn, 56>& getMusicColumns()
{
    static const std::array<MusicColumn, 56> columns { {
        { ColumnType::TEXT, "name", nocase, 2 },
        { ColumnType::TEXT, "artist", nocase, 3 },
        { ColumnType::TEXT, "album", nocase, 4 },
        { ColumnType::TEXT, "genre", nocase, 5 },
        { ColumnType::TEXT, "comments", "", 6 },
        { ColumnType::INTEGER, "year", "", 7 },
        { ColumnType::INTEGER, "rating", "", 8 },
        { ColumnType::INTEGER, "counter", "", 9 },
        { ColumnType::REAL, "bpm", "", 10 },
        { ColumnType::INTEGER, "track", "", 11 },
        { ColumnType::TEXT, "remixedBy", nocase, 12 },
        { ColumnType::TEXT, "producer", nocase, 13 },
        { ColumnType::TEXT, "label", nocase, 14 },
        { ColumnType::TEXT, "key", "", 15 },
        { ColumnType::TEXT, "grouping", nocase, 17 },
        { ColumnType::INTEGER, "fileType", "", 18 },
        { ColumnType::INTEGER, "bitrate", "", 19 },
        { ColumnType::TEXT, "fullpath", "UNIQUE", 20 },
        { ColumnType::INTEGER, "dateCreated", "", 21 },
        { ColumnType::INTEGER, "dateModified", "", 22 },
        { ColumnType::TEXT, "fileName", "", 23 },
        { ColumnType::INTEGER, "size", "", 24 },
        { ColumnType::REAL, "sampleRate", "", 25 },
        { ColumnType::REAL, "duration", "", 26 },
        { ColumnType::BLOB, "artwork", "", 27 },
        { ColumnType::INTEGER, "artworkStatus", "", 28 },
        { ColumnType::TEXT, "albumArtist", nocase, 29 },
        { ColumnType::INTEGER, "disc", "", 30 },
        { ColumnType::TEXT, "mixName", nocase, 31 },
        { ColumnType::TEXT, "originalArtist", nocase, 32 },
        { ColumnType::INTEGER, "bitdepth", "", 33 },
        { ColumnType::INTEGER, "dateReleased", "", 34 },
        { ColumnType::INTEGER, "lastPlayedDate", "", 52 },
        { ColumnType::TEXT, "quality", "", 53 },
        { ColumnType::TEXT, "analysisStatus", "", 54 },
        { ColumnType::REAL, "gainDb", "", 16 },
        { ColumnType::TEXT, "color", "", 55 },
        { ColumnType::TEXT, "cueLoops", "", 56 },
        { ColumnType::INTEGER, "dateAdded", "", 57 },
        { ColumnType::INTEGER, "isSample", "", 35 },
        { ColumnType::TEXT, "videoResolution", nocase, 36 },
        { ColumnType::INTEGER, "mediaType", "", 37 },
        { ColumnType::TEXT, "videoCodec", nocase, 38 },
        { ColumnType::TEXT, "aspectRatio", nocase, 39 },
        { ColumnType::TEXT, "colorBitDepth", nocase, 40 },
        { ColumnType::REAL, "frameRate", "", 41 },
        { ColumnType::INTEGER, "videoBitrate", "", 42 },
        { ColumnType::TEXT, "keyer", "", 58 },
        { ColumnType::REAL, "sampleStart", "", 43 },
        { ColumnType::REAL, "originalDuration", "", 44 },
        { ColumnType::TEXT, "videoTrackMeta", "", 45 },
        { ColumnType::INTEGER, "videoTrackId", "", 46 },
        { ColumnType::INTEGER, "isRecording", "", 48 },
        { ColumnType::TEXT, "recordedSessionPath", "", 49 },
        { ColumnType::TEXT, "artworkUrl", "", 50 },
        { ColumnType::TEXT, "cloudProperties", "", 51 },
    } };
    return columns;
}

DatabaseInfoTable::DatabaseInfoTable (sqlite_wrapper::Database& database) : Table (database, "DBInfo")
{
    addColumn (ColumnType::TEXT, "version");
    addColumn (ColumnType::INTEGER, "creationTime");
    addColumn (ColumnType::INTEGER, "accessTime");
}

//==============================================================================
TracksTable::TracksTable (sqlite_wrapper::Database& database)
    : Table (database, "Music"), pathStatement (database, {}), rowStatement (database, {})
{
    for (const auto& column : getMusicColumns())
    {
        addColumn (column.type, column.name, column.constraint);
        columnProperties.insert (lube::Id (column.property));
    }
}

bool TracksTable::findIdByPath (const juce::String& path, int& id)
{
    pathStatement.reset();
    pathStatement.bindText (path);
    if (! pathStatement.step() || ! pathStatement.hasRow())
        return false;
    id = pathStatement.getInt();
    // Runs the look-up to its end so that it holds no read on the table.
    pathStatement.step();
    return true;
}

bool TracksTable::readRow (int id, sqlite_wrapper::Record& record)
{
    rowStatement.reset();
    rowStatement.bindInt (id);
    if (! rowStatement.step() || ! rowStatement.hasRow())
        return false;
    record.read (rowStatement);
    // Run to its end: the statement holds no read on the table.
    rowStatement.step();
    return true;
}

bool TracksTable::hasColumn (lube::Id property) const
{
    return columnProperties.count (property) != 0;
}

bool TracksTable::finalizeExtraStatements()
{
    const bool path = pathStatement.finalize();
    return rowStatement.finalize() && path;
}

bool TracksTable::prepareExtraStatements()
{
    pathStatement.setSql ("SELECT id FROM " + getName() + " WHERE fullpath = ?LIMIT 1;");
    rowStatement.setSql ("SELECT * FROM " + getName() + " WHERE id = ?;");
    return getDatabase().prepare (pathStatement) && getDatabase().prepare (rowStatement);
}

//==============================================================================
AlbumsTable::AlbumsTable (sqlite_wrapper::Database& database) : Table (database, "Albums")
{
    addColumn (ColumnType::TEXT, "title", "NOT NULL ON CONFLICT IGNORE COLLATE NOCASE");
    addColumn (ColumnType::TEXT, "artist", "NOT NULL ON CONFLICT IGNORE COLLATE NOCASE");
    addColumn (ColumnType::INTEGER, "artworkStatus");
    addColumn (ColumnType::BLOB, "artwork");
    addColumn (ColumnType::INTEGER, "rating");
    addConstraint ("UNIQUE (title, artist) ON CONFLICT FAIL");
}

//==============================================================================
TrackListTable::TrackListTable (sqlite_wrapper::Database& database, const juce::String& name) : Table (database, name)
{
    addColumn (ColumnType::INTEGER, "folder");
    addColumn (ColumnType::INTEGER, "parentID");
    addColumn (ColumnType::TEXT, "name");
}

bool TrackListTable::selectChildren (int parentId)
{
    return select ("parentID", parentId);
}

bool TrackListTable::removeTree (int id)
{
    juce::Array<int> children;
    if (selectChildren (id))
        for (int child = 0; readNextId (child);)
            children.add (child);

    for (const auto child : children)
        removeTree (child);
    return remove (id);
}

HistoryTable::HistoryTable (sqlite_wrapper::Database& database) : TrackListTable (database, "History")
{
    addColumn (ColumnType::INTEGER, "creationTime");
    addColumn (ColumnType::INTEGER, "recordingSession");
    addColumn (ColumnType::INTEGER, "videoTrackId");
    addColumn (ColumnType::INTEGER, "mixTrackId");
    addColumn (ColumnType::INTEGER, "channelATrackId");
    addColumn (ColumnType::INTEGER, "channelBTrackId");
    addColumn (ColumnType::INTEGER, "channelCTrackId");
    addColumn (ColumnType::INTEGER, "channelDTrackId");
    addColumn (ColumnType::INTEGER, "auxTrackId");
}

SmartPlaylistTable::SmartPlaylistTable (sqlite_wrapper::Database& database) : TrackListTable (database, "SmartPlaylists")
{
    addColumn (ColumnType::BLOB, "rules");
}

//==============================================================================
SampleBanksTable::SampleBanksTable (sqlite_wrapper::Database& database) : Table (database, "SampleBanks")
{
    addColumn (ColumnType::TEXT, "name");
}

SampleTracksTable::SampleTracksTable (sqlite_wrapper::Database& database, const juce::String& name,
                                      const juce::String& musicTable, const juce::String& bankTable)
    : Table (database, name)
{
    addColumn (ColumnType::INTEGER, "trackID");
    addColumn (ColumnType::INTEGER, "sampleBankID");
    addColumn (ColumnType::INTEGER, "padIndex");
    addColumn (ColumnType::INTEGER, "warpMode");
    addColumn (ColumnType::TEXT, "type");
    addColumn (ColumnType::TEXT, "instrument");
    addColumn (ColumnType::INTEGER, "rollingFrequency", "DEFAULT 11");
    addColumn (ColumnType::INTEGER, "playbackMode", "DEFAULT 0");
    addForeignKey ("trackID", musicTable, "id", cascade);
    if (bankTable.isNotEmpty())
        addForeignKey ("sampleBankID", bankTable, "id", cascade);
    addConstraint (juce::String ("CONSTRAINT uc_padIndex UNIQUE(sampleBankID, ") + "padIndex" + ")");
}

bool SampleTracksTable::selectByBank (int bankId, lube::Id orderProperty)
{
    return select ("sampleBankID", bankId, orderColumnOf (orderProperty));
}

//==============================================================================
TrackListTracksTable::TrackListTracksTable (sqlite_wrapper::Database& database, const juce::String& name,
                                            const juce::String& musicTable, const juce::String& listTable)
    : Table (database, name)
{
    addColumn (ColumnType::INTEGER, "trackID");
    addColumn (ColumnType::INTEGER, "playlistID");
    addColumn (ColumnType::INTEGER, "trackNo");
    addForeignKey ("trackID", musicTable, "id", cascade);
    if (listTable.isNotEmpty())
        addForeignKey ("playlistID", listTable, "id", cascade);
}

bool TrackListTracksTable::selectByList (int listId, lube::Id orderProperty)
{
    return select ("playlistID", listId, orderColumnOf (orderProperty));
}

HistoryTracksTable::HistoryTracksTable (sqlite_wrapper::Database& database, const juce::String& musicTable,
                                        const juce::String& historyTable)
    : TrackListTracksTable (database, "HistoryTracks", musicTable, historyTable)
{
    addColumn (ColumnType::INTEGER, "startTime");
    addColumn (ColumnType::INTEGER, "stopTime");
    addColumn (ColumnType::REAL, "playDuration");
    addColumn (ColumnType::TEXT, "player");
    addColumn (ColumnType::TEXT, "mixMode");
    addColumn (ColumnType::REAL, "relativeStartTime");
}

PrepareTracksTable::PrepareTracksTable (sqlite_wrapper::Database& database, const juce::String& musicTable)
    : Table (database, "PrepareTracks")
{
    addColumn (ColumnType::INTEGER, "trackID", "UNIQUE");
    addForeignKey ("trackID", musicTable, "id", cascade);
}

DocksTable::DocksTable (sqlite_wrapper::Database& database) : Table (database, "Docks")
{
    addColumn (ColumnType::TEXT, "address", "UNIQUE");
    addColumn (ColumnType::INTEGER, "flags");
}

} // namespace tracks_db

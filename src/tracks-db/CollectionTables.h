#pragma once

#include "lube/Id.h"
#include "sqlite_wrapper/Table.h"

#include <array>
#include <set>

namespace tracks_db
{

/** One declared column of the Music table and the track property it holds. */
struct MusicColumn
{
    sqlite_wrapper::ColumnType type;
    const char* name;
    const char* constraint;
    int property;
};

/** The 56 columns of Music after `id`, in the file's order. The order, names, types and
    constraints are the collection file's format: later versions open the file, so none of them
    may ever change. */
const std::array<MusicColumn, 56>& getMusicColumns();

/** "DBInfo": one row, id 0, with the version that created the file and when it was created and
    last opened. */
class DatabaseInfoTable : public sqlite_wrapper::Table
{
public:
    explicit DatabaseInfoTable (sqlite_wrapper::Database& database);
};

/** "Music": one row per track. Keeps the look-up of a track by its path prepared from creation
    to closing. */
class TracksTable : public sqlite_wrapper::Table
{
public:
    explicit TracksTable (sqlite_wrapper::Database& database);

    /** The id of the row whose fullpath is exactly the path (case counts): false when there is
        none. */
    bool findIdByPath (const juce::String& path, int& id);

    /** Reads the columns of the row of the id into the record, as a selection's rows are read
        (the record keeps its id); false when there is none. */
    bool readRow (int id, sqlite_wrapper::Record& record);

    /** Whether the track property is stored in a column of this table. */
    bool hasColumn (lube::Id property) const;

protected:
    bool finalizeExtraStatements() override;
    bool prepareExtraStatements() override;

private:
    std::set<lube::Id> columnProperties;
    sqlite_wrapper::Statement pathStatement, rowStatement;
};

/** "Albums". */
class AlbumsTable : public sqlite_wrapper::Table
{
public:
    explicit AlbumsTable (sqlite_wrapper::Database& database);
};

/** A tree of lists and folders: "Playlists", and the base of "History" and "SmartPlaylists". */
class TrackListTable : public sqlite_wrapper::Table
{
public:
    TrackListTable (sqlite_wrapper::Database& database, const juce::String& name);

    /** Selects the rows whose parent is the id. */
    bool selectChildren (int parentId);

    /** Removes the row and, depth first, every row below it. */
    bool removeTree (int id);
    bool removeTree (sqlite_wrapper::Record& list) { return removeTree (list.getId()); }
};

/** "History": sessions and their folders. */
class HistoryTable : public TrackListTable
{
public:
    explicit HistoryTable (sqlite_wrapper::Database& database);
};

/** "SmartPlaylists": lists with their rules (UTF-8 bytes) and their folders. */
class SmartPlaylistTable : public TrackListTable
{
public:
    explicit SmartPlaylistTable (sqlite_wrapper::Database& database);
};

/** "SampleBanks". */
class SampleBanksTable : public sqlite_wrapper::Table
{
public:
    explicit SampleBanksTable (sqlite_wrapper::Database& database);
};

/** The pads of sample banks. A bank table, when named, removes its pads with it. */
class SampleTracksTable : public sqlite_wrapper::Table
{
public:
    SampleTracksTable (sqlite_wrapper::Database& database, const juce::String& name, const juce::String& musicTable,
                       const juce::String& bankTable);

    /** The pads of a bank, in the order of the column of the property when it is valid. */
    bool selectByBank (int bankId, lube::Id orderProperty = {});
};

/** The entries of track lists; playlistID refers to the list table when one is named. */
class TrackListTracksTable : public sqlite_wrapper::Table
{
public:
    TrackListTracksTable (sqlite_wrapper::Database& database, const juce::String& name, const juce::String& musicTable,
                          const juce::String& listTable);

    /** The entries of a list, in the order of the column of the property when it is valid. */
    bool selectByList (int listId, lube::Id orderProperty = {});
};

/** "HistoryTracks": the entries of history sessions. */
class HistoryTracksTable : public TrackListTracksTable
{
public:
    HistoryTracksTable (sqlite_wrapper::Database& database, const juce::String& musicTable, const juce::String& historyTable);
};

/** "PrepareTracks": each track at most once. */
class PrepareTracksTable : public sqlite_wrapper::Table
{
public:
    PrepareTracksTable (sqlite_wrapper::Database& database, const juce::String& musicTable);
};

/** "Docks": the browser docks' saved addresses. */
class DocksTable : public sqlite_wrapper::Table
{
public:
    explicit DocksTable (sqlite_wrapper::Database& database);
};

} // namespace tracks_db

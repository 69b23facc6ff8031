#include "tracks-db/CollectionDatabase.h"

#include "tracks-db/RegexpFunction.h"
#include "core/OutsideText.h"
#include "trace/Traces.h"

#include <sqlite3.h>

#include <cstdlib>

namespace tracks_db
{

CollectionDatabase::CollectionDatabase (const juce::File& file)
    : Database (file),
      infoTable (*this),
      tracksTable (*this),
      albumsTable (*this),
      playlistsTable (*this, "Playlists"),
      sampleBanksTable (*this),
      sampleTracksTable (*this, "SampleTracks", tracksTable.getName(), {}),
      historyTable (*this),
      smartPlaylistsTable (*this),
      playlistsTracksTable (*this, "PlaylistsTracks", tracksTable.getName(), playlistsTable.getName()),
      historyTracksTable (*this, tracksTable.getName(), historyTable.getName()),
      autoTracksTable (*this, "AutoTracks", tracksTable.getName(), {}),
      prepareTracksTable (*this, tracksTable.getName()),
      docksTable (*this)
{
}

CollectionDatabase::~CollectionDatabase()
{
    close();
}

juce::String CollectionDatabase::getVersionText()
{
    return JUCE_APPLICATION_VERSION_STRING;
}

void CollectionDatabase::onOpen()
{
    if (! registerRegexpFunction (getConnection()))
        reportError ("regexp");

    // Before any transaction: SQLite ignores the foreign-keys switch inside one.
    exec ("PRAGMA locking_mode = EXCLUSIVE");
    exec ("PRAGMA foreign_keys = ON");
    sqlite3_busy_timeout (getConnection(), retryLimitMilliseconds);
}

void CollectionDatabase::onClose()
{
    for (sqlite_wrapper::Table* table : { (sqlite_wrapper::Table*) &infoTable, (sqlite_wrapper::Table*) &tracksTable,
                                          (sqlite_wrapper::Table*) &albumsTable, (sqlite_wrapper::Table*) &playlistsTable,
                                          (sqlite_wrapper::Table*) &sampleBanksTable,
                                          (sqlite_wrapper::Table*) &sampleTracksTable,
                                          (sqlite_wrapper::Table*) &smartPlaylistsTable,
                                          (sqlite_wrapper::Table*) &historyTable,
                                          (sqlite_wrapper::Table*) &playlistsTracksTable,
                                          (sqlite_wrapper::Table*) &historyTracksTable,
                                          (sqlite_wrapper::Table*) &autoTracksTable,
                                          (sqlite_wrapper::Table*) &prepareTracksTable,
                                          (sqlite_wrapper::Table*) &docksTable })
        table->finalizeStatements();
}

bool CollectionDatabase::touchInfo (bool& firstRun)
{
    const auto now = juce::Time::currentTimeMillis();
    const auto& name = infoTable.getName();

    sqlite_wrapper::Statement insert (*this, "INSERT OR IGNORE INTO " + name + " VALUES (0, ?, ?, 0);");
    if (! prepare (insert) || ! insert.bindText (getVersionText()) || ! insert.bindInt64 (now) || ! insert.step())
        return false;
    // Whether this call made the row, rather than comparing the two times: a second opening
    // within the same millisecond is no first run.
    const bool created = sqlite3_changes (getConnection()) > 0;

    sqlite_wrapper::Statement update (*this, "UPDATE " + name + " SET accessTime=?;");
    if (! prepare (update) || ! update.bindInt64 (now) || ! update.step())
        return false;

    firstRun = created;
    return true;
}

bool CollectionDatabase::createTables (bool& firstRun)
{
    return infoTable.create() && touchInfo (firstRun) && tracksTable.create() && albumsTable.create()
           && playlistsTable.create() && historyTable.create() && smartPlaylistsTable.create()
           && sampleBanksTable.create() && sampleTracksTable.create() && playlistsTracksTable.create()
           && historyTracksTable.create() && docksTable.create() && createChildKeyIndexes();
}

bool CollectionDatabase::createChildKeyIndexes()
{
    // Removing a track cascades into the lists: without these each removal scans every list
    // table. Other versions of the program ignore them; upgrades compare columns only.
    const std::pair<const sqlite_wrapper::Table*, const char*> keys[] = {
        { &playlistsTracksTable, "trackID" }, { &playlistsTracksTable, "playlistID" },
        { &historyTracksTable, "trackID" },   { &historyTracksTable, "playlistID" },
        { &sampleTracksTable, "trackID" },
    };

    for (const auto& [table, column] : keys)
    {
        const auto& name = table->getName();
        if (! exec ("CREATE INDEX IF NOT EXISTS " + name + "_" + column + " ON " + name + " (" + column + ");"))
            return false;
    }
    return true;
}

bool CollectionDatabase::openCollection (bool& firstRun)
{
    if (! isOpen() && ! open())
        return false;

    // One transaction for all schema work: an upgrade interrupted by a crash or a power cut
    // leaves a hot journal, and the next opening restores the file as it was before.
    bool opened = beginTransaction (true);
    bool created = false;
    if (opened)
        opened = createTables (created);

    if (opened && core::environmentText ("ZINDO_TEST_ABORT_IN_UPGRADE", core::TextFallback::refuse) == "1")
        std::abort();

    if (opened)
        opened = commitTransaction();

    if (! opened)
    {
        trace::trace (trace::here(), "The collection cannot be opened: " + getFile().getFullPathName());
        rollback();
        close();
        return false;
    }

    firstRun = created;
    return true;
}

} // namespace tracks_db

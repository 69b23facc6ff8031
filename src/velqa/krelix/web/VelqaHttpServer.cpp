#include "velqa/krelix/web/VelqaHttpServer.h"

#include "sqlite_wrapper/Database.h"
#include "sqlite_wrapper/Statement.h"
#include "stuff/Node.h"
#include "trace/Traces.h"
#include "tracks-db/CollectionRepository.h"
#include "tracks-db/SmartPlaylists.h"
#include "tracks/list/TrackListNode.h"

#include <sqlite3.h>

#include <charconv>
#include <iostream>
#include <locale>
#include <sstream>
#include <thread>

namespace velqa
{
namespace
{
const char* const trackColumns = "id,name,artist,album,genre,fullpath,bpm,duration,artwork";
const char* const musicTrackColumns = "Music.id,Music.name,Music.artist,Music.album,Music.genre,Music.fullpath,"
                                      "Music.bpm,Music.duration,Music.artwork";

/** printf's "%.9g", whatever the locale. */
std::string shortNumber (double value)
{
    char text[64];
    const auto end = std::to_chars (text, text + sizeof (text), value, std::chars_format::general, 9);
    return std::string (text, end.ptr);
}

bool isAutoList (const std::string& type)
{
    return ! type.empty() && type[0] == 'a';
}

/** The SELECT of the list type, in its search form or not; empty when the type has none. */
std::string selectOf (const std::string& type, bool search, bool& qualify, bool& smartSource, int& parameter)
{
    const std::string music (musicTrackColumns);

    if (type == "collection" || type == "itunes")
        return search ? std::string ("SELECT ") + trackColumns + " FROM Music WHERE " : std::string();

    if (type == "collection_playlist_tracks" || type == "itunes_playlist_tracks")
    {
        qualify = true;
        parameter = 0;
        const bool itunes = type[0] == 'i';
        std::string select = "SELECT " + music + " FROM PlaylistsTracks LEFT JOIN Music ON "
                             + (itunes ? "PlaylistsTracks.trackitunesID = Music.itunesID LEFT JOIN Playlists ON "
                                         "PlaylistsTracks.playlistitunesID = Playlists.itunesID"
                                       : "PlaylistsTracks.trackID = Music.id LEFT JOIN Playlists ON "
                                         "PlaylistsTracks.playlistID = Playlists.id")
                             + " WHERE Playlists.name=?";
        return search ? select + " AND " : select;
    }

    if (type == "collection_smartlist_tracks")
    {
        smartSource = true;
        return search ? "SELECT * FROM KRELIX_SmartPlaylistTable WHERE " : "SELECT * FROM KRELIX_SmartPlaylistTable ";
    }

    if (type == "prepare")
    {
        std::string select = "SELECT " + music + " FROM PrepareTracks LEFT JOIN Music ON Music.id = PrepareTracks.trackID ";
        return search ? select + "WHERE " : select;
    }

    if (! search && isAutoList (type))
        return "SELECT " + music + ",AutoTracks.trackNo FROM AutoTracks LEFT JOIN Music ON Music.id = AutoTracks.trackID "
               "ORDER BY AutoTracks.trackNo ASC";

    return {};
}

/** Between two parts of a build: SQLite's connection mutex is not fair, and a thread woken
    for it (the message thread) would find it taken again by the next part's first call. So
    the build pauses briefly once the parts since its last pause have held the connection for
    pauseAfterMs (parts that read quickly go on without one). */
class PartPauses
{
public:
    void betweenParts()
    {
        if (juce::Time::getMillisecondCounterHiRes() - since < pauseAfterMs)
            return;
        std::this_thread::sleep_for (std::chrono::microseconds (200));
        since = juce::Time::getMillisecondCounterHiRes();
    }

private:
    static constexpr double pauseAfterMs = 20;
    double since = juce::Time::getMillisecondCounterHiRes();
};

const char* const searchColumns[] = { "name", "artist", "album", "genre", "bpm", "duration" };
} // namespace

VelqaHttpServer::VelqaHttpServer() = default;

VelqaHttpServer::~VelqaHttpServer()
{
    stop();
}

//==============================================================================
void VelqaHttpServer::setCollection (const core::Ref<tracks_db::Collection>& collection)
{
    const juce::ScopedLock guard (requestLock);
    pendingCollection = collection;
}

core::Ref<tracks_db::Collection> VelqaHttpServer::getCollection() const
{
    const juce::ScopedLock guard (requestLock);
    return boundCollection;
}

void VelqaHttpServer::setCollectionUsable (bool usable)
{
    const juce::ScopedLock guard (requestLock);
    collectionUsable = usable && collectionDatabase != nullptr;
}

void VelqaHttpServer::openCollection()
{
    const juce::ScopedLock guard (requestLock);

    dropWorkTables();
    collectionUsable = false;
    collectionDatabase = nullptr;
    smartlistsRoot = nullptr;

    auto* repository = pendingCollection != nullptr ? pendingCollection->getCollectionRepository() : nullptr;
    if (repository != nullptr && repository->getDatabase().isOpen())
    {
        collectionDatabase = &repository->getDatabase();
        collectionUsable = true;
        dropWorkTables();

        if (collectionDatabase->exec ("UPDATE Music SET bpm = 0 WHERE bpm > 999"))
            trace::trace (trace::here(), "Tablet remote: tempos above 999 set to 0 in "
                                             + juce::String (sqlite3_changes (collectionDatabase->getConnection()))
                                             + " tracks");

        if (auto root = pendingCollection->getRootNode())
            if (auto node = root->getChild ("Smartlists"))
                if (auto* listNode = dynamic_cast<tracks::TrackListNode*> (node.get()))
                    smartlistsRoot = listNode->getModel();
    }

    // The old collection goes only now: its connection was used above, for the last time.
    boundCollection = collectionDatabase != nullptr ? pendingCollection : core::Ref<tracks_db::Collection>();

    if (webCollection != nullptr)
    {
        if (! itunesReady && ! itunesParsing)
            webCollection->parseItunesLibrary();
        if (! itunesParsing && ! webCollection->isItunesArtworkDone())
            webCollection->startItunesArtworkPass();
    }
}

void VelqaHttpServer::dropTablesOn (sqlite_wrapper::Database& database, bool withSmartTable)
{
    database.exec ("BEGIN;");
    for (int n = 1; n <= 11; ++n)
        runStatement (database, "DROP TABLE IF EXISTS KRELIXTable" + juce::String (n), false);
    runStatement (database, "DROP TABLE IF EXISTS KRELIXCriteriaLevel2", false);
    runStatement (database, "DROP TABLE IF EXISTS KRELIXCriteriaLevel3", false);
    if (withSmartTable)
        runStatement (database, "DROP TABLE IF EXISTS " + juce::String (tracks_db::SmartPlaylistModel::remoteTableName), false);
    database.exec ("COMMIT;");
}

void VelqaHttpServer::dropWorkTables()
{
    const juce::ScopedLock guard (requestLock);
    if (collectionUsable && collectionDatabase != nullptr)
        dropTablesOn (*collectionDatabase, true);
}

void VelqaHttpServer::dropItunesWorkTables()
{
    const juce::ScopedLock guard (requestLock);
    if (itunesTablesDropped)
        return;
    itunesTablesDropped = true;
    if (auto* database = itunesDatabase.load())
        dropTablesOn (*database, false);
}

//==============================================================================
void VelqaHttpServer::iTunesDatabaseReady (sqlite_wrapper::Database* database, int trackCount)
{
    if (webCollection != nullptr)
    {
        if (trackCount != -1)
            webCollection->setItunesTrackCount (trackCount);
        if (database != nullptr)
            webCollection->setItunesCopyExists (true);
    }

    if (database != nullptr)
    {
        itunesDatabase = database;
        itunesEmpty = false;
        itunesReady = true;
    }
    else
    {
        itunesReady = false;
        itunesEmpty = true;
    }
}

void VelqaHttpServer::setItunesParsing (bool parsing)
{
    itunesParsing = parsing;
}

void VelqaHttpServer::setItunesArtworkDone (bool done)
{
    if (done && webCollection != nullptr)
        webCollection->setItunesArtworkDone (true);
}

//==============================================================================
juce::String VelqaHttpServer::quotedColumn (const juce::String& column, bool autoList)
{
    static const char* const allowed[] = { "id", "name", "artist", "album", "genre", "fullpath", "bpm", "duration" };
    for (const auto* name : allowed)
        if (column == name)
            return "\"" + column + "\"";
    if (autoList && column == "trackNo")
        return "\"trackNo\"";
    return {};
}

bool VelqaHttpServer::isItunesList() const
{
    return ! request.listType.empty() && request.listType[0] == 'i';
}

sqlite_wrapper::Database* VelqaHttpServer::getListConnection() const
{
    if (isItunesList())
        return itunesReady ? itunesDatabase.load() : nullptr;
    return collectionUsable ? collectionDatabase : nullptr;
}

bool VelqaHttpServer::makeSortClause (bool qualify, std::string& clause) const
{
    clause.clear();
    if (! request.sortGiven)
        return true;

    const auto column = quotedColumn (juce::String::fromUTF8 (request.sortColumn.c_str()), isAutoList (request.listType));
    if (column.isEmpty())
        return false;

    clause = "ORDER BY " + std::string (qualify ? "Music." : "") + column.toStdString()
             + (request.ascending ? " COLLATE NOCASE ASC" : " COLLATE NOCASE DESC");
    return true;
}

void VelqaHttpServer::appendSearchCondition (std::string& text) const
{
    const auto words = request.searchWords.empty() ? std::vector<std::string> { std::string() } : request.searchWords;
    for (std::size_t w = 0; w < words.size(); ++w)
    {
        if (w > 0)
            text += " AND ";
        text += "(";
        for (std::size_t c = 0; c < std::size (searchColumns); ++c)
        {
            if (c > 0)
                text += " OR ";
            text += std::string (smartTableSource ? "" : "Music.") + searchColumns[c] + " LIKE ? COLLATE NOCASE";
        }
        text += ")";
    }
}

void VelqaHttpServer::parseBpmRange (const juce::String& text)
{
    std::istringstream input (text.replace (" to ", ",").toStdString());
    input.imbue (std::locale::classic());
    double low = 0;
    char separator = 0;
    int high = 0;
    input >> low >> separator >> high;
    tempoLow = low == 0 ? 0.1 : low;
    tempoHigh = high;
}

void VelqaHttpServer::countRows (const juce::String& table)
{
    auto* database = getListConnection();
    if (database == nullptr)
        return;
    sqlite_wrapper::Statement count (*database, "SELECT COUNT (*) FROM " + table);
    if (database->prepare (count) && count.step() && count.hasRow())
        total = count.getInt();
}

void VelqaHttpServer::runStatement (sqlite_wrapper::Database& database, const juce::String& sql, bool bindSearch)
{
    sqlite_wrapper::Statement query (database, sql);
    if (! database.prepare (query))
        return;

    if (parameterToBind == 0)
        query.bindText (juce::String::fromUTF8 (request.playlistName.c_str()));
    else if (parameterToBind >= 1 && parameterToBind <= 3)
    {
        const auto& value = parameterToBind == 1 ? request.valueLevel2 : parameterToBind == 2 ? request.valueLevel3 : request.valueLevel4;
        query.bindText (value.replace ("&quot;", "\""));
    }

    if (bindSearch)
    {
        const auto words = request.searchWords.empty() ? std::vector<std::string> { std::string() } : request.searchWords;
        for (const auto& word : words)
        {
            // An empty word still matches every non-NULL column: "%%", not NULL.
            const auto pattern = "%" + juce::String::fromUTF8 (word.c_str()) + "%";
            for (std::size_t c = 0; c < std::size (searchColumns); ++c)
                query.bindText (pattern);
        }
    }

    while (query.step() && query.hasRow())
    {
    }
}

juce::StringArray VelqaHttpServer::musicParts (sqlite_wrapper::Database& database) const
{
    // Counted by rows rather than by the span of the ids, which may have gaps of any size: the
    // last rowid of each part, found by walking the rowid order (no rows are read).
    juce::StringArray parts;
    juce::String after;
    for (;;)
    {
        sqlite_wrapper::Statement next (database, "SELECT rowid FROM Music" + (after.isEmpty() ? juce::String() : " WHERE rowid > " + after)
                                                      + " ORDER BY rowid LIMIT 1 OFFSET " + juce::String (rowsPerStep - 1));
        if (! database.prepare (next) || ! next.step() || ! next.hasRow())
            break;
        const auto last = juce::String (next.getInt64());
        parts.add ((after.isEmpty() ? juce::String() : "Music.rowid > " + after + " AND ") + "Music.rowid <= " + last);
        after = last;
    }
    // The last part is open: tracks added meanwhile are read as one statement would read them.
    if (parts.isEmpty())
        return {};
    parts.add ("Music.rowid > " + after);
    return parts;
}

void VelqaHttpServer::createFromMusic (sqlite_wrapper::Database& database, const juce::String& table,
                                       const juce::String& select, bool bindSearch)
{
    const auto parts = musicParts (database);
    if (parts.isEmpty())
    {
        runStatement (database, "CREATE TEMP TABLE '" + table + "' AS " + select, bindSearch);
        return;
    }
    PartPauses pauses;
    for (int i = 0; i < parts.size(); ++i)
    {
        if (i > 0)
            pauses.betweenParts();
        runStatement (database, (i == 0 ? "CREATE TEMP TABLE '" + table + "' AS " : "INSERT INTO '" + table + "' ") + select + " AND " + parts[i],
                      bindSearch);
    }
}

juce::String VelqaHttpServer::makeCriteriaLevelStatement (int level, bool& fromMusic)
{
    const juce::String table = "KRELIXCriteriaLevel" + juce::String (level);
    juce::String source = "Music";
    juce::String column;

    if (level == 2)
        column = request.c1;
    else if (level == 3)
    {
        column = request.c2;
        source = "KRELIXCriteriaLevel2";
    }
    else if (request.level4OnCriterion1)
        column = request.c1;
    else if (request.level4OnCriterion2)
    {
        column = request.c2;
        source = "KRELIXCriteriaLevel2";
    }
    else
    {
        column = request.c3;
        source = "KRELIXCriteriaLevel3";
    }

    const auto quoted = quotedColumn (column, false);
    if (quoted.isEmpty())
        return {};

    const auto& value = level == 2 ? request.valueLevel2 : level == 3 ? request.valueLevel3 : request.valueLevel4;
    juce::String condition;
    if (request.valueIsTempoRange)
        condition = value.isEmpty() ? juce::String ("bpm = 0")
                                    : "bpm BETWEEN " + juce::String (shortNumber (tempoLow)) + " AND "
                                          + juce::String (shortNumber (tempoHigh - 0.001));
    else if (value.isEmpty())
        condition = quoted + " IS NULL";
    else
    {
        // The exact value of the value list's row: the collection's text columns compare
        // without regard to case otherwise.
        condition = quoted + " = ? COLLATE BINARY";
        parameterToBind = level - 1;
    }

    fromMusic = source == "Music";
    return "SELECT " + juce::String (trackColumns) + " FROM " + source + " WHERE " + condition;
}

bool VelqaHttpServer::makeValueList (sqlite_wrapper::Database& database, const juce::String& table, int level)
{
    const auto& column = level == 1 ? request.c1 : level == 2 ? request.c2 : request.c3;
    const juce::String source = level == 1 ? "Music" : "KRELIXCriteriaLevel" + juce::String (level);
    const auto quoted = quotedColumn (column, false);
    if (level < 1 || level > 3 || quoted.isEmpty())
        return false;

    parameterToBind = -1;
    // The exact value: the collection declares its text columns without regard to case.
    const auto grouped = " GROUP BY " + quoted + " COLLATE BINARY";
    const auto ordered = grouped + " ORDER BY " + quoted + " COLLATE NOCASE";
    const auto parts = level == 1 ? musicParts (database) : juce::StringArray();
    if (parts.isEmpty())
    {
        runStatement (database, "CREATE TEMP TABLE '" + table + "' AS SELECT id," + quoted + " FROM " + source + ordered, false);
        return true;
    }

    // A large Music: the values of each part first, in a table of the connection's own
    // temporary database, then the list of them all, grouped and ordered as above.
    const juce::String values = "temp.KRELIXValueParts";
    runStatement (database, "DROP TABLE IF EXISTS " + values, false);
    PartPauses pauses;
    for (int i = 0; i < parts.size(); ++i)
    {
        if (i > 0)
            pauses.betweenParts();
        runStatement (database, (i == 0 ? "CREATE TEMP TABLE " + values + " AS " : "INSERT INTO " + values + " ") + "SELECT id," + quoted
                                    + " FROM Music WHERE " + parts[i] + grouped,
                      false);
    }
    pauses.betweenParts();
    runStatement (database, "CREATE TEMP TABLE '" + table + "' AS SELECT id," + quoted + " FROM " + values + ordered, false);
    runStatement (database, "DROP TABLE IF EXISTS " + values, false);
    return true;
}

bool VelqaHttpServer::makeSmartPlaylistTable()
{
    if (collectionDatabase == nullptr || ! collectionUsable)
        return false;

    auto* database = dynamic_cast<tracks_db::CollectionDatabase*> (collectionDatabase);
    core::Ref<tracks_db::SmartPlaylistModel> model (new tracks_db::SmartPlaylistModel (database, smartlistsRoot.get()));

    juce::String rules;
    bool found = false;
    {
        sqlite_wrapper::Statement select (*collectionDatabase, "SELECT id,rules FROM SmartPlaylists WHERE name =?");
        if (collectionDatabase->prepare (select))
        {
            select.bindText (juce::String::fromUTF8 (request.smartlistName.c_str()));
            // The last row's rules; reads begin after the id.
            while (select.step() && select.hasRow())
            {
                rules = select.readText();
                found = true;
            }
        }
    }

    if (! found || ! model->parseRules (rules) || ! model->createRemoteTable())
    {
        std::cout << "\n>> SmartPlaylistModel error...\n" << std::flush;
        return false;
    }
    return true;
}

//==============================================================================
void VelqaHttpServer::buildWorkTable()
{
    const juce::ScopedLock guard (requestLock);
    auto* database = getListConnection();
    if (database == nullptr)
        return;

    int& counter = isItunesList() ? itunesCounter : collectionCounter;
    const auto& type = request.listType;
    const bool autoList = isAutoList (type);
    const int level = request.level;

    artworkRecords.clear();
    database->exec ("BEGIN;");
    statement.clear();
    criteriaStatement.clear();
    smartTableSource = false;
    qualifySortColumn = false;
    parameterToBind = -1;
    previousTableName = "KRELIXTable" + juce::String (counter - 1);
    if (counter > 10)
        counter = 2;
    currentTableName = "KRELIXTable" + juce::String (counter);
    const auto create = "CREATE TEMP TABLE '" + currentTableName.toStdString() + "' AS ";
    bool criteriaTable = false, criteriaFromMusic = false, searchOfMusic = false;

    const auto buildCriteriaTable = [&]
    {
        criteriaTable = true;
        runStatement (*database, "DROP TABLE IF EXISTS KRELIXCriteriaLevel" + juce::String (level), false);
        criteriaStatement = makeCriteriaLevelStatement (level, criteriaFromMusic);
    };

    if (request.searchGiven)
    {
        if (type != "collection_smartlist_tracks" || makeSmartPlaylistTable())
        {
            const auto select = selectOf (type, true, qualifySortColumn, smartTableSource, parameterToBind);
            if (! select.empty())
            {
                statement = create + select;
                appendSearchCondition (statement);
                searchOfMusic = type == "collection" || type == "itunes";
            }
        }
    }
    else if (request.full)
    {
        if (type == "collection_playlists" || type == "itunes_playlists")
        {
            listOfLists = true;
            statement = create + "SELECT id,name FROM Playlists GROUP BY name";
        }
        else if (type == "collection_smartlists")
        {
            listOfLists = true;
            statement = create + "SELECT id,name FROM SmartPlaylists GROUP BY name";
        }
        else if (level >= 2 && level <= 4)
            buildCriteriaTable();
        else if (type != "collection_smartlist_tracks" || makeSmartPlaylistTable())
        {
            const auto select = selectOf (type, false, qualifySortColumn, smartTableSource, parameterToBind);
            if (! select.empty())
            {
                std::string sort;
                if (makeSortClause (qualifySortColumn, sort))
                {
                    statement = create + select;
                    if (request.sortGiven && ! autoList)
                        statement += (statement.back() == ' ' ? "" : " ") + sort;
                    else if (! request.sortGiven && qualifySortColumn)
                        statement += " ORDER BY PlaylistsTracks.trackNo ASC";
                }
            }
        }
    }
    else if (level >= 2 && level <= 4)
        buildCriteriaTable();
    else
    {
        std::string sort;
        if (makeSortClause (false, sort))
            statement = create + "SELECT " + trackColumns + (autoList ? ",trackNo" : "") + " FROM "
                        + previousTableName.toStdString() + " " + sort;
    }

    if (criteriaTable)
    {
        const juce::String table = "KRELIXCriteriaLevel" + juce::String (level);
        if (criteriaFromMusic)
            createFromMusic (*database, table, criteriaStatement, false);
        else if (criteriaStatement.isNotEmpty())
            runStatement (*database, "CREATE TEMP TABLE '" + table + "' AS " + criteriaStatement, false);
    }
    else if (searchOfMusic)
        createFromMusic (*database, currentTableName, juce::String::fromUTF8 (statement.c_str()).substring ((int) create.size()), true);
    else if (! statement.empty())
        runStatement (*database, juce::String::fromUTF8 (statement.c_str()), request.searchGiven);

    if (level >= 1 && ! request.searchGiven)
    {
        runStatement (*database, "DROP TABLE IF EXISTS '" + currentTableName + "'", false);
        if (level <= 3)
            makeValueList (*database, currentTableName, level);
        else
        {
            std::string sort;
            parameterToBind = -1;
            if (makeSortClause (false, sort))
                runStatement (*database, "CREATE TEMP TABLE '" + currentTableName + "' AS SELECT * FROM KRELIXCriteriaLevel4 " + juce::String (sort), false);
        }
    }

    countRows (currentTableName);
    parameterToBind = -1;
    runStatement (*database, "ALTER TABLE " + currentTableName + " ADD sent INTEGER default 0", false);
    if (counter >= 2)
        runStatement (*database, "DROP TABLE IF EXISTS " + previousTableName, false);
    database->exec ("COMMIT;");
    ++counter;
}

void VelqaHttpServer::buildBackCriteria()
{
    const juce::ScopedLock guard (requestLock);
    auto* database = getListConnection();
    if (database == nullptr)
        return;

    database->exec ("BEGIN;");
    parameterToBind = -1;
    runStatement (*database, "DROP TABLE IF EXISTS BackCriteria", false);
    if (makeValueList (*database, "BackCriteria", request.reloadCriteriaLevel))
        runStatement (*database, "ALTER TABLE BackCriteria ADD sent INTEGER default 0", false);
    database->exec ("COMMIT;");
    countRows ("BackCriteria");
}

} // namespace velqa

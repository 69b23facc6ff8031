#pragma once

#include "velqa/krelix/HttpServer.h"

#include "core/Ref.h"
#include "tracks-db/Collection.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

namespace sqlite_wrapper
{
class Database;
}

namespace tracks
{
class TrackListModel;
}

namespace velqa
{

/** What the tablet server asks of the web collection that owns it: the iTunes work copy lives
    with the owner, so that it outlives the server of one connection and is built at most once
    per run. Called on the server's request thread or on the message thread (openCollection). */
class WebCollectionLink
{
public:
    virtual ~WebCollectionLink() = default;

    /** Makes the iTunes copy ready: reuses the copy of this run, or starts its parse. */
    virtual void parseItunesLibrary() = 0;
    /** Starts the artwork pass over the copy, unless it ran or runs. */
    virtual void startItunesArtworkPass() = 0;

    /** The copy's state, which the server's readiness calls record. */
    virtual void setItunesTrackCount (int count) = 0;
    virtual void setItunesCopyExists (bool exists) = 0;
    virtual void setItunesArtworkDone (bool done) = 0;
    virtual bool isItunesArtworkDone() const = 0;
};

/** The tablet remote's web server over the open collection and the iTunes work copy: every
    list the tablet browses is made into a work table ("KRELIXTable" and a number from 1 to 10,
    the criteria tables "KRELIXCriteriaLevel" 2 to 4, "BackCriteria", the smart list's
    "KRELIX_SmartPlaylistTable") in the database of its list, which the page reading then
    serves in parts.

    The collection's tables are made on the collection's own connection, borrowed and never
    closed: the collection file is opened with exclusive locking, so no second connection could
    use it, and transactions go through its counted begins and commits (never a rollback),
    which it shares with every other user of the connection. The server keeps its reference to
    the collection until it switches to another, so the borrowed connection outlives every
    statement.

    Column names from requests (the sort column and the criteria) are taken only when they are
    one of the track columns (see quotedColumn); any other name builds no statement. Search
    words are bound, never written into a statement.

    A build over many tracks reads Music in parts of at most getRowsPerStep rows by rowid, one
    statement each (the first the CREATE TABLE, the others INSERT INTO the same table, in rowid
    order, so that the rows and their order are those of one statement): SQLite holds the
    connection for a whole step, and the message thread's own statements wait meanwhile.

    Thread: one request at a time under the request lock (getRequestLock), on the request
    threads; openCollection, dropWorkTables and setCollectionUsable take the same lock and may
    be called on the message thread. The iTunes readiness calls come from the copy's own thread
    and only set flags and the connection pointer. Not copyable. */
class VelqaHttpServer : public HttpServer
{
public:
    VelqaHttpServer();
    ~VelqaHttpServer() override;

    void handleRequest (HttpServerRequest&) override {}

    //==============================================================================
    /** The request's fields that the work tables read (the request parser fills them). */
    struct Request
    {
        std::string listType, playlistName, smartlistName;
        bool searchGiven = false;
        std::vector<std::string> searchWords;
        bool sortGiven = false;
        std::string sortColumn;
        bool ascending = true;
        bool full = true;
        int level = 0;
        bool levelGiven = false;
        juce::String c1, c2, c3;
        int criteriaCount = 0;
        juce::String valueLevel2, valueLevel3, valueLevel4;
        std::int16_t reloadCriteriaLevel = 0;
        /** Criteria flags set by the parser and the dispatch. */
        bool valueIsTempoRange = false;
        bool level4OnCriterion1 = false, level4OnCriterion2 = false;
    };

    Request& getRequest() noexcept { return request; }

    /** Held for a whole request's handling; openCollection and its neighbours take it too. */
    juce::CriticalSection& getRequestLock() noexcept { return requestLock; }

    //==============================================================================
    /** The collection the next openCollection binds to (null: none). Message thread. */
    void setCollection (const core::Ref<tracks_db::Collection>& collection);
    /** The collection the server is bound to. */
    core::Ref<tracks_db::Collection> getCollection() const;

    /** (Re)binds to the collection set last: drops the work tables of the old one, borrows the
        new one's connection, drops leftovers of an earlier run in its file, sets every tempo
        above 999 to 0 (written to the trace with the number of rows changed), keeps the smart
        lists' root model, and asks the owner for the iTunes copy and its artwork pass. With no
        collection no statement runs until the next openCollection. */
    void openCollection();

    /** Drops KRELIXTable 1 to 11, KRELIXCriteriaLevel 2 and 3 and KRELIX_SmartPlaylistTable on
        the collection's connection, in one transaction; nothing while it is not usable. */
    void dropWorkTables();
    /** The same on the iTunes copy (without the smart list table), at most once per server. */
    void dropItunesWorkTables();

    /** False: no statement runs on the collection's connection until the next openCollection. */
    void setCollectionUsable (bool usable);
    bool isCollectionUsable() const noexcept { return collectionUsable.load(); }

    void setWebCollection (WebCollectionLink* owner) noexcept { webCollection = owner; }

    //==============================================================================
    /** Builds the work table of the request (Query_type "full" or "partial"). */
    void buildWorkTable();
    /** Makes BackCriteria again as the value list of the request's Reload_Criteria level. */
    void buildBackCriteria();
    /** Sets the total to the table's row count; keeps it when the table is not there. */
    void countRows (const juce::String& table);
    /** Appends the search condition of the request's words (as bound parameters). */
    void appendSearchCondition (std::string& statement) const;
    /** Reads "low to high" into the tempo range. */
    void parseBpmRange (const juce::String& text);

    int getTotal() const noexcept { return total; }
    const juce::String& getCurrentTableName() const noexcept { return currentTableName; }
    const juce::String& getPreviousTableName() const noexcept { return previousTableName; }
    bool isListOfLists() const noexcept { return listOfLists; }
    double getTempoRangeLow() const noexcept { return tempoLow; }
    int getTempoRangeHigh() const noexcept { return tempoHigh; }

    /** The most Music rows one statement of a build reads (searches of the whole collection,
        criteria tables and level-1 value lists over Music); larger collections are read in
        parts. */
    static constexpr int defaultRowsPerStep = 20000;
    int getRowsPerStep() const noexcept { return rowsPerStep; }
    /** A test seam: small fixtures show the parts. */
    void setRowsPerStepForTesting (int rows) noexcept { rowsPerStep = std::max (1, rows); }

    /** The column as a quoted identifier when a request may name it (id, name, artist, album,
        genre, fullpath, bpm and duration; trackNo only for the auto list), else empty. */
    static juce::String quotedColumn (const juce::String& column, bool autoList);

    //==============================================================================
    /** The readiness calls of the iTunes copy's thread. database null: the library is empty. */
    void iTunesDatabaseReady (sqlite_wrapper::Database* database, int trackCount);
    void setItunesParsing (bool parsing);
    void setItunesArtworkDone (bool done);

    bool isItunesReady() const noexcept { return itunesReady.load(); }
    bool isItunesEmpty() const noexcept { return itunesEmpty.load(); }
    bool isItunesParsing() const noexcept { return itunesParsing.load(); }
    sqlite_wrapper::Database* getItunesDatabase() const noexcept { return itunesDatabase.load(); }
    /** The collection's connection (borrowed), or null while none is bound. */
    sqlite_wrapper::Database* getCollectionDatabase() const noexcept { return collectionDatabase; }

private:
    bool isItunesList() const;
    sqlite_wrapper::Database* getListConnection() const;
    /** The " ORDER BY ..." clause of the request's sort, or false when its column is refused. */
    bool makeSortClause (bool qualify, std::string& clause) const;
    /** The SELECT that makes criteria level L; empty when a column is refused. fromMusic: its
        source is Music. */
    juce::String makeCriteriaLevelStatement (int level, bool& fromMusic);
    /** The value list of level 1 to 3 as the table; false when none can be made. */
    bool makeValueList (sqlite_wrapper::Database& database, const juce::String& table, int level);
    /** Makes KRELIX_SmartPlaylistTable from the named smart list's rules. */
    bool makeSmartPlaylistTable();
    void runStatement (sqlite_wrapper::Database& database, const juce::String& sql, bool bindSearch);
    /** The rowid conditions of the parts Music is read in ("Music.rowid <= 20000", ...); empty
        when one statement reads it all. */
    juce::StringArray musicParts (sqlite_wrapper::Database& database) const;
    /** Runs "CREATE TABLE 'table' AS " + select over Music, part by part when Music is large:
        select ends in a condition (its WHERE clause) that each part's rowid range joins. */
    void createFromMusic (sqlite_wrapper::Database& database, const juce::String& table, const juce::String& select,
                          bool bindSearch);
    void dropTablesOn (sqlite_wrapper::Database& database, bool withSmartTable);

    juce::CriticalSection requestLock;
    Request request;

    core::Ref<tracks_db::Collection> pendingCollection, boundCollection;
    sqlite_wrapper::Database* collectionDatabase = nullptr;
    core::Ref<tracks::TrackListModel> smartlistsRoot;
    std::atomic<bool> collectionUsable { false };
    WebCollectionLink* webCollection = nullptr;

    std::atomic<sqlite_wrapper::Database*> itunesDatabase { nullptr };
    std::atomic<bool> itunesReady { false }, itunesEmpty { false }, itunesParsing { false };
    bool itunesTablesDropped = false;

    // Building state.
    std::string statement;
    juce::String criteriaStatement;
    juce::String currentTableName, previousTableName;
    int collectionCounter = 1, itunesCounter = 1;
    bool listOfLists = false, qualifySortColumn = false, smartTableSource = false;
    int parameterToBind = -1;
    int rowsPerStep = defaultRowsPerStep;
    int total = 0;
    double tempoLow = 0;
    int tempoHigh = 0;

    JUCE_DECLARE_NON_COPYABLE (VelqaHttpServer)
};

} // namespace velqa

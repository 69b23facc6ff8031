#pragma once

#include "velqa/krelix/HttpServer.h"

#include "core/Ref.h"
#include "stuff/Uri.h"
#include "tracks-db/Collection.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <atomic>
#include <mutex>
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

namespace stuff
{
class Rows;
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

/** A deck action the tablet asked for: load the URI's track onto deck A (target 0) or B (1),
    or play it in the preview player (2; an empty URI stops the preview). */
struct KrelixLoadAction
{
    int target = 0;
    stuff::Uri uri;
};

/** What the action performer asks of the web collection that owns it. Message thread. */
class KrelixActionOwner
{
public:
    virtual ~KrelixActionOwner() = default;
    /** The actions the server queued since the last call (an empty queue while there is no
        server); the caller empties it. */
    virtual std::vector<KrelixLoadAction>& swapActionQueues() = 0;
    /** The rows the preview player is to play (null: stop). */
    virtual void setPreviewRows (const core::Ref<stuff::Rows>& rows) = 0;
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

    /** Answers one request of the tablet: a GET with the file it names when the collection's
        or the iTunes copy's Music table lists it, a POST with the answer of its request
        document. The whole handling holds the request lock. A request thread. */
    void handleRequest (HttpServerRequest&) override;

    /** Decodes, parses and dispatches a POST body and gives its answer text (empty: none),
        without the HTTP side; handleRequest's POST path. */
    std::string answerPost (const std::string& body);
    /** The file a GET target names, or empty when no Music table lists it; handleRequest's
        GET path. */
    juce::String findListedFile (const std::string& target);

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

        // The rest of what the parser fills; see parseRequest for which fields each request
        // resets and which keep what an earlier request set.
        int requestId = 0;
        bool kindPage = false, kindArtwork = false, kindCriteria = false, kindNotification = false;
        bool kindLoadA = false, kindLoadB = false, kindPreview = false, kindOther = false;
        bool collectionMode = true, autoList = false;
        std::string searchText;
        /** "playlists", "criterias", anything else: tracks. */
        juce::String offsetType;
        int offset = 0, pageSize = 0, cellNumber = 0;
        std::int16_t previousReloadCriteriaLevel = 0;
        std::vector<int> artworkSlots;
        juce::String notificationAnswer;
        int trackIdToLoad = 0, previewTrackId = 0;
        juce::String previewAction;
        /** The column listed at the current level is "bpm". */
        bool valueListIsTempos = false;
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

    //==============================================================================
    // Page reading.

    /** The largest page a request may ask for; smaller page sizes than 1 read as 1. */
    static constexpr int maximumPageSize = 500;
    /** The most requested artwork slots one request keeps. */
    static constexpr int maximumArtworkSlots = 500;
    /** Thumbnails of the tracks pages, in pixels. */
    static constexpr int thumbnailWidth = 62, thumbnailHeight = 61;

    /** Sets the window start and count from the page size, offset, cell number and total. */
    void computeWindow();
    /** Reads the request's page of unsent rows from the table on the list's connection and
        marks them sent, in one transaction. */
    void readPage (const juce::String& table);

    int getWindowStart() const noexcept { return windowStart; }
    int getWindowCount() const noexcept { return windowCount; }

    struct TrackRecord
    {
        int id = 0, slot = 0, trackNo = 0;
        juce::String name, artist, album, genre, fullpath;
        double bpm = 0, duration = 0;
    };

    struct ArtworkRecord
    {
        int slot = 0;
        juce::MemoryBlock png;
        bool sent = false;
    };

    const std::vector<TrackRecord>& getTrackRecords() const noexcept { return trackRecords; }
    const std::vector<ArtworkRecord>& getArtworkRecords() const noexcept { return artworkRecords; }
    const juce::StringArray& getPlaylistNames() const noexcept { return playlistNames; }
    const juce::StringArray& getCriteriaValues() const noexcept { return criteriaValues; }
    const std::vector<int>& getCriteriaRowIds() const noexcept { return criteriaRowIds; }
    const std::vector<double>& getTempoValues() const noexcept { return tempoValues; }

    /** The PNG of the blob's image stretched over the cleared 62 by 61 thumbnail (the cleared
        thumbnail when the blob is no image); empty for an empty blob. */
    static juce::MemoryBlock makeThumbnail (const void* data, std::size_t size);

    //==============================================================================
    // Answers.

    /** Builds the answer document of a list, page or artwork request (always true). */
    bool writeAnswer();
    /** Makes the text the body of the answer to the request being handled (not a file). */
    void setAnswer (const juce::String& text);
    const juce::String& getAnswer() const noexcept { return answer; }
    /** The index of the unsent artwork record of the slot, or -1. */
    int findArtworkRecord (int slot) const;

    static juce::String xmlEscape (const juce::String& text);
    static juce::String xmlUnescape (const juce::String& text);
    /** "%" and two characters become the byte they give as a hexadecimal number (a character
        that is no digit ends the number); a "%" with fewer than two characters after it is
        copied as it is. */
    static std::string percentDecode (const std::string& text);
    static std::string base64Encode (const void* data, std::size_t size);
    /** printf's "%.9g", whatever the locale. */
    static std::string formatNumber (double value);

    //==============================================================================
    // Requests and the deck actions.

    /** Bounds on a request document. */
    static constexpr int maximumDocumentDepth = 8;
    static constexpr int maximumDocumentElements = 1000;

    /** Fills the request from the document (a decoded body). False, with nothing changed, for
        a text that is not valid UTF-8, holds a document type declaration, is no XML within the
        bounds, or whose root is not "KRELIX_Collection". */
    bool parseRequest (const std::string& document);

    /** The most actions that wait between two turns of the action performer; later ones are
        dropped. */
    static constexpr int maximumWaitingActions = 64;

    /** The actions queued since the last call, oldest first; the caller empties it before the
        next call. Message thread (the action performer). */
    std::vector<KrelixLoadAction>& swapActionQueues();
    /** Actions dropped because the queue was full, since the server was made. */
    int getDroppedActions() const noexcept { return droppedActions.load(); }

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

    void readNames (sqlite_wrapper::Database& database, const juce::String& table);
    void readCriteria (sqlite_wrapper::Database& database, const juce::String& table);
    void readTracks (sqlite_wrapper::Database& database, const juce::String& table);
    void writeTotalAnswer();
    void writeTracksAnswer();
    void writePlaylistsAnswer();
    void writeCriteriaAnswer();
    void writeTemposAnswer();
    void writeArtworkAnswer();
    void readLevelElement (const juce::XmlElement& element);
    /** The request's answer (empty: none) once it parsed. */
    juce::String dispatch();
    stuff::Uri makeLoadUri (bool preview);
    void appendAction (int target, const stuff::Uri& uri);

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

    // Page reading and answers.
    int windowStart = 0, windowCount = 0;
    std::vector<TrackRecord> trackRecords;
    std::vector<ArtworkRecord> artworkRecords;
    juce::StringArray playlistNames, criteriaValues;
    std::vector<int> criteriaRowIds;
    std::vector<double> tempoValues;
    juce::String answer;
    /** 0 none, -1 an empty value met on an earlier page, 1 write the unknown entry now. */
    int unknownState = 0;
    bool unknownSeen[4] = {};
    int previousLevel = 0;

    HttpServerRequest* currentRequest = nullptr;

    // The deck actions: two queues, one filling while the action performer drains the other.
    std::mutex actionLock;
    std::vector<KrelixLoadAction> actionQueues[2];
    int fillQueue = 0;
    std::atomic<int> droppedActions { 0 };
    int droppedSinceSwap = 0;

    JUCE_DECLARE_NON_COPYABLE (VelqaHttpServer)
};

} // namespace velqa

#include "sqlite_wrapper/Database.h"
#include "sqlite_wrapper/Statement.h"
#include "sqlite_wrapper/Table.h"
#include "trace/Traces.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

using namespace sqlite_wrapper;

namespace juce
{
// Readable failure messages for lists of texts.
inline void PrintTo (const StringArray& texts, std::ostream* out)
{
    *out << "[" << texts.joinIntoString (" | ").toStdString() << "]";
}
} // namespace juce

namespace
{

struct RecordingTrace : trace::Trace
{
    RecordingTrace() { trace::addTrace (this); }
    ~RecordingTrace() override { trace::removeTrace (this); }
    void write (const trace::TraceEntry& entry) override { messages.add (entry.message); }
    juce::StringArray messages;
};

// A private folder for the test's database files, removed with everything in it.
struct TempFolder
{
    TempFolder() { folder.createDirectory(); }
    ~TempFolder() { folder.deleteRecursively(); }
    juce::File file (const juce::String& name) const { return folder.getChildFile (name); }
    juce::File folder = juce::File::createTempFile ("sqlite_wrapper");
};

// Runs SQL on the raw connection and collects the first column of every row as text.
juce::StringArray query (Database& database, const juce::String& sql)
{
    juce::StringArray rows;
    sqlite3_stmt* handle = nullptr;
    if (sqlite3_prepare_v2 (database.getConnection(), sql.toRawUTF8(), -1, &handle, nullptr) != SQLITE_OK)
        return { "error: " + database.getErrorMessage() };
    while (sqlite3_step (handle) == SQLITE_ROW)
    {
        const auto* text = reinterpret_cast<const char*> (sqlite3_column_text (handle, 0));
        rows.add (text == nullptr ? "<null>" : juce::String::fromUTF8 (text));
    }
    sqlite3_finalize (handle);
    return rows;
}

juce::StringArray columnsOf (Database& database, const juce::String& table)
{
    juce::StringArray names;
    sqlite3_stmt* handle = nullptr;
    sqlite3_prepare_v2 (database.getConnection(), ("PRAGMA table_info(" + table + ")").toRawUTF8(), -1, &handle, nullptr);
    while (sqlite3_step (handle) == SQLITE_ROW)
        names.add (juce::String::fromUTF8 (reinterpret_cast<const char*> (sqlite3_column_text (handle, 1))));
    sqlite3_finalize (handle);
    return names;
}

// name TEXT COLLATE NOCASE, bpm REAL, path TEXT UNIQUE, plays INTEGER DEFAULT 11
struct TrackTable : Table
{
    explicit TrackTable (Database& database) : Table (database, "Tracks")
    {
        addColumn (ColumnType::TEXT, "name", "COLLATE NOCASE");
        addColumn (ColumnType::REAL, "bpm");
        addColumn (ColumnType::TEXT, "path", "UNIQUE");
        addColumn (ColumnType::INTEGER, "plays", "DEFAULT 11");
    }
};

struct Track : Record
{
    int id = 0;
    juce::String name, path;
    double bpm = 0;
    int plays = 0;

    int getId() const override { return id; }
    void setId (int newId) override { id = newId; }
    bool bind (Statement& s) override { return s.bindText (name) && s.bindDouble (bpm) && s.bindText (path) && s.bindInt (plays); }
    void read (Statement& s) override
    {
        name = s.readText();
        bpm = s.readDouble();
        path = s.readText();
        plays = s.readInt();
    }
};

struct TrackColumns : UpdateSeveralColumnsRecord
{
    int id = 0;
    juce::StringArray names;
    std::vector<juce::String> values;
    int getId() const override { return id; }
    void getColumnNames (juce::StringArray& out) const override { out.addArray (names); }
    bool bind (Statement& s) override
    {
        for (auto& value : values)
            if (! s.bindText (value))
                return false;
        return true;
    }
};

int countStatements (unsigned, void* context, void*, void*)
{
    ++*static_cast<int*> (context);
    return 0;
}

struct OpenDatabase : ::testing::Test
{
    void SetUp() override { ASSERT_TRUE (database.open()); }
    TempFolder temp;
    Database database { temp.file ("sub/dir/main.db") };
};

} // namespace

TEST_F (OpenDatabase, openCreatesMissingFoldersAndATableHasIdFirstThenTheDeclaredColumns)
{
    EXPECT_FALSE (database.getExisted());
    EXPECT_TRUE (temp.file ("sub/dir/main.db").existsAsFile());

    TrackTable table (database);
    ASSERT_TRUE (table.create());
    const auto schema = query (database, "SELECT sql FROM sqlite_master WHERE name='Tracks'");
    EXPECT_EQ (columnsOf (database, "Tracks"), juce::StringArray ({ "id", "name", "bpm", "path", "plays" }));
    EXPECT_EQ (schema[0], "CREATE TABLE Tracks (id INTEGER PRIMARY KEY ASC AUTOINCREMENT, name TEXT COLLATE NOCASE, "
                          "bpm REAL, path TEXT UNIQUE, plays INTEGER DEFAULT 11)");

    TrackTable again (database);
    ASSERT_TRUE (again.create());
    EXPECT_EQ (query (database, "SELECT sql FROM sqlite_master WHERE name='Tracks'"), schema);
    table.finalizeStatements();
    again.finalizeStatements();
    ASSERT_TRUE (database.close());

    Database reopened (temp.file ("sub/dir/main.db"));
    EXPECT_TRUE (reopened.getExisted());
}

TEST_F (OpenDatabase, rowsGoInComeBackAndAreUpdatedAndRemoved)
{
    TrackTable table (database);
    ASSERT_TRUE (table.create());

    Track first, second;
    first.name = "Deep House";
    first.bpm = 124.5;
    first.path = "/a/b.mp3";
    first.plays = 3;
    second.path = "/a/c.mp3";
    table.begin (true);
    EXPECT_EQ (sqlite3_get_autocommit (database.getConnection()), 0);
    ASSERT_TRUE (table.insert (first));
    ASSERT_TRUE (table.insert (second));
    table.commit();
    EXPECT_EQ (first.id, 1);
    EXPECT_EQ (second.id, 2);

    first.name = "Techno";
    first.bpm = 130;
    ASSERT_TRUE (table.update (first));

    ASSERT_TRUE (table.select ("ORDER BY id ASC"));
    Track read;
    ASSERT_TRUE (table.readNext (read));
    EXPECT_EQ (read.id, 1);
    EXPECT_EQ (read.name, "Techno");
    EXPECT_EQ (read.bpm, 130.0);
    EXPECT_EQ (read.path, "/a/b.mp3");
    EXPECT_EQ (read.plays, 3);
    int id = 0;
    ASSERT_TRUE (table.readNextId (id));
    EXPECT_EQ (id, 2);
    EXPECT_FALSE (table.readNextId (id));
    EXPECT_FALSE (table.readNext (read));

    EXPECT_TRUE (table.remove (2));
    EXPECT_TRUE (table.remove (99)) << "a missing row is no failure";
    EXPECT_EQ (query (database, "SELECT id FROM Tracks"), juce::StringArray ({ "1" }));
    EXPECT_TRUE (table.removeAll());
    EXPECT_TRUE (query (database, "SELECT id FROM Tracks").isEmpty());
    ASSERT_TRUE (table.insert (second));
    ASSERT_TRUE (table.select ("")) << "a select positioned on a row must not keep the table from being dropped";
    EXPECT_TRUE (table.drop());
    EXPECT_TRUE (query (database, "SELECT name FROM sqlite_master WHERE name='Tracks'").isEmpty());
}

TEST_F (OpenDatabase, wrapperRules)
{
    TrackTable table (database);
    ASSERT_TRUE (table.create());
    ASSERT_TRUE (database.exec ("CREATE TABLE Values_ (id INTEGER PRIMARY KEY, t TEXT, b BLOB, r REAL, n REAL)"));
    ASSERT_TRUE (database.exec ("INSERT INTO Values_ VALUES (7, 'x', x'01', 0.0, NULL)"));

    {   // an empty text and an empty blob store NULL
        Statement statement (database, "UPDATE Values_ SET t=?, b=? WHERE id=7");
        ASSERT_TRUE (database.prepare (statement));
        const char byte = 1;
        EXPECT_TRUE (statement.bindText (""));
        EXPECT_TRUE (statement.bindBlob (&byte, 0));
        ASSERT_TRUE (statement.step());
        EXPECT_EQ (query (database, "SELECT typeof(t) || ',' || typeof(b) FROM Values_"), juce::StringArray ({ "null,null" }));
    }
    {   // reads start at column 1 after a step; NaN only for NULL; getInt reads the id, 0 without a row
        Statement statement (database, "SELECT id, t, b, r, n FROM Values_");
        ASSERT_TRUE (database.prepare (statement));
        EXPECT_EQ (statement.getInt(), 0);
        ASSERT_TRUE (statement.step());
        EXPECT_EQ (statement.getInt(), 7);
        EXPECT_EQ (statement.readText(), "");
        int length = -1;
        EXPECT_EQ (statement.readBlob (length), nullptr);
        EXPECT_EQ (length, 0);
        EXPECT_EQ (statement.readDoubleOrNaN(), 0.0);
        EXPECT_TRUE (std::isnan (statement.readDoubleOrNaN()));
        ASSERT_TRUE (statement.step());
        EXPECT_FALSE (statement.hasRow());
        EXPECT_EQ (statement.getInt(), 0);
    }
    {   // texts of a file from elsewhere: UTF-8 as it is, other bytes as Latin-1, up to a NUL
        ASSERT_TRUE (database.exec ("INSERT INTO Values_ (id, t) VALUES (8, CAST(x'636166c3a9' AS TEXT)), "
                                    "(9, CAST(x'636166e9' AS TEXT)), (10, CAST(x'c0af' AS TEXT)), (11, CAST(x'610062' AS TEXT))"));
        Statement statement (database, "SELECT id, t FROM Values_ WHERE id > 7 ORDER BY id");
        ASSERT_TRUE (database.prepare (statement));
        juce::StringArray texts;
        while (statement.step() && statement.hasRow())
            texts.add (statement.readText());
        const juce::String cafe (juce::CharPointer_UTF8 ("caf\xc3\xa9")), latin1 (juce::CharPointer_UTF8 ("\xc3\x80\xc2\xaf"));
        EXPECT_EQ (texts, juce::StringArray (cafe, cafe, latin1, "a"));

        Statement pragma (database, "SELECT t FROM Values_ WHERE id = 9");
        ASSERT_TRUE (database.prepare (pragma) && pragma.step());
        EXPECT_EQ (pragma.getText(), cafe);
    }
    {   // a UNIQUE violation is a plain false, unreported, and the connection goes on
        RecordingTrace trace;
        Track first, duplicate;
        first.path = duplicate.path = "/same.mp3";
        ASSERT_TRUE (table.insert (first));
        duplicate.id = -5;
        EXPECT_FALSE (table.insert (duplicate));
        EXPECT_EQ (duplicate.id, -5);
        EXPECT_TRUE (trace.messages.isEmpty()) << trace.messages.joinIntoString ("\n");
        duplicate.path = "/other.mp3";
        EXPECT_TRUE (table.insert (duplicate));
    }
    {   // no column names: false and not one statement run
        int statements = 0;
        sqlite3_trace_v2 (database.getConnection(), SQLITE_TRACE_STMT, countStatements, &statements);
        TrackColumns none;
        none.id = 1;
        EXPECT_FALSE (table.updateColumns (none));
        EXPECT_EQ (statements, 0);
        TrackColumns two;
        two.id = 1;
        two.names = { "path", "name" };
        two.values = { "/new.mp3", "New" };
        EXPECT_TRUE (table.updateColumns (two));
        EXPECT_EQ (statements, 1);
        sqlite3_trace_v2 (database.getConnection(), 0, nullptr, nullptr);
        EXPECT_EQ (query (database, "SELECT name || ' ' || path FROM Tracks WHERE id=1"), juce::StringArray ({ "New /new.mp3" }));
    }
}

TEST_F (OpenDatabase, parametersARecordLeavesUnboundAreNullNotThePreviousRowsValues)
{
    struct NameOnly : Track
    {
        bool bind (Statement& s) override { return s.bindText (name); }
    };
    TrackTable table (database);
    ASSERT_TRUE (table.create());
    Track full;
    full.name = "a";
    full.path = "/a.mp3";
    full.plays = 4;
    ASSERT_TRUE (table.insert (full));
    NameOnly partial;
    partial.name = "b";
    ASSERT_TRUE (table.insert (partial));
    EXPECT_EQ (query (database, "SELECT ifnull(path, '<null>') || ',' || ifnull(plays, '<null>') FROM Tracks WHERE id=2"),
               juce::StringArray ({ "<null>,<null>" }));
}

TEST_F (OpenDatabase, updatesOfOneColumnSetShareAStatementYetEachWritesOnlyItsOwnRowAndValues)
{
    TrackTable table (database);
    ASSERT_TRUE (table.create());
    for (const auto* path : { "/a.mp3", "/b.mp3", "/c.mp3" })
    {
        Track track;
        track.name = "old";
        track.path = path;
        ASSERT_TRUE (table.insert (track));
    }

    const auto update = [&table] (int id, juce::StringArray names, std::vector<juce::String> values)
    {
        TrackColumns record;
        record.id = id;
        record.names = std::move (names);
        record.values = std::move (values);
        return table.updateColumns (record);
    };
    int statements = 0;
    sqlite3_trace_v2 (database.getConnection(), SQLITE_TRACE_STMT, countStatements, &statements);
    EXPECT_TRUE (update (1, { "name", "path" }, { "One", "/one.mp3" }));
    // Refused by the unique path: nothing of it stays for the next update.
    EXPECT_FALSE (update (2, { "name", "path" }, { "Two", "/one.mp3" }));
    // Binding less than it names: the rest is NULL, not the previous update's values.
    EXPECT_TRUE (update (3, { "name", "path" }, { "Three" }));
    EXPECT_TRUE (update (2, { "path" }, { "/two.mp3" }));
    sqlite3_trace_v2 (database.getConnection(), 0, nullptr, nullptr);
    EXPECT_EQ (statements, 4);
    EXPECT_EQ (query (database, "SELECT id || ' ' || name || ' ' || ifnull(path, '<null>') FROM Tracks ORDER BY id"),
               juce::StringArray ({ "1 One /one.mp3", "2 old /two.mp3", "3 Three <null>" }));

    // The kept statements go with the table's: the file closes.
    table.finalizeStatements();
    EXPECT_TRUE (database.close());
}

TEST_F (OpenDatabase, failuresAreReportedWithSqlitesOwnMessage)
{
    RecordingTrace trace;
    EXPECT_FALSE (database.exec ("SELEC 1"));
    ASSERT_EQ (trace.messages.size(), 1);
    EXPECT_EQ (trace.messages[0], "near \"SELEC\": syntax error");
    database.reportError ("while testing");
    EXPECT_EQ (trace.messages[1], "near \"SELEC\": syntax error: while testing");

    // The messages quote names of the file, which need not be UTF-8 (a damaged file's schema
    // made JUCE's conversion of such a message write past its buffer).
    EXPECT_NE (sqlite3_exec (database.getConnection(), "SELECT * FROM \"caf\xe9\xc0\"", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ (database.getErrorMessage(), juce::String (juce::CharPointer_UTF8 ("no such table: caf\xc3\xa9\xc3\x80")));
}

TEST_F (OpenDatabase, extensionLoadingIsRefused)
{
    EXPECT_FALSE (database.exec ("SELECT load_extension('x')"));
    EXPECT_EQ (database.getErrorMessage(), "not authorized");
}

TEST_F (OpenDatabase, aStatementHeldBusyGivesUpAfterFiveSecondsAndTheConnectionStaysUsable)
{
    TrackTable table (database);
    ASSERT_TRUE (table.create());

    sqlite3* other = nullptr;
    ASSERT_EQ (sqlite3_open (database.getFile().getFullPathName().toRawUTF8(), &other), SQLITE_OK);
    ASSERT_EQ (sqlite3_exec (other, "BEGIN EXCLUSIVE; INSERT INTO Tracks (name) VALUES ('held');", nullptr, nullptr, nullptr), SQLITE_OK);

    juce::int64 now = 1000;
    int pauses = 0;
    database.setRetryClock ({ [&] { return now; }, [&] (int milliseconds) { ++pauses; now += milliseconds * 100; } });

    RecordingTrace trace;
    Track track;
    track.path = "/x.mp3";
    EXPECT_FALSE (table.insert (track));
    EXPECT_EQ (pauses, 5) << "1000 ms per pause on the injected clock";
    ASSERT_EQ (trace.messages.size(), 1);
    EXPECT_EQ (trace.messages[0], "database is locked");

    ASSERT_EQ (sqlite3_exec (other, "COMMIT;", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close (other);
    EXPECT_TRUE (table.insert (track));
}

TEST_F (OpenDatabase, closeIsRefusedWhileAStatementLivesAndSetFileReopensOnTheNewFile)
{
    {
        Statement live (database, "SELECT 1");
        ASSERT_TRUE (database.prepare (live));
        EXPECT_FALSE (database.close());
        EXPECT_TRUE (database.isOpen());
    }
    EXPECT_TRUE (database.setFile (database.getFile()));
    EXPECT_TRUE (database.setFile (temp.file ("other.db")));
    EXPECT_TRUE (database.isOpen());
    EXPECT_TRUE (temp.file ("other.db").existsAsFile());
    EXPECT_TRUE (database.close());
    EXPECT_TRUE (database.close());
}

TEST_F (OpenDatabase, foreignKeysAndTableConstraintsAreDeclaredAndEnforced)
{
    TrackTable tracks (database);
    ASSERT_TRUE (tracks.create());
    Table entries (database, "Entries");
    entries.addColumn (ColumnType::INTEGER, "trackID");
    entries.addColumn (ColumnType::INTEGER, "slot");
    entries.addForeignKey ("trackID", tracks.getName(), "id", "ON DELETE CASCADE");
    entries.addConstraint ("UNIQUE (trackID, slot)");
    ASSERT_TRUE (entries.create());
    EXPECT_EQ (query (database, "SELECT sql FROM sqlite_master WHERE name='Entries'")[0],
               "CREATE TABLE Entries (id INTEGER PRIMARY KEY ASC AUTOINCREMENT, trackID INTEGER, slot INTEGER, "
               "FOREIGN KEY (trackID) REFERENCES Tracks (id) ON DELETE CASCADE, UNIQUE (trackID, slot))");

    ASSERT_TRUE (database.exec ("PRAGMA foreign_keys = ON;"));
    Track track;
    track.path = "/t.mp3";
    ASSERT_TRUE (tracks.insert (track));
    ASSERT_TRUE (database.exec ("INSERT INTO Entries VALUES (NULL, 1, 0)"));
    EXPECT_FALSE (database.exec ("INSERT INTO Entries VALUES (NULL, 1, 0)"));
    ASSERT_TRUE (tracks.remove (track.id));
    EXPECT_TRUE (query (database, "SELECT id FROM Entries").isEmpty());
}

struct LoggingDatabase : Database
{
    using Database::Database;
    ~LoggingDatabase() override { close(); }
    void onOpen() override { calls.add ("open " + getFile().getFileName()); }
    void onClose() override { calls.add ("close " + getFile().getFileName()); }
    juce::StringArray calls;
};

TEST (Database, openAndCloseHooksRunAroundTheConnectionAndSetFileMovesItToTheNewFile)
{
    TempFolder temp;
    LoggingDatabase database (temp.file ("a.db"));
    ASSERT_TRUE (database.open());
    ASSERT_TRUE (database.exec ("CREATE TABLE t (x);"));
    EXPECT_TRUE (database.setFile (temp.file ("b.db")));
    EXPECT_FALSE (database.getExisted());
    EXPECT_TRUE (database.close());
    EXPECT_EQ (database.calls, juce::StringArray ({ "open a.db", "close a.db", "open b.db", "close b.db" }));

    database.calls.clear();
    EXPECT_TRUE (database.setFile (temp.file ("a.db")));
    EXPECT_TRUE (database.getExisted());
    EXPECT_FALSE (database.isOpen()) << "a closed database stays closed";
    EXPECT_TRUE (database.calls.isEmpty());
}

TEST (Database, aFailedCloseKeepsSetFileOnTheOldFile)
{
    TempFolder temp;
    Database database (temp.file ("a.db"));
    ASSERT_TRUE (database.open());
    Statement live (database, "SELECT 1");
    ASSERT_TRUE (database.prepare (live));
    EXPECT_FALSE (database.setFile (temp.file ("b.db")));
    EXPECT_EQ (database.getFile(), temp.file ("a.db"));
    EXPECT_TRUE (database.isOpen());
    live.finalize();
}

TEST (Database, onlyAFileWithContentCountsAsExisting)
{
    TempFolder temp;
    temp.file ("empty.db").create();
    temp.file ("full.db").replaceWithText ("x");
    struct Case { const char* name; bool existed; };
    for (auto [name, existed] : { Case { "empty.db", false }, Case { "full.db", true }, Case { "missing.db", false } })
        EXPECT_EQ (Database (temp.file (name)).getExisted(), existed) << name;
}

TEST (Database, openFailsClosedWhenTheFileCannotBeOpened)
{
    TempFolder temp;
    temp.file ("plain").replaceWithText ("x");
    temp.file ("folder.db").createDirectory();
    for (auto name : { "plain/inside.db", "folder.db" })
    {
        RecordingTrace trace;
        LoggingDatabase database (temp.file (name));
        EXPECT_FALSE (database.open()) << name;
        EXPECT_FALSE (database.isOpen()) << name;
        EXPECT_FALSE (database.calls.contains ("open " + juce::File (name).getFileName())) << name;
        EXPECT_FALSE (trace.messages.isEmpty()) << name;
    }
}

// --- Upgrades: a table written by an older or newer version is brought into line ---

struct Upgrade : ::testing::Test
{
    // Writes the old table with the raw library, then opens the file through the wrapper.
    void writeOld (const char* sql)
    {
        sqlite3* raw = nullptr;
        ASSERT_EQ (sqlite3_open (file.getFullPathName().toRawUTF8(), &raw), SQLITE_OK);
        ASSERT_EQ (sqlite3_exec (raw, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg (raw);
        sqlite3_close (raw);
        ASSERT_TRUE (database.open());
    }
    TempFolder temp;
    juce::File file = temp.file ("old.db");
    Database database { file };
};

TEST_F (Upgrade, missingColumnsAreAddedInDeclarationOrderWithTheirConstraintsAndRowsKeepTheirData)
{
    writeOld ("CREATE TABLE Tracks (id INTEGER PRIMARY KEY ASC AUTOINCREMENT, name TEXT COLLATE NOCASE, path TEXT UNIQUE);"
              "INSERT INTO Tracks VALUES (NULL, 'Old', '/old.mp3');");
    struct Wider : TrackTable
    {
        explicit Wider (Database& d) : TrackTable (d) { addColumn (ColumnType::TEXT, "artworkUrl"); }
    } table (database);
    ASSERT_TRUE (table.create());
    EXPECT_EQ (columnsOf (database, "Tracks"), juce::StringArray ({ "id", "name", "path", "bpm", "plays", "artworkUrl" }));
    EXPECT_EQ (query (database, "SELECT name || path || plays FROM Tracks"), juce::StringArray ({ "Old/old.mp311" }))
        << "the DEFAULT came along with the added column";
}

TEST_F (Upgrade, anExtraColumnOfTheFileIsKeptAppendedToTheDeclarationAndInsertedAsNull)
{
    writeOld ("CREATE TABLE Tracks (id INTEGER PRIMARY KEY ASC AUTOINCREMENT, name TEXT COLLATE NOCASE, bpm REAL, "
              "path TEXT UNIQUE, plays INTEGER DEFAULT 11, later TEXT NOT NULL DEFAULT 'z');");
    TrackTable table (database);
    ASSERT_TRUE (table.create());
    EXPECT_EQ (table.getColumnNames(), juce::StringArray ({ "name", "bpm", "path", "plays", "later" }));
    EXPECT_EQ (table.getColumnTypes().back(), ColumnType::TEXT);
    EXPECT_EQ (table.getColumnConstraints()[4], "NOT NULL DEFAULT 'z'");

    Track track;
    track.path = "/x.mp3";
    EXPECT_FALSE (table.insert (track)) << "NULL into a NOT NULL column of the later version is refused";
    ASSERT_TRUE (database.exec ("CREATE TABLE Loose (id INTEGER PRIMARY KEY ASC AUTOINCREMENT, name TEXT, later BLOB)"));
    Table loose (database, "Loose");
    loose.addColumn (ColumnType::TEXT, "name");
    ASSERT_TRUE (loose.create());
    struct NameRecord : Record
    {
        int id = 0;
        int getId() const override { return id; }
        void setId (int i) override { id = i; }
        bool bind (Statement& s) override { return s.bindText ("n"); }
        void read (Statement&) override {}
    } row;
    ASSERT_TRUE (loose.insert (row));
    EXPECT_EQ (query (database, "SELECT typeof(later) FROM Loose"), juce::StringArray ({ "null" }));
}

TEST_F (Upgrade, aTableWithAsManyColumnsButAnotherNameIsLeftUnchanged)
{
    writeOld ("CREATE TABLE Tracks (id INTEGER PRIMARY KEY ASC AUTOINCREMENT, name TEXT, bpm REAL, path TEXT, count INTEGER);");
    const auto before = query (database, "SELECT sql FROM sqlite_master WHERE name='Tracks'");
    TrackTable table (database);
    ASSERT_TRUE (table.create());
    EXPECT_EQ (query (database, "SELECT sql FROM sqlite_master WHERE name='Tracks'"), before);
    EXPECT_EQ (table.getColumnNames(), juce::StringArray ({ "name", "bpm", "path", "plays" }));
    EXPECT_TRUE (table.upgrade());
}

TEST_F (Upgrade, aColumnThatCannotBeAddedFailsTheCreation)
{
    writeOld ("CREATE TABLE Tracks (id INTEGER PRIMARY KEY ASC AUTOINCREMENT, name TEXT COLLATE NOCASE, bpm REAL);");
    RecordingTrace trace;
    TrackTable table (database);
    EXPECT_FALSE (table.create());
    EXPECT_TRUE (trace.messages.contains ("Cannot add a UNIQUE column"));
    EXPECT_FALSE (table.upgrade());
    EXPECT_EQ (columnsOf (database, "Tracks"), juce::StringArray ({ "id", "name", "bpm" }))
        << "the column before the failing one was added; nothing after it";
}

TEST_F (Upgrade, hostileColumnNamesReadFromTheFileAreQuotedInUpdates)
{
    writeOld ("CREATE TABLE Tracks (id INTEGER PRIMARY KEY ASC AUTOINCREMENT, name TEXT COLLATE NOCASE, bpm REAL, "
              "path TEXT UNIQUE, plays INTEGER DEFAULT 11, \"x\"\"=1,name\" TEXT);"
              "INSERT INTO Tracks VALUES (NULL, 'Keep', 1, '/1.mp3', 1, 'kept');"
              "INSERT INTO Tracks VALUES (NULL, 'Two', 2, '/2.mp3', 2, NULL);");
    TrackTable table (database);
    ASSERT_TRUE (table.create());
    EXPECT_EQ (table.getColumnNames()[4], "x\"=1,name");

    Track track;
    track.id = 2;
    track.name = "Renamed";
    track.bpm = 3;
    track.path = "/2.mp3";
    track.plays = 5;
    ASSERT_TRUE (table.update (track));
    EXPECT_EQ (query (database, "SELECT name || bpm || plays || ifnull(\"x\"\"=1,name\", '-') FROM Tracks ORDER BY id"),
               juce::StringArray ({ "Keep1.01kept", "Renamed3.05-" }));
}

// --- Transactions belong to the connection that every thread shares ---

TEST_F (OpenDatabase, nestedBeginsJoinTheOpenTransactionAndOnlyTheLastCommitCommits)
{
    TrackTable table (database);
    ASSERT_TRUE (table.create());
    const auto committedRows = [this] {
        // Another connection sees only what was committed.
        sqlite3* other = nullptr;
        sqlite3_open (database.getFile().getFullPathName().toRawUTF8(), &other);
        sqlite3_stmt* handle = nullptr;
        sqlite3_prepare_v2 (other, "SELECT count(*) FROM Tracks", -1, &handle, nullptr);
        const int rows = sqlite3_step (handle) == SQLITE_ROW ? sqlite3_column_int (handle, 0) : -1;
        sqlite3_finalize (handle);
        sqlite3_close (other);
        return rows;
    };

    table.begin (false);
    EXPECT_TRUE (database.exec ("BEGIN EXCLUSIVE;")) << "raw texts join as well";
    EXPECT_EQ (database.getTransactionDepth(), 2);
    Track track;
    track.path = "/1.mp3";
    ASSERT_TRUE (table.insert (track));
    EXPECT_TRUE (database.exec ("COMMIT;"));
    EXPECT_EQ (sqlite3_get_autocommit (database.getConnection()), 0) << "still open: the outer commit is to come";
    table.commit();
    EXPECT_EQ (sqlite3_get_autocommit (database.getConnection()), 1);
    EXPECT_EQ (committedRows(), 1);

    {
        RecordingTrace trace;
        EXPECT_FALSE (database.commitTransaction()) << "a commit without a begin";
        EXPECT_EQ (trace.messages.size(), 1);
    }

    // A rollback undoes the whole open transaction, however deep.
    database.begin (true);
    database.begin (true);
    track.path = "/2.mp3";
    ASSERT_TRUE (table.insert (track));
    EXPECT_TRUE (database.rollback());
    EXPECT_EQ (database.getTransactionDepth(), 0);
    EXPECT_EQ (committedRows(), 1);
}

TEST_F (OpenDatabase, aThreadsCommitDoesNotCommitAnotherThreadsHalfDoneBatch)
{
    TrackTable table (database);
    ASSERT_TRUE (table.create());
    std::atomic<int> stage { 0 };

    // The batch: begin, one row, wait while the other thread commits its own, one more row, commit.
    std::thread batch ([&] {
        database.begin (true);
        database.exec ("INSERT INTO Tracks (path) VALUES ('/batch/1.mp3')");
        stage = 1;
        while (stage != 2)
            std::this_thread::yield();
        database.exec ("INSERT INTO Tracks (path) VALUES ('/batch/2.mp3')");
        database.commit();
    });
    while (stage != 1)
        std::this_thread::yield();
    database.begin (false);
    database.exec ("INSERT INTO Tracks (path) VALUES ('/other.mp3')");
    database.commit();
    EXPECT_EQ (sqlite3_get_autocommit (database.getConnection()), 0) << "the batch is still open";
    stage = 2;
    batch.join();
    EXPECT_EQ (sqlite3_get_autocommit (database.getConnection()), 1);
    EXPECT_EQ (query (database, "SELECT count(*) FROM Tracks"), juce::StringArray ({ "3" }));
}

TEST_F (OpenDatabase, selectingByIdPutsNoTextInTheSqlAndADropRefusedUnderAQueryLeavesItWhereItWas)
{
    TrackTable table (database);
    ASSERT_TRUE (table.create());
    for (auto path : { "/c.mp3", "/a.mp3", "/b.mp3" })
    {
        Track track;
        track.path = path;
        track.plays = 7;
        ASSERT_TRUE (table.insert (track));
    }
    ASSERT_TRUE (table.select ("plays", 7, "path"));
    juce::StringArray ids;
    for (int id = 0; table.readNextId (id);)
        ids.add (juce::String (id));
    EXPECT_EQ (ids, juce::StringArray ({ "2", "3", "1" }));

    // Dropping a table under a query of the same connection is refused as locked: once the query
    // gave rows it is not reset and run again from its first row.
    Statement rows (database, "SELECT id FROM Tracks ORDER BY id");
    ASSERT_TRUE (database.prepare (rows));
    ASSERT_TRUE (rows.step());
    ASSERT_EQ (rows.getInt(), 1);
    RecordingTrace trace;
    juce::int64 now = 0;
    database.setRetryClock ({ [&] { return now; }, [&] (int milliseconds) { now += milliseconds * 100; } });
    EXPECT_FALSE (database.exec ("DROP TABLE Tracks"));
    ASSERT_TRUE (rows.step());
    EXPECT_EQ (rows.getInt(), 2) << "the query goes on where it was";
}

// --- A full disk ends the transaction: nothing is written outside it, and callers hear it ---

TEST_F (OpenDatabase, aFullDiskEndsTheTransactionAndLaterWritesOfItAreRefusedUntilItsCommitAnswersFalse)
{
    TrackTable table (database);
    ASSERT_TRUE (table.create());
    Track first;
    first.path = "/kept.mp3";
    ASSERT_TRUE (table.insert (first));
    // The file may not grow: a size-limited file stands for a full disk.
    const auto pages = query (database, "PRAGMA page_count")[0];
    ASSERT_EQ (query (database, "PRAGMA max_page_count = " + pages), juce::StringArray ({ pages }));
    const auto rollbacksBefore = database.getRollbackCount();

    database.begin (true);
    database.begin (true);
    int inserted = 0;
    Track track;
    for (; inserted < 10000; ++inserted)
    {
        track.path = "/" + juce::String (inserted) + juce::String::repeatedString ("x", 200) + ".mp3";
        if (! table.insert (track))
            break;
    }
    ASSERT_LT (inserted, 10000) << "the file never filled";
    EXPECT_EQ (database.getLastFailureCode(), SQLITE_FULL);
    EXPECT_TRUE (Database::isWriteFailure (database.getLastFailureCode()));
    EXPECT_TRUE (database.wasTransactionUndone());
    EXPECT_EQ (database.getRollbackCount(), rollbacksBefore + 1);
    EXPECT_EQ (database.getTransactionDepth(), 2) << "the callers' brackets still count";

    // A small write that would fit is refused all the same: it would be committed on its own.
    ASSERT_EQ (query (database, "PRAGMA max_page_count = 100000"), juce::StringArray ({ "100000" }));
    track.path = "/after.mp3";
    EXPECT_FALSE (table.insert (track));
    EXPECT_EQ (query (database, "SELECT count(*) FROM Tracks"), juce::StringArray ({ "1" })) << "reads still work";

    database.commit();
    EXPECT_FALSE (database.commitTransaction()) << "the outermost commit says the work is not in the file";
    EXPECT_EQ (database.getTransactionDepth(), 0);
    EXPECT_FALSE (database.wasTransactionUndone());

    // The next transaction works again, and its ids follow what the file holds.
    ASSERT_TRUE (database.beginTransaction (true));
    ASSERT_TRUE (table.insert (track));
    EXPECT_TRUE (database.commitTransaction());
    EXPECT_EQ (query (database, "SELECT path FROM Tracks ORDER BY id"), juce::StringArray ({ "/kept.mp3", "/after.mp3" }));
    EXPECT_EQ (database.getRollbackCount(), rollbacksBefore + 1);
}

TEST_F (OpenDatabase, aThreadsOwnTransactionIsWaitedForByOtherBeginsAndNeverJoinsAnOpenOne)
{
    TrackTable table (database);
    ASSERT_TRUE (table.create());
    std::atomic<int> stage { 0 };

    // The message thread's bracket is open: the writer's own transaction waits for its end.
    ASSERT_TRUE (database.beginTransaction (true));
    std::thread writer ([&] {
        EXPECT_TRUE (database.beginOwnTransaction (false, [] { return false; }));
        stage = 1;
        database.exec ("INSERT INTO Tracks (path) VALUES ('/own/1.mp3')");
        while (stage != 2)
            std::this_thread::yield();
        database.exec ("INSERT INTO Tracks (path) VALUES ('/own/2.mp3')");
        EXPECT_TRUE (database.commitTransaction());
    });
    juce::Thread::sleep (50);
    EXPECT_EQ (stage.load(), 0) << "the writer joined the open bracket";
    database.exec ("INSERT INTO Tracks (path) VALUES ('/bracket.mp3')");
    ASSERT_TRUE (database.rollback());
    while (stage != 1)
        std::this_thread::yield();

    // Now a begin of another thread waits for the writer's commit instead of joining it.
    std::atomic<bool> begun { false };
    std::thread other ([&] {
        database.begin (false);
        begun = true;
        database.commit();
    });
    juce::Thread::sleep (50);
    EXPECT_FALSE (begun.load());
    stage = 2;
    writer.join();
    other.join();
    EXPECT_TRUE (begun.load());
    EXPECT_EQ (query (database, "SELECT path FROM Tracks ORDER BY id"), juce::StringArray ({ "/own/1.mp3", "/own/2.mp3" }));

    // A wait that is told to stop answers false and begins nothing.
    ASSERT_TRUE (database.beginTransaction (false));
    std::thread stopped ([&] { EXPECT_FALSE (database.beginOwnTransaction (false, [] { return true; })); });
    stopped.join();
    EXPECT_EQ (database.getTransactionDepth(), 1);
    EXPECT_TRUE (database.commitTransaction());
}

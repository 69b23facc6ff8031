#include "tracks-db/CollectionDatabase.h"

#include "tracks-db/CollectionReader.h"
#include "tracks-db/RegexpFunction.h"
#include "core/OutsideText.h"
#include "trace/Traces.h"

#include <sqlite3.h>

#include <cstdlib>
#include <cstring>
#include <vector>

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

    // No other process uses the file while it is open: the file system layer (vfsName) holds
    // the process's lock on it from the first read to the last connection's close, where an
    // exclusive locking mode would also shut out this process's own read connections.
    // Before any transaction: SQLite ignores the foreign-keys switch inside one.
    exec ("PRAGMA foreign_keys = ON");
    sqlite3_busy_timeout (getConnection(), retryLimitMilliseconds);
}

void CollectionDatabase::onClose()
{
    {
        // Before the shared connection: the reader shares its hold on the file.
        const std::lock_guard<std::mutex> guard (historyReading);
        historyReadTable = nullptr;
        historyReader = nullptr;
    }
    readersAllowed = false;
    writingStopped = false;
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

HistoryTracksTable& CollectionDatabase::getHistoryTracksReadTable (std::unique_lock<std::mutex>& hold)
{
    // What this thread has not committed yet is only on the shared connection.
    if (! isOpen() || ! allowsReaders() || ! isOutsideOpenTransaction())
        return historyTracksTable;

    std::unique_lock<std::mutex> guard (historyReading, std::try_to_lock);
    if (! guard.owns_lock())
        return historyTracksTable; // another thread reads through it

    if (historyReader == nullptr)
    {
        auto reader = std::make_unique<CollectionReader> (*this);
        if (! reader->openBeside (*this))
            return historyTracksTable;
        historyReader = std::move (reader);
        historyReadTable = std::make_unique<HistoryTracksTable> (*historyReader, tracksTable.getName(), historyTable.getName());
    }
    hold = std::move (guard);
    return *historyReadTable;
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

juce::String CollectionDatabase::describeOpenFailure() const
{
    // SQLite's own message may be stale after the statements that followed the failure (it then
    // reads "not an error"), or empty once the connection is closed.
    auto message = getErrorMessage();
    if (message == "not an error")
        message.clear();
    const int code = getLastFailureCode();
    int systemError = getLastSystemError();
    // SQLite falls back to reading a file it may not write, and then answers "read-only"
    // without the system's reason (or with that of a later step): the file system and the
    // access rights say it.
    if (const int primary = code & 0xff; primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN || primary == SQLITE_PERM)
    {
        // A file that may be written in a folder that may not: the journal and the log cannot
        // be made beside it, which SQLite also calls "read-only".
        int refusal = 0;
        if (const auto folder = findUnwritableFolder (refusal); folder != juce::File())
        {
            const auto why = describeFailure (0, refusal);
            return "its folder " + folder.getFullPathName().quoted() + " cannot be written in ("
                   + (why.isNotEmpty() ? why : juce::String (std::strerror (refusal)))
                   + "), where the collection makes its journal beside the file";
        }
        if (refusal = findWriteRefusal(); refusal != 0)
            systemError = refusal;
    }
    const auto cause = describeFailure (code, systemError);
    if (cause.isEmpty())
        return message.isNotEmpty() ? message : juce::String ("the reason is unknown");
    return message.isNotEmpty() && message != cause ? cause + " (" + message + ")" : cause;
}

void CollectionDatabase::failOpening (OpenProblem problem, const juce::String& text)
{
    openProblem = problem;
    openProblemText = text;
    trace::trace (trace::here(), text);
}

juce::String CollectionDatabase::quickCheck()
{
    // Bounded: a very large file opens after the limit unchecked rather than keep the user
    // waiting; the full check is there for when they ask.
    struct Deadline
    {
        double end;
        bool passed = false;
    } deadline { juce::Time::getMillisecondCounterHiRes() + quickCheckLimitMs };
    sqlite3_progress_handler (
        getConnection(), 10000,
        [] (void* context) {
            auto* limit = static_cast<Deadline*> (context);
            limit->passed = juce::Time::getMillisecondCounterHiRes() > limit->end;
            return limit->passed ? 1 : 0;
        },
        &deadline);

    sqlite_wrapper::Statement check (*this, "PRAGMA quick_check(20);");
    juce::StringArray found;
    // Preparing reads the schema: damage to the first page shows there, before any step.
    const bool prepared = prepare (check);
    const int prepareCode = prepared ? 0 : sqlite3_errcode (getConnection()) & 0xff;
    bool read = prepared && check.step();
    for (; read && check.hasRow(); read = check.step())
        found.add (check.getText());
    sqlite3_progress_handler (getConnection(), 0, nullptr, nullptr);

    if (deadline.passed)
    {
        trace::trace (trace::here(), "The quick check of the collection stopped after " + juce::String (quickCheckLimitMs)
                                         + " ms: the file opens unchecked beyond that point");
        return {};
    }
    if (! read)
    {
        const int code = prepared ? getLastFailureCode() : prepareCode;
        return code == SQLITE_CORRUPT || code == SQLITE_NOTADB ? getErrorMessage() : juce::String();
    }
    if (found.size() == 1 && found[0] == "ok")
        return {};
    return found.joinIntoString ("; ");
}

juce::StringArray CollectionDatabase::findForeignSchemaCode()
{
    // A trigger runs with every statement that fires it, a view answers for a table the program
    // reads: plain SQL in either can delete tracks at the program's first write or hide what
    // the file holds, whatever the functions it calls. The schema the program makes has
    // neither (its smart lists' views are temporary, on the connection, and its indexes run
    // nothing), so every one found came from elsewhere. Only the schema's list is read; none of
    // it is compiled or run.
    juce::StringArray foreign;
    sqlite_wrapper::Statement objects (*this, "SELECT type, name FROM main.sqlite_schema WHERE type IN ('trigger', 'view') ORDER BY rowid;");
    if (! prepare (objects))
    {
        foreign.add ("a schema that cannot be read");
        return foreign;
    }
    while (objects.step() && objects.hasRow())
    {
        auto type = objects.getText();
        auto name = objects.readText();
        foreign.add (type + " " + name.quoted());
    }
    objects.finalize();
    return foreign;
}

void CollectionDatabase::closeUntouched()
{
    readersAllowed = false;
    if (auto* connection = getConnection())
        sqlite3_db_config (connection, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    close();
}

bool CollectionDatabase::stopWriting (bool stop)
{
    if (! exec (stop ? "PRAGMA query_only = ON;" : "PRAGMA query_only = OFF;"))
        return false;
    writingStopped = stop;
    trace::trace (trace::here(), stop ? "Writing to the collection file stopped" : "Writing to the collection file allowed again");
    return true;
}

bool CollectionDatabase::refuseDamaged (const juce::String& found)
{
    closeUntouched();

    // The copy keeps the damaged bytes as they are, beside the file and named by the date, as
    // a damaged settings file is kept; a file already copied (same size and time) is not
    // copied again at every start.
    const auto& original = getFile();
    const auto modified = original.getLastModificationTime();
    for (const auto& sibling : original.getParentDirectory().findChildFiles (juce::File::findFiles, false,
                                                                             original.getFileName() + ".damaged-*"))
        if (sibling.getSize() == original.getSize() && sibling.getLastModificationTime() == modified)
            damagedCopy = sibling;

    if (! damagedCopy.existsAsFile())
    {
        const auto stamp = juce::Time::getCurrentTime().formatted ("%Y%m%d-%H%M%S");
        auto copy = original.getSiblingFile (original.getFileName() + ".damaged-" + stamp);
        for (int n = 2; copy.exists(); ++n)
            copy = original.getSiblingFile (original.getFileName() + ".damaged-" + stamp + "-" + juce::String (n));
        if (original.copyFileTo (copy))
        {
            copy.setLastModificationTime (modified);
            damagedCopy = copy;
            // What the write-ahead log still holds belongs to the file: it goes with the copy.
            const auto log = original.getSiblingFile (original.getFileName() + "-wal");
            if (log.getSize() > 0)
                log.copyFileTo (copy.getSiblingFile (copy.getFileName() + "-wal"));
        }
    }

    auto text = "The collection file " + original.getFullPathName().quoted() + " is damaged (" + found.substring (0, 300)
                + "). It was not opened, so that nothing more is written into it. ";
    text << (damagedCopy.existsAsFile() ? "An untouched copy was kept as " + damagedCopy.getFullPathName().quoted() + ". "
                                        : juce::String ("No copy could be made beside it: copy it somewhere safe yourself. "))
         << "Restore the collection from a backup, or move the damaged file away to start a new collection.";
    failOpening (OpenProblem::damaged, text);
    return true;
}

bool CollectionDatabase::checkIntegrity (juce::StringArray& problems)
{
    sqlite_wrapper::Statement check (*this, "PRAGMA integrity_check(100);");
    if (! prepare (check) || ! check.step())
    {
        problems.add (getErrorMessage());
        return false;
    }
    juce::StringArray found;
    for (; check.hasRow(); check.step())
        found.add (check.getText());
    if (found.size() == 1 && found[0] == "ok")
        return true;
    problems.addArray (found);
    return false;
}

bool CollectionDatabase::openCollection (bool& firstRun)
{
    openProblem = OpenProblem::none;
    openProblemText.clear();
    damagedCopy = juce::File();
    const auto path = getFile().getFullPathName().quoted();

    if (! isOpen() && ! open())
    {
        failOpening (OpenProblem::cannotOpen, "The collection file " + path + " cannot be opened: " + describeOpenFailure());
        return false;
    }

    // Nothing is written before the file is known to be of a format this program writes, and
    // whole.
    sqlite_wrapper::Statement version (*this, "PRAGMA user_version;");
    if (! prepare (version) || ! version.step())
    {
        const int code = getLastFailureCode();
        if (code == SQLITE_NOTADB || code == SQLITE_CORRUPT)
            return ! refuseDamaged (getErrorMessage());
        failOpening (OpenProblem::cannotOpen, "The collection file " + path + " cannot be read: " + describeOpenFailure());
        version.finalize();
        close();
        return false;
    }
    const int fileFormat = version.getInt();
    version.finalize();

    if (fileFormat > formatVersion)
    {
        closeUntouched();
        failOpening (OpenProblem::newerFormat,
                     "The collection file " + path + " was written by a later version of the program (collection format "
                         + juce::String (fileFormat) + "); this version knows formats up to " + juce::String (formatVersion)
                         + ". It was not opened, so that nothing in it is changed: open it with the later version.");
        return false;
    }

    if (getExisted())
        if (const auto found = quickCheck(); found.isNotEmpty())
            return ! refuseDamaged (found);

    if (const auto foreign = findForeignSchemaCode(); ! foreign.isEmpty())
    {
        closeUntouched();
        failOpening (OpenProblem::foreignCode,
                     "The collection file " + path + " carries SQL code that this program does not make ("
                         + foreign.joinIntoString (", ").substring (0, 300)
                         + "): code that would run at the program's own reads and writes and could change or hide the "
                         + "collection. The file was refused and not opened, so that nothing in it is changed or run. "
                         + "Open it only after removing that code with an SQLite tool, or restore the collection from a "
                         + "backup.");
        return false;
    }

    // One transaction for all schema work: an upgrade interrupted by a crash or a power cut
    // leaves a hot journal, and the next opening restores the file as it was before.
    bool opened = beginTransaction (true);
    bool created = false;
    if (opened)
        opened = createTables (created);
    if (opened && fileFormat < formatVersion)
        opened = exec ("PRAGMA user_version = " + juce::String (formatVersion) + ";");

    if (opened && core::environmentText ("ZINDO_TEST_ABORT_IN_UPGRADE", core::TextFallback::refuse) == "1")
        std::abort();

    if (opened)
        opened = commitTransaction();

    if (! opened)
    {
        failOpening (OpenProblem::schemaRefused, "The collection file " + path + " cannot be opened: " + describeOpenFailure()
                                                     + ". Nothing in it was changed.");
        rollback();
        close();
        return false;
    }

    // Once the file is known to be one this program writes: with the write-ahead log, reads
    // on connections of their own (the history, the full check) go on beside the writer. The
    // mode stays in the file; where SQLite cannot keep the log the file keeps its journal and
    // everything reads through this connection.
    sqlite_wrapper::Statement mode (*this, "PRAGMA journal_mode = WAL;");
    readersAllowed = prepare (mode) && mode.step() && mode.hasRow() && mode.getText().equalsIgnoreCase ("wal");
    mode.finalize();
    if (! readersAllowed)
        trace::trace (trace::here(), "The collection file " + path + " keeps its rollback journal: no reader beside the writer");
    writingStopped = false;

    firstRun = created;
    return true;
}

} // namespace tracks_db

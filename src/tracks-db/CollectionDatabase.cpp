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
    bool read = prepare (check) && check.step();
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
        const int code = getLastFailureCode();
        return code == SQLITE_CORRUPT || code == SQLITE_NOTADB ? getErrorMessage() : juce::String();
    }
    if (found.size() == 1 && found[0] == "ok")
        return {};
    return found.joinIntoString ("; ");
}

bool CollectionDatabase::refuseDamaged (const juce::String& found)
{
    close();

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
        failOpening (OpenProblem::cannotOpen, "The collection file " + path + " cannot be opened: " + getErrorMessage());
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
        failOpening (OpenProblem::cannotOpen, "The collection file " + path + " cannot be read: " + getErrorMessage());
        version.finalize();
        close();
        return false;
    }
    const int fileFormat = version.getInt();
    version.finalize();

    if (fileFormat > formatVersion)
    {
        close();
        failOpening (OpenProblem::newerFormat,
                     "The collection file " + path + " was written by a later version of the program (collection format "
                         + juce::String (fileFormat) + "); this version knows formats up to " + juce::String (formatVersion)
                         + ". It was not opened, so that nothing in it is changed: open it with the later version.");
        return false;
    }

    if (getExisted())
        if (const auto found = quickCheck(); found.isNotEmpty())
            return ! refuseDamaged (found);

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
        failOpening (OpenProblem::schemaRefused, "The collection file " + path + " cannot be opened: " + getErrorMessage());
        rollback();
        close();
        return false;
    }

    firstRun = created;
    return true;
}

} // namespace tracks_db

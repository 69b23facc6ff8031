#include "tracks-db/IntegrityCheck.h"

#include "tracks-db/CollectionDatabase.h"
#include "tracks-db/CollectionReader.h"

#include "sqlite_wrapper/Statement.h"
#include "trace/Traces.h"

#include <sqlite3.h>

namespace tracks_db
{

namespace
{
/** A page-for-page copy of what the reader sees (damage included) beside the file, named as
    the copies of files refused at opening are; no file when it could not be made. */
juce::File copyAside (CollectionReader& reader)
{
    const auto& original = reader.getFile();
    const auto stamp = juce::Time::getCurrentTime().formatted ("%Y%m%d-%H%M%S");
    auto copy = original.getSiblingFile (original.getFileName() + ".damaged-" + stamp);
    for (int n = 2; copy.exists(); ++n)
        copy = original.getSiblingFile (original.getFileName() + ".damaged-" + stamp + "-" + juce::String (n));

    sqlite3* target = nullptr;
    bool copied = false;
    if (sqlite3_open_v2 (copy.getFullPathName().toRawUTF8(), &target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK)
        if (auto* backup = sqlite3_backup_init (target, "main", reader.getConnection(), "main"))
        {
            const int stepped = sqlite3_backup_step (backup, -1);
            copied = sqlite3_backup_finish (backup) == SQLITE_OK && stepped == SQLITE_DONE;
        }
    sqlite3_close (target);

    if (copied)
        return copy;
    copy.deleteFile();
    return {};
}
} // namespace

IntegrityCheck::IntegrityCheck (CollectionDatabase& d) : juce::Thread ("Collection check"), database (d) {}

IntegrityCheck::~IntegrityCheck()
{
    stop();
    cancelPendingUpdate();
}

void IntegrityCheck::start (Callback whenDone)
{
    stop();
    callback = std::move (whenDone);
    {
        const juce::ScopedLock guard (resultLock);
        result = {};
        answered = false;
    }
    stopping = false;
    startThread (juce::Thread::Priority::background);
}

void IntegrityCheck::stop()
{
    stopping = true;
    stopThread (-1);
    cancelPendingUpdate();
    const juce::ScopedLock guard (resultLock);
    answered = true;
}

bool IntegrityCheck::isChecking() const
{
    const juce::ScopedLock guard (resultLock);
    return ! answered;
}

void IntegrityCheck::run()
{
    Result found;
    CollectionReader reader (database);
    if (! reader.openBeside (database))
        found.findings.add ("the file cannot be read beside its writer");
    else
    {
        // Stopping interrupts the statement between steps of SQLite's own work.
        sqlite3_progress_handler (
            reader.getConnection(), 1000, [] (void* context) { return static_cast<IntegrityCheck*> (context)->stopping.load() ? 1 : 0; },
            this);

        sqlite_wrapper::Statement check (reader, "PRAGMA integrity_check(" + juce::String (findingsLimit) + ");");
        bool read = reader.prepare (check) && check.step();
        for (; read && check.hasRow(); read = check.step())
            found.findings.add (check.getText());
        const int failure = read ? 0 : reader.getLastFailureCode();
        check.finalize();
        sqlite3_progress_handler (reader.getConnection(), 0, nullptr, nullptr);

        if (! stopping.load())
        {
            // A statement that SQLite stopped at damage is a finding as well.
            if (! read && (failure == SQLITE_CORRUPT || failure == SQLITE_NOTADB))
                found.findings.add (reader.getErrorMessage());
            found.completed = read || failure == SQLITE_CORRUPT || failure == SQLITE_NOTADB;
            found.whole = read && found.findings.size() == 1 && found.findings[0] == "ok";
            if (! found.completed)
                found.findings.add (reader.getErrorMessage());
            if (found.completed && ! found.whole)
                found.copy = copyAside (reader);
        }
    }
    reader.close();

    if (stopping.load())
        return;

    trace::trace (trace::here(), "Full check of " + database.getFile().getFullPathName() + ": "
                                     + (found.whole ? juce::String ("whole") : found.findings.joinIntoString ("; ").substring (0, 500)));
    {
        const juce::ScopedLock guard (resultLock);
        result = std::move (found);
    }
    triggerAsyncUpdate();
}

void IntegrityCheck::handleAsyncUpdate()
{
    Result done;
    {
        const juce::ScopedLock guard (resultLock);
        if (answered)
            return;
        answered = true;
        done = result;
    }
    // The thread has ended or is about to: a new check from the callback waits for it.
    if (callback)
    {
        auto told = callback;
        told (done);
    }
}

} // namespace tracks_db

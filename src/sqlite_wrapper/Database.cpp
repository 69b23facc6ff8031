#include "sqlite_wrapper/Database.h"

#include "core/OutsideText.h"

#include "sqlite_wrapper/Statement.h"
#include "sqlite_wrapper/StatementLog.h"
#include "trace/Traces.h"

#include <sqlite3.h>

#include <cerrno>
#include <chrono>

#include <sys/statvfs.h>
#include <unistd.h>

namespace sqlite_wrapper
{

RetryClock RetryClock::system()
{
    return { [] { return (juce::int64) juce::Time::getMillisecondCounterHiRes(); },
             [] (int milliseconds) { juce::Thread::sleep (milliseconds); } };
}

Database::Database (const juce::File& newFile) : file (newFile)
{
    if (file.getFullPathName().isNotEmpty())
        refreshExisted();
}

Database::~Database()
{
    if (connection == nullptr)
        return;

    StatementLog::noteClosed (connection);
    // close_v2 rather than close: a statement that outlives its database (a table destroyed after
    // it) must still be able to finalize, and the connection must not leak.
    if (sqlite3_close_v2 (connection) != SQLITE_OK)
        reportError();
    connection = nullptr;
}

void Database::refreshExisted()
{
    existed = file.existsAsFile() && file.getSize() > 0;
}

bool Database::setFile (const juce::File& newFile)
{
    if (newFile == file)
        return true;

    const bool wasOpen = isOpen();
    if (wasOpen)
    {
        onClose();
        if (! closeConnection())
            return false;
    }

    file = newFile;
    if (file.getFullPathName().isEmpty())
        return true;

    refreshExisted();
    return wasOpen ? open() : true;
}

bool Database::open()
{
    lastFailureCode = 0;
    lastSystemError = 0;
    if (! existed)
    {
        const auto folder = file.getParentDirectory();
        if (! folder.isDirectory())
        {
            errno = 0;
            const auto made = folder.createDirectory();
            if (made.failed())
            {
                lastSystemError = errno;
                lastFailureCode = SQLITE_CANTOPEN;
                trace::trace (trace::here(), "Cannot create the folder " + folder.getFullPathName() + ": " + made.getErrorMessage());
                return false;
            }
        }
    }

    if (sqlite3_threadsafe() == 0)
    {
        trace::trace (trace::here(), "SQLite is built without thread safety");
        return false;
    }

    const int result = sqlite3_open_v2 (file.getFullPathName().toRawUTF8(), &connection,
                                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                                        getVfsName());
    if (result == SQLITE_OK)
    {
        sqlite3_extended_result_codes (connection, 1);
        // Off by default in the library, but set here so that neither the C call nor the SQL
        // function load_extension() can ever run code from a file named in the database.
        sqlite3_db_config (connection, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
        // A file from elsewhere may carry triggers and views that run when the program reads or
        // writes: they may then call only functions marked harmless, never the program's own,
        // and no statement may rewrite the schema's text or the file's pages behind SQLite.
        sqlite3_db_config (connection, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
        sqlite3_db_config (connection, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
        StatementLog::noteOpened (connection, file);
        onOpen();
        return true;
    }

    lastFailureCode = result & 0xff;
    if (connection == nullptr)
    {
        trace::trace (trace::here(), juce::String (sqlite3_errstr (result)) + ": " + file.getFullPathName());
        return false;
    }

    lastSystemError = sqlite3_system_errno (connection);
    reportError();
    onClose();
    closeConnection();
    return false;
}

bool Database::closeConnection()
{
    StatementLog::noteClosed (connection);
    if (sqlite3_close (connection) != SQLITE_OK)
    {
        reportError();
        return false;
    }
    connection = nullptr;
    const std::lock_guard<std::mutex> guard (transactionLock);
    endTransactionLocked();
    return true;
}

bool Database::close()
{
    if (connection == nullptr)
        return true;

    onClose();
    return closeConnection();
}

bool Database::prepare (Statement& statement)
{
    const auto utf8 = statement.getSql().toUTF8();
    sqlite3_stmt* handle = nullptr;
    if (sqlite3_prepare_v2 (connection, utf8.getAddress(), (int) utf8.sizeInBytes(), &handle, nullptr) != SQLITE_OK)
    {
        StatementLog::noteRefused (connection, statement.getSql());
        reportError();
        sqlite3_finalize (handle);
        return false;
    }
    statement.setHandle (handle);
    return true;
}

bool Database::exec (const juce::String& sql)
{
    const auto text = sql.trim();
    if (text == "BEGIN;")
        return beginTransaction (false);
    if (text == "BEGIN EXCLUSIVE;")
        return beginTransaction (true);
    if (text == "COMMIT;")
        return commitTransaction();
    return execText (sql);
}

bool Database::execText (const juce::String& sql)
{
    Statement statement (*this, sql);
    return prepare (statement) && statement.step();
}

bool Database::beginTransaction (bool exclusive)
{
    std::unique_lock<std::mutex> guard (transactionLock);
    // Another thread's own transaction is short: it is waited for rather than joined.
    transactionEnded.wait (guard, [this] { return ! owned || soleOwner.load() == std::this_thread::get_id(); });
    if (transactionDepth > 0)
    {
        ++transactionDepth;
        return true;
    }
    if (! execText (exclusive ? "BEGIN EXCLUSIVE;" : "BEGIN;"))
        return false;
    transactionUndone = false;
    transactionDepth = 1;
    return true;
}

bool Database::beginOwnTransaction (bool exclusive, const std::function<bool()>& stopWaiting)
{
    std::unique_lock<std::mutex> guard (transactionLock);
    while (transactionDepth > 0)
    {
        if (stopWaiting != nullptr && stopWaiting())
            return false;
        transactionEnded.wait_for (guard, std::chrono::milliseconds (10));
    }
    // Owned before the BEGIN runs: a write of another thread that lands in the transaction
    // finds it owned when it looks after its step. The owner before the flag: a reader without
    // the lock that sees owned sees its thread.
    ownedJoined = false;
    soleOwner = std::this_thread::get_id();
    owned = true;
    if (! execText (exclusive ? "BEGIN EXCLUSIVE;" : "BEGIN;"))
    {
        owned = false;
        return false;
    }
    transactionUndone = false;
    transactionDepth = 1;
    return true;
}

void Database::endTransactionLocked()
{
    transactionDepth = 0;
    transactionUndone = false;
    owned = false;
    ownedJoined = false;
    transactionEnded.notify_all();
}

bool Database::commitTransaction()
{
    const std::lock_guard<std::mutex> guard (transactionLock);
    if (transactionDepth == 0)
    {
        trace::trace (trace::here(), "Commit without a transaction");
        return false;
    }
    if (--transactionDepth > 0)
        return true;

    // SQLite ended the transaction itself when a statement in it failed: nothing of it is in
    // the file, and the callers must hear so.
    if (transactionUndone)
    {
        endTransactionLocked();
        return false;
    }

    if (execText ("COMMIT;"))
    {
        endTransactionLocked();
        return true;
    }

    if (connection != nullptr && sqlite3_get_autocommit (connection) == 0)
    {
        // A commit refused for a reason that passes (a reader mid-step, a busy peer) leaves the
        // transaction open: keep counting it, so that the next commit tries again instead of the
        // rows being left uncommitted.
        if (! isWriteFailure (lastFailureCode))
        {
            transactionDepth = 1;
            return false;
        }
        // The disk refused the commit: the transaction ends here, or every later write would
        // join it and be lost with it.
        execText ("ROLLBACK;");
    }
    ++rollbacks;
    endTransactionLocked();
    return false;
}

bool Database::rollback()
{
    const std::lock_guard<std::mutex> guard (transactionLock);
    const bool open = connection != nullptr && sqlite3_get_autocommit (connection) == 0;
    const bool counted = transactionDepth > 0 || open;
    const bool undone = ! open || execText ("ROLLBACK;");
    if (counted)
        ++rollbacks;
    endTransactionLocked();
    return undone;
}

int Database::getTransactionDepth() const
{
    return transactionDepth.load();
}

bool Database::isOutsideOpenTransaction() const
{
    // Without the lock, which a commit holds through its sync to the disk. What it reads may
    // change under it only through other threads, which can neither open nor end a transaction
    // that the calling thread is in; so "outside" is never answered from within one.
    if (transactionDepth.load() == 0)
        return true;
    return owned.load() && soleOwner.load() != std::this_thread::get_id() && ! ownedJoined.load();
}

void Database::noteWriteStepped()
{
    // A flag left over from a transaction that ended meanwhile only sends readers to this
    // connection until the next one ends.
    if (owned.load() && soleOwner.load() != std::this_thread::get_id())
        ownedJoined = true;
}

juce::String Database::describeFailure (int resultCode, int systemError)
{
    // The system's reason is the more precise: SQLite answers "read-only" or "cannot open" for
    // a full disk, a read-only mount and a refused permission alike.
    switch (systemError)
    {
        case ENOSPC:
        case EDQUOT: return "the disk is full";
        case EROFS: return "the file system is read-only";
        case EACCES:
        case EPERM: return "there is no permission to write there";
        default: break;
    }
    switch (resultCode & 0xff)
    {
        case SQLITE_FULL: return "the disk is full";
        case SQLITE_READONLY: return "the file is read-only";
        case SQLITE_PERM: return "there is no permission to write there";
        case SQLITE_CANTOPEN: return "the file cannot be opened or made there";
        case SQLITE_IOERR: return "the disk reported an error";
        case SQLITE_NOMEM: return "the memory ran out";
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return "another program holds the file";
        default: return {};
    }
}

int Database::findWriteRefusal() const
{
    // The file when it is there, else the nearest folder that is.
    auto target = file;
    while (! target.exists() && target.getParentDirectory() != target)
        target = target.getParentDirectory();
    const auto path = target.getFullPathName().toRawUTF8();

    struct statvfs volume {};
    if (statvfs (path, &volume) == 0 && (volume.f_flag & ST_RDONLY) != 0)
        return EROFS;
    if (access (path, W_OK) != 0)
        return errno;
    return 0;
}

juce::File Database::findUnwritableFolder (int& systemError) const
{
    if (! file.existsAsFile() || access (file.getFullPathName().toRawUTF8(), W_OK) != 0)
        return {};
    const auto folder = file.getParentDirectory();
    if (access (folder.getFullPathName().toRawUTF8(), W_OK) == 0)
        return {};
    systemError = errno;
    return folder;
}

bool Database::isWriteFailure (int resultCode) noexcept
{
    switch (resultCode & 0xff)
    {
        case SQLITE_FULL:
        case SQLITE_IOERR:
        case SQLITE_NOMEM:
        case SQLITE_READONLY:
            return true;
        default:
            return false;
    }
}

void Database::noteFailedStep (int resultCode)
{
    lastFailureCode = resultCode & 0xff;
    lastSystemError = connection != nullptr ? sqlite3_system_errno (connection) : 0;
    ++failures;
    // The depth still counts a transaction that the connection no longer has: SQLite rolled
    // it back because of this failure.
    if (transactionDepth.load() > 0 && connection != nullptr && sqlite3_get_autocommit (connection) != 0
        && ! transactionUndone.exchange (true))
    {
        ++rollbacks;
        trace::trace (trace::here(), "SQLite rolled the open transaction back: " + getErrorMessage());
    }
}

void Database::begin (bool exclusive)
{
    beginTransaction (exclusive);
}

void Database::commit()
{
    commitTransaction();
}

void Database::vacuum()
{
    exec ("VACUUM;");
}

juce::String Database::getErrorMessage() const
{
    if (connection == nullptr)
        return {};
    // SQLite's messages quote the file's own names and texts, which need not be UTF-8.
    return core::utf8OrLatin1Text (sqlite3_errmsg (connection));
}

void Database::reportError (const juce::String& context)
{
    auto message = getErrorMessage();
    if (context.isNotEmpty())
        message << ": " << context;
    trace::trace (trace::here(), message);
}

} // namespace sqlite_wrapper

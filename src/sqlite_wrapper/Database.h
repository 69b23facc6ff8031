#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

struct sqlite3;

namespace sqlite_wrapper
{

class Statement;

/** How a statement that SQLite answers "busy" or "locked" waits before trying again, and for
    how long in all: the time source and the pause are replaceable so that the give-up can be
    shown without waiting for it. */
struct RetryClock
{
    std::function<juce::int64()> nowMilliseconds;
    std::function<void (int milliseconds)> sleep;

    /** The wall clock and a real pause. */
    static RetryClock system();
};

/** A connection to one SQLite database file.

    Failures are answers (false), and the SQLite message goes to the program's trace. The
    connection is opened in serialized mode, so one Database may be used from several threads at
    once; a Statement must be used by one thread at a time. Extension loading stays off, the
    file's schema is not trusted (its triggers and views call no function that is not marked
    harmless) and the connection is defensive (no writable schema, no raw page writes). Not
    copyable. */
class Database
{
public:
    /** Stores the file without opening it. */
    explicit Database (const juce::File& file);

    /** Closes an open connection without calling onClose; statements still alive keep the
        connection until they are finalized. */
    virtual ~Database();

    /** The same file changes nothing. Otherwise an open connection is closed first (onClose,
        then close: false when that close fails) and, after the file is changed, opened again on
        the new one; true unless that reopening failed. */
    bool setFile (const juce::File& newFile);

    const juce::File& getFile() const noexcept { return file; }

    /** Whether the file was there with a size above zero when it was last set. */
    bool getExisted() const noexcept { return existed; }

    /** Creates the file's missing folders when needed, opens it for reading and writing (created
        when absent) and calls onOpen. False, with the connection closed, on failure. */
    bool open();

    /** onClose, then closes the connection. A refused close (unfinalized statements) is reported
        and answers false, keeping the connection. Closed already: true. */
    bool close();

    bool isOpen() const noexcept { return connection != nullptr; }

    /** Compiles the statement's text and hands it the new handle; the statement is not run. */
    bool prepare (Statement& statement);

    /** Prepares, steps once and discards a statement of the text (its first statement only).
        The texts "BEGIN;", "BEGIN EXCLUSIVE;" and "COMMIT;" go through the transaction count
        below, so that callers running raw texts cannot split another thread's transaction. */
    bool exec (const juce::String& sql);

    /** Transactions belong to the connection, which every thread shares: a begin while one is
        open (from any thread) joins it, and only the commit that matches the outermost begin
        commits. Atomicity may so widen, never split. Failures go to the trace. */
    void begin (bool exclusive);
    void commit();
    void vacuum();

    /** The same as begin and commit, answering whether SQLite accepted the outermost statement
        (true when joining or leaving a nested level). */
    bool beginTransaction (bool exclusive);
    bool commitTransaction();

    /** Rolls the open transaction back whatever its depth. Only for a caller that owns the
        connection alone (the opening of a file, before any other thread may use it). */
    bool rollback();

    /** A transaction of the calling thread alone: waits (polling stopWaiting, which ends the
        wait with false) until no transaction is open, then begins one that other threads' begins
        wait for until it commits. A writer that must know what became of its writes (the record
        update thread) so never joins another's transaction, whose failure would take them too;
        keep such a transaction short, and hold no lock that another thread may wait for in a
        begin. */
    bool beginOwnTransaction (bool exclusive, const std::function<bool()>& stopWaiting);

    /** Whether SQLite itself rolled the open transaction back (a full disk or an I/O error
        ends a transaction at once). Until its outermost commit, which then answers false,
        statements that would write are refused, so that nothing is written outside the
        transaction its callers believe they are in. */
    bool wasTransactionUndone() const noexcept { return transactionUndone.load(); }

    /** How many transactions were rolled back on this connection, by SQLite itself, by a
        refused commit or by rollback: a caller that noted it at its begin knows at its end
        whether its work reached the file. */
    std::uint64_t getRollbackCount() const noexcept { return rollbacks.load(); }

    /** The primary result code of the last failed step or opening (SQLITE_FULL, SQLITE_IOERR,
        SQLITE_CANTOPEN...); 0 when none failed since the connection was last opened. */
    int getLastFailureCode() const noexcept { return lastFailureCode.load(); }
    /** How many steps have failed (constraint violations aside): a caller that noted it before
        its statement knows whether that statement's failure is the last one. */
    std::uint64_t getFailureCount() const noexcept { return failures.load(); }

    /** The operating system's error number behind the last failed step or opening (ENOSPC,
        EROFS, EACCES...); 0 when SQLite gave none. */
    int getLastSystemError() const noexcept { return lastSystemError.load(); }

    /** What a failure means for the user ("the disk is full", "the file system is read-only",
        "there is no permission to write there"...), from SQLite's primary result code and the
        system's error number; empty when neither says more than SQLite's own message. */
    static juce::String describeFailure (int resultCode, int systemError);

    /** Why the file (or, while it is not there, the folder it would be made in) cannot be
        written: EROFS on a read-only file system, the error number of a refused write access
        (EACCES...), 0 when nothing refuses it. */
    int findWriteRefusal() const;

    /** The folder of the file when the file may be written but the folder may not (SQLite makes
        the file's journal and log beside it), with the error number of the refusal; none
        otherwise. */
    juce::File findUnwritableFolder (int& systemError) const;

    /** A failure that says the disk could not take the write (full, or refusing it). */
    static bool isWriteFailure (int resultCode) noexcept;

    /** Called by a statement whose step failed with the result: notes it, and notes when SQLite
        rolled the open transaction back because of it. */
    void noteFailedStep (int resultCode);

    /** Called by a statement after each step of a statement that may write: notes when it
        ran on another thread than the one whose own transaction (beginOwnTransaction) is open,
        which it then joined, whatever the wrapper's begins do. */
    void noteWriteStepped();

    /** How many begins the open transaction has not yet seen committed. */
    int getTransactionDepth() const;

    /** Whether the calling thread has no part in an open transaction: none is open, or the one
        open is another thread's own (beginOwnTransaction) and no other thread has written in it
        since it began (a statement run outside a begin joins it at SQLite's level). A read
        through another connection to the file then sees everything this thread has written.
        Any thread; it never waits, not even for a commit in progress. */
    bool isOutsideOpenTransaction() const;

    /** SQLite's message for the last error on the connection; empty when closed. */
    juce::String getErrorMessage() const;

    /** For the last insert row id, SQL functions and callers' own statements. */
    sqlite3* getConnection() const noexcept { return connection; }

    /** Writes the last error's message (then ": " and the context, when there is one) to the
        program's trace. */
    void reportError (const juce::String& context = {});

    /** For the busy and locked retries of this database's statements; set before use. */
    void setRetryClock (RetryClock clock) { retryClock = std::move (clock); }
    const RetryClock& getRetryClock() const noexcept { return retryClock; }

    /** How long a statement keeps retrying while SQLite answers busy or locked. */
    static constexpr int retryLimitMilliseconds = 5000;

protected:
    /** The SQLite file system layer the connection opens the file through; null: SQLite's
        default. Read at each open. */
    virtual const char* getVfsName() const { return nullptr; }
    /** Right after a successful open. */
    virtual void onOpen() {}
    /** Before the connection is closed by close, setFile or a failed open: owners of long-lived
        statements finalize them here, since SQLite keeps a connection with live statements. */
    virtual void onClose() {}

private:
    void refreshExisted();
    bool closeConnection();
    bool execText (const juce::String& sql);

    juce::File file;
    sqlite3* connection = nullptr;
    bool existed = false;
    RetryClock retryClock = RetryClock::system();
    /** The outermost commit or rollback of the open transaction: its waiters may begin. */
    void endTransactionLocked();

    mutable std::mutex transactionLock;
    std::condition_variable transactionEnded;
    // Written under transactionLock; read without it by noteFailedStep, which may run inside
    // a begin or commit that holds the lock.
    std::atomic<int> transactionDepth { 0 };
    std::atomic<bool> transactionUndone { false };
    std::atomic<std::uint64_t> rollbacks { 0 };
    std::atomic<int> lastFailureCode { 0 };
    std::atomic<int> lastSystemError { 0 };
    std::atomic<std::uint64_t> failures { 0 };
    // Written under transactionLock; isOutsideOpenTransaction reads them without it.
    std::atomic<std::thread::id> soleOwner {}; // the thread of a beginOwnTransaction
    std::atomic<bool> owned { false };
    std::atomic<bool> ownedJoined { false }; // another thread wrote in the owned transaction

    JUCE_DECLARE_NON_COPYABLE (Database)
};

} // namespace sqlite_wrapper

#include "sqlite_wrapper/Database.h"

#include "sqlite_wrapper/Statement.h"
#include "trace/Traces.h"

#include <sqlite3.h>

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
    if (! existed)
    {
        const auto folder = file.getParentDirectory();
        if (! folder.isDirectory() && ! folder.createDirectory().wasOk())
        {
            trace::trace (trace::here(), "Cannot create the folder " + folder.getFullPathName());
            return false;
        }
    }

    if (sqlite3_threadsafe() == 0)
    {
        trace::trace (trace::here(), "SQLite is built without thread safety");
        return false;
    }

    const int result = sqlite3_open_v2 (file.getFullPathName().toRawUTF8(), &connection,
                                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                                        nullptr);
    if (result == SQLITE_OK)
    {
        sqlite3_extended_result_codes (connection, 1);
        // Off by default in the library, but set here so that neither the C call nor the SQL
        // function load_extension() can ever run code from a file named in the database.
        sqlite3_db_config (connection, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
        onOpen();
        return true;
    }

    if (connection == nullptr)
    {
        trace::trace (trace::here(), juce::String (sqlite3_errstr (result)) + ": " + file.getFullPathName());
        return false;
    }

    reportError();
    onClose();
    closeConnection();
    return false;
}

bool Database::closeConnection()
{
    if (sqlite3_close (connection) != SQLITE_OK)
    {
        reportError();
        return false;
    }
    connection = nullptr;
    const std::lock_guard<std::mutex> guard (transactionLock);
    transactionDepth = 0;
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
    const std::lock_guard<std::mutex> guard (transactionLock);
    if (transactionDepth > 0)
    {
        ++transactionDepth;
        return true;
    }
    if (! execText (exclusive ? "BEGIN EXCLUSIVE;" : "BEGIN;"))
        return false;
    transactionDepth = 1;
    return true;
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
    if (execText ("COMMIT;"))
        return true;

    // A commit SQLite refused leaves the transaction open on the connection: keep counting it,
    // so that the next commit tries again instead of the rows being left uncommitted.
    if (connection != nullptr && sqlite3_get_autocommit (connection) == 0)
        transactionDepth = 1;
    return false;
}

bool Database::rollback()
{
    const std::lock_guard<std::mutex> guard (transactionLock);
    transactionDepth = 0;
    if (connection == nullptr || sqlite3_get_autocommit (connection) != 0)
        return true;
    return execText ("ROLLBACK;");
}

int Database::getTransactionDepth() const
{
    const std::lock_guard<std::mutex> guard (transactionLock);
    return transactionDepth;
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
    return juce::String::fromUTF8 (sqlite3_errmsg (connection));
}

void Database::reportError (const juce::String& context)
{
    auto message = getErrorMessage();
    if (context.isNotEmpty())
        message << ": " << context;
    trace::trace (trace::here(), message);
}

} // namespace sqlite_wrapper

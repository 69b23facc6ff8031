#include "sqlite_wrapper/Statement.h"

#include "sqlite_wrapper/Database.h"

#include "core/OutsideText.h"

#include <sqlite3.h>

#include <limits>

namespace sqlite_wrapper
{

namespace
{
    constexpr int retryPauseMilliseconds = 10;

    // A file may come from anywhere (another program, a damaged disk): its texts are read as
    // outside bytes, and bytes that are not UTF-8 as Latin-1, as file names are.
    juce::String columnText (sqlite3_stmt* handle, int column)
    {
        const auto* text = sqlite3_column_text (handle, column);
        return text != nullptr ? core::utf8OrLatin1Text (text, (std::size_t) sqlite3_column_bytes (handle, column))
                               : juce::String();
    }
}

Statement::Statement (Database& owner, const juce::String& text) : database (owner), sql (text) {}

Statement::~Statement()
{
    finalize();
}

bool Statement::setSql (const juce::String& newSql)
{
    if (! finalize())
        return false;
    sql = newSql;
    return true;
}

void Statement::setHandle (sqlite3_stmt* newHandle)
{
    finalize();
    handle = newHandle;
    rowsGiven = false;
}

bool Statement::step()
{
    index = 1;
    rowAvailable = false;

    // After SQLite ended the transaction by itself, a write would land in the file on its own,
    // outside the transaction its caller believes it is in.
    const bool writes = sqlite3_stmt_readonly (handle) == 0;
    if (database.wasTransactionUndone() && writes)
        return false;

    // However the step ends: a write that ran inside another thread's own transaction is
    // that transaction's until it commits.
    struct AfterStep
    {
        Database& database;
        bool writes;
        ~AfterStep()
        {
            if (writes)
                database.noteWriteStepped();
        }
    } afterStep { database, writes };

    // The limit counts from the first try: SQLite's own busy handler may already have waited
    // inside it, and the whole wait must stay within the limit.
    const auto& clock = database.getRetryClock();
    const auto started = clock.nowMilliseconds();

    for (;;)
    {
        const int result = sqlite3_step (handle);

        // Extended result codes are on: the low byte is the primary code.
        switch (result & 0xff)
        {
            case SQLITE_DONE:
                return true;
            case SQLITE_ROW:
                rowAvailable = true;
                rowsGiven = true;
                return true;
            case SQLITE_CONSTRAINT:
                return false;
            case SQLITE_BUSY:
            case SQLITE_LOCKED:
            {
                // Another connection or process holds the file: wait, but not for ever, so that a
                // stuck peer cannot freeze the caller.
                if (clock.nowMilliseconds() - started >= Database::retryLimitMilliseconds)
                {
                    database.noteFailedStep (result);
                    database.reportError();
                    sqlite3_reset (handle);
                    return false;
                }
                if ((result & 0xff) == SQLITE_LOCKED)
                {
                    // Trying again needs a reset, which would start a query that already gave
                    // rows over from its first row: those rows would come twice.
                    if (rowsGiven)
                    {
                        database.noteFailedStep (result);
                        database.reportError();
                        return false;
                    }
                    sqlite3_reset (handle);
                }
                clock.sleep (retryPauseMilliseconds);
                break;
            }
            default:
                database.noteFailedStep (result);
                database.reportError();
                return false;
        }
    }
}

void Statement::reset()
{
    sqlite3_reset (handle);
    index = 1;
    rowsGiven = false;
}

void Statement::clearBindings()
{
    sqlite3_clear_bindings (handle);
}

bool Statement::finalize()
{
    if (handle == nullptr)
        return true;

    sqlite3_reset (handle);
    const int result = sqlite3_finalize (handle);
    handle = nullptr;
    index = 1;
    rowAvailable = false;
    if (result != SQLITE_OK)
    {
        database.reportError();
        return false;
    }
    return true;
}

bool Statement::bindNull()
{
    return sqlite3_bind_null (handle, index++) == SQLITE_OK;
}

bool Statement::bindInt (int value)
{
    return sqlite3_bind_int (handle, index++, value) == SQLITE_OK;
}

bool Statement::bindInt64 (juce::int64 value)
{
    return sqlite3_bind_int64 (handle, index++, value) == SQLITE_OK;
}

bool Statement::bindDouble (double value)
{
    return sqlite3_bind_double (handle, index++, value) == SQLITE_OK;
}

bool Statement::bindText (const juce::String& value)
{
    if (value.isEmpty())
        return bindNull();
    const auto utf8 = value.toUTF8();
    return sqlite3_bind_text (handle, index++, utf8.getAddress(), -1, SQLITE_TRANSIENT) == SQLITE_OK;
}

bool Statement::bindBlob (const void* data, int length)
{
    if (data == nullptr || length <= 0)
        return bindNull();
    return sqlite3_bind_blob (handle, index++, data, length, SQLITE_TRANSIENT) == SQLITE_OK;
}

int Statement::readInt()
{
    return sqlite3_column_int (handle, index++);
}

juce::int64 Statement::readInt64()
{
    return sqlite3_column_int64 (handle, index++);
}

double Statement::readDouble()
{
    return sqlite3_column_double (handle, index++);
}

double Statement::readDoubleOrNaN()
{
    const int column = index++;
    if (sqlite3_column_type (handle, column) == SQLITE_NULL)
        return std::numeric_limits<double>::quiet_NaN();
    return sqlite3_column_double (handle, column);
}

juce::String Statement::readText()
{
    return columnText (handle, index++);
}

Statement::RowReading::RowReading (const Statement& statement)
    : mutex (statement.handle != nullptr ? sqlite3_db_mutex (sqlite3_db_handle (statement.handle)) : nullptr)
{
    // No lock at all on a connection that is not serialized.
    sqlite3_mutex_enter (mutex);
}

Statement::RowReading::~RowReading()
{
    sqlite3_mutex_leave (mutex);
}

const char* Statement::readUtf8 (int& length)
{
    const int column = index++;
    const auto* text = reinterpret_cast<const char*> (sqlite3_column_text (handle, column));
    length = text != nullptr ? sqlite3_column_bytes (handle, column) : 0;
    return text;
}

const void* Statement::readBlob (int& length)
{
    const int column = index++;
    const void* data = sqlite3_column_blob (handle, column);
    length = data != nullptr ? sqlite3_column_bytes (handle, column) : 0;
    return data;
}

int Statement::getInt() const
{
    return rowAvailable ? sqlite3_column_int (handle, 0) : 0;
}

juce::int64 Statement::getInt64() const
{
    return rowAvailable ? sqlite3_column_int64 (handle, 0) : 0;
}

juce::String Statement::getText() const
{
    return rowAvailable ? columnText (handle, 0) : juce::String();
}

const juce::File& Statement::getDatabaseFile() const noexcept
{
    return database.getFile();
}

} // namespace sqlite_wrapper

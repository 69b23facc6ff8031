#pragma once

#include <juce_core/juce_core.h>

struct sqlite3_mutex;
struct sqlite3_stmt;

namespace sqlite_wrapper
{

class Database;

/** A prepared statement with positional binding and reading.

    One position serves both directions: a bind uses it as the 1-based parameter number, a read
    as the 0-based result column, and each advances it. Every step, reset and finalize sets it
    back to 1, so reads after a step begin at the column after `id`. One thread at a time. Not
    copyable. */
class Statement
{
public:
    /** Not prepared: Database::prepare compiles the text. */
    Statement (Database& database, const juce::String& sql);
    ~Statement();

    /** Finalizes the current handle, then stores the text; a failed finalize keeps the old
        text and answers false. */
    bool setSql (const juce::String& newSql);
    const juce::String& getSql() const noexcept { return sql; }

    /** Finalizes the current handle, then adopts this one (used by Database::prepare). */
    void setHandle (sqlite3_stmt* newHandle);
    bool isPrepared() const noexcept { return handle != nullptr; }

    /** Runs the statement to its next row or to its end: true for either. While SQLite answers
        busy or locked it pauses 10 ms and tries again, for at most
        Database::retryLimitMilliseconds; a query that already gave rows is not tried again
        when locked (that would need a reset, and its rows would come twice). A constraint violation answers false without a report;
        any other failure is reported and answers false. Sleeps the calling thread. */
    bool step();
    bool hasRow() const noexcept { return rowAvailable; }

    /** Back to the start; bindings stay. */
    void reset();
    /** Sets every parameter back to NULL. */
    void clearBindings();
    /** Releases the handle; true without one. */
    bool finalize();

    bool bindNull();
    bool bindInt (int value);
    bool bindInt64 (juce::int64 value);
    bool bindDouble (double value);
    /** An empty text binds NULL. */
    bool bindText (const juce::String& value);
    /** A null pointer or a length of 0 or less binds NULL; the bytes are copied. */
    bool bindBlob (const void* data, int length);
    /** Advances the position without binding or reading. */
    void skip() noexcept { ++index; }

    int readInt();
    juce::int64 readInt64();
    double readDouble();
    /** NaN for NULL, else the value as a double. */
    double readDoubleOrNaN();
    /** NULL gives an empty text; bytes that are not strict UTF-8 are read as Latin-1 (a file
        may come from another program), and a NUL ends the text. */
    juce::String readText();
    /** The column's text as UTF-8 bytes, unchecked (readText makes a text of them); they stay
        valid until the next step, reset or finalize. NULL gives nullptr and 0. */
    const char* readUtf8 (int& length);
    /** The bytes stay valid until the next step, reset or finalize; NULL gives nullptr and 0. */
    const void* readBlob (int& length);

    /** Holds the connection's lock while the columns of one row are read: on a connection in
        serialized mode every read takes it otherwise, once per call. Only reads of this
        statement's current row may be made meanwhile. */
    class RowReading
    {
    public:
        explicit RowReading (const Statement& statement);
        ~RowReading();

    private:
        sqlite3_mutex* mutex;
        JUCE_DECLARE_NON_COPYABLE (RowReading)
    };

    /** Column 0 (the id) of the current row, 0 without a row; the position is not moved. */
    int getInt() const;
    /** The same, for ids beyond 32 bits. */
    juce::int64 getInt64() const;
    /** Column 0 as text (the one column of a PRAGMA's answer), read as readText reads; empty
        without a row. */
    juce::String getText() const;

    const juce::File& getDatabaseFile() const noexcept;
    Database& getDatabase() const noexcept { return database; }

private:
    Database& database;
    juce::String sql;
    sqlite3_stmt* handle = nullptr;
    bool rowAvailable = false;
    bool rowsGiven = false; // since the last reset
    int index = 1;

    JUCE_DECLARE_NON_COPYABLE (Statement)
};

} // namespace sqlite_wrapper

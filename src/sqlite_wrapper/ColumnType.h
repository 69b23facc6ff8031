#pragma once

#include <juce_core/juce_core.h>

namespace sqlite_wrapper
{

/** The declared type of a column; the values are stored nowhere but kept stable. */
enum class ColumnType
{
    INTEGER = 0,
    REAL = 1,
    TEXT = 2,
    BLOB = 3,
    NULL_ = 4
};

/** The SQL word: "INTEGER", "REAL", "TEXT", "BLOB" or "NULL". */
juce::String toSqlWord (ColumnType type);

/** The reverse of toSqlWord; any other word (including lower-case ones) gives NULL_. */
ColumnType columnTypeFromSqlWord (const juce::String& word);

/** An identifier in double quotes, inner quotes doubled, so that a name read from a file can
    never change the meaning of the statement it is put in. */
juce::String quoteIdentifier (const juce::String& name);

} // namespace sqlite_wrapper

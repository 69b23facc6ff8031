#include "sqlite_wrapper/ColumnType.h"

namespace sqlite_wrapper
{

juce::String toSqlWord (ColumnType type)
{
    switch (type)
    {
        case ColumnType::INTEGER: return "INTEGER";
        case ColumnType::REAL:    return "REAL";
        case ColumnType::TEXT:    return "TEXT";
        case ColumnType::BLOB:    return "BLOB";
        case ColumnType::NULL_:   break;
    }
    return "NULL";
}

ColumnType columnTypeFromSqlWord (const juce::String& word)
{
    for (auto type : { ColumnType::INTEGER, ColumnType::REAL, ColumnType::TEXT, ColumnType::BLOB })
        if (word == toSqlWord (type))
            return type;
    return ColumnType::NULL_;
}

juce::String quoteIdentifier (const juce::String& name)
{
    return "\"" + name.replace ("\"", "\"\"") + "\"";
}

} // namespace sqlite_wrapper

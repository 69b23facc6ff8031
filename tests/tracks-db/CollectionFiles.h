#pragma once

#include "sqlite_wrapper/Database.h"
#include "sqlite_wrapper/Statement.h"
#include "tracks-db/CollectionDatabase.h"

#include <juce_core/juce_core.h>
#include <sqlite3.h>

// Helpers of the collection file tests: a private folder, raw SQL on a file, the file's bytes.
namespace collection_files
{

// A private folder for the test's files, removed with everything in it.
struct TempFolder
{
    TempFolder() { folder.createDirectory(); }
    ~TempFolder() { folder.deleteRecursively(); }
    juce::File file (const juce::String& name) const { return folder.getChildFile (name); }
    juce::File folder = juce::File::createTempFile ("collection");
};

// The first column of every row as text ("<null>" for NULL), or "error: ..." when the SQL fails.
inline juce::StringArray query (sqlite3* connection, const juce::String& sql)
{
    juce::StringArray rows;
    sqlite3_stmt* handle = nullptr;
    if (sqlite3_prepare_v2 (connection, sql.toRawUTF8(), -1, &handle, nullptr) != SQLITE_OK)
        return { "error: " + juce::String::fromUTF8 (sqlite3_errmsg (connection)) };
    int result = 0;
    while ((result = sqlite3_step (handle)) == SQLITE_ROW)
    {
        const auto* text = reinterpret_cast<const char*> (sqlite3_column_text (handle, 0));
        rows.add (text == nullptr ? "<null>" : juce::String::fromUTF8 (text));
    }
    if (result != SQLITE_DONE)
        rows.add ("error: " + juce::String::fromUTF8 (sqlite3_errmsg (connection)));
    sqlite3_finalize (handle);
    return rows;
}

inline juce::StringArray query (sqlite_wrapper::Database& database, const juce::String& sql)
{
    return query (database.getConnection(), sql);
}

// Runs SQL on the file through a connection of its own, as another program would.
inline juce::StringArray queryFile (const juce::File& file, const juce::String& sql)
{
    sqlite3* raw = nullptr;
    if (sqlite3_open_v2 (file.getFullPathName().toRawUTF8(), &raw, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
    {
        sqlite3_close (raw);
        return { "error: cannot open" };
    }
    auto rows = query (raw, sql);
    sqlite3_close (raw);
    return rows;
}

inline juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return bytes;
}

inline juce::StringArray musicColumnsOf (const juce::File& file)
{
    return queryFile (file, "SELECT name FROM pragma_table_info('Music')");
}

// A Music row with a name and a path: the other columns are left NULL.
struct PathRecord : sqlite_wrapper::Record
{
    int id = 0;
    juce::String name, path;
    int getId() const override { return id; }
    void setId (int newId) override { id = newId; }
    bool bind (sqlite_wrapper::Statement& statement) override
    {
        if (! statement.bindText (name))
            return false;
        for (int column = 2; column < 18; ++column)
            statement.skip();
        return statement.bindText (path);
    }
    void read (sqlite_wrapper::Statement& statement) override
    {
        name = statement.readText();
        for (int column = 2; column < 18; ++column)
            statement.skip();
        path = statement.readText();
    }
};

} // namespace collection_files

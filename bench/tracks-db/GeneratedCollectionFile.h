#pragma once

#include "GeneratedCollection.h"

#include "tracks-db/CollectionDatabase.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace generated_collection
{

/** Makes the collection file with tracks 1 to count of the generated collection, in one
    transaction; a benchmark's fixture that cannot be made stops the run. */
inline void writeCollectionFile (const juce::File& file, int count)
{
    tracks_db::CollectionDatabase database (file);
    bool firstRun = false;
    if (! database.openCollection (firstRun))
        std::abort();
    database.begin (true);
    GeneratedTrack track;
    for (int n = 1; n <= count; ++n)
    {
        track.number = n;
        if (! database.getTracksTable().insert (track))
            std::abort();
    }
    database.commit();
}

/** What plain SQLite does to load the collection: every column of every Music row, texts made
    into strings, on a connection set up as the collection's. Answers the rows read. */
inline int readEveryColumn (const juce::File& file)
{
    sqlite3* connection = nullptr;
    sqlite3_open_v2 (file.getFullPathName().toRawUTF8(), &connection, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec (connection, "PRAGMA locking_mode = EXCLUSIVE;", nullptr, nullptr, nullptr);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2 (connection, "SELECT * FROM Music;", -1, &statement, nullptr);
    int rows = 0;
    while (sqlite3_step (statement) == SQLITE_ROW)
    {
        ++rows;
        for (int c = 0; c < sqlite3_column_count (statement); ++c)
            switch (sqlite3_column_type (statement, c))
            {
                case SQLITE_TEXT:
                    benchmark::DoNotOptimize (
                        juce::String::fromUTF8 (reinterpret_cast<const char*> (sqlite3_column_text (statement, c))));
                    break;
                case SQLITE_INTEGER: benchmark::DoNotOptimize (sqlite3_column_int64 (statement, c)); break;
                case SQLITE_FLOAT: benchmark::DoNotOptimize (sqlite3_column_double (statement, c)); break;
                case SQLITE_BLOB: benchmark::DoNotOptimize (sqlite3_column_blob (statement, c)); break;
                default: break;
            }
    }
    sqlite3_finalize (statement);
    sqlite3_close (connection);
    return rows;
}

/** The resident memory of the process. */
inline long residentBytes()
{
    std::ifstream statm ("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * sysconf (_SC_PAGESIZE);
}

} // namespace generated_collection

#pragma once
// The peer of the collection's REGEXP: a read-only connection of the benchmark's own to a
// collection file, with Debian's sqlite3-pcre extension loaded.

#include <benchmark/benchmark.h>
#include <juce_core/juce_core.h>
#include <sqlite3.h>

namespace bench_support
{
/** The open connection, or null after skipping the benchmark with the reason. */
inline sqlite3* openWithPcre (const juce::File& file, benchmark::State& state)
{
    sqlite3* connection = nullptr;
    if (sqlite3_open_v2 (file.getFullPathName().toRawUTF8(), &connection, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
    {
        sqlite3_close (connection);
        state.SkipWithError ("cannot open");
        return nullptr;
    }
    sqlite3_enable_load_extension (connection, 1);
    char* error = nullptr;
    if (sqlite3_load_extension (connection, "/usr/lib/sqlite3/pcre.so", nullptr, &error) != SQLITE_OK)
    {
        state.SkipWithError (error != nullptr ? error : "sqlite3-pcre is not installed");
        sqlite3_free (error);
        sqlite3_close (connection);
        return nullptr;
    }
    return connection;
}
} // namespace bench_support

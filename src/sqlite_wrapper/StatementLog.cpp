#include "sqlite_wrapper/StatementLog.h"

#include <sqlite3.h>

#include <atomic>
#include <map>
#include <mutex>

namespace sqlite_wrapper
{
namespace
{
struct Log
{
    // followLock is held around the calls that set a connection's trace (they take the
    // connection's own mutex) and while a connection leaves; lock guards the entries and the
    // files and is taken by the trace callback, which SQLite calls under the connection's mutex.
    // Never is followLock taken under lock.
    std::mutex followLock, lock;
    std::vector<StatementLog::Entry> entries;
    // The file of each followed connection; a connection closed and another opened at the same
    // address takes its new file at noteOpened.
    std::map<sqlite3*, juce::String> files;
    std::atomic<bool> on { false };
};

Log& log()
{
    static Log instance;
    return instance;
}

int traced (unsigned type, void* context, void*, void* text)
{
    auto& l = log();
    if (type != SQLITE_TRACE_STMT || ! l.on.load())
        return 0;

    const auto* sql = static_cast<const char*> (text);
    auto* connection = static_cast<sqlite3*> (context);
    // Statements of triggers come as comments: the log keeps what the program ran.
    if (sql == nullptr || (sql[0] == '-' && sql[1] == '-'))
        return 0;

    const std::lock_guard<std::mutex> guard (l.lock);
    const auto found = l.files.find (connection);
    l.entries.push_back ({ found != l.files.end() ? found->second : juce::String(), juce::String::fromUTF8 (sql), std::this_thread::get_id() });
    return 0;
}
} // namespace

void StatementLog::start()
{
    auto& l = log();
    const std::lock_guard<std::mutex> following (l.followLock);
    std::vector<sqlite3*> connections;
    {
        const std::lock_guard<std::mutex> guard (l.lock);
        l.entries.clear();
        l.on = true;
        for (const auto& entry : l.files)
            connections.push_back (entry.first);
    }
    // Connections opened before the log began report from now on.
    for (auto* connection : connections)
        sqlite3_trace_v2 (connection, SQLITE_TRACE_STMT, traced, connection);
}

void StatementLog::stop() { log().on = false; }

bool StatementLog::isOn() noexcept { return log().on.load(); }

std::vector<StatementLog::Entry> StatementLog::entries()
{
    auto& l = log();
    const std::lock_guard<std::mutex> guard (l.lock);
    return l.entries;
}

juce::StringArray StatementLog::statementsOn (const juce::File& file)
{
    juce::StringArray texts;
    for (const auto& entry : entries())
        if (entry.file == file.getFullPathName() && entry.sql != "-- open")
            texts.add (entry.sql);
    return texts;
}

int StatementLog::openingsOf (const juce::File& file)
{
    int count = 0;
    for (const auto& entry : entries())
        count += entry.file == file.getFullPathName() && entry.sql == "-- open" ? 1 : 0;
    return count;
}

int StatementLog::openingsOf (const juce::File& file, std::thread::id thread)
{
    int count = 0;
    for (const auto& entry : entries())
        count += entry.file == file.getFullPathName() && entry.sql == "-- open" && entry.thread == thread ? 1 : 0;
    return count;
}

void StatementLog::follow (sqlite3* connection, const juce::File& file)
{
    if (connection == nullptr)
        return;

    auto& l = log();
    const std::lock_guard<std::mutex> following (l.followLock);
    {
        const std::lock_guard<std::mutex> guard (l.lock);
        l.files[connection] = file.getFullPathName();
    }
    sqlite3_trace_v2 (connection, SQLITE_TRACE_STMT, traced, connection);
}

void StatementLog::noteOpened (sqlite3* connection, const juce::File& file)
{
    auto& l = log();
    const std::lock_guard<std::mutex> following (l.followLock);
    {
        const std::lock_guard<std::mutex> guard (l.lock);
        l.files[connection] = file.getFullPathName();
        if (! l.on.load())
            return;
    }

    sqlite3_trace_v2 (connection, SQLITE_TRACE_STMT, traced, connection);
    const std::lock_guard<std::mutex> guard (l.lock);
    l.entries.push_back ({ file.getFullPathName(), "-- open", std::this_thread::get_id() });
}

void StatementLog::noteRefused (sqlite3* connection, const juce::String& sql)
{
    auto& l = log();
    if (! l.on.load())
        return;
    const std::lock_guard<std::mutex> guard (l.lock);
    const auto found = l.files.find (connection);
    l.entries.push_back ({ found != l.files.end() ? found->second : juce::String(), "-- refused " + sql, std::this_thread::get_id() });
}

void StatementLog::noteClosed (sqlite3* connection)
{
    auto& l = log();
    const std::lock_guard<std::mutex> following (l.followLock);
    const std::lock_guard<std::mutex> guard (l.lock);
    l.files.erase (connection);
}

} // namespace sqlite_wrapper

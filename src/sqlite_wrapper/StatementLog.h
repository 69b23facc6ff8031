#pragma once

#include <juce_core/juce_core.h>

#include <thread>
#include <vector>

struct sqlite3;

namespace sqlite_wrapper
{

/** A record of the statements run, and of the connections opened, by every connection of the
    process while the log is on: the texts as prepared (parameters stay "?"), each with the file
    of its connection. Off unless a test or a trace asks for it; while off, connections opened
    carry no trace hook at all. Any thread. */
class StatementLog
{
public:
    struct Entry
    {
        juce::String file;
        /** The statement's text, "-- open" for a connection opened on the file, or "-- refused "
            and the text of a statement that could not be prepared. */
        juce::String sql;
        /** The thread that ran the statement or opened the connection. */
        std::thread::id thread;
    };

    /** Starts a fresh log; connections opened from now on report to it, and so do those that
        follow (see follow). */
    static void start();
    /** Ends the log; what it holds stays until the next start. */
    static void stop();
    static bool isOn() noexcept;

    /** What was logged so far, in order. */
    static std::vector<Entry> entries();
    /** Only the statements run on connections to the file. */
    static juce::StringArray statementsOn (const juce::File& file);
    /** How many connections were opened on the file while the log was on. */
    static int openingsOf (const juce::File& file);
    /** Only those opened by the thread (a collection's background work opens its own). */
    static int openingsOf (const juce::File& file, std::thread::id thread);

    /** Hooks an open connection into the log (the database opens hook themselves). */
    static void follow (sqlite3* connection, const juce::File& file);
    /** Called by a database right after it opened its connection, and before it closes it:
        the log knows every open connection, so that a log started later follows them too. */
    static void noteOpened (sqlite3* connection, const juce::File& file);
    static void noteClosed (sqlite3* connection);
    /** Called by a database when SQLite refused to prepare the text: it is logged as
        "-- refused " and the text, since SQLite reports only statements that run. */
    static void noteRefused (sqlite3* connection, const juce::String& sql);
};

} // namespace sqlite_wrapper

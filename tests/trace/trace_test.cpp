#include "trace/CompositeTrace.h"
#include "trace/FileTrace.h"
#include "trace/HaltingTrace.h"
#include "trace/Traces.h"

#include <gtest/gtest.h>

#include <csignal>
#include <spawn.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{

struct RecordingTrace : trace::Trace
{
    void write (const trace::TraceEntry& entry) override { entries.push_back (entry); }
    std::vector<trace::TraceEntry> entries;
};

// A halting trace whose debugger break is recorded instead of raised.
struct RecordedHaltingTrace : trace::HaltingTrace
{
    using HaltingTrace::HaltingTrace;
    void breakIntoDebugger() override { ++breaks; }
    int breaks = 0;
};

trace::TraceEntry entryOfLevel (int level)
{
    return { juce::Time::getCurrentTime(), level, "here.cpp:1", "message" };
}

TEST (Traces, anEntryReachesEveryInstalledTraceWithLevelOneTimeAndCallerLocation)
{
    RecordingTrace first, second;
    trace::addTrace (&first);
    trace::addTrace (&second);
    trace::addTrace (&first);

    const auto before = juce::Time::getCurrentTime();
    const int line = __LINE__ + 1;
    trace::trace (trace::here(), "Initializing the application...");
    const auto after = juce::Time::getCurrentTime();

    trace::removeTrace (&first);
    trace::removeTrace (&second);
    trace::trace (trace::here(), "after removal");

    ASSERT_EQ (first.entries.size(), 1u);
    ASSERT_EQ (second.entries.size(), 1u);
    const auto& entry = first.entries.front();
    EXPECT_EQ (entry.level, 1);
    EXPECT_EQ (entry.message, "Initializing the application...");
    EXPECT_TRUE (entry.location.endsWith ("/trace_test.cpp:" + juce::String (line))) << entry.location;
    EXPECT_GE (entry.time.toMilliseconds(), before.toMilliseconds());
    EXPECT_LE (entry.time.toMilliseconds(), after.toMilliseconds());
}

TEST (HaltingTrace, breaksForLevelsAtOrAboveItsThresholdOnly)
{
    const struct { int level; int breaks; } cases[] = { { -1, 0 }, { 1, 0 }, { 3, 0 }, { 4, 1 }, { 5, 1 }, { 1000, 1 } };

    for (const auto& c : cases)
    {
        RecordedHaltingTrace halting (4);
        halting.write (entryOfLevel (c.level));
        EXPECT_EQ (halting.breaks, c.breaks) << "level " << c.level;
    }
}

TEST (HaltingTrace, aSeriousEntryWithoutDebuggerLeavesTheProgramRunning)
{
    // An unconditional SIGTRAP would end the process with a core dump.
    EXPECT_EXIT (
        {
            trace::HaltingTrace halting (4);
            halting.write (entryOfLevel (5));
            std::exit (7);
        },
        ::testing::ExitedWithCode (7), "");
}

TEST (HaltingTrace, stopsInAnAttachedTracerAtTheThreshold)
{
    const pid_t child = ::fork();
    ASSERT_GE (child, 0);

    if (child == 0)
    {
        if (::ptrace (PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
            ::_exit (3);

        ::raise (SIGSTOP);

        if (! trace::isDebuggerAttached())
            ::_exit (4);

        trace::HaltingTrace halting (4);
        halting.write (entryOfLevel (3));
        halting.write (entryOfLevel (4));
        ::_exit (0);
    }

    int status = 0;
    ASSERT_EQ (::waitpid (child, &status, 0), child);

    if (WIFEXITED (status) && WEXITSTATUS (status) == 3)
        GTEST_SKIP() << "ptrace is not permitted here";

    ASSERT_TRUE (WIFSTOPPED (status) && WSTOPSIG (status) == SIGSTOP);
    ASSERT_EQ (::ptrace (PTRACE_CONT, child, nullptr, nullptr), 0);

    // Level 3 passes silently; level 4 stops the child with SIGTRAP.
    ASSERT_EQ (::waitpid (child, &status, 0), child);
    ASSERT_FALSE (WIFEXITED (status)) << "exit code " << WEXITSTATUS (status);
    ASSERT_TRUE (WIFSTOPPED (status));
    EXPECT_EQ (WSTOPSIG (status), SIGTRAP);

    // The debugger lets it go on without the signal.
    ASSERT_EQ (::ptrace (PTRACE_CONT, child, nullptr, nullptr), 0);
    ASSERT_EQ (::waitpid (child, &status, 0), child);
    EXPECT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == 0);
}

TEST (CompositeTrace, forwardsInInsertionOrderAndAcceptsEntriesWhenEmpty)
{
    trace::CompositeTrace composite;
    composite.write (entryOfLevel (9));

    std::vector<int> order;
    struct Tagged : trace::Trace
    {
        Tagged (std::vector<int>& o, int t) : order (o), tag (t) {}
        void write (const trace::TraceEntry&) override { order.push_back (tag); }
        std::vector<int>& order;
        int tag;
    };

    Tagged a (order, 1), b (order, 2), c (order, 3);
    composite.add (&c);
    composite.add (&a);
    composite.add (&b);
    composite.add (&a);
    composite.add (nullptr);
    composite.write (entryOfLevel (1));
    composite.remove (&a);
    composite.write (entryOfLevel (1));

    EXPECT_EQ (order, (std::vector<int> { 3, 1, 2, 3, 2 }));
}

struct FileTraceTest : ::testing::Test
{
    juce::TemporaryFile temporary { ".trace" };
    juce::File file = temporary.getFile();
};

TEST_F (FileTraceTest, appendsOneLinePerEntryAndKeepsWhatTheFileHeld)
{
    ASSERT_TRUE (file.replaceWithText ("earlier run\n"));

    trace::FileTrace fileTrace (file);
    ASSERT_TRUE (fileTrace.isOpen()) << fileTrace.getError();

    const auto time = juce::Time (2024, 4, 3, 12, 30, 15, 250);
    fileTrace.write ({ time, 1, "/src/a.cpp:12", "Application initialisation done." });
    fileTrace.write ({ time, 4, "/src/b.cpp:7", "two\nlines\twith\\tab" });

    juce::StringArray lines;
    lines.addLines (file.loadFileAsString());
    lines.removeEmptyStrings();
    ASSERT_EQ (lines.size(), 3);
    EXPECT_EQ (lines[0], "earlier run");
    EXPECT_EQ (lines[1], time.toISO8601 (true) + "\t1\t/src/a.cpp:12\tApplication initialisation done.");
    EXPECT_EQ (lines[2], time.toISO8601 (true) + "\t4\t/src/b.cpp:7\ttwo\\nlines\\twith\\\\tab");
}

TEST_F (FileTraceTest, aFileThatCannotBeOpenedDropsEntriesAndSaysWhy)
{
    trace::FileTrace fileTrace (file.getChildFile ("no/such/folder.log"));
    EXPECT_FALSE (fileTrace.isOpen());
    EXPECT_TRUE (fileTrace.getError().contains ("no/such/folder.log")) << fileTrace.getError();
    fileTrace.write (entryOfLevel (1));
}

TEST_F (FileTraceTest, onlyARegularFileOfTheUsersOwnIsOpenedAndItIsForTheUserOnly)
{
    ASSERT_TRUE (file.replaceWithText ("earlier run\n"));
    const auto before = file.loadFileAsString();
    ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), 0644), 0);

    {
        trace::FileTrace wide (file);
        ASSERT_TRUE (wide.isOpen()) << wide.getError();
        struct stat status {};
        ASSERT_EQ (::stat (file.getFullPathName().toRawUTF8(), &status), 0);
        EXPECT_EQ (status.st_mode & 0777, 0600u) << "a world-readable trace file is narrowed";
    }

    const auto created = file.getSiblingFile (file.getFileName() + ".new");
    {
        trace::FileTrace fresh (created);
        ASSERT_TRUE (fresh.isOpen()) << fresh.getError();
        struct stat status {};
        ASSERT_EQ (::stat (created.getFullPathName().toRawUTF8(), &status), 0);
        EXPECT_EQ (status.st_mode & 0777, 0600u);
    }
    created.deleteFile();

    const auto link = file.getSiblingFile (file.getFileName() + ".link");
    ASSERT_EQ (::symlink (file.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);
    {
        trace::FileTrace followed (link);
        EXPECT_FALSE (followed.isOpen()) << "a symbolic link is not followed";
        followed.write (entryOfLevel (1));
    }
    link.deleteFile();

    const auto fifo = file.getSiblingFile (file.getFileName() + ".fifo");
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    {
        trace::FileTrace pipe (fifo);
        EXPECT_FALSE (pipe.isOpen()) << "a FIFO neither blocks nor is written";
    }
    fifo.deleteFile();

    if (::geteuid() == 0)
    {
        // Only root can hand a file to another user here.
        ASSERT_EQ (::chown (file.getFullPathName().toRawUTF8(), 65534, 65534), 0);
        trace::FileTrace foreign (file);
        EXPECT_FALSE (foreign.isOpen());
        EXPECT_TRUE (foreign.getError().contains ("another user")) << foreign.getError();
    }

    EXPECT_EQ (file.loadFileAsString(), before) << "nothing was written through a refused path";
}

TEST_F (FileTraceTest, theVariableZindoTraceAppendsEveryEntryOfTheProcessToTheFile)
{
    const auto run = [this] (const char* message)
    {
        const auto variable = ("ZINDO_TRACE=" + file.getFullPathName()).toStdString();
        std::vector<char*> environment;

        for (char** e = environ; *e != nullptr; ++e)
            if (std::strncmp (*e, "ZINDO_TRACE=", 12) != 0)
                environment.push_back (*e);

        environment.push_back (const_cast<char*> (variable.c_str()));
        environment.push_back (nullptr);

        char* arguments[] = { const_cast<char*> (ZINDO_TRACE_PROBE), const_cast<char*> (message), nullptr };
        pid_t child = 0;
        ASSERT_EQ (::posix_spawn (&child, ZINDO_TRACE_PROBE, nullptr, nullptr, arguments, environment.data()), 0);

        int status = 0;
        ASSERT_EQ (::waitpid (child, &status, 0), child);
        ASSERT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == 0);
    };

    ASSERT_TRUE (file.deleteFile());
    run ("first start");
    run ("second start");

    juce::StringArray lines;
    lines.addLines (file.loadFileAsString().trimEnd());
    ASSERT_EQ (lines.size(), 2);

    for (int i = 0; i < 2; ++i)
    {
        const auto fields = juce::StringArray::fromTokens (lines[i], "\t", "");
        ASSERT_EQ (fields.size(), 4) << lines[i];
        EXPECT_TRUE (juce::Time::fromISO8601 (fields[0]).toMilliseconds() > 0) << fields[0];
        EXPECT_EQ (fields[1], "1");
        EXPECT_EQ (fields[2], "probe.cpp:1");
        EXPECT_EQ (fields[3], i == 0 ? "first start" : "second start");
    }

    struct stat info {};
    ASSERT_EQ (::stat (file.getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_EQ (info.st_mode & 0777, 0600u);
}

} // namespace

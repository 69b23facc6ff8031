#include "crash/Dumper.h"
#include "core/ProgramFile.h"
#include "crash/ExceptionFilter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <functional>
#include <stdexcept>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{

const juce::String programName = core::getProgramFile().getFileName();

struct DumpFolder
{
    juce::File folder = juce::File::createTempFile ("crashes");
    DumpFolder() { folder.createDirectory(); }
    ~DumpFolder() { folder.deleteRecursively(); }

    juce::Array<juce::File> dumps() const { return folder.findChildFiles (juce::File::findFiles, false, "*"); }
};

// Checks the dump's name against "<program file name>.<seconds>.dmp" with seconds within
// [from, to], its mode, and its frame; answers its text.
juce::String checkDump (const juce::File& dump, std::int64_t from, std::int64_t to)
{
    const auto name = dump.getFileName();
    EXPECT_TRUE (name.startsWith (programName + ".")) << name;
    EXPECT_TRUE (name.endsWith (".dmp")) << name;

    const auto stamp = name.fromFirstOccurrenceOf (programName + ".", false, false).upToLastOccurrenceOf (".dmp", false, false);
    EXPECT_TRUE (stamp.containsOnly ("0123456789")) << name;
    EXPECT_GE (stamp.getLargeIntValue(), from);
    EXPECT_LE (stamp.getLargeIntValue(), to);

    struct stat info {};
    EXPECT_EQ (::stat (dump.getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_EQ (info.st_mode & 0777, 0600u);

    const auto text = dump.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("Crash report\n")) << text;
    EXPECT_TRUE (text.contains ("\nTime: " + stamp + "\n")) << text;
    EXPECT_TRUE (text.endsWith ("End of report\n")) << text;
    return text;
}

std::int64_t now()
{
    return static_cast<std::int64_t> (::time (nullptr));
}

// ---- Dumps written in-process, by calling the handler as the filter would.

TEST (MiniDumper, placesTheDumpInTheGivenFolderWithOneSeparatorOrBesideTheProgram)
{
    DumpFolder temporary;
    const auto programFolder = core::getProgramFile().getParentDirectory();

    const struct { juce::String folder; juce::File expectedFolder; } cases[] = {
        { temporary.folder.getFullPathName(), temporary.folder },
        { temporary.folder.getFullPathName() + "/", temporary.folder },
        { {}, programFolder },
    };

    for (const auto& c : cases)
    {
        crash::MiniDumper dumper (c.folder.isEmpty() ? juce::File() : juce::File (c.folder));
        EXPECT_EQ (juce::String (dumper.getProgramName()), programName);
        EXPECT_EQ (juce::String (dumper.getProgramFolder()), programFolder.getFullPathName() + "/");

        crash::Fault fault;
        fault.signal = SIGSEGV;
        fault.code = SEGV_MAPERR;
        fault.address = reinterpret_cast<const void*> (std::uintptr_t { 0x10 });

        const auto from = now();
        EXPECT_TRUE (dumper.handle (1, fault));
        const auto to = now();

        const juce::File dump (juce::CharPointer_UTF8 (dumper.getDumpPath()));
        EXPECT_EQ (dump.getParentDirectory(), c.expectedFolder) << dumper.getDumpPath();
        EXPECT_FALSE (juce::String (dumper.getDumpPath()).contains ("//")) << dumper.getDumpPath();
        ASSERT_TRUE (dump.existsAsFile()) << dumper.getDumpPath();

        const auto text = checkDump (dump, from, to);
        EXPECT_TRUE (text.contains ("\nSignal: 11 (SIGSEGV), code 1\nAddress: 0x0000000000000010\n")) << text;
        EXPECT_TRUE (text.contains ("\nThread: " + juce::String (::gettid()) + " \"")) << text;
        EXPECT_TRUE (text.contains ("\nBacktrace:\n")) << text;
        dump.deleteFile();
    }
}

TEST (MiniDumper, anUnwritableFolderEndsQuietly)
{
    DumpFolder temporary;
    crash::MiniDumper dumper (temporary.folder.getChildFile ("missing"));
    EXPECT_TRUE (dumper.handle (1, {}));
    EXPECT_FALSE (temporary.folder.getChildFile ("missing").exists());
}

TEST (MiniDumper, onlyTheLiveDumperWrites)
{
    DumpFolder first, second;
    crash::MiniDumper older (first.folder);
    crash::MiniDumper newer (second.folder);

    EXPECT_TRUE (older.handle (1, {}));
    EXPECT_TRUE (first.dumps().isEmpty());

    EXPECT_TRUE (newer.handle (1, {}));
    EXPECT_EQ (second.dumps().size(), 1);
}

// ---- Real faults, each in a child process.

struct Outcome
{
    bool signalled = false;
    int signal = 0;
    int exitCode = 0;
};

Outcome runChild (const juce::File& dumpFolder, const std::function<void()>& fault)
{
    const pid_t child = ::fork();

    if (child == 0)
    {
        const rlimit noCore { 0, 0 };
        ::setrlimit (RLIMIT_CORE, &noCore);

        crash::installExceptionFilter();
        crash::Dumper::getInstance (dumpFolder);
        fault();
        ::_exit (99);
    }

    int status = 0;
    ::waitpid (child, &status, 0);
    return { WIFSIGNALED (status), WIFSIGNALED (status) ? WTERMSIG (status) : 0, WIFEXITED (status) ? WEXITSTATUS (status) : -1 };
}

void writeToBadAddress()
{
    volatile std::uintptr_t address = 0x10;
    *reinterpret_cast<volatile int*> (address) = 1;
}

volatile int recursionLimit = 1 << 30;

[[gnu::noinline]] int overflowStack (int depth)
{
    volatile char frame[512];
    frame[0] = static_cast<char> (depth);
    return depth < recursionLimit ? overflowStack (depth + 1) + frame[0] : 0;
}

void divideByZero()
{
#if defined(__x86_64__) || defined(__i386__)
    volatile int dividend = 7, divisor = 0;
    volatile int quotient = dividend / divisor;
    (void) quotient;
#else
    ::raise (SIGFPE);
#endif
}

void executeIllegalInstruction()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_trap();
#else
    ::raise (SIGILL);
#endif
}

void readBeyondMappedFile()
{
    // A page mapped over an empty file has nothing behind it: touching it is a bus error.
    char name[] = "/tmp/zindo-busXXXXXX";
    const int fd = ::mkstemp (name);
    ::unlink (name);
    auto* page = static_cast<volatile char*> (::mmap (nullptr, 4096, PROT_READ, MAP_SHARED, fd, 0));
    (void) page[0];
}

void throwFromAThread()
{
    std::thread ([] { throw std::runtime_error ("lost"); }).join();
}

TEST (ExceptionFilter, anUnhandledFaultWritesOneDumpThenTheProcessDiesByTheSameSignal)
{
    const struct
    {
        const char* name;
        std::function<void()> fault;
        int signal;
        juce::StringArray lines;
    } cases[] = {
        { "bad address", writeToBadAddress, SIGSEGV, { "Signal: 11 (SIGSEGV), code 1", "Address: 0x0000000000000010", "Instruction: 0x" } },
        { "stack overflow", [] { overflowStack (0); }, SIGSEGV, { "Signal: 11 (SIGSEGV)" } },
        { "stack overflow on a worker thread", [] { std::thread ([] { overflowStack (0); }).join(); }, SIGSEGV,
          { "Signal: 11 (SIGSEGV)" } },
        { "stack overflow on a JUCE thread", [] {
              struct Overflowing : juce::Thread
              {
                  Overflowing() : Thread ("Overflowing") {}
                  void run() override { overflowStack (0); }
              } thread;
              thread.startThread();
              thread.waitForThreadToExit (-1);
          },
          SIGSEGV, { "Signal: 11 (SIGSEGV)", "Thread: " } },
        { "division by zero", divideByZero, SIGFPE, { "Signal: 8 (SIGFPE)" } },
        { "illegal instruction", executeIllegalInstruction, SIGILL, { "Signal: 4 (SIGILL)" } },
        { "bus error", readBeyondMappedFile, SIGBUS, { "Signal: 7 (SIGBUS)" } },
        { "abort", [] { std::abort(); }, SIGABRT, { "Signal: 6 (SIGABRT)" } },
        { "uncaught exception", throwFromAThread, SIGABRT,
          { "Signal: 6 (SIGABRT)", "Reason: std::terminate", "Exception: St13runtime_error" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        DumpFolder crashes;

        const auto from = now();
        const auto outcome = runChild (crashes.folder, c.fault);
        const auto to = now();

        EXPECT_TRUE (outcome.signalled) << "exit code " << outcome.exitCode;
        EXPECT_EQ (outcome.signal, c.signal);

        const auto dumps = crashes.dumps();
        ASSERT_EQ (dumps.size(), 1);
        const auto text = checkDump (dumps.getFirst(), from, to);

        for (const auto& line : c.lines)
            EXPECT_TRUE (text.contains ("\n" + line)) << line << " in\n" << text;

        // The backtrace names the program's own frames.
        EXPECT_TRUE (text.fromFirstOccurrenceOf ("\nBacktrace:\n", false, false).contains (programName + "(")) << text;
    }
}

TEST (ExceptionFilter, twoThreadsFaultingTogetherLeaveOneWholeDump)
{
    DumpFolder crashes;

    const auto outcome = runChild (crashes.folder, []
    {
        std::atomic<int> ready { 0 };
        const auto faultWhenBothReady = [&ready]
        {
            ready.fetch_add (1);

            while (ready.load() < 2)
            {
            }

            writeToBadAddress();
        };

        std::thread first (faultWhenBothReady), second (faultWhenBothReady);
        first.join();
        second.join();
    });

    EXPECT_TRUE (outcome.signalled);
    EXPECT_EQ (outcome.signal, SIGSEGV);

    const auto dumps = crashes.dumps();
    ASSERT_EQ (dumps.size(), 1);
    const auto text = dumps.getFirst().loadFileAsString();
    EXPECT_EQ (juce::StringArray::fromLines (text).indexOf ("Crash report"), 0);
    EXPECT_EQ (text.indexOf ("End of report"), text.lastIndexOf ("End of report")) << text;
    EXPECT_TRUE (text.endsWith ("End of report\n")) << text;
}

} // namespace

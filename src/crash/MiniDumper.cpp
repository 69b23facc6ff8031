#include "crash/MiniDumper.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <ucontext.h>
#include <unistd.h>

namespace crash
{
namespace
{

// Appends text to a fixed, terminated buffer; false (and the buffer unchanged) when it does not
// fit.
bool appendText (char* buffer, std::size_t capacity, const char* text)
{
    const auto used = std::strlen (buffer);
    const auto length = std::strlen (text);

    if (used + length + 1 > capacity)
        return false;

    std::memcpy (buffer + used, text, length + 1);
    return true;
}

// Formats a signed number in decimal into a caller's buffer of at least 24 characters.
const char* formatDecimal (long long value, char* buffer)
{
    char digits[24];
    int count = 0;
    auto magnitude = value < 0 ? 0ull - static_cast<unsigned long long> (value) : static_cast<unsigned long long> (value);

    do
    {
        digits[count++] = static_cast<char> ('0' + magnitude % 10);
        magnitude /= 10;
    }
    while (magnitude != 0);

    char* out = buffer;

    if (value < 0)
        *out++ = '-';

    while (count > 0)
        *out++ = digits[--count];

    *out = '\0';
    return buffer;
}

// Formats an address as 0x followed by 16 hexadecimal digits.
const char* formatAddress (std::uintptr_t value, char* buffer)
{
    static constexpr char hex[] = "0123456789abcdef";
    buffer[0] = '0';
    buffer[1] = 'x';

    for (int i = 0; i < 16; ++i)
        buffer[2 + i] = hex[(value >> (4 * (15 - i))) & 0xf];

    buffer[18] = '\0';
    return buffer;
}

const char* signalName (int signal)
{
    switch (signal)
    {
        case SIGSEGV: return "SIGSEGV";
        case SIGBUS:  return "SIGBUS";
        case SIGFPE:  return "SIGFPE";
        case SIGILL:  return "SIGILL";
        case SIGABRT: return "SIGABRT";
        case SIGTRAP: return "SIGTRAP";
        default:      return "signal";
    }
}

std::uintptr_t instructionAddress (const void* context)
{
    if (context == nullptr)
        return 0;

    [[maybe_unused]] const auto* machine = &static_cast<const ucontext_t*> (context)->uc_mcontext;

#if defined(__x86_64__)
    return static_cast<std::uintptr_t> (machine->gregs[REG_RIP]);
#elif defined(__i386__)
    return static_cast<std::uintptr_t> (machine->gregs[REG_EIP]);
#elif defined(__aarch64__)
    return static_cast<std::uintptr_t> (machine->pc);
#else
    return 0;
#endif
}

/** Async-signal-safe line writer over a file descriptor. */
class ReportWriter
{
public:
    explicit ReportWriter (int descriptor) : fd (descriptor) {}

    ReportWriter& operator<< (const char* text)
    {
        auto remaining = std::strlen (text);

        while (remaining > 0)
        {
            const auto written = ::write (fd, text, remaining);

            if (written < 0 && errno == EINTR)
                continue;

            if (written <= 0)
                return *this;

            text += written;
            remaining -= static_cast<std::size_t> (written);
        }

        return *this;
    }

    ReportWriter& operator<< (long long value)
    {
        char buffer[24];
        return *this << formatDecimal (value, buffer);
    }

    ReportWriter& address (const void* value)
    {
        char buffer[20];
        return *this << formatAddress (reinterpret_cast<std::uintptr_t> (value), buffer);
    }

private:
    int fd;
};

} // namespace

std::atomic<MiniDumper*> MiniDumper::live { nullptr };

MiniDumper::MiniDumper (const juce::File& folder)
{
    if (const auto path = folder.getFullPathName(); path.isNotEmpty())
    {
        // The separator is added once, whether or not the caller gave it.
        if (appendText (dumpFolder, pathCapacity, path.toRawUTF8()) && ! path.endsWithChar ('/'))
            appendText (dumpFolder, pathCapacity, "/");
    }

    const auto length = ::readlink ("/proc/self/exe", programPath, pathCapacity - 1);

    if (length > 0)
    {
        programPath[length] = '\0';
        const char* slash = std::strrchr (programPath, '/');
        const auto folderLength = slash != nullptr ? static_cast<std::size_t> (slash - programPath + 1) : 0;
        std::memcpy (programFolder, programPath, folderLength);
        programFolder[folderLength] = '\0';
        appendText (programName, pathCapacity, programPath + folderLength);
    }
    else
    {
        programPath[0] = '\0';
        appendText (programName, pathCapacity, program_invocation_short_name);
    }

    const bool fits = appendText (pathPrefix, pathCapacity, dumpFolder[0] != '\0' ? dumpFolder : programFolder)
                   && appendText (pathPrefix, pathCapacity, programName)
                   && appendText (pathPrefix, pathCapacity, ".")
                   && std::strlen (pathPrefix) + 24 < pathCapacity;

    // A path too long to hold its time stamp and extension writes no dump rather than a wrong one.
    if (! fits)
        pathPrefix[0] = '\0';

    // The first backtrace loads the unwinder; doing it now keeps the dynamic loader, and its
    // allocations, out of the crash path.
    void* frames[2];
    ::backtrace (frames, 2);

    live.store (this);
    appendHandler (*this);
}

MiniDumper::~MiniDumper()
{
    removeHandler (*this);

    MiniDumper* self = this;
    live.compare_exchange_strong (self, nullptr);
}

MiniDumper* MiniDumper::getLive() noexcept
{
    return live.load();
}

bool MiniDumper::handle (int, const Fault& fault)
{
    if (live.load() == this)
        writeDump (fault);

    return true;
}

void MiniDumper::writeDump (const Fault& fault)
{
    if (pathPrefix[0] == '\0')
        return;

    const auto seconds = static_cast<long long> (::time (nullptr));
    char number[24];
    dumpPath[0] = '\0';
    appendText (dumpPath, pathCapacity, pathPrefix);
    appendText (dumpPath, pathCapacity, formatDecimal (seconds, number));
    appendText (dumpPath, pathCapacity, ".dmp");

    const int fd = ::open (dumpPath, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);

    if (fd < 0)
        return;

    // A file left from an earlier crash in the same second keeps its mode otherwise.
    ::fchmod (fd, 0600);

    char threadName[17] {};
    ::prctl (PR_GET_NAME, threadName, 0, 0, 0);

    ReportWriter out (fd);
    out << "Crash report\n"
        << "Program: " << (programPath[0] != '\0' ? programPath : programName) << "\n"
        << "Process: " << static_cast<long long> (::getpid()) << "\n"
        << "Thread: " << static_cast<long long> (::gettid()) << " \"" << threadName << "\"\n"
        << "Time: " << seconds << "\n"
        << "Signal: " << static_cast<long long> (fault.signal) << " (" << signalName (fault.signal) << "), code "
        << static_cast<long long> (fault.code) << "\n";

    // Only a fault the kernel reported carries an address; for a signal sent by a process
    // (kill, raise, abort) that field holds the sender.
    if (fault.code > 0)
    {
        out << "Address: ";
        out.address (fault.address) << "\n";
    }

    if (const auto instruction = instructionAddress (fault.context); instruction != 0)
    {
        out << "Instruction: ";
        out.address (reinterpret_cast<const void*> (instruction)) << "\n";
    }

    if (fault.reason != nullptr)
        out << "Reason: " << fault.reason << "\n";

    if (fault.exceptionType != nullptr)
        out << "Exception: " << fault.exceptionType << "\n";

    out << "Backtrace:\n";

    void* frames[64];
    const int count = ::backtrace (frames, 64);
    ::backtrace_symbols_fd (frames, count, fd);

    out << "End of report\n";
    ::close (fd);
}

} // namespace crash

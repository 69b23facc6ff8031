#include "trace/HaltingTrace.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace trace
{

void HaltingTrace::write (const TraceEntry& entry)
{
    if (entry.level >= threshold)
        breakIntoDebugger();
}

void HaltingTrace::breakIntoDebugger()
{
    if (isDebuggerAttached())
        ::raise (SIGTRAP);
}

bool isDebuggerAttached()
{
    const int fd = ::open ("/proc/self/status", O_RDONLY | O_CLOEXEC);

    if (fd < 0)
        return false;

    char text[4096];
    std::size_t length = 0;

    while (length < sizeof (text) - 1)
    {
        const auto got = ::read (fd, text + length, sizeof (text) - 1 - length);

        if (got < 0 && errno == EINTR)
            continue;

        if (got <= 0)
            break;

        length += static_cast<std::size_t> (got);
    }

    ::close (fd);
    text[length] = '\0';

    static constexpr char key[] = "\nTracerPid:";
    const char* field = std::strstr (text, key);

    if (field == nullptr)
        return false;

    field += sizeof (key) - 1;

    while (*field == ' ' || *field == '\t')
        ++field;

    return *field >= '1' && *field <= '9';
}

} // namespace trace

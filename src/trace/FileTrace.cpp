#include "trace/FileTrace.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace trace
{

FileTrace::FileTrace (const juce::File& file)
{
    const auto path = file.getFullPathName();
    const auto fail = [this, &path] (const juce::String& why) {
        error = "Cannot open the trace file \"" + path + "\": " + why;

        if (fd >= 0)
            ::close (fd);

        fd = -1;
    };

    // The path comes from the environment: a link planted there must not redirect the trace
    // into another file, and a FIFO must not block the start-up.
    fd = ::open (path.toRawUTF8(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0600);

    if (fd < 0)
    {
        fail (std::strerror (errno));
        return;
    }

    struct stat status {};

    if (::fstat (fd, &status) != 0)
    {
        fail (std::strerror (errno));
        return;
    }

    if (! S_ISREG (status.st_mode))
    {
        fail ("not a regular file");
        return;
    }

    if (status.st_uid != ::geteuid())
    {
        fail ("the file belongs to another user");
        return;
    }

    // The trace may tell what the user plays and where it lives: the file is for the user only,
    // also when it was there before with a wider mode.
    if ((status.st_mode & 077) != 0 && ::fchmod (fd, 0600) != 0)
    {
        fail (std::strerror (errno));
        return;
    }
}

FileTrace::~FileTrace()
{
    if (fd >= 0)
        ::close (fd);
}

juce::String FileTrace::format (const TraceEntry& entry)
{
    juce::String message;
    message.preallocateBytes (entry.message.getNumBytesAsUTF8());

    for (auto p = entry.message.getCharPointer(); ! p.isEmpty(); ++p)
    {
        switch (*p)
        {
            case '\n': message << "\\n"; break;
            case '\r': message << "\\r"; break;
            case '\t': message << "\\t"; break;
            case '\\': message << "\\\\"; break;
            default:   message << juce::String::charToString (*p); break;
        }
    }

    return entry.time.toISO8601 (true) + "\t" + juce::String (entry.level) + "\t" + entry.location + "\t" + message;
}

void FileTrace::write (const TraceEntry& entry)
{
    if (fd < 0)
        return;

    const auto line = format (entry) + "\n";
    const char* bytes = line.toRawUTF8();
    auto remaining = line.getNumBytesAsUTF8();

    // One write per entry keeps O_APPEND lines whole; the loop only finishes a short write.
    while (remaining > 0)
    {
        const auto written = ::write (fd, bytes, remaining);

        if (written < 0)
        {
            if (errno == EINTR)
                continue;

            return;
        }

        bytes += written;
        remaining -= static_cast<std::size_t> (written);
    }
}

} // namespace trace

#include "trace/FileTrace.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace trace
{

FileTrace::FileTrace (const juce::File& file)
{
    fd = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);

    if (fd < 0)
        error = "Cannot open the trace file \"" + file.getFullPathName() + "\": " + juce::String (std::strerror (errno));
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

#include "support/OpenWatch.h"

#include <sys/inotify.h>
#include <unistd.h>

namespace zindo::test
{

OpenWatch::OpenWatch (const juce::File& file)
    : fd (inotify_init1 (IN_NONBLOCK | IN_CLOEXEC))
{
    if (fd >= 0)
        watch = inotify_add_watch (fd, file.getFullPathName().toRawUTF8(), IN_OPEN | IN_ACCESS);
}

OpenWatch::~OpenWatch()
{
    if (fd >= 0)
        ::close (fd);
}

bool OpenWatch::wasOpened()
{
    alignas (inotify_event) char events[4096];
    bool opened = false;

    for (;;)
    {
        const auto got = ::read (fd, events, sizeof (events));

        if (got <= 0)
            return opened;

        opened = true;
    }
}

std::vector<HostileXml> hostileXmlDocuments (const juce::File& otherFile)
{
    const auto path = otherFile.getFullPathName().toStdString();

    return {
        { "processing instruction inside an element", "<r><?" "?>s" },
        { "processing instruction inside a closed element", "<PROPERTIES><?" "?><VALUE name=\"a\" val=\"1\"/></PROPERTIES>" },
        { "entity that names itself", "<!DOCTYPE r [<!ENTITY a \"&a;\">]><r>&a;</r>" },
        { "entity that names itself through a character reference", "<!DOCTYPE r [<!ENTITY a \"&#x26;a;\">]><r>&a;</r>" },
        { "text that ends inside a hexadecimal reference", "<r>&#x" },
        { "reference to a surrogate", "<r>&#xD800;</r>" },
        { "SYSTEM reference to another local file", "<!DOCTYPE r SYSTEM \"" + path + "\"><r/>" },
        { "external entity naming another local file",
          "<!DOCTYPE r [<!ENTITY x SYSTEM \"file://" + path + "\">]><r>&x;</r>" },
        { "bytes that are not UTF-8", "<r a=\"\xff\">\xc0\x80</r>" },
        { "lone F8 byte", "<r>\xf8</r>" },
        { "cut document", "<PROPERTIES><VALUE name=\"a\"" },
    };
}

} // namespace zindo::test

#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

namespace zindo::test
{

/** Tells whether anything in this process or another opened a file since the watch began
    (inotify), for tests that show a reader never follows a reference to another file. */
class OpenWatch
{
public:
    explicit OpenWatch (const juce::File& file);
    ~OpenWatch();

    OpenWatch (const OpenWatch&) = delete;
    OpenWatch& operator= (const OpenWatch&) = delete;

    bool isWatching() const noexcept { return watch >= 0; }
    bool wasOpened();

private:
    int fd = -1;
    int watch = -1;
};

/** Hostile XML documents that every reader of outside XML must survive: each gives a refusal,
    never a hang, a crash or a read of another file. otherFile is named by the SYSTEM cases. */
struct HostileXml
{
    const char* title;
    std::string bytes;
};
std::vector<HostileXml> hostileXmlDocuments (const juce::File& otherFile);

} // namespace zindo::test

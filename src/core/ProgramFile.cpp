#include "core/ProgramFile.h"

#include "core/OutsideText.h"

#include <unistd.h>

#include <vector>

namespace core
{

juce::File getProgramFile()
{
    std::vector<char> buffer (4096);

    for (;;)
    {
        const auto length = readlink ("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0)
            return juce::File::getSpecialLocation (juce::File::currentExecutableFile);

        if ((std::size_t) length < buffer.size())
            return juce::File (utf8OrLatin1Text (buffer.data(), (std::size_t) length));

        buffer.resize (buffer.size() * 2);
    }
}

juce::File getProgramFolder()
{
    return getProgramFile().getParentDirectory();
}

} // namespace core

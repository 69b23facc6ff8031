#include "program/CommandLineArguments.h"

#include "core/OutsideText.h"

#include <unistd.h>

#include <vector>

namespace program
{

juce::String getExecutablePath()
{
    std::vector<char> buffer (4096);

    for (;;)
    {
        const auto length = ::readlink ("/proc/self/exe", buffer.data(), buffer.size());

        if (length < 0)
            return juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();

        // readlink truncates silently: a full buffer may hold a cut path.
        if (static_cast<std::size_t> (length) < buffer.size())
            return core::utf8OrLatin1Text (buffer.data(), static_cast<std::size_t> (length));

        buffer.resize (buffer.size() * 2);
    }
}

juce::StringArray getCommandLineArguments (int argc, const char* const* argv)
{
    juce::StringArray arguments;

    for (int i = 0; i < argc; ++i)
        arguments.add (core::utf8OrLatin1Text (argv[i]));

    if (arguments.isEmpty())
        arguments.add ({});

    if (! juce::File::isAbsolutePath (arguments[0]))
        arguments.set (0, getExecutablePath());

    return arguments;
}

} // namespace program

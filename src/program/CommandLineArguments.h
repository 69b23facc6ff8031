#pragma once

#include <juce_core/juce_core.h>

namespace program
{

/** The process's arguments as the program object's run takes them: argv's words, read as
    UTF-8, with argument 0 the executable's absolute path. A shell that found the program on the
    PATH, or a relative start, hands a name that says nothing about the folder, so argument 0 is
    then replaced by the target of /proc/self/exe (or JUCE's idea of the executable when that
    cannot be read). An empty argv still gives argument 0. */
juce::StringArray getCommandLineArguments (int argc, const char* const* argv);

/** The running executable's absolute path, from /proc/self/exe. */
juce::String getExecutablePath();

} // namespace program

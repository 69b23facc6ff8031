#pragma once

#include <juce_core/juce_core.h>

namespace core
{

/** The executable file of the running process (/proc/self/exe).

    Use this, not juce::File::currentExecutableFile: JUCE finds that file through the address of
    its own code, which lives in the shared JUCE library (build/bin/libzindo_juce.so), so it
    names the library rather than the program. Any thread. */
juce::File getProgramFile();

/** The folder holding the running program, where the plug-in libraries sit beside it. */
juce::File getProgramFolder();

} // namespace core

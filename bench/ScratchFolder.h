// A private folder for a benchmark's files in the system's temporary folder, removed with
// everything in it when the folder object goes: a benchmark leaves nothing behind.
#pragma once

#include <juce_core/juce_core.h>

namespace bench_support
{
struct ScratchFolder
{
    explicit ScratchFolder (const juce::String& prefix) : folder (juce::File::createTempFile (prefix))
    {
        folder.createDirectory();
    }
    ~ScratchFolder() { folder.deleteRecursively(); }

    juce::File file (const juce::String& name) const { return folder.getChildFile (name); }

    const juce::File folder;

    JUCE_DECLARE_NON_COPYABLE (ScratchFolder)
};
} // namespace bench_support

#pragma once

// A target's folder for the files it writes, one per name for the whole run: made empty on
// first use, removed when the program ends, and in memory where there is a place for it, since
// the readers' files are written and read once per input. The ordinary tests run every target
// in one program, so each name has a folder of its own.

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <map>
#include <string>
#include <unistd.h>

namespace zindo::fuzz
{

inline std::map<std::string, juce::File>& workFolders()
{
    // Never destroyed, so that the exit handler can still reach the folders.
    static auto* folders = [] {
        auto* made = new std::map<std::string, juce::File>();
        std::atexit ([] {
            for (auto& entry : workFolders())
                entry.second.deleteRecursively();
        });
        return made;
    }();
    return *folders;
}

inline const juce::File& workFolder (const char* name)
{
    auto& folders = workFolders();
    auto found = folders.find (name);

    if (found == folders.end())
    {
        const juce::File memory ("/dev/shm");
        const auto parent = memory.isDirectory() && memory.hasWriteAccess()
                                ? memory
                                : juce::File::getSpecialLocation (juce::File::tempDirectory);
        const auto folder = parent.getChildFile (juce::String ("zindo-fuzz-") + name + "-"
                                                 + juce::String (static_cast<int> (getpid())));
        folder.deleteRecursively();
        folder.createDirectory();
        found = folders.emplace (name, folder).first;
    }

    return found->second;
}

} // namespace zindo::fuzz

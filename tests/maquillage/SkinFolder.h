#pragma once

#include <juce_core/juce_core.h>

#include <initializer_list>
#include <utility>

namespace zindo::test
{

/** Writes a skin folder in a temporary place, deleted with the object: each entry is a relative
    path and its text. */
struct SkinFolder
{
    explicit SkinFolder (std::initializer_list<std::pair<const char*, juce::String>> files)
    {
        root.createDirectory();

        for (const auto& [path, text] : files)
        {
            const auto file = root.getChildFile (path);
            file.getParentDirectory().createDirectory();
            file.replaceWithText (text);
        }
    }

    ~SkinFolder() { root.deleteRecursively(); }

    juce::String path() const { return root.getFullPathName(); }

    juce::File root = juce::File::createTempFile ("skin");
};

} // namespace zindo::test

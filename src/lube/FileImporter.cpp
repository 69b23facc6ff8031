#include "lube/FileImporter.h"

#include <sys/stat.h>

#include <functional>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace lube
{

namespace
{
class EmptyFileFilter final : public juce::FileFilter
{
public:
    EmptyFileFilter() : juce::FileFilter ("emptyPattern") {}

    bool isFileSuitable (const juce::File&) const override { return false; }
    bool isDirectorySuitable (const juce::File&) const override { return false; }
};
} // namespace

bool FileImporterListener::collecting (FileImporter*, const juce::File&, int, float)
{
    return false;
}

bool FileImporterListener::importing (FileImporter*, const juce::File&, int, int)
{
    return false;
}

void FileImporterListener::readingAhead (FileImporter*)
{
}

bool FileImporterListener::readAheadDone (FileImporter*)
{
    return false;
}

void FileImporter::readAhead (const juce::File&)
{
}

const juce::FileFilter& FileImporter::getEmptyFileFilter()
{
    static const EmptyFileFilter filter;
    return filter;
}

const juce::FileFilter& FileImporter::getFileFilter() const
{
    return getEmptyFileFilter();
}

void FileImporter::beforeImport (Index)
{
}

void FileImporter::afterImport (const std::vector<Index>&)
{
}

Index FileImporter::importFile (const juce::File&)
{
    return Index (-1);
}

namespace
{
using FolderIdentity = std::pair<dev_t, ino_t>;

/** The real folder a path leads to, through any links; nothing when it cannot be asked. */
std::optional<FolderIdentity> identityOf (const juce::File& folder)
{
    struct stat status {};

    if (::stat (folder.getFullPathName().toRawUTF8(), &status) != 0)
        return std::nullopt;

    return FolderIdentity { status.st_dev, status.st_ino };
}

/** Adds the suitable files below the folder, telling each; false when the listener stopped. */
bool collectFolder (const juce::File& top, const juce::FileFilter& filter, juce::Array<juce::File>& collected,
                    const std::function<bool (const juce::File&, float)>& tell)
{
    // Each real folder is entered once, by its device and inode, however many links lead to
    // it: a link to a link, or two links that name each other, can neither repeat files nor
    // make the search endless. Depth first, in each folder's listing order, without recursion.
    struct Level
    {
        juce::Array<juce::File> entries;
        int next = 0;
    };

    std::set<FolderIdentity> visited;
    std::vector<Level> stack;
    int foldersDone = 0;

    const auto enter = [&] (const juce::File& folder)
    {
        const auto identity = identityOf (folder);

        if (! identity.has_value() || ! visited.insert (*identity).second)
            return;

        stack.push_back ({ folder.findChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, false), 0 });
    };

    enter (top);

    while (! stack.empty())
    {
        auto& level = stack.back();

        if (level.next >= level.entries.size())
        {
            stack.pop_back();
            ++foldersDone;
            continue;
        }

        const auto entry = level.entries.getReference (level.next++);

        if (entry.isDirectory())
        {
            enter (entry);
            continue;
        }

        if (! filter.isFileSuitable (entry))
            continue;

        collected.add (entry);

        const auto progress = static_cast<float> (foldersDone) / static_cast<float> (foldersDone + static_cast<int> (stack.size()));

        if (tell (entry, progress))
            return false;
    }

    return true;
}
} // namespace

juce::Array<juce::File> FileImporter::collectFiles (const juce::StringArray& paths)
{
    const auto& filter = getFileFilter();
    juce::Array<juce::File> collected;

    const auto tell = [this, &collected] (const juce::File& file, float progress)
    {
        return listener != nullptr && listener->collecting (this, file, collected.size(), progress);
    };

    for (int i = 0; i < paths.size(); ++i)
    {
        const juce::File given (paths[i]);

        if (given.isDirectory())
        {
            if (! collectFolder (given, filter, collected, tell))
                return {};
        }
        else if (filter.isFileSuitable (given))
        {
            collected.add (given);

            if (tell (given, static_cast<float> (i) / static_cast<float> (paths.size())))
                return {};
        }
    }

    return collected;
}

int FileImporter::importFiles (const juce::StringArray& paths)
{
    const auto files = collectFiles (paths);
    int imported = 0;

    // A few files are read ahead at a time, as many as a short while allows: their reading
    // (the disk, the tags) is done while the rows may be left alone, the imports follow.
    constexpr int mostAhead = 32;
    constexpr double aheadMs = 20.0;

    for (int i = 0; i < files.size();)
    {
        if (listener != nullptr)
            listener->readingAhead (this);

        auto end = i;
        const auto started = juce::Time::getMillisecondCounterHiRes();
        do
            readAhead (files.getReference (end++));
        while (end < files.size() && end - i < mostAhead && juce::Time::getMillisecondCounterHiRes() - started < aheadMs);

        if (listener != nullptr && listener->readAheadDone (this))
            break;

        for (; i < end; ++i)
        {
            if (importFile (files.getReference (i)) != Index (-1))
                ++imported;

            if (listener != nullptr && listener->importing (this, files.getReference (i), i, files.size()))
                return imported;
        }
    }

    return imported;
}

} // namespace lube

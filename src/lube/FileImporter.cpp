#include "lube/FileImporter.h"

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
            // noCycles: a link back to a folder already being searched is not entered again, so
            // a link loop cannot make the search endless.
            for (const auto& entry : juce::RangedDirectoryIterator (given, true, "*",
                                                                    juce::File::findFiles | juce::File::ignoreHiddenFiles,
                                                                    juce::File::FollowSymlinks::noCycles))
            {
                const auto& file = entry.getFile();

                if (! filter.isFileSuitable (file))
                    continue;

                collected.add (file);

                if (tell (file, entry.getEstimatedProgress()))
                    return {};
            }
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

    for (int i = 0; i < files.size(); ++i)
    {
        if (importFile (files.getReference (i)) != Index (-1))
            ++imported;

        if (listener != nullptr && listener->importing (this, files.getReference (i), i, files.size()))
            break;
    }

    return imported;
}

} // namespace lube

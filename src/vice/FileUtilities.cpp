#include "vice/FileUtilities.h"

#include "core/OutsideText.h"
#include "vice/Explorer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <sys/stat.h>

namespace vice
{

std::int64_t getFileSize (const juce::String& path)
{
    struct stat info {};

    if (path.isEmpty() || ::stat (path.toRawUTF8(), &info) != 0)
        return 0;

    return static_cast<std::int64_t> (info.st_size);
}

namespace
{
juce::String xdgFolder (const char* variable, const char* fallbackUnderHome)
{
    const auto set = core::environmentText (variable, core::TextFallback::refuse);

    // The XDG rules ignore a relative value.
    if (set.isNotEmpty() && juce::File::isAbsolutePath (set))
        return set;

    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (fallbackUnderHome).getFullPathName();
}

} // namespace

juce::String getSpecialFolderPath (int folder)
{
    switch (folder)
    {
        case specialFolderApplicationData:
            return xdgFolder ("XDG_CONFIG_HOME", ".config");
        case specialFolderLocalApplicationData:
            return xdgFolder ("XDG_DATA_HOME", ".local/share");
        case specialFolderDocuments:
            return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getFullPathName();
        case specialFolderMusic:
            return juce::File::getSpecialLocation (juce::File::userMusicDirectory).getFullPathName();
        default:
            return {};
    }
}

juce::String getWindowsFolder()
{
    return getSpecialFolderPath (specialFolderWindows);
}

juce::File makeUniqueFile (const juce::File& file)
{
    if (! pathExists (file.getFullPathName(), false))
        return file;

    const auto folder = file.getParentDirectory();
    const auto stem = file.getFileNameWithoutExtension();
    const auto extension = file.getFileExtension();

    for (int n = 0;; ++n)
    {
        const auto candidate = folder.getChildFile (stem + "_" + juce::String (n) + extension);

        if (! pathExists (candidate.getFullPathName(), false))
            return candidate;
    }
}

juce::File prepareFileForWriting (const juce::File& file)
{
    if (file.isDirectory())
        return {};

    if (file.existsAsFile())
        file.deleteFile();

    return file;
}

void copyFolderContents (const juce::Array<juce::File>& sourceFolders, const juce::File& targetFolder,
                         int whatToLookFor, const juce::String& wildcard, bool overwrite, bool move)
{
    targetFolder.createDirectory();

    for (const auto& source : sourceFolders)
    {
        if (! source.isDirectory())
            continue;

        for (const auto& child : source.findChildFiles (whatToLookFor, false, wildcard))
        {
            const auto destination = targetFolder.getChildFile (child.getFileName());

            if (! overwrite && destination.existsAsFile())
                continue;

            if (move)
                child.moveFileTo (destination);
            else
                child.copyFileTo (destination);
        }
    }
}

void toFilesFromPaths (const juce::StringArray& paths, std::vector<juce::File>& files)
{
    files.clear();
    files.reserve (static_cast<std::size_t> (paths.size()));

    for (const auto& path : paths)
        files.emplace_back (path);
}

juce::String toForwardSlashes (const juce::String& text)
{
    return text.replaceCharacter ('\\', '/');
}

void fillComboBox (juce::ComboBox& comboBox, const juce::StringArray& items)
{
    const auto selected = comboBox.getSelectedItemIndex();
    comboBox.clear();

    for (int i = 0; i < items.size(); ++i)
        comboBox.addItem (items[i], i + 1);

    comboBox.setSelectedItemIndex (selected >= 0 ? selected : 0);
}

int addTokens (juce::StringArray& array, const juce::String& text, bool preserveQuotedStrings, bool keepQuotes)
{
    if (! preserveQuotedStrings || keepQuotes)
        return array.addTokens (text, preserveQuotedStrings);

    if (text.isEmpty())
        return 0;

    const auto before = array.size();
    juce::String token;
    bool quoted = false;
    bool heldQuote = false;

    const auto cut = [&]
    {
        array.add (heldQuote ? token.substring (1, token.length() - 1) : token);
        token.clear();
        heldQuote = false;
    };

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        if (c == '"')
        {
            quoted = ! quoted;
            heldQuote = true;
        }

        if (! quoted && (c == ' ' || c == '\n' || c == '\r' || c == '\t'))
            cut();
        else
            token << juce::String::charToString (c);
    }

    cut();
    return array.size() - before;
}

bool fileExists (const juce::String& path, bool regularFile)
{
    if (! juce::File::isAbsolutePath (path))
        return false;
    const juce::File file (path);
    return regularFile ? file.existsAsFile() : file.exists();
}

juce::String makeRandomKey()
{
    auto& random = juce::Random::getSystemRandom();
    const int length = 10 + random.nextInt (20);
    juce::String key;
    key.preallocateBytes ((size_t) length + 1);
    for (int i = 0; i < length; ++i)
        key << (juce::juce_wchar) ('a' + random.nextInt (25));
    return key;
}

} // namespace vice

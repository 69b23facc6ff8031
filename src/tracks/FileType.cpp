#include "tracks/FileType.h"

#include <initializer_list>

namespace tracks
{

namespace
{
struct ExtensionRow
{
    std::initializer_list<const char*> extensions;
    int code;
};

bool isOneOf (const juce::String& extension, std::initializer_list<const char*> extensions)
{
    for (const auto* candidate : extensions)
        if (extension.equalsIgnoreCase (candidate))
            return true;

    return false;
}

bool inRange (std::uint64_t n, std::uint64_t first, std::uint64_t last) noexcept
{
    return n >= first && n <= last;
}
} // namespace

int fileTypeFromPath (const juce::String& path)
{
    const auto dot = path.lastIndexOfChar ('.');
    const auto extension = dot >= 0 ? path.substring (dot) : path;

    // The order is part of the answer: the first row that matches wins.
    static const ExtensionRow before[] = {
        { { ".mp3" }, FileType::mp3 },   { { ".m4a", ".aac" }, FileType::m4a }, { { ".wav" }, FileType::wav },
        { { ".aif", ".aiff" }, FileType::aiff }, { { ".ogg" }, FileType::ogg }, { { ".flac" }, FileType::flac },
        { { ".m3u" }, FileType::m3u },   { { ".pls" }, FileType::pls },         { { ".xml" }, FileType::xml },
        { { ".orq", ".vlqx" }, FileType::olderCollection },
    };

    static const ExtensionRow after[] = {
        { { ".ac3", ".mp1", ".mp2", ".mpc" }, FileType::unsupportedAudio },
        { { ".mp4", ".m4v" }, FileType::mp4 },
        { { ".avi" }, FileType::avi },
        { { ".mpg", ".mpeg", ".m2v" }, FileType::mpg },
        { { ".mkv" }, FileType::mkv },
        { { ".vob" }, FileType::vob },
        { { ".flv" }, FileType::flv },
        { { ".divx" }, FileType::divx },
        { { ".mov" }, FileType::mov },
        { { ".webm" }, FileType::webm },
        { { ".wmv" }, FileType::wmv },
        { { ".cdg" }, FileType::cdg },
        { { ".jpg", ".jpeg" }, FileType::jpg },
        { { ".png" }, FileType::png },
        { { ".bmp" }, FileType::bmp },
        { { ".gif" }, FileType::gif },
        { { ".wma" }, FileType::wma },
    };

    for (const auto& row : before)
        if (isOneOf (extension, row.extensions))
            return row.code;

    if (path.startsWith ("http://"))
        return FileType::stream;

    for (const auto& row : after)
        if (isOneOf (extension, row.extensions))
            return row.code;

    // A relative path (a command-line argument, a dropped text) is taken from the working
    // folder, as a shell user would expect.
    if (path.isNotEmpty())
    {
        const auto file = juce::File::isAbsolutePath (path) ? juce::File (path)
                                                            : juce::File::getCurrentWorkingDirectory().getChildFile (path);
        if (file.isDirectory())
            return FileType::folder;
    }

    return FileType::unknown;
}

bool isPropertyWritable (int fileType, lube::Id property)
{
    const auto n = property.getValue();

    if ((n >> 32) != 0)
        return false;

    switch (fileType)
    {
        case FileType::mp3:
            return inRange (n, 2, 17) || inRange (n, 29, 32);

        case FileType::m4a:
        case FileType::mp4:
            return inRange (n, 2, 11) || n == 13 || n == 16 || n == 17;

        case FileType::ogg:
        case FileType::flac:
            return inRange (n, 2, 7) || n == 11;

        case FileType::wmv:
        case FileType::wma:
            return inRange (n, 2, 8) || n == 10 || n == 11 || inRange (n, 13, 15) || n == 17 || inRange (n, 29, 32);

        default:
            return false;
    }
}

} // namespace tracks

#include "vice/PlaylistFileReader.h"

#include "core/OutsideText.h"

#include <algorithm>
#include <cstdint>

namespace vice
{

namespace
{
/** The text's lines (ending at "\n", "\r\n" or "\r"), empty lines left out. */
juce::StringArray nonEmptyLines (const juce::String& text)
{
    juce::StringArray lines;
    auto p = text.getCharPointer();
    auto start = p;

    const auto take = [&] (juce::CharPointer_UTF8 end)
    {
        if (end != start)
            lines.add (juce::String (start, end));
    };

    while (! p.isEmpty())
    {
        const auto here = p;
        const auto c = p.getAndAdvance();

        if (c == '\n' || c == '\r')
        {
            take (here);

            if (c == '\r' && *p == '\n')
                ++p;

            start = p;
        }
    }

    take (p);
    return lines;
}

/** The number at the start of the text in milliseconds ("-1" gives "-1000"). */
juce::String secondsToMilliseconds (const juce::String& text)
{
    return juce::String (static_cast<std::int64_t> (core::intFromText (text)) * 1000);
}

bool startsWithScheme (const juce::String& path)
{
    const auto colon = path.indexOf ("://");
    return colon > 0 && path.substring (0, colon).containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
}

bool startsWithDrive (const juce::String& path)
{
    return path.length() >= 3 && juce::CharacterFunctions::isLetter (path[0]) && path[1] == ':' && path[2] == '/';
}
} // namespace

PlaylistFileReader::PlaylistFileReader (const juce::File& fileToRead) : file (fileToRead)
{
}

PlaylistFileReader::~PlaylistFileReader() = default;

juce::String PlaylistFileReader::getLocation (int index) const
{
    return entries[static_cast<std::size_t> (index)]->getValue ("location", {});
}

juce::String PlaylistFileReader::resolve (const juce::String& path) const
{
    // Windows separators; "Artist: Song.mp3" holds a colon and is still a relative name.
    const auto text = path.replaceCharacter ('\\', '/');

    if (startsWithScheme (text) || startsWithDrive (text) || text.startsWithChar ('/'))
        return text;

    return file.getParentDirectory().getFullPathName() + "/" + text;
}

void PlaylistFileReader::add (const juce::String& location, const juce::String& name, const juce::String& duration)
{
    auto entry = std::make_unique<juce::StringPairArray> (true);
    entry->set ("location", location);
    entry->set ("name", name);

    if (duration.isNotEmpty())
        entry->set ("duration", duration);

    entries.push_back (std::move (entry));
}

bool PlaylistFileReader::parse()
{
    const auto bytes = core::readFileBytes (file, maximumBytes);

    if (! bytes.has_value())
        return false;

    return parseBytes (bytes->getData(), bytes->getSize());
}

bool PlaylistFileReader::parseBytes (const void* bytes, std::size_t byteCount)
{
    const auto* data = static_cast<const unsigned char*> (bytes);
    auto size = std::min (byteCount, maximumBytes);

    if (size >= 3 && data[0] == 0xef && data[1] == 0xbb && data[2] == 0xbf)
    {
        data += 3;
        size -= 3;
    }

    const auto lines = nonEmptyLines (core::utf8OrLatin1Text (data, size));

    if (lines.isEmpty())
        return false;

    const auto& first = lines[0];
    int next = 1;
    const auto more = [&] { return next < lines.size(); };

    if (first == "#EXTM3U")
    {
        while (more())
        {
            const auto& line = lines[next++];

            if (! line.startsWith ("#EXTINF:"))
                continue;

            if (! more())
                break;

            const auto info = line.fromFirstOccurrenceOf (":", false, false);
            const auto duration = secondsToMilliseconds (info.upToFirstOccurrenceOf (",", false, false));
            const auto title = line.fromFirstOccurrenceOf (",", false, false);
            add (resolve (lines[next++]), title, duration);
        }
    }
    else if (first == "[playlist]")
    {
        while (more())
        {
            const auto& line = lines[next++];

            if (line.startsWith ("NumberOfEntries") || line.startsWith ("Version"))
                continue;

            if (! line.startsWith ("File") || ! more())
                break;

            const auto path = line.fromFirstOccurrenceOf ("=", false, false);
            const auto& titleLine = lines[next++];

            if (! titleLine.startsWith ("Title") || ! more())
                break;

            const auto& lengthLine = lines[next++];

            if (! lengthLine.startsWith ("Length"))
                break;

            add (resolve (path), titleLine.fromFirstOccurrenceOf ("=", false, false),
                 secondsToMilliseconds (lengthLine.fromFirstOccurrenceOf ("=", false, false)));
        }
    }
    else
    {
        for (const auto& line : lines)
        {
            if (line.startsWithChar ('#'))
                continue;

            const auto location = resolve (line);
            add (location, location, {});
        }
    }

    return true;
}

} // namespace vice

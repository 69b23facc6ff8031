#include "vice/PlaylistFileReader.h"

#include "core/OutsideText.h"

#include <sys/stat.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace vice
{

namespace
{
constexpr char32_t replacement = 0xfffd;

/** Windows-1252's characters for the bytes 0x80 to 0x9f; its five unassigned bytes keep their
    Latin-1 (control) value. */
constexpr char32_t windows1252High[32] = {
    0x20ac, 0x0081, 0x201a, 0x0192, 0x201e, 0x2026, 0x2020, 0x2021, 0x02c6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008d, 0x017d, 0x008f,
    0x0090, 0x2018, 0x2019, 0x201c, 0x201d, 0x2022, 0x2013, 0x2014, 0x02dc, 0x2122, 0x0161, 0x203a, 0x0153, 0x009d, 0x017e, 0x0178,
};

std::u32string windows1252 (const unsigned char* data, std::size_t size)
{
    std::u32string text;
    text.reserve (size);

    for (std::size_t i = 0; i < size; ++i)
        text.push_back (data[i] >= 0x80 && data[i] < 0xa0 ? windows1252High[data[i] - 0x80] : static_cast<char32_t> (data[i]));

    return text;
}

/** UTF-8, each byte of a broken sequence (overlong, surrogate, cut, beyond U+10FFFF) becoming
    one replacement character. */
std::u32string utf8 (const unsigned char* data, std::size_t size)
{
    std::u32string text;
    text.reserve (size);
    std::size_t i = 0;

    while (i < size)
    {
        const auto lead = data[i];
        int length = 0;
        char32_t c = 0, least = 0;

        if (lead < 0x80)            { text.push_back (lead); ++i; continue; }
        if ((lead & 0xe0) == 0xc0)  { length = 2; c = lead & 0x1f; least = 0x80; }
        else if ((lead & 0xf0) == 0xe0) { length = 3; c = lead & 0x0f; least = 0x800; }
        else if ((lead & 0xf8) == 0xf0) { length = 4; c = lead & 0x07; least = 0x10000; }

        bool valid = length > 0 && i + static_cast<std::size_t> (length) <= size;

        for (int k = 1; valid && k < length; ++k)
        {
            const auto next = data[i + static_cast<std::size_t> (k)];
            valid = (next & 0xc0) == 0x80;
            c = (c << 6) | (next & 0x3f);
        }

        if (valid && c >= least && c <= 0x10ffff && ! (c >= 0xd800 && c <= 0xdfff))
        {
            text.push_back (c);
            i += static_cast<std::size_t> (length);
        }
        else
        {
            text.push_back (replacement);
            ++i;
        }
    }

    return text;
}

std::u32string utf16 (const unsigned char* data, std::size_t size, bool bigEndian)
{
    std::u32string text;
    text.reserve (size / 2);
    const auto unit = [&] (std::size_t i) -> char32_t
    {
        return bigEndian ? static_cast<char32_t> ((data[i] << 8) | data[i + 1]) : static_cast<char32_t> ((data[i + 1] << 8) | data[i]);
    };

    for (std::size_t i = 0; i + 1 < size; i += 2)
    {
        const auto u = unit (i);

        if (u >= 0xd800 && u < 0xdc00 && i + 3 < size)
        {
            const auto low = unit (i + 2);

            if (low >= 0xdc00 && low < 0xe000)
            {
                text.push_back (0x10000 + ((u - 0xd800) << 10) + (low - 0xdc00));
                i += 2;
                continue;
            }
        }

        text.push_back (u >= 0xd800 && u < 0xe000 ? replacement : u);
    }

    if (size % 2 != 0)
        text.push_back (replacement);

    return text;
}

bool startsWith (const unsigned char* data, std::size_t size, std::initializer_list<unsigned char> prefix)
{
    if (size < prefix.size())
        return false;

    std::size_t i = 0;

    for (const auto byte : prefix)
        if (data[i++] != byte)
            return false;

    return true;
}

/** The file's characters, as the header comment describes. */
std::u32string decode (const unsigned char* data, std::size_t size, bool alwaysUtf8)
{
    if (startsWith (data, size, { 0xef, 0xbb, 0xbf }))
        return utf8 (data + 3, size - 3);

    if (startsWith (data, size, { 0xff, 0xfe }))
        return utf16 (data + 2, size - 2, false);

    if (startsWith (data, size, { 0xfe, 0xff }))
        return utf16 (data + 2, size - 2, true);

    // isStrictUtf8 also refuses NUL bytes, which then show up below as control characters.
    if (alwaysUtf8 || core::isStrictUtf8 (data, size))
        return utf8 (data, size);

    return windows1252 (data, size);
}

bool isBlank (char32_t c)
{
    return c == ' ' || c == '\t';
}

/** The lines that hold more than blanks, or nothing when the text is not a playlist's: a
    control character other than a tab or line end, or a line over the bound. */
std::optional<juce::StringArray> linesOf (const std::u32string& text)
{
    juce::StringArray lines;
    std::u32string line;
    bool onlyBlanks = true;

    const auto take = [&]
    {
        if (! onlyBlanks)
        {
            line.push_back (0);
            lines.add (juce::String (juce::CharPointer_UTF32 (reinterpret_cast<const juce::juce_wchar*> (line.data()))));
        }

        line.clear();
        onlyBlanks = true;
    };

    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const auto c = text[i];

        if (c == '\n' || c == '\r')
        {
            take();

            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;

            continue;
        }

        if ((c < 0x20 && c != '\t') || c == 0x7f)
            return std::nullopt;

        if (line.size() >= PlaylistFileReader::maximumLineLength)
            return std::nullopt;

        line.push_back (c);
        onlyBlanks = onlyBlanks && isBlank (c);
    }

    take();
    return lines;
}

/** The number at the start of the text in milliseconds ("-1" gives "-1000"). */
juce::String secondsToMilliseconds (const juce::String& text)
{
    return juce::String (static_cast<std::int64_t> (core::intFromText (text)) * 1000);
}

/** The length of a leading "scheme:" (letters, digits, "+", "-", "." after a first letter, at
    least two characters so that a drive letter is no scheme), or 0. */
int schemeLength (const juce::String& text)
{
    int i = 0;

    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++i)
    {
        const auto c = p.getAndAdvance();

        if (c == ':')
            return i >= 2 ? i : 0;

        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');

        if (! (letter || (i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'))))
            return 0;
    }

    return 0;
}

bool isAddress (const juce::String& text)
{
    const auto length = schemeLength (text);
    return length > 0 && text.substring (length, length + 3) == "://";
}

bool isDrivePath (const juce::String& text)
{
    return text.length() >= 3 && juce::CharacterFunctions::isLetter (text[0]) && text[1] == ':' && (text[2] == '\\' || text[2] == '/');
}

int hexValue (juce::juce_wchar c)
{
    if (c >= '0' && c <= '9') return static_cast<int> (c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<int> (c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<int> (c - 'A' + 10);
    return -1;
}

/** "%xx" escapes decoded as UTF-8 bytes (Latin-1 when they are not UTF-8); a broken escape is
    kept as written. */
juce::String percentDecoded (const juce::String& text)
{
    juce::MemoryOutputStream bytes;
    const auto utf8Text = text.toUTF8();
    const auto* s = utf8Text.getAddress();
    const auto length = std::strlen (s);

    for (std::size_t i = 0; i < length; ++i)
    {
        if (s[i] == '%' && i + 2 < length + 0 && hexValue (static_cast<unsigned char> (s[i + 1])) >= 0
            && hexValue (static_cast<unsigned char> (s[i + 2])) >= 0)
        {
            const auto value = hexValue (static_cast<unsigned char> (s[i + 1])) * 16 + hexValue (static_cast<unsigned char> (s[i + 2]));

            if (value != 0)
            {
                bytes.writeByte (static_cast<char> (value));
                i += 2;
                continue;
            }
        }

        bytes.writeByte (s[i]);
    }

    return core::utf8OrLatin1Text (bytes.getData(), bytes.getDataSize());
}

/** The local path of a "file://" address of this machine ("" or "localhost" as its host), a
    drive path for "file:///C:/..."; nothing for another host. */
std::optional<juce::String> localPathOfFileAddress (const juce::String& address)
{
    const auto rest = address.substring (7);
    const auto slash = rest.indexOfChar ('/');
    const auto host = slash < 0 ? rest : rest.substring (0, slash);

    if (slash < 0 || ! (host.isEmpty() || host.equalsIgnoreCase ("localhost")))
        return std::nullopt;

    const auto path = percentDecoded (rest.substring (slash));

    if (path.length() >= 3 && isDrivePath (path.substring (1)))
        return path.substring (1);

    return path;
}

/** The mount point of the volume holding the folder: its highest ancestor on the same device
    ("/" when the folder cannot be looked at). */
juce::File volumeRootOf (const juce::File& folder)
{
    struct stat info {};

    if (::stat (folder.getFullPathName().toRawUTF8(), &info) != 0)
        return juce::File ("/");

    auto root = folder;

    for (;;)
    {
        const auto parent = root.getParentDirectory();
        struct stat parentInfo {};

        if (parent == root || ::stat (parent.getFullPathName().toRawUTF8(), &parentInfo) != 0 || parentInfo.st_dev != info.st_dev)
            return root;

        root = parent;
    }
}

/** A path below a folder, "\" read as "/", "." and ".." resolved; never the home folder that
    a leading "~" would name. */
juce::String below (const juce::File& folder, juce::String relative)
{
    relative = relative.replaceCharacter ('\\', '/');

    while (relative.startsWithChar ('/'))
        relative = relative.substring (1);

    if (relative.isEmpty())
        return folder.getFullPathName();

    return folder.getChildFile ("./" + relative).getFullPathName();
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

bool PlaylistFileReader::isResolvedLocation (const juce::String& location)
{
    return location.startsWithChar ('/') || location.startsWith ("\\\\") || isDrivePath (location) || isAddress (location);
}

juce::String PlaylistFileReader::resolveUntrimmed (const juce::String& path) const
{
    if (isAddress (path))
    {
        if (path.substring (0, 7).equalsIgnoreCase ("file://"))
            return localPathOfFileAddress (path).value_or (path);

        return path;
    }

    if (path.startsWithChar ('/') || path.startsWith ("\\\\") || isDrivePath (path))
        return path;

    if (path.startsWithChar ('\\'))
        return below (volumeRootOf (file.getParentDirectory()), path);

    return below (file.getParentDirectory(), path);
}

juce::String PlaylistFileReader::resolve (const juce::String& path) const
{
    const auto trimmed = path.trim();

    if (trimmed == path)
        return withCaseOnDisk (resolveUntrimmed (path));

    const auto untrimmed = resolveUntrimmed (path);

    if (untrimmed.startsWithChar ('/') && juce::File (untrimmed).exists())
        return untrimmed;

    return withCaseOnDisk (resolveUntrimmed (trimmed));
}

const PlaylistFileReader::Listing* PlaylistFileReader::listingOf (const juce::String& folder) const
{
    if (const auto known = listings.find (folder); known != listings.end())
        return &known->second;

    if (listings.size() >= maximumListings)
        return nullptr;

    Listing made;

    for (const auto& child : juce::File (folder).findChildFiles (juce::File::findFilesAndDirectories, false))
        made.names.insert (child.getFileName());

    // Sorted, so that of two names differing only in case the same one always wins.
    for (const auto& name : made.names)
        made.folded.emplace (name.toLowerCase(), name);

    return &listings.emplace (folder, std::move (made)).first->second;
}

std::optional<juce::String> PlaylistFileReader::nameOnDisk (const juce::String& folder, const juce::String& name) const
{
    const auto* listing = listingOf (folder);

    if (listing == nullptr)
        return std::nullopt;

    if (listing->names.count (name) != 0)
        return name;

    const auto match = listing->folded.find (name.toLowerCase());
    return match != listing->folded.end() ? std::optional<juce::String> (match->second) : std::nullopt;
}

std::optional<juce::String> PlaylistFileReader::folderOnDisk (const juce::String& folder) const
{
    if (const auto known = folders.find (folder); known != folders.end())
        return known->second;

    // From the root down, each folder as written remembered with its spelling on disk.
    juce::String written;
    std::optional<juce::String> spelt = juce::String();

    for (const auto& part : juce::StringArray::fromTokens (folder, "/", {}))
    {
        if (part.isEmpty())
            continue;

        written += "/" + part;

        if (const auto known = folders.find (written); known != folders.end())
        {
            spelt = known->second;
        }
        else
        {
            const auto name = part == "." || part == ".." ? std::nullopt : nameOnDisk (spelt->isEmpty() ? juce::String ("/") : *spelt, part);
            spelt = name.has_value() ? std::optional<juce::String> (*spelt + "/" + *name) : std::nullopt;
            folders.emplace (written, spelt);
        }

        if (! spelt.has_value())
            break;
    }

    folders.emplace (folder, spelt);
    return spelt;
}

juce::String PlaylistFileReader::withCaseOnDisk (const juce::String& path) const
{
    // The folders' listings answer for the path as written too: no call per entry.
    if (! path.startsWithChar ('/'))
        return path;

    const auto slash = path.lastIndexOfChar ('/');
    const auto name = path.substring (slash + 1);

    if (name.isEmpty() || name == "." || name == "..")
        return path;

    if (const auto folder = folderOnDisk (path.substring (0, slash)))
        if (const auto spelt = nameOnDisk (folder->isEmpty() ? juce::String ("/") : *folder, name))
            return *folder + "/" + *spelt;

    return path;
}

void PlaylistFileReader::add (const juce::String& location, const juce::String& name, const juce::String& duration)
{
    auto entry = std::make_unique<juce::StringPairArray> (true);
    entry->set ("location", location);
    entry->set ("name", name.isNotEmpty() ? name : location);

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

bool PlaylistFileReader::parseBytes (const void* bytes, std::size_t size)
{
    if (size > maximumBytes)
        return false;

    const auto text = decode (static_cast<const unsigned char*> (bytes), size, file.hasFileExtension ("m3u8"));
    const auto lines = linesOf (text);

    if (! lines.has_value() || lines->isEmpty())
        return false;

    const auto before = entries.size();
    const auto header = lines->getReference (0).trim();

    // A file with a header and no entry is an empty playlist; anything else without an entry
    // is not a playlist.
    const bool hasHeader = header.equalsIgnoreCase ("[playlist]") || header.equalsIgnoreCase ("#EXTM3U");

    if (header.equalsIgnoreCase ("[playlist]"))
    {
        struct Item
        {
            juce::String path, title, length;
        };

        std::map<int, Item> items;

        for (int i = 1; i < lines->size(); ++i)
        {
            const auto& line = lines->getReference (i);
            const auto equals = line.indexOfChar ('=');

            if (equals < 0)
                continue;

            const auto key = line.substring (0, equals).trim().toLowerCase();
            const auto value = line.substring (equals + 1);
            const auto field = key.initialSectionNotContaining ("0123456789");
            const auto numberText = key.substring (field.length());

            if (numberText.isEmpty() || ! numberText.containsOnly ("0123456789") || numberText.length() > 9)
                continue;

            auto& item = items[numberText.getIntValue()];

            if (field == "file")
                item.path = value;
            else if (field == "title")
                item.title = value;
            else if (field == "length")
                item.length = value.trim();
        }

        for (const auto& [number, item] : items)
            if (item.path.trim().isNotEmpty())
                add (resolve (item.path), item.title, item.length.isNotEmpty() ? secondsToMilliseconds (item.length) : juce::String());
    }
    else
    {
        juce::String title, duration;

        for (const auto& line : *lines)
        {
            if (line.startsWithChar ('#'))
            {
                if (line.substring (0, 8).equalsIgnoreCase ("#EXTINF:"))
                {
                    const auto info = line.substring (8);
                    duration = secondsToMilliseconds (info.upToFirstOccurrenceOf (",", false, false));
                    title = info.fromFirstOccurrenceOf (",", false, false);
                }

                continue;
            }

            add (resolve (line), title, duration);
            title = {};
            duration = {};
        }
    }

    return hasHeader || entries.size() > before;
}

} // namespace vice

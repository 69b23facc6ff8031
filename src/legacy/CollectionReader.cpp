#include "legacy/CollectionReader.h"

#include "core/OutsideText.h"
#include "tracks/FileUrls.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <optional>
#include <string>

namespace legacy
{

//==============================================================================
namespace
{
/** Keys compared ignoring case: byte by byte while both are ASCII (nearly every key), as JUCE
    compares them from the first other character on. */
bool sameKey (const juce::String& a, const char* b)
{
    for (auto p = a.toRawUTF8(), q = b;; ++p, ++q)
    {
        const auto c = (unsigned char) *p, d = (unsigned char) *q;

        if (c >= 0x80 || d >= 0x80)
            return a.equalsIgnoreCase (juce::String::fromUTF8 (b));

        if ((c >= 'A' && c <= 'Z' ? c + 32 : c) != (d >= 'A' && d <= 'Z' ? d + 32 : d))
            return false;

        if (c == 0)
            return true;
    }
}
} // namespace

TrackAttributes::FoldedKey TrackAttributes::fold (const char* key)
{
    FoldedKey folded;

    for (auto p = key; *p != 0; ++p)
    {
        const auto c = (unsigned char) *p;

        if (c >= 0x80)
            return {};

        folded.lower.push_back ((char) (c >= 'A' && c <= 'Z' ? c + 32 : c));
    }

    folded.ascii = true;
    return folded;
}

int TrackAttributes::indexOf (const char* key) const
{
    const auto wanted = fold (key);

    for (size_t i = 0; i < entries.size(); ++i)
    {
        // Two keys of ASCII alone compare by their folded bytes, as sameKey would.
        if (wanted.ascii && folded[i].ascii ? folded[i].lower == wanted.lower : sameKey (entries[i].first, key))
            return (int) i;
    }

    return -1;
}

void TrackAttributes::set (const juce::String& key, const juce::String& value)
{
    if (const auto at = indexOf (key.toRawUTF8()); at >= 0)
    {
        entries[(size_t) at].second = value;
        return;
    }

    entries.emplace_back (key, value);
    folded.push_back (fold (key.toRawUTF8()));
}

juce::String TrackAttributes::get (const juce::String& key, const juce::String& fallback) const
{
    const auto at = indexOf (key.toRawUTF8());
    return at >= 0 ? entries[(size_t) at].second : fallback;
}

const juce::String* TrackAttributes::find (const char* key) const
{
    const auto at = indexOf (key);
    return at >= 0 ? &entries[(size_t) at].second : nullptr;
}

bool TrackAttributes::contains (const juce::String& key) const { return indexOf (key.toRawUTF8()) >= 0; }

//==============================================================================
namespace
{
constexpr std::array<const char*, VelqaMediaPropertiesManager::numPublicKeys> publicKeyTable {
    "State", "Name", "Artist", "Album", "Total Time", "Genre", "Comments", "Year", "Rating", "Counter", "Last Played", "BPM", "Track Number",
    "Remixed By", "Producer", "Label", "Key", "Grouping", "File Type", "Bitrate", "Location", "Add Time", "Creation Time", "File Name",
    "Track Gain"
};

constexpr std::array<const char*, VelqaMediaPropertiesManager::numPublicKeys> publicDisplayNameTable {
    "", "Name", "Artist", "Album", "Duration", "Genre", "Comments", "Year", "Rating", "Counter", "Last Played", "BPM", "Track",
    "Remixed by", "Producer", "Label", "Key", "Grouping", "File Type", "Bitrate", "Location", "Date added", "Date created", "File Name",
    "Track Gain (dB)"
};

constexpr std::array<const char*, VelqaMediaPropertiesManager::numTechnicalKeys> technicalKeyTable {
    "Track ID", "Friendly Name", "PersistentID", "Size", "Sample Rate", "Channel Mode", "Extension", "Modification Time", "ID3 Version"
};
} // namespace

VelqaMediaPropertiesManager& VelqaMediaPropertiesManager::getInstance()
{
    static VelqaMediaPropertiesManager instance;
    return instance;
}

VelqaMediaPropertiesManager::VelqaMediaPropertiesManager()
{
    for (const auto* key : publicKeyTable)
        publicKeys.add (key);

    for (const auto* key : technicalKeyTable)
        technicalKeys.add (key);
}

juce::String VelqaMediaPropertiesManager::getPublicKey (int index)
{
    return index >= 0 && index < numPublicKeys ? juce::String (publicKeyTable[(size_t) index]) : juce::String();
}

juce::String VelqaMediaPropertiesManager::getPublicDisplayName (int index)
{
    return index >= 0 && index < numPublicKeys ? juce::String (publicDisplayNameTable[(size_t) index]) : juce::String();
}

juce::String VelqaMediaPropertiesManager::getTechnicalKey (int index)
{
    return index >= 0 && index < numTechnicalKeys ? juce::String (technicalKeyTable[(size_t) index]) : juce::String();
}

//==============================================================================
namespace
{
using Read = std::function<core::XmlEventReader::Outcome (core::XmlEventReader&)>;

core::XmlStreamLimits limits()
{
    core::XmlStreamLimits l;
    l.maximumDepth = 32;
    return l;
}

bool sameName (std::string_view name, const char* wanted) noexcept
{
    return name == wanted;
}

bool sameNameIgnoringCase (std::string_view name, const char* wanted) noexcept
{
    const std::string_view other (wanted);

    if (name.size() != other.size())
        return false;

    for (std::size_t i = 0; i < name.size(); ++i)
    {
        const auto a = static_cast<unsigned char> (name[i]), b = static_cast<unsigned char> (other[i]);

        if ((a >= 'A' && a <= 'Z' ? a + 32 : a) != (b >= 'A' && b <= 'Z' ? b + 32 : b))
            return false;
    }

    return true;
}

juce::String text (std::string_view bytes)
{
    // The streaming reader hands strict UTF-8 only.
    return juce::String::fromUTF8 (bytes.data(), static_cast<int> (bytes.size()));
}

/** Own-dialect attribute names (keys written without their spaces) back to their keys. */
const std::map<juce::String, juce::String>& attributeNameMap()
{
    static const auto map = []
    {
        std::map<juce::String, juce::String> m;
        const auto& manager = VelqaMediaPropertiesManager::getInstance();

        for (const auto* keys : { &manager.getPublicKeys(), &manager.getTechnicalKeys() })
            for (const auto& key : *keys)
                if (key.containsChar (' '))
                    m.emplace (key.removeCharacters (" ").toLowerCase(), key);

        return m;
    }();
    return map;
}

/** The same map, by the names' ASCII bytes in lower case. */
const std::unordered_map<std::string, juce::String>& asciiAttributeNameMap()
{
    static const auto map = []
    {
        std::unordered_map<std::string, juce::String> m;

        for (const auto& [name, key] : attributeNameMap())
            m.emplace (name.toStdString(), key);

        return m;
    }();
    return map;
}

juce::String mappedAttributeName (std::string_view name)
{
    // Nearly every name is ASCII: folded byte by byte, without a text made for the look-up.
    std::string lower;
    lower.reserve (name.size());

    for (const auto c : name)
    {
        const auto b = (unsigned char) c;

        if (b >= 0x80)
        {
            lower.clear();
            break;
        }

        lower.push_back ((char) (b >= 'A' && b <= 'Z' ? b + 32 : b));
    }

    if (lower.size() == name.size())
    {
        const auto& ascii = asciiAttributeNameMap();
        const auto found = ascii.find (lower);
        return found != ascii.end() ? found->second : text (name);
    }

    const auto given = text (name);
    const auto& map = attributeNameMap();
    const auto found = map.find (given.toLowerCase());
    return found != map.end() ? found->second : given;
}

juce::String twoDecimals (const juce::String& value)
{
    char buffer[64];
    const auto written = std::snprintf (buffer, sizeof (buffer), "%.2f", core::doubleFromText (value));
    juce::String result (buffer, (size_t) juce::jlimit (0, (int) sizeof (buffer) - 1, written));
    // snprintf follows the locale's decimal mark.
    return result.replaceCharacter (',', '.');
}

//==============================================================================
/** The maker's own dialect: "Collection" (alone or as "ORQ"'s first child) holding "Tracks",
    "Playlists" and "Groups". */
class OwnDialect final : public core::XmlEventHandler
{
public:
    OwnDialect (const std::function<void (TrackAttributes&&)>& addTrackTo) : addTrack (addTrackTo) {}

    void attach (core::XmlEventReader& r) { reader = &r; }

    void startElement (std::string_view name, const char* const* attributes) override
    {
        ++depth;

        if (depth == 1)
        {
            if (sameName (name, "ORQ"))
                collectionDepth = 2;
            else
                checkCollection (name);
            return;
        }

        if (depth == 2 && collectionDepth == 2)
        {
            if (! collectionFound)
                checkCollection (name);
            else
                reader->skipContent();
            return;
        }

        if (depth == collectionDepth + 1)
        {
            ++collectionChildren;
            section = Section::none;

            if (! tracksFound && sameNameIgnoringCase (name, "Tracks"))
                section = Section::tracks, tracksFound = true;
            else if (! playlistsFound && sameNameIgnoringCase (name, "Playlists"))
                section = Section::playlists, playlistsFound = true;
            else if (! groupsFound && sameNameIgnoringCase (name, "Groups"))
                section = Section::groups, groupsFound = true;
            else
                reader->skipContent();
            return;
        }

        if (depth == collectionDepth + 2)
        {
            if (section == Section::tracks)
            {
                TrackAttributes track;

                for (auto* a = attributes; *a != nullptr; a += 2)
                {
                    const auto key = mappedAttributeName (a[0]);
                    auto value = text (a[1]);

                    if (sameKey (key, "Location"))
                        value = CollectionDocument::decodeLocation (value);
                    else if (sameKey (key, "BPM"))
                        value = twoDecimals (value);

                    track.set (key, value);
                }

                addTrack (std::move (track));
            }
            else
            {
                juce::StringArray list;

                for (auto* a = attributes; *a != nullptr; a += 2)
                    list.add (text (a[1]));

                if (section == Section::playlists)
                {
                    if (! list.isEmpty() && list[0].isNotEmpty())
                        playlists.push_back (std::move (list));
                }
                else
                {
                    if (list.isEmpty())
                        list.add ({});

                    list.set (0, "group:" + list[0]);
                    groups.push_back (std::move (list));
                }
            }

            reader->skipContent();
        }
    }

    void endElement (std::string_view, std::string_view) override { --depth; }

    /** After a reading that got to the end: whether the document was of this dialect. */
    bool isComplete() const noexcept { return collectionFound && collectionChildren > 0 && tracksFound; }

    std::vector<juce::StringArray> takePlaylists()
    {
        auto all = std::move (playlists);

        // Groups count only beside a "Playlists" element.
        if (playlistsFound)
            for (auto& group : groups)
                all.push_back (std::move (group));

        return all;
    }

    bool wasRefused() const noexcept { return refused; }

private:
    enum class Section { none, tracks, playlists, groups };

    void checkCollection (std::string_view name)
    {
        if (! sameName (name, "Collection"))
        {
            refused = true;
            reader->refuse ("no \"Collection\" element");
            return;
        }

        collectionFound = true;
    }

    const std::function<void (TrackAttributes&&)>& addTrack;
    core::XmlEventReader* reader = nullptr;
    int depth = 0, collectionDepth = 1, collectionChildren = 0;
    bool collectionFound = false, tracksFound = false, playlistsFound = false, groupsFound = false, refused = false;
    Section section = Section::none;
    std::vector<juce::StringArray> playlists, groups;
};

//==============================================================================
/** The property-list keys taken from a track, and the names they are stored under. */
const std::map<juce::String, juce::String>& propertyListKeys()
{
    static const std::map<juce::String, juce::String> map {
        { "Name", "Name" },           { "Artist", "Artist" },         { "Album", "Album" },
        { "Genre", "Genre" },         { "Comments", "Comments" },     { "Year", "Year" },
        { "Rating", "Rating" },       { "BPM", "BPM" },               { "Grouping", "Grouping" },
        { "Kind", "File Type" },      { "Bit Rate", "Bitrate" },      { "Location", "Location" },
        { "Date Added", "Add Time" }, { "Date Modified", "Modification Time" }, { "Size", "Size" },
        { "Sample Rate", "Sample Rate" }, { "Track ID", "Track ID" }, { "Persistent ID", "PersistentID" },
        { "Total Time", "Total Time" }, { "Track Number", "Track Number" },
    };
    return map;
}

/** "Date Added": year-month-dayThh:mm:ssZ, read without its last four characters (so to the
    minute), as the local time's milliseconds since 1970; nothing for a field outside the
    calendar's range (the framework's time would overflow on a year of twenty digits). */
std::optional<juce::String> dateAddedMilliseconds (juce::String value)
{
    value = value.dropLastCharacters (4);
    juce::StringArray parts;

    for (const auto separator : { '-', '-', 'T', ':', ':' })
    {
        const auto at = value.indexOfChar (separator);

        if (at < 0)
        {
            parts.add (value);
            value = {};
        }
        else
        {
            parts.add (value.substring (0, at));
            value = value.substring (at + 1);
        }
    }

    parts.add (value.upToFirstOccurrenceOf ("Z", false, false));
    const int year = core::intFromText (parts[0]), month = core::intFromText (parts[1]), day = core::intFromText (parts[2]);
    const int hours = core::intFromText (parts[3]), minutes = core::intFromText (parts[4]), seconds = core::intFromText (parts[5]);

    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31 || hours < 0 || hours > 23
        || minutes < 0 || minutes > 59 || seconds < 0 || seconds > 60)
        return std::nullopt;

    const juce::Time local (year, month - 1, day, hours, minutes, seconds, 0, true);
    return juce::String (local.toMilliseconds());
}

/** The property lists: a track dictionary of (key, dict) pairs and a playlists array, under a
    "plist" root. */
class PropertyList final : public core::XmlEventHandler
{
public:
    PropertyList (const std::function<void (TrackAttributes&&)>& addTrackTo) : addTrack (addTrackTo) {}

    void attach (core::XmlEventReader& r) { reader = &r; }

    void startElement (std::string_view name, const char*const*) override
    {
        ++depth;

        switch (depth)
        {
            case 1:
                if (! sameName (name, "plist"))
                {
                    refused = true;
                    reader->refuse ("no \"plist\" element");
                }
                break;

            case 2:
                if (topSeen)
                    reader->skipContent();
                topSeen = true;
                break;

            case 3:
                place = Place::none;

                if (arrayDone)
                    ++afterPlaylists;

                if (! trackDictSeen && sameNameIgnoringCase (name, "dict"))
                    place = Place::trackDict, trackDictSeen = true;
                else if (! playlistsSeen && sameNameIgnoringCase (name, "array"))
                    place = Place::playlists, playlistsSeen = true;
                else
                    reader->skipContent();
                break;

            case 4:
                if (sameNameIgnoringCase (name, "dict"))
                {
                    if (place == Place::trackDict)
                    {
                        track = {};
                        child = 0;
                    }
                    else
                    {
                        playlist = {};
                        playlistName.reset();
                        entriesSeen = false;
                        inEntries = false;
                    }
                }
                else
                    reader->skipContent();
                break;

            case 5:
                if (place == Place::trackDict)
                {
                    value.clear();
                    valueName = text (name);
                }
                else
                {
                    inEntries = false;

                    if (! entriesSeen && sameNameIgnoringCase (name, "array"))
                        entriesSeen = inEntries = true;
                    else if (! (playlistName == std::nullopt && sameNameIgnoringCase (name, "string")))
                        reader->skipContent();
                }
                break;

            case 6:
                if (place == Place::playlists)
                {
                    if (inEntries && sameNameIgnoringCase (name, "dict"))
                        entryChild = 0;
                    else
                        reader->skipContent();
                }
                break;

            case 7:
                if (place == Place::playlists && entryChild++ != 1)
                    reader->skipContent();
                break;

            default:
                break;
        }
    }

    void endElement (std::string_view name, std::string_view elementText) override
    {
        if (place == Place::trackDict && depth >= 5)
        {
            if (value.size() + elementText.size() > limit)
                reader->refuse ("a value longer than " + juce::String ((int) limit) + " bytes");
            else
                value.append (elementText.data(), elementText.size());
        }

        switch (depth)
        {
            case 3:
                if (place == Place::playlists)
                    arrayDone = true;
                place = Place::none;
                break;

            case 4:
                if (place == Place::trackDict && sameNameIgnoringCase (name, "dict"))
                    addTrack (std::move (track));
                else if (place == Place::playlists && sameNameIgnoringCase (name, "dict"))
                {
                    playlist.insert (0, playlistName.value_or (juce::String()));
                    playlists.push_back (std::move (playlist));
                }
                break;

            case 5:
                if (place == Place::trackDict)
                    endTrackChild();
                else if (! inEntries && playlistName == std::nullopt && sameNameIgnoringCase (name, "string"))
                    playlistName = text (elementText);
                inEntries = false;
                break;

            case 7:
                if (place == Place::playlists && entryChild == 2)
                    playlist.add (text (elementText));
                break;

            default:
                break;
        }

        --depth;
    }

    bool wasRefused() const noexcept { return refused; }
    bool hasStructure() const noexcept { return trackDictSeen && playlistsSeen; }
    int getElementsAfterPlaylists() const noexcept { return afterPlaylists; }
    std::vector<juce::StringArray> takePlaylists() { return std::move (playlists); }

private:
    enum class Place { none, trackDict, playlists };
    static constexpr std::size_t limit = 1 << 20;

    void endTrackChild()
    {
        const bool first = (child++ % 2) == 0;

        if (first)
        {
            keyText.reset();

            if (valueName == "key")
                keyText = juce::String::fromUTF8 (value.data(), (int) value.size());
            return;
        }

        if (! keyText)
            return;

        const auto& keys = propertyListKeys();
        const auto found = keys.find (*keyText);

        if (found == keys.end())
            return;

        auto stored = juce::String::fromUTF8 (value.data(), (int) value.size());

        if (found->second == "Location")
            stored = CollectionDocument::decodeLocation (stored);
        else if (found->first == "Date Added")
        {
            const auto milliseconds = dateAddedMilliseconds (stored);

            if (! milliseconds)
                return;

            stored = *milliseconds;
        }

        track.set (found->second, stored);
    }

    const std::function<void (TrackAttributes&&)>& addTrack;
    core::XmlEventReader* reader = nullptr;
    int depth = 0, child = 0, entryChild = 0, afterPlaylists = 0;
    bool refused = false, topSeen = false, trackDictSeen = false, playlistsSeen = false, arrayDone = false;
    bool entriesSeen = false, inEntries = false;
    Place place = Place::none;
    TrackAttributes track;
    std::string value;
    juce::String valueName;
    std::optional<juce::String> keyText, playlistName;
    juce::StringArray playlist;
    std::vector<juce::StringArray> playlists;
};

bool isLatin1Name (juce::String name)
{
    name = name.trim().toUpperCase().removeCharacters ("-_ ");
    return name == "ISO88591" || name == "LATIN1" || name == "L1";
}

/** The encoding the declaration at the head names, empty when none. */
juce::String declaredEncoding (const void* head, std::size_t size)
{
    const juce::String start (static_cast<const char*> (head), juce::jmin<size_t> (size, 256));

    if (! start.trimStart().startsWith ("<?xml"))
        return {};

    const auto declaration = start.upToFirstOccurrenceOf ("?>", false, false);
    const auto at = declaration.indexOfIgnoreCase ("encoding");

    if (at < 0)
        return {};

    const auto rest = declaration.substring (at + 8).trimStart();

    if (! rest.startsWithChar ('='))
        return {};

    const auto quoted = rest.substring (1).trimStart();

    if (quoted.isEmpty())
        return {};

    const auto quote = quoted[0];
    return quoted.substring (1).upToFirstOccurrenceOf (juce::String::charToString (quote), false, false);
}

std::string utf8FromLatin1 (const char* data, std::size_t size)
{
    std::string out;
    out.reserve (size + size / 8);

    for (std::size_t i = 0; i < size; ++i)
    {
        const auto byte = static_cast<unsigned char> (data[i]);

        if (byte < 0x80)
            out.push_back (static_cast<char> (byte));
        else
        {
            out.push_back (static_cast<char> (0xc0 | (byte >> 6)));
            out.push_back (static_cast<char> (0x80 | (byte & 0x3f)));
        }
    }

    return out;
}

/** UTF-16 bytes after their byte-order mark as UTF-8; a lone surrogate becomes U+FFFD. */
std::string utf8FromUtf16 (const unsigned char* data, std::size_t size, bool bigEndian)
{
    std::string out;
    out.reserve (size);
    auto unit = [&] (std::size_t i) { return bigEndian ? (data[i] << 8 | data[i + 1]) : (data[i + 1] << 8 | data[i]); };

    auto put = [&] (std::uint32_t c)
    {
        if (c < 0x80)
            out.push_back ((char) c);
        else if (c < 0x800)
            out.push_back ((char) (0xc0 | (c >> 6))), out.push_back ((char) (0x80 | (c & 0x3f)));
        else if (c < 0x10000)
            out.push_back ((char) (0xe0 | (c >> 12))), out.push_back ((char) (0x80 | ((c >> 6) & 0x3f))),
                out.push_back ((char) (0x80 | (c & 0x3f)));
        else
            out.push_back ((char) (0xf0 | (c >> 18))), out.push_back ((char) (0x80 | ((c >> 12) & 0x3f))),
                out.push_back ((char) (0x80 | ((c >> 6) & 0x3f))), out.push_back ((char) (0x80 | (c & 0x3f)));
    };

    for (std::size_t i = 2; i + 1 < size; i += 2)
    {
        const std::uint32_t u = (std::uint32_t) unit (i);

        if (u >= 0xd800 && u < 0xdc00 && i + 3 < size)
        {
            const std::uint32_t low = (std::uint32_t) unit (i + 2);

            if (low >= 0xdc00 && low < 0xe000)
            {
                put (0x10000 + ((u - 0xd800) << 10) + (low - 0xdc00));
                i += 2;
                continue;
            }
        }

        put ((u >= 0xd800 && u < 0xe000) || u == 0 ? 0xfffd : u);
    }

    return out;
}
} // namespace

//==============================================================================
CollectionDocument::CollectionDocument (const juce::File& f) : file (f) {}

void CollectionDocument::stop() noexcept
{
    stopped = true;

    if (auto* r = reading.load())
        r->stop();
}

juce::String CollectionDocument::decodeEntities (const juce::String& given)
{
    auto bytes = given.toStdString();
    static constexpr std::pair<const char*, char> entities[] { { "amp", '&' }, { "quot", '"' }, { "apos", '\'' }, { "gt", '>' }, { "lt", '<' } };

    for (std::size_t at = bytes.find ('&'); at != std::string::npos; at = bytes.find ('&', at + 1))
    {
        const auto end = bytes.find (';', at + 1);

        if (end == std::string::npos)
            break;

        const std::string_view between (bytes.data() + at + 1, end - at - 1);

        for (const auto& [name, character] : entities)
            if (between.substr (0, std::string_view (name).size()) == name)
            {
                bytes.replace (at, end - at + 1, 1, character);
                break;
            }
    }

    return juce::String::fromUTF8 (bytes.data(), (int) bytes.size());
}

juce::String CollectionDocument::decodeLocation (const juce::String& text)
{
    // "+" is a space here; an encoded "%2B" stays a "+".
    return tracks::pathFromLibraryLocation (decodeEntities (text).replace ("+", "%20"));
}

void CollectionDocument::addTrack (TrackAttributes&& attributes)
{
    if (trackSink)
        trackSink (std::move (attributes));
    else
        tracks.push_back (std::move (attributes));
}

bool CollectionDocument::readOwnDialect (const Read& read)
{
    const std::function<void (TrackAttributes&&)> add = [this] (TrackAttributes&& a) { addTrack (std::move (a)); };
    OwnDialect handler (add);
    core::XmlEventReader reader (handler, limits());
    handler.attach (reader);
    reading = &reader;
    const auto outcome = stopped ? core::XmlEventReader::Outcome::stopped : read (reader);
    reading = nullptr;

    if (outcome == core::XmlEventReader::Outcome::done && handler.isComplete())
    {
        playlists = handler.takePlaylists();
        return true;
    }

    failure = reader.getFailure();

    if (outcome == core::XmlEventReader::Outcome::done)
        failure = { file.getFullPathName(), 0, 0, "no \"Tracks\" element in the collection" };
    else if (outcome == core::XmlEventReader::Outcome::stopped)
        failure.reason = "stopped";

    // Only a document of another dialect is worth a second reading.
    return false;
}

bool CollectionDocument::readPropertyList (const Read& read)
{
    const std::function<void (TrackAttributes&&)> add = [this] (TrackAttributes&& a) { addTrack (std::move (a)); };
    PropertyList handler (add);
    core::XmlEventReader reader (handler, limits());
    handler.attach (reader);
    reading = &reader;
    const auto outcome = stopped ? core::XmlEventReader::Outcome::stopped : read (reader);
    reading = nullptr;

    failure = reader.getFailure();

    if (outcome == core::XmlEventReader::Outcome::stopped)
    {
        failure.reason = "stopped";
        return false;
    }

    if (outcome != core::XmlEventReader::Outcome::done)
        return false;

    const bool itunes = file.getFullPathName().contains ("iTunes Music Library.xml");

    if (! handler.hasStructure())
        failure.reason = "no track dictionary and playlists array in the property list";
    else if (! itunes && handler.getElementsAfterPlaylists() < 2)
        failure.reason = "no folders after the playlists array";
    else
    {
        failure = {};
        playlists = handler.takePlaylists();
        return true;
    }

    failure.file = file.getFullPathName();
    return false;
}

bool CollectionDocument::parseInput (const Read& readRaw, std::uint64_t size, const void* head, std::size_t headSize)
{
    tracks.clear();
    playlists.clear();
    failure = { file.getFullPathName(), 0, 0, {} };

    // A UTF-16 file, or one whose declaration names Latin-1, is read as its UTF-8 form.
    std::string converted;
    const auto* bytes = static_cast<const unsigned char*> (head);
    const bool utf16 = headSize >= 2 && ((bytes[0] == 0xff && bytes[1] == 0xfe) || (bytes[0] == 0xfe && bytes[1] == 0xff));
    const bool latin1 = ! utf16 && isLatin1Name (declaredEncoding (head, headSize));
    Read read = readRaw;

    if (utf16 || latin1)
    {
        if (size > limits().maximumBytes / 2)
        {
            failure.reason = "a file too large to convert to UTF-8";
            return false;
        }

        juce::MemoryBlock whole;

        if (headSize == size)
            whole.append (head, headSize);
        else if (auto held = core::readFileBytes (file, (std::size_t) size + 1))
            whole = std::move (*held);
        else
        {
            failure.reason = "the file cannot be read";
            return false;
        }

        converted = utf16 ? utf8FromUtf16 (static_cast<const unsigned char*> (whole.getData()), whole.getSize(), bytes[0] == 0xfe)
                          : utf8FromLatin1 (static_cast<const char*> (whole.getData()), whole.getSize());
        const auto name = file.getFullPathName();
        read = [&converted, name] (core::XmlEventReader& reader) { return reader.readBytes (converted.data(), converted.size(), name); };
    }

    const auto extension = file.getFileExtension();
    bool parsed = false;
    std::optional<core::XmlStreamFailure> ownFailure;

    if (extension == ".orq" || extension == ".vlqx")
    {
        parsed = readOwnDialect (read);

        if (! parsed)
        {
            tracks.clear();
            playlists.clear();
            ownFailure = failure;
        }
    }

    // A document that is not well-formed fails for every dialect: its own place is told.
    const bool otherDialect = failure.reason.startsWith ("no \"") || failure.line == 0;

    if (! parsed && failure.reason != "stopped" && otherDialect)
    {
        if (extension != ".xml" && extension != ".vlq" && extension != ".vlqx" && extension != ".orq")
        {
            failure = { file.getFullPathName(), 0, 0, "not an older collection file (its name ends with none of .orq, .vlqx, .vlq, .xml)" };
            return false;
        }

        parsed = readPropertyList (read);

        // Neither dialect: an own-dialect file is told why it was not one.
        if (! parsed && ownFailure && failure.reason == "no \"plist\" element")
            failure = *ownFailure;
    }

    if (! parsed)
    {
        tracks.clear();
        playlists.clear();

        if (failure.reason == "bytes that are not UTF-8 text")
            failure.reason = "text that is neither UTF-8 nor the Latin-1 its declaration names";
    }

    return parsed;
}

bool CollectionDocument::parse()
{
    if (! file.existsAsFile())
    {
        failure = { file.getFullPathName(), 0, 0, "the file does not exist" };
        return false;
    }

    char head[256] = {};
    std::size_t headSize = 0;

    if (juce::FileInputStream in (file); in.openedOk())
        headSize = (std::size_t) juce::jmax (0, in.read (head, sizeof (head)));

    return parseInput ([this] (core::XmlEventReader& reader) { return reader.readFile (file); }, (std::uint64_t) file.getSize(), head,
                       headSize);
}

bool CollectionDocument::parseBytes (const void* data, std::size_t size)
{
    const auto name = file.getFullPathName();
    return parseInput ([data, size, name] (core::XmlEventReader& reader) { return reader.readBytes (data, size, name); }, size, data,
                       size);
}

//==============================================================================
namespace
{
bool isBlank (const void* data, std::size_t size) noexcept
{
    for (std::size_t i = 0; i < size; ++i)
    {
        const auto c = static_cast<const char*> (data)[i];

        if (c != ' ' && c != '\n' && c != '\r' && c != '\t')
            return false;
    }

    return true;
}

constexpr std::size_t blankFileLimit = 16384;
const juce::String nil ("<NIL>");

std::optional<juce::String> optionalText (const TrackAttributes& a, const char* key)
{
    const auto* value = a.find (key);
    return value == nullptr || *value == nil ? std::nullopt : std::optional<juce::String> (*value);
}

std::optional<std::int32_t> optionalInt (const TrackAttributes& a, const char* key)
{
    const auto value = optionalText (a, key);
    return value ? std::optional<std::int32_t> (core::intFromText (*value)) : std::nullopt;
}

std::optional<double> optionalDouble (const TrackAttributes& a, const char* key)
{
    const auto value = optionalText (a, key);
    return value ? std::optional<double> (core::doubleFromText (*value)) : std::nullopt;
}

std::optional<std::int64_t> optionalTime (const TrackAttributes& a, const char* key)
{
    const auto value = optionalText (a, key);
    return value ? std::optional<std::int64_t> (core::largeIntFromText (*value)) : std::nullopt;
}

int vlqxDigit (juce::juce_wchar c) noexcept
{
    // Nothing is validated: any other character counts its code minus 55, as the writer read it.
    if (c >= '0' && c <= '9')
        return (int) (c - '0');
    if (c >= 'a' && c <= 'f')
        return (int) (c - 'a' + 10);
    return (int) c - 55;
}
} // namespace

juce::String CollectionReader::decodeVlqxValue (const juce::String& given)
{
    std::string bytes;
    bytes.reserve ((size_t) given.length());
    std::vector<unsigned char> low;
    low.reserve ((size_t) given.length());

    for (auto p = given.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = static_cast<unsigned char> (*p & 0xff);

        if (c == 0)
            break;

        low.push_back (c);
    }

    for (std::size_t i = 0; i < low.size(); ++i)
    {
        if (low[i] != '%')
        {
            bytes.push_back ((char) low[i]);
            continue;
        }

        // A "%" without two characters after it ends the value.
        if (i + 2 >= low.size())
            break;

        bytes.push_back ((char) (unsigned char) (16 * vlqxDigit (low[i + 1]) + vlqxDigit (low[i + 2])));
        i += 2;
    }

    return core::utf8OrLatin1Text (bytes.data(), bytes.size());
}

std::optional<TrackRecord> CollectionReader::makeRecord (TrackAttributes a, bool vlqx)
{
    if (vlqx)
        for (auto& entry : a.getEntries())
            entry.second = decodeVlqxValue (entry.second);

    const auto id = a.get ("Track ID", nil);

    if (id == nil || core::intFromText (id) == 0)
        return std::nullopt;

    TrackRecord r;
    r.trackId = core::intFromText (id);
    r.location = a.get ("Location");
    r.name = optionalText (a, "Name");
    r.artist = optionalText (a, "Artist");
    r.album = optionalText (a, "Album");
    r.genre = optionalText (a, "Genre");
    r.comments = optionalText (a, "Comments");
    r.year = optionalInt (a, "Year");
    r.rating = optionalInt (a, "Rating");
    r.counter = optionalInt (a, "Counter");
    r.bpm = optionalDouble (a, "BPM");
    r.trackNumber = optionalInt (a, "Track");
    r.remixedBy = optionalText (a, "Remixed By");
    r.producer = optionalText (a, "Producer");
    r.label = optionalText (a, "Label");
    r.key = optionalText (a, "Key");
    r.grouping = optionalText (a, "Grouping");
    r.fileType = optionalText (a, "File Type");

    if (const auto bitrate = optionalText (a, "Bitrate"))
        r.bitrate = bitrate->contains ("VBR") ? -core::doubleFromText (*bitrate) : core::doubleFromText (*bitrate);

    r.lastPlayed = optionalTime (a, "Last Played");
    r.addTime = optionalTime (a, "Add Time");
    r.creationTime = optionalTime (a, "Creation Time");
    r.modificationTime = optionalTime (a, "Modification Time");

    if (const auto total = optionalDouble (a, "Total Time"))
        r.totalTime = *total / 1000.0;

    r.sampleRate = optionalDouble (a, "Sample Rate");

    if (vlqx)
    {
        r.locationSave = a.get ("locationSave");
        r.loopSave = a.get ("loopSave");
        r.startPosition = a.get ("startPosition");
        r.year = core::intFromText (a.get ("date"));
        const auto rating = core::intFromText (a.get ("rating"));
        r.rating = rating > 0 ? rating + 1 : rating;
        r.key = a.get ("keysong");
        r.gainMedia = juce::jlimit (-12.0, 12.0, core::doubleFromText (a.get ("gainMedia")));

        if (r.gainMedia == 1.0)
            r.gainMedia = 0.0;
    }

    return r;
}

//==============================================================================
CollectionReader::CollectionReader (const juce::File& f)
    : file (f), vlqx (f.getFileExtension().equalsIgnoreCase (".vlqx")), document (f)
{
    // Records are made as the tracks are read: the attribute maps are never all held.
    document.setTrackSink ([this] (TrackAttributes&& attributes)
    {
        if (auto record = makeRecord (std::move (attributes), vlqx))
            records.push_back (std::move (*record));
    });
}

bool CollectionReader::load()
{
    records.clear();

    if (file.existsAsFile() && file.getSize() <= (juce::int64) blankFileLimit)
        if (auto bytes = core::readFileBytes (file, blankFileLimit); bytes && isBlank (bytes->getData(), bytes->getSize()))
            return build (true);

    return build (document.parse());
}

bool CollectionReader::loadBytes (const void* data, std::size_t size)
{
    records.clear();

    if (size <= blankFileLimit && isBlank (data, size))
        return build (true);

    return build (document.parseBytes (data, size));
}

bool CollectionReader::build (bool parsed)
{
    playlistRecords.clear();
    locations.clear();
    locationIndex.clear();
    idIndex.clear();

    if (! parsed)
    {
        records.clear();
        return false;
    }

    for (const auto& list : document.getPlaylists())
    {
        PlaylistRecord playlist;
        playlist.name = list[0];

        for (int i = 1; i < list.size(); ++i)
            playlist.trackIds.push_back (core::intFromText (list[i]));

        playlistRecords.push_back (std::move (playlist));
    }

    locations.ensureStorageAllocated ((int) records.size());

    for (std::size_t i = 0; i < records.size(); ++i)
    {
        locations.add (records[i].location);
        locationIndex[records[i].location] = records[i].trackId;
        idIndex[records[i].trackId] = i;
        recordByLocation[records[i].location] = i;
    }

    return true;
}

std::int32_t CollectionReader::findTrackId (const juce::String& path) const
{
    if (const auto found = locationIndex.find (path); found != locationIndex.end())
        return found->second;

    if (juce::File::isAbsolutePath (path))
    {
        const auto relative = juce::File (path).getRelativePathFrom (juce::File::getCurrentWorkingDirectory());

        if (const auto found = locationIndex.find (relative); found != locationIndex.end())
            return found->second;
    }

    return 0;
}

const TrackRecord* CollectionReader::findTrackRecordOf (const juce::String& path) const
{
    auto found = recordByLocation.find (path);
    if (found == recordByLocation.end() && juce::File::isAbsolutePath (path))
        found = recordByLocation.find (juce::File (path).getRelativePathFrom (juce::File::getCurrentWorkingDirectory()));
    return found != recordByLocation.end() ? &records[found->second] : nullptr;
}

const TrackRecord* CollectionReader::findTrackRecord (std::int32_t trackId) const
{
    const auto found = idIndex.find (trackId);
    return found != idIndex.end() ? &records[found->second] : nullptr;
}

} // namespace legacy

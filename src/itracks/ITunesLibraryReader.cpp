#include "itracks/ITunesLibraryReader.h"

#include "tracks/DateText.h"
#include "tracks/FileUrls.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace itracks
{

//==============================================================================
std::vector<core::Ref<ITunesPlaylistModel>> ITunesPlaylistModel::getChildren (bool includeHidden) const
{
    if (includeHidden)
        return children;

    std::vector<core::Ref<ITunesPlaylistModel>> visibleChildren;
    for (const auto& child : children)
        if (child->visible)
            visibleChildren.push_back (child);
    return visibleChildren;
}

std::vector<core::Ref<ITunesPlaylistModel>> withUniqueNames (const std::vector<core::Ref<ITunesPlaylistModel>>& siblings)
{
    std::vector<core::Ref<ITunesPlaylistModel>> ordered, later;
    std::set<juce::String> names;

    for (const auto& playlist : siblings)
    {
        if (! playlist->visible)
            continue;

        if (names.insert (playlist->name).second)
            ordered.push_back (playlist);
        else
            later.push_back (playlist);
    }

    for (const auto& playlist : later)
    {
        auto name = playlist->name;
        for (int n = 1; names.count (name) != 0; ++n)
            name = playlist->name + " (" + juce::String (n) + ")";

        names.insert (name);
        playlist->name = name;
        ordered.push_back (playlist);
    }

    return ordered;
}

void ITunesLibrary::clear()
{
    tracks.clear();
    trackById.clear();
    playlists.clear();
    rootPlaylists.clear();
}

void ITunesLibrary::addTrack (const core::Ref<ITunesTrackModel>& track)
{
    tracks.push_back (track);
    trackById[track->trackId] = track.get();
}

void ITunesLibrary::removeTrack (const ITunesTrackModel* track)
{
    // Tracks are taken out in the reverse order of their reading: the search from the back
    // finds each at once.
    for (auto i = tracks.size(); i-- > 0;)
    {
        if (tracks[i].get() != track)
            continue;

        const auto id = track->trackId;
        tracks.erase (tracks.begin() + static_cast<std::ptrdiff_t> (i));
        trackById.erase (id);

        // An earlier track with the same id is found again.
        for (auto j = tracks.size(); j-- > 0;)
            if (tracks[j]->trackId == id)
            {
                trackById[id] = tracks[j].get();
                break;
            }
        return;
    }
}

ITunesTrackModel* ITunesLibrary::findTrack (std::int64_t trackId) const
{
    const auto it = trackById.find (trackId);
    return it != trackById.end() ? it->second : nullptr;
}

bool ITunesLibrary::addPlaylist (const core::Ref<ITunesPlaylistModel>& playlist)
{
    return playlists.emplace (playlist->persistentId, playlist).second;
}

ITunesPlaylistModel* ITunesLibrary::findPlaylist (std::uint64_t persistentId) const
{
    const auto it = playlists.find (persistentId);
    return it != playlists.end() ? it->second.get() : nullptr;
}

void ITunesLibrary::addRootPlaylist (const core::Ref<ITunesPlaylistModel>& playlist) { rootPlaylists.push_back (playlist); }

std::vector<core::Ref<ITunesPlaylistModel>> ITunesLibrary::getRootPlaylists (bool includeHidden) const
{
    if (includeHidden)
        return rootPlaylists;

    std::vector<core::Ref<ITunesPlaylistModel>> visibleOnes;
    for (const auto& playlist : rootPlaylists)
        if (playlist->visible)
            visibleOnes.push_back (playlist);
    return visibleOnes;
}

//==============================================================================
namespace itunes_text
{
std::uint64_t persistentId (std::string_view text) noexcept
{
    std::uint64_t id = 0;

    for (const auto c : text)
    {
        int digit = -1;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;

        if (digit >= 0)
            id = id * 16 + static_cast<std::uint64_t> (digit);
    }

    return id;
}

std::int64_t integer (std::string_view text) noexcept
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r'))
        ++i;

    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';

    std::uint64_t value = 0;
    constexpr auto limit = static_cast<std::uint64_t> (std::numeric_limits<std::int64_t>::max());

    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value > limit / 10 ? limit + 1 : std::min (limit + 1, value * 10 + static_cast<std::uint64_t> (text[i] - '0'));

    if (negative)
        return value > limit ? std::numeric_limits<std::int64_t>::min() : -static_cast<std::int64_t> (value);

    return static_cast<std::int64_t> (std::min (limit, value));
}

double real (std::string_view text) noexcept
{
    while (! text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\n'))
        text.remove_prefix (1);

    if (! text.empty() && text.front() == '+')
        text.remove_prefix (1);

    double value = 0;
    const auto result = std::from_chars (text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && std::isfinite (value) ? value : 0.0;
}

int rating (std::int64_t fileRating) noexcept
{
    const auto r = static_cast<float> (std::clamp<std::int64_t> (fileRating, -1000000, 1000000));
    return static_cast<int> (std::nearbyint (r * 0.05f * 51.0f));
}

int formatOfLocation (const juce::String& location)
{
    const auto dot = location.lastIndexOfChar ('.');
    const auto extension = (dot >= 0 ? location.substring (dot) : location).toLowerCase();

    if (extension == ".mp3") return 3;
    if (extension == ".m4a" || extension == ".aac") return 4;
    if (extension == ".wav") return 1;
    if (extension == ".aif" || extension == ".aiff") return 2;
    if (extension == ".mov") return 13;
    if (extension == ".mp4") return 6;
    if (extension == ".m4v") return 16;
    return 0;
}
} // namespace itunes_text

namespace
{
int clampedInt (std::int64_t value) noexcept
{
    return static_cast<int> (std::clamp<std::int64_t> (value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

juce::String textOf (std::string_view text) { return juce::String::fromUTF8 (text.data(), static_cast<int> (text.size())); }

/** The 32-bit string hash h = 31 h + c of a key. */
constexpr std::uint32_t hashOf (std::string_view key) noexcept
{
    std::uint32_t h = 0;
    for (const auto c : key)
        h = 31u * h + static_cast<unsigned char> (c);
    return h;
}

enum class Key
{
    none,
    trackId, persistentId, name, artist, albumArtist, composer, album, genre, comments, grouping,
    size, trackNumber, discNumber, year, bitRate, bpm, sampleRate, totalTime, rating, releaseDate, dateAdded, location, kind, hasVideo,
    playlistId, playlistPersistentId, parentPersistentId, smartInfo, visible, folder
};

/** A table from key hash to key, the key's text compared after the look-up so that two keys
    with the same hash never share a handler. */
class KeyTable
{
public:
    KeyTable (std::initializer_list<std::pair<std::string_view, Key>> entries)
    {
        for (const auto& [text, key] : entries)
            table.emplace (hashOf (text), Entry { text, key });
    }

    Key find (std::string_view text) const
    {
        const auto range = table.equal_range (hashOf (text));
        for (auto it = range.first; it != range.second; ++it)
            if (it->second.text == text)
                return it->second.key;
        return Key::none;
    }

private:
    struct Entry
    {
        std::string_view text;
        Key key;
    };
    std::multimap<std::uint32_t, Entry> table;
};

const KeyTable& trackKeys()
{
    static const KeyTable table {
        { "Track ID", Key::trackId }, { "Persistent ID", Key::persistentId }, { "Name", Key::name }, { "Artist", Key::artist },
        { "Album Artist", Key::albumArtist }, { "Composer", Key::composer }, { "Album", Key::album }, { "Genre", Key::genre },
        { "Comments", Key::comments }, { "Grouping", Key::grouping }, { "Size", Key::size }, { "Track Number", Key::trackNumber },
        { "Disc Number", Key::discNumber }, { "Year", Key::year }, { "Bit Rate", Key::bitRate }, { "BPM", Key::bpm },
        { "Sample Rate", Key::sampleRate }, { "Total Time", Key::totalTime }, { "Rating", Key::rating },
        { "Release Date", Key::releaseDate }, { "Date Added", Key::dateAdded }, { "Location", Key::location }, { "Kind", Key::kind },
        { "Has Video", Key::hasVideo },
    };
    return table;
}

const KeyTable& playlistKeys()
{
    static const KeyTable table {
        { "Playlist ID", Key::playlistId }, { "Playlist Persistent ID", Key::playlistPersistentId },
        { "Parent Persistent ID", Key::parentPersistentId }, { "Smart Info", Key::smartInfo },
        { "Name", Key::name }, { "Visible", Key::visible }, { "Folder", Key::folder },
    };
    return table;
}

void setTrackValue (ITunesTrackModel& track, Key key, std::string_view text)
{
    using namespace itunes_text;

    switch (key)
    {
        case Key::trackId:      track.trackId = integer (text); break;
        case Key::persistentId: track.persistentId = persistentId (text); break;
        case Key::name:         track.title = textOf (text); break;
        case Key::artist:       track.artist = textOf (text); break;
        case Key::albumArtist:  track.albumArtist = textOf (text); break;
        case Key::composer:     track.producer = textOf (text); break;
        case Key::album:        track.album = textOf (text); break;
        case Key::genre:        track.genre = textOf (text); break;
        case Key::comments:     track.comments = textOf (text); break;
        case Key::grouping:     track.group = textOf (text); break;
        case Key::size:         track.size = integer (text); break;
        case Key::trackNumber:  track.trackNumber = clampedInt (integer (text)); break;
        case Key::discNumber:   track.discNumber = clampedInt (integer (text)); break;
        case Key::year:         track.year = clampedInt (integer (text)); break;
        case Key::bitRate:      track.bitrate = clampedInt (integer (text)); break;
        case Key::bpm:          track.bpm = clampedInt (integer (text)); break;
        case Key::sampleRate:   track.sampleRate = clampedInt (integer (text)); break;
        case Key::totalTime:    track.duration = real (text) * 0.001; break;
        case Key::rating:       track.rating = rating (integer (text)); break;
        case Key::releaseDate:  track.released = tracks::readDateText (textOf (text)); break;
        case Key::dateAdded:    track.created = tracks::readDateText (textOf (text)); break;
        case Key::hasVideo:     track.type = 1; break;
        case Key::location:
        {
            const auto location = textOf (text);
            track.location = location;
            track.fullPath = tracks::pathFromLibraryLocation (location);
            track.fileName = tracks::fileNameOfLibraryPath (track.fullPath);
            if (track.fileFormat == 0)
                track.fileFormat = formatOfLocation (location);
            break;
        }
        case Key::kind:
            if ((track.fileFormat == 0 || track.fileFormat == 4) && textOf (text).containsIgnoreCase ("Apple Lossless"))
                track.fileFormat = 21;
            break;
        default: break;
    }
}
} // namespace

//==============================================================================
/** The walk through the property list's events: the depth of each element and its place among
    its siblings tell what it is (plist, top dictionary, the Tracks dictionary and its key/track
    pairs, the Playlists array and its dictionaries). */
class ITunesLibraryRapidXmlReader::Walk final : public core::XmlEventHandler
{
public:
    Walk (ITunesLibraryRapidXmlReader& r, bool readingTracks) : owner (r), tracksMode (readingTracks), xml (*this, limits()) {}

    core::XmlEventReader::Outcome run (const juce::File& file)
    {
        owner.streaming = &xml;
        // A stop that came before the reading began.
        const auto outcome = owner.isStopped() ? core::XmlEventReader::Outcome::stopped : xml.readFile (file);
        owner.streaming = nullptr;
        return outcome;
    }
    const core::XmlStreamFailure& getFailure() const { return xml.getFailure(); }

    void startElement (std::string_view name, const char* const*) override
    {
        ++depth;
        const auto index = depth < maxDepth ? childIndex[static_cast<std::size_t> (depth)]++ : 0;
        if (depth + 1 < maxDepth)
            childIndex[static_cast<std::size_t> (depth + 1)] = 0;

        switch (depth)
        {
            case 1: inPlist = name == "plist"; break;
            case 2: inTop = inPlist && index == 0; break;
            case 3:
                section = Section::none;
                if (! inTop)
                    break;
                if (name == "dict" && ! sawTracks)
                {
                    sawTracks = true;
                    section = Section::tracks;

                    // The tree needs nothing of the tracks: they are only checked.
                    if (! tracksMode)
                        xml.skipContent();
                }
                else if (name == "array" && ! sawPlaylists)
                {
                    sawPlaylists = true;
                    section = Section::playlists;
                }
                break;
            case 4:
                if (section == Section::tracks && tracksMode && index % 2 == 1)
                    beginTrack (index / 2);
                else if (section == Section::playlists)
                    beginPlaylist (index);
                break;
            case 5:
                if (inPlaylist && tracksMode && name == "array" && ! sawEntriesArray)
                    sawEntriesArray = inEntries = true;
                break;
            case 6:
                inEntry = inEntries && name == "dict";
                entryKeyIndex = -1;
                break;
            case 7:
                if (inEntry && entryKeyIndex < 0 && name == "key")
                    entryKeyIndex = index;
                else if (inEntry && entryKeyIndex >= 0 && index == entryKeyIndex + 1)
                    entryValueNext = true;
                break;
            default: break;
        }
    }

    void endElement (std::string_view name, std::string_view text) override
    {
        const auto index = depth < maxDepth ? childIndex[static_cast<std::size_t> (depth)] - 1 : 0;

        switch (depth)
        {
            case 3: section = Section::none; break;
            case 4:
                if (track != nullptr)
                    endTrack();
                else if (inPlaylist)
                    endPlaylist();
                break;
            case 5:
                if (track != nullptr)
                    trackPair (index, text);
                else if (inPlaylist)
                    playlistPair (index, name, text);
                if (inEntries)
                    inEntries = false;
                break;
            case 6: inEntry = false; break;
            case 7:
                if (entryValueNext)
                {
                    entryValueNext = false;
                    entries.push_back (itunes_text::integer (text));
                }
                break;
            default: break;
        }

        --depth;
    }

    /** After a complete reading: the entries found, added to the playlists the library holds. */
    void addEntries()
    {
        for (const auto& pending : pendingEntries)
        {
            if (owner.isStopped())
                return;

            auto* playlist = owner.library.findPlaylist (pending.persistentId);
            if (playlist == nullptr)
                continue;

            for (auto i = pending.first; i < pending.last; ++i)
                if (auto* found = owner.library.findTrack (allEntries[i]))
                    playlist->tracks.push_back (core::Ref<ITunesTrackModel> (found));
        }
    }

private:
    enum class Section
    {
        none,
        tracks,
        playlists
    };

    static constexpr int maxDepth = 16;

    int estimate (int index) const
    {
        const auto done = juce::jmax<std::uint64_t> (1, xml.getBytesRead());
        const auto total = juce::jmax (done, xml.getTotalBytes());
        const auto count = static_cast<double> (index + 1) * static_cast<double> (total) / static_cast<double> (done);
        return static_cast<int> (juce::jlimit (static_cast<double> (index + 1), 2.0e9, std::ceil (count)));
    }

    void checkStop()
    {
        if (owner.isStopped())
            xml.stop();
    }

    //==============================================================================
    void beginTrack (int pairIndex)
    {
        track = core::Ref<ITunesTrackModel> (new ITunesTrackModel());
        trackIndex = pairIndex;
        keyOfPair = Key::none;
    }

    void trackPair (int index, std::string_view text)
    {
        if (index % 2 == 0)
            keyOfPair = trackKeys().find (text);
        else
            setTrackValue (*track, keyOfPair, text);
    }

    void endTrack()
    {
        auto model = std::move (track);
        track = nullptr;

        if (model->fileFormat != 0 && model->trackId != 0)
        {
            owner.library.addTrack (model);
            owner.tracksRead.push_back (model);

            const auto count = estimate (trackIndex);
            for (auto* listener : owner.listeners)
                listener->trackRead (&owner, trackIndex, count, model.get());
        }

        checkStop();
    }

    //==============================================================================
    void beginPlaylist (int index)
    {
        inPlaylist = true;
        playlistIndex = index;
        refused = false;
        sawEntriesArray = inEntries = false;
        entriesPersistentId = 0;
        sawEntriesKey = false;
        entriesFirst = allEntries.size();
        keyText.clear();

        if (! tracksMode)
            playlist = core::Ref<ITunesPlaylistModel> (new ITunesPlaylistModel());
    }

    void playlistPair (int index, std::string_view valueName, std::string_view text)
    {
        if (index % 2 == 0)
        {
            keyText.assign (text.data(), text.size());
            return;
        }

        if (tracksMode)
        {
            if (! sawEntriesKey && keyText == "Playlist Persistent ID")
            {
                sawEntriesKey = true;
                entriesPersistentId = itunes_text::persistentId (text);
            }
            return;
        }

        if (refused)
            return;

        auto& model = *playlist;

        switch (playlistKeys().find (keyText))
        {
            case Key::playlistId: model.playlistId = itunes_text::integer (text); break;
            case Key::playlistPersistentId:
                model.persistentId = itunes_text::persistentId (text);
                refused = ! owner.library.addPlaylist (playlist);
                break;
            case Key::parentPersistentId:
            {
                const auto parentId = itunes_text::persistentId (text);
                auto* parent = owner.library.findPlaylist (parentId);
                // A playlist that names itself as its parent is damaged like one whose parent is
                // missing (kept as its own child, it would hold itself and never be freed).
                if (parent == nullptr || parent == playlist.get())
                {
                    refused = true;
                    break;
                }
                model.parentPersistentId = parentId;
                parent->children.push_back (playlist);
                break;
            }
            case Key::smartInfo: model.smart = true; break;
            case Key::name: model.name = textOf (text); break;
            case Key::visible: model.visible = valueName == "true"; break;
            case Key::folder: model.folder = valueName == "true"; break;
            default: break;
        }
    }

    void endPlaylist()
    {
        inPlaylist = false;

        if (tracksMode)
        {
            allEntries.insert (allEntries.end(), entries.begin(), entries.end());
            entries.clear();
            if (entriesPersistentId != 0)
                pendingEntries.push_back ({ entriesPersistentId, entriesFirst, allEntries.size() });
            return;
        }

        auto model = std::move (playlist);
        playlist = nullptr;

        if (! refused && model->parentPersistentId == 0)
            owner.library.addRootPlaylist (model);

        const auto count = estimate (playlistIndex);
        for (auto* listener : owner.listeners)
            listener->playlistRead (&owner, playlistIndex, count, refused ? nullptr : model.get());

        checkStop();
    }

    //==============================================================================
    struct PendingEntries
    {
        std::uint64_t persistentId;
        std::size_t first, last;
    };

    ITunesLibraryRapidXmlReader& owner;
    const bool tracksMode;
    core::XmlEventReader xml;

    int depth = 0;
    std::array<int, maxDepth> childIndex {};
    bool inPlist = false, inTop = false, sawTracks = false, sawPlaylists = false;
    Section section = Section::none;

    core::Ref<ITunesTrackModel> track;
    int trackIndex = 0;
    Key keyOfPair = Key::none;

    core::Ref<ITunesPlaylistModel> playlist;
    bool inPlaylist = false, refused = false;
    int playlistIndex = 0;
    std::string keyText;

    bool sawEntriesArray = false, inEntries = false, inEntry = false, entryValueNext = false, sawEntriesKey = false;
    int entryKeyIndex = -1;
    std::uint64_t entriesPersistentId = 0;
    std::size_t entriesFirst = 0;
    std::vector<std::int64_t> entries, allEntries;
    std::vector<PendingEntries> pendingEntries;
};

//==============================================================================
ITunesLibraryReader::ITunesLibraryReader (ITunesLibrary& l) : library (l) {}
ITunesLibraryReader::~ITunesLibraryReader() = default;

void ITunesLibraryReader::stop() noexcept
{
    stopFlag.store (true, std::memory_order_relaxed);

    if (auto* reading = streaming.load())
        reading->stop();
}

core::XmlStreamLimits ITunesLibraryRapidXmlReader::limits()
{
    core::XmlStreamLimits l;
    l.maximumBytes = std::uint64_t (1) << 30;
    l.maximumDepth = 64;
    l.maximumTextLength = 16 << 20;  // a smart list's rules, a long comment
    l.chunkBytes = 1 << 20;
    return l;
}

ITunesLibraryRapidXmlReader::ITunesLibraryRapidXmlReader (ITunesLibrary& l) : ITunesLibraryReader (l) {}
ITunesLibraryRapidXmlReader::~ITunesLibraryRapidXmlReader() = default;

bool ITunesLibraryRapidXmlReader::open (const juce::File& libraryFile)
{
    file = libraryFile;
    failure = {};
    failure.file = file.getFullPathName();
    opened = false;

    if (! file.existsAsFile())
    {
        failure.reason = "the file cannot be opened";
        return false;
    }

    if (static_cast<std::uint64_t> (file.getSize()) > limits().maximumBytes)
    {
        failure.reason = "the file is larger than " + juce::String (static_cast<juce::int64> (limits().maximumBytes)) + " bytes";
        return false;
    }

    const auto descriptor = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);

    if (descriptor < 0)
    {
        failure.reason = "the file cannot be opened";
        return false;
    }

    ::close (descriptor);
    opened = true;
    return true;
}

bool ITunesLibraryRapidXmlReader::readPlaylists()
{
    if (! opened)
        return false;

    Walk walk (*this, false);

    if (walk.run (file) == core::XmlEventReader::Outcome::failed)
    {
        failure = walk.getFailure();
        library.clear();
        return false;
    }

    return true;
}

bool ITunesLibraryRapidXmlReader::readTracks()
{
    tracksRead.clear();

    if (! opened)
        return false;

    Walk walk (*this, true);
    const auto outcome = walk.run (file);

    if (outcome == core::XmlEventReader::Outcome::failed)
    {
        failure = walk.getFailure();
        for (auto i = tracksRead.size(); i-- > 0;)
            library.removeTrack (tracksRead[i].get());
        tracksRead.clear();
        return false;
    }

    if (outcome == core::XmlEventReader::Outcome::done && ! isStopped())
        walk.addEntries();

    return true;
}

} // namespace itracks

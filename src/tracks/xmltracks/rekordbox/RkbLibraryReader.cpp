#include "tracks/xmltracks/rekordbox/RkbLibraryReader.h"

#include "lube/types/StringTypes.h"

#include "tracks/xmltracks/rekordbox/RkbFormat.h"
#include "tracks/xmltracks/LibraryValueRanges.h"

#include "tracks/DateText.h"
#include "tracks/FileUrls.h"
#include "trace/Traces.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

namespace tracks
{

namespace
{
juce::String textOf (std::string_view text) { return juce::String::fromUTF8 (text.data(), static_cast<int> (text.size())); }

int clampedInt (std::int64_t value) noexcept
{
    return static_cast<int> (std::clamp<std::int64_t> (value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

int readInt (std::string_view text, int fallback) noexcept
{
    std::int64_t value = 0;
    return readRkbInteger (text, value) ? clampedInt (value) : fallback;
}

double readDouble (std::string_view text, double fallback) noexcept
{
    double value = 0.0;
    return readRkbDecimal (text, value) ? value : fallback;
}

/** The path of a Location, or empty. */
juce::String pathOfLocation (std::string_view text)
{
    juce::String path;
    return pathFromFileUrl (textOf (text), path) ? path : juce::String();
}

void setTrackAttribute (RkbTrackModel& track, int attribute, std::string_view text)
{
    std::int64_t whole = 0;

    switch (attribute)
    {
        case rkbTrackId:
            if (readRkbInteger (text, whole))
                track.id = whole;
            break;
        case rkbTrackName: track.name = textOf (text); break;
        case rkbTrackArtist: track.artist = textOf (text); break;
        case rkbTrackComposer: track.composer = textOf (text); break;
        case rkbTrackAlbum: track.album = textOf (text); break;
        case rkbTrackGrouping: track.grouping = textOf (text); break;
        case rkbTrackGenre: track.genre = textOf (text); break;
        case rkbTrackKind:
            track.kind = textOf (text);
            track.kindIsLast = true;
            break;
        case rkbTrackSize: track.size = readRkbInteger (text, whole) ? whole : 0; break;
        case rkbTrackTotalTime: track.duration = readRkbInteger (text, whole) ? whole : 0; break;
        case rkbTrackDiscNumber: track.disc = readInt (text, 0); break;
        case rkbTrackTrackNumber: track.trackNumber = readInt (text, 0); break;
        case rkbTrackYear: track.year = readInt (text, 0); break;
        case rkbTrackAverageBpm:
            if (! text.empty())
            {
                double bpm = 0.0;
                track.bpm = readRkbTempo (text, bpm) ? bpm : 0.0;
            }
            break;
        case rkbTrackDateModified: track.dateModified = readDateText (textOf (text)); break;
        case rkbTrackDateAdded: track.dateAdded = readDateText (textOf (text)); break;
        case rkbTrackBitRate: track.bitrate = readInt (text, 0); break;
        case rkbTrackSampleRate: track.sampleRate = readDouble (text, 0.0); break;
        case rkbTrackComments:
            // A comment shows, and goes into the collection, as its first 256 characters: the
            // rest of a long one is not kept.
            track.comments = lube::StringType::limitLength (textOf (text));
            break;
        case rkbTrackPlayCount: track.playCount = readInt (text, 0); break;
        case rkbTrackRating: track.rating = readInt (text, 0); break;
        case rkbTrackLocation:
            track.location = pathOfLocation (text);
            track.fileFormat = rkbFileFormatOfPath (track.location);
            track.fileName = fileNameOfLibraryPath (track.location);
            track.kindIsLast = false;
            break;
        case rkbTrackRemixer: track.remixer = textOf (text); break;
        case rkbTrackTonality: track.key = textOf (text); break;
        case rkbTrackLabel: track.label = textOf (text); break;
        case rkbTrackMix: track.mix = textOf (text); break;
        case rkbTrackColour:
            if (const auto* label = findRkbColourLabelByCode (textOf (text)))
                track.colour = label->colour;
            break;
        default: break;
    }
}

/** Each number of the track outside its range is refused alone (noted in the library), so
    that a damaged file's 1e308 BPM or negative size never reaches the collection. */
void refuseOutOfRange (RkbTrackModel& track, RkbLibrary& library)
{
    using namespace library_ranges;
    Checker check (library, track.name.isNotEmpty() ? track.name : track.location);
    check.bpm (track.bpm, "AverageBpm");
    check.whole (track.duration, 0, static_cast<std::int64_t> (longestSeconds), "TotalTime");
    check.whole (track.size, 0, largestSize, "Size");
    check.whole (track.year, 0, latestYear, "Year");
    check.whole (track.rating, 0, 255, "Rating");
    check.whole (track.bitrate, 0, highestBitrate, "BitRate");
    check.whole (track.playCount, 0, 1000000000, "PlayCount");
    check.whole (track.disc, 0, 1000000, "DiscNumber");
    check.whole (track.trackNumber, 0, 1000000, "TrackNumber");
    check.real (track.sampleRate, 0.0, highestSampleRate, "SampleRate");
}

/** Whether a TEMPO or POSITION_MARK holds times and a tempo a track can have. */
bool inRange (const RkbTempoEntry& entry)
{
    return std::isfinite (entry.inizio) && entry.inizio >= 0.0 && entry.inizio <= library_ranges::longestSeconds && std::isfinite (entry.bpm)
           && entry.bpm > 0.0 && entry.bpm <= library_ranges::highestBpm;
}

bool inRange (const RkbMarkEntry& entry)
{
    const auto seconds = [] (double value) { return std::isfinite (value) && value >= 0.0 && value <= library_ranges::longestSeconds; };
    return seconds (entry.start) && seconds (entry.end);
}

/** A NODE below PLAYLISTS as read, resolved against the tracks once the file has been read. */
struct RawNode
{
    int type = -1;
    juce::String name;
    int keyType = -1; // -1: no KeyType
    std::vector<std::string> keys;
    std::vector<std::unique_ptr<RawNode>> children;
};

int countNodes (const std::vector<std::unique_ptr<RawNode>>& nodes)
{
    int count = 0;
    for (const auto& node : nodes)
        count += 1 + countNodes (node->children);
    return count;
}

bool isRootNode (const RawNode& node)
{
    const auto name = node.name.upToFirstOccurrenceOf (" ", false, false)
                          .upToFirstOccurrenceOf ("\t", false, false)
                          .upToFirstOccurrenceOf ("\n", false, false)
                          .upToFirstOccurrenceOf ("\r", false, false);
    return name == "ROOT";
}
} // namespace

//==============================================================================
struct RkbLibraryReader::Handler : core::XmlEventHandler
{
    Handler (RkbLibraryReader& r, bool header) : reader (r), library (r.library), headerOnly (header) {}

    void startElement (std::string_view element, const char* const* attributes) override
    {
        const auto parent = kinds.empty() ? -2 : kinds.back();
        auto kind = -1;

        if (parent == -2)
        {
            if (element != rkbNodeKindName (rkbDjPlaylists))
            {
                xml->refuse ("the document is no rekordbox library (its element is not DJ_PLAYLISTS)");
                return;
            }

            kind = rkbDjPlaylists;
            sawDocument = true;
            forEachAttribute (attributes, kind, [this] (int id, std::string_view text)
                              {
                                  if (id == rkbDjPlaylistsVersion)
                                      library.version = textOf (text);
                              });
        }
        else if (parent == rkbDjPlaylists)
        {
            if (element == rkbNodeKindName (rkbProduct))
            {
                kind = rkbProduct;
                forEachAttribute (attributes, kind, [this] (int id, std::string_view text)
                                  {
                                      if (id == rkbProductName) library.productName = textOf (text);
                                      if (id == rkbProductVersion) library.version = textOf (text);
                                      if (id == rkbProductCompany) library.company = textOf (text);
                                  });
            }
            else if (element == rkbNodeKindName (rkbCollection) && ! sawCollection)
            {
                kind = rkbCollection;
                sawCollection = true;
                forEachAttribute (attributes, kind, [this] (int id, std::string_view text)
                                  {
                                      if (id == rkbCollectionEntries)
                                          announced = juce::jmax (0, readInt (text, 0));
                                  });
            }
            else if (element == rkbNodeKindName (rkbPlaylists) && ! sawPlaylists)
            {
                kind = rkbPlaylists;
                sawPlaylists = true;
            }

            if (headerOnly && kind != rkbProduct)
            {
                xml->stop();
                kinds.push_back (-1);
                return;
            }
        }
        else if (parent == rkbCollection && element == rkbNodeKindName (rkbTrack) && ! reader.isStopped())
        {
            kind = rkbTrack;
            startTrack (attributes);
        }
        else if (parent == rkbTrack && element == rkbNodeKindName (rkbTempo))
        {
            kind = rkbTempo;
            RkbTempoEntry entry;
            forEachAttribute (attributes, kind, [&entry] (int id, std::string_view text)
                              {
                                  if (id == rkbTempoInizio) entry.inizio = readDouble (text, -1.0);
                                  if (id == rkbTempoBpm) entry.bpm = readDouble (text, -1.0);
                                  if (id == rkbTempoBattito) entry.battito = readInt (text, 0);
                              });
            if (entry.isValid() && ! inRange (entry))
                library.addReadingNote ("a TEMPO of \"" + track->name + "\" is out of range (Inizio " + juce::String (entry.inizio) + ", Bpm "
                                        + juce::String (entry.bpm) + "): left out");
            else if (entry.isValid())
                track->tempos.push_back (entry);
        }
        else if (parent == rkbTrack && element == rkbNodeKindName (rkbPositionMark))
        {
            kind = rkbPositionMark;
            RkbMarkEntry entry;
            forEachAttribute (attributes, kind, [&entry] (int id, std::string_view text)
                              {
                                  if (id == rkbMarkType) entry.type = readInt (text, -1);
                                  if (id == rkbMarkStart) entry.start = readDouble (text, 0.0);
                                  if (id == rkbMarkEnd) entry.end = readDouble (text, 0.0);
                                  if (id == rkbMarkNum) entry.num = readInt (text, 0);
                              });
            if (entry.isValid() && ! inRange (entry))
                library.addReadingNote ("a POSITION_MARK of \"" + track->name + "\" is out of range (Start " + juce::String (entry.start)
                                        + "): left out");
            else if (entry.isValid())
                track->marks.push_back (entry);
        }
        else if ((parent == rkbPlaylists || parent == rkbNode) && element == rkbNodeKindName (rkbNode))
        {
            kind = rkbNode;
            auto node = std::make_unique<RawNode>();
            forEachAttribute (attributes, kind, [&node] (int id, std::string_view text)
                              {
                                  if (id == rkbNodeType) node->type = readInt (text, -1);
                                  if (id == rkbNodeName) node->name = textOf (text);
                                  if (id == rkbNodeKeyType) node->keyType = readInt (text, -2);
                              });
            auto* raw = node.get();
            (openNodes.empty() ? topNodes : openNodes.back()->children).push_back (std::move (node));
            openNodes.push_back (raw);
        }
        else if (parent == rkbNode && element == rkbNodeKindName (rkbPlaylistEntry))
        {
            kind = rkbPlaylistEntry;
            forEachAttribute (attributes, kind, [this] (int id, std::string_view text)
                              {
                                  if (id == rkbEntryKey)
                                      openNodes.back()->keys.emplace_back (text);
                              });
        }

        // What this reader does not take is passed over whole, so that its content costs little.
        if (kind == -1 || kind == rkbTempo || kind == rkbPositionMark || kind == rkbPlaylistEntry)
            xml->skipContent();

        kinds.push_back (kind);
    }

    void endElement (std::string_view, std::string_view) override
    {
        if (kinds.empty())
            return;

        const auto kind = kinds.back();
        kinds.pop_back();

        if (kind == rkbTrack)
            finishTrack();
        else if (kind == rkbNode)
            openNodes.pop_back();
    }

    template <typename Use>
    static void forEachAttribute (const char* const* attributes, int kind, Use&& use)
    {
        for (auto* a = attributes; a != nullptr && a[0] != nullptr; a += 2)
        {
            const auto entry = findRkbAttribute (a[0], kind);
            if (isValidRkbEntry (entry))
                use (entry.id, std::string_view (a[1]));
        }
    }

    void startTrack (const char* const* attributes)
    {
        track = core::Ref<RkbTrackModel> (new RkbTrackModel());
        track->id = ++trackCounter;

        forEachAttribute (attributes, rkbTrack, [this] (int id, std::string_view text) { setTrackAttribute (*track, id, text); });

        if (track->kindIsLast)
            track->fileFormat = 0;

        refuseOutOfRange (*track, library);

        // Size x 8 / ms in 64 bits: a video of several gigabytes overflows 32; a TotalTime past
        // any real track's gives no estimate rather than an overflow.
        if (track->bitrate == 0 && track->duration > 0 && track->duration < std::numeric_limits<std::int64_t>::max() / 1000
            && track->size > 0)
        {
            const auto milliseconds = track->duration * 1000;
            const auto estimate = static_cast<__int128> (track->size) * 8 / milliseconds;
            track->bitrate = -clampedInt (static_cast<std::int64_t> (std::min<__int128> (estimate, std::numeric_limits<std::int64_t>::max())));
        }
    }

    void finishTrack()
    {
        if (track == nullptr)
            return;

        // A TrackID taken twice: the playlists' Keys cannot say which of the two they mean, so
        // the later track is left out and told, never listed under another id (a later
        // track's TrackID, which its entries would then find).
        if (auto* first = library.findTrack (track->id))
        {
            const auto note = "TrackID " + juce::String (track->id) + " of \"" + track->name + "\" is already \"" + first->name
                              + "\"'s: skipped";
            reader.duplicateNotes.add (note);
            library.addReadingNote (note);
            trace::trace ("RkbLibraryReader", note);
            track = nullptr;
            ++trackIndex;
            return;
        }

        // Held until the import or the browser is done with them: no room to grow.
        track->marks.shrink_to_fit();
        track->tempos.shrink_to_fit();
        library.addTrack (track);
        tracksRead.push_back (track);
        const auto index = trackIndex++;

        for (auto* listener : std::vector<RkbLibraryReaderListener*> (reader.listeners))
            listener->trackRead (&reader, index, juce::jmax (announced, index + 1), track.get());

        track = nullptr;
        pause.afterItem();
    }

    //==========================================================================
    bool readPlaylists()
    {
        const auto* tops = &topNodes;
        if (topNodes.size() == 1 && isRootNode (*topNodes.front()))
            tops = &topNodes.front()->children;

        total = juce::jmax (1, countNodes (topNodes));

        for (const auto& node : *tops)
        {
            readNode (*node, nullptr);
            pause.afterItem();
        }

        return true;
    }

    void readNode (const RawNode& raw, RkbPlaylistModel* parent)
    {
        if (raw.type != 0 && raw.type != 1)
            return;

        core::Ref<RkbPlaylistModel> model (new RkbPlaylistModel());
        model->id = ++playlistCounter;
        model->folder = raw.type == 0;
        model->name = raw.name;

        if (parent != nullptr)
            parent->children.push_back (model);

        if (model->folder)
        {
            for (const auto& child : raw.children)
            {
                readNode (*child, model.get());
                pause.afterItem();
            }
        }
        else
        {
            for (const auto& key : raw.keys)
            {
                RkbTrackModel* found = nullptr;

                if (raw.keyType == 1)
                {
                    const auto path = pathOfLocation (key);
                    found = path.isNotEmpty() ? library.findTrackByLocation (path) : nullptr;
                }
                else
                {
                    // Without KeyType (or with one this reader does not know), a Key is a TrackID,
                    // the form every rekordbox writes.
                    std::int64_t id = 0;
                    found = readRkbInteger (key, id) ? library.findTrack (id) : nullptr;
                }

                if (found != nullptr)
                    model->tracks.push_back (core::Ref<RkbTrackModel> (found));
            }
        }

        library.addPlaylist (model);
        if (parent == nullptr)
            library.addRootPlaylist (model);

        for (auto* listener : std::vector<RkbLibraryReaderListener*> (reader.listeners))
            listener->playlistRead (&reader, model->id, total, model.get());
    }

    RkbLibraryReader& reader;
    RkbLibrary& library;
    const bool headerOnly;
    core::XmlEventReader* xml = nullptr;
    LibraryReadingPause pause;

    std::vector<int> kinds;
    bool sawDocument = false, sawCollection = false, sawPlaylists = false;

    core::Ref<RkbTrackModel> track;
    std::vector<core::Ref<RkbTrackModel>> tracksRead;
    std::int64_t trackCounter = 0;
    int trackIndex = 0, announced = 0;

    std::vector<std::unique_ptr<RawNode>> topNodes;
    std::vector<RawNode*> openNodes;
    std::int64_t playlistCounter = 0;
    int total = 1;
};

//==============================================================================
RkbLibraryReader::RkbLibraryReader (RkbLibrary& libraryToFill) : library (libraryToFill) {}
RkbLibraryReader::~RkbLibraryReader() = default;

void RkbLibraryReader::addListener (RkbLibraryReaderListener* listener)
{
    if (listener != nullptr && std::find (listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back (listener);
}

void RkbLibraryReader::removeListener (RkbLibraryReaderListener* listener)
{
    listeners.erase (std::remove (listeners.begin(), listeners.end(), listener), listeners.end());
}

bool RkbLibraryReader::open (const juce::File& fileToRead)
{
    file = fileToRead;
    bytes = nullptr;
    numBytes = 0;
    return start (fileToRead.getFullPathName());
}

bool RkbLibraryReader::openBytes (const void* data, std::size_t size, const juce::String& bytesName)
{
    file = juce::File();
    bytes = data;
    numBytes = size;
    return start (bytesName);
}

bool RkbLibraryReader::start (const juce::String& inputName)
{
    name = inputName;
    failure = {};
    opened = runReading (true);
    return opened;
}

void RkbLibraryReader::close()
{
    opened = false;
    bytes = nullptr;
    numBytes = 0;
}

void RkbLibraryReader::stop() noexcept
{
    // The file is still read to its end for the playlist tree: only the models of the tracks
    // after the stop are not made.
    stopFlag.store (true, std::memory_order_relaxed);
}

bool RkbLibraryReader::read()
{
    if (! opened)
        return false;

    return runReading (false);
}

bool RkbLibraryReader::runReading (bool headerOnly)
{
    Handler handler (*this, headerOnly);
    core::XmlEventReader xml (handler);
    handler.xml = &xml;

    if (! headerOnly)
        duplicateNotes.clear();

    const auto outcome = bytes != nullptr || file == juce::File() ? xml.readBytes (bytes != nullptr ? bytes : "", numBytes, name)
                                                                  : xml.readFile (file);

    if (outcome == core::XmlEventReader::Outcome::failed)
    {
        failure = xml.getFailure();

        if (! headerOnly)
        {
            // Nothing half-listed: a damaged file shows as empty, with the reason told once.
            const auto productName = library.productName, version = library.version, company = library.company;
            library.clear();
            library.productName = productName;
            library.version = version;
            library.company = company;
        }

        return false;
    }

    if (! handler.sawDocument)
    {
        failure = { name, 0, 0, "the document is empty" };
        return false;
    }

    if (headerOnly)
        return true;

    if (handler.sawPlaylists)
        handler.readPlaylists();

    if (! handler.sawCollection && ! handler.sawPlaylists)
    {
        failure = { name, 0, 0, "the file holds neither COLLECTION nor PLAYLISTS" };
        return false;
    }

    return true;
}

} // namespace tracks

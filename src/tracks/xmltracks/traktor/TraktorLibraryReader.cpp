#include "tracks/xmltracks/traktor/TraktorLibraryReader.h"

#include "lube/types/StringTypes.h"

#include "tracks/ComposedBeatGrid.h"
#include "tracks/CueLoops.h"
#include "tracks/EmptyBeatGrid.h"
#include "tracks/StraightBeatGrid.h"

#include <cmath>

namespace tracks
{

namespace
{
using namespace xml_library_text;

constexpr int gridMarker = 4;
constexpr int loopCue = 5;
constexpr int firstKeyVersion = 16; // from this VERSION on the key is MUSICAL_KEY's

enum Kind
{
    unread = -1,
    nml,
    collection,
    entry,
    location,
    album,
    info,
    tempo,
    loudness,
    cue,
    musicalKey,
    playlists,
    node,
    subnodes,
    playlist,
    playlistEntry,
    primaryKey,
};

/** A NODE below PLAYLISTS as read, resolved against the tracks once the file has been read. */
struct RawNode
{
    bool hasName = false;
    juce::String name, type;
    bool hasSubnodes = false, hasPlaylist = false;
    std::int64_t count = 0, entries = 0;
    std::vector<std::unique_ptr<RawNode>> children;
    std::vector<juce::String> keys; // the keys of TYPE "TRACK"
};

bool isDriveLetter (const juce::String& volume)
{
    return volume.length() == 2 && juce::CharacterFunctions::isLetter (volume[0]) && volume[1] == ':';
}

int countNodes (const RawNode& raw)
{
    int count = 1;
    for (const auto& child : raw.children)
        count += countNodes (*child);
    return count;
}

template <typename Use>
void forEachAttribute (const char* const* attributes, Use&& use)
{
    for (auto* a = attributes; a != nullptr && a[0] != nullptr; a += 2)
        use (std::string_view (a[0]), std::string_view (a[1]));
}
} // namespace

//==============================================================================
std::unique_ptr<BeatGridBase> TraktorTrackModel::makeBeatGrid() const
{
    std::vector<double> markers;
    for (const auto& record : cues)
        if (record.type == gridMarker && std::isfinite (record.start))
            markers.push_back (record.start);

    // The grid is built on the tempo: without a positive one nothing below may divide by it.
    if (markers.empty() || ! (bpm > 0.0) || ! std::isfinite (bpm))
        return std::make_unique<EmptyBeatGrid>();

    const auto length = duration * 1000.0;
    auto first = std::make_unique<StraightBeatGrid> (bpm, markers.front(), length, markers.front());
    first->setMasterDownBeat (markers.front());

    if (markers.size() == 1)
        return first;

    auto composed = std::make_unique<ComposedBeatGrid> (bpm, length);
    composed->addSubGrid (std::move (first));
    for (std::size_t i = 1; i < markers.size(); ++i)
    {
        const auto sections = composed->getNumSubGrids();
        composed->split (markers[i], bpm);
        if (composed->getNumSubGrids() != sections)
            composed->setMasterDownBeat (markers[i]);
    }
    return composed;
}

void TraktorTrackModel::fillCueLoops (CueLoops& cueLoops) const
{
    auto index = firstCueIndex;
    for (const auto& record : cues)
    {
        if (index >= firstCueIndex + maximumCues)
            break;

        if (record.type == loopCue)
            cueLoops.set (index, record.start, record.start + record.length);
        else
            cueLoops.setCue (index, record.start);
        ++index;
    }
}

//==============================================================================
juce::String TraktorLibraryReader::pathOf (const juce::String& volume, const juce::String& directoryAndFile)
{
    const auto rest = directoryAndFile.replace ("/:", "/");
    if (isDriveLetter (volume))
        return volume + rest;
    // A volume name is the name of a mounted disk: the path is read from this machine's root.
    return rest.startsWithChar ('/') || rest.isEmpty() ? rest : "/" + rest;
}

juce::String TraktorLibraryReader::pathOfKey (const juce::String& key)
{
    const auto separator = key.indexOf ("/:");
    if (separator < 0)
        return key;
    return pathOf (key.substring (0, separator), key.substring (separator));
}

juce::String TraktorLibraryReader::musicalKeyText (std::int64_t value)
{
    static const char* const keys[] = { "C",  "Db",  "D",  "Eb",  "E",  "F",  "Gb",  "G",  "Ab",  "A",  "Bb",  "B",
                                        "Cm", "Dbm", "Dm", "Ebm", "Em", "Fm", "Gbm", "Gm", "Abm", "Am", "Bbm", "Bm" };
    return value >= 0 && value < 24 ? juce::String (keys[value]) : juce::String();
}

//==============================================================================
struct TraktorLibraryReader::TraktorHandler : Handler
{
    TraktorHandler (TraktorLibraryReader& r, bool header) : Handler (r), headerOnly (header) {}

    void startElement (std::string_view element, const char* const* attributes) override
    {
        const auto parent = kinds.empty() ? -2 : kinds.back();
        auto kind = static_cast<int> (unread);

        if (parent == -2)
        {
            if (element != "NML")
            {
                xml->refuse ("the document is no Traktor collection (its element is not NML)");
                return;
            }
            kind = nml;
            sawDocument = true;
            forEachAttribute (attributes, [this] (std::string_view n, std::string_view v)
                              {
                                  if (n == "VERSION")
                                  {
                                      hasVersion = true;
                                      version = integer32 (v);
                                  }
                              });
            if (headerOnly)
            {
                xml->stop();
                kinds.push_back (kind);
                return;
            }
        }
        else if (parent == nml && hasVersion && element == "COLLECTION" && ! sawCollection)
        {
            kind = collection;
            sawCollection = true;
            forEachAttribute (attributes, [this] (std::string_view n, std::string_view v)
                              {
                                  if (n == "ENTRIES")
                                      announced = integer32 (v);
                              });
            if (announced == 0)
                kind = unread;
        }
        else if (parent == nml && hasVersion && element == "PLAYLISTS" && ! sawPlaylists)
        {
            kind = playlists;
            sawPlaylists = true;
        }
        else if (parent == collection && ! reader.isStopped())
        {
            kind = entry;
            startEntry (attributes);
        }
        else if (parent == entry)
            kind = readEntryChild (element, attributes);
        else if ((parent == playlists && rootNode == nullptr) || parent == subnodes)
        {
            if (element == "NODE")
            {
                kind = node;
                auto raw = std::make_unique<RawNode>();
                forEachAttribute (attributes, [&raw] (std::string_view n, std::string_view v)
                                  {
                                      if (n == "NAME")
                                      {
                                          raw->hasName = true;
                                          raw->name = text (v);
                                      }
                                      else if (n == "TYPE")
                                          raw->type = text (v);
                                  });
                auto* made = raw.get();
                if (parent == playlists)
                    rootNode = std::move (raw);
                else
                    openNodes.back()->children.push_back (std::move (raw));
                openNodes.push_back (made);
            }
        }
        else if (parent == node && element == "SUBNODES" && ! openNodes.back()->hasSubnodes)
        {
            kind = subnodes;
            openNodes.back()->hasSubnodes = true;
            forEachAttribute (attributes, [this] (std::string_view n, std::string_view v)
                              {
                                  if (n == "COUNT")
                                      openNodes.back()->count = integer (v);
                              });
        }
        else if (parent == node && element == "PLAYLIST" && ! openNodes.back()->hasPlaylist)
        {
            kind = playlist;
            openNodes.back()->hasPlaylist = true;
            forEachAttribute (attributes, [this] (std::string_view n, std::string_view v)
                              {
                                  if (n == "ENTRIES")
                                      openNodes.back()->entries = integer (v);
                              });
        }
        else if (parent == playlist)
        {
            kind = playlistEntry;
            sawPrimaryKey = false;
        }
        else if (parent == playlistEntry && element == "PRIMARYKEY" && ! sawPrimaryKey)
        {
            kind = primaryKey;
            sawPrimaryKey = true;
            bool isTrack = false, hasKey = false;
            juce::String key;
            forEachAttribute (attributes, [&] (std::string_view n, std::string_view v)
                              {
                                  if (n == "TYPE")
                                      isTrack = v == "TRACK";
                                  else if (n == "KEY")
                                  {
                                      hasKey = true;
                                      key = text (v);
                                  }
                              });
            if (isTrack && hasKey)
                openNodes.back()->keys.push_back (key);
        }

        // What this reader does not take is passed over whole, so that its content costs little.
        if (kind == unread || kind == location || kind == album || kind == info || kind == tempo || kind == loudness
            || kind == cue || kind == musicalKey || kind == primaryKey)
            xml->skipContent();

        kinds.push_back (kind);
    }

    void endElement (std::string_view, std::string_view) override
    {
        if (kinds.empty())
            return;
        const auto kind = kinds.back();
        kinds.pop_back();

        if (kind == entry)
            finishEntry();
        else if (kind == node)
            openNodes.pop_back();
    }

    //==========================================================================
    void startEntry (const char* const* attributes)
    {
        track = core::Ref<TraktorTrackModel> (new TraktorTrackModel());
        volume = directory = fileName = {};
        scratch = {};
        forEachAttribute (attributes, [this] (std::string_view n, std::string_view v)
                          {
                              if (n == "TITLE") track->title = text (v);
                              else if (n == "ARTIST") track->artist = text (v);
                          });
        track->id = ++trackCounter;
    }

    int readEntryChild (std::string_view element, const char* const* attributes)
    {
        auto& t = *track;

        if (element == "LOCATION")
        {
            forEachAttribute (attributes, [this] (std::string_view n, std::string_view v)
                              {
                                  if (n == "VOLUME") volume = text (v);
                                  else if (n == "DIR") directory = text (v);
                                  else if (n == "FILE") fileName = text (v);
                              });
            t.setLocation (pathOf (volume, directory + fileName));
            return location;
        }
        if (element == "ALBUM")
        {
            forEachAttribute (attributes, [&t] (std::string_view n, std::string_view v)
                              {
                                  if (n == "TRACK") t.trackNumber = integer32 (v);
                                  else if (n == "TITLE") t.album = text (v);
                              });
            return album;
        }
        if (element == "INFO")
        {
            forEachAttribute (attributes, [this, &t] (std::string_view n, std::string_view v)
                              {
                                  if (n == "BITRATE") t.bitrate = static_cast<int> (integer32 (v) / 1000);
                                  else if (n == "GENRE") t.genre = text (v);
                                  else if (n == "LABEL") t.label = text (v);
                                  else if (n == "COMMENT") t.comments = lube::StringType::limitLength (text (v)); // all a row shows
                                  else if (n == "REMIXER") t.remixer = text (v);
                                  else if (n == "PRODUCER") t.producer = text (v);
                                  else if (n == "MIX") t.mix = text (v);
                                  else if (n == "PLAYCOUNT") t.playCount = integer32 (v);
                                  else if (n == "RANKING") t.rating = integer32 (v);
                                  else if (n == "PLAYTIME") t.duration = static_cast<double> (integer32 (v));
                                  else if (n == "IMPORT_DATE") t.importDate = date (v);
                                  else if (n == "RELEASE_DATE") t.year = integer32 (v);
                                  else if (n == "FILESIZE")
                                  {
                                      const auto kilobytes = integer (v);
                                      t.size = std::abs (kilobytes) < std::numeric_limits<std::int64_t>::max() / 1024 ? kilobytes * 1024 : 0;
                                  }
                                  else if (n == "KEY" && version < firstKeyVersion) t.key = text (v);
                              });
            return info;
        }
        if (element == "TEMPO")
        {
            forEachAttribute (attributes, [&t] (std::string_view n, std::string_view v)
                              {
                                  if (n == "BPM") t.bpm = real (v);
                              });
            return tempo;
        }
        if (element == "LOUDNESS")
        {
            forEachAttribute (attributes, [&t] (std::string_view n, std::string_view v)
                              {
                                  if (n == "PERCEIVED_DB") t.gain = static_cast<float> (real (v));
                              });
            return loudness;
        }
        if (element == "CUE_V2")
        {
            forEachAttribute (attributes, [this] (std::string_view n, std::string_view v)
                              {
                                  if (n == "TYPE")
                                  {
                                      const auto type = integer (v);
                                      if (type >= 0 && type <= loopCue)
                                          scratch.type = static_cast<int> (type);
                                  }
                                  else if (n == "START") scratch.start = real (v);
                                  else if (n == "LEN") scratch.length = real (v);
                                  else if (n == "HOTCUE") scratch.number = integer32 (v);
                              });
            if (scratch.type != -1)
                t.cues.push_back (scratch);
            return cue;
        }
        if (element == "MUSICAL_KEY" && version >= firstKeyVersion)
        {
            forEachAttribute (attributes, [&t] (std::string_view n, std::string_view v)
                              {
                                  if (n == "VALUE")
                                  {
                                      const auto keyText = musicalKeyText (integer (v));
                                      if (keyText.isNotEmpty())
                                          t.key = keyText;
                                  }
                              });
            return musicalKey;
        }
        return unread;
    }

    void finishEntry()
    {
        if (track == nullptr)
            return;
        track->refuseOutOfRange (library);
        library.addTrack (track);
        const auto index = entryIndex++;
        notifyTrack (index, juce::jmax (announced, index + 1), track.get());
        track = nullptr;
        pause.afterItem();
    }

    //==========================================================================
    void finish() override
    {
        if (rootNode == nullptr)
            return;
        total = juce::jmax (1, countNodes (*rootNode) - 1);
        readSubnodes (*rootNode, nullptr);
    }

    void readSubnodes (const RawNode& raw, XmlPlaylistModel* parent)
    {
        if (! raw.hasSubnodes || raw.count == 0)
            return;
        for (const auto& child : raw.children)
            readNode (*child, parent);
    }

    void readNode (const RawNode& raw, XmlPlaylistModel* parent)
    {
        if (! raw.hasName)
            return;
        const auto n = juce::jmin (5, raw.name.length());
        if (raw.name.substring (0, n) == juce::String ("$ROOT").substring (0, n))
            return;

        core::Ref<XmlPlaylistModel> model;
        if (raw.type == "FOLDER")
        {
            model = new XmlPlaylistModel();
            model->id = ++playlistCounter;
            model->folder = true;
            model->name = raw.name;
            if (parent != nullptr)
                parent->children.push_back (model);
            readSubnodes (raw, model.get());
        }
        else if (raw.type == "PLAYLIST")
        {
            model = new XmlPlaylistModel();
            model->id = ++playlistCounter;
            model->name = raw.name == "_LOOPS" ? juce::translate ("All Samples")
                          : raw.name == "_RECORDINGS" ? juce::translate ("All Recordings")
                                                      : raw.name;
            if (parent != nullptr)
                parent->children.push_back (model);

            if (raw.hasPlaylist && raw.entries != 0)
                for (const auto& key : raw.keys)
                    if (auto* found = library.findTrackByLocation (pathOfKey (key)))
                        model->tracks.push_back (core::Ref<XmlTrackModel> (found));
        }
        else
            return;

        library.addPlaylist (model);
        if (parent == nullptr)
            library.addRootPlaylist (model);
        notifyPlaylist (model->id, total, model.get());
        pause.afterItem();
    }

    const bool headerOnly;
    LibraryReadingPause pause;
    std::vector<int> kinds;
    bool hasVersion = false, sawCollection = false, sawPlaylists = false, sawPrimaryKey = false;
    int version = 0, announced = 0, entryIndex = 0, total = 1;

    core::Ref<TraktorTrackModel> track;
    juce::String volume, directory, fileName;
    XmlCueRecord scratch;
    std::int64_t trackCounter = 0, playlistCounter = 0;

    std::unique_ptr<RawNode> rootNode;
    std::vector<RawNode*> openNodes;
};

std::unique_ptr<XmlLibraryReader::Handler> TraktorLibraryReader::makeHandler (bool headerOnly)
{
    return std::make_unique<TraktorHandler> (*this, headerOnly);
}

} // namespace tracks

#include "tracks/xmltracks/vdj/VdjLibraryReader.h"

#include "lube/types/StringTypes.h"

#include "tracks/CueLoops.h"
#include "tracks/DateText.h"
#include "tracks/EmptyBeatGrid.h"
#include "tracks/StraightBeatGrid.h"

#include <cmath>

namespace tracks
{

namespace
{
using namespace xml_library_text;

enum Kind
{
    unread = -1,
    database,
    song,
    songChild,
    comment,
    folder,
    folderSong,
};

struct RawFolder
{
    juce::String name, path;
    bool hasName = false;
    std::vector<juce::String> songs;
};

template <typename Use>
void forEachAttribute (const char* const* attributes, Use&& use)
{
    for (auto* a = attributes; a != nullptr && a[0] != nullptr; a += 2)
        use (std::string_view (a[0]), std::string_view (a[1]));
}

/** The text after the last "\" or "/" and before the last "." that follows it. */
juce::String titleOfPath (const juce::String& path)
{
    const auto separator = juce::jmax (path.lastIndexOfChar ('\\'), path.lastIndexOfChar ('/'));
    const auto name = path.substring (separator + 1);
    const auto dot = name.lastIndexOfChar ('.');
    return dot >= 0 ? name.substring (0, dot) : name;
}
} // namespace

//==============================================================================
std::unique_ptr<BeatGridBase> VdjTrackModel::makeBeatGrid() const
{
    if (! (bpm > 0.0) || ! std::isfinite (bpm) || duration == 0.0)
        return std::make_unique<EmptyBeatGrid>();

    auto grid = std::make_unique<StraightBeatGrid> (bpm, phase, duration * 1000.0, phase);
    grid->setMasterDownBeat (phase);
    return grid;
}

void VdjTrackModel::fillCueLoops (CueLoops& cueLoops) const
{
    if (duration == 0.0)
        return;

    auto index = firstCueIndex;
    for (const auto& record : cues)
    {
        if (index >= firstCueIndex + maximumCues)
            break;
        cueLoops.setCue (index++, record.start);
    }
}

double VdjLibraryReader::bpmOfSamplesPerBeat (double samples) noexcept
{
    // A Bpm of 0 or below would give an infinite or negative tempo: no tempo instead.
    if (! (samples > 0.0))
        return 0.0;
    const auto bpm = VdjTrackModel::sampleRate / samples * 60.0;
    return std::isfinite (bpm) ? bpm : 0.0;
}

float VdjLibraryReader::gainOf (std::int64_t value) noexcept
{
    const auto gain = static_cast<double> (value) * VdjTrackModel::gainStep - 30.0;
    return static_cast<float> (juce::jmax (-12.0, gain));
}

//==============================================================================
struct VdjLibraryReader::VdjHandler : Handler
{
    VdjHandler (VdjLibraryReader& r, bool header) : Handler (r), headerOnly (header) {}

    void startElement (std::string_view element, const char* const* attributes) override
    {
        const auto parent = kinds.empty() ? -2 : kinds.back();
        auto kind = static_cast<int> (unread);

        if (parent == -2)
        {
            if (element != "VirtualDJ_Database")
            {
                xml->refuse ("the document is no VirtualDJ database (its element is not VirtualDJ_Database)");
                return;
            }
            kind = database;
            sawDocument = true;
            forEachAttribute (attributes, [this] (std::string_view n, std::string_view v)
                              {
                                  if (n == "Version")
                                  {
                                      hasVersion = true;
                                      // VirtualDJ 8 and later write "8.x" or a year ("2021").
                                      newerDatabase = integer (v) >= 8;
                                  }
                              });
            if (headerOnly)
                xml->stop();
        }
        else if (parent == database && hasVersion && element == "Song" && ! reader.isStopped())
        {
            kind = song;
            startSong (attributes);
        }
        else if (parent == database && hasVersion && element == "VirtualFolder")
        {
            kind = folder;
            auto raw = std::make_unique<RawFolder>();
            forEachAttribute (attributes, [&raw] (std::string_view n, std::string_view v)
                              {
                                  if (n == "Name")
                                  {
                                      raw->hasName = true;
                                      raw->name = text (v);
                                  }
                                  else if (n == "Path")
                                      raw->path = text (v);
                              });
            folders.push_back (std::move (raw));
        }
        else if (parent == folder && element == "Song")
        {
            kind = folderSong;
            forEachAttribute (attributes, [this] (std::string_view n, std::string_view v)
                              {
                                  if (n == "FilePath")
                                      folders.back()->songs.push_back (text (v));
                              });
        }
        else if (parent == song)
            kind = readSongChild (element, attributes);

        if (kind == unread || kind == songChild || kind == folderSong)
            xml->skipContent();

        kinds.push_back (kind);
    }

    void endElement (std::string_view, std::string_view content) override
    {
        if (kinds.empty())
            return;
        const auto kind = kinds.back();
        kinds.pop_back();

        if (kind == comment && track != nullptr)
            track->comments = lube::StringType::limitLength (text (content)); // all a row shows
        else if (kind == song)
            finishSong();
    }

    void startSong (const char* const* attributes)
    {
        track = core::Ref<VdjTrackModel> (new VdjTrackModel());
        scratch = { 0, 0.0, 0.0, -1 };
        forEachAttribute (attributes, [this] (std::string_view n, std::string_view v)
                          {
                              if (n == "FilePath") track->setLocation (text (v));
                              else if (n == "FileSize") track->size = integer (v);
                          });
        track->id = ++trackCounter;
        track->title = titleOfPath (track->fullPath);
        songLength = -1.0;
        newerSong = newerDatabase;
        tagsKey = {};
    }

    int readSongChild (std::string_view element, const char* const* attributes)
    {
        auto& t = *track;

        if (element == "Display")
            forEachAttribute (attributes, [&t] (std::string_view n, std::string_view v)
                              {
                                  if (n == "Author") t.artist = text (v);
                                  else if (n == "Title") t.title = v.empty() ? titleOfPath (t.fullPath) : text (v);
                                  else if (n == "Genre") t.genre = text (v);
                                  else if (n == "Album") t.album = text (v);
                                  else if (n == "Year") t.year = integer32 (v);
                              });
        else if (element == "Infos")
            forEachAttribute (attributes, [this, &t] (std::string_view n, std::string_view v)
                              {
                                  // Samples at 44.1 kHz in the older form, seconds in VirtualDJ 8's:
                                  // which one is known once the song has been read.
                                  if (n == "SongLength") songLength = real (v);
                                  else if (n == "FirstSeen") t.importDate = readDateText (text (v));
                                  else if (n == "PlayCount") t.playCount = integer32 (v);
                                  else if (n == "Bitrate") t.bitrate = integer32 (v);
                                  else if (n == "Stars") t.rating = integer32 (v);
                                  else if (n == "Gain" && ! v.empty()) t.gain = gainOf (integer (v));
                              });
        else if (element == "BPM")
            forEachAttribute (attributes, [&t] (std::string_view n, std::string_view v)
                              {
                                  if (n == "Bpm" && ! v.empty()) t.bpm = bpmOfSamplesPerBeat (real (v));
                                  else if (n == "BeatPhase") t.beatPhase = static_cast<std::int16_t> (integer (v));
                              });
        else if (element == "FAME")
            forEachAttribute (attributes, [&t] (std::string_view n, std::string_view v)
                              {
                                  if (n == "Key") t.key = text (v);
                              });
        else if (element == "Tags")
        {
            // VirtualDJ 8: the song's tags.
            newerSong = true;
            forEachAttribute (attributes, [this, &t] (std::string_view n, std::string_view v)
                              {
                                  if (n == "Author") t.artist = text (v);
                                  else if (n == "Title") t.title = v.empty() ? titleOfPath (t.fullPath) : text (v);
                                  else if (n == "Genre") t.genre = text (v);
                                  else if (n == "Album") t.album = text (v);
                                  else if (n == "Year") t.year = integer32 (v);
                                  else if (n == "Composer") t.producer = text (v);
                                  else if (n == "Remix") t.remixer = text (v);
                                  else if (n == "Label") t.label = text (v);
                                  else if (n == "TrackNumber") t.trackNumber = integer32 (v);
                                  else if (n == "Stars") t.rating = integer32 (v);
                                  else if (n == "Key") tagsKey = text (v);
                              });
        }
        else if (element == "Scan")
        {
            // VirtualDJ 8's analysis: Bpm in seconds per beat, the key as a text.
            newerSong = true;
            forEachAttribute (attributes, [&t] (std::string_view n, std::string_view v)
                              {
                                  if (n == "Bpm" && ! v.empty())
                                  {
                                      const auto seconds = real (v);
                                      // An absurd tempo is refused, and told, with the other values.
                                      t.bpm = seconds > 0.0 ? 60.0 / seconds : 0.0;
                                  }
                                  else if (n == "Key" && t.key.isEmpty()) t.key = text (v);
                              });
        }
        else if (element == "Poi")
        {
            // VirtualDJ 8's points, in seconds: the grid's first beat, and cue points.
            newerSong = true;
            juce::String type;
            double position = -1.0;
            int number = -1;
            forEachAttribute (attributes, [&] (std::string_view n, std::string_view v)
                              {
                                  if (n == "Type") type = text (v);
                                  else if (n == "Pos" && ! v.empty()) position = real (v) * 1000.0;
                                  else if (n == "Num") number = integer32 (v);
                              });
            if (type == "beatgrid" && position >= 0.0)
                t.phase = position;
            else if ((type.isEmpty() || type == "cue") && position >= 0.0)
                t.cues.push_back ({ 0, position, 0.0, number });
        }
        else if (element == "Comment")
            return comment;
        else if (element == "Cue")
        {
            forEachAttribute (attributes, [this] (std::string_view n, std::string_view v)
                              {
                                  if (n == "Num") scratch.number = integer32 (v);
                                  else if (n == "Pos") scratch.start = real (v) / VdjTrackModel::sampleRate * 1000.0;
                              });
            if (scratch.start >= 0.0)
                t.cues.push_back (scratch);
        }
        else
            return unread;

        return songChild;
    }

    void finishSong()
    {
        if (track == nullptr)
            return;
        if (songLength != -1.0)
            track->duration = newerSong ? songLength : songLength / VdjTrackModel::sampleRate;
        if (track->key.isEmpty())
            track->key = tagsKey;
        track->refuseOutOfRange (library);
        library.addTrack (track);
        notifyTrack (songIndex++, 0, track.get());
        track = nullptr;
        pause.afterItem();
    }

    //==========================================================================
    void finish() override
    {
        if (folders.empty())
            return;

        core::Ref<XmlPlaylistModel> top (new XmlPlaylistModel());
        top->id = ++playlistCounter;
        top->folder = true;
        top->name = "Virtual-Folders";
        library.addPlaylist (top);
        library.addRootPlaylist (top);
        notifyPlaylist (top->id, 0, top.get());

        std::vector<core::Ref<XmlPlaylistModel>> read;
        std::int64_t index = 0;
        for (const auto& raw : folders)
        {
            if (! raw->hasName)
                continue;

            core::Ref<XmlPlaylistModel> model (new XmlPlaylistModel());
            model->id = ++playlistCounter;
            model->folder = model->virtualFolder = true;
            model->name = raw->name;
            model->path = raw->path;
            model->fullPath = raw->path.isNotEmpty() ? raw->path + "/" + raw->name : raw->name;

            core::Ref<XmlPlaylistModel> songs (new XmlPlaylistModel());
            songs->id = ++playlistCounter;
            songs->name = "Folder-Tracks";
            for (const auto& path : raw->songs)
                if (auto* found = library.findTrackByLocation (path))
                    songs->tracks.push_back (core::Ref<XmlTrackModel> (found));
            model->children.push_back (songs);
            library.addPlaylist (songs);

            library.addPlaylist (model);
            read.push_back (model);
            notifyPlaylist (index++, 0, model.get());
            pause.afterItem();
        }

        // Each folder goes below the first folder whose own path is its Path.
        std::unordered_map<juce::String, XmlPlaylistModel*> byFullPath;
        for (const auto& model : read)
            byFullPath.emplace (model->fullPath, model.get());

        for (const auto& model : read)
        {
            const auto found = byFullPath.find (model->path);
            auto* parent = found != byFullPath.end() && found->second != model.get() ? found->second : top.get();
            parent->children.push_back (model);
            pause.afterItem();
        }
    }

    const bool headerOnly;
    LibraryReadingPause pause;
    std::vector<int> kinds;
    bool hasVersion = false;
    /** VirtualDJ 8's form (by the database's Version, or a song's Tags, Scan or Poi). */
    bool newerDatabase = false, newerSong = false;
    double songLength = -1.0;
    juce::String tagsKey;
    core::Ref<VdjTrackModel> track;
    XmlCueRecord scratch;
    std::int64_t trackCounter = 0, playlistCounter = 0;
    int songIndex = 0;
    std::vector<std::unique_ptr<RawFolder>> folders;
};

std::unique_ptr<XmlLibraryReader::Handler> VdjLibraryReader::makeHandler (bool headerOnly)
{
    return std::make_unique<VdjHandler> (*this, headerOnly);
}

} // namespace tracks

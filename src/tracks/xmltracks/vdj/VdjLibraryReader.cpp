#include "tracks/xmltracks/vdj/VdjLibraryReader.h"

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
            forEachAttribute (attributes, [this] (std::string_view n, std::string_view)
                              {
                                  if (n == "Version")
                                      hasVersion = true;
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
            track->comments = text (content);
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
            forEachAttribute (attributes, [&t] (std::string_view n, std::string_view v)
                              {
                                  if (n == "SongLength") t.duration = real (v) / VdjTrackModel::sampleRate;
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

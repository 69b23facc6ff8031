#pragma once

#include "tracks/TrackSourceNodes.h"
#include "tracks/xmltracks/LibraryReadingPause.h"

#include "core/OutsideXmlStream.h"
#include "core/Ref.h"
#include "core/RefCounted.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tracks
{

class BeatGridBase;
class CueLoops;

/** One cue of a Traktor entry or a VirtualDJ song, in file order. Traktor types: 4 a grid
    marker, 5 a loop, 0 to 3 a cue point; VirtualDJ cues are all of type 0. */
struct XmlCueRecord
{
    int type = -1;
    double start = 0.0;  // ms
    double length = 0.0; // ms
    int number = -1;     // hot cue number; kept, never used
};

/** One track of a Traktor or VirtualDJ library, as read: plain fields from which the rows make
    the track properties. Shared through core::Ref by the library, its playlists and the rows;
    filled by one reader, then only read. */
struct XmlTrackModel : core::RefCounted
{
    std::int64_t id = 0; // 1, 2, 3 ... in file order

    juce::String title, artist, album, genre, label, comments, remixer, producer, mix, key;
    juce::String fullPath, fileName;
    int fileType = 0;
    bool video = false;
    int trackNumber = 0, bitrate = 0, playCount = 0, rating = 0, year = 0;
    double duration = 0.0; // seconds
    std::optional<juce::Time> importDate;
    std::int64_t size = 0; // bytes
    double bpm = 0.0;
    std::optional<float> gain; // dB
    std::vector<XmlCueRecord> cues;

    /** Sets the full path, the file type and the video flag from the extension, and the file
        name (the text after the last "/" or "\"). */
    void setLocation (const juce::String& path);

    /** Refuses each number outside its range (library_ranges), noting it in the library: the
        field is left empty, a cue out of range is dropped, the track is kept. */
    void refuseOutOfRange (LibraryModel& library);

    /** The grid the collection row shows, made from the model's tempo and cues. */
    virtual std::unique_ptr<BeatGridBase> makeBeatGrid() const = 0;
    /** The cue points and loops at indexes 9 to 24 in file order. */
    virtual void fillCueLoops (CueLoops& cues) const = 0;

    static constexpr int firstCueIndex = 9;
    static constexpr int maximumCues = 16;
};

/** A folder or playlist of a Traktor or VirtualDJ library. */
struct XmlPlaylistModel : core::RefCounted
{
    std::int64_t id = 0;
    bool folder = false;
    juce::String name;
    /** VirtualDJ's virtual folders: the Path attribute and the path of the folder itself. */
    juce::String path, fullPath;
    bool virtualFolder = false;

    std::vector<core::Ref<XmlTrackModel>> tracks;
    std::vector<core::Ref<XmlPlaylistModel>> children;
};

/** What a Traktor or VirtualDJ reader made of its file: the tracks in file order, looked up by
    full path through an index (the first track of a path wins, exact and case-sensitive), the
    playlists and the top-level ones. No lock: one thread fills it while nobody else reads it,
    then it is only read. */
class XmlLibrary : public LibraryModel
{
public:
    XmlLibrary() = default;

    void clear();
    void releaseTracks() override;
    bool makesTrackRows() const override { return true; }
    int getNumTracks() const override { return static_cast<int> (tracks.size()); }
    core::Ref<stuff::Row> takeTrackRow (stuff::Rows* list, int index) override;

    void addTrack (const core::Ref<XmlTrackModel>& track);
    XmlTrackModel* findTrackByLocation (const juce::String& fullPath) const;
    const std::vector<core::Ref<XmlTrackModel>>& getTracks() const noexcept { return tracks; }

    void addPlaylist (const core::Ref<XmlPlaylistModel>& playlist) { playlists.push_back (playlist); }
    void addRootPlaylist (const core::Ref<XmlPlaylistModel>& playlist) { rootPlaylists.push_back (playlist); }
    const std::vector<core::Ref<XmlPlaylistModel>>& getPlaylists() const noexcept { return playlists; }
    const std::vector<core::Ref<XmlPlaylistModel>>& getRootPlaylists() const noexcept { return rootPlaylists; }

private:
    std::vector<core::Ref<XmlTrackModel>> tracks;
    std::unordered_map<juce::String, XmlTrackModel*> byLocation;
    std::vector<core::Ref<XmlPlaylistModel>> playlists, rootPlaylists;

    JUCE_DECLARE_NON_COPYABLE (XmlLibrary)
};

class XmlLibraryReader;

/** Hears of each track and playlist as a Traktor or VirtualDJ reader takes it. On the reading
    thread. count is 0 where the format announces none (VirtualDJ). */
class XmlLibraryReaderListener
{
public:
    virtual ~XmlLibraryReaderListener() = default;
    virtual void trackRead (XmlLibraryReader* reader, int index, int count, XmlTrackModel* track) = 0;
    virtual void playlistRead (XmlLibraryReader* reader, std::int64_t index, int count, XmlPlaylistModel* playlist) = 0;
};

/** What the Traktor and VirtualDJ readers share: the file streamed in chunks through the
    checked XML reader, listeners, stop, and the rule that a file that cannot be read to its end
    leaves the library empty, with the failure saying where and why. Made for one loading. */
class XmlLibraryReader
{
public:
    explicit XmlLibraryReader (XmlLibrary& library);
    virtual ~XmlLibraryReader();

    void addListener (XmlLibraryReaderListener* listener);
    void removeListener (XmlLibraryReaderListener* listener);

    /** Checks that the document element is the format's. False, with the failure, when the
        file cannot be opened or is not of the format. */
    bool open (const juce::File& file);
    bool openBytes (const void* data, std::size_t size, const juce::String& name);

    /** Reads the whole file into the library. False when it could not be read to its end
        (the library is then empty). */
    bool read();
    void close();

    /** From a listener or any thread: the items after it are passed over. */
    void stop() noexcept;
    bool isStopped() const noexcept { return stopFlag.load (std::memory_order_relaxed); }

    const core::XmlStreamFailure& getFailure() const noexcept { return failure; }

protected:
    class Handler : public core::XmlEventHandler
    {
    public:
        explicit Handler (XmlLibraryReader& r) : reader (r), library (r.library) {}
        /** After the document's end: what is resolved against the tracks (playlists). */
        virtual void finish() {}
        bool sawDocument = false;
        core::XmlEventReader* xml = nullptr;

    protected:
        void notifyTrack (int index, int count, XmlTrackModel* track);
        void notifyPlaylist (std::int64_t index, int count, XmlPlaylistModel* playlist);

        XmlLibraryReader& reader;
        XmlLibrary& library;
    };

    /** A handler for one reading; headerOnly: stop after the document element. */
    virtual std::unique_ptr<Handler> makeHandler (bool headerOnly) = 0;

    XmlLibrary& library;

private:
    bool start (const juce::String& name);
    bool runReading (bool headerOnly);

    std::vector<XmlLibraryReaderListener*> listeners;
    std::atomic<bool> stopFlag { false };
    core::XmlStreamFailure failure;
    juce::File file;
    const void* bytes = nullptr;
    std::size_t numBytes = 0;
    juce::String name;
    bool opened = false;

    JUCE_DECLARE_NON_COPYABLE (XmlLibraryReader)
};

/** The value rules shared by the Traktor and VirtualDJ readers. */
namespace xml_library_text
{
/** Leading blanks, an optional sign, the digits up to the first other character; 0 when there
    are none; clamped to the range of the type. */
std::int64_t integer (std::string_view text) noexcept;
int integer32 (std::string_view text) noexcept;
/** A decimal number with "." at the start of the text (after blanks); 0 when there is none or
    it is not finite. */
double real (std::string_view text) noexcept;
juce::String text (std::string_view text);

/** A date of a library file: "Y/M/D" (Traktor writes its numbers unpadded) as that day;
    anything else by the shared date rule. */
std::optional<juce::Time> date (std::string_view text);
} // namespace xml_library_text

} // namespace tracks

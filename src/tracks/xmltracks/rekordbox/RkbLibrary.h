#pragma once

#include "tracks/TrackSourceNodes.h"

#include "core/Ref.h"
#include "core/RefCounted.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace tracks
{

class BeatGridBase;
class CueLoops;

/** One TEMPO of a track as read: first beat and tempo (-1 when unread) and the place in its bar
    of that beat (0 when unread). */
struct RkbTempoEntry
{
    double inizio = -1.0; // seconds
    double bpm = -1.0;
    int battito = 0;

    bool isValid() const noexcept { return inizio != -1.0 && bpm != -1.0 && battito != 0; }
};

/** One POSITION_MARK of a track as read. Num is kept, never used: the writer duplicates the
    first three cue points as hot cues, so its numbers say nothing a reader could rely on. */
struct RkbMarkEntry
{
    // The two numbers side by side: a library holds a dozen marks for each of its tracks.
    int type = -1; // 0 cue, 4 loop
    int num = 0;
    double start = 0.0, end = 0.0; // seconds

    bool isValid() const noexcept { return type != -1; }
};

/** One track of a rekordbox library file, as read: plain fields, from which the rows make the
    track properties when asked. Shared through core::Ref by the library, its playlists and
    the rows; filled by one reader, then only read. */
struct RkbTrackModel : core::RefCounted
{
    std::int64_t id = 0; // TrackID, or the running number of the track in the file

    juce::String name, artist, composer, album, grouping, genre, comments, remixer, key, label, mix;
    /** File Type: a format code from the Location, or the Kind text, whichever came last. */
    int fileFormat = 0;
    juce::String kind;
    bool kindIsLast = false;
    std::int64_t size = 0;     // bytes: video files pass 2 GiB
    std::int64_t duration = 0; // whole seconds
    int disc = 0, trackNumber = 0, year = 0, playCount = 0, rating = 0;
    /** kbit/s; negative: an estimate of a variable bit rate. */
    int bitrate = 0;
    double bpm = 0.0, sampleRate = 0.0;
    std::optional<juce::Time> dateModified, dateAdded;
    juce::String location, fileName;
    /** The Colour's label as this program's ARGB text ("ffd04f4f"); empty without one of the eight. */
    juce::String colour;

    std::vector<RkbTempoEntry> tempos;
    std::vector<RkbMarkEntry> marks;

    /** The TEMPO entries as a grid of the track's length: the empty grid without a positive
        AverageBpm or without TEMPO; a constant-tempo one at AverageBpm when the entries agree (one tempo, each
        on the running grid within 1 ms), its first beat and downbeat from
        the first entry; otherwise a composed grid with one section per entry that starts a
        change (its Inizio and Bpm), the first downbeat from the first entry's Battito. */
    std::unique_ptr<BeatGridBase> makeBeatGrid() const;

    /** The valid marks in file order at cue-loop indexes 9 to 24 (a seventeenth is dropped):
        type 0 a cue point at Start, type 4 a loop from Start to End, any other type leaves
        its index empty. A hot cue (Num 0 or more) that repeats a memory cue (Num -1) of the
        same type, Start and End is that cue, and takes no index of its own. */
    void fillCueLoops (CueLoops& cues) const;
};

/** A folder or playlist of a rekordbox library file. */
struct RkbPlaylistModel : core::RefCounted
{
    std::int64_t id = 0; // 1, 2, 3 ... in the order the reader meets the nodes
    bool folder = false;
    juce::String name;

    /** A playlist's entries in file order (one track may come several times). */
    std::vector<core::Ref<RkbTrackModel>> tracks;
    /** A folder's children in file order. */
    std::vector<core::Ref<RkbPlaylistModel>> children;
};

/** What the reader made of a rekordbox library file: the header texts, the tracks in file order
    with their look-ups by id and by location, the playlists and the top-level ones. No lock:
    one thread fills it while nobody else reads it (the loading window is modal), then it is
    only read. Not copyable. */
class RkbLibrary : public LibraryModel
{
public:
    RkbLibrary() = default;

    /** Forgets everything; models still referenced elsewhere stay alive. */
    void clear();
    void releaseTracks() override;
    bool makesTrackRows() const override { return true; }
    int getNumTracks() const override { return static_cast<int> (tracks.size()); }
    core::Ref<stuff::Row> takeTrackRow (stuff::Rows* list, int index) override;

    juce::String productName, version, company;

    /** Lists the track; its id finds it unless an earlier track took the id. */
    void addTrack (const core::Ref<RkbTrackModel>& track);
    RkbTrackModel* findTrack (std::int64_t id) const;
    /** The first track whose location equals the text exactly. */
    RkbTrackModel* findTrackByLocation (const juce::String& location) const;
    const std::vector<core::Ref<RkbTrackModel>>& getTracks() const noexcept { return tracks; }
    /** The largest id listed so far (0 when none). */
    std::int64_t getLargestTrackId() const noexcept { return largestId; }

    void addPlaylist (const core::Ref<RkbPlaylistModel>& playlist) { playlists.push_back (playlist); }
    void addRootPlaylist (const core::Ref<RkbPlaylistModel>& playlist) { rootPlaylists.push_back (playlist); }
    /** Every folder and playlist, children before their folder. */
    const std::vector<core::Ref<RkbPlaylistModel>>& getPlaylists() const noexcept { return playlists; }
    const std::vector<core::Ref<RkbPlaylistModel>>& getRootPlaylists() const noexcept { return rootPlaylists; }

private:
    std::vector<core::Ref<RkbTrackModel>> tracks;
    std::unordered_map<std::int64_t, RkbTrackModel*> trackById;
    mutable std::unordered_map<juce::String, RkbTrackModel*> trackByLocation;
    mutable std::size_t locationsIndexed = 0;
    bool rowsTaken = false; // takeTrackRow has handed out tracks: the look-ups are gone
    std::int64_t largestId = 0;
    std::vector<core::Ref<RkbPlaylistModel>> playlists, rootPlaylists;

    JUCE_DECLARE_NON_COPYABLE (RkbLibrary)
};

} // namespace tracks

#pragma once

#include "core/Ref.h"
#include "core/RefCounted.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace itracks
{

/** One accepted track of an iTunes library file, as read. The rows of the iTunes lists make
    the track properties from these fields (ITunesTracks.h). Shared through core::Ref by the
    library, the playlists and the rows; filled by one reader, then only read. */
struct ITunesTrackModel : core::RefCounted
{
    std::int64_t trackId = 0;       // "Track ID": the key of the playlists' entries
    std::uint64_t persistentId = 0; // "Persistent ID": the row id in the iTunes lists

    juce::String title, artist, albumArtist, producer, album, genre, comments, group;
    std::int64_t size = 0;          // 64 bits: video files pass 2 GiB
    int trackNumber = 0, discNumber = 0, year = 0, bitrate = 0;
    double bpm = 0, sampleRate = 0;
    int rating = 0;                 // 0 to 255
    double duration = 0;            // seconds
    int fileFormat = 0;             // tracks::FileFormatType's numbers; 0 unknown
    std::optional<juce::Time> released, created;
    juce::String fullPath, fileName;
    /** The "Location" text as the file gives it. */
    juce::String location;
    int type = 0;                   // 1 with "Has Video"
};

/** One playlist or playlist folder of an iTunes library file. */
struct ITunesPlaylistModel : core::RefCounted
{
    /** The name as shown: may be changed to make sibling names unique. */
    juce::String name;
    std::int64_t playlistId = 0;
    std::uint64_t persistentId = 0;
    std::uint64_t parentPersistentId = 0;
    bool visible = true, folder = false, smart = false;

    /** The entries in file order (one track may come several times). */
    std::vector<core::Ref<ITunesTrackModel>> tracks;
    std::vector<core::Ref<ITunesPlaylistModel>> children;

    /** The children, or only the visible ones, in file order. */
    std::vector<core::Ref<ITunesPlaylistModel>> getChildren (bool includeHidden) const;
};

/** The visible ones of sibling playlists in the order their nodes are made: first each whose
    name no earlier sibling took, then the others, each renamed (in its model) to its name
    followed by " (n)", the first n from 1 that no sibling node has, as stuff::Node's
    makeUniqueChildName does. Message thread (it changes the models' names). */
std::vector<core::Ref<ITunesPlaylistModel>> withUniqueNames (const std::vector<core::Ref<ITunesPlaylistModel>>& siblings);

/** What the reader made of an iTunes library file: the tracks by track id, the playlists by
    persistent id and the top-level playlists. No lock: one thread fills it at a time, and
    nobody reads it then (ITunesLibraryProxy). Not copyable. */
class ITunesLibrary
{
public:
    ITunesLibrary() = default;

    /** Forgets every track and playlist; models still referenced elsewhere stay alive. */
    void clear();

    /** Registers the track under its id; a later track with the same id wins look-ups, both
        stay listed. */
    void addTrack (const core::Ref<ITunesTrackModel>& track);
    void removeTrack (const ITunesTrackModel* track);
    ITunesTrackModel* findTrack (std::int64_t trackId) const;
    const std::vector<core::Ref<ITunesTrackModel>>& getTracks() const noexcept { return tracks; }

    /** False (and nothing kept) when the persistent id is already registered. */
    bool addPlaylist (const core::Ref<ITunesPlaylistModel>& playlist);
    ITunesPlaylistModel* findPlaylist (std::uint64_t persistentId) const;
    void addRootPlaylist (const core::Ref<ITunesPlaylistModel>& playlist);
    std::vector<core::Ref<ITunesPlaylistModel>> getRootPlaylists (bool includeHidden) const;
    std::size_t getNumPlaylists() const noexcept { return playlists.size(); }

private:
    std::vector<core::Ref<ITunesTrackModel>> tracks;
    std::unordered_map<std::int64_t, ITunesTrackModel*> trackById;
    std::unordered_map<std::uint64_t, core::Ref<ITunesPlaylistModel>> playlists;
    std::vector<core::Ref<ITunesPlaylistModel>> rootPlaylists;

    JUCE_DECLARE_NON_COPYABLE (ITunesLibrary)
};

} // namespace itracks

#pragma once

// The oracles of the Traktor and VirtualDJ targets, on the library a reader filled.

#include "tracks/BeatGridBase.h"
#include "tracks/CueLoops.h"
#include "tracks/xmltracks/XmlLibrary.h"

#include <cmath>
#include <cstdlib>
#include <set>

namespace zindo::fuzz
{

inline void checkPlaylists (const std::vector<core::Ref<tracks::XmlPlaylistModel>>& siblings, const std::set<const tracks::XmlTrackModel*>& tracks,
                            std::set<const tracks::XmlPlaylistModel*>& open)
{
    for (const auto& playlist : siblings)
    {
        if (! open.insert (playlist.get()).second)
            std::abort(); // a cycle
        for (const auto& entry : playlist->tracks)
            if (tracks.count (entry.get()) == 0)
                std::abort();
        checkPlaylists (playlist->children, tracks, open);
        open.erase (playlist.get());
    }
}

inline void checkDjLibrary (const tracks::XmlLibrary& library)
{
    std::set<const tracks::XmlTrackModel*> tracks;
    for (const auto& track : library.getTracks())
    {
        tracks.insert (track.get());

        const auto grid = track->makeBeatGrid();
        if (! grid->isEmpty())
        {
            const auto bpm = grid->getBpm (grid->getFirstBeat (0.0));
            if (! std::isfinite (bpm) || ! (bpm > 0.0))
                std::abort();
        }

        tracks::CueLoops cues;
        track->fillCueLoops (cues);
        keep (cues.getCount());
    }

    std::set<const tracks::XmlPlaylistModel*> open;
    checkPlaylists (library.getRootPlaylists(), tracks, open);
}

} // namespace zindo::fuzz

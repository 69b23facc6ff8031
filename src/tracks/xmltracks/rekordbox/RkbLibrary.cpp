#include "tracks/xmltracks/rekordbox/RkbLibrary.h"

#include "tracks/xmltracks/rekordbox/RkbFormat.h"
#include "tracks/xmltracks/rekordbox/RkbTracks.h"

#include "tracks/ComposedBeatGrid.h"
#include "tracks/CueLoops.h"
#include "tracks/EmptyBeatGrid.h"
#include "tracks/StraightBeatGrid.h"

#include <cmath>

namespace tracks
{

namespace
{
constexpr int firstCueIndex = 9;
constexpr int maximumMarks = 16;
constexpr double gridTolerance = 1.0; // ms

std::unique_ptr<StraightBeatGrid> makeSection (double bpm, const RkbTempoEntry& entry, double length)
{
    const auto firstBeat = entry.inizio * 1000.0;
    auto grid = std::make_unique<StraightBeatGrid> (bpm, firstBeat, length, firstBeat);
    grid->setMasterDownBeat (firstBeat + rkbDownbeatOffsetForBattito (entry.battito) * 60000.0 / bpm);
    return grid;
}

/** True when the entry's beat lies on the section's beats, within the tolerance. */
bool fallsOnGrid (const RkbTempoEntry& section, const RkbTempoEntry& entry)
{
    const auto beat = 60000.0 / section.bpm;
    const auto beats = (entry.inizio - section.inizio) * 1000.0 / beat;
    return std::abs (beats - std::round (beats)) * beat <= gridTolerance;
}
} // namespace

std::unique_ptr<BeatGridBase> RkbTrackModel::makeBeatGrid() const
{
    const auto length = static_cast<double> (duration) * 1000.0;

    // The grid is built on the tempo: without a positive one nothing below may divide by it.
    if (! (bpm > 0.0) || ! std::isfinite (bpm))
        return std::make_unique<EmptyBeatGrid>();

    std::vector<RkbTempoEntry> sections;
    for (const auto& entry : tempos)
    {
        if (! entry.isValid() || ! (entry.bpm > 0.0) || ! std::isfinite (entry.bpm) || ! std::isfinite (entry.inizio))
            continue;

        if (sections.empty() || std::abs (entry.bpm - sections.back().bpm) > 1.0e-6 || ! fallsOnGrid (sections.back(), entry))
            sections.push_back (entry);
    }

    if (sections.empty())
    {
        if (! tempos.empty())
        {
            // Only entries that cannot be read, or whose own tempo is not positive: the first
            // one that has a beat place still gives the first beat at AverageBpm.
            for (const auto& entry : tempos)
                if (entry.isValid() && std::isfinite (entry.inizio))
                    return makeSection (bpm, entry, length);
        }

        // No TEMPO: the file holds no grid, and none is made up from AverageBpm alone (the
        // analysis finds one).
        return std::make_unique<EmptyBeatGrid>();
    }

    if (sections.size() == 1)
        return makeSection (bpm, sections.front(), length);

    auto composed = std::make_unique<ComposedBeatGrid> (sections.front().bpm, length);
    for (const auto& section : sections)
        composed->addSubGrid (makeSection (section.bpm, section, length));

    return composed;
}

void RkbTrackModel::fillCueLoops (CueLoops& cues) const
{
    int index = firstCueIndex;

    // A hot cue (Num 0 and up) that repeats a memory cue (Num -1) of the same kind and place is
    // that cue shown on a pad, as this program's own export writes its first three: one point.
    const auto repeatsMemoryCue = [this] (const RkbMarkEntry& hot)
    {
        if (hot.num < 0)
            return false;
        for (const auto& other : marks)
            if (other.isValid() && other.num < 0 && other.type == hot.type && std::abs (other.start - hot.start) < 1.0e-6
                && (hot.type != 4 || std::abs (other.end - hot.end) < 1.0e-6))
                return true;
        return false;
    };

    for (const auto& mark : marks)
    {
        if (! mark.isValid() || repeatsMemoryCue (mark))
            continue;

        if (index >= firstCueIndex + maximumMarks)
            break;

        if (mark.type == 0)
            cues.setCue (index, mark.start * 1000.0);
        else if (mark.type == 4)
            cues.set (index, mark.start * 1000.0, mark.end * 1000.0);

        ++index;
    }
}

//==============================================================================
void RkbLibrary::clear()
{
    productName = version = company = {};
    clearReadingNotes();
    tracks.clear();
    trackById.clear();
    trackByLocation.clear();
    locationsIndexed = 0;
    rowsTaken = false;
    largestId = 0;
    playlists.clear();
    rootPlaylists.clear();
}

void RkbLibrary::releaseTracks()
{
    std::vector<core::Ref<RkbTrackModel>>().swap (tracks);
    std::unordered_map<std::int64_t, RkbTrackModel*>().swap (trackById);
    std::unordered_map<juce::String, RkbTrackModel*>().swap (trackByLocation);
    locationsIndexed = 0;
}

core::Ref<stuff::Row> RkbLibrary::takeTrackRow (stuff::Rows* list, int index)
{
    if (index < 0 || index >= static_cast<int> (tracks.size()) || tracks[(std::size_t) index] == nullptr)
        return {};

    // The look-ups point at tracks that are going: nothing reads them once the rows are taken.
    if (! rowsTaken)
    {
        rowsTaken = true;
        std::unordered_map<std::int64_t, RkbTrackModel*>().swap (trackById);
        std::unordered_map<juce::String, RkbTrackModel*>().swap (trackByLocation);
        locationsIndexed = tracks.size();
    }
    const auto track = std::move (tracks[(std::size_t) index]);
    return core::Ref<stuff::Row> (new RkbCollectionTrack (list, track));
}

void RkbLibrary::addTrack (const core::Ref<RkbTrackModel>& track)
{
    if (track == nullptr)
        return;

    tracks.push_back (track);
    trackById.emplace (track->id, track.get());
    largestId = std::max (largestId, track->id);
}

RkbTrackModel* RkbLibrary::findTrack (std::int64_t id) const
{
    const auto found = trackById.find (id);
    return found != trackById.end() ? found->second : nullptr;
}

RkbTrackModel* RkbLibrary::findTrackByLocation (const juce::String& location) const
{
    // Indexed on the first look-up: most files never refer to tracks by location.
    for (; locationsIndexed < tracks.size(); ++locationsIndexed)
    {
        auto* track = tracks[locationsIndexed].get();
        if (track->location.isNotEmpty())
            trackByLocation.emplace (track->location, track);
    }

    const auto found = trackByLocation.find (location);
    return found != trackByLocation.end() ? found->second : nullptr;
}

} // namespace tracks

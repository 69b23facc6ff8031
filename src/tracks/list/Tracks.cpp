#include "tracks/list/Tracks.h"

#include "tracks/TrackPropertyIds.h"
#include "tracks/list/TrackColumns.h"

#include <cmath>

namespace tracks
{

Tracks::Tracks (stuff::Node* node) : stuff::NodeRows (node)
{
}

Tracks::~Tracks() = default;

void Tracks::getNames (juce::String& plural, juce::String& singular) const
{
    plural = "Tracks";
    singular = "Track";
}

void Tracks::fillColumns (lube::Columns& columns)
{
    fillTrackColumns (columns);
}

int Tracks::addTrack (const core::Ref<stuff::Row>& row)
{
    totalDuration += juce::RelativeTime (durationOf (row.get()));
    return addRow (row);
}

void Tracks::addTracks (std::vector<core::Ref<stuff::Row>>&& rows, std::vector<std::uint64_t>&& ids, double seconds)
{
    totalDuration += juce::RelativeTime (seconds);
    addRows (std::move (rows), std::move (ids));
}

void Tracks::dropTrack (const core::Ref<stuff::Row>& row)
{
    totalDuration -= juce::RelativeTime (durationOf (row.get()));
    dropRow (row);
}

void Tracks::clearTracks()
{
    clearRows();
    totalDuration = juce::RelativeTime();
}

void Tracks::removeAndTell (const std::vector<core::Ref<stuff::Row>>& rows)
{
    if (rows.empty())
        return;

    lube::IdSelection ids;
    beginRemove();

    for (const auto& row : rows)
        if (removeRow ({ row, {} }))
            ids.add (row->getId());

    endRemove();

    if (ids.isEmpty())
        return;

    notifyRowsChanged();
    notifyRowsRemoved (ids);
}

void Tracks::recountTotalDuration()
{
    double seconds = 0.0;

    for (int p = 0; p < getSize(); ++p)
        seconds += durationOf (getRow (p));

    totalDuration = juce::RelativeTime (seconds);
}

double Tracks::durationOf (const stuff::Row* row)
{
    if (row == nullptr)
        return 0.0;

    const auto seconds = row->copyValue (TrackPropertyIds::duration).toDouble();
    return std::isfinite (seconds) && seconds > 0.0 ? seconds : 0.0;
}

} // namespace tracks

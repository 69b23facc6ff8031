#include "tracks/list/TrackSetTracks.h"

#include "tracks/list/Tracks.h"

#include "lube/Columns.h"

namespace tracks
{

TrackSetTracks::TrackSetTracks (stuff::Node* node, const core::Ref<stuff::Rows>& sourceRows)
    : stuff::NodeRows (node), source (sourceRows)
{
}

TrackSetTracks::~TrackSetTracks() = default;

void TrackSetTracks::getNames (juce::String& plural, juce::String& singular) const
{
    plural = "Tracks";
    singular = "Track";
}

void TrackSetTracks::fillColumns (lube::Columns& columns)
{
    if (source == nullptr)
        return;

    auto& sourceColumns = source->getColumns();

    for (int i = 0; i < sourceColumns.getColumnCount(); ++i)
    {
        if (const auto* column = sourceColumns.getColumnAt (i))
        {
            columns.addColumn (column->getId(), column->getValue());

            if (column->getFlag())
                columns.getColumn (column->getId())->setFlag (true);
        }
    }
}

stuff::RowInsertionResult TrackSetTracks::insertRow (const stuff::RowRequest& request)
{
    auto* track = dynamic_cast<Track*> (request.row.get());

    if (track == nullptr)
        return stuff::RowInsertionResult::refused();

    const auto entry = createEntry (track);

    if (entry == nullptr)
        return stuff::RowInsertionResult::refused();

    addEntry (entry);
    return { true, true, entry->getId() };
}

void TrackSetTracks::addEntry (const core::Ref<TrackSetTrack>& entry)
{
    totalDuration += juce::RelativeTime (Tracks::durationOf (entry.get()));
    addRow (entry);
}

bool TrackSetTracks::removeRow (const stuff::RowRequest& request)
{
    auto* entry = dynamic_cast<TrackSetTrack*> (request.row.get());

    if (entry == nullptr || findRow (entry->getId()) != entry || ! removeEntry (entry))
        return false;

    totalDuration -= juce::RelativeTime (Tracks::durationOf (entry));
    dropRow (request.row);
    return true;
}

} // namespace tracks

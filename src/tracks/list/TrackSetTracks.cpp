#include "tracks/list/TrackSetTracks.h"

#include "tracks/list/Tracks.h"

#include "lube/Columns.h"

#include <vector>

namespace tracks
{

TrackSetTracks::TrackSetTracks (stuff::Node* node, const core::Ref<stuff::Rows>& sourceRows)
    : Tracks (node), source (sourceRows)
{
    if (source != nullptr && (heard = source->getRootRows()) != nullptr)
        heard->addListener (this);
}

TrackSetTracks::~TrackSetTracks()
{
    if (heard != nullptr)
        heard->removeListener (this);
}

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
    auto* row = dynamic_cast<Track*> (request.row.get());

    if (row == nullptr)
        return stuff::RowInsertionResult::refused();

    auto* track = row->getSourceTrack();
    const auto held = members.find (track->getId().getValue());

    if (held != members.end())
        return { true, false, held->second };

    const auto entry = createEntry (track);

    if (entry == nullptr)
        return stuff::RowInsertionResult::refused();

    addEntry (entry);
    return { true, true, entry->getId() };
}

void TrackSetTracks::addEntry (const core::Ref<TrackSetTrack>& entry)
{
    if (const auto* track = entry->getSourceTrack())
        members[track->getId().getValue()] = entry->getId();

    addTrack (entry);
}

bool TrackSetTracks::removeRow (const stuff::RowRequest& request)
{
    auto* entry = dynamic_cast<TrackSetTrack*> (request.row.get());

    if (entry == nullptr || findRow (entry->getId()) != entry || ! removeEntry (entry))
        return false;

    if (const auto* track = entry->getSourceTrack())
        members.erase (track->getId().getValue());

    dropTrack (request.row);
    return true;
}

void TrackSetTracks::rowsRemoved (stuff::Rows*, const lube::IdSelection& removed)
{
    std::vector<core::Ref<stuff::Row>> gone;

    for (int i = 0; i < removed.size(); ++i)
    {
        const auto held = members.find (removed.getId (i).getValue());

        if (held != members.end())
            if (auto* member = findRow (held->second))
                gone.emplace_back (member);
    }

    removeAndTell (gone);
}

} // namespace tracks

#include "tracks/list/TrackListTracks.h"

#include "tracks/TrackPropertyIds.h"
#include "tracks/list/Tracks.h"

#include "lube/Columns.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace tracks
{

TrackListTracks::TrackListTracks (stuff::Node* node, const core::Ref<stuff::Rows>& sourceRows)
    : Tracks (node), source (sourceRows)
{
    if (source != nullptr && (heard = source->getRootRows()) != nullptr)
        heard->addListener (this);
}

TrackListTracks::~TrackListTracks()
{
    if (heard != nullptr)
        heard->removeListener (this);
}

void TrackListTracks::getNames (juce::String& plural, juce::String& singular) const
{
    plural = "Tracks";
    singular = "Track";
}

void TrackListTracks::fillColumns (lube::Columns& columns)
{
    if (source != nullptr)
    {
        auto& sourceColumns = source->getColumns();

        for (int i = 0; i < sourceColumns.getColumnCount(); ++i)
        {
            const auto* column = sourceColumns.getColumnAt (i);

            if (column == nullptr || column->getId() == TrackPropertyIds::trackNo)
                continue;

            columns.addColumn (column->getId(), column->getValue());

            if (column->getFlag())
                columns.getColumn (column->getId())->setFlag (true);
        }
    }

    columns.addColumn (TrackPropertyIds::trackNo, lube::Value (std::int32_t (0)));
}

lube::Id TrackListTracks::getOrderColumn() const
{
    return TrackPropertyIds::trackNo;
}

stuff::RowInsertionResult TrackListTracks::insertRow (const stuff::RowRequest& request)
{
    auto* row = dynamic_cast<Track*> (request.row.get());

    if (row == nullptr)
        return stuff::RowInsertionResult::refused();

    // An entry dropped from another list brings the track it stands for, not itself.
    const auto entry = createEntry (row->getSourceTrack(), static_cast<std::int32_t> (getSize()) + 1);

    if (entry == nullptr)
        return stuff::RowInsertionResult::refused();

    addEntry (entry);
    return { true, true, entry->getId() };
}

void TrackListTracks::addEntry (const core::Ref<TrackListTrack>& entry)
{
    addTrack (entry);
}

void TrackListTracks::beginRemove()
{
    lowestRemoved = getSize();
}

bool TrackListTracks::removeRow (const stuff::RowRequest& request)
{
    auto* entry = dynamic_cast<TrackListTrack*> (request.row.get());

    if (entry == nullptr || findRow (entry->getId()) != entry || ! removeEntry (entry))
        return false;

    // Positions count from 1; the first row to number again is the one after the gap.
    lowestRemoved = std::max (0, std::min (lowestRemoved, entry->getPosition() - 1));
    dropTrack (request.row);
    return true;
}

void TrackListTracks::endRemove()
{
    renumberFrom (lowestRemoved);
}

void TrackListTracks::renumberFrom (int index)
{
    const auto order = getOrderColumn();
    const auto count = getSize();

    if (order.isInvalid() || index == count || index < 0 || index > count)
        return;

    std::vector<core::Ref<stuff::Row>> rows;
    rows.reserve (static_cast<std::size_t> (count));

    for (int p = 0; p < count; ++p)
        rows.emplace_back (getRow (p));

    const auto positionOf = [order] (const core::Ref<stuff::Row>& row) { return row->getValue (order).toDouble(); };
    const auto inOrder = std::is_sorted (rows.begin(), rows.end(), [&] (const auto& a, const auto& b) { return positionOf (a) < positionOf (b); });

    if (! inOrder)
    {
        std::stable_sort (rows.begin(), rows.end(), [&] (const auto& a, const auto& b) { return positionOf (a) < positionOf (b); });
        clearRows();

        for (const auto& row : rows)
            addRow (row);
    }

    for (auto p = static_cast<std::size_t> (index); p < rows.size(); ++p)
        rows[p]->setValue (order, lube::Value (static_cast<std::int32_t> (p + 1)));
}

void TrackListTracks::rowsRemoved (stuff::Rows*, const lube::IdSelection& removed)
{
    if (removed.isEmpty() || getSize() == 0)
        return;

    // One pass over the entries per notification, however many tracks went.
    std::unordered_map<std::uint64_t, std::vector<core::Ref<stuff::Row>>> entriesOf;

    for (int p = 0; p < getSize(); ++p)
        if (auto* entry = dynamic_cast<TrackListTrack*> (getRow (p)))
            if (const auto* track = entry->getSourceTrack())
                entriesOf[track->getId().getValue()].emplace_back (entry);

    std::vector<core::Ref<stuff::Row>> gone;

    for (int i = 0; i < removed.size(); ++i)
    {
        const auto found = entriesOf.find (removed.getId (i).getValue());

        if (found != entriesOf.end())
            gone.insert (gone.end(), found->second.begin(), found->second.end());
    }

    removeAndTell (gone);
}

} // namespace tracks

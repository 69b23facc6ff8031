#include "tracks-db/HotSampleTracks.h"

#include "stuff/ExportRowsCommand.h"

#include <algorithm>

namespace tracks_db
{

HotSampleTracks::HotSampleTracks (const juce::String& listUri) : uri (listUri)
{
    stuff::ExportRowsCommand::registerTarget (uri, [this] (stuff::Row& source) -> core::Ref<stuff::Row> {
        return core::Ref<stuff::Row> (add (source).get());
    });
}

HotSampleTracks::~HotSampleTracks()
{
    stuff::ExportRowsCommand::unregisterTarget (uri);
}

core::Ref<tracks::Track> HotSampleTracks::add (stuff::Row& source)
{
    auto* track = dynamic_cast<tracks::Track*> (&source);
    if (track == nullptr || ! rowFactory)
        return {};
    auto row = rowFactory (*track);
    if (row != nullptr)
        rows.push_back (row);
    return row;
}

tracks::Track* HotSampleTracks::getRow (int index) const noexcept
{
    return index >= 0 && index < getNumRows() ? rows[static_cast<std::size_t> (index)].get() : nullptr;
}

bool HotSampleTracks::remove (const tracks::Track* row)
{
    const auto found = std::find_if (rows.begin(), rows.end(), [row] (const auto& r) { return r.get() == row; });
    if (found == rows.end())
        return false;
    rows.erase (found);
    return true;
}

} // namespace tracks_db

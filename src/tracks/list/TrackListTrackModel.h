#pragma once

#include "lube/Id.h"
#include "lube/Value.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <map>

namespace tracks
{

/** What a list keeps of one entry: its own id, the list and the track it joins, its position
    and the further values the list kinds store with it. A plain value owned by its entry row;
    one thread at a time. */
struct TrackListTrackModel
{
    virtual ~TrackListTrackModel() = default;

    /** -1 until the entry is stored. */
    std::int32_t entryId = -1;
    std::int32_t listId = -1;
    std::int32_t trackId = -1;
    /** Two further values kept with the entry by the list kinds that use them. */
    lube::Value firstExtra { std::int32_t (0) };
    lube::Value secondExtra { 1.0 };
    /** From 1; -1 while the entry has no place yet. */
    lube::Value position { std::int32_t (-1) };
    /** Further properties of the entry by id. */
    std::map<std::uint64_t, lube::Value> properties;
};

} // namespace tracks

#pragma once

#include "core/Ref.h"
#include "tracks/Track.h"

#include <functional>
#include <vector>

namespace tracks_db
{

/** One of the collection's lists of hot samples taken from the decks. Rows come in through
    stuff::ExportRowsCommand with this list's URI as the target: the list's row factory wraps the
    exported track, and the list keeps the row until it is removed.

    So far the least the hot samples need: a plain list in memory, without a table behind it,
    beside the collection's memory and partial lists (MemoryTracks and PartialTracks), which do
    not take exports yet.
    The list registers itself as the export target of its URI for as long as it lives. Message
    thread. Not copyable. */
class HotSampleTracks
{
public:
    /** The list's row for an exported track; null refuses it. */
    using RowFactory = std::function<core::Ref<tracks::Track> (tracks::Track& source)>;

    explicit HotSampleTracks (const juce::String& listUri);
    virtual ~HotSampleTracks();

    const juce::String& getUri() const noexcept { return uri; }
    void setRowFactory (RowFactory factory) { rowFactory = std::move (factory); }

    int getNumRows() const noexcept { return static_cast<int> (rows.size()); }
    tracks::Track* getRow (int index) const noexcept;
    /** False when the row is not in the list. */
    bool remove (const tracks::Track* row);

private:
    core::Ref<tracks::Track> add (stuff::Row& source);

    juce::String uri;
    RowFactory rowFactory;
    std::vector<core::Ref<tracks::Track>> rows;

    JUCE_DECLARE_NON_COPYABLE (HotSampleTracks)
};

/** Hot samples played from their source track's file (segments of it). */
class PartialHotSamples : public HotSampleTracks
{
public:
    static constexpr const char* listUri = "collection://hot-samples/partial";
    PartialHotSamples() : HotSampleTracks (listUri) {}
};

/** Hot samples held as copies in memory. */
class MemoryHotSamples : public HotSampleTracks
{
public:
    static constexpr const char* listUri = "collection://hot-samples/memory";
    MemoryHotSamples() : HotSampleTracks (listUri) {}
};

} // namespace tracks_db

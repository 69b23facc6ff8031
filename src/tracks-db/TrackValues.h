#pragma once

#include "lube/Id.h"
#include "lube/Value.h"
#include "tracks-db/MusicRecords.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace lube
{
class Columns;
}

namespace tracks_db
{

/** What the tracks of one set share about their values: the slot of each property, the
    column defaults, the values that many tracks hold equal (one value for every track whose
    genre is "Techno"), and the bytes of the texts kept compactly. Every track of the set holds
    it, so it lives as long as the last of them.

    Values it shares never change. Tracks are loaded into it on one thread at a time (a Loading
    guard per row); the shared values and kept bytes it hands out may be read on any thread. */
class TrackValueLayout
{
public:
    /** The slots of the columns' properties, each with its column's default value; the status
        (which the track keeps itself) and the artwork (which the artwork cache keeps) have
        none. */
    explicit TrackValueLayout (const lube::Columns& columns);
    ~TrackValueLayout();

    int getSlotCount() const noexcept { return (int) properties.size(); }
    /** -1 for a property without a slot. */
    int getSlot (lube::Id property) const noexcept
    {
        const auto n = property.getValue();
        return n < slotOfProperty.size() ? slotOfProperty[(std::size_t) n] : -1;
    }
    lube::Id getProperty (int slot) const noexcept { return properties[(std::size_t) slot]; }
    const lube::Value& getDefault (int slot) const noexcept { return defaults[(std::size_t) slot]; }

    /** Held while one row is loaded into one of the set's tracks. */
    using Loading = std::unique_lock<std::mutex>;
    Loading beginLoading() { return Loading (loadLock); }

    /** The shared value for the cell, made when the slot's tracks repeat their values often
        enough that sharing pays; null when the cell's value is to be kept by its track.
        Under Loading. */
    const lube::Value* share (int slot, const MusicCell& cell);
    /** A lasting copy of the cell's bytes (its length first). Under Loading. */
    const char* keepBytes (const MusicCell& cell);

    /** The lock that orders the making of a track's values on demand with other changes of
        its cells. */
    std::mutex& getCellLock (const void* track) noexcept
    {
        return cellLocks[(reinterpret_cast<std::uintptr_t> (track) >> 6) % cellLocks.size()];
    }

private:
    /** One slot's shared values, found by their cells' bits or bytes in an open-addressing
        table (a look-up is one probe in most cases, and the load looks up every cell). */
    struct Shared
    {
        struct Entry
        {
            std::uint64_t hash = 0;
            std::uint64_t bits = 0;
            const char* kept = nullptr;   // the text's bytes, as keepBytes keeps them
            const lube::Value* value = nullptr;
        };

        std::vector<Entry> entries;
        /** The entry found last: columns that hold one value in row after row (none, say)
            find it again without a look-up. */
        Entry last;
        std::size_t count = 0;
        std::size_t cellsSeen = 0;
        std::size_t hits = 0;
        /** Its cells hardly repeat: they are no longer looked up. */
        bool off = false;
    };

    /** The entry holding the cell, or the free one where it goes. */
    static Shared::Entry& probe (Shared& kept, std::uint64_t hash, const MusicCell& cell);
    static void grow (Shared& kept);

    std::vector<int> slotOfProperty;
    std::vector<lube::Id> properties;
    std::vector<lube::Value> defaults;

    std::mutex loadLock;
    std::vector<Shared> shared;
    std::deque<lube::Value> sharedValues;
    std::vector<std::unique_ptr<char[]>> byteChunks;
    std::size_t chunkUsed = 0, chunkSize = 0;

    std::array<std::mutex, 16> cellLocks;
};

/** The values of one collection track, one cell per slot of its set's layout: eight bytes and
    a form each. A cell holds its column's default, a value shared with other tracks, a value
    of its own, or the compact content it was loaded from (a number, or kept text or blob
    bytes), whose value is made when it is first asked for and kept from then on. So a value
    once handed out stays where it is for the track's life: a change of an own value is made
    in place, and a cell that held a shared or compact one takes a value of its own.

    A track outside any set keeps its values in an open map instead: any property goes.

    Values are asked for on any thread; they change on the thread that owns the track's values
    (the message thread), and cells are loaded before anyone else sees the track. */
class TrackValues
{
public:
    /** An open map. */
    TrackValues() = default;
    /** Every cell at its default. */
    explicit TrackValues (std::shared_ptr<TrackValueLayout> layout);
    ~TrackValues();

    bool hasSlots() const noexcept { return layout != nullptr; }
    const std::shared_ptr<TrackValueLayout>& getLayout() const noexcept { return layout; }

    /** Null when the track has no such property. */
    const lube::Value* find (lube::Id property) const;
    /** The value when the cell holds one (its default, a shared value, its own), null when it
        holds compact content (or the track lacks the property). */
    const lube::Value* findReady (lube::Id property) const;
    /** Whether the track has the property, without making its value. */
    bool has (lube::Id property) const;
    /** Stores a copy of the value (in place when the track's own value is there); a property
        without a slot is added only to an open map. */
    void set (lube::Id property, const lube::Value& value);
    /** Keeps a loaded cell, shared with other tracks when the layout finds that pays. A
        property without a slot is ignored, except by an open map, which takes its value. */
    void load (lube::Id property, const MusicCell& cell);
    /** A copy of the value, made without keeping it when the cell holds compact content; the
        undefined value for a property the track lacks. */
    lube::Value copy (lube::Id property) const;

    TrackValueLayout::Loading beginLoading() const;
    void clear();

private:
    enum Form : std::uint8_t
    {
        standard,
        shared,
        own,
        number,
        bytes
    };

    const lube::Value* makeOwn (int slot) const;
    static MusicCell cellAt (Form form, std::uint64_t word);

    /** The words of the cells, then their forms, in one block. */
    std::atomic<std::uint64_t>& word (std::size_t slot) const noexcept
    {
        return std::launder (reinterpret_cast<std::atomic<std::uint64_t>*> (cells.get()))[slot];
    }
    std::atomic<std::uint8_t>& form (std::size_t slot) const noexcept
    {
        auto* forms = cells.get() + slotCount * sizeof (std::uint64_t);
        return std::launder (reinterpret_cast<std::atomic<std::uint8_t>*> (forms))[slot];
    }

    std::shared_ptr<TrackValueLayout> layout;
    std::size_t slotCount = 0;
    std::unique_ptr<std::byte[]> cells;
    std::map<lube::Id, lube::Value> open;

    JUCE_DECLARE_NON_COPYABLE (TrackValues)
};

} // namespace tracks_db

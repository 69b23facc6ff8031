#include "tracks-db/TrackValues.h"

#include "lube/Columns.h"
#include "tracks/TrackPropertyIds.h"

#include <cstring>

namespace tracks_db
{

namespace ids = tracks::TrackPropertyIds;

namespace
{
// A slot of texts shares them while its cells repeat them: after a first look at this many
// cells it goes on only when at least half of them were found shared, and it takes a new text
// only while it holds fewer than one per so many cells. Genres, artists and labels are shared;
// names and paths are kept by their tracks.
constexpr std::size_t cellsToJudge = 4096;
constexpr std::size_t repeatsToShare = 8;
// Longer texts are rarely repeated, and are not worth a look-up.
constexpr int longestSharedText = 256;
constexpr std::size_t byteChunkSize = 64 * 1024;

std::uint64_t hashOf (const MusicCell& cell) noexcept
{
    // FNV-1a over the bytes; a number's bits mixed (splitmix64's finaliser).
    if (cell.hasBytes)
    {
        std::uint64_t hash = 0xcbf29ce484222325ull;
        for (int i = 0; i < cell.length; ++i)
            hash = (hash ^ (unsigned char) cell.bytes[i]) * 0x100000001b3ull;
        return hash;
    }

    auto x = cell.bits + 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

bool holds (const char* kept, const MusicCell& cell) noexcept
{
    std::uint32_t length = 0;
    std::memcpy (&length, kept, sizeof (length));
    return (int) length == cell.length
           && (length == 0 || std::memcmp (kept + sizeof (length), cell.bytes, length) == 0);
}
} // namespace

//==============================================================================
TrackValueLayout::TrackValueLayout (const lube::Columns& columns)
{
    for (int i = 0; i < columns.getColumnCount(); ++i)
    {
        const auto id = columns.getIdAt (i);
        const auto property = id.getValue();
        if (id == ids::status || id == ids::artwork || property > 0xffff)
            continue;
        if (slotOfProperty.size() <= property)
            slotOfProperty.resize ((std::size_t) property + 1, -1);
        if (slotOfProperty[(std::size_t) property] >= 0)
            continue;
        slotOfProperty[(std::size_t) property] = (int) properties.size();
        properties.push_back (id);
        const auto* value = columns.getColumnValue (id);
        defaults.push_back (value != nullptr ? *value : lube::Value());
    }
    shared.resize (properties.size());
}

TrackValueLayout::~TrackValueLayout() = default;

TrackValueLayout::Shared::Entry& TrackValueLayout::probe (Shared& kept, std::uint64_t hash, const MusicCell& cell)
{
    const auto mask = kept.entries.size() - 1;
    for (auto at = (std::size_t) hash & mask;; at = (at + 1) & mask)
    {
        auto& entry = kept.entries[at];
        if (entry.value == nullptr)
            return entry;
        if (entry.hash == hash && (cell.hasBytes ? holds (entry.kept, cell) : entry.bits == cell.bits))
            return entry;
    }
}

void TrackValueLayout::grow (Shared& kept)
{
    std::vector<Shared::Entry> old (std::max<std::size_t> (kept.entries.size() * 2, 64));
    old.swap (kept.entries);
    const auto mask = kept.entries.size() - 1;
    for (const auto& entry : old)
        if (entry.value != nullptr)
            for (auto at = (std::size_t) entry.hash & mask;; at = (at + 1) & mask)
                if (kept.entries[at].value == nullptr)
                {
                    kept.entries[at] = entry;
                    break;
                }
}

const lube::Value* TrackValueLayout::share (int slot, const MusicCell& cell)
{
    auto& kept = shared[(std::size_t) slot];
    if (kept.off || ! cell.shareable || (cell.hasBytes && cell.length > longestSharedText))
        return nullptr;

    if (++kept.cellsSeen == cellsToJudge && kept.hits * 2 < kept.cellsSeen)
    {
        kept.off = true;
        return nullptr;
    }

    if (kept.last.value != nullptr && (cell.hasBytes ? holds (kept.last.kept, cell) : kept.last.bits == cell.bits))
    {
        ++kept.hits;
        return kept.last.value;
    }

    // A number kept compactly costs its track no more than a shared one, and made when asked
    // for, one value: only a column that holds one number throughout (a bit rate, none) shares
    // it, found as the last one without a look-up.
    if (! cell.hasBytes && kept.last.value != nullptr)
        return nullptr;

    // Kept at most half full.
    if ((kept.count + 1) * 2 > kept.entries.size())
        grow (kept);

    const auto hash = hashOf (cell);
    auto& entry = probe (kept, hash, cell);
    if (entry.value != nullptr)
    {
        ++kept.hits;
        kept.last = entry;
        return entry.value;
    }

    if (kept.cellsSeen > cellsToJudge && kept.count * repeatsToShare > kept.cellsSeen)
        return nullptr;

    entry.hash = hash;
    entry.bits = cell.bits;
    entry.kept = cell.hasBytes ? keepBytes (cell) : nullptr;
    entry.value = &sharedValues.emplace_back (valueOfMusicCell (properties[(std::size_t) slot], cell));
    ++kept.count;
    kept.last = entry;
    return entry.value;
}

const char* TrackValueLayout::keepBytes (const MusicCell& cell)
{
    const auto length = (std::size_t) cell.length;
    // The length first, then the bytes, each record starting on a four-byte boundary.
    const auto needed = (sizeof (std::uint32_t) + length + 3) & ~(std::size_t) 3;

    if (chunkSize - chunkUsed < needed)
    {
        chunkSize = std::max (byteChunkSize, needed);
        byteChunks.push_back (std::make_unique<char[]> (chunkSize));
        chunkUsed = 0;
    }

    auto* record = byteChunks.back().get() + chunkUsed;
    chunkUsed += needed;
    const auto stored = (std::uint32_t) length;
    std::memcpy (record, &stored, sizeof (stored));
    if (length > 0)
        std::memcpy (record + sizeof (stored), cell.bytes, length);
    return record;
}

//==============================================================================
TrackValues::TrackValues (std::shared_ptr<TrackValueLayout> valueLayout)
    : layout (std::move (valueLayout)), slotCount ((std::size_t) layout->getSlotCount()),
      cells (new std::byte[slotCount * (sizeof (std::uint64_t) + sizeof (std::uint8_t))])
{
    static_assert (std::atomic<std::uint64_t>::is_always_lock_free && sizeof (std::atomic<std::uint64_t>) == 8);
    static_assert (std::atomic<std::uint8_t>::is_always_lock_free && sizeof (std::atomic<std::uint8_t>) == 1);
    auto* words = cells.get();
    auto* forms = words + slotCount * sizeof (std::uint64_t);
    for (std::size_t slot = 0; slot < slotCount; ++slot)
    {
        new (words + slot * sizeof (std::uint64_t)) std::atomic<std::uint64_t> (0);
        new (forms + slot) std::atomic<std::uint8_t> (standard);
    }
}

TrackValues::~TrackValues()
{
    clear();
}

void TrackValues::clear()
{
    open.clear();
    if (layout == nullptr)
        return;

    for (std::size_t slot = 0; slot < slotCount; ++slot)
        if (form (slot).load (std::memory_order_acquire) == own)
        {
            delete reinterpret_cast<lube::Value*> (word (slot).load (std::memory_order_acquire));
            form (slot).store (standard, std::memory_order_release);
        }
}

TrackValueLayout::Loading TrackValues::beginLoading() const
{
    return layout != nullptr ? layout->beginLoading() : TrackValueLayout::Loading();
}

MusicCell TrackValues::cellAt (Form form, std::uint64_t word)
{
    MusicCell cell;
    if (form == number)
    {
        cell.bits = word;
        return cell;
    }

    cell.hasBytes = true;
    if (const auto* record = reinterpret_cast<const char*> (word))
    {
        std::uint32_t length = 0;
        std::memcpy (&length, record, sizeof (length));
        cell.bytes = record + sizeof (length);
        cell.length = (int) length;
    }
    return cell;
}

const lube::Value* TrackValues::makeOwn (int slot) const
{
    const auto s = (std::size_t) slot;
    const std::lock_guard<std::mutex> guard (layout->getCellLock (this));

    // Another thread may have made it meanwhile.
    const auto held = (Form) form (s).load (std::memory_order_acquire);
    const auto bits = word (s).load (std::memory_order_acquire);
    if (held == shared || held == own)
        return reinterpret_cast<const lube::Value*> (bits);
    if (held == standard)
        return &layout->getDefault (slot);

    auto* made = new lube::Value (valueOfMusicCell (layout->getProperty (slot), cellAt (held, bits)));
    word (s).store (reinterpret_cast<std::uint64_t> (made), std::memory_order_release);
    form (s).store (own, std::memory_order_release);
    return made;
}

const lube::Value* TrackValues::find (lube::Id property) const
{
    if (layout == nullptr)
    {
        const auto it = open.find (property);
        return it != open.end() ? &it->second : nullptr;
    }

    if (const auto* ready = findReady (property))
        return ready;
    const int slot = layout->getSlot (property);
    return slot >= 0 ? makeOwn (slot) : nullptr;
}

const lube::Value* TrackValues::findReady (lube::Id property) const
{
    if (layout == nullptr)
        return find (property);

    const int slot = layout->getSlot (property);
    if (slot < 0)
        return nullptr;

    const auto s = (std::size_t) slot;
    switch (form (s).load (std::memory_order_acquire))
    {
        case standard: return &layout->getDefault (slot);
        case shared:
        case own: return reinterpret_cast<const lube::Value*> (word (s).load (std::memory_order_acquire));
        default: return nullptr;
    }
}

bool TrackValues::has (lube::Id property) const
{
    return layout != nullptr ? layout->getSlot (property) >= 0 : open.count (property) > 0;
}

lube::Value TrackValues::copy (lube::Id property) const
{
    if (layout == nullptr)
    {
        const auto* value = find (property);
        return value != nullptr ? *value : lube::Value();
    }

    const int slot = layout->getSlot (property);
    if (slot < 0)
        return {};

    const auto s = (std::size_t) slot;
    const auto held = (Form) form (s).load (std::memory_order_acquire);
    if (held == standard || held == shared || held == own)
        return *find (property);

    // The cell may be turned into a value meanwhile: its word is read under the cell lock.
    MusicCell cell;
    {
        const std::lock_guard<std::mutex> guard (layout->getCellLock (this));
        const auto now = (Form) form (s).load (std::memory_order_acquire);
        if (now != number && now != bytes)
            return *reinterpret_cast<const lube::Value*> (word (s).load (std::memory_order_acquire));
        cell = cellAt (now, word (s).load (std::memory_order_acquire));
    }
    // Kept bytes live as long as the layout.
    return valueOfMusicCell (property, cell);
}

void TrackValues::set (lube::Id property, const lube::Value& value)
{
    if (layout == nullptr)
    {
        open[property] = value;
        return;
    }

    const int slot = layout->getSlot (property);
    if (slot < 0)
        return;

    const auto s = (std::size_t) slot;
    if (form (s).load (std::memory_order_acquire) == own)
    {
        *reinterpret_cast<lube::Value*> (word (s).load (std::memory_order_acquire)) = value;
        return;
    }

    const std::lock_guard<std::mutex> guard (layout->getCellLock (this));
    if (form (s).load (std::memory_order_acquire) == own)
    {
        *reinterpret_cast<lube::Value*> (word (s).load (std::memory_order_acquire)) = value;
        return;
    }

    // A shared value or the default stays whole for whoever still reads it.
    auto* made = new lube::Value (value);
    word (s).store (reinterpret_cast<std::uint64_t> (made), std::memory_order_release);
    form (s).store (own, std::memory_order_release);
}

void TrackValues::load (lube::Id property, const MusicCell& cell)
{
    if (layout == nullptr)
    {
        open[property] = valueOfMusicCell (property, cell);
        return;
    }

    const int slot = layout->getSlot (property);
    if (slot < 0)
        return;

    // Nobody sees the track yet: its cells are written without the cell lock.
    const auto s = (std::size_t) slot;
    if (form (s).load (std::memory_order_relaxed) == own)
        delete reinterpret_cast<lube::Value*> (word (s).load (std::memory_order_relaxed));

    if (const auto* sharedValue = layout->share (slot, cell))
    {
        word (s).store (reinterpret_cast<std::uint64_t> (sharedValue), std::memory_order_relaxed);
        form (s).store (shared, std::memory_order_release);
    }
    else if (cell.hasBytes)
    {
        word (s).store (cell.bytes != nullptr ? reinterpret_cast<std::uint64_t> (layout->keepBytes (cell)) : 0,
                        std::memory_order_relaxed);
        form (s).store (bytes, std::memory_order_release);
    }
    else
    {
        word (s).store (cell.bits, std::memory_order_relaxed);
        form (s).store (number, std::memory_order_release);
    }
}

} // namespace tracks_db

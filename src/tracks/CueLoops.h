#pragma once

#include "lube/Interfaces.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <map>

namespace tracks
{

/** The numbered cue points and loops of one track (the hot cues and saved loops of the decks),
    indexes 0 to 24. The set does not tell cue points from loops: a cue point is stored with its
    out time equal to its in time, and the decks decide which indexes hold what. Times are
    milliseconds.

    The collection keeps the set in its packed MessagePack form (pack, unpack).

    Shared through core::Ref; one thread at a time. */
class CueLoops : public lube::Comparable
{
public:
    /** One point: in and out time and a name of at most nameLength characters. */
    struct Entry
    {
        double inMs = 0.0;
        double outMs = 0.0;
        juce::String name;
    };

    /** The number of indexes that are packed and unpacked (0 to 24). */
    static constexpr int maxPoints = 25;
    static constexpr int nameLength = 16;

    CueLoops() = default;
    CueLoops (const CueLoops& other);
    ~CueLoops() override;

    /** Whether the index holds a point. The mask is addressed with the index modulo 32, so
        indexes 25 to 31 can be used but are never packed. */
    bool has (int index) const noexcept;

    /** False (the entry untouched) for a free index. */
    bool get (int index, Entry& entry) const;
    /** Empty for a free index. */
    juce::String getName (int index) const;

    /** A free index takes both times; a used one replaces each time that differs from the stored
        one by more than 2^-52. True when anything changed. The name stays. */
    bool set (int index, double inMs, double outMs);
    /** A cue point: set (index, timeMs, timeMs). */
    bool setCue (int index, double timeMs);
    /** The first nameLength characters become the name; true when that changed it. False for a
        free index. */
    bool setName (int index, const juce::String& name);
    /** Frees the index: zero times, empty name. False for a free index. */
    bool remove (int index);

    /** The number of used indexes among 0 to 24. */
    int getCount() const noexcept;

    /** Appends the packed form: nothing at all for an empty set; otherwise an array with one
        entry per used index in ascending order, each [index, in, out] or, with a name,
        [index, in, out, [the name's UTF-8 bytes]]. */
    void pack (juce::MemoryBlock& output) const;

    /** Adds the points of a packed form to this set (normally a fresh one). Zero bytes succeed
        and add nothing. A form that is cut short, has an index above 24, an element of the
        wrong kind or a wrong shape answers false; the points read before the fault stay. Names
        longer than 127 bytes keep their first 127 bytes. */
    bool unpack (const void* data, std::size_t numBytes);

    /** True for another CueLoops. */
    bool canCompareWith (const lube::Comparable& other) const override;
    /** -1 when this set has fewer points among 0 to 24 than the other, otherwise +1: it never
        answers 0, so two sets are never taken as equal. */
    int compareTo (const lube::Comparable& other) const override;

private:
    friend struct CueLoopsUnpacker;

    std::uint32_t usedMask = 0;
    std::map<std::int32_t, Entry> entries;
};

} // namespace tracks

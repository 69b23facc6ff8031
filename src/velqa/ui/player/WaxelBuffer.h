#pragma once

#include "velqa/engine/player/Waxel.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>

namespace velqa
{

/** A half-open run of track samples [start, start + length). */
struct SampleRange
{
    std::int64_t start = 0;
    std::int64_t length = 0;

    std::int64_t getEnd() const noexcept { return start + length; }

    /** Becomes the overlap with the other range; ranges that only touch give length 0 (true).
        False, leaving this range as it was, when they do not meet at all. */
    bool intersect (const SampleRange& other) noexcept;

    bool operator== (const SampleRange&) const noexcept = default;
};

/** The waxels of one window of a track: a sample range that starts on a multiple of the waxel
    size and spans whole waxels. Blocks of samples may arrive in any order and cover parts of
    waxels; each sample inside the window goes to exactly the waxel it belongs to, so a waxel is
    complete once all its samples came, whatever the order. A waxel with a count of 0 has not
    been read.

    Moving the window keeps the waxels that stay inside it; changing the waxel size (clear)
    drops them all but keeps the storage. The window's waxels lie in a store with room after
    them, so that a window moving forward (a deck playing moves it on every frame) leaves the
    waxels it keeps where they are, and they are moved to the store's front only once the room
    is used up. Not thread-safe: its reader's thread only (the message thread). */
class WaxelBuffer
{
public:
    explicit WaxelBuffer (int reserveWaxels = 1024);

    /** Takes the waxel size (at least 1) and empties the window. */
    void clear (int samplesPerWaxel);

    /** Moves the window to start (a multiple of the waxel size) keeping what stays inside. */
    void setStartSample (std::int64_t start);
    /** Lowers start to a multiple of the waxel size, writes it back and moves there. */
    void alignStartSample (std::int64_t& start);
    /** Resizes the window to n samples (n / waxel size waxels), from its end. */
    void setNumSamples (int n);
    /** Raises n to a multiple of the waxel size, writes it back and resizes to it. */
    void alignNumSamples (int& n);

    /** Adds count samples of the buffer from bufferIndex on, the track's samples from
        startSample on; only what falls inside the window is added. The buffer's first channel
        is overwritten in the added range (the channels are mixed down there). */
    void addSamples (juce::AudioBuffer<float>& buffer, int bufferIndex, int count, std::int64_t startSample);

    int getSamplesPerWaxel() const noexcept { return run.samplesPerWaxel; }
    std::int64_t getFirstWaxelIndex() const noexcept { return run.firstWaxelIndex(); }
    SampleRange getSampleRange() const noexcept { return { run.start, run.length }; }
    bool isEmpty() const noexcept { return run.isEmpty(); }
    int getNumWaxels() const noexcept { return static_cast<int> (count); }
    const Waxel& operator[] (int index) const noexcept { return store[first + static_cast<std::size_t> (index)]; }
    const Waxel* getWaxels() const noexcept { return store.data() + first; }
    /** As WaxelRun::isConsistent for the window: start and length multiples of the waxel size,
        no waxel holding more samples than the size. */
    bool isConsistent() const noexcept;

private:
    /** Empties the waxels [from, to) of the window. */
    void empty (std::size_t from, std::size_t to);

    // The waxel size, start and length (its waxels are not used: they are the store's).
    WaxelRun run;
    // The window's waxels are store[first, first + count).
    std::vector<Waxel> store;
    std::size_t first = 0, count = 0;
};

} // namespace velqa

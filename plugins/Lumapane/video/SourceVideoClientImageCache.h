#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <memory>
#include <vector>

namespace video
{

class BlockCache;

/** One frame slot: a block of a block cache that keeps its pixels for the slot's whole life,
    and the time of the frame in it. A slot is valid while it holds a block and free while its
    time is negative; a slot that is being filled has time -1, so that no reader chooses it. */
struct SourceVideoClientImage
{
    double time = -1.0;
    void* block = nullptr;
    int number = -1;
    int bytes = 0;
    int wrapped = 0;

    /** Takes a block of exactly `bytes`; without one the slot is left empty (false). */
    bool attach (BlockCache& cache, int bytes, double time, int number, int wrapped);
    void markFree() noexcept { number = -1; time = -1.0; }

    bool isValid() const noexcept { return block != nullptr; }
    bool isFree() const noexcept { return time < 0.0; }

private:
    friend class SourceVideoClientImageList;
    /** The time the slot is ordered by: its frame time, also while it is hidden. */
    double orderTime = -1.0;
};

/** A time-ordered set of frame slots over one block cache (not owned), bounded by a byte budget:
    while the budget and the cache allow, every new frame gets a new slot, afterwards the slot of
    the oldest frame is reused. Frames inserted before the first frame of the forward region form
    the wrapped region (the decoder went back to a loop start while the frames up to the loop
    end are still held); playback order is the forward region, then the wrapped region.

    The pool thread acquires and clears slots under the list's lock; readers (the render thread)
    hold the cache's `lockAll` for their whole choice and use of a frame, and a slot's time is
    published under `lockAll`. Lookups allocate nothing. Not copyable. */
class SourceVideoClientImageList
{
public:
    explicit SourceVideoClientImageList (BlockCache& cache);
    ~SourceVideoClientImageList();

    juce::CriticalSection& getLock() noexcept { return lock; }
    BlockCache& getBlockCache() noexcept { return blockCache; }

    /** Sets the budget and, with fill, adds empty slots with blocks while there is room. */
    void configure (std::uint32_t budget, int frameBytes, bool fill);
    bool hasRoom (double total, int frameBytes) const;
    bool isOverBudget() const noexcept { return (double) budget < bytesHeld; }
    std::uint32_t getBudget() const noexcept { return budget; }

    /** A hidden slot (time -1) for a new frame at t, or null when a frame within
        frame rate x 0.25 ms at or after t is already held, or no block is left. The caller fills
        the block and then publishes the time under the cache's `lockAll`. */
    SourceVideoClientImage* acquire (double t, int number, int frameBytes, double frameRate, bool wrapped);

    /** The first frame at or after max(t, 0) when it lies within the tolerance (0: two frame
        durations); never an earlier frame. */
    const SourceVideoClientImage* findNear (double t, double frameRate, double tolerance = 0.0) const noexcept;
    const SourceVideoClientImage* firstFrame() const noexcept;
    /** The last frame in playback order. */
    const SourceVideoClientImage* lastFrame() const noexcept;

    void clear();
    int countFrames (bool validOnly) const noexcept;
    /** Start and end of the forward region; 0 and 0 for an empty list. */
    void bounds (double frameRate, double& start, double& end) const noexcept;
    /** The wrapped region becomes the forward region. */
    void promoteWrapped() noexcept;
    /** Deletes every slot; the blocks go back with the cache's next `setBlockSize`. */
    void releaseAll();

    /** Publishes a filled slot's time; the caller holds the cache's `lockAll`. */
    static void publish (SourceVideoClientImage& slot, double time) noexcept { slot.time = time; }

    int getWrappedCount() const noexcept { return wrappedCount; }
    int getForwardCount() const noexcept { return forwardCount; }

private:
    using Slot = std::unique_ptr<SourceVideoClientImage>;

    void insert (Slot slot);
    Slot takeOut (SourceVideoClientImage* slot);
    std::unique_ptr<SourceVideoClientImage> makeSlot (int frameBytes, double time, int number, int wrapped);
    bool hasValidFrame() const noexcept;

    juce::CriticalSection lock;
    BlockCache& blockCache;
    std::vector<Slot> slots;

    double forwardFirst = -1.0, forwardLast = 0.0;
    int forwardCount = 0;
    int wrappedCount = 0;
    double wrappedFirst = -1.0, wrappedLast = 0.0;
    double bytesHeld = 0.0, slotCount = 0.0;
    std::uint32_t budget = 0;

    JUCE_DECLARE_NON_COPYABLE (SourceVideoClientImageList)
};

/** The decoded frames of one threaded video client: up to eight frame lists. List 0 lies over
    the first block cache, list 1 over the second when the constructor says so; otherwise the
    second cache serves lists 2 to 7. Lists whose cache has no storage do not exist. A list index
    of -1 means every list where an operation allows it. Not copyable. */
class SourceVideoClientImageCache
{
public:
    static constexpr int listCount = 8;

    SourceVideoClientImageCache (BlockCache* first, BlockCache* second, bool secondIsListOne);
    ~SourceVideoClientImageCache();

    /** Makes the lists again (only while no reader or writer uses them). */
    void reset();

    void lockAll() noexcept;
    void unlockAll() noexcept;

    SourceVideoClientImageList* getList (int index) const noexcept;

    const SourceVideoClientImage* findFrame (double t, double frameRate) const noexcept;
    const SourceVideoClientImage* firstFrame (int index) const noexcept;
    const SourceVideoClientImage* lastFrame (int index) const noexcept;
    /** -1 for an index outside 0 to 7, 0 for a missing list. */
    int countFrames (int index, bool validOnly) const noexcept;
    /** Leaves start and end alone for a bad index or a missing list. */
    void bounds (int index, double frameRate, double& start, double& end) const noexcept;
    void promoteWrapped (int index) noexcept;
    void clear (int index);
    void configure (int index, std::uint32_t totalBytes, int frameBytes);
    std::uint32_t getListBudget (int index) const noexcept;
    /** The first list with frames whose bounds, widened by 100 ms, hold max(t, 0); -1 for none. */
    int findListCovering (double t, double frameRate) const noexcept;
    SourceVideoClientImage* acquireImage (int index, double t, int number, int frameBytes, double frameRate, bool wrapped);

    void setEnabled (bool shouldBeEnabled) noexcept { enabled = shouldBeEnabled; }
    bool isEnabled() const noexcept { return enabled; }
    void releaseAll();

private:
    bool enabled = true;
    BlockCache* blockCacheA = nullptr;
    BlockCache* blockCacheShared = nullptr;
    BlockCache* blockCacheB = nullptr;
    std::array<std::unique_ptr<SourceVideoClientImageList>, listCount> lists;
    juce::CriticalSection lock;

    JUCE_DECLARE_NON_COPYABLE (SourceVideoClientImageCache)
};

} // namespace video

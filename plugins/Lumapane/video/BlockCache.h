#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace video
{

/** A pool of equal blocks cut from one memory area, for video frames of one size: handed out and
    taken back without any allocation per frame. The area is ordinary memory (mode 0) or a file
    mapped into memory (mode 1), so that a long backlog of frames need not stay in working
    memory; any other mode gives no storage, and every allocation fails.

    Each block carries an 8-byte header before its data, holding the 32-bit indices of its
    neighbours in the free list. Only the exact data address of a block that is handed out is
    taken back: any other pointer (from elsewhere, into a block's middle, a block already free)
    is ignored, so that a wrong release never breaks the list.

    No lock: the owner uses it from one thread at a time. Not copyable. */
class BlockCache
{
public:
    static constexpr int maxBlockCount = 1000;
    static constexpr int headerSize = 8;

    enum Mode
    {
        memory = 0,
        mappedFile = 1
    };

    /** Mode 1 with an empty path makes a new file "brelvox_cache….mem" in the user's private
        temporary folder and deletes it again on destruction; a given path is used (an existing
        file as it is, extended when too short) and left in place. A block size of 0 leaves the
        storage uncut. */
    BlockCache (std::int64_t totalSize, int blockSize, int mode, const juce::String& filePath = {});
    ~BlockCache();

    bool isValid() const noexcept { return storage != nullptr; }

    /** Cuts the storage again into blocks of this size, all free; 0 leaves it uncut. */
    void setBlockSize (int bytes);
    int getBlockSize() const noexcept { return blockSize; }
    int getBlockCount() const noexcept { return blockCount; }

    /** A free block when `bytes` is the block size, else null; the last block cut goes first. */
    void* allocate (int bytes);
    void release (void* block);

    int freeCount() const noexcept { return blockCount - usedCount; }

    /** The mapped file (mode 1), or none. */
    const juce::File& getFile() const noexcept { return file; }

private:
    struct Header
    {
        std::int32_t previous;
        std::int32_t next;
    };

    bool openMappedFile (const juce::String& path);
    void cut();
    Header& headerOf (int index) const noexcept;
    void pushFront (int index) noexcept;
    void unlink (int index) noexcept;

    std::int64_t totalSize;
    std::int64_t storageSize;
    int blockSize = 0;
    int blockCount = 0;
    int usedCount = 0;
    int freeHead = -1;
    std::uint8_t* storage = nullptr;
    bool mapped = false;

    juce::File file;
    bool deleteFile = false;
    int fileDescriptor = -1;

    JUCE_DECLARE_NON_COPYABLE (BlockCache)
};

} // namespace video

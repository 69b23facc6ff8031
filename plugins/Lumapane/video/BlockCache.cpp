#include "BlockCache.h"

#include "core/PrivateFolder.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace video
{

namespace
{
// The header of a block that is handed out: not in the free list.
constexpr std::int32_t handedOut = -2;

bool writeZeros (int descriptor, std::int64_t from, std::int64_t to)
{
    static const char zeros[32768] = {};

    if (::lseek (descriptor, from, SEEK_SET) != from)
        return false;

    for (auto left = to - from; left > 0;)
    {
        const auto chunk = (size_t) juce::jmin<std::int64_t> (left, (std::int64_t) sizeof (zeros));
        const auto written = ::write (descriptor, zeros, chunk);

        if (written < 0 && errno == EINTR)
            continue;

        if (written <= 0)
            return false;

        left -= written;
    }

    return true;
}
} // namespace

BlockCache::BlockCache (std::int64_t totalSizeToUse, int blockSizeToUse, int mode, const juce::String& filePath)
    : totalSize (juce::jmax<std::int64_t> (0, totalSizeToUse)),
      storageSize (totalSize + (std::int64_t) headerSize * maxBlockCount)
{
    if (mode == memory)
        storage = static_cast<std::uint8_t*> (std::calloc ((size_t) storageSize, 1));
    else if (mode == mappedFile)
        openMappedFile (filePath);

    if (storage != nullptr && blockSizeToUse > 0)
        setBlockSize (blockSizeToUse);
}

BlockCache::~BlockCache()
{
    if (mapped)
        ::munmap (storage, (size_t) storageSize);
    else
        std::free (storage);

    if (fileDescriptor >= 0)
        ::close (fileDescriptor);

    if (deleteFile)
        file.deleteFile();
}

bool BlockCache::openMappedFile (const juce::String& path)
{
    // The file is opened without following a link, so that a link planted under the name never
    // sends frames into another file.
    if (path.isEmpty())
    {
        const auto folder = core::getPrivateTemporaryFolder();

        if (folder == juce::File())
            return false;

        for (int attempt = 0; attempt < 100 && fileDescriptor < 0; ++attempt)
        {
            file = folder.getNonexistentChildFile ("brelvox_cache", ".mem", false);
            fileDescriptor = ::open (file.getFullPathName().toRawUTF8(),
                                     O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);

            if (fileDescriptor < 0 && errno != EEXIST)
                return false;
        }

        if (fileDescriptor < 0)
            return false;

        deleteFile = true;
    }
    else
    {
        file = juce::File (path);
        fileDescriptor = ::open (file.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);

        if (fileDescriptor < 0)
            return false;
    }

    struct stat status {};

    if (::fstat (fileDescriptor, &status) != 0 || ! S_ISREG (status.st_mode))
        return false;

    // A new file has its blocks on disk before frames go there: reserved at once where the file
    // system can (no 100 MB written when a recording starts), written full of zeros otherwise.
    // An existing one keeps its bytes and only a missing tail is added.
    if (status.st_size < storageSize && ::posix_fallocate (fileDescriptor, status.st_size, storageSize - status.st_size) != 0
        && ! writeZeros (fileDescriptor, status.st_size, storageSize))
        return false;

    void* area = ::mmap (nullptr, (size_t) storageSize, PROT_READ | PROT_WRITE, MAP_SHARED, fileDescriptor, 0);

    if (area == MAP_FAILED)
        return false;

    storage = static_cast<std::uint8_t*> (area);
    mapped = true;
    return true;
}

void BlockCache::setBlockSize (int bytes)
{
    if (storage == nullptr)
        return;

    blockSize = juce::jmax (0, bytes);
    cut();
}

void BlockCache::cut()
{
    freeHead = -1;
    usedCount = 0;
    blockCount = blockSize > 0 ? (int) juce::jmin<std::int64_t> (maxBlockCount, totalSize / blockSize) : 0;

    for (int index = 0; index < blockCount; ++index)
        pushFront (index);
}

BlockCache::Header& BlockCache::headerOf (int index) const noexcept
{
    return *reinterpret_cast<Header*> (storage + (std::int64_t) index * (blockSize + headerSize));
}

void BlockCache::pushFront (int index) noexcept
{
    auto& header = headerOf (index);
    header.previous = -1;
    header.next = freeHead;

    if (freeHead >= 0)
        headerOf (freeHead).previous = index;

    freeHead = index;
}

void BlockCache::unlink (int index) noexcept
{
    auto& header = headerOf (index);

    if (header.previous >= 0)
        headerOf (header.previous).next = header.next;
    else
        freeHead = header.next;

    if (header.next >= 0)
        headerOf (header.next).previous = header.previous;

    header.previous = handedOut;
    header.next = handedOut;
}

void* BlockCache::allocate (int bytes)
{
    if (storage == nullptr || blockSize == 0 || bytes != blockSize || freeHead < 0)
        return nullptr;

    const int index = freeHead;
    unlink (index);
    ++usedCount;
    return storage + (std::int64_t) index * (blockSize + headerSize) + headerSize;
}

void BlockCache::release (void* block)
{
    if (storage == nullptr || blockSize == 0 || block == nullptr)
        return;

    const auto address = reinterpret_cast<std::uintptr_t> (block);
    const auto first = reinterpret_cast<std::uintptr_t> (storage) + headerSize;
    const auto stride = (std::uintptr_t) blockSize + headerSize;

    if (address < first || (address - first) % stride != 0)
        return;

    const auto index = (address - first) / stride;

    if (index >= (std::uintptr_t) blockCount)
        return;

    if (headerOf ((int) index).previous != handedOut)
        return;

    pushFront ((int) index);
    --usedCount;
}

} // namespace video

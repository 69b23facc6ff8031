#include "rec/AsynchronousOutputStream.h"

#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{

struct TempFolder
{
    TempFolder() { folder.createDirectory(); }
    ~TempFolder() { folder.deleteRecursively(); }
    juce::File folder { juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("zindo-streams-" + juce::Uuid().toString()) };
};

// Every test stops the shared writing thread: left running, it races the process's exit.
struct AsynchronousOutputStreamTest : ::testing::Test
{
    void TearDown() override { rec::SharedAsynchronousOutputStreamThread::deleteInstance(); }
};

TEST_F (AsynchronousOutputStreamTest, WritesAndSeeksReachTheFileInOrder)
{
    TempFolder temp;
    const auto file = temp.folder.getChildFile ("out.bin");

    {
        rec::AsynchronousOutputStream stream (new juce::FileOutputStream (file), true);
        EXPECT_TRUE (stream.write ("abcdef", 6));
        EXPECT_EQ (stream.getPosition(), 6);
        EXPECT_TRUE (stream.setPosition (1));
        EXPECT_EQ (stream.getPosition(), 1);
        EXPECT_TRUE (stream.write ("XY", 2));
        EXPECT_EQ (stream.getPosition(), 3);
        EXPECT_FALSE (stream.hasFailed());
    }

    EXPECT_EQ (file.loadFileAsString(), "aXYdef");
}

TEST_F (AsynchronousOutputStreamTest, TheSharedThreadWritesWithoutAFlush)
{
    TempFolder temp;
    const auto file = temp.folder.getChildFile ("out.bin");
    auto* fileStream = new juce::FileOutputStream (file, 16);
    rec::AsynchronousOutputStream stream (fileStream, true);

    juce::MemoryBlock bytes (100000);
    stream.write (bytes.getData(), bytes.getSize());

    // However long a busy machine keeps the shared thread from it (30 s at most).
    zindo::test::waitUntil ([&] { return stream.getPendingBytes() <= 0; }, 30000);

    EXPECT_EQ (stream.getPendingBytes(), 0);
    stream.flush();
    EXPECT_EQ (file.getSize(), 100000);
}

TEST_F (AsynchronousOutputStreamTest, AFailedWriteIsKeptAndReported)
{
    const juce::File full ("/dev/full");

    if (! full.exists())
        GTEST_SKIP() << "no /dev/full";

    rec::AsynchronousOutputStream stream (new juce::FileOutputStream (full, 16), true);
    juce::MemoryBlock bytes (4096);

    // The stream itself answers at once; the failure comes from the disk side later.
    EXPECT_TRUE (stream.write (bytes.getData(), bytes.getSize()));
    stream.flush();
    EXPECT_TRUE (stream.hasFailed());
    EXPECT_TRUE (stream.write (bytes.getData(), bytes.getSize()));
    stream.flush();
    EXPECT_TRUE (stream.hasFailed());
}

} // namespace

namespace
{
/** A stream that takes its writes only while its gate is open: a disk that stalls. */
struct GatedStream : juce::OutputStream
{
    void flush() override {}
    bool setPosition (juce::int64 p) override { position = p; return true; }
    juce::int64 getPosition() override { return position; }

    bool write (const void* data, size_t numBytes) override
    {
        open.wait (-1);
        const juce::ScopedLock sl (lock);
        taken.append (data, numBytes);
        position += static_cast<juce::int64> (numBytes);
        return true;
    }

    juce::WaitableEvent open { true };
    juce::CriticalSection lock;
    juce::MemoryBlock taken;
    juce::int64 position = 0;
};
} // namespace

TEST_F (AsynchronousOutputStreamTest, AStalledDiskHoldsTheQueueAtItsBoundAndEveryByteArrivesInOrder)
{
    auto* disk = new GatedStream();
    constexpr juce::int64 bound = 1 << 20;
    constexpr int chunk = 64 * 1024, chunks = 48;   // three times the bound
    rec::AsynchronousOutputStream stream (disk, true, bound);

    std::atomic<int> written { 0 };
    std::thread writer ([&] {
        std::vector<juce::uint8> bytes (chunk);
        for (int i = 0; i < chunks; ++i)
        {
            std::fill (bytes.begin(), bytes.end(), static_cast<juce::uint8> (i));
            stream.write (bytes.data(), bytes.size());
            written.store (i + 1);
        }
    });

    juce::int64 most = 0;
    for (int i = 0; i < 40; ++i)
    {
        most = juce::jmax (most, stream.getPendingBytes());
        juce::Thread::sleep (5);
    }

    EXPECT_LE (most, bound) << "the queue stays within its bound while the disk stalls";
    EXPECT_LT (written.load(), chunks) << "the writer waits for the disk instead of queueing without end";

    disk->open.signal();
    writer.join();
    stream.flush();

    const juce::ScopedLock sl (disk->lock);
    ASSERT_EQ (disk->taken.getSize(), static_cast<size_t> (chunk * chunks));
    for (int i = 0; i < chunks; ++i)
        EXPECT_EQ (static_cast<const juce::uint8*> (disk->taken.getData())[i * chunk], i) << i;
}

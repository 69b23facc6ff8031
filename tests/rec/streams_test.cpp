#include "rec/AsynchronousOutputStream.h"

#include <gtest/gtest.h>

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

    for (int i = 0; i < 300 && stream.getPendingBytes() > 0; ++i)
        juce::Thread::sleep (10);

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

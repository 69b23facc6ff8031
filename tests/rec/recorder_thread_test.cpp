#include "rec/RecorderThread.h"
#include "rec/RecordingFormats.h"

#include "support/AllocationCounter.h"
#include "trace/Traces.h"

#include <gtest/gtest.h>

#include <csignal>
#include <thread>

#include <sys/resource.h>

namespace
{

enum Bits { channelA = 1, channelB = 2, masterMix = 4, channelC = 8, channelD = 16, aux = 32 };
enum Pairs { pairA = 0, pairB = 1, pairMix = 2, pairC = 3, pairD = 4, pairAux = 5 };

struct TempFolder
{
    TempFolder() { folder.createDirectory(); }
    ~TempFolder() { folder.deleteRecursively(); }
    juce::File folder { juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("zindo-recorder-" + juce::Uuid().toString()) };
};

/** Twelve recorder channels; each stereo pair filled with its own constant. */
struct Block
{
    explicit Block (int numSamples) : buffer (12, numSamples) { buffer.clear(); }

    Block& pair (int index, float value)
    {
        buffer.getWritePointer (2 * index)[0] = value;
        juce::FloatVectorOperations::fill (buffer.getWritePointer (2 * index), value, buffer.getNumSamples());
        juce::FloatVectorOperations::fill (buffer.getWritePointer (2 * index + 1), value, buffer.getNumSamples());
        return *this;
    }

    void pushTo (rec::RecorderCallback& callback) const
    {
        callback.audioDeviceIOCallbackWithContext (buffer.getArrayOfReadPointers(), 12, nullptr, 0, buffer.getNumSamples(), {});
    }

    juce::AudioBuffer<float> buffer;
};

/** The 16-bit samples of a recorded file, both channels. */
struct Recorded
{
    std::vector<int> left, right;
    int channels = 0, bits = 0;
    double rate = 0;
};

Recorded readBack (const juce::File& file)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    Recorded result;

    if (reader == nullptr)
        return result;

    result.channels = static_cast<int> (reader->numChannels);
    result.bits = static_cast<int> (reader->bitsPerSample);
    result.rate = reader->sampleRate;
    const int length = static_cast<int> (reader->lengthInSamples);
    // Through floats, which every reader converts to (Ogg Vorbis decodes to floats only).
    juce::AudioBuffer<float> samples (2, juce::jmax (1, length));
    reader->read (&samples, 0, length, 0, true, true);

    for (int i = 0; i < length; ++i)
    {
        result.left.push_back (static_cast<int> (std::lrint (samples.getSample (0, i) * 32768.0f)));
        result.right.push_back (static_cast<int> (std::lrint (samples.getSample (1, i) * 32768.0f)));
    }

    return result;
}

struct RecorderThreadTest : ::testing::Test
{
    RecorderThreadTest()
    {
        thread.setBaseFolder (temp.folder);
        thread.setNamingPattern ("take");
        thread.setFreeSpaceQuery ([] (const juce::File&) { return juce::int64 (1) << 40; });
        callback.prepare (44100.0);
    }

    juce::File fileOf (int writerIndex) const { return juce::File (thread.getFilePaths()[writerIndex]); }

    /** Ends the recording the way the recorder does, writing every block pushed so far. */
    void finish()
    {
        thread.stopAndDrain();
        thread.closeAllOutputs();
    }

    TempFolder temp;
    rec::RecorderThread thread;
    rec::RecorderCallback callback { thread };
};

TEST_F (RecorderThreadTest, SamplesAreScaledClampedAndRoundedTo16Bits)
{
    ASSERT_TRUE (thread.startWriting (nullptr, channelA | masterMix));
    const auto mixFile = fileOf (pairMix);
    const auto aFile = fileOf (pairA);
    EXPECT_EQ (mixFile.getFileName(), "take Master Mix.wav");
    EXPECT_EQ (aFile.getFileName(), "take Channel A.wav");

    Block block (8);
    block.pair (pairA, 1.5f).pair (pairMix, -1.0f);
    block.buffer.setSample (5, 3, 0.25f);      // mix right: 8191.75 rounds up
    block.buffer.setSample (5, 4, -0.25f);
    block.pushTo (callback);
    finish();

    const auto a = readBack (aFile);
    ASSERT_EQ (a.left.size(), 8u);
    EXPECT_EQ (a.left[0], 32767);
    EXPECT_EQ (a.right[7], 32767);

    const auto mix = readBack (mixFile);
    ASSERT_EQ (mix.left.size(), 8u);
    EXPECT_EQ (mix.left[0], -32767);
    EXPECT_EQ (mix.right[3], 8192);
    EXPECT_EQ (mix.right[4], -8192);
}

TEST_F (RecorderThreadTest, EveryFormatWrites16BitStereoAtTheDeviceRate)
{
    struct FormatCase { std::function<juce::AudioFormat*()> make; int magicOffset; const char* magic; int secondOffset; const char* second; };
    const FormatCase cases[] = {
        { [] { return new juce::WavAudioFormat(); }, 0, "RIFF", 8, "WAVE" },
        { [] { return new rec::RecordingAiffFormat(); }, 0, "FORM", 8, "AIFF" },   // the recorder's AIFF
        { [] { return new juce::OggVorbisAudioFormat(); }, 0, "OggS", 0, "OggS" },
        { [] { return new juce::FlacAudioFormat(); }, 0, "fLaC", 0, "fLaC" },
    };

    thread.setSampleRate (48000.0);

    for (const auto& c : cases)
    {
        std::unique_ptr<juce::AudioFormat> format (c.make());
        const auto name = format->getFormatName();
        ASSERT_TRUE (thread.startWriting (std::move (format), masterMix)) << name;
        thread.beginTaking();
        const auto file = fileOf (pairMix);

        Block block (4800);
        block.pair (pairMix, 0.25f).pushTo (callback);
        finish();

        juce::MemoryBlock bytes;
        ASSERT_TRUE (file.loadFileAsData (bytes)) << name;
        ASSERT_GT (bytes.getSize(), 12u) << name;
        EXPECT_EQ (juce::String (static_cast<const char*> (bytes.getData()) + c.magicOffset, 4), c.magic) << name;
        EXPECT_EQ (juce::String (static_cast<const char*> (bytes.getData()) + c.secondOffset, 4), c.second) << name;

        const auto recorded = readBack (file);
        EXPECT_EQ (recorded.channels, 2) << name;
        EXPECT_EQ (recorded.bits, 16) << name;
        EXPECT_EQ (recorded.rate, 48000.0) << name;
        ASSERT_GE (recorded.left.size(), 4800u) << name;
        EXPECT_NEAR (recorded.left[2400], 8192, 400) << name;
    }
}

struct TriggerCase
{
    const char* name;
    const char* externalChannel;
    int inputs;
    int signalPair;
    int side;
};

TEST_F (RecorderThreadTest, AutoStartWaitsForSignalOnAnExternalChannelAndWritesThatBlockFirst)
{
    const TriggerCase cases[] = {
        { "external deck A", "A", masterMix, pairA, 0 },
        { "aux, external by default, right side", nullptr, aux, pairAux, 1 },
    };

    for (const auto& c : cases)
    {
        if (c.externalChannel != nullptr)
            thread.setExternal (c.externalChannel, true);

        thread.setAutoStart (true);
        thread.setPaused (true);
        callback.prepare (44100.0);
        ASSERT_TRUE (thread.startWriting (nullptr, c.inputs)) << c.name;
        thread.beginTaking();
        const int writer = c.inputs == aux ? pairAux : pairMix;
        const auto file = fileOf (writer);

        // Silence everywhere but on the mix (which is not external): stays paused.
        Block (rec::RecorderThread::blockSize).pair (pairMix, 0.5f).pushTo (callback);
        // A sample just above the threshold on the external channel starts it.
        Block trigger (rec::RecorderThread::blockSize);
        trigger.pair (pairMix, 0.25f).pair (pairAux, 0.25f);
        trigger.buffer.setSample (2 * c.signalPair + c.side, 100, -0.00002f);
        trigger.pushTo (callback);

        thread.drain();
        EXPECT_FALSE (thread.isPaused()) << c.name;
        EXPECT_TRUE (thread.isTriggered()) << c.name;
        finish();

        const auto recorded = readBack (file);
        ASSERT_EQ (recorded.left.size(), static_cast<size_t> (rec::RecorderThread::blockSize)) << c.name;
        EXPECT_EQ (recorded.left.front(), 8192) << c.name;
        thread.setExternal ("A", false);
    }
}

TEST_F (RecorderThreadTest, SilenceKeepsAnArmedRecordingPaused)
{
    thread.setAutoStart (true);
    thread.setPaused (false);
    ASSERT_TRUE (thread.startWriting (nullptr, masterMix));
    const auto file = fileOf (pairMix);

    for (int i = 0; i < 3; ++i)
        Block (rec::RecorderThread::blockSize).pair (pairMix, 0.5f).pushTo (callback);

    thread.drain();
    EXPECT_TRUE (thread.isPaused());
    EXPECT_EQ (thread.getRecordedSamples(), 0);
    finish();
    EXPECT_FALSE (file.exists());
}

TEST_F (RecorderThreadTest, AChannelClosedBeforeItsFirstBlockLeavesNoFile)
{
    ASSERT_TRUE (thread.startWriting (nullptr, channelA | masterMix));
    const auto aFile = fileOf (pairA);
    ASSERT_TRUE (aFile.existsAsFile());

    thread.closeOutputs (pairA);
    EXPECT_FALSE (aFile.exists());
    EXPECT_TRUE (thread.getFilePaths()[pairA].isEmpty());

    Block (64).pair (pairMix, 0.25f).pushTo (callback);
    finish();
    EXPECT_EQ (temp.folder.getNumberOfChildFiles (juce::File::findFiles), 1);
}

TEST_F (RecorderThreadTest, ASecondStartWithOneMoreChannelKeepsTheOpenFile)
{
    ASSERT_TRUE (thread.startWriting (nullptr, masterMix));
    const auto mixFile = fileOf (pairMix);
    Block (1000).pair (pairMix, 0.25f).pair (pairB, 0.5f).pushTo (callback);
    thread.drain();

    ASSERT_TRUE (thread.startWriting (nullptr, masterMix | channelB));
    EXPECT_EQ (fileOf (pairMix), mixFile);
    const auto bFile = fileOf (pairB);
    EXPECT_EQ (bFile.getFileName(), "take Channel B.wav");
    EXPECT_EQ (temp.folder.getNumberOfChildFiles (juce::File::findFiles), 2);

    Block (500).pair (pairMix, 0.25f).pair (pairB, 0.5f).pushTo (callback);
    thread.drain();
    EXPECT_DOUBLE_EQ (thread.getElapsedSeconds(), 1500.0 / 44100.0);

    // Dropping a channel completes its file at once.
    ASSERT_TRUE (thread.startWriting (nullptr, masterMix));
    EXPECT_TRUE (thread.getFilePaths()[pairB].isEmpty());
    EXPECT_EQ (readBack (bFile).left.size(), 500u);
    EXPECT_EQ (fileOf (pairMix), mixFile);

    Block (100).pair (pairMix, 0.25f).pair (pairB, 0.5f).pushTo (callback);
    finish();
    EXPECT_EQ (readBack (mixFile).left.size(), 1600u);
    EXPECT_EQ (readBack (bFile).left.size(), 500u);
}

TEST_F (RecorderThreadTest, TooLittleFreeSpacePausesTheRecording)
{
    std::atomic<juce::int64> free { 1024 + rec::RecorderThread::minimumFreeSpace };
    thread.setFreeSpaceQuery ([&free] (const juce::File&) { return free.load(); });
    ASSERT_TRUE (thread.startWriting (nullptr, masterMix));
    const auto file = fileOf (pairMix);

    Block (100).pair (pairMix, 0.25f).pushTo (callback);
    thread.drain();
    EXPECT_FALSE (thread.isPaused()) << "exactly 1 MiB after the reserve is enough";

    free = 1024 + rec::RecorderThread::minimumFreeSpace - 1;
    Block (100).pair (pairMix, 0.25f).pushTo (callback);
    thread.drain();
    EXPECT_TRUE (thread.isPaused());

    Block (100).pair (pairMix, 0.25f).pushTo (callback);
    finish();
    EXPECT_EQ (readBack (file).left.size(), 200u);
}

/** Makes the system refuse to grow any file of the process past a size, as a full disk would:
    writes beyond it fail (SIGXFSZ ignored). */
struct ScopedFileSizeLimit
{
    explicit ScopedFileSizeLimit (rlim_t bytes)
    {
        getrlimit (RLIMIT_FSIZE, &saved);
        previousHandler = std::signal (SIGXFSZ, SIG_IGN);
        rlimit limit = saved;
        limit.rlim_cur = bytes;
        setrlimit (RLIMIT_FSIZE, &limit);
    }

    ~ScopedFileSizeLimit()
    {
        setrlimit (RLIMIT_FSIZE, &saved);
        std::signal (SIGXFSZ, previousHandler);
    }

    rlimit saved {};
    void (*previousHandler) (int) = nullptr;
};

TEST_F (RecorderThreadTest, AFailedWriteIsReportedAndWhatWasWrittenStays)
{
    constexpr int block = rec::RecorderThread::blockSize;
    const ScopedFileSizeLimit limit (200000); // room for about three blocks of 64 KiB
    ASSERT_TRUE (thread.startWriting (nullptr, masterMix));
    thread.beginTaking();
    const auto file = fileOf (pairMix);

    int blocks = 0;

    // The failure comes back from the writing thread, which a busy machine may keep waiting: the
    // blocks go on until it is seen (30 s at most).
    for (const auto until = juce::Time::getMillisecondCounter() + 30000;
         ! thread.isPaused() && juce::Time::getMillisecondCounter() < until; ++blocks)
    {
        Block (block).pair (pairMix, 0.25f).pushTo (callback);
        thread.drain();
        juce::Thread::sleep (50);
    }

    EXPECT_TRUE (thread.isPaused()) << "the recording pauses when a write fails";
    EXPECT_GE (blocks, 3);
    EXPECT_EQ (thread.getFailedFiles(), juce::StringArray (file.getFullPathName()));
    finish();

    EXPECT_EQ (thread.getFailedFiles(), juce::StringArray (file.getFullPathName()));
    EXPECT_LE (file.getSize(), 200000);
    const auto recorded = readBack (file);
    ASSERT_GE (recorded.left.size(), 2u * block) << "the header was completed";
    EXPECT_EQ (recorded.left[0], 8192);
    EXPECT_EQ (recorded.left[2 * block - 1], 8192);
    EXPECT_EQ (recorded.right[2 * block - 1], 8192);
}

TEST_F (RecorderThreadTest, TheRunningThreadWritesEveryBlockAndTheTailAtStop)
{
    ASSERT_TRUE (thread.startWriting (nullptr, channelA | masterMix));
    const auto mixFile = fileOf (pairMix);
    thread.beginTaking();
    thread.start();

    // 200 device blocks of 512 samples from an audio thread of the test's own: about six of
    // the thread's 16384-sample blocks, and a tail that only the stop writes.
    std::thread audio ([this] {
        Block block (512);
        for (int i = 0; i < 200; ++i)
        {
            block.pair (pairMix, static_cast<float> (i) / 1000.0f);
            block.pushTo (callback);

            if (i % 20 == 0)
                std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
    });
    audio.join();
    finish();

    EXPECT_EQ (thread.getDroppedBlocks(), 0);
    const auto recorded = readBack (mixFile);
    ASSERT_EQ (recorded.left.size(), 200u * 512u);
    EXPECT_EQ (recorded.left[199 * 512], static_cast<int> (std::lrint (0.199 * 32767)));
}

TEST_F (RecorderThreadTest, PushingABlockAllocatesNothing)
{
    ASSERT_TRUE (thread.startWriting (nullptr, masterMix));
    Block block (512);
    block.pair (pairMix, 0.1f);
    std::size_t allocations = 0;

    // 10,000 blocks with nobody emptying the ring: it fills after 256, so the full-ring path
    // runs too.
    std::thread audio ([&] {
        zindo::test::ScopedAllocationCounter counter;
        for (int i = 0; i < 10000; ++i)
            block.pushTo (callback);
        allocations = counter.count();
    });
    audio.join();

    EXPECT_EQ (allocations, 0u);
    EXPECT_EQ (callback.getRecordedSamples(), 10000 * 512);
    EXPECT_EQ (thread.getDroppedBlocks(), 10000 - rec::RecorderThread::ringSize / 512);
    finish();
}

// The ring's 6 MB belong to a recording: a session that records nothing holds none (every block
// is refused and counted), opening a recording's files gives the ring its room, and closing them
// takes it back.
TEST_F (RecorderThreadTest, TheRingHasRoomOnlyWhileARecordingsFilesAreOpen)
{
    Block block (512);
    block.pair (pairMix, 0.1f);
    const int fits = rec::RecorderThread::ringSize / 512;
    auto kept = [&] (int count) {
        const int dropped = thread.getDroppedBlocks();
        for (int i = 0; i < count; ++i)
            block.pushTo (callback);
        return count - (thread.getDroppedBlocks() - dropped);
    };

    EXPECT_FALSE (thread.hasRoom());
    EXPECT_EQ (kept (10), 0);
    EXPECT_EQ (thread.getAvailable(), 0);

    ASSERT_TRUE (thread.startWriting (nullptr, masterMix));
    EXPECT_TRUE (thread.hasRoom());
    EXPECT_EQ (kept (fits + 10), fits);
    const auto file = fileOf (pairMix);
    finish();
    EXPECT_EQ (readBack (file).left.size(), static_cast<size_t> (fits) * 512u) << "what the ring held is written";

    EXPECT_FALSE (thread.hasRoom());
    ASSERT_TRUE (thread.startWriting (nullptr, masterMix));
    thread.beginTaking();
    EXPECT_EQ (kept (fits + 1), fits) << "a second recording has its room again";
    finish();
}

/** The messages of every trace entry made while it lives. */
struct RecordingTrace : trace::Trace
{
    RecordingTrace() { trace::addTrace (this); }
    ~RecordingTrace() override { trace::removeTrace (this); }
    void write (const trace::TraceEntry& entry) override { messages.add (entry.message); }
    juce::StringArray messages;
};

// A session plays long before anyone records, and the ring fills with what nobody records: no
// loss of a recording, and none is told at the recording that follows. A block lost while a
// file is written is told.
TEST_F (RecorderThreadTest, BlocksDroppedBeforeARecordingAreNoLossOfIt)
{
    RecordingTrace traces;
    Block block (512);
    block.pair (pairMix, 0.1f);
    for (int i = 0; i < 1000; ++i)
        block.pushTo (callback);
    ASSERT_GT (thread.getDroppedBlocks(), 0) << "the ring filled";

    ASSERT_TRUE (thread.startWriting (nullptr, masterMix));
    const auto file = fileOf (pairMix);
    thread.beginTaking();
    thread.start();
    for (int i = 0; i < 20; ++i)
        block.pushTo (callback);
    finish();
    EXPECT_EQ (thread.getBlocksLostWhileTaking(), 0);
    EXPECT_EQ (readBack (file).left.size(), 20u * 512u);
    EXPECT_FALSE (traces.messages.joinIntoString ("\n").contains ("blocks lost")) << traces.messages.joinIntoString ("\n");

    // Pushed into a full ring while a file is written: lost, and told.
    ASSERT_TRUE (thread.startWriting (nullptr, masterMix));
    thread.beginTaking();
    for (int i = 0; i < 1000; ++i)
        block.pushTo (callback);
    EXPECT_GT (thread.getBlocksLostWhileTaking(), 0);
    finish();
    EXPECT_TRUE (traces.messages.joinIntoString ("\n").contains ("audio blocks lost")) << traces.messages.joinIntoString ("\n");
}

// A session that recorded nothing: what its full ring holds is drained when the recorder ends,
// and no loss is told.
TEST_F (RecorderThreadTest, ARingThatFilledWhileNothingWasRecordedTellsNoLoss)
{
    RecordingTrace traces;
    Block block (512);
    block.pair (pairMix, 0.1f);
    for (int i = 0; i < 1000; ++i)
        block.pushTo (callback);
    ASSERT_GT (thread.getDroppedBlocks(), 0) << "the ring filled";
    finish();
    EXPECT_FALSE (traces.messages.joinIntoString ("\n").contains ("blocks lost")) << traces.messages.joinIntoString ("\n");
}

TEST_F (RecorderThreadTest, AChannelTheCallbackDoesNotDeliverIsRecordedAsSilence)
{
    ASSERT_TRUE (thread.startWriting (nullptr, aux));
    const auto file = fileOf (pairAux);
    Block block (64);
    block.pair (pairAux, 0.5f);
    // Only the first six recorder channels arrive.
    callback.audioDeviceIOCallbackWithContext (block.buffer.getArrayOfReadPointers(), 6, nullptr, 0, 64, {});
    finish();

    const auto recorded = readBack (file);
    ASSERT_EQ (recorded.left.size(), 64u);
    EXPECT_EQ (recorded.left[10], 0);
}

TEST_F (RecorderThreadTest, AFolderThatCannotBeCreatedFailsTheStart)
{
    const auto blocker = temp.folder.getChildFile ("file");
    ASSERT_TRUE (blocker.create().wasOk());
    thread.setBaseFolder (blocker.getChildFile ("sub"));
    EXPECT_FALSE (thread.startWriting (nullptr, masterMix));
}

TEST_F (RecorderThreadTest, AFileThatCannotBeOpenedFailsTheStart)
{
    // A folder that exists but takes no new files, whoever asks.
    const juce::File procSelf ("/proc/self");

    if (! procSelf.isDirectory())
        GTEST_SKIP() << "no /proc";

    thread.setBaseFolder (procSelf);
    EXPECT_FALSE (thread.startWriting (nullptr, masterMix));
    EXPECT_TRUE (thread.getFilePaths()[pairMix].isEmpty());
}

TEST_F (RecorderThreadTest, AStartWithoutChannelsFails)
{
    EXPECT_FALSE (thread.startWriting (nullptr, 0));
    EXPECT_EQ (temp.folder.getNumberOfChildFiles (juce::File::findFiles), 0);
}

} // namespace

#include "MediaTesting.h"

#include "support/MessageLoop.h"
#include "velqa/engine/media/ExtendedAudioFormatReader.h"
#include "velqa/engine/media/MediaFormatManager.h"
#include "velqa/engine/media/SampleMemory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <thread>

using velqa::MediaFormatManager;

namespace
{

constexpr double deckRate = 48000.0;
constexpr double tone = 440.0;

float sineAt (double seconds)
{
    return 0.5f * static_cast<float> (std::sin (2.0 * juce::MathConstants<double>::pi * tone * seconds));
}

/** A 10 s stereo 440 Hz sine at 48 kHz, as floats. */
class SineReader : public juce::AudioFormatReader
{
public:
    SineReader() : juce::AudioFormatReader (nullptr, "WAV file")
    {
        sampleRate = deckRate;
        lengthInSamples = 480000;
        numChannels = 2;
        bitsPerSample = 32;
        usesFloatingPointData = true;
    }

    bool readSamples (int* const* destinations, int numDestinations, int offset, juce::int64 start, int count) override
    {
        for (int c = 0; c < numDestinations; ++c)
            if (destinations[c] != nullptr)
                for (int i = 0; i < count; ++i)
                {
                    const auto n = start + i;
                    reinterpret_cast<float*> (destinations[c] + offset)[i] =
                        n >= 0 && n < lengthInSamples ? sineAt (static_cast<double> (n) / deckRate) : 0.0f;
                }
        return true;
    }
};

/** A streamed deck reader whose reads from the shared loading thread wait at a gate (before any
    lock of the reader is taken), so that a test can look at a sample before its first load step. */
class GatedDeck : public velqa::ExtendedStreamedAudioFormatReader
{
public:
    GatedDeck() : velqa::ExtendedStreamedAudioFormatReader (new SineReader()) { gate.signal(); }

    bool readSamples (int* const* destinations, int numDestinations, int offset, juce::int64 start, int count) override
    {
        if (auto* thread = juce::Thread::getCurrentThread(); thread != nullptr && thread->getThreadName() == "SharedCachableLoadingThread")
        {
            gate.wait (-1);
            ++loaderReads;
        }
        return velqa::ExtendedStreamedAudioFormatReader::readSamples (destinations, numDestinations, offset, start, count);
    }

    juce::WaitableEvent gate { true };
    std::atomic<int> loaderReads { 0 };
};

class FixedMemory : public velqa::MemoryStatus
{
public:
    FixedMemory (std::uint64_t addressSpace, std::uint64_t physical) : total (addressSpace), available (physical) {}
    std::uint64_t getTotalAddressSpace() const override { return total; }
    std::uint64_t getAvailablePhysicalMemory() const override { return available; }

private:
    std::uint64_t total, available;
};

std::vector<float> readFloats (juce::AudioFormatReader& reader, std::int64_t start, int count, bool* ok = nullptr)
{
    // Filled with a value no read gives, and one longer than asked, to see what a read leaves.
    std::vector<float> left (static_cast<std::size_t> (count) + 1, 7.0f), right (static_cast<std::size_t> (count) + 1, 7.0f);
    int* rows[] = { reinterpret_cast<int*> (left.data()), reinterpret_cast<int*> (right.data()) };
    const bool result = reader.readSamples (rows, 2, 0, start, count);
    if (ok != nullptr)
        *ok = result;
    EXPECT_EQ (left.back(), 7.0f) << "a read wrote past its end";
    left.pop_back();
    return left;
}

/** The largest difference from the deck's sine at the sample's rate; the first samples after a
    seek are left out (the resampler's filter settles there). */
float errorAgainstSine (const std::vector<float>& samples, std::int64_t firstTargetSample, double rate, int settle = 32)
{
    float worst = 0.0f;
    for (std::size_t i = static_cast<std::size_t> (settle); i < samples.size(); ++i)
        worst = std::max (worst, std::abs (samples[i] - sineAt (static_cast<double> (firstTargetSample + static_cast<std::int64_t> (i)) / rate)));
    return worst;
}

class SampleMemoryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        manager = MediaFormatManager::getInstance();
        ASSERT_NE (manager, nullptr);
        MediaFormatManager::setWarningShower ([this] (const juce::String& title, const juce::String& message) {
            warnings.add (title + "|" + message);
        });
    }

    void TearDown() override
    {
        MediaFormatManager::setWarningShower (nullptr);
        manager->setMemoryStatus (std::make_unique<velqa::SystemMemoryStatus>());
    }

    MediaFormatManager* manager = nullptr;
    juce::StringArray warnings;
};

TEST_F (SampleMemoryTest, IsPlayableAtOnceFromTheDeckAndThenFromItsCopy)
{
    auto* deck = new GatedDeck();
    deck->gate.reset();
    const auto bytesBefore = MediaFormatManager::getCachedBytes();

    // 2 s from 2 s on, at 44100 Hz.
    auto* sample = manager->createSampleMemory (deck, 96000, 96000, 44100.0, 0.0);
    ASSERT_NE (sample, nullptr);
    auto& memory = dynamic_cast<velqa::SampleMemoryReadWriterFromReader&> (sample->getSampleMemory());
    EXPECT_EQ (sample->lengthInSamples, 88200);
    EXPECT_EQ (sample->sampleRate, 44100.0);
    EXPECT_EQ (memory.getFormatName(), "SampleMemoryReadWriter");
    EXPECT_EQ (sample->getCacheSize(), 88200);
    EXPECT_EQ (MediaFormatManager::getCachedBytes() - bytesBefore, 2 * 88200 * 2);
    EXPECT_EQ (deck->referenceCount, 2);

    // Nothing is copied yet: the read comes from the deck through the resampler.
    bool ok = false;
    const auto early = readFloats (*sample, 1000, 2048, &ok);
    EXPECT_TRUE (ok);
    EXPECT_EQ (memory.getLoadedCount(), 0);
    EXPECT_EQ (memory.getSourceReads(), 1);
    EXPECT_LT (errorAgainstSine (early, 88200 + 1000, 44100.0), 0.02f);

    // The audio thread does not decode a streamed deck: that part reads as silence until copied.
    std::vector<float> live (256, 1.0f), liveRight (256, 1.0f);
    int* rows[] = { reinterpret_cast<int*> (live.data()), reinterpret_cast<int*> (liveRight.data()) };
    EXPECT_FALSE (sample->readFromAudioThread (rows, 2, 0, 1000, 256));
    EXPECT_EQ (live, std::vector<float> (256, 0.0f));
    EXPECT_EQ (memory.getSourceReads(), 1);

    deck->gate.signal();
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return ! memory.holdsSource(); }, 10000));
    bool complete = false;
    EXPECT_EQ (sample->getLoadedRange (complete), juce::Range<double> (0.0, 1.0));
    EXPECT_TRUE (complete);
    EXPECT_EQ (deck->referenceCount, 1);

    // The copy holds the same sound, in 16 bits, and the audio thread now reads it.
    EXPECT_TRUE (sample->readFromAudioThread (rows, 2, 0, 1000, 256));
    EXPECT_LT (errorAgainstSine (live, 88200 + 1000, 44100.0), 0.02f);
    const auto whole = readFloats (*sample, 0, 88200, &ok);
    EXPECT_TRUE (ok);
    EXPECT_LT (errorAgainstSine (whole, 88200, 44100.0), 0.02f);
    // Past its end: true, with zeros.
    const auto tail = readFloats (*sample, 88199, 3, &ok);
    EXPECT_TRUE (ok);
    EXPECT_EQ (tail[1], 0.0f);
    EXPECT_EQ (tail[2], 0.0f);

    manager->releaseReader (sample);
    EXPECT_EQ (MediaFormatManager::getCachedBytes(), bytesBefore);
    manager->releaseReader (deck);
}

TEST_F (SampleMemoryTest, TheAudioThreadReadsTheUncopiedPartOfADeckInMemory)
{
    auto* source = new SineReader();
    juce::AudioFormatReader* handed = source;
    int status = -1;
    auto* deck = manager->createExtendedReader ("sample-memory-deck", handed, status, false, -1.0, 0.0);
    ASSERT_NE (deck, nullptr);
    ASSERT_TRUE (deck->isInMemory());
    bool complete = false;
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { deck->getLoadedRange (complete); return complete; }, 10000));

    auto* sample = manager->createSampleMemory (deck, 0, 480000, 44100.0, 0.0);
    ASSERT_NE (sample, nullptr);
    EXPECT_EQ (sample->lengthInSamples, 441000);
    // Far ahead of the loader, whatever it has copied: the deck's samples through the resampler.
    std::vector<float> live (512), liveRight (512);
    int* rows[] = { reinterpret_cast<int*> (live.data()), reinterpret_cast<int*> (liveRight.data()) };
    EXPECT_TRUE (sample->readFromAudioThread (rows, 2, 0, 400000, 512));
    EXPECT_LT (errorAgainstSine (live, 400000, 44100.0), 0.02f);

    manager->releaseReader (sample);
    manager->releaseReader (deck);
}

TEST_F (SampleMemoryTest, DestroyingItWhileLoadingStopsTheLoading)
{
    auto* deck = new GatedDeck();
    deck->gate.reset();
    auto* sample = manager->createSampleMemory (deck, 0, 480000, 44100.0, 0.0);
    ASSERT_NE (sample, nullptr);
    auto& memory = dynamic_cast<velqa::SampleMemoryReadWriterFromReader&> (sample->getSampleMemory());

    // The loader waits inside its first step; the release waits for that step and no other.
    std::thread opener ([deck] {
        juce::Thread::sleep (50);
        deck->gate.signal();
    });
    EXPECT_LT (memory.getLoadedCount(), 441000);
    manager->releaseReader (sample);
    opener.join();
    const int reads = deck->loaderReads.load();
    EXPECT_LE (reads, 2);
    juce::Thread::sleep (100);
    EXPECT_EQ (deck->loaderReads.load(), reads);
    EXPECT_EQ (deck->referenceCount, 1);
    manager->releaseReader (deck);
}

struct Completion
{
    std::atomic<int> calls { 0 };
    juce::String text;
    juce::WaitableEvent done;
    /** Run in the completion, on the writing thread: what a listener finds at that moment. */
    std::function<void()> whenCalled;

    static void call (void* self, velqa::SampleMemoryReadWriter*, const juce::String& errorText)
    {
        auto* completion = static_cast<Completion*> (self);
        completion->text = errorText;
        if (completion->whenCalled)
            completion->whenCalled();
        ++completion->calls;
        completion->done.signal();
    }
};

TEST_F (SampleMemoryTest, WritesOnlyKnownFormatsAndTheFileEqualsTheCopy)
{
    mediatest::TempFolder temp;
    auto* deck = new GatedDeck();
    auto* sample = manager->createSampleMemory (deck, 48000, 96000, 0.0, 0.0);
    ASSERT_NE (sample, nullptr);
    EXPECT_EQ (sample->sampleRate, 44100.0);
    auto& memory = sample->getSampleMemory();
    ASSERT_TRUE (zindo::test::runMessageLoopUntil (
        [&] { return ! dynamic_cast<velqa::SampleMemoryReadWriterFromReader&> (memory).holdsSource(); }, 10000));

    Completion completion;
    auto stream = std::make_unique<juce::MemoryOutputStream>();
    EXPECT_FALSE (memory.startWriting (stream.get(), "mp3", 44100.0, 2, 16, Completion::call, &completion));

    const auto file = temp.folder.getChildFile ("hot.wav");
    // The file is complete when the completion comes: its length is readable from within it.
    std::int64_t lengthAtCompletion = -1;
    completion.whenCalled = [&] {
        std::unique_ptr<juce::AudioFormatReader> reader (juce::WavAudioFormat().createReaderFor (file.createInputStream().release(), true));
        lengthAtCompletion = reader != nullptr ? reader->lengthInSamples : 0;
    };
    auto* output = file.createOutputStream().release();
    ASSERT_TRUE (memory.startWriting (output, "wav", 44100.0, 2, 16, Completion::call, &completion));
    ASSERT_TRUE (completion.done.wait (10000));
    EXPECT_EQ (completion.text, juce::String());
    EXPECT_EQ (lengthAtCompletion, 88200);

    std::unique_ptr<juce::AudioFormatReader> written (juce::WavAudioFormat().createReaderFor (file.createInputStream().release(), true));
    ASSERT_NE (written, nullptr);
    EXPECT_EQ (written->sampleRate, 44100.0);
    EXPECT_EQ (written->numChannels, 2u);
    EXPECT_EQ (written->bitsPerSample, 16u);
    // Longer than one writing step.
    ASSERT_EQ (written->lengthInSamples, 88200);
    juce::AudioBuffer<float> fromFile (2, 88200);
    written->read (&fromFile, 0, 88200, 0, true, true);
    const auto fromCopy = readFloats (*sample, 0, 88200);
    int mismatches = 0;
    for (int i = 0; i < 88200; ++i)
        if (std::abs (fromFile.getSample (0, i) - fromCopy[static_cast<std::size_t> (i)]) > 1.5f / 32767.0f)
            ++mismatches;
    EXPECT_EQ (mismatches, 0);
    juce::Thread::sleep (50);
    EXPECT_EQ (completion.calls.load(), 1) << "called once";

    manager->releaseReader (sample);
    manager->releaseReader (deck);
}

/** An output that takes the header and then fails every write, as a full disk does. */
class FailingOutput : public juce::MemoryOutputStream
{
public:
    bool write (const void* data, size_t bytes) override
    {
        if (getDataSize() >= 44)
            return false;
        return juce::MemoryOutputStream::write (data, bytes);
    }
};

TEST_F (SampleMemoryTest, AFailedWriteEndsWithItsErrorText)
{
    auto* deck = new GatedDeck();
    auto* sample = manager->createSampleMemory (deck, 0, 48000, 44100.0, 0.0);
    ASSERT_NE (sample, nullptr);
    Completion completion;
    ASSERT_TRUE (sample->getSampleMemory().startWriting (new FailingOutput(), "wav", 44100.0, 2, 16, Completion::call,
                                                         &completion));
    ASSERT_TRUE (completion.done.wait (10000));
    juce::Thread::sleep (50);
    EXPECT_EQ (completion.calls.load(), 1);
    EXPECT_EQ (completion.text, "Error while writing.");
    manager->releaseReader (sample);
    manager->releaseReader (deck);
}

/** An output that takes its time over each write, as a slow disk does, and counts them. */
class SlowOutput : public juce::MemoryOutputStream
{
public:
    explicit SlowOutput (std::atomic<int>& writesMade) : writes (writesMade) {}

    bool write (const void* data, size_t bytes) override
    {
        juce::Thread::sleep (2);
        ++writes;
        return juce::MemoryOutputStream::write (data, bytes);
    }

    std::atomic<int>& writes;
};

TEST_F (SampleMemoryTest, ReleasingASampleWhileItIsWrittenStopsTheWriteFirst)
{
    // The write reads through the asynchronous reader, which the release deletes before the
    // memory: the write must be off the writing thread before either goes.
    auto* deck = new GatedDeck();

    for (int round = 0; round < 5; ++round)
    {
        auto* sample = manager->createSampleMemory (deck, 0, 441000, 44100.0, 0.0);
        ASSERT_NE (sample, nullptr);
        std::atomic<int> writes { 0 };
        Completion completion;
        ASSERT_TRUE (sample->getSampleMemory().startWriting (new SlowOutput (writes), "wav", 44100.0, 2, 16,
                                                             Completion::call, &completion));
        ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return writes.load() > round; }, 10000));
        manager->releaseReader (sample);
        juce::Thread::sleep (20);
        EXPECT_EQ (completion.calls.load(), 0) << "a write cut short by its release reports nothing";
    }

    manager->releaseReader (deck);
}

TEST_F (SampleMemoryTest, HotSamplingBeyondTheFreeBudgetWarnsAndGivesNothing)
{
    auto* deck = new GatedDeck();
    // 60 % of 1 MB: a 10 s stereo sample (1 764 000 bytes) does not fit; a short one does.
    manager->setMemoryStatus (std::make_unique<FixedMemory> (1000000, 1ull << 30));
    EXPECT_EQ (manager->createSampleMemory (deck, 0, 480000, 44100.0, 0.0), nullptr);
    EXPECT_EQ (warnings, juce::StringArray ("Hot sampling error|Not enough available memory."));
    EXPECT_EQ (deck->referenceCount, 1);

    // Little physical memory refuses as well.
    manager->setMemoryStatus (std::make_unique<FixedMemory> (1ull << 40, 1000));
    EXPECT_EQ (manager->createSampleMemory (deck, 0, 48000, 44100.0, 0.0), nullptr);
    EXPECT_EQ (warnings.size(), 2);

    // A region outside the deck's track is refused without a warning.
    manager->setMemoryStatus (std::make_unique<velqa::SystemMemoryStatus>());
    EXPECT_EQ (manager->createSampleMemory (deck, 470000, 48000, 44100.0, 0.0), nullptr);
    EXPECT_EQ (manager->createSampleMemory (deck, -1, 48000, 44100.0, 0.0), nullptr);
    EXPECT_EQ (warnings.size(), 2);
    manager->releaseReader (deck);
}

} // namespace

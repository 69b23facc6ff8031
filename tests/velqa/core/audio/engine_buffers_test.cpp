#include "velqa/core/audio/AudioPeakSampleBuffer.h"
#include "velqa/core/audio/CachedAudioSampleBuffer.h"
#include "velqa/core/audio/MacFriendlyAsyncUpdater.h"
#include "velqa/core/audio/PositionableResamplingAudioSource.h"

#include "support/MessageLoop.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{

using velqa::CachedAudioSampleBuffer;

/** A reader over a WAV file written to memory: the real decoder on a small generated file. */
std::unique_ptr<juce::AudioFormatReader> makeWavReader (const juce::AudioBuffer<float>& audio, int bitsPerSample)
{
    juce::WavAudioFormat wav;
    auto* block = new juce::MemoryBlock();
    {
        auto stream = std::make_unique<juce::MemoryOutputStream> (*block, false);
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (stream.get(), 44100.0, static_cast<unsigned int> (audio.getNumChannels()), bitsPerSample, {}, 0));
        if (writer == nullptr)
            return {};
        stream.release();
        writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
    }
    static juce::OwnedArray<juce::MemoryBlock> keep; // the reader reads the block lazily
    keep.add (block);
    return std::unique_ptr<juce::AudioFormatReader> (
        wav.createReaderFor (new juce::MemoryInputStream (*block, false), true));
}

TEST (EngineBuffers, RowsAreRoundedToThirtyTwoBytes)
{
    CachedAudioSampleBuffer samples16 (2, 1000);
    EXPECT_EQ (samples16.getStride(), 2016);
    EXPECT_EQ (samples16.getSize(), 4032);
    EXPECT_EQ (reinterpret_cast<std::uintptr_t> (samples16.getChannel (1)) % 32, 0u);

    velqa::AudioPeakSampleBuffer peaks (1, 1000);
    EXPECT_EQ (peaks.getStride(), 1024);
    EXPECT_EQ (peaks.getChannel (1), nullptr);

    CachedAudioSampleBuffer tooMany (33, 10);
    EXPECT_EQ (tooMany.getNumChannels(), 0);
    EXPECT_EQ (tooMany.getStride(), 0);
    EXPECT_EQ (tooMany.getChannel (0), nullptr);
}

TEST (EngineBuffers, FloatToSixteenBits)
{
    const std::pair<float, short> cases[] = {
        { 1.5f, 32767 }, { 1.0f, 32767 }, { 0.5f, 16383 }, { 0.0f, 0 },
        { -0.5f, -16384 }, { -1.0f, -32768 }, { -1.5f, -32768 },
    };
    for (const auto& [x, expected] : cases)
        EXPECT_EQ (CachedAudioSampleBuffer::floatToShort (x), expected) << x;
}

TEST (EngineBuffers, MonoFileFillsBothChannels)
{
    juce::AudioBuffer<float> mono (1, 500);
    const auto sine = zindo::test::makeSine (441.0, 44100.0, 500, 0.5);
    mono.copyFrom (0, 0, sine.data(), 500);
    auto reader = makeWavReader (mono, 16);
    ASSERT_NE (reader, nullptr);

    CachedAudioSampleBuffer cache (2, 1000);
    ASSERT_TRUE (cache.read (*reader, { 100, 10, 300, false, false }));

    for (int i = 0; i < 300; ++i)
    {
        EXPECT_EQ (cache.getChannel (0)[10 + i], cache.getChannel (1)[10 + i]);
        EXPECT_NEAR (cache.getChannel (0)[10 + i] / 32768.0, sine[static_cast<std::size_t> (100 + i)], 1.0 / 16384);
    }
    EXPECT_EQ (cache.getChannel (0)[9], 0);
    EXPECT_EQ (cache.getChannel (0)[310], 0);
}

TEST (EngineBuffers, ChannelFlagsChooseTheFileChannel)
{
    juce::AudioBuffer<float> stereo (2, 64);
    for (int i = 0; i < 64; ++i)
    {
        stereo.setSample (0, i, 0.25f);
        stereo.setSample (1, i, -0.5f);
    }
    auto reader = makeWavReader (stereo, 24);
    ASSERT_NE (reader, nullptr);

    struct Case
    {
        bool first, second;
        short left, right;
    };
    const Case cases[] = {
        { false, false, 8192, -16384 }, { true, true, 8192, -16384 },
        { true, false, 8192, 8192 },    { false, true, -16384, -16384 },
    };
    for (const auto& c : cases)
    {
        CachedAudioSampleBuffer cache (2, 64);
        ASSERT_TRUE (cache.read (*reader, { 0, 0, 64, c.first, c.second }));
        EXPECT_EQ (cache.getChannel (0)[20], c.left) << c.first << c.second;
        EXPECT_EQ (cache.getChannel (1)[20], c.right) << c.first << c.second;
    }

    CachedAudioSampleBuffer small (2, 64);
    EXPECT_TRUE (small.read (*reader, { 0, 0, 0, false, false }));
    EXPECT_FALSE (small.read (*reader, { 0, 10, 60, false, false }));
}

TEST (EngineBuffers, CopyAndWriteRoundTrip)
{
    juce::AudioBuffer<float> source (2, 100);
    for (int i = 0; i < 100; ++i)
    {
        source.setSample (0, i, static_cast<float> (i) / 100.0f);
        source.setSample (1, i, -static_cast<float> (i) / 200.0f);
    }

    CachedAudioSampleBuffer cache (2, 200);
    cache.writeFrom (source, 50, 80, 10);

    juce::AudioBuffer<float> out (2, 100);
    out.clear();
    cache.copyTo ({ 1, 50, 0, 5, 80 }, out);
    for (int i = 0; i < 80; ++i)
        EXPECT_NEAR (out.getSample (0, 5 + i), source.getSample (1, 10 + i), 1.0 / 16000);
    EXPECT_EQ (out.getSample (0, 4), 0.0f);

    cache.copyTo ({ 0, 150, 1, 0, 80 }, out); // past the cache's end: nothing
    EXPECT_EQ (out.getSample (1, 0), 0.0f);
}

TEST (EngineBuffers, ResamplingSourceRendersAtTheTargetRate)
{
    // One second of a 100 Hz sine at 22050 Hz, rendered into a 44100 Hz cache.
    juce::AudioBuffer<float> audio (2, 22050);
    const auto sine = zindo::test::makeSine (100.0, 22050.0, 22050, 0.5);
    audio.copyFrom (0, 0, sine.data(), 22050);
    audio.copyFrom (1, 0, sine.data(), 22050);
    juce::MemoryAudioSource memory (audio, false);

    velqa::PositionableResamplingAudioSource resampling;
    resampling.prepareToPlay (512, 44100.0);
    resampling.setSource (&memory, 22050.0);
    EXPECT_DOUBLE_EQ (resampling.getRatio(), 0.5);
    EXPECT_EQ (resampling.getTotalLength(), 44100);
    EXPECT_NEAR (resampling.getLengthInSeconds(), 1.0, 1.0e-9);
    EXPECT_EQ (memory.getNextReadPosition(), 0);

    CachedAudioSampleBuffer cache (2, 8820);
    cache.renderFrom (resampling, 0, 8820, 4410);
    std::vector<float> rendered (8820);
    for (int i = 0; i < 8820; ++i)
        rendered[static_cast<std::size_t> (i)] = cache.getChannel (0)[i] / 32768.0f;
    EXPECT_NEAR (zindo::test::goertzelAmplitude (rendered.data() + 100, 8820 - 100, 100.0, 44100.0), 0.5, 0.02);

    velqa::PositionableResamplingAudioSource withoutRate;
    EXPECT_EQ (withoutRate.getLengthInSeconds(), 0.0);
}

class CountingUpdater : public velqa::MacFriendlyAsyncUpdater
{
public:
    void handleAsyncUpdate() override { ++calls; }
    std::atomic<int> calls { 0 };
};

TEST (EngineBuffers, UpdaterCoalescesTriggersPerTick)
{
    CountingUpdater updater;
    std::thread reader ([&] {
        for (int i = 0; i < 1000; ++i)
            updater.triggerAsyncUpdate();
    });
    reader.join();

    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return updater.calls.load() > 0; }, 2000));
    zindo::test::runMessageLoopFor (60);
    EXPECT_EQ (updater.calls.load(), 1);

    zindo::test::runMessageLoopFor (30); // nothing pending: no call
    EXPECT_EQ (updater.calls.load(), 1);
    updater.triggerAsyncUpdate();
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return updater.calls.load() == 2; }, 2000));
}

} // namespace

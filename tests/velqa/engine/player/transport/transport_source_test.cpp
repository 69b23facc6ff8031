#include "velqa/engine/player/ReversibleAudioTransportSource.h"

#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using velqa::ReversibleAudioTransportSource;

/** A reversible source whose every sample holds its own track position plus one (so that
    position 0 is not silence); channel 1 holds the same values negated. Reads forward. */
class PositionSource final : public velqa::ReversibleAudioSource
{
public:
    void prepareToPlay (int, double) override { ++prepares; }
    void releaseResources() override { ++releases; }

    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) override
    {
        for (int i = 0; i < info.numSamples; ++i)
        {
            const auto v = static_cast<float> (position + i + 1);
            info.buffer->setSample (0, info.startSample + i, v);
            if (info.buffer->getNumChannels() > 1)
                info.buffer->setSample (1, info.startSample + i, -v);
        }
        position += info.numSamples;
    }

    void setNextReadPosition (juce::int64 p) override { position = p; }
    juce::int64 getNextReadPosition() const override { return position; }
    juce::int64 getTotalLength() const override { return 441000; }
    bool isLooping() const override { return looping; }
    void setLooping (bool) override {}
    bool isReversed() const override { return reversed; }
    void setReversed (bool r) override { reversed = r; }

    juce::int64 position = 0;
    bool reversed = false;
    bool looping = false;
    int prepares = 0, releases = 0;
};

/** Counts the change messages, and where they arrive. */
struct ChangeCounter final : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override
    {
        ++changes;
        onMessageThread = onMessageThread && juce::MessageManager::getInstance()->isThisTheMessageThread();
    }

    int changes = 0;
    bool onMessageThread = true;
};

class TransportTest : public ::testing::Test
{
protected:
    void SetUp() override { juce::MessageManager::getInstance(); }
    void TearDown() override
    {
        juce::DeletedAtShutdown::deleteAll();
        juce::MessageManager::deleteInstance();
    }

    /** One block of n samples (in a buffer already holding noise, as a device's does). */
    static juce::AudioBuffer<float> play (ReversibleAudioTransportSource& transport, int n)
    {
        juce::AudioBuffer<float> block (2, n);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < n; ++i)
                block.setSample (c, i, 0.25f);
        transport.getNextAudioBlock (juce::AudioSourceChannelInfo (&block, 0, n));
        return block;
    }
};

TEST_F (TransportTest, AStopWithAFadeFadesOneBlockToSilenceAndTheNextStartResumesWhereItStopped)
{
    struct Case
    {
        int blockSize;
        int fadeLength;
    };
    for (const Case c : { Case { 512, 256 }, Case { 100, 100 } })
    {
        SCOPED_TRACE (c.blockSize);
        PositionSource source;
        ReversibleAudioTransportSource transport (&source);
        transport.prepareToPlay (c.blockSize, 44100.0);
        transport.start (false);
        play (transport, c.blockSize);
        const auto stoppedAt = source.position;

        transport.stop (true);
        const auto fade = play (transport, c.blockSize);
        for (int i = 0; i < c.blockSize; ++i)
        {
            const float expected = i < c.fadeLength ? static_cast<float> (stoppedAt + i + 1) * (1.0f - float (i) / float (c.fadeLength)) : 0.0f;
            ASSERT_NEAR (fade.getSample (0, i), expected, 1.0e-3f * (1.0f + std::abs (expected))) << "sample " << i;
            ASSERT_NEAR (fade.getSample (1, i), -expected, 1.0e-3f * (1.0f + std::abs (expected))) << "sample " << i;
        }
        EXPECT_EQ (source.position, stoppedAt) << "the fade-out does not move the source";
        EXPECT_FALSE (transport.isPlaying());

        const auto silent = play (transport, c.blockSize);
        EXPECT_EQ (silent.getMagnitude (0, c.blockSize), 0.0f) << "a stopped transport plays silence";
        EXPECT_EQ (source.position, stoppedAt);

        transport.start (false);
        const auto resumed = play (transport, c.blockSize);
        EXPECT_EQ (resumed.getSample (0, 0), static_cast<float> (stoppedAt + 1)) << "starting without a fade is at full level at once";
        EXPECT_EQ (resumed.getSample (0, c.blockSize - 1), static_cast<float> (stoppedAt + c.blockSize));
    }
}

TEST_F (TransportTest, AStopWithoutAFadeIsSilentAtOnceAndAStartWithAFadeRisesOver256Samples)
{
    PositionSource source;
    ReversibleAudioTransportSource transport (&source);
    transport.prepareToPlay (512, 44100.0);
    transport.start (true);
    const auto first = play (transport, 512);
    for (int i : { 0, 1, 128, 255 })
        EXPECT_NEAR (first.getSample (0, i), float (i + 1) * float (i) / 256.0f, 1.0e-3f) << "sample " << i;
    EXPECT_EQ (first.getSample (0, 256), 257.0f) << "full level after the fade";

    transport.stop (false);
    EXPECT_EQ (play (transport, 512).getMagnitude (0, 512), 0.0f);
    EXPECT_EQ (source.position, 512);
}

TEST_F (TransportTest, AGainChangeRampsWithinOneBlockAndLaterBlocksKeepTheNewGain)
{
    PositionSource source;
    ReversibleAudioTransportSource transport (&source);
    transport.prepareToPlay (512, 44100.0);
    transport.start (false);
    const auto unity = play (transport, 512);
    EXPECT_EQ (unity.getSample (0, 300), 301.0f) << "gain 1 leaves the signal alone";

    transport.setGain (0.5f);
    const auto ramp = play (transport, 512);
    for (int i : { 0, 256, 511 })
    {
        const float expectedGain = 1.0f - 0.5f * float (i) / 512.0f;
        EXPECT_NEAR (ramp.getSample (0, i) / float (512 + i + 1), expectedGain, 1.0e-4f) << "sample " << i;
        EXPECT_NEAR (ramp.getSample (1, i) / -float (512 + i + 1), expectedGain, 1.0e-4f) << "sample " << i;
    }

    const auto held = play (transport, 512);
    for (int i : { 0, 511 })
        EXPECT_FLOAT_EQ (held.getSample (0, i), 0.5f * float (1024 + i + 1)) << "no ramp once the gain is reached";
    EXPECT_FLOAT_EQ (transport.getGain(), 0.5f);

    // A gain set while stopped is already reached when playback starts again.
    transport.stop (false);
    play (transport, 512);
    transport.setGain (0.25f);
    play (transport, 512);
    transport.start (false);
    EXPECT_FLOAT_EQ (play (transport, 512).getSample (0, 0), 0.25f * float (1536 + 1));

    // Back to unity is a ramp too, after which the signal is left alone.
    transport.setGain (1.0f);
    const auto up = play (transport, 512);
    EXPECT_NEAR (up.getSample (0, 256) / float (2048 + 256 + 1), 0.25f + 0.75f * 0.5f, 1.0e-4f);
    EXPECT_EQ (play (transport, 512).getSample (0, 0), float (2560 + 1));
}

TEST_F (TransportTest, EachStartAndStopSendsOneChangeMessageOnTheMessageThread)
{
    PositionSource source;
    ReversibleAudioTransportSource transport (&source);
    ChangeCounter counter;
    transport.addChangeListener (&counter);
    transport.prepareToPlay (256, 44100.0);

    play (transport, 256);
    zindo::test::runMessageLoopFor (50);
    EXPECT_EQ (counter.changes, 0) << "a transport that stays stopped says nothing";

    transport.start (true);
    play (transport, 256);
    play (transport, 256);
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return counter.changes == 1; }, 2000));
    transport.stop (true);
    play (transport, 256);
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return counter.changes == 2; }, 2000));
    zindo::test::runMessageLoopFor (50);
    EXPECT_EQ (counter.changes, 2);
    EXPECT_TRUE (counter.onMessageThread);
    transport.removeChangeListener (&counter);
}

TEST_F (TransportTest, WithoutASourceItIsSilentStoppedAndKeepsTheDirectionItWasGiven)
{
    ReversibleAudioTransportSource transport (nullptr);
    ChangeCounter counter;
    transport.addChangeListener (&counter);
    transport.prepareToPlay (128, 44100.0);
    transport.start (false);
    EXPECT_EQ (play (transport, 128).getMagnitude (0, 128), 0.0f);
    zindo::test::runMessageLoopFor (50);
    EXPECT_EQ (counter.changes, 0) << "with nothing to play it never starts";
    transport.removeChangeListener (&counter);
    EXPECT_EQ (transport.getNextReadPosition(), 0);
    EXPECT_EQ (transport.getTotalLength(), 0);
    EXPECT_FALSE (transport.isLooping());
    EXPECT_FALSE (transport.isReversed());
    transport.setReversed (true);
    EXPECT_TRUE (transport.isReversed());
}

TEST_F (TransportTest, PositionsConvertBetweenTheSourceRateAndTheDeviceRate)
{
    PositionSource source;
    source.position = 777;
    ReversibleAudioTransportSource transport (&source, 44100.0);
    EXPECT_EQ (source.position, 0) << "the source starts at 0";
    EXPECT_EQ (transport.getPositionMs(), 0.0) << "no rate before prepare";
    transport.setNextReadPosition (1000);
    EXPECT_EQ (source.position, 1000) << "without the device rate positions pass unconverted";
    transport.setPositionMs (500.0);
    EXPECT_EQ (source.position, 1000) << "a position in ms needs the rate";
    EXPECT_EQ (transport.getTotalLength(), 441000) << "one rate unknown: the source's own length";

    transport.prepareToPlay (512, 48000.0);
    transport.setNextReadPosition (48000);
    EXPECT_EQ (source.position, 44100);
    EXPECT_EQ (transport.getNextReadPosition(), 48000);
    EXPECT_EQ (transport.getTotalLength(), 480000);
    EXPECT_DOUBLE_EQ (transport.getPositionMs(), 1000.0);
    transport.setPositionMs (500.0);
    EXPECT_EQ (source.position, 22050);
    transport.setNextReadPosition (1);
    EXPECT_EQ (source.position, 1) << "44100 / 48000 rounds to 1";

    // Through the resampler the source is read at its own rate: 48000 output samples take about
    // 44100 source samples.
    transport.setNextReadPosition (0);
    transport.start (false);
    for (int i = 0; i < 93; ++i)
        play (transport, 512);
    EXPECT_NEAR (static_cast<double> (source.position), 93.0 * 512.0 * 44100.0 / 48000.0, 16.0);
    const auto block = play (transport, 512);
    const double expected = (93.0 * 512.0 + 256.0) * 44100.0 / 48000.0;
    EXPECT_NEAR (block.getSample (0, 256), expected, 8.0) << "the output is the source at its own pace";

    transport.setNextReadPosition (96000);
    EXPECT_NEAR (play (transport, 512).getSample (0, 0), 88201.0f, 2.0f) << "a seek drops what was read ahead of the old position";
}

TEST_F (TransportTest, WithoutAResamplerPositionsPassThroughAndTheSourceIsPreparedAndReleased)
{
    PositionSource source;
    source.looping = true;
    source.position = 777;
    ReversibleAudioTransportSource transport (&source);
    EXPECT_EQ (source.position, 0) << "the source starts at 0";
    transport.prepareToPlay (512, 48000.0);
    EXPECT_EQ (source.prepares, 1);
    transport.setNextReadPosition (12345);
    EXPECT_EQ (source.position, 12345);
    EXPECT_EQ (transport.getNextReadPosition(), 12345);
    EXPECT_EQ (transport.getTotalLength(), 441000);
    EXPECT_DOUBLE_EQ (transport.getPositionMs(), 12345.0 * 1000.0 / 48000.0);
    transport.setPositionMs (250.0);
    EXPECT_EQ (source.position, 12000);
    EXPECT_TRUE (transport.isLooping());

    transport.setReversed (true);
    EXPECT_TRUE (source.reversed) << "the direction is passed down";
    EXPECT_TRUE (transport.isReversed());
    source.reversed = false;
    EXPECT_FALSE (transport.isReversed()) << "the source's direction is the answer";

    transport.releaseResources();
    EXPECT_EQ (source.releases, 1);
}

} // namespace

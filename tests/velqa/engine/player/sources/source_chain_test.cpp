#include "SourceTesting.h"

#include "velqa/engine/player/AudioSourceConnector.h"
#include "velqa/engine/player/ReversibleAudioSourceAdapter.h"
#include "velqa/engine/player/SmoothingAudioFormatReaderSource.h"

#include "vsp/Vsp.h"

#include <gtest/gtest.h>

namespace
{
using namespace sourcetest;
using velqa::ReversibleAudioSourceAdapter;

// The program fills the vector-operation table at start-up; the reversing adapter uses it.
struct VspEnvironment : testing::Environment
{
    void SetUp() override { vsp::initialise(); }
};
[[maybe_unused]] auto* const vspSetUp = testing::AddGlobalTestEnvironment (new VspEnvironment);

juce::AudioBuffer<float> render (juce::AudioSource& source, int n)
{
    juce::AudioBuffer<float> buffer (2, n);
    buffer.clear();
    source.getNextAudioBlock (juce::AudioSourceChannelInfo (&buffer, 0, n));
    return buffer;
}

TEST (ReversibleAudioSourceAdapter, TwoReverseBlocksReadBackwardsFromThePositionWithOneSeekEach)
{
    PositionSource below;
    ReversibleAudioSourceAdapter adapter (&below, false);
    adapter.setNextReadPosition (10000);
    adapter.setReversed (true);
    below.seeks.clear();

    const auto first = render (adapter, 512);
    const auto second = render (adapter, 512);

    EXPECT_EQ (channel (first), countingDown (9999, 512));
    EXPECT_EQ (channel (second), countingDown (9999 - 512, 512));
    EXPECT_EQ (channel (second, 1)[0], -(9999.0f - 512.0f)) << "every channel is reversed";
    EXPECT_EQ (adapter.getNextReadPosition(), 10000 - 1024);
    EXPECT_EQ (below.seeks, (std::vector<juce::int64> { 10000 - 512, 10000 - 1024 }));
}

TEST (ReversibleAudioSourceAdapter, ForwardBlocksReadOnWithoutSeekingAndOneSampleIsItsOwnReverse)
{
    PositionSource below;
    ReversibleAudioSourceAdapter adapter (&below, false);
    adapter.setNextReadPosition (100);
    below.seeks.clear();

    EXPECT_EQ (channel (render (adapter, 4)), countingUp (100, 4));
    EXPECT_EQ (channel (render (adapter, 4)), countingUp (104, 4));
    EXPECT_TRUE (below.seeks.empty());

    adapter.setReversed (true);
    EXPECT_EQ (channel (render (adapter, 1)), std::vector<float> { 107.0f });
    EXPECT_EQ (adapter.getNextReadPosition(), 107);
    EXPECT_EQ (channel (render (adapter, 1)), std::vector<float> { 106.0f });
    EXPECT_EQ (adapter.getNextReadPosition(), 106);
    EXPECT_EQ (channel (render (adapter, 2)), (std::vector<float> { 105.0f, 104.0f })) << "two samples are reversed";
    EXPECT_EQ (adapter.getTotalLength(), 1 << 30);
}

//==============================================================================
class Reversible : public ReversibleAudioSourceAdapter
{
public:
    Reversible() : ReversibleAudioSourceAdapter (&below, false) {}
    PositionSource below;
};

TEST (ReversibleAudioSourceConnector, WithNothingConnectedItIsForwardSilenceAtZero)
{
    velqa::ReversibleAudioSourceConnector connector;
    connector.prepareToPlay (64, 44100.0);

    juce::AudioBuffer<float> buffer (2, 64);
    for (int c = 0; c < 2; ++c)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (c), 0.5f, 64);
    connector.getNextAudioBlock (juce::AudioSourceChannelInfo (&buffer, 0, 64));

    EXPECT_EQ (buffer.getMagnitude (0, 64), 0.0f);
    EXPECT_EQ (connector.getNextReadPosition(), 0);
    EXPECT_EQ (connector.getTotalLength(), 0);
    EXPECT_FALSE (connector.isReversed());
    EXPECT_FALSE (connector.isLooping());

    connector.setSource (nullptr, true);
    EXPECT_EQ (connector.getTotalLength(), 0);
}

TEST (ReversibleAudioSourceConnector, ANewSourceKeepsTheDirectionStartsAtZeroAndPlaysFromTheNextBlock)
{
    Reversible a, b;
    velqa::ReversibleAudioSourceConnector connector;
    connector.setSource (&a, false);
    connector.setReversed (true);
    connector.setNextReadPosition (5000);
    EXPECT_EQ (channel (render (connector, 4)), countingDown (4999, 4));

    b.setNextReadPosition (777);
    connector.setSource (&b, false);
    EXPECT_TRUE (b.isReversed());
    EXPECT_EQ (b.getNextReadPosition(), 0);
    EXPECT_EQ (connector.getNextReadPosition(), 0) << "positions come from the new source at once";

    connector.setNextReadPosition (300);
    EXPECT_EQ (channel (render (connector, 3)), countingDown (299, 3));
    EXPECT_EQ (a.getNextReadPosition(), 4996) << "the old source is no longer read";

    // The same source again changes nothing, not even its position.
    connector.setSource (&b, false);
    EXPECT_EQ (b.getNextReadPosition(), 297);
}

TEST (AudioSourceConnector, ChoosingTheCurrentSourceAgainCancelsAWaitingSwitch)
{
    Reversible a, b;
    velqa::AudioSourceConnector connector;
    connector.setSource (&a, false);
    render (connector, 2);
    ASSERT_EQ (connector.getCurrentSource(), &a);

    connector.setSource (&b, false);
    EXPECT_EQ (connector.getCurrentSource(), &a) << "the switch waits for the next block";
    connector.setSource (&a, false);
    render (connector, 2);

    EXPECT_EQ (connector.getCurrentSource(), &a);
    EXPECT_EQ (a.getNextReadPosition(), 4);
    EXPECT_EQ (b.getNextReadPosition(), 0);
}

TEST (AudioSourceConnector, PreparesANewSourceOnlyWhenAskedAndAfterAPrepare)
{
    struct Counting : PositionSource
    {
        void prepareToPlay (int block, double rate) override { prepared.push_back ({ block, rate }); }
        std::vector<std::pair<int, double>> prepared;
    } a, b;

    velqa::AudioSourceConnector connector;
    connector.setSource (&a, true);
    EXPECT_TRUE (a.prepared.empty()) << "nothing to prepare with before the first prepare";

    connector.prepareToPlay (256, 48000.0);
    ASSERT_EQ (a.prepared.size(), 1u);
    connector.setSource (&b, false);
    EXPECT_TRUE (b.prepared.empty());
    connector.setSource (&b, true);
    ASSERT_EQ (b.prepared.size(), 1u);
    EXPECT_EQ (b.prepared[0], (std::pair<int, double> { 256, 48000.0 }));

    connector.releaseResources();
    EXPECT_EQ (connector.getPreparedSampleRate(), 0.0);
}

//==============================================================================
TEST (SmoothingAudioFormatReaderSource, FadesTheTracksFirstAndLast256Samples)
{
    FunctionReader reader (2000);
    velqa::SmoothingAudioFormatReaderSource smoothing (&reader, false);

    // Read in uneven blocks: the fade must not depend on where blocks are cut.
    juce::AudioBuffer<float> all (2, 2000);
    for (int at = 0, n = 300; at < 2000; at += n, n = 173)
    {
        const int count = std::min (n, 2000 - at);
        smoothing.getNextAudioBlock (juce::AudioSourceChannelInfo (&all, at, count));
    }

    EXPECT_EQ (all.getSample (0, 0), 0.0f);
    EXPECT_FLOAT_EQ (all.getSample (0, 128), 0.5f);
    EXPECT_FLOAT_EQ (all.getSample (1, 255), 255.0f / 256.0f);
    EXPECT_EQ (all.getSample (0, 256), 1.0f);
    EXPECT_EQ (all.getSample (0, 1743), 1.0f);
    EXPECT_FLOAT_EQ (all.getSample (0, 1744), 1.0f);
    EXPECT_FLOAT_EQ (all.getSample (0, 1999), 1.0f / 256.0f);
    for (int i = 1; i < 256; ++i)
        ASSERT_GT (all.getSample (0, i), all.getSample (0, i - 1)) << "the fade-in rises at " << i;
}

TEST (SmoothingAudioFormatReaderSource, ALoopingTrackIsFadedOnBothSidesOfTheSeam)
{
    FunctionReader reader (2000);
    velqa::SmoothingAudioFormatReaderSource smoothing (&reader, false);
    smoothing.setLooping (true);
    smoothing.setNextReadPosition (1900);

    const auto block = render (smoothing, 200);
    EXPECT_FLOAT_EQ (block.getSample (0, 99), 1.0f / 256.0f) << "the track's last sample";
    EXPECT_EQ (block.getSample (0, 100), 0.0f) << "the track's first sample again";
    EXPECT_FLOAT_EQ (block.getSample (0, 199), 99.0f / 256.0f);
    EXPECT_EQ (smoothing.getNextReadPosition(), 100);
}

TEST (SmoothingAudioFormatReaderSource, ABlockBeyondTheEndIsSilentAndOneBeforeTheStartFadesFromIt)
{
    FunctionReader reader (2000);
    velqa::SmoothingAudioFormatReaderSource smoothing (&reader, false);

    smoothing.setNextReadPosition (2100);
    EXPECT_EQ (render (smoothing, 64).getMagnitude (0, 64), 0.0f);
    EXPECT_EQ (smoothing.getNextReadPosition(), 2164);

    smoothing.setNextReadPosition (-10);
    const auto block = render (smoothing, 20);
    EXPECT_EQ (block.getMagnitude (0, 11), 0.0f);
    EXPECT_FLOAT_EQ (block.getSample (0, 19), 9.0f / 256.0f);

    smoothing.setSmoothingEnabled (false);
    smoothing.setNextReadPosition (0);
    EXPECT_EQ (render (smoothing, 4).getSample (0, 0), 1.0f);
}

} // namespace

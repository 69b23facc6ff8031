#include "velqa/core/audio/PositionableResamplingAudioSource.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

/** Every sample holds its own position; counts seeks. */
class RampSource : public juce::PositionableAudioSource
{
public:
    explicit RampSource (juce::int64 length) : length (length) {}
    void prepareToPlay (int, double) override {}
    void releaseResources() override {}
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) override
    {
        for (int c = 0; c < info.buffer->getNumChannels(); ++c)
            for (int i = 0; i < info.numSamples; ++i)
                info.buffer->setSample (c, info.startSample + i, static_cast<float> (position + i));
        position += info.numSamples;
    }
    void setNextReadPosition (juce::int64 p) override
    {
        ++seeks;
        position = p;
    }
    juce::int64 getNextReadPosition() const override { return position; }
    juce::int64 getTotalLength() const override { return length; }
    bool isLooping() const override { return false; }
    void setLooping (bool) override {}

    juce::int64 length;
    juce::int64 position = 0;
    int seeks = 0;
};

TEST (PositionableResamplingAudioSource, PositionsCountInOutputSamplesOfA48kFileAt44k)
{
    RampSource file (48000 * 10);
    velqa::PositionableResamplingAudioSource resampling (&file, false, 48000.0);
    EXPECT_EQ (resampling.getRatio(), 1.0) << "before the first prepare positions pass through";
    resampling.setNextReadPosition (1234);
    EXPECT_EQ (file.getNextReadPosition(), 1234);

    resampling.prepareToPlay (512, 44100.0);
    EXPECT_DOUBLE_EQ (resampling.getRatio(), 48000.0 / 44100.0);
    resampling.setNextReadPosition (44100);
    EXPECT_EQ (file.getNextReadPosition(), 48000);
    EXPECT_EQ (resampling.getNextReadPosition(), 44100);
    EXPECT_DOUBLE_EQ (resampling.getPositionSeconds(), 1.0);
    EXPECT_EQ (resampling.getTotalLength(), 441000);
    EXPECT_EQ (resampling.toOutputSamples (4800), 4410);

    // Reading on keeps the position in step with the output, whatever the input read ahead.
    juce::AudioBuffer<float> block (2, 512);
    for (int i = 0; i < 10; ++i)
        resampling.getNextAudioBlock (juce::AudioSourceChannelInfo (&block, 0, 512));
    EXPECT_NEAR (static_cast<double> (resampling.getNextReadPosition()), 44100.0 + 5120.0, 1.0);
}

TEST (PositionableResamplingAudioSource, InterpolatesSeamlesslyAcrossBlocksOfAnySize)
{
    // Reading slower than the output rate only interpolates, so a ramp stays an exact ramp:
    // output sample k holds k * ratio, across block boundaries and longer-than-prepared blocks.
    RampSource file (1 << 20);
    velqa::PositionableResamplingAudioSource resampling (&file, false, 44100.0);
    resampling.prepareToPlay (256, 48000.0);
    const double ratio = 44100.0 / 48000.0;
    resampling.setNextReadPosition (1000);
    const double origin = static_cast<double> (file.getNextReadPosition());
    const int seeksBefore = file.seeks;

    std::vector<float> out;
    for (int n : { 100, 256, 7, 1000, 1, 333 })
    {
        juce::AudioBuffer<float> block (3, n);
        block.clear();
        for (int c = 0; c < 3; ++c)
            juce::FloatVectorOperations::fill (block.getWritePointer (c), 9.0f, n);
        resampling.getNextAudioBlock (juce::AudioSourceChannelInfo (&block, 0, n));
        EXPECT_EQ (block.getMagnitude (2, 0, n), 0.0f) << "channels past the two resampled are cleared";
        out.insert (out.end(), block.getReadPointer (1), block.getReadPointer (1) + n);
    }

    for (size_t k = 0; k < out.size(); ++k)
        ASSERT_NEAR (out[k], origin + static_cast<double> (k) * ratio, 0.02) << "at " << k;
    EXPECT_EQ (file.seeks, seeksBefore) << "the source is never repositioned while reading";
}

TEST (PositionableResamplingAudioSource, DownsamplingKeepsAToneAndRemovesWhatWouldAlias)
{
    auto levelAfterResampling = [] (double frequency) {
        juce::AudioBuffer<float> audio (2, 48000);
        const auto sine = zindo::test::makeSine (frequency, 48000.0, 48000, 0.5);
        for (int c = 0; c < 2; ++c)
            audio.copyFrom (c, 0, sine.data(), 48000);
        juce::MemoryAudioSource memory (audio, false);
        velqa::PositionableResamplingAudioSource resampling (&memory, false, 48000.0);
        resampling.prepareToPlay (512, 44100.0);

        juce::AudioBuffer<float> out (2, 40000);
        resampling.getNextAudioBlock (juce::AudioSourceChannelInfo (&out, 0, 40000));
        return std::pair { zindo::test::goertzelAmplitude (out.getReadPointer (0, 1000), 38000, frequency, 44100.0),
                           zindo::test::rms (out.getReadPointer (1, 1000), 38000) };
    };

    EXPECT_NEAR (levelAfterResampling (1000.0).first, 0.5, 0.02);
    // 23 kHz lies above the output's Nyquist frequency: without the low-pass it would fold
    // back to 21.1 kHz at nearly full level.
    EXPECT_LT (levelAfterResampling (23000.0).second, 0.5 * 0.7071 * 0.5);
}

} // namespace

#include "velqa/engine/player/ScratchAudioSource.h"
#include "velqa/engine/player/ScratchMethod.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{

using velqa::ScratchAudioSource;
using velqa::ScratchMethod;

constexpr double twoPi = 6.283185307179586;

/** A stereo sine (the right channel inverted) at a frequency in cycles per input frame, counting
    the frames it gave. */
class SineSource final : public juce::AudioSource
{
public:
    explicit SineSource (double cyclesPerFrame, bool* deletedFlag = nullptr) : cycles (cyclesPerFrame), deleted (deletedFlag) {}
    ~SineSource() override
    {
        if (deleted != nullptr)
            *deleted = true;
    }

    static double valueAt (double cycles, double frame) { return 0.5 * std::sin (twoPi * cycles * frame); }

    void prepareToPlay (int block, double) override { preparedBlock = block; }
    void releaseResources() override { released = true; }
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) override
    {
        for (int i = 0; i < info.numSamples; ++i)
        {
            const auto v = static_cast<float> (valueAt (cycles, static_cast<double> (framesRead + i)));
            info.buffer->setSample (0, info.startSample + i, v);
            if (info.buffer->getNumChannels() > 1)
                info.buffer->setSample (1, info.startSample + i, -v);
        }
        framesRead += info.numSamples;
    }

    double cycles;
    long long framesRead = 0;
    int preparedBlock = 0;
    bool released = false;
    bool* deleted;
};

std::vector<float> render (ScratchMethod& method, int frames)
{
    std::vector<float> out (static_cast<size_t> (frames) * 2);
    EXPECT_EQ (method.process (out.data(), frames), frames);
    return out;
}

/** A method on a sine whose gain stays 1 at any speed, so that only the resampling shows. */
struct Resampler
{
    explicit Resampler (double cyclesPerFrame = 0.01) : input (cyclesPerFrame)
    {
        method.setInput (&input, true);
        method.setGainSpeed (1.0f);
    }
    SineSource input;
    ScratchMethod method { 2 };
};

TEST (ScratchMethod, AtSpeedOneTheOutputIsTheInputAFixedNumberOfFramesLate)
{
    Resampler r (0.0123);
    const auto first = render (r.method, 500); // not a multiple of the chunk
    const auto second = render (r.method, 300);
    std::vector<float> out (first);
    out.insert (out.end(), second.begin(), second.end());

    int lag = -1;
    for (int candidate = 0; candidate <= 16 && lag < 0; ++candidate)
    {
        bool equal = true;
        for (int k = candidate; k < 800 && equal; ++k)
            equal = std::abs (out[static_cast<size_t> (2 * k)] - SineSource::valueAt (0.0123, k - candidate)) < 1.0e-6;
        if (equal)
            lag = candidate;
    }
    ASSERT_GE (lag, 0) << "no fixed delay makes the output equal the input";
    for (int k = lag; k < 800; ++k)
        ASSERT_NEAR (out[static_cast<size_t> (2 * k + 1)], -SineSource::valueAt (0.0123, k - lag), 1.0e-6) << k;
}

TEST (ScratchMethod, SpeedIsLimitedToTwentyWhereEachChunkTakes160InputFrames)
{
    Resampler r;
    r.method.setSpeed (25.0f, 0.0f);
    EXPECT_EQ (r.method.getSpeed(), 20.0f);

    render (r.method, 64); // fills the history and the look-ahead
    for (int chunk = 0; chunk < 4; ++chunk)
    {
        const auto readBefore = r.input.framesRead;
        const double consumedBefore = r.method.getConsumedInput();
        render (r.method, 8);
        EXPECT_EQ (r.input.framesRead - readBefore, 160);
        EXPECT_DOUBLE_EQ (r.method.getConsumedInput() - consumedBefore, 160.0);
    }

    r.method.setSpeed (-3.0f, 0.0f); // the resampler never runs backwards
    EXPECT_EQ (r.method.getSpeed(), 0.0f);
}

TEST (ScratchMethod, ARampOf50MsAt44100ReachesItsSpeedAfter2205SamplesInChunkSteps)
{
    Resampler r;
    r.method.setRampSampleRate (44100);
    r.method.setSpeed (0.5f, 50.0f);
    EXPECT_EQ (r.method.getSpeed(), 1.0f);

    render (r.method, 1000); // 125 chunks: the last one 992 samples into the ramp
    EXPECT_NEAR (r.method.getSpeed(), 1.0 - 0.5 * 992.0 / 2197.0, 1.0e-6);
    render (r.method, 1200);
    EXPECT_GT (r.method.getSpeed(), 0.5f);
    render (r.method, 8); // the chunk holding sample 2205
    EXPECT_EQ (r.method.getSpeed(), 0.5f);
    render (r.method, 64);
    EXPECT_EQ (r.method.getSpeed(), 0.5f);

    r.method.setSpeed (1.5f, 0.0f);
    EXPECT_EQ (r.method.getSpeed(), 1.5f);

    // The ramp goes on through a reset: a brake started before a seek finishes after it.
    r.method.setSpeed (0.0f, 50.0f);
    render (r.method, 800);
    const float midway = r.method.getSpeed();
    r.method.reset();
    render (r.method, 8);
    EXPECT_LT (r.method.getSpeed(), midway);
    EXPECT_GT (r.method.getSpeed(), 0.0f);
}

TEST (ScratchMethod, ANewRampStartsFromWhereTheRunningOneHasGot)
{
    Resampler r;
    r.method.setSpeed (0.5f, 50.0f);
    render (r.method, 1000);
    const float reached = r.method.getSpeed();
    ASSERT_LT (reached, 0.8f);

    // Bending back half-way through a brake glides on from there, without a jump, to the end.
    r.method.setSpeed (1.0f, 50.0f);
    render (r.method, 8);
    EXPECT_FLOAT_EQ (r.method.getSpeed(), reached);
    render (r.method, 1000);
    EXPECT_GT (r.method.getSpeed(), reached);
    EXPECT_LT (r.method.getSpeed(), 1.0f);
    render (r.method, 1208);
    EXPECT_EQ (r.method.getSpeed(), 1.0f);
}

TEST (ScratchMethod, AResetForgetsTheOldAudio)
{
    SineSource loud (0.01);
    juce::AudioSource* silence = nullptr;
    struct Silence final : juce::AudioSource
    {
        void prepareToPlay (int, double) override {}
        void releaseResources() override {}
        void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) override { info.clearActiveBufferRegion(); }
    } quiet;
    silence = &quiet;

    ScratchMethod method (2);
    method.setGainSpeed (1.0f);
    method.setSpeed (0.7f, 0.0f); // between frames, where every tap of the filter counts
    method.setInput (&loud, true);
    render (method, 256);
    method.setInput (silence, false); // no reset: the filter still rings with the old audio
    EXPECT_NE (render (method, 8)[0], 0.0f);

    method.reset();
    for (float v : render (method, 64))
        ASSERT_LT (std::abs (v), 1.0e-15f); // only the denormal guard remains

    // The next input plays from its first frame on, right away.
    SineSource next (0.0123);
    method.setSpeed (1.0f, 0.0f);
    method.setInput (&next, true);
    const auto out = render (method, 64);
    for (int k = 0; k < 64; ++k)
        ASSERT_NEAR (out[static_cast<size_t> (2 * k)], SineSource::valueAt (0.0123, k), 1.0e-6) << k;
}

TEST (ScratchMethod, ConsumedInputCountsSpeedTimesFrames)
{
    Resampler r;
    r.method.setSpeed (1.5f, 0.0f);
    render (r.method, 512);
    EXPECT_DOUBLE_EQ (r.method.getConsumedInput(), 768.0);
    EXPECT_DOUBLE_EQ (r.method.takeConsumedInput(), 768.0);
    EXPECT_EQ (r.method.getConsumedInput(), 0.0);
}

TEST (ScratchMethod, InputFramesNeededFollowsTheSpeedInWholeFrames)
{
    Resampler r;
    struct Case { float speed; int frames, needed; };
    const Case cases[] = { { 2.0f, 512, 256 }, { 0.0f, 512, 512 }, { 1.0f, 512, 512 }, { 0.5f, 512, 1024 },
                           { 1.5f, 512, 342 }, { 20.0f, 512, 26 } };
    for (const auto& c : cases)
    {
        r.method.setSpeed (c.speed, 0.0f);
        EXPECT_EQ (r.method.inputFramesNeeded (c.frames), c.needed) << "speed " << c.speed;
    }
}

TEST (ScratchMethod, AStoppedRecordFadesToSilenceAndReadsNothing)
{
    SineSource input (0.01);
    ScratchMethod method (2); // the phono gain curve: silent at speed 0
    method.setInput (&input, true);
    render (method, 256);
    method.setSpeed (0.0f, 0.0f);
    const auto read = input.framesRead;
    const double consumed = method.getConsumedInput();

    // The last frame is held and faded over the first chunk: no click, both channels alike.
    const auto fading = render (method, 8);
    EXPECT_NE (fading[0], 0.0f);
    for (int k = 0; k < 8; ++k)
    {
        EXPECT_EQ (fading[static_cast<size_t> (2 * k + 1)], -fading[static_cast<size_t> (2 * k)]) << k;
        if (k > 0)
        {
            EXPECT_LT (std::abs (fading[static_cast<size_t> (2 * k)]), std::abs (fading[static_cast<size_t> (2 * k - 2)])) << k;
        }
    }
    const auto out = render (method, 256);
    for (float v : out)
        ASSERT_EQ (v, 0.0f);
    EXPECT_EQ (input.framesRead, read);
    EXPECT_EQ (method.getConsumedInput(), consumed);

    // Starting again fades back in from the held point.
    method.setSpeed (1.0f, 0.0f);
    render (method, 64);
    const auto playing = render (method, 64);
    EXPECT_GT (std::abs (playing[0]) + std::abs (playing[20]), 0.01f);
}

/** The output stays on the input's waveform at the position the consumed input says: at every
    speed, and across sudden speed changes, no input frame is skipped or repeated. */
TEST (ScratchMethod, OutputFollowsTheInputAtTheConsumedPositionAtEverySpeed)
{
    constexpr double cycles = 100.0 / 44100.0; // 100 Hz: well inside the band even at speed 20
    Resampler r (cycles);
    const float speeds[] = { 1.0f, 0.5f, 0.13f, 20.0f, 0.5f, 3.7f, 1.0f, 0.02f, 7.0f };

    double position = 0.0; // input frame of the next output frame
    double worst = 0.0;
    for (float speed : speeds)
    {
        r.method.setSpeed (speed, 0.0f);
        for (int chunk = 0; chunk < 40; ++chunk)
        {
            const auto out = render (r.method, 8);
            for (int k = 0; k < 8; ++k)
            {
                const double expected = SineSource::valueAt (cycles, position + k * static_cast<double> (speed));
                if (position > 600.0)
                    worst = std::max ({ worst, std::abs (out[static_cast<size_t> (2 * k)] - expected),
                                        std::abs (out[static_cast<size_t> (2 * k + 1)] + expected) });
            }
            position += 8.0 * speed;
        }
    }
    EXPECT_NEAR (r.method.getConsumedInput(), position, 1.0e-6);
    EXPECT_LT (worst, 0.01) << "off the input's waveform by " << worst;
}

/** Slowed down, bright material (5 kHz at 44.1 kHz) needs the filter's full reach ahead of the
    read point: every tap must see input already read, never stale frames. */
TEST (ScratchMethod, SlowPlayKeepsBrightMaterialClean)
{
    constexpr double cycles = 5000.0 / 44100.0;
    Resampler r (cycles);
    const float speeds[] = { 0.5f, 0.13f, 0.9f, 0.02f, 0.5f };

    double position = 0.0;
    double worst = 0.0;
    for (float speed : speeds)
    {
        r.method.setSpeed (speed, 0.0f);
        for (int chunk = 0; chunk < 60; ++chunk)
        {
            const auto out = render (r.method, 8);
            for (int k = 0; k < 8; ++k)
            {
                const double expected = SineSource::valueAt (cycles, position + k * static_cast<double> (speed));
                if (position > 100.0)
                    worst = std::max (worst, std::abs (out[static_cast<size_t> (2 * k)] - expected));
            }
            position += 8.0 * speed;
        }
    }
    EXPECT_LT (worst, 0.005) << "off the input's waveform by " << worst;
}

TEST (ScratchAudioSource, PlaysTheChosenInputIntoTheFirstTwoChannelsKeepingItsHistory)
{
    bool stretchedDeleted = false, directDeleted = false;
    auto* stretched = new SineSource (0.01, &stretchedDeleted);
    auto* direct = new SineSource (0.02, &directDeleted);

    ScratchAudioSource source;
    source.setInputStretched (stretched, true);
    source.setInputDirect (direct, true);
    source.prepareToPlay (128, 48000.0);
    EXPECT_EQ (source.getCapacity(), 512);
    EXPECT_EQ (stretched->preparedBlock, 512);
    EXPECT_EQ (direct->preparedBlock, 512);
    EXPECT_EQ (source.getMethod().getRampSampleRate(), 48000u);

    juce::AudioBuffer<float> block (3, 1000); // longer than the work buffer holds at once
    block.clear();
    block.setSample (2, 5, 0.25f);
    source.getNextAudioBlock (juce::AudioSourceChannelInfo (block));
    EXPECT_EQ (stretched->framesRead, 1000 + 5); // the look-ahead
    EXPECT_EQ (direct->framesRead, 0);
    for (int k = 0; k < 1000; ++k)
    {
        ASSERT_NEAR (block.getSample (0, k), SineSource::valueAt (0.01, k), 1.0e-6) << k;
        ASSERT_NEAR (block.getSample (1, k), -SineSource::valueAt (0.01, k), 1.0e-6) << k;
    }
    EXPECT_EQ (block.getSample (2, 5), 0.25f);

    // Switching to the direct input keeps the history: the frames read ahead from the stretcher
    // are still played before the direct input's own.
    source.setUseDirect (true);
    juce::AudioBuffer<float> next (2, 16);
    source.getNextAudioBlock (juce::AudioSourceChannelInfo (next));
    EXPECT_NEAR (next.getSample (0, 0), SineSource::valueAt (0.01, 1000), 1.0e-6);
    EXPECT_EQ (direct->framesRead, 16);

    source.releaseResources();
    EXPECT_TRUE (stretched->released);
    EXPECT_FALSE (direct->released);

    source.setInputDirect (nullptr, false);
    EXPECT_TRUE (directDeleted);
    source.getNextAudioBlock (juce::AudioSourceChannelInfo (next));
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ (next.getSample (0, k), 0.0f) << "without an input the block is silent";

    SineSource kept (0.01);
    source.setInputStretched (&kept, false);
    EXPECT_TRUE (stretchedDeleted);
    source.setInputStretched (nullptr, false);
}

TEST (ScratchAudioSource, ANewStretcherStartsFromSilenceAndSpeedsReachTheResampler)
{
    SineSource a (0.01), b (0.01);
    ScratchAudioSource source;
    source.setInputStretched (&a, false);
    source.prepareToPlay (64, 44100.0);
    juce::AudioBuffer<float> block (2, 64);
    source.getNextAudioBlock (juce::AudioSourceChannelInfo (block));

    source.setInputStretched (&b, false);
    EXPECT_EQ (source.getMethod().getPosition(), ScratchMethod::historyFrames);

    source.setDefaultRampMs (10.0f);
    EXPECT_EQ (source.getDefaultRampMs(), 10.0f);
    source.setSpeedDefaultRamp (2.0f);
    source.getNextAudioBlock (juce::AudioSourceChannelInfo (block));
    EXPECT_GT (source.getSpeed(), 1.0f);
    EXPECT_LT (source.getSpeed(), 2.0f);
    source.setSpeed (0.25f, 0.0f);
    EXPECT_EQ (source.getSpeed(), 0.25f);

    // The gain follows the speed unless told otherwise: a quarter speed is a quarter loud.
    for (int i = 0; i < 8; ++i)
        source.getNextAudioBlock (juce::AudioSourceChannelInfo (block));
    EXPECT_NEAR (source.getMethod().getGain().getLastGain(), 0.25f, 1.0e-6);
    source.setGainSpeed (1.0f);
    source.getNextAudioBlock (juce::AudioSourceChannelInfo (block));
    EXPECT_NEAR (source.getMethod().getGain().getLastGain(), 1.0f, 1.0e-6);
    source.clearGainSpeed();
    source.setGainCurve (1); // quick: full gain from speed 0.1
    source.getNextAudioBlock (juce::AudioSourceChannelInfo (block));
    EXPECT_NEAR (source.getMethod().getGain().getLastGain(), 1.0f, 1.0e-6);
}

} // namespace

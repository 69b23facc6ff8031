#include "velqa/engine/player/ElastiqueAudioSource.h"
#include "velqa/engine/player/ElastiqueStretcher.h"

#include "support/AllocationCounter.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr double rate = 44100.0;
constexpr int block = 512;

/** A stereo tone without end, or silence with one click. */
class ToneSource : public juce::AudioSource
{
public:
    explicit ToneSource (double frequencyHz, std::int64_t clickAt = -1) : frequency (frequencyHz), click (clickAt) {}

    void prepareToPlay (int, double) override {}
    void releaseResources() override {}

    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) override
    {
        for (int i = 0; i < info.numSamples; ++i)
        {
            const auto n = position + i;
            float v = 0.0f;
            if (click < 0)
                v = 0.5f * static_cast<float> (std::sin (2.0 * juce::MathConstants<double>::pi * frequency * n / rate));
            else if (n >= click && n < click + 32)
                v = 0.9f;
            for (int c = 0; c < info.buffer->getNumChannels(); ++c)
                info.buffer->setSample (c, info.startSample + i, v);
        }
        position += info.numSamples;
    }

    std::int64_t position = 0;

private:
    double frequency;
    std::int64_t click;
};

/** The source in a deck's rhythm: the count is begun and ended around every block. */
struct Run
{
    std::vector<float> left;
    std::int64_t consumed = 0;
    /** Input consumed from the end of the first second of output on. */
    std::int64_t consumedAfterOneSecond = 0;
};

Run play (velqa::ElastiqueAudioSource& source, int blocks, int blockSize = block)
{
    Run run;
    juce::AudioBuffer<float> buffer (2, blockSize);
    for (int b = 0; b < blocks; ++b)
    {
        source.beginCount();
        source.getNextAudioBlock (juce::AudioSourceChannelInfo (&buffer, 0, blockSize));
        source.endCount();
        const int consumed = source.takeConsumed();
        run.consumed += consumed;
        if (b * blockSize >= 44100)
            run.consumedAfterOneSecond += consumed;
        run.left.insert (run.left.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
    }
    return run;
}

/** Output over input once the stretcher's start-up lookahead is behind. */
double lengthRatio (const Run& run, int blockSize = block)
{
    const auto firstCounted = (44100 + blockSize - 1) / blockSize * blockSize;
    return static_cast<double> (static_cast<std::int64_t> (run.left.size()) - firstCounted)
         / static_cast<double> (run.consumedAfterOneSecond);
}

/** The strongest frequency between low and high Hz, to 0.05 Hz, by a single-bin DFT scan. */
double peakFrequency (const float* samples, int count, double low, double high)
{
    double best = low;
    double bestLevel = -1.0;
    for (double f = low; f <= high; f += 0.05)
    {
        const double level = zindo::test::goertzelAmplitude (samples, count, f, rate);
        if (level > bestLevel)
        {
            bestLevel = level;
            best = f;
        }
    }
    return best;
}

class StretcherModes : public ::testing::TestWithParam<int>
{
};

std::string modeName (const ::testing::TestParamInfo<int>& info)
{
    return info.param == velqa::RubberBandKit::finer ? "R3" : info.param == velqa::RubberBandKit::finerShort ? "R3short" : "R2";
}

//==============================================================================
TEST (ElastiqueStretcher, SemitonesGiveEqualTemperedFactors)
{
    velqa::ElastiqueStretcher stretcher;
    stretcher.setPitchSemitones (12);
    EXPECT_NEAR (stretcher.getRequestedPitch(), 2.0f, 2e-6f);
    stretcher.setPitchSemitones (-12);
    EXPECT_NEAR (stretcher.getRequestedPitch(), 0.5f, 1e-6f);
    stretcher.setPitchSemitones (2);
    EXPECT_NEAR (stretcher.getRequestedPitch(), std::pow (2.0, 2.0 / 12.0), 1e-6);
    stretcher.setPitchSemitones (0);
    EXPECT_EQ (stretcher.getRequestedPitch(), 1.0f);
}

TEST (ElastiqueStretcher, KeepsStretchTimesPitchWithinATenthAndTen)
{
    velqa::ElastiqueStretcher stretcher;
    stretcher.setSpeed (0.05f); // stretch 20: the pitch is pulled to 10 / 20
    EXPECT_FLOAT_EQ (stretcher.getStretch(), 20.0f);
    EXPECT_FLOAT_EQ (stretcher.getRequestedPitch(), 0.5f);
    EXPECT_FLOAT_EQ (stretcher.getAppliedSpeed(), 0.05f);

    stretcher.setSpeed (0.5f);
    stretcher.setPitch (4.0f); // 2 x 4 = 8 is within
    EXPECT_FLOAT_EQ (stretcher.getRequestedPitch(), 4.0f);
    stretcher.setPitch (8.0f); // 16 is not: 10 / 2
    EXPECT_FLOAT_EQ (stretcher.getRequestedPitch(), 5.0f);

    stretcher.setSpeed (0.0f); // ignored, as are other speeds that are no tempo
    stretcher.setSpeed (std::nanf (""));
    EXPECT_FLOAT_EQ (stretcher.getStretch(), 2.0f);
}

TEST (ElastiqueStretcher, CountsTheInputItConsumedOnce)
{
    velqa::ElastiqueStretcher stretcher;
    stretcher.prepare (rate, block);
    stretcher.setSpeed (2.0f);

    juce::AudioBuffer<float> in (2, 1024), out (2, block);
    in.clear();
    stretcher.beginCount();
    stretcher.process (in.getArrayOfWritePointers(), 1024, out.getArrayOfWritePointers(), block);
    stretcher.endCount();
    EXPECT_EQ (stretcher.takeConsumed(), 1024);
    EXPECT_EQ (stretcher.takeConsumed(), 0);
}

TEST (ElastiqueStretcher, IsSilentOutsideItsCountAndWithoutAnInstance)
{
    juce::AudioBuffer<float> in (2, 1024), out (2, block);
    const auto fill = [&] {
        for (int c = 0; c < 2; ++c)
        {
            juce::FloatVectorOperations::fill (in.getWritePointer (c), 0.5f, 1024);
            juce::FloatVectorOperations::fill (out.getWritePointer (c), 0.5f, block);
        }
    };

    velqa::ElastiqueStretcher unprepared;
    EXPECT_EQ (unprepared.framesNeeded (block), 0);
    fill();
    unprepared.beginCount();
    unprepared.process (in.getArrayOfWritePointers(), 1024, out.getArrayOfWritePointers(), block);
    unprepared.endCount();
    EXPECT_EQ (out.getMagnitude (0, block), 0.0f);

    velqa::ElastiqueStretcher prepared;
    prepared.prepare (rate, block);
    fill();
    prepared.process (in.getArrayOfWritePointers(), 1024, out.getArrayOfWritePointers(), block);
    EXPECT_EQ (out.getMagnitude (0, block), 0.0f);
}

TEST (ElastiqueStretcher, ADeferredPreparationMakesNothingUntilAnInstanceIsAskedForAndSizesForEveryEngine)
{
    for (const int mode : { velqa::RubberBandKit::faster, velqa::RubberBandKit::finer, velqa::RubberBandKit::finerShort })
    {
        SCOPED_TRACE (mode);
        velqa::ElastiqueStretcher made;
        made.setKitMode (mode);
        made.prepare (rate, block);
        ASSERT_TRUE (made.hasInstance());

        velqa::ElastiqueStretcher later;
        later.prepareDeferred (rate, block);
        EXPECT_FALSE (later.hasInstance());
        EXPECT_EQ (later.framesNeeded (block), 0);
        const int room = later.getMaxInputFrames();
        EXPECT_GE (room, made.getMaxInputFrames()) << "room for this engine's instance before it exists";

        // The engine chosen after the deferred preparation is the one made, in the room given.
        later.setKitMode (mode);
        later.makeInstance();
        ASSERT_TRUE (later.hasInstance());
        EXPECT_EQ (later.getMaxInputFrames(), room);
        EXPECT_GT (later.framesNeeded (block), 0);
        later.prepareDeferred (rate, block);
        EXPECT_TRUE (later.hasInstance()) << "the same format again keeps it";
    }

    // Asked for before any format is known: made by the first deferred preparation.
    velqa::ElastiqueStretcher early;
    early.makeInstance();
    EXPECT_FALSE (early.hasInstance());
    early.prepareDeferred (rate, block);
    EXPECT_TRUE (early.hasInstance());

    // An instance in use follows a new block size at once.
    early.prepareDeferred (rate, 256);
    EXPECT_TRUE (early.hasInstance());
    EXPECT_EQ (velqa::RubberBandKit::maxInputFor (256, 2, static_cast<float> (rate), early.getKitMode()),
               velqa::RubberBandKit::create (256, 2, static_cast<float> (rate), early.getKitMode())->maxFramesNeeded (0.1f, 1.0f));
}

TEST (ElastiqueStretcher, ASecondPrepareKeepsTheInstanceAndANewBlockSizeCrossfadesAgain)
{
    // Every block of input starts at 0.9; a block that begins with the crossfade begins with
    // that plain input sample.
    velqa::ElastiqueStretcher stretcher;
    juce::AudioBuffer<float> in (2, 8192), out (2, block);
    const auto processBlock = [&] (int size) {
        const int needed = stretcher.framesNeeded (size);
        in.setSize (2, std::max (in.getNumSamples(), needed));
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < needed; ++i)
                in.setSample (c, i, i == 0 ? 0.9f : 0.2f * std::sin (0.3f * static_cast<float> (i)));
        stretcher.beginCount();
        stretcher.process (in.getArrayOfWritePointers(), needed, out.getArrayOfWritePointers(), size);
        stretcher.endCount();
        return out.getSample (0, 0);
    };

    stretcher.prepare (rate, block);
    EXPECT_EQ (processBlock (block), 0.9f);
    EXPECT_NE (processBlock (block), 0.9f);

    stretcher.prepare (rate, block);
    EXPECT_NE (processBlock (block), 0.9f);

    stretcher.prepare (rate, 256);
    EXPECT_EQ (processBlock (256), 0.9f);

    stretcher.reset();
    EXPECT_EQ (processBlock (256), 0.9f);
    EXPECT_NE (processBlock (256), 0.9f);

    // Another engine is another instance.
    stretcher.setKitMode (velqa::RubberBandKit::faster);
    EXPECT_EQ (stretcher.getKitMode(), velqa::RubberBandKit::faster);
    stretcher.prepare (rate, 256);
    EXPECT_EQ (processBlock (256), 0.9f);
    stretcher.setKitMode (7); // not an engine: the default
    EXPECT_EQ (stretcher.getKitMode(), velqa::RubberBandKit::finerShort);
}

TEST (ElastiqueStretcher, TheFirstBlockAfterASeekFadesFromThePlainInputWithoutAJump)
{
    for (const float speed : { 1.0f, 1.25f, 0.8f })
    {
        ToneSource tone (100.0);
        velqa::ElastiqueAudioSource source;
        source.setInput (&tone, false);
        source.prepareToPlay (block, rate);
        source.setSpeed (speed);
        play (source, 20);

        tone.position = 30000; // a seek
        source.reset();
        const auto run = play (source, 1);
        const float first = 0.5f * static_cast<float> (std::sin (2.0 * juce::MathConstants<double>::pi * 100.0 * 30000 / rate));
        EXPECT_FLOAT_EQ (run.left[0], first) << speed;
        for (std::size_t i = 1; i < run.left.size(); ++i)
        {
            ASSERT_LE (std::abs (run.left[i]), 0.55f) << "speed " << speed << " at " << i;
            // A 100 Hz tone of amplitude 0.5 moves at most 0.007 per sample.
            ASSERT_LE (std::abs (run.left[i] - run.left[i - 1]), 0.03f) << "speed " << speed << " at " << i;
        }
    }
}

//==============================================================================
TEST_P (StretcherModes, KeyLockKeepsA440HzToneAtSpeed1Point25AndShortensItTo0Point8)
{
    ToneSource tone (440.0);
    velqa::ElastiqueAudioSource source;
    source.setKitMode (GetParam());
    source.setInput (&tone, false);
    source.prepareToPlay (block, rate);
    source.setSpeed (1.25f);

    const auto run = play (source, 344); // 4 s of output
    const int skip = 22050;
    const int count = 65536;
    EXPECT_NEAR (peakFrequency (run.left.data() + skip, count, 420.0, 460.0), 440.0, 1.0);
    EXPECT_NEAR (lengthRatio (run), 0.8, 0.01);
    EXPECT_EQ (source.getStretcher().getShortFrames(), 0);
}

TEST_P (StretcherModes, TwoSemitonesUpMakeA440HzTone493Point9Hz)
{
    ToneSource tone (440.0);
    velqa::ElastiqueAudioSource source;
    source.setKitMode (GetParam());
    source.setInput (&tone, false);
    source.prepareToPlay (block, rate);
    source.setPitch (static_cast<float> (std::pow (2.0, 2.0 / 12.0)));

    const auto run = play (source, 344);
    EXPECT_NEAR (peakFrequency (run.left.data() + 22050, 65536, 470.0, 520.0), 493.88, 1.0);
    EXPECT_NEAR (lengthRatio (run), 1.0, 0.01);
    EXPECT_EQ (source.getStretcher().getShortFrames(), 0);
}

TEST_P (StretcherModes, AClickIsHeardAtItsTimeOverTheSpeed)
{
    struct Case
    {
        float speed;
        float pitch;
    };
    for (const auto c : { Case { 1.0f, 1.0f }, Case { 1.25f, 1.0f }, Case { 0.8f, 1.0f }, Case { 1.0f, 1.5f },
                          Case { 1.08f, 0.89f } })
    {
        ToneSource clickTrack (0.0, 44100);
        velqa::ElastiqueAudioSource source;
        source.setKitMode (GetParam());
        source.setInput (&clickTrack, false);
        source.prepareToPlay (block, rate);
        source.setSpeed (c.speed);
        source.setPitch (c.pitch);
        source.reset();

        const auto run = play (source, 200);
        std::size_t loudest = 0;
        for (std::size_t i = 0; i < run.left.size(); ++i)
            if (std::abs (run.left[i]) > std::abs (run.left[loudest]))
                loudest = i;
        const double expected = 44100.0 / c.speed;
        EXPECT_NEAR (static_cast<double> (loudest), expected, 0.005 * rate)
            << "speed " << c.speed << " pitch " << c.pitch;
    }
}

TEST_P (StretcherModes, ChangingSpeedAndPitchWhilePlayingNeverDropsOut)
{
    ToneSource tone (330.0);
    velqa::ElastiqueAudioSource source;
    source.setKitMode (GetParam());
    source.setInput (&tone, false);
    source.prepareToPlay (block, rate);

    const float speeds[] = { 1.0f, 0.92f, 1.08f, 1.5f, 0.5f, 2.0f, 0.1f, 1.0f };
    const float pitches[] = { 1.0f, 1.12246f, 0.8909f, 1.0f, 2.0f, 0.5f, 1.0f, 1.05946f };
    std::vector<float> all;
    for (int step = 0; step < 8; ++step)
    {
        source.setSpeed (speeds[step]);
        source.setPitch (pitches[step]);
        const auto run = play (source, 40);
        all.insert (all.end(), run.left.begin(), run.left.end());
    }

    EXPECT_EQ (source.getStretcher().getShortFrames(), 0);
    // After the first tenth of a second no window of 256 samples dips far below the tone's
    // 0.354: R3 by 2 dB at most through these jumps of speed and pitch, R3 with its short
    // window (the decks' engine) by 6 dB; R2, which changes its hop when the time ratio crosses 1,
    // dips by 9 dB there and is only kept from falling silent.
    const int mode = GetParam();
    const double lowest = mode == velqa::RubberBandKit::finer ? 0.28 : (mode == velqa::RubberBandKit::finerShort ? 0.18 : 0.1);
    for (std::size_t i = 4410; i + 256 <= all.size(); i += 256)
        ASSERT_GT (zindo::test::rms (all.data() + i, 256), lowest) << "at sample " << i;
}

TEST_P (StretcherModes, APrimedResetCarriesOnFromTheAudioBeforeItInPhaseAndAtLevel)
{
    // As when key lock takes over from the plain path at 44100: the lead is the tone before it.
    ToneSource tone (440.0);
    velqa::ElastiqueAudioSource source;
    source.setKitMode (GetParam());
    source.setInput (&tone, false);
    source.prepareToPlay (block, rate);
    const int lead = source.getPreferredLead();
    ASSERT_GT (lead, 0);
    tone.position = 44100 - lead;
    source.resetFromInput (lead);
    EXPECT_EQ (tone.position, 44100) << "the lead is read up to the take-over";
    const auto run = play (source, 8);
    EXPECT_EQ (source.getStretcher().getShortFrames(), 0) << "nothing is handed out as silence";

    // Against the tone at 44100 on: a cold start rises out of silence over a window, a late or
    // early one is out of phase; either leaves an error near the tone's own level.
    double error = 0.0, level = 0.0;
    for (std::size_t k = 0; k < run.left.size(); ++k)
    {
        const double wanted = 0.5 * std::sin (2.0 * juce::MathConstants<double>::pi * 440.0 * (44100.0 + k) / rate);
        error += (run.left[k] - wanted) * (run.left[k] - wanted);
        level += wanted * wanted;
    }
    EXPECT_LT (zindo::test::gainToDb (std::sqrt (error / level)), -20.0);
}

TEST_P (StretcherModes, PlayingChangingAndSeekingAllocateNothingAfterPrepare)
{
    ToneSource tone (440.0);
    velqa::ElastiqueAudioSource source;
    source.setKitMode (GetParam());
    source.setInput (&tone, false);
    source.prepareToPlay (block, rate);
    juce::AudioBuffer<float> buffer (2, block);

    std::size_t heapCalls = 0;
    {
        zindo::test::ScopedAllocationCounter counter;
        // The deck's range: stretching from 0.1 to 2 times, keys an octave either way, seeks
        // (resets) at shifted keys, and the pitch crossing 1.
        for (int round = 0; round < 120; ++round)
        {
            const float speed = 0.1f + 1.9f * static_cast<float> ((round * 37) % 100) / 99.0f;
            const int semitones = (round * 5) % 25 - 12;
            source.setSpeed (speed);
            source.getStretcher().setPitchSemitones (semitones);
            source.setPitch (source.getStretcher().getRequestedPitch());
            if (round % 7 == 0)
                source.reset();
            else if (round % 11 == 0)
                source.resetFromInput (source.getPreferredLead());
            for (int b = 0; b < 4; ++b)
            {
                source.beginCount();
                source.getNextAudioBlock (juce::AudioSourceChannelInfo (&buffer, 0, block));
                source.endCount();
                source.takeConsumed();
            }
        }
        heapCalls = counter.count();
    }
    EXPECT_EQ (heapCalls, 0u);
}

INSTANTIATE_TEST_SUITE_P (Engines, StretcherModes,
                          ::testing::Values (static_cast<int> (velqa::RubberBandKit::faster),
                                             static_cast<int> (velqa::RubberBandKit::finer),
                                             static_cast<int> (velqa::RubberBandKit::finerShort)),
                          modeName);

} // namespace

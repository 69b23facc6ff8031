#include "audio/BrakeUnit.h"
#include "audio/LoopRollUnit.h"
#include "support/AllocationCounter.h"
#include "support/Signals.h"
#include "vsp/Vsp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

constexpr double rate = 44100.0;

/** Feeds a unit a stereo signal (the right channel the left's negative) in blocks and keeps the
    left output. */
template <typename U>
struct Feeder
{
    explicit Feeder (U& u, std::vector<float> input, int block = 256) : unit (u), signal (std::move (input)), blockSize (block)
    {
        vsp::initialise();
        unit.prepare ({ rate, blockSize });
    }

    /** The next block (of blockSize or n samples); returns the left output of it. */
    std::vector<float> next (int n = 0)
    {
        n = n > 0 ? n : blockSize;
        juce::AudioBuffer<float> block (2, n);
        for (int i = 0; i < n; ++i)
        {
            const float x = in (fed + i);
            block.setSample (0, i, x);
            block.setSample (1, i, -x);
        }
        unit.process (block);
        std::vector<float> left (static_cast<std::size_t> (n));
        for (int i = 0; i < n; ++i)
        {
            left[static_cast<std::size_t> (i)] = block.getSample (0, i);
            // Near: the anti-denormal floor of the recording is +1e-6 on both channels.
            EXPECT_NEAR (block.getSample (1, i), -block.getSample (0, i), 3.0e-6f) << fed + i;
        }
        fed += n;
        output.insert (output.end(), left.begin(), left.end());
        return left;
    }

    float in (int index) const { return signal[static_cast<std::size_t> (index) % signal.size()]; }

    U& unit;
    std::vector<float> signal;
    int blockSize;
    int fed = 0;
    std::vector<float> output;
};

/** The largest jump between neighbouring samples: a click shows as a jump far above a sine's. */
float largestStep (const std::vector<float>& v, std::size_t from, std::size_t to)
{
    float step = 0.0f;
    for (std::size_t i = from + 1; i < to && i < v.size(); ++i)
        step = std::max (step, std::abs (v[i] - v[i - 1]));
    return step;
}

// A 1 kHz sine of amplitude 0.5 moves by at most 0.071 between two samples at 44.1 kHz.
constexpr float sineStep = 0.0713f;

TEST (BrakeUnit, SlowsToAStopOverItsLengthAndThenFadesToSilence)
{
    audio::BrakeUnit brake;
    EXPECT_EQ (brake.getLength(), 250.0);
    Feeder feed (brake, zindo::test::makeSine (1000.0, rate, 44100, 0.5));
    feed.next();
    brake.start();

    std::vector<double> levels;
    int stoppedAfter = -1;
    int renderedBefore = 0;
    while (feed.fed < 44100)
    {
        const auto block = feed.next();
        levels.push_back (zindo::test::rms (block.data(), static_cast<int> (block.size())));
        if (stoppedAfter < 0 && brake.getScratchProcessor().getSpeed() == 0.0)
            stoppedAfter = renderedBefore;
        renderedBefore = brake.getRendered();
    }
    // The sub-block that starts within 16 samples of 11025 rendered plays at speed 0.
    ASSERT_GE (stoppedAfter, 0);
    EXPECT_LE (stoppedAfter, 11025);
    EXPECT_GT (brake.getRendered(), 11025);

    EXPECT_GT (levels[10], levels[25]);
    EXPECT_GT (levels[25], levels[40]);
    for (std::size_t i = 46; i < levels.size(); ++i)
        EXPECT_EQ (levels[i], 0.0) << "block " << i;
    EXPECT_LT (largestStep (feed.output, 0, feed.output.size()), sineStep * 1.05f) << "no click from engaging to the stop";
}

TEST (BrakeUnit, KeepsTheFirstSixteenSamplesLiveWhileTheRecordingIsShort)
{
    audio::BrakeUnit brake;
    brake.setLength (6000.0); // slowing so little that the first block plays at almost full speed
    Feeder feed (brake, zindo::test::makeSine (1000.0, rate, 44100, 0.5));
    brake.start();
    const auto first = feed.next();
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ (first[static_cast<std::size_t> (i)], feed.in (i)) << i;
    EXPECT_EQ (brake.getRendered(), 256 - 16);
    // From sample 16 on the recording plays, 16 samples late, blended in from the live input.
    EXPECT_NE (first[200], feed.in (200));
    EXPECT_NEAR (first[200], feed.in (200 - 16), 0.01);

    // The ring now runs ahead of the processor: later blocks are rendered whole.
    feed.next();
    EXPECT_EQ (brake.getRendered(), 2 * 256 - 16);
}

TEST (BrakeUnit, SwitchedOffTheLiveInputReturnsInTheNextBlock)
{
    for (int stopAfter : { 3, 60 }) // still slowing, and stopped
    {
        audio::BrakeUnit brake;
        brake.setLength (500.0);
        Feeder feed (brake, zindo::test::makeSine (1000.0, rate, 44100, 0.5));
        brake.start();
        for (int i = 0; i < stopAfter; ++i)
            feed.next();
        brake.stop();
        const auto back = feed.next();
        for (int i = audio::SwitchFade::length; i < 256; ++i)
            ASSERT_EQ (back[static_cast<std::size_t> (i)], feed.in (feed.fed - 256 + i)) << stopAfter << " at " << i;
        EXPECT_FALSE (brake.isActive());
        EXPECT_EQ (brake.getRecorded(), 0);
        EXPECT_EQ (brake.getRing().getAvailable(), 0);
        const auto after = feed.next();
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ (after[static_cast<std::size_t> (i)], feed.in (feed.fed - 256 + i)) << stopAfter << " at " << i;
        EXPECT_LT (largestStep (feed.output, feed.output.size() - 600, feed.output.size()), sineStep * 1.6f)
            << stopAfter << ": the live input fades back in";
        EXPECT_EQ (brake.getScratchProcessor().getSpeed(), 1.0) << "the next brake starts at full speed";

        // The next brake records afresh: its first block again waits 16 live samples for the
        // processor's look-ahead.
        brake.start();
        feed.next();
        EXPECT_EQ (brake.getRendered(), 256 - 16) << stopAfter;
    }
}

TEST (BrakeUnit, ALengthChangedWhileBrakingStretchesTheRunningBrake)
{
    audio::BrakeUnit brake;
    Feeder feed (brake, zindo::test::makeSine (1000.0, rate, 44100, 0.5));
    brake.start();
    for (int i = 0; i < 10; ++i)
        feed.next();
    const double early = brake.getScratchProcessor().getSpeed();
    EXPECT_NEAR (early, 1.0 - 2544.0 / 11009.0, 0.01); // 250 ms: about a quarter of the way
    brake.setLength (5000.0);
    feed.next();
    EXPECT_NEAR (brake.getScratchProcessor().getSpeed(), 1.0 - 2800.0 / (220500.0 - 16.0), 0.01)
        << "the transition now runs over 5 s";
}

TEST (BrakeUnit, StopsRecordingAfterSixSeconds)
{
    audio::BrakeUnit brake;
    brake.setLength (6000.0);
    EXPECT_EQ (brake.getLength(), 6000.0);
    brake.setLength (9000.0);
    EXPECT_EQ (brake.getLength(), 6000.0) << "kept within the recording";
    Feeder feed (brake, std::vector<float> (1000, 0.25f), 512);
    brake.start();
    while (feed.fed < 7 * 44100)
        feed.next();
    EXPECT_EQ (brake.getRecorded(), 264600);
}

TEST (LoopRollUnit, LoopsItsLengthBlendingEveryLoopPoint)
{
    audio::LoopRollUnit roll;
    roll.setLength (10.0);
    std::vector<float> input (44100);
    juce::Random random (11);
    for (auto& x : input)
        x = random.nextFloat() - 0.5f;
    Feeder feed (roll, input);
    roll.start();
    for (int i = 0; i < 10; ++i)
        feed.next();
    EXPECT_EQ (roll.getPlayer().getLoopLength(), 441);

    const auto& out = feed.output;
    for (int i = 0; i < 441; ++i)
        ASSERT_EQ (out[static_cast<std::size_t> (i)], input[static_cast<std::size_t> (i)]) << "the first pass is live, " << i;
    for (int j = 0; j < 256; ++j)
    {
        const float fadeIn = std::pow (j / 256.0f, 0.4f);
        ASSERT_NEAR (out[static_cast<std::size_t> (441 + j)],
                     fadeIn * input[static_cast<std::size_t> (j)] + (1.0f - fadeIn) * input[static_cast<std::size_t> (441 + j)], 1.0e-6f)
            << j;
    }
    EXPECT_EQ (audio::LoopPlayer::fadeInAt (64), std::pow (0.25f, 0.4f));
    for (std::size_t i = 441; i + 441 < out.size(); ++i)
        ASSERT_EQ (out[i + 441], out[i]) << "period 441 after the first pass, " << i;
}

TEST (LoopRollUnit, ShorteningBelowThePositionRestartsAtOnceWithABlend)
{
    audio::LoopRollUnit roll;
    roll.setLength (250.0);
    std::vector<float> input (44100);
    for (std::size_t i = 0; i < input.size(); ++i)
        input[i] = static_cast<float> (i) / 44100.0f;
    Feeder feed (roll, input);
    roll.start();
    for (int i = 0; i < 20; ++i) // 5120 samples: 5120 - 2 x 11025 into the third pass... of a 11025 loop
        feed.next();
    const int position = roll.getPlayer().getPosition();
    EXPECT_EQ (position, 5120);

    roll.setLength (10.0);
    const auto block = feed.next();
    const int restarted = position % 441;
    for (int j = 0; j < 200; ++j)
    {
        const float fadeIn = std::pow (j / 256.0f, 0.4f);
        ASSERT_NEAR (block[static_cast<std::size_t> (j)],
                     fadeIn * input[static_cast<std::size_t> (restarted + j)] + (1.0f - fadeIn) * input[static_cast<std::size_t> (position + j)], 1.0e-6f)
            << j;
    }
    EXPECT_LT (roll.getPlayer().getPosition(), 441);
}

TEST (LoopRollUnit, StopsRecordingAfterSixSecondsAndKeepsTheLoopInsideTheRecording)
{
    audio::LoopRollUnit roll;
    roll.setLength (6000.0);
    std::vector<float> input (8 * 44100);
    for (std::size_t i = 0; i < input.size(); ++i)
        input[i] = static_cast<float> (std::sin (0.01 * static_cast<double> (i))) * (0.5f + static_cast<float> (i) * 1.0e-6f);
    Feeder feed (roll, input, 512);
    roll.start();
    while (feed.fed < 3 * 264600 + 512)
        feed.next();
    EXPECT_EQ (roll.getRecorded(), 256 + 264600);
    EXPECT_EQ (roll.getRing().getWritePosition(), 256 + 264600);

    // Second and third passes: each the first pass, its first 256 samples blended from the tail.
    const auto& out = feed.output;
    for (std::size_t pass : { 1u, 2u })
        for (std::size_t i = 256; i < 264600; i += 97)
            ASSERT_EQ (out[pass * 264600 + i], input[i]) << pass << " " << i;
    for (int j = 0; j < 256; j += 5)
    {
        const float fadeIn = std::pow (j / 256.0f, 0.4f);
        ASSERT_NEAR (out[2 * 264600 + static_cast<std::size_t> (j)],
                     fadeIn * input[static_cast<std::size_t> (j)] + (1.0f - fadeIn) * input[264600 + static_cast<std::size_t> (j)], 1.0e-6f)
            << "the tail after the loop end was recorded, " << j;
    }
}

TEST (LoopRollUnit, SwitchedOffTheLiveInputReturnsInTheNextBlock)
{
    audio::LoopRollUnit roll;
    roll.setLength (100.0);
    Feeder feed (roll, zindo::test::makeSine (1000.0, rate, 44100, 0.5));
    roll.start();
    for (int i = 0; i < 30; ++i)
        feed.next();
    roll.stop();
    const auto back = feed.next();
    for (int i = audio::SwitchFade::length; i < 256; ++i)
        ASSERT_EQ (back[static_cast<std::size_t> (i)], feed.in (feed.fed - 256 + i)) << i;
    EXPECT_FALSE (roll.isActive());
    EXPECT_EQ (roll.getRecorded(), 0);
    EXPECT_EQ (roll.getPlayer().getPosition(), 0);

    // Started again, it records afresh from the ring's start.
    roll.start();
    const auto again = feed.next();
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ (again[static_cast<std::size_t> (i)], feed.in (feed.fed - 256 + i)) << i;
    EXPECT_EQ (roll.getRecorded(), 256);
}

TEST (TimeUnits, PassTheBlockUntilPreparedAndAllocateNothingWhilePlaying)
{
    vsp::initialise();
    audio::BrakeUnit brake;
    audio::LoopRollUnit roll;
    juce::AudioBuffer<float> block (2, 300);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 300; ++i)
            block.setSample (c, i, 0.001f * static_cast<float> (i));
    const auto input = block;
    // Started before the device is prepared, both wait for it.
    brake.start();
    roll.start();
    for (audio::Unit* unit : { static_cast<audio::Unit*> (&brake), static_cast<audio::Unit*> (&roll) })
    {
        unit->process (block);
        for (int i = 0; i < 300; ++i)
            ASSERT_EQ (block.getSample (0, i), input.getSample (0, i));
    }

    brake.prepare ({ 48000.0, 512 });
    roll.prepare ({ 48000.0, 512 });
    std::size_t allocations = 0;
    juce::Random random (2);
    for (int k = 0; k < 200; ++k)
    {
        if (k == 120)
        {
            brake.stop();
            roll.stop();
        }
        brake.setLength (20.0 + k);
        roll.setLength (10.0 + (k % 7) * 3.0);
        juce::AudioBuffer<float> data (2, 512);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 512; ++i)
                data.setSample (c, i, random.nextFloat() - 0.5f);
        zindo::test::ScopedAllocationCounter counter;
        juce::AudioBuffer<float> part (data.getArrayOfWritePointers(), 2, 0, 1 + (k * 37) % 512);
        brake.process (part);
        roll.process (part);
        allocations += counter.count();
    }
    EXPECT_EQ (allocations, 0u);

    // Released while still on, both pass the block again.
    brake.start();
    roll.start();
    brake.release();
    roll.release();
    block = input;
    for (audio::Unit* unit : { static_cast<audio::Unit*> (&brake), static_cast<audio::Unit*> (&roll) })
    {
        unit->process (block);
        for (int i = 0; i < 300; ++i)
            ASSERT_EQ (block.getSample (0, i), input.getSample (0, i));
    }
}

} // namespace

#include "velqa/engine/player/RubberBandKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

namespace
{
TEST (RubberBandKit, RefusesWhatTheStretcherCannotRun)
{
    struct Case
    {
        int block, channels;
        float rate;
        bool made;
    };
    for (const auto c : { Case { 512, 2, 44100.0f, true }, Case { 512, 1, 48000.0f, true }, Case { 512, 0, 44100.0f, false },
                          Case { 512, 3, 44100.0f, false }, Case { 0, 2, 44100.0f, false }, Case { 512, 2, 7999.0f, false },
                          Case { 512, 2, 192001.0f, false }, Case { 512, 2, 192000.0f, true } })
        EXPECT_EQ (velqa::RubberBandKit::create (c.block, c.channels, c.rate, velqa::RubberBandKit::faster) != nullptr, c.made)
            << c.block << " frames, " << c.channels << " channels, " << c.rate << " Hz";
}

TEST (RubberBandKit, PullsThePitchIntoTheLimitsOfStretchTimesPitch)
{
    // R2 stays above a time ratio of 0.19, where it would change its window with heap calls.
    for (const auto& [mode, lowest] : { std::pair { velqa::RubberBandKit::finer, 0.1f },
                                       std::pair { velqa::RubberBandKit::faster, 0.19f } })
    {
        auto kit = velqa::RubberBandKit::create (512, 2, 44100.0f, mode);
        ASSERT_NE (kit, nullptr);

        float pitch = 0.1f;
        kit->setStretchAndPitch (0.5f, pitch);
        EXPECT_FLOAT_EQ (pitch, lowest / 0.5f) << mode;
        pitch = 4.0f;
        kit->setStretchAndPitch (5.0f, pitch);
        EXPECT_FLOAT_EQ (pitch, 2.0f) << mode;
        pitch = 1.5f;
        kit->setStretchAndPitch (std::nanf (""), pitch); // refused: the pitch in force comes back
        EXPECT_FLOAT_EQ (pitch, 2.0f) << mode;
    }
}

TEST (RubberBandKit, AStarvedKitAtAShiftedKeyHandsOutSilenceNotOldAudio)
{
    auto kit = velqa::RubberBandKit::create (512, 2, 44100.0f, velqa::RubberBandKit::faster);
    ASSERT_NE (kit, nullptr);
    float pitch = 1.5f;
    kit->setStretchAndPitch (1.0f, pitch);

    juce::AudioBuffer<float> in (2, kit->maxFramesNeeded (0.1f, 1.0f)), out (2, 512);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < in.getNumSamples(); ++i)
            in.setSample (c, i, 0.5f * std::sin (0.05f * static_cast<float> (i)));

    for (int b = 0; b < 40; ++b)
        ASSERT_EQ (kit->process (in.getArrayOfReadPointers(), kit->framesNeeded (512), out.getArrayOfWritePointers(), 512), 0);
    EXPECT_EQ (kit->getShortFrames(), 0);

    // No more input: what is waiting plays out, then only silence.
    const auto fed = kit->getInputPosition();
    for (int b = 0; b < 30; ++b)
        kit->process (in.getArrayOfReadPointers(), 0, out.getArrayOfWritePointers(), 512);
    EXPECT_GT (kit->getShortFrames(), 0);
    EXPECT_EQ (out.getMagnitude (0, 512), 0.0f);
    EXPECT_EQ (kit->getInputPosition(), fed);
}

} // namespace

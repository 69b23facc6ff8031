#include "velqa/engine/player/ScratchGain.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct CurveCase
{
    int curve;
    double speed;
    float gain;
    float tolerance;
};

class ScratchGainCurve : public ::testing::TestWithParam<CurveCase>
{
};

TEST_P (ScratchGainCurve, GivesTheGainOfItsSpeed)
{
    const auto& c = GetParam();
    const auto* curve = velqa::ScratchGain::curveAt (c.curve);
    ASSERT_NE (curve, nullptr);
    EXPECT_NEAR (curve->gain (c.speed), c.gain, c.tolerance) << "curve " << c.curve << " speed " << c.speed;
}

INSTANTIATE_TEST_SUITE_P (Table, ScratchGainCurve,
                          ::testing::Values (
                              // Phono: follows the speed below 1, gently above.
                              CurveCase { 0, 0.5, 0.5f, 1e-7f }, CurveCase { 0, 1.0, 1.0f, 1e-7f },
                              CurveCase { 0, 2.0, 1.3238f, 1e-6f },
                              // Quick: full level from a tenth of normal speed.
                              CurveCase { 1, 0.05, 0.5f, 1e-6f }, CurveCase { 1, 0.5, 1.0f, 0.0f },
                              // Logarithmic.
                              CurveCase { 2, 0.0, 0.0f, 0.0f }, CurveCase { 2, 1.0, 1.0f, 1e-7f },
                              // Low speeds down: the cube below a tenth.
                              CurveCase { 3, 0.0, 0.0f, 0.0f }, CurveCase { 3, 0.05, 0.125f, 1e-6f },
                              CurveCase { 3, 0.1, 1.0f, 1e-6f }, CurveCase { 3, 0.7, 1.0f, 0.0f },
                              // Linear to 1.5, then the square root of a logarithm.
                              CurveCase { 4, 0.5, 0.5f, 1e-7f }, CurveCase { 4, 1.0, 1.0f, 1e-7f },
                              CurveCase { 4, 1.5, 1.5f, 1e-6f }, CurveCase { 4, 1.5001, 1.5001f, 1e-3f },
                              CurveCase { 4, 2.0, 1.618f, 1e-3f }, CurveCase { 4, 4.0, 1.916f, 1e-3f },
                              CurveCase { 4, 20.0, 2.591f, 1e-3f }));

TEST (ScratchGain, OnlyIndicesZeroToFourAreCurves)
{
    EXPECT_EQ (velqa::ScratchGain::curveAt (-1), nullptr);
    EXPECT_EQ (velqa::ScratchGain::curveAt (5), nullptr);
}

TEST (ScratchGain, RampsFromStandstillToFullSpeedOverOneChunkThenLeavesTheSoundAlone)
{
    velqa::ScratchGain gain;
    gain.select (0);
    constexpr int frames = 300;

    std::vector<float> chunk (2 * frames, 1.0f);
    gain.applyStereo (chunk.data(), frames, 0.0); // 1 down to 0
    EXPECT_FLOAT_EQ (chunk[0], 1.0f);
    EXPECT_NEAR (chunk[2 * frames - 1], 1.0f / frames, 1e-5f);
    EXPECT_EQ (gain.getCurrentGain(), 0.0f);

    std::fill (chunk.begin(), chunk.end(), 1.0f);
    gain.applyStereo (chunk.data(), frames, 1.0); // 0 up to 1, both channels alike
    EXPECT_EQ (chunk[0], 0.0f);
    EXPECT_EQ (chunk[1], 0.0f);
    EXPECT_NEAR (chunk[2 * 150], 0.5f, 1e-5f);
    EXPECT_NEAR (chunk[2 * frames - 2], 1.0f - 1.0f / frames, 1e-5f);
    for (int i = 1; i < frames; ++i)
        ASSERT_GT (chunk[2 * i], chunk[2 * (i - 1)]);

    for (int round = 0; round < 3; ++round)
    {
        std::vector<float> steady (2 * frames, 0.25f);
        gain.applyStereo (steady.data(), frames, 1.0);
        EXPECT_EQ (steady, std::vector<float> (2 * frames, 0.25f)) << round;
    }
}

TEST (ScratchGain, MonoRampsEverySample)
{
    velqa::ScratchGain gain;
    gain.select (3);
    std::vector<float> chunk (101, 1.0f);
    gain.applyMono (chunk.data(), 100, 0.05); // 1 down to 0.125
    EXPECT_FLOAT_EQ (chunk[0], 1.0f);
    EXPECT_NEAR (chunk[50], 1.0f - 0.5f * 0.875f, 1e-5f);
    EXPECT_EQ (chunk[100], 1.0f); // past the chunk: untouched
    EXPECT_NEAR (gain.getCurrentGain(), 0.125f, 1e-6f);
}

} // namespace

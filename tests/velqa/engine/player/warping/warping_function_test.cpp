#include "velqa/engine/player/ParabolicGlide.h"
#include "velqa/engine/player/WarpingFunction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
struct SplitCase
{
    int mode;
    float speed;
    float stretch;
    float resample;
};

class WarpingSplit : public ::testing::TestWithParam<SplitCase>
{
};

TEST_P (WarpingSplit, SplitsTheSpeedBetweenStretchingAndResampling)
{
    const auto& c = GetParam();
    velqa::MultiWarpingFunction f;
    f.select (c.mode);

    for (const float sign : { 1.0f, -1.0f })
    {
        const auto p = f.compute (sign * c.speed);
        EXPECT_NEAR (p.stretchRatio, c.stretch, 1e-6f) << "mode " << c.mode << " speed " << sign * c.speed;
        EXPECT_NEAR (p.resampleRatio, c.resample, 1e-6f);
        EXPECT_NEAR (p.stretchRatio * p.resampleRatio, c.speed, 1e-6f);
        EXPECT_FLOAT_EQ (p.pitchRatio, 1.0f);
        EXPECT_FLOAT_EQ (p.speed, c.speed);
        EXPECT_EQ (p.reversed, sign < 0.0f);
        EXPECT_FLOAT_EQ (p.signedSpeed(), sign * c.speed);
    }
}

INSTANTIATE_TEST_SUITE_P (Table, WarpingSplit,
                          ::testing::Values (
                              // Key lock off: all resampling.
                              SplitCase { 0, 1.25f, 1.0f, 1.25f },
                              // Stretching from 0.1 to 2, resampling beyond.
                              SplitCase { 1, 0.05f, 0.1f, 0.5f }, SplitCase { 1, 3.0f, 2.0f, 1.5f },
                              SplitCase { 1, 1.25f, 1.25f, 1.0f }, SplitCase { 1, 2.0f, 2.0f, 1.0f },
                              // The hybrid: resampling far out, stretching near 1, blends between.
                              SplitCase { 2, 0.25f, 1.0f, 0.25f }, SplitCase { 2, 0.5f, 0.75f, 2.0f / 3.0f },
                              SplitCase { 2, 1.0f, 1.0f, 1.0f }, SplitCase { 2, 1.2f, 1.2f, 1.0f },
                              SplitCase { 2, 1.5f, 1.125f, 4.0f / 3.0f }, SplitCase { 2, 2.0f, 1.0f, 2.0f },
                              // Any mode other than 0 and 1 is the hybrid.
                              SplitCase { 7, 0.5f, 0.75f, 2.0f / 3.0f }));

TEST (WarpingFunction, NegativeZeroIsReversed)
{
    velqa::MultiWarpingFunction f;
    f.select (1);
    EXPECT_TRUE (f.compute (-0.0f).reversed);
    EXPECT_FALSE (f.compute (0.0f).reversed);
}

TEST (WarpingFunction, HybridBlendsAreContinuousAtTheirEdges)
{
    const auto& hybrid = velqa::MultiWarpingFunction::shared (2);
    for (const double edge : { 1.0 / 3.0, 2.0 / 3.0, 4.0 / 3.0, 1.0 + 2.0 / 3.0 })
    {
        const auto below = hybrid.compute (static_cast<float> (edge - 1e-4));
        const auto above = hybrid.compute (static_cast<float> (edge + 1e-4));
        EXPECT_NEAR (below.resampleRatio, above.resampleRatio, 1e-3) << edge;
        EXPECT_NEAR (below.stretchRatio, above.stretchRatio, 1e-3) << edge;
    }
}

TEST (ParabolicGlide, BrakeOvershootsBelowZeroWithExactZerosWhereTheSignChanges)
{
    velqa::ParabolicGlide glide;
    glide.compute (1.0, 0.0, 100.0, 10);

    ASSERT_EQ (glide.valueCount, 11);
    ASSERT_EQ (glide.values.size(), 11u);
    EXPECT_DOUBLE_EQ (glide.values.front(), 1.0);
    EXPECT_EQ (glide.values.back(), 0.0);
    // The curve's minimum is -1/3 at two thirds of the way; the table's lowest step is at 70 ms.
    const double lowest = *std::min_element (glide.values.begin(), glide.values.end());
    EXPECT_NEAR (lowest, -1.0 / 3.0, 0.005);
    EXPECT_EQ (std::min_element (glide.values.begin(), glide.values.end()) - glide.values.begin(), 7);
    EXPECT_EQ (glide.signChanges, 2);
    // The first change, between 30 ms (+0.07) and 40 ms (-0.12), snaps the smaller to zero.
    EXPECT_EQ (glide.values[3], 0.0);
    EXPECT_LT (glide.values[4], 0.0);
    EXPECT_EQ (std::count (glide.values.begin(), glide.values.end(), 0.0), 2);

    // A glide computed again replaces the table.
    glide.compute (1.0, 0.0, 100.0, 10);
    EXPECT_EQ (glide.valueCount, 11);
    EXPECT_EQ (glide.signChanges, 2);
}

TEST (ParabolicGlide, SlowingToHalfSpeedDipsToAThirdAndSettles)
{
    velqa::ParabolicGlide glide;
    glide.compute (1.0, 0.5, 60.0, 6);
    ASSERT_EQ (glide.valueCount, 7);
    EXPECT_NEAR (glide.values[4], 1.0 / 3.0, 1e-12); // start + 4/3 (end - start) at 40 ms
    EXPECT_NEAR (glide.values.back(), 0.5, 1e-12);
    EXPECT_EQ (glide.signChanges, 0);

    glide.compute (2.0, 1.0, 10.0, 1); // one step: the two ends
    ASSERT_EQ (glide.valueCount, 2);
    EXPECT_DOUBLE_EQ (glide.values[0], 2.0);
    EXPECT_NEAR (glide.values[1], 1.0, 1e-12);
}

TEST (ParabolicGlide, StartOvershootsAboveTheEndSpeed)
{
    velqa::ParabolicGlide glide;
    glide.compute (0.0, 1.0, 90.0, 9);

    ASSERT_EQ (glide.valueCount, 10);
    EXPECT_NEAR (glide.values[6], 4.0 / 3.0, 1e-12); // at 60 ms, two thirds of the way
    EXPECT_NEAR (glide.values.back(), 1.0, 1e-12);
    EXPECT_EQ (glide.signChanges, 1); // the exact zero at the start

    glide.clear();
    EXPECT_TRUE (glide.values.empty());
    EXPECT_TRUE (glide.coefficients.empty());
    EXPECT_EQ (glide.signChanges, 0);
}

} // namespace

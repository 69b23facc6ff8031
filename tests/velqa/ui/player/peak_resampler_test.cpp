// The peak resampler and the shared linear interpolation.

#include "velqa/engine/external_control/Interpolation.h"
#include "velqa/ui/player/PeakResampler.h"
#include "vsp/IIRFilterFactory.h"
#include "vsp/Vsp.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using velqa::resamplePeaksInto;

struct PeakResampler : ::testing::Test
{
    void SetUp() override { vsp::initialise(); }

    std::vector<float> resample (std::vector<std::uint8_t> source, int m, float r, bool filtered = false, bool keepMaxima = false,
                                 float threshold = -1.0f)
    {
        std::vector<float> out ((size_t) m, -1.0f);
        resamplePeaksInto (source.data(), (int) source.size(), out, r, filter.get(), filtered, keepMaxima, threshold);
        return out;
    }

    vsp::IIRFilterHolder filter;
};

TEST_F (PeakResampler, ARatioOfOneCopiesTheBytesAsFloats)
{
    EXPECT_EQ (resample ({ 0, 7, 255, 128 }, 4, 1.0f), (std::vector<float> { 0.0f, 7.0f, 255.0f, 128.0f }));
}

TEST_F (PeakResampler, StretchingInterpolatesAndKeepsAPeakExactWhenAsked)
{
    const auto linear = resample ({ 0, 255, 0, 0 }, 6, 0.4f);
    const float expected[] = { 0.0f, 102.0f, 204.0f, 204.0f, 102.0f, 0.0f };
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR (linear[(size_t) i], expected[i], 1e-3f) << i;

    const auto peaks = resample ({ 0, 255, 0, 0 }, 6, 0.4f, false, false, 0.5f);
    EXPECT_EQ (peaks[3], 255.0f) << "the first output that fell on the peak";
    EXPECT_NEAR (peaks[2], 204.0f, 1e-3f);

    const auto low = resample ({ 0, 100, 0, 0 }, 6, 0.4f, false, false, 0.5f);
    EXPECT_NEAR (low[3], 80.0f, 1e-3f) << "below the threshold the peak stays interpolated";
}

TEST_F (PeakResampler, SqueezingWithMaximaKeepsEachGroupsLoudestAndFillsTheRestWithTheLast)
{
    EXPECT_EQ (resample ({ 10, 200, 30, 40 }, 2, 2.0f, false, true), (std::vector<float> { 200.0f, 40.0f }));
    EXPECT_EQ (resample ({ 5, 9, 3 }, 4, 2.0f, false, true), (std::vector<float> { 9.0f, 3.0f, 3.0f, 3.0f }));
}

TEST_F (PeakResampler, NothingIsReadPastTheSourceAndTinyValuesAreZero)
{
    // Ten outputs at half a source value each reach 4.5 source values into a source of two.
    const auto stretched = resample ({ 0, 255 }, 10, 0.5f);
    EXPECT_NEAR (stretched[1], 127.5f, 1e-3f);
    for (int i = 2; i < 10; ++i)
        EXPECT_EQ (stretched[(size_t) i], 255.0f) << i;

    const float source[] = { 1.0e-9f, 2.0e-9f, 1.0f };
    float out[4] = { 7.0f, -1.0f, -1.0f, -1.0f };
    velqa::interpolateLinear (source, 3, out, 4, 0.5);
    EXPECT_EQ (out[0], 7.0f) << "output 0 is left alone";
    EXPECT_EQ (out[1], 0.0f);
    EXPECT_EQ (out[2], 0.0f);
    EXPECT_NEAR (out[3], 0.5f, 1e-6f);
}

TEST_F (PeakResampler, TheFilteredPathsSmoothBothWays)
{
    std::vector<std::uint8_t> spike (64, 0);
    spike[32] = 255;

    const auto squeezed = resample (spike, 16, 4.0f, true, true);
    const float loudest = *std::max_element (squeezed.begin(), squeezed.end());
    EXPECT_GT (loudest, 10.0f);
    EXPECT_LT (loudest, 255.0f) << "low-pass filtered before the maxima";

    const auto stretched = resample ({ 0, 255, 0, 0, 0, 0 }, 20, 0.25f, true);
    for (const float v : stretched)
        EXPECT_TRUE (std::isfinite (v));
    EXPECT_LT (*std::max_element (stretched.begin(), stretched.end()), 255.0f);
}

} // namespace

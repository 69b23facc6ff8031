#include "velqa/engine/player/RegionEdgeFader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
using velqa::RegionEdgeFader;

/** The gains the fader gives a run of ones: the run starts at `position` (in play direction). */
struct Samples
{
    std::vector<float> left, right;

    explicit Samples (int n) : left (static_cast<size_t> (n), 1.0f), right (static_cast<size_t> (n), 1.0f) {}

    void smooth (RegionEdgeFader& fader, std::int64_t position, int offset, int n)
    {
        float* channels[] = { left.data() + offset, right.data() + offset, nullptr };
        fader.smoothBlock (position, n, channels);
    }
};

RegionEdgeFader makeFader (std::int64_t fade, std::int64_t start, std::int64_t end, bool reversed = false)
{
    RegionEdgeFader fader (fade);
    fader.setRangeStart (start);
    fader.setRangeEnd (end);
    fader.setReversed (reversed);
    return fader;
}

TEST (RegionEdgeFader, AFileFadesInOverItsFirstSamplesAndOutToOneStepAboveSilence)
{
    auto fader = makeFader (256, 0, 44100);
    Samples start (512);
    start.smooth (fader, 0, 0, 512);

    EXPECT_EQ (start.left[0], 0.0f);
    EXPECT_FLOAT_EQ (start.left[128], 0.5f);
    EXPECT_FLOAT_EQ (start.right[128], 0.5f);
    EXPECT_FLOAT_EQ (start.left[255], 255.0f / 256.0f);

    for (int i = 256; i < 512; ++i)
        ASSERT_EQ (start.left[i], 1.0f) << i;

    Samples end (300);
    end.smooth (fader, 44100 - 300, 0, 300);
    EXPECT_FLOAT_EQ (end.left[299], 1.0f / 256.0f);
    EXPECT_FLOAT_EQ (end.left[299 - 128], 129.0f / 256.0f);
    EXPECT_EQ (end.left[43], 1.0f);   // 257 samples before the end: outside the window
}

TEST (RegionEdgeFader, BlocksOutsideTheRangeOrInItsMiddleAreUntouchedAndClearTheSkipFlag)
{
    auto fader = makeFader (256, 1000, 10000);

    for (const std::int64_t position : { 0LL, 999LL - 63, 10000LL, 20000LL, 5000LL })
    {
        Samples block (64);
        fader.skipFadeIn();
        block.smooth (fader, position, 0, 64);

        for (int i = 0; i < 64; ++i)
            ASSERT_EQ (block.left[i], 1.0f) << position << " " << i;

        EXPECT_FALSE (fader.isFadeInSkipped()) << position;
    }
}

TEST (RegionEdgeFader, SkippingTheFadeInKeepsOneBlockAtFullLevelAndTheNextIsFadedAgain)
{
    auto fader = makeFader (220, 0, 8820);
    fader.skipFadeIn();
    Samples entered (128);
    entered.smooth (fader, 0, 0, 128);

    for (float gain : entered.left)
        ASSERT_EQ (gain, 1.0f);

    Samples again (128);
    again.smooth (fader, 0, 0, 128);
    EXPECT_EQ (again.left[0], 0.0f);
    EXPECT_FLOAT_EQ (again.left[110], 0.5f);
}

TEST (RegionEdgeFader, PlayingBackwardsFadesInAtTheRangeEndAndOutAtItsStart)
{
    // Backwards the block's samples run down from its position.
    auto fader = makeFader (220, 1000, 5000, true);
    Samples atEnd (300);
    atEnd.smooth (fader, 5000, 0, 300);
    EXPECT_EQ (atEnd.left[0], 0.0f);
    EXPECT_FLOAT_EQ (atEnd.left[110], 0.5f);
    EXPECT_EQ (atEnd.left[250], 1.0f);

    Samples atStart (300);
    atStart.smooth (fader, 1300, 0, 300);
    EXPECT_FLOAT_EQ (atStart.left[299], 1.0f / 220.0f);
    EXPECT_EQ (atStart.left[0], 1.0f);

    // The same block played forwards is not faded at all.
    fader.setReversed (false);
    Samples forwards (300);
    forwards.smooth (fader, 3000, 0, 300);
    EXPECT_EQ (forwards.left[0], 1.0f);
    EXPECT_EQ (forwards.left[299], 1.0f);
}

TEST (RegionEdgeFader, AnyRangeLengthGivesTheSameGainsHoweverItsBlocksAreCutWithinZeroAndOne)
{
    // Long, overlapping and shorter-than-a-fade ranges, each in both directions.
    for (const int length : { 4096, 511, 400, 300, 256, 100, 1 })
    {
        for (const bool reversed : { false, true })
        {
            auto fader = makeFader (256, 10000, 10000 + length, reversed);
            const std::int64_t first = reversed ? 10000 + length : 10000;
            const int step = reversed ? -1 : 1;

            Samples whole (length);
            whole.smooth (fader, first, 0, length);

            for (const int blockSize : { 1, 7, 64, 256 })
            {
                Samples cut (length);

                for (int offset = 0; offset < length; offset += blockSize)
                    cut.smooth (fader, first + step * offset, offset, std::min (blockSize, length - offset));

                ASSERT_EQ (cut.left, whole.left) << length << " " << reversed << " " << blockSize;
            }

            float largestStep = whole.left[0];
            for (int i = 0; i < length; ++i)
            {
                ASSERT_GE (whole.left[(size_t) i], 0.0f);
                ASSERT_LE (whole.left[(size_t) i], 1.0f);
                if (i > 0)
                    largestStep = std::max (largestStep, std::abs (whole.left[(size_t) i] - whole.left[(size_t) i - 1]));
            }

            EXPECT_LE (largestStep, 1.0f / 256.0f + 1e-6f) << length;
            EXPECT_EQ (whole.left[0], 0.0f) << length;
        }
    }

    // Where the windows overlap the level holds at (R - L) / L between them.
    auto fader = makeFader (256, 0, 400);
    Samples overlap (400);
    overlap.smooth (fader, 0, 0, 400);
    EXPECT_FLOAT_EQ (overlap.left[200], 144.0f / 256.0f);
    EXPECT_FLOAT_EQ (overlap.left[100], 100.0f / 256.0f);
    EXPECT_FLOAT_EQ (overlap.left[399], 1.0f / 256.0f);

    // The hold falls to silence as the range shrinks to the fade length, and stays there.
    for (const int length : { 257, 256, 100 })
    {
        auto shortFader = makeFader (256, 0, length);
        Samples samples (length);
        samples.smooth (shortFader, 0, 0, length);
        const float peak = *std::max_element (samples.left.begin(), samples.left.end());
        EXPECT_FLOAT_EQ (peak, std::max (0, length - 256) / 256.0f) << length;
    }
}

TEST (RegionEdgeFader, ABlockRunningPastTheRangeEndLeavesTheSamplesBeyondItAlone)
{
    auto fader = makeFader (256, 0, 1000);
    Samples block (200);
    block.smooth (fader, 900, 0, 200);
    EXPECT_FLOAT_EQ (block.left[99], 1.0f / 256.0f);
    EXPECT_EQ (block.left[100], 1.0f);
    EXPECT_EQ (block.left[199], 1.0f);
}

} // namespace

#include "video/SourceNoise.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

namespace zindo::test
{
namespace
{

using video::SourceNoise;

TEST (SourceNoise, TheAddressChoosesTheKindExactly)
{
    const struct
    {
        const char* address;
        SourceNoise::Kind kind;
    } cases[] = {
        { "noise:color", SourceNoise::colourNoise },
        { "noise:fillcolor", SourceNoise::flatColour },
        { "noise:greyscale", SourceNoise::greyNoise },
        { "noise:xyz", SourceNoise::greyNoise },
        { "noise:Color", SourceNoise::greyNoise },
        { "noise:color ", SourceNoise::greyNoise },
    };

    for (const auto& c : cases)
        EXPECT_EQ (SourceNoise::kindOf (c.address), c.kind) << c.address;
}

TEST (SourceNoise, EachKindFillsByItsRuleAndNoRandomByteIs255)
{
    constexpr std::size_t count = 640 * 480;
    std::vector<std::uint8_t> pixels (count * 4, 255);
    std::uint64_t state = 0x9e3779b97f4a7c15ULL;

    // Colour noise: opaque, no colour byte at 255, and the colours vary.
    SourceNoise::fill (pixels.data(), count, SourceNoise::colourNoise, state);
    std::array<int, 256> seen {};
    for (std::size_t i = 0; i < count; ++i)
    {
        ASSERT_EQ (pixels[i * 4 + 3], 255) << i;
        for (int b = 0; b < 3; ++b)
        {
            ASSERT_NE (pixels[i * 4 + (std::size_t) b], 255) << i;
            ++seen[pixels[i * 4 + (std::size_t) b]];
        }
    }
    EXPECT_GT (seen[0], 0);
    EXPECT_GT (seen[254], 0);
    for (int value = 0; value < 255; ++value)
        EXPECT_NEAR (seen[(std::size_t) value], 3.0 * count / 255.0, 3.0 * count / 255.0 * 0.1) << value;

    // Grey noise: all four bytes the grey level, never 255.
    std::fill (pixels.begin(), pixels.end(), 255);
    SourceNoise::fill (pixels.data(), count - 3, SourceNoise::greyNoise, state);
    for (std::size_t i = 0; i < count - 3; ++i)
    {
        const auto grey = pixels[i * 4];
        ASSERT_NE (grey, 255) << i;
        ASSERT_TRUE (pixels[i * 4 + 1] == grey && pixels[i * 4 + 2] == grey && pixels[i * 4 + 3] == grey) << i;
    }
    EXPECT_EQ (pixels[(count - 3) * 4], 255) << "nothing beyond the pixels asked for";

    // Flat colour: one colour with its alpha in a pass, another in the next.
    std::uint32_t firstPass = 0;
    for (int pass = 0; pass < 2; ++pass)
    {
        SourceNoise::fill (pixels.data(), count, SourceNoise::flatColour, state);
        std::uint32_t first;
        std::memcpy (&first, pixels.data(), 4);
        for (std::size_t i = 0; i < count; ++i)
            ASSERT_EQ (std::memcmp (pixels.data() + i * 4, &first, 4), 0) << i;
        for (int b = 0; b < 4; ++b)
            EXPECT_NE (pixels[(std::size_t) b], 255);
        if (pass == 0)
            firstPass = first;
        else
            EXPECT_NE (first, firstPass);
    }
}

TEST (SourceNoise, APassAllocatesNothing)
{
    constexpr std::size_t count = 64 * 48;
    std::vector<std::uint8_t> pixels (count * 4);
    std::uint64_t state = 1;
    ScopedAllocationCounter counter;
    for (const auto kind : { SourceNoise::colourNoise, SourceNoise::flatColour, SourceNoise::greyNoise })
        SourceNoise::fill (pixels.data(), count, kind, state);
    if (allocationCounterSeesMalloc)
        EXPECT_EQ (counter.count(), 0u);
}

} // namespace
} // namespace zindo::test

#include "velqa/engine/external_control/VinylPositionCode.h"

#include <gtest/gtest.h>

#include <bit>
#include <chrono>

using velqa::VinylPositionCode;

TEST (VinylPositionCode, EveryStoredWindowMapsBackToItsStart)
{
    const auto start = std::chrono::steady_clock::now();
    const auto& code = VinylPositionCode::get();
    const auto built = std::chrono::steady_clock::now() - start;
    RecordProperty ("build_ms", static_cast<int> (std::chrono::duration_cast<std::chrono::milliseconds> (built).count()));

    int valid = 0;
    for (const auto v : code.inverseTable())
        valid += v != -1 ? 1 : 0;
    EXPECT_EQ (valid, 1007981);

    // The recurrence itself, independently of the table's construction.
    EXPECT_EQ (code.bit (0), 1);
    EXPECT_EQ (code.bit (17), 1);
    for (int n = 1; n < 20; ++n)
    {
        if (n != 17)
        {
            EXPECT_EQ (code.bit (n), 0) << n;
        }
    }
    for (int n = 20; n < VinylPositionCode::bitCount; n += 997)
        ASSERT_EQ (code.bit (n), code.bit (n - 17) ^ code.bit (n - 20)) << n;

    std::uint32_t window = 0;
    for (int k = 0; k < 20; ++k)
        window |= static_cast<std::uint32_t> (code.bit (k)) << k;
    for (int p = 0; p < VinylPositionCode::windowCount; ++p)
    {
        ASSERT_EQ (code.lookup (window), p);
        if (p + 20 < VinylPositionCode::bitCount)
            window = (window >> 1) | (static_cast<std::uint32_t> (code.bit (p + 20)) << 19);
    }
    EXPECT_EQ (code.lookup (0), -1);
}

TEST (VinylPositionCode, SyncSetHasItsTwentyThreeWordsOnly)
{
    int count = 0;
    for (std::uint32_t w = 0; w < (1u << 24); ++w)
        if (std::popcount (w) == 22 && VinylPositionCode::isSyncWord (w))
            ++count;
    EXPECT_EQ (count, 23);

    for (int k = 0; k < 23; ++k)
    {
        const auto w = VinylPositionCode::syncWord (k);
        EXPECT_EQ (std::popcount (w), 22);
        EXPECT_TRUE (VinylPositionCode::isSyncWord (w));
    }

    const std::uint32_t zerosAt22And4 = 0xffffffu & ~(1u << 22) & ~(1u << 4);
    EXPECT_FALSE (VinylPositionCode::isSyncWord (zerosAt22And4));
    // 22 ones whose zeros are not 6 apart.
    EXPECT_FALSE (VinylPositionCode::isSyncWord (0xffffffu & ~(1u << 0) & ~(1u << 1)));
    EXPECT_FALSE (VinylPositionCode::isSyncWord (0xffffffu));
}

#include "velqa/engine/external_control/CdTimecodeFormat.h"
#include "velqa/engine/external_control/signals/TimecodeSignals.h"

#include <gtest/gtest.h>

namespace cd = velqa::CdTimecodeFormat;

TEST (CdTimecodeFormat, TableCrcEqualsBitwiseReferenceOverEveryPayload)
{
    for (std::uint32_t p = 0; p < (1u << 18); ++p)
        ASSERT_EQ (cd::crc (p), cd::crcBitwise (p)) << p;

    // A byte-at-a-time reference written from the definition, for one known value: the
    // reflected CCITT CRC of the four bytes 01 00 00 00 from 0xFFFF.
    std::uint16_t c = 0xFFFF;
    const unsigned char bytes[4] = { 1, 0, 0, 0 };
    for (auto b : bytes)
    {
        c ^= b;
        for (int k = 0; k < 8; ++k)
            c = static_cast<std::uint16_t> (c & 1 ? (c >> 1) ^ 0x8408 : c >> 1);
    }
    EXPECT_EQ (cd::crc (1), static_cast<std::uint16_t> (c ^ 0x38AD));
}

TEST (CdTimecodeFormat, FramesRoundTripAndDamageIsRefused)
{
    EXPECT_EQ (cd::whiteningWord >> 15, 0u);
    // The swap pairs join the first 16 positions with the last 18, each position once.
    std::array<int, 34> used {};
    for (const auto& pair : cd::swapPairs)
    {
        EXPECT_LT (pair[0], 16);
        EXPECT_GE (pair[1], 16);
        ++used[static_cast<size_t> (pair[0])];
        ++used[static_cast<size_t> (pair[1])];
    }
    for (int u : used)
        EXPECT_LE (u, 1);

    for (std::uint32_t k : { 0u, 53u, 54u, 1000u, 227556u, 262143u })
    {
        const auto symbols = cd::encode (k);
        EXPECT_EQ (cd::decode (symbols), static_cast<int> (k));
        for (int at = 0; at < 34; ++at)
        {
            auto damaged = symbols;
            damaged[static_cast<size_t> (at)] ^= 1;
            EXPECT_EQ (cd::decode (damaged), -4) << k << " " << at;
            damaged[static_cast<size_t> (at)] = 2;
            EXPECT_EQ (cd::decode (damaged), -4);
        }
    }
    EXPECT_NEAR (cd::positionMs (54, false), 6.3333333, 1e-6);
    EXPECT_NEAR (cd::positionMs (54, true), 0.0, 1e-9);
}

TEST (CdSignalGenerator, AmplitudeStaysWithinBoundsOverTheWholeImage)
{
    const int first = cd::firstFrame + 1;
    const int last = first + static_cast<int> (velqa::signals::CdSignal::imageMs / cd::frameMs) + 1;
    double lowest = 0, highest = 0;
    velqa::signals::CdSignal::amplitudeRange (first, last, lowest, highest);
    RecordProperty ("lowest", std::to_string (lowest));
    RecordProperty ("highest", std::to_string (highest));
    EXPECT_GE (lowest, 0.25);
    EXPECT_LE (highest, 1.0);
}

#include "vice/ByteSize.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace
{

TEST (ByteSize, EachCountTakesTheLargestUnitThatKeepsItAtOneOrMore)
{
    constexpr auto top = std::numeric_limits<std::int64_t>::max();

    const struct
    {
        std::int64_t bytes;
        const char* text;
        int number, unit;
    } cases[] = {
        { 0, "", 0, vice::bytesUnit },
        { 1, "1 Byte", 1, vice::bytesUnit },
        { 1023, "1023 Bytes", 1023, vice::bytesUnit },
        { -5, "-5 Bytes", -5, vice::bytesUnit },
        { 1024, "1.0 KB", 1, vice::kilobytesUnit },
        { 1536, "1.5 KB", 1, vice::kilobytesUnit },
        { 1048575, "1024.0 KB", 1023, vice::kilobytesUnit }, // one decimal rounds up, the split truncates
        { 1048576, "1.0 MB", 1, vice::megabytesUnit },
        { 1073741823, "1024.0 MB", 1023, vice::megabytesUnit },
        { 1073741824, "1.0 GB", 1, vice::gigabytesUnit },
        { 2684354560, "2.5 GB", 2, vice::gigabytesUnit },
        { top, "8589934592.0 GB", std::numeric_limits<int>::max(), vice::gigabytesUnit }, // held, not wrapped
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (vice::formatByteSize (c.bytes), c.text) << c.bytes;

        int number = -1, unit = -1;
        vice::splitByteSize (c.bytes, number, unit);
        EXPECT_EQ (number, c.number) << c.bytes;
        EXPECT_EQ (unit, c.unit) << c.bytes;
    }
}

TEST (ByteSize, UnitWordsAreTranslated)
{
    juce::LocalisedStrings::setCurrentMappings (new juce::LocalisedStrings ("language: French\n"
                                                                            "\"Byte\" = \"octet\"\n"
                                                                            "\"Bytes\" = \"octets\"\n"
                                                                            "\"KB\" = \"Ko\"\n",
                                                                            false));
    EXPECT_EQ (vice::formatByteSize (1), "1 octet");
    EXPECT_EQ (vice::formatByteSize (12), "12 octets");
    EXPECT_EQ (vice::formatByteSize (1536), "1.5 Ko");
    juce::LocalisedStrings::setCurrentMappings (nullptr);
}

} // namespace

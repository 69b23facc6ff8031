#include "binary/ByteVectorOutput.h"
#include "binary/RawBytesInput.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace
{

using Bytes = std::vector<std::uint8_t>;

TEST (RawBytesInput, AReadPastTheEndGivesWhatIsLeftThenNothing)
{
    const std::array<std::uint8_t, 4> block { 1, 2, 3, 4 };
    binary::RawBytesInput input (block.data(), block.size());
    std::array<std::uint8_t, 10> destination {};

    ASSERT_TRUE (input.hasMore());
    EXPECT_EQ (input.read (destination.data(), 10), 4u);
    EXPECT_EQ (Bytes (destination.begin(), destination.begin() + 4), (Bytes { 1, 2, 3, 4 }));
    EXPECT_EQ (destination[4], 0) << "nothing is written beyond what was read";

    EXPECT_FALSE (input.hasMore());
    EXPECT_EQ (input.read (destination.data(), 10), 0u);
    EXPECT_EQ (input.read (destination.data(), 1), 0u);
}

TEST (RawBytesInput, ConsecutiveReadsContinueWhereTheLastStopped)
{
    const std::array<std::uint8_t, 5> block { 10, 20, 30, 40, 50 };
    binary::RawBytesInput input (block.data(), block.size());
    std::uint8_t destination[3] {};

    EXPECT_EQ (input.read (destination, 2), 2u);
    EXPECT_EQ (Bytes (destination, destination + 2), (Bytes { 10, 20 }));

    EXPECT_EQ (input.read (destination, 0), 0u);
    EXPECT_TRUE (input.hasMore());

    EXPECT_EQ (input.read (destination, 3), 3u);
    EXPECT_EQ (Bytes (destination, destination + 3), (Bytes { 30, 40, 50 }));
    EXPECT_EQ (input.getPosition(), 5u);
    EXPECT_FALSE (input.hasMore());
}

TEST (RawBytesInput, AnEmptyBlockHasNothingToRead)
{
    binary::RawBytesInput input (nullptr, 0);
    std::uint8_t destination = 7;

    EXPECT_FALSE (input.hasMore());
    EXPECT_EQ (input.read (&destination, 1), 0u);
    EXPECT_EQ (destination, 7);
}

TEST (ByteVectorOutput, WritesAppendBehindWhatTheVectorHeld)
{
    Bytes target { 9 };
    binary::ByteVectorOutput output (target);
    const std::uint8_t first[] { 1, 2 };
    const std::uint8_t second[] { 3, 4, 5 };

    output.write (first, sizeof (first));
    output.write (second, sizeof (second));

    EXPECT_EQ (target, (Bytes { 9, 1, 2, 3, 4, 5 }));
    EXPECT_TRUE (output.isGood());
}

TEST (ByteVectorOutput, WritingNoBytesChangesNothing)
{
    Bytes target { 1, 2, 3 };
    const auto capacity = target.capacity();
    binary::ByteVectorOutput output (target);
    const std::uint8_t source[] { 4 };

    output.write (source, 0);
    output.write (nullptr, 0);

    EXPECT_EQ (target, (Bytes { 1, 2, 3 }));
    EXPECT_EQ (target.capacity(), capacity);
}

TEST (ByteStreams, WhatTheOutputWroteTheInputReadsBack)
{
    Bytes blob;
    binary::ByteVectorOutput output (blob);

    for (std::uint32_t i = 0; i < 1000; ++i)
        output.write (&i, sizeof (i));

    ASSERT_EQ (blob.size(), 4000u);

    binary::RawBytesInput input (blob.data(), blob.size());
    std::uint32_t value = 0;
    std::uint32_t expected = 0;

    while (input.hasMore())
    {
        ASSERT_EQ (input.read (&value, sizeof (value)), sizeof (value));
        ASSERT_EQ (value, expected++);
    }

    EXPECT_EQ (expected, 1000u);
}

} // namespace

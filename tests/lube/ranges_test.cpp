#include "lube/Range.h"

#include <gtest/gtest.h>

namespace
{

using lube::Range;

TEST (Ranges, IntegerRangesAndIndexRangesPrintTheirLimits)
{
    EXPECT_EQ (Range<std::int64_t>().serialize(), "]0, 0[");
    EXPECT_EQ (Range<std::int64_t> (1, false, 5, true).serialize(), "[1, 5[");
    EXPECT_EQ (Range<std::int64_t> (-9000000000LL, true, 9000000000LL, false).serialize(), "]-9000000000, 9000000000]");

    const lube::IndexRange range (lube::Index (3), lube::Index (7));
    EXPECT_EQ (range.serialize(), "]3, 7]");
    EXPECT_EQ (range.getStart(), 3);
    EXPECT_EQ (range.getEnd(), 7);
}

} // namespace

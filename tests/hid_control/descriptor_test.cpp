#include "hid_control/HidScript.h"
#include "hid_control/ReportDescriptor.h"

#include <gtest/gtest.h>

namespace
{
// A vendor-defined device with one 20-byte input and one 64-byte output report, no report ids.
const std::vector<std::uint8_t> playerDescriptor {
    0x06, 0x00, 0xff, // usage page (vendor)
    0x09, 0x01,       // usage
    0xa1, 0x01,       // collection (application)
    0x15, 0x00,       // logical minimum 0
    0x26, 0xff, 0x00, // logical maximum 255
    0x75, 0x08,       // report size 8
    0x95, 0x14,       // report count 20
    0x09, 0x01,       // usage
    0x81, 0x02,       // input
    0x95, 0x40,       // report count 64
    0x09, 0x02,       // usage
    0x91, 0x02,       // output
    0xc0,             // end collection
};
} // namespace

TEST (ReportDescriptor, GivesTheLongestReportsWithTheReportIdByte)
{
    const auto plain = hid_control::parseReportDescriptor (playerDescriptor.data(), playerDescriptor.size());
    EXPECT_EQ (plain.inputReportLength, 21);
    EXPECT_EQ (plain.outputReportLength, 65);
    EXPECT_FALSE (plain.usesReportIds);

    // Two numbered input reports (3 and 9 bytes, one of them split in two main items), a pushed
    // and popped report size, and a long item the parser steps over.
    const std::vector<std::uint8_t> numbered {
        0x85, 0x01, 0x75, 0x08, 0x95, 0x03, 0x81, 0x02,          // id 1: 3 bytes in
        0x85, 0x02, 0x95, 0x04, 0x81, 0x02,                      // id 2: 4 bytes ...
        0xa4, 0x75, 0x01, 0x95, 0x08, 0x81, 0x02, 0xb4,          // ... + 8 bits, size pushed and popped
        0xfe, 0x02, 0x00, 0xaa, 0xbb,                            // long item
        0x95, 0x04, 0x81, 0x02,                                  // ... + 4 bytes: 9 in all
        0x95, 0x07, 0x91, 0x02,                                  // id 2: 7 bytes out
    };
    const auto ids = hid_control::parseReportDescriptor (numbered.data(), numbered.size());
    EXPECT_EQ (ids.inputReportLength, 10);
    EXPECT_EQ (ids.outputReportLength, 8);
    EXPECT_TRUE (ids.usesReportIds);

    // Truncated anywhere: what was read up to the cut, never more.
    for (size_t n = 0; n < playerDescriptor.size(); ++n)
    {
        const auto cut = hid_control::parseReportDescriptor (playerDescriptor.data(), n);
        EXPECT_LE (cut.inputReportLength, 21);
        EXPECT_EQ (cut.outputReportLength, n >= playerDescriptor.size() - 1 ? 65 : 0) << n;
    }

    // Absurd sizes are bounded.
    const std::vector<std::uint8_t> huge { 0x77, 0xff, 0xff, 0xff, 0xff, 0x97, 0xff, 0xff, 0xff, 0xff, 0x81, 0x02, 0x81, 0x02 };
    EXPECT_EQ (hid_control::parseReportDescriptor (huge.data(), huge.size()).inputReportLength, 65537);
}

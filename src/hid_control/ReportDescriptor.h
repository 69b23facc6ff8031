#pragma once

#include <cstddef>
#include <cstdint>

namespace hid_control
{

/** What the transport reads from a HID report descriptor. */
struct ReportDescriptorSummary
{
    /** Bytes of the longest Input and Output report, with one byte for the report id added
        (whether or not the device numbers its reports), 0 when there is none. */
    int inputReportLength = 0;
    int outputReportLength = 0;
    /** The descriptor declares report ids: reports then carry their id in their first byte. */
    bool usesReportIds = false;
};

/** Parses a report descriptor from the device (outside input): short and long items, the
    global item stack, report sizes, counts and ids. Malformed or truncated input gives what
    was read up to the fault; no report is counted longer than 65536 bytes. */
ReportDescriptorSummary parseReportDescriptor (const std::uint8_t* data, std::size_t size) noexcept;

} // namespace hid_control

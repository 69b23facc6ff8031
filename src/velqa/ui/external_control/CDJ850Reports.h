#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <vector>

namespace velqa::cdj850
{

constexpr std::uint16_t productId = 0x0157;
constexpr int numLines = 3;
constexpr int lineWidth = 14;            ///< characters of a text line
constexpr int lineReportBytes = 30;      ///< message bytes per text report
constexpr int maximumMessageBytes = 60;  ///< two reports; the rest is not sent
constexpr std::uint8_t textReportKind = 8;
constexpr std::uint8_t highlightedAttribute = 0xbb, plainAttribute = 0x05, cutMark = 0x0e;

/** A report as the CDJ-2000nexus device buffers it: 37 bytes sent, zeros beyond. */
using Report = std::array<std::uint8_t, 65>;

/** The prefix code of a display row from its flags: 0x11 for 0x80 or 0x40, 0x15 for 0x400,
    0x10 for 0x200, 0x00 for 0x10000, otherwise 0x20. */
std::uint8_t prefixOf (int flags) noexcept;

/** A line's message: 0x00 alone for an empty text; a raw line's UTF-8 then 0x00; otherwise the
    prefix code (0x01 for 0, 0x00 for 0x20), the attribute (0xbb highlighted, 0x05 plain), the
    indent in spaces, the text (cut to 13 - indent characters and 0x0e when longer than
    14 - indent) and 0x00. */
std::vector<std::uint8_t> lineMessage (const juce::String& text, std::uint8_t prefix, int indent, bool highlighted, bool raw);

/** The kind-8 reports of a line's message: one up to 30 bytes, else two (0x12, 0x22) of 30
    bytes, the message cut after its 60th byte. */
std::vector<Report> lineReports (int line, const std::vector<std::uint8_t>& message);

} // namespace velqa::cdj850

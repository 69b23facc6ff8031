#include "velqa/ui/external_control/CDJ850Reports.h"

namespace velqa::cdj850
{

std::uint8_t prefixOf (int flags) noexcept
{
    if ((flags & (0x80 | 0x40)) != 0)
        return 0x11;
    if ((flags & 0x400) != 0)
        return 0x15;
    if ((flags & 0x200) != 0)
        return 0x10;
    if ((flags & 0x10000) != 0)
        return 0x00;
    return 0x20;
}

std::vector<std::uint8_t> lineMessage (const juce::String& text, std::uint8_t prefix, int indent, bool highlighted, bool raw)
{
    if (text.isEmpty())
        return { 0 };

    std::vector<std::uint8_t> message;
    const auto appendUtf8 = [&message] (const juce::String& t) {
        const auto* bytes = t.toRawUTF8();
        message.insert (message.end(), bytes, bytes + t.getNumBytesAsUTF8());
    };

    if (raw)
    {
        appendUtf8 (text);
        message.push_back (0);
        return message;
    }

    indent = juce::jlimit (0, lineWidth, indent);
    message.push_back (prefix == 0 ? 0x01 : prefix == 0x20 ? 0x00 : prefix);
    message.push_back (highlighted ? highlightedAttribute : plainAttribute);
    message.insert (message.end(), static_cast<size_t> (indent), 0x20);

    if (text.length() <= lineWidth - indent)
    {
        appendUtf8 (text);
    }
    else
    {
        appendUtf8 (text.substring (0, juce::jmax (0, lineWidth - 1 - indent)));
        message.push_back (cutMark);
    }

    message.push_back (0);
    return message;
}

std::vector<Report> lineReports (int line, const std::vector<std::uint8_t>& message)
{
    const size_t length = juce::jmin (message.size(), static_cast<size_t> (maximumMessageBytes));
    const bool two = length > static_cast<size_t> (lineReportBytes);
    std::vector<Report> reports (two ? 2 : 1);

    for (size_t r = 0; r < reports.size(); ++r)
    {
        auto& report = reports[r];
        report.fill (0);
        report[1] = textReportKind;
        report[2] = two ? 0x20 : 0x00;
        report[3] = two ? static_cast<std::uint8_t> (((r + 1) << 4) | 2) : 0;
        report[5] = static_cast<std::uint8_t> (line);

        const size_t from = r * lineReportBytes;
        const size_t to = juce::jmin (length, from + lineReportBytes);
        if (from < to)
            std::copy (message.begin() + static_cast<long> (from), message.begin() + static_cast<long> (to), report.begin() + 7);
    }

    return reports;
}

} // namespace velqa::cdj850

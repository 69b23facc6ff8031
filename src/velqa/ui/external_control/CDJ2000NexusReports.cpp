#include "velqa/ui/external_control/CDJ2000NexusReports.h"

#include <cmath>

namespace velqa::cdj2000nexus
{

int wrappedDifference (std::uint16_t newValue, std::uint16_t oldValue) noexcept
{
    int d = static_cast<int> (newValue) - static_cast<int> (oldValue);

    if (newValue < 0x4fff && oldValue > 0xcf00)
        d += 0x10000;
    else if (newValue > 0xcf00 && oldValue < 0x4fff)
        d -= 0x10000;

    return d;
}

int rotaryDifferenceFFFF (std::uint16_t newValue, std::uint16_t oldValue) noexcept
{
    // The counter turns through 0xffff values: a step is the shorter way round, so a turn
    // across the wrap is never read as most of a revolution backwards.
    int d = static_cast<int> (newValue) - static_cast<int> (oldValue);

    if (d > 0xffff / 2)
        d -= 0xffff;
    else if (d < -(0xffff / 2))
        d += 0xffff;

    return d;
}

int jogDifferenceFFFF (std::uint16_t newValue, std::uint16_t oldValue) noexcept
{
    int d = static_cast<int> (newValue) - static_cast<int> (oldValue);

    if (newValue < 0x4fff && oldValue > 0xcf00)
        d += 0xffff;
    else if (newValue > 0xcf00 && oldValue < 0x4fff)
        d -= 0xffff;

    return d;
}

bool applyInputField (InputReport& report, const juce::String& name, std::uint32_t value) noexcept
{
    const auto setWord = [&] (int at) {
        report[static_cast<size_t> (at)] = static_cast<std::uint8_t> (value & 0xff);
        report[static_cast<size_t> (at + 1)] = static_cast<std::uint8_t> ((value >> 8) & 0xff);
        return true;
    };

    if ((name.startsWith ("A") || name.startsWith ("B")) && name.length() > 1 && name.substring (1).containsOnly ("0123456789"))
    {
        const int bit = name.substring (1).getIntValue();

        if (bit > 31 || name.length() > 3)
            return false;

        setBit (report.data(), name[0] == 'A' ? 1 : 5, bit, value != 0);
        return true;
    }

    if (name == "knob1") { report[9] = static_cast<std::uint8_t> (value); return true; }
    if (name == "knob2") { report[10] = static_cast<std::uint8_t> (value); return true; }
    if (name == "rotary") return setWord (11);
    if (name == "pitch") return setWord (13);
    if (name == "jog") return setWord (15);
    if (name == "speed") return setWord (17);
    if (name == "strip") return setWord (19);
    return false;
}

TimeFields splitTime (double milliseconds) noexcept
{
    if (! std::isfinite (milliseconds) || milliseconds < 0)
        return {};

    const auto t = static_cast<std::int64_t> (std::floor (juce::jmin (milliseconds, 1.0e12)));
    return { static_cast<int> (juce::jmin<std::int64_t> (255, t / 60000)), static_cast<int> ((t / 1000) % 60), static_cast<int> ((t / 10) % 100) };
}

std::uint16_t tempoField (double beatsPerMinute) noexcept
{
    if (! std::isfinite (beatsPerMinute) || beatsPerMinute < 0)
        return 0;

    const auto v = static_cast<int> (std::round (juce::jmin (beatsPerMinute, 4095.9) * 10.0));
    const int whole = v / 10;
    const int tenth = v - whole * 10;
    return static_cast<std::uint16_t> ((whole & 0xfff) | (tenth << 12));
}

std::int16_t pitchField (double percent) noexcept
{
    if (std::isnan (percent))
        return 0;

    return static_cast<std::int16_t> (juce::jlimit (-10000.0, 10000.0, std::round (juce::jlimit (-1.0e6, 1.0e6, percent) * 100.0)));
}

std::uint16_t wholeTempoField (double beatsPerMinute) noexcept
{
    if (! std::isfinite (beatsPerMinute) || beatsPerMinute < 0)
        return 0;

    return static_cast<std::uint16_t> (static_cast<int> (std::nearbyint (juce::jmin (beatsPerMinute, 4095.0))) & 0xfff);
}

std::int16_t pitchFieldTiesToEven (double percent) noexcept
{
    if (std::isnan (percent))
        return 0;

    return static_cast<std::int16_t> (juce::jlimit (-10000.0, 10000.0, std::nearbyint (juce::jlimit (-1.0e6, 1.0e6, percent) * 100.0)));
}

std::uint16_t tempoFieldTiesToEven (double beatsPerMinute) noexcept
{
    if (! std::isfinite (beatsPerMinute) || beatsPerMinute < 0)
        return 0;

    const auto v = static_cast<int> (std::nearbyint (juce::jmin (beatsPerMinute, 4095.9) * 10.0));
    const int whole = v / 10;
    const int tenth = v - whole * 10;
    return static_cast<std::uint16_t> ((whole & 0xfff) | (tenth << 12));
}

std::uint16_t roundedWholeTempoField (double beatsPerMinute) noexcept
{
    if (! std::isfinite (beatsPerMinute) || beatsPerMinute < 0)
        return 0;

    return static_cast<std::uint16_t> (static_cast<int> (std::round (juce::jmin (beatsPerMinute, 4095.0))) & 0xfff);
}

std::uint8_t plainWaveformColumn (std::uint8_t level) noexcept
{
    return static_cast<std::uint8_t> ((static_cast<int> (std::nearbyint (level * 14.0 / 256.0)) + 1) * 8);
}

int listSymbolCode (int flags, int listKind) noexcept
{
    const auto has = [flags] (int mask) { return (flags & mask) != 0; };

    const auto tail = [&] (int from) {
        const std::pair<int, int> steps[] = { { 2, 18 }, { 4, 19 }, { 8, 20 }, { 0x4000, 32 }, { 32, 16 }, { 256, 28 }, { 128, 4 }, { 64, 24 },
                                              { 1024, 7 }, { 2048, 8 }, { 512, 2 }, { 4096, 5 }, { 8192, 3 }, { 0x10000, 0 } };
        bool started = false;

        for (const auto& [mask, code] : steps)
        {
            started = started || mask == from;

            if (started && has (mask))
                return code;
        }

        return 1;
    };

    switch (listKind + 1)
    {
        case 0:
            if (has (16)) return 15;
            if (has (1)) return 17;
            return tail (2);
        case 1:
            if (has (1)) return 15;
            return tail (2);
        case 2:
            if (has (1)) return 17;
            if (has (2)) return 15;
            return tail (4);
        case 3:
            if (has (1)) return 17;
            if (has (2)) return 18;
            if (has (4)) return 15;
            return tail (8);
        case 4:
            if (has (1)) return 17;
            if (has (2)) return 18;
            if (has (4)) return 19;
            if (has (8)) return 15;
            return tail (0x4000);
        default:
            if (has (1)) return 17;
            if (has (2)) return 18;
            if (has (4)) return 19;
            if (has (8)) return 20;
            if (has (16)) return 1;
            return tail (0x4000);
    }
}

std::vector<std::uint8_t> listPayloadBytes (const std::vector<ListRow>& rows, int selectedRow, int listKind)
{
    return listPayloadBytes (rows, selectedRow, listKind, listSymbolCode, maximumListRowLength);
}

std::vector<std::uint8_t> listPayloadBytes (const std::vector<ListRow>& rows, int selectedRow, int listKind,
                                            int (*symbolCode) (int flags, int listKind) noexcept, int rowLength)
{
    std::vector<std::uint8_t> bytes;

    for (size_t i = 0; i < rows.size(); ++i)
    {
        const auto& row = rows[i];
        bytes.push_back (static_cast<std::uint8_t> (i));
        const int code = symbolCode (row.flags, listKind) + (static_cast<int> (i) == selectedRow ? 0x80 : 0);
        bytes.push_back (static_cast<std::uint8_t> (code));

        const auto text = juce::String::repeatedString (" ", juce::jlimit (0, rowLength, row.indent))
                          + row.text.replace ("\n", "\r\n");
        const auto utf16 = text.toUTF16();
        int n = 0;

        for (auto p = utf16; ! p.isEmpty() && n < rowLength; ++n)
        {
            const auto unit = static_cast<std::uint16_t> (*p.getAddress());
            bytes.push_back (static_cast<std::uint8_t> (unit & 0xff));
            bytes.push_back (static_cast<std::uint8_t> (unit >> 8));
            p = juce::CharPointer_UTF16 (p.getAddress() + 1);
        }

        bytes.push_back (0);
        bytes.push_back (0);
    }

    return bytes;
}

std::vector<std::array<std::uint8_t, reportLength>> textReports (int kind, const juce::String& text)
{
    std::vector<std::uint16_t> units;

    for (auto p = text.toUTF16(); ! p.isEmpty() && static_cast<int> (units.size()) < maximumTextLength;)
    {
        units.push_back (static_cast<std::uint16_t> (*p.getAddress()));
        p = juce::CharPointer_UTF16 (p.getAddress() + 1);
    }

    const int chunks = juce::jmax (1, static_cast<int> ((units.size() + 15) / 16));
    std::vector<std::array<std::uint8_t, reportLength>> reports;

    for (int c = 0; c < chunks; ++c)
    {
        std::array<std::uint8_t, reportLength> r {};
        r[1] = static_cast<std::uint8_t> (kind);
        r[2] = static_cast<std::uint8_t> (chunks > 1 ? 0x60 : 0x40);
        r[3] = static_cast<std::uint8_t> (chunks > 1 ? (chunks | ((c + 1) << 4)) : 0);

        for (int i = 0; i < 16 && c * 16 + i < static_cast<int> (units.size()); ++i)
        {
            const auto unit = units[static_cast<size_t> (c * 16 + i)];
            r[static_cast<size_t> (5 + 2 * i)] = static_cast<std::uint8_t> (unit & 0xff);
            r[static_cast<size_t> (6 + 2 * i)] = static_cast<std::uint8_t> (unit >> 8);
        }

        reports.push_back (r);
    }

    return reports;
}

std::vector<std::array<std::uint8_t, reportLength>> payloadReports (int kind, const std::vector<std::uint8_t>& payload)
{
    const bool waveform = kind == waveformPayload;
    const size_t per = waveform ? 60 : 58;
    const size_t first = waveform ? 5 : 7;
    const int count = static_cast<int> ((payload.size() + per - 1) / per);
    std::vector<std::array<std::uint8_t, reportLength>> reports;

    for (int c = 0; c < count; ++c)
    {
        std::array<std::uint8_t, reportLength> r {};
        r[1] = static_cast<std::uint8_t> (kind);

        if (waveform)
        {
            r[2] = 0x20;
            r[3] = static_cast<std::uint8_t> (((c + 1) << 4) | (count & 0x0f));
        }
        else
        {
            r[2] = kind == listPayload ? 0x50 : 0x10;
            r[5] = static_cast<std::uint8_t> (c + 1);
            r[6] = static_cast<std::uint8_t> (count);
        }

        for (size_t i = 0; i < per && c * per + i < payload.size(); ++i)
            r[first + i] = payload[static_cast<size_t> (c) * per + i];

        reports.push_back (r);
    }

    return reports;
}

std::vector<std::uint8_t> utf8Prefix (const juce::String& text, size_t maximumBytes)
{
    std::vector<std::uint8_t> bytes;

    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        char encoded[8] = {};
        juce::CharPointer_UTF8 out (encoded);
        out.write (*p);
        const auto n = static_cast<size_t> (out.getAddress() - encoded);

        if (bytes.size() + n > maximumBytes)
            break;

        bytes.insert (bytes.end(), encoded, encoded + n);
    }

    return bytes;
}

} // namespace velqa::cdj2000nexus

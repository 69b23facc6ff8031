#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <vector>

namespace velqa::cdj2000nexus
{

constexpr std::uint16_t vendorId = 0x08e4;
constexpr std::uint16_t productId = 0x0162;

constexpr int inputLength = 21;      ///< bytes 0-20 of an input report
constexpr int reportLength = 65;     ///< the output reports of the extended mode
constexpr int basicReportLength = 37; ///< the output reports of the basic mode
constexpr int ledStateLength = 37;
constexpr int waveformColumns = 400;
constexpr double maximumLoopLengthMs = 100000000.0; ///< a longer loop on the strip counts as none
constexpr int maximumTextLength = 64;
constexpr int maximumListRowLength = 128;
constexpr int deckChoiceListKind = -666;

/** Output report kinds (byte 1). */
enum Kind : std::uint8_t
{
    lamps = 1,
    text1 = 2, text2 = 3, text3 = 4, text5 = 6,
    listPayload = 17, artworkPayload = 18, waveformPayload = 19,
    trackReport = 20,
};

using InputReport = std::array<std::uint8_t, inputLength>;

/** The dword at byte n, little-endian. */
inline std::uint32_t dwordAt (const std::uint8_t* r, int n) noexcept
{
    return static_cast<std::uint32_t> (r[n]) | (static_cast<std::uint32_t> (r[n + 1]) << 8)
           | (static_cast<std::uint32_t> (r[n + 2]) << 16) | (static_cast<std::uint32_t> (r[n + 3]) << 24);
}
inline std::uint16_t wordAt (const std::uint8_t* r, int n) noexcept
{
    return static_cast<std::uint16_t> (r[n] | (r[n + 1] << 8));
}
inline bool bitOf (const std::uint8_t* r, int dwordByte, int bit) noexcept { return ((r[dwordByte + bit / 8] >> (bit % 8)) & 1) != 0; }
inline void setBit (std::uint8_t* r, int dwordByte, int bit, bool on) noexcept
{
    auto& b = r[dwordByte + bit / 8];
    b = static_cast<std::uint8_t> (on ? (b | (1 << (bit % 8))) : (b & ~(1 << (bit % 8))));
}

/** Difference of two 16-bit counters (rotary, jog), across the wrap. */
int wrappedDifference (std::uint16_t newValue, std::uint16_t oldValue) noexcept;
/** The same on the players whose counters wrap with 0xffff (the CDJ-400 and CDJ-350): the
    rotary the shorter way round, the jog across 0x4fff and 0xcf00. */
int rotaryDifferenceFFFF (std::uint16_t newValue, std::uint16_t oldValue) noexcept;
int jogDifferenceFFFF (std::uint16_t newValue, std::uint16_t oldValue) noexcept;

/** Input fields of the report. */
inline double knobValue (std::uint8_t v) noexcept { return v / 255.0; }
/** The fader from -1000 (0) to 1000 (1); a value beyond its travel counts as its end. */
inline double pitchFaderValue (const std::uint8_t* r) noexcept
{
    return juce::jlimit (0.0, 1.0, (static_cast<std::int16_t> (wordAt (r, 13)) + 1000) / 2000.0);
}
inline double stripPosition (const std::uint8_t* r) noexcept { return wordAt (r, 19) / 399.0; }

/** Sets one field of an input report by its name in the HID script form: A<bit>, B<bit>,
    knob1, knob2, rotary, pitch (signed), jog, speed, strip. False for an unknown name or bit. */
bool applyInputField (InputReport& report, const juce::String& name, std::uint32_t value) noexcept;

/** Minutes, seconds and hundredths of a time in milliseconds (negative counts as 0). */
struct TimeFields
{
    int minutes = 0, seconds = 0, hundredths = 0;
};
TimeFields splitTime (double milliseconds) noexcept;

/** The tempo field (bytes 21-22): whole beats per minute in bits 0-11, the tenth in 12-15. */
std::uint16_t tempoField (double beatsPerMinute) noexcept;
/** The pitch field (bytes 23-24): hundredths of a percent, clamped to -10000..10000. */
std::int16_t pitchField (double percent) noexcept;
/** The same on players that show whole beats per minute: the tempo in bits 0-11 and the pitch,
    both rounded to the nearest integer with ties to even. */
std::uint16_t wholeTempoField (double beatsPerMinute) noexcept;
std::int16_t pitchFieldTiesToEven (double percent) noexcept;
/** The tempo field with its tenth, rounded with ties to even (CDJ-350). */
std::uint16_t tempoFieldTiesToEven (double beatsPerMinute) noexcept;
/** Whole beats per minute in bits 0-11, halves rounded away from zero (CDJ-400). */
std::uint16_t roundedWholeTempoField (double beatsPerMinute) noexcept;
/** A column of the markless 100-column waveform strip: the level 0..255 as a height 1..15 in
    bits 3-7, rounded with ties to even. */
std::uint8_t plainWaveformColumn (std::uint8_t level) noexcept;

/** The symbol code of a list row from its flags and the list kind (deck 0..3, -1 for the
    current deck, -666 for the deck choice). */
int listSymbolCode (int flags, int listKind) noexcept;

/** One row of the player's menu list. */
struct ListRow
{
    juce::String text;
    int flags = 0;
    int indent = 0;
};

/** The list payload (kind 17): per row its number, symbol code (+0x80 on the selected row),
    UTF-16LE text led by the indent and cut to 128 characters, a 16-bit 0. */
std::vector<std::uint8_t> listPayloadBytes (const std::vector<ListRow>& rows, int selectedRow, int listKind);
/** The same with another model's symbol codes and row length. */
std::vector<std::uint8_t> listPayloadBytes (const std::vector<ListRow>& rows, int selectedRow, int listKind,
                                            int (*symbolCode) (int flags, int listKind) noexcept, int rowLength);

/** Text reports of one line (kinds 2, 3, 4, 6): cut to 64 characters, one report per 16. */
std::vector<std::array<std::uint8_t, reportLength>> textReports (int kind, const juce::String& text);

/** Reports of a long payload of kind 17, 18 or 19; the last one zero padded. */
std::vector<std::array<std::uint8_t, reportLength>> payloadReports (int kind, const std::vector<std::uint8_t>& payload);

/** Up to maximumBytes bytes of the text's UTF-8, never half a character. */
std::vector<std::uint8_t> utf8Prefix (const juce::String& text, size_t maximumBytes);

} // namespace velqa::cdj2000nexus

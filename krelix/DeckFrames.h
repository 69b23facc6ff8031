#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace krelix
{

/** The deck information frames for the tablet: F0, the count of bytes that follow, the deck,
    a type, a subtype, the payload and 7F. Pure functions; any thread. */
namespace frames
{
/** The longest title and effect name a frame holds (its count is one byte). Longer texts are
    cut at the last whole UTF-8 character that fits. */
inline constexpr std::size_t maxTitleBytes = 251;
inline constexpr std::size_t maxEffectNameBytes = 250;
inline constexpr std::size_t maxPeakBytes = 251;

/** The length of `text` (to its first zero) cut to at most `limit` bytes, never inside a UTF-8
    character. */
std::size_t cutText (const char* text, std::size_t limit) noexcept;

std::vector<std::uint8_t> title (const char* text, int deck);
std::vector<std::uint8_t> effect (const char* text, int effectIndex, int deck);
std::vector<std::uint8_t> bpm (float tempo, int deck);
std::vector<std::uint8_t> pitch (float pitch, int deck);
std::vector<std::uint8_t> totalTime (float seconds, int deck);
std::vector<std::uint8_t> elapsedTime (float seconds, int deck);
std::vector<std::uint8_t> locatorTime (float seconds, int locatorIndex, int deck);
std::vector<std::uint8_t> locatorLength (float seconds, int locatorIndex, int deck);
/** Empty (nothing to send) when count is negative or above maxPeakBytes. */
std::vector<std::uint8_t> peaks (const std::uint8_t* bytes, int count, int deck);

std::uint8_t locatorTimeType (int locatorIndex) noexcept;
std::uint8_t locatorLengthType (int locatorIndex) noexcept;

/** A time as four bytes: minutes >> 7, minutes' low byte, seconds, hundredths. */
std::array<std::uint8_t, 4> encodeTime (float seconds, bool signedHundredths) noexcept;
} // namespace frames

} // namespace krelix

#include "DeckFrames.h"

#include <cmath>
#include <cstring>

namespace krelix::frames
{

namespace
{
constexpr std::uint8_t frameStart = 0xF0;
constexpr std::uint8_t frameEnd = 0x7F;

std::vector<std::uint8_t> frame (int deck, std::uint8_t type, std::uint8_t subtype, const std::uint8_t* payload,
                                 std::size_t size)
{
    std::vector<std::uint8_t> bytes;
    bytes.reserve (size + 6);
    bytes.push_back (frameStart);
    bytes.push_back (static_cast<std::uint8_t> (size + 4));
    bytes.push_back (static_cast<std::uint8_t> (deck));
    bytes.push_back (type);
    bytes.push_back (subtype);
    bytes.insert (bytes.end(), payload, payload + size);
    bytes.push_back (frameEnd);
    return bytes;
}

/** Tempo and pitch: the value to hundredths, as whole part (below 1000) and hundredths. */
struct Hundredths
{
    int whole;
    int hundredths;
};

Hundredths splitHundredths (float value) noexcept
{
    if (! std::isfinite (value))
        return { 0, 0 };

    const double rounded = std::round (static_cast<double> (value) * 100.0) / 100.0;
    const double magnitude = std::fabs (rounded);
    return { static_cast<int> (std::fmod (magnitude, 1000.0)),
             static_cast<int> (std::round (100.0 * (magnitude - std::floor (magnitude)))) };
}

std::vector<std::uint8_t> timeFrame (float seconds, std::uint8_t type, bool signedHundredths, int deck)
{
    const auto time = encodeTime (seconds, signedHundredths);
    return frame (deck, type, 0x01, time.data(), time.size());
}

float notNegative (float seconds) noexcept { return seconds < 0.0f ? 0.0f : seconds; }
} // namespace

std::size_t cutText (const char* text, std::size_t limit) noexcept
{
    if (text == nullptr)
        return 0;

    const std::size_t length = ::strnlen (text, limit + 1);

    if (length <= limit)
        return length;

    std::size_t cut = limit;

    // Bytes 10xxxxxx continue a character: cut before the character they belong to.
    while (cut > 0 && (static_cast<unsigned char> (text[cut]) & 0xC0) == 0x80)
        --cut;

    return cut;
}

std::array<std::uint8_t, 4> encodeTime (float seconds, bool signedHundredths) noexcept
{
    // Far outside any track's length; keeps the conversions to int defined.
    const float x = std::fmax (-1.0e7f, std::fmin (1.0e7f, std::isnan (seconds) ? 0.0f : seconds));
    const int t = static_cast<int> (x);
    const int minutes = t / 60;
    int hundredths;

    if (signedHundredths && x < 0.0f)
        hundredths = static_cast<int> (static_cast<double> (x) * 100.0) - t * 100;
    else
        hundredths = static_cast<int> ((static_cast<double> (x) - std::floor (static_cast<double> (x))) * 100.0);

    return { static_cast<std::uint8_t> (minutes >> 7), static_cast<std::uint8_t> (minutes),
             static_cast<std::uint8_t> (t % 60), static_cast<std::uint8_t> (hundredths) };
}

std::uint8_t locatorTimeType (int locatorIndex) noexcept
{
    if (locatorIndex == -1)
        return 0x0F;

    if (locatorIndex == -2)
        return 0x11;

    return static_cast<std::uint8_t> (locatorIndex + 3);
}

std::uint8_t locatorLengthType (int locatorIndex) noexcept
{
    if (locatorIndex == -1)
        return 0x10;

    if (locatorIndex == -2)
        return 0x0A;

    return static_cast<std::uint8_t> (locatorIndex + 18);
}

std::vector<std::uint8_t> title (const char* text, int deck)
{
    const auto length = cutText (text, maxTitleBytes);
    return frame (deck, 0x00, 0x02, reinterpret_cast<const std::uint8_t*> (text), length);
}

std::vector<std::uint8_t> effect (const char* text, int effectIndex, int deck)
{
    const auto length = cutText (text, maxEffectNameBytes);
    std::uint8_t payload[maxEffectNameBytes + 1];

    if (length > 0)
        std::memcpy (payload, text, length);

    payload[length] = static_cast<std::uint8_t> (effectIndex);
    return frame (deck, 0x18, 0x05, payload, length + 1);
}

std::vector<std::uint8_t> bpm (float tempo, int deck)
{
    const auto split = splitHundredths (tempo);
    const std::uint8_t payload[3] = { static_cast<std::uint8_t> (split.whole >> 8), static_cast<std::uint8_t> (split.whole),
                                      static_cast<std::uint8_t> (split.hundredths) };
    return frame (deck, 0x01, 0x00, payload, sizeof (payload));
}

std::vector<std::uint8_t> pitch (float value, int deck)
{
    const auto split = splitHundredths (value);
    const int whole = value > 0.0f ? split.whole : -split.whole;
    const std::uint8_t payload[2] = { static_cast<std::uint8_t> (whole), static_cast<std::uint8_t> (split.hundredths) };
    return frame (deck, 0x0D, 0x03, payload, sizeof (payload));
}

std::vector<std::uint8_t> totalTime (float seconds, int deck) { return timeFrame (notNegative (seconds), 0x02, false, deck); }

std::vector<std::uint8_t> elapsedTime (float seconds, int deck) { return timeFrame (seconds, 0x0B, true, deck); }

std::vector<std::uint8_t> locatorTime (float seconds, int locatorIndex, int deck)
{
    // -666 is the host's "no such locator": sent as a zero time.
    const bool unset = locatorIndex != -1 && locatorIndex != -2 && seconds == -666.0f;
    return timeFrame (unset ? 0.0f : notNegative (seconds), locatorTimeType (locatorIndex), false, deck);
}

std::vector<std::uint8_t> locatorLength (float seconds, int locatorIndex, int deck)
{
    return timeFrame (notNegative (seconds), locatorLengthType (locatorIndex), false, deck);
}

std::vector<std::uint8_t> peaks (const std::uint8_t* bytes, int count, int deck)
{
    if (count < 0 || static_cast<std::size_t> (count) > maxPeakBytes || (bytes == nullptr && count > 0))
        return {};

    return frame (deck, 0x0E, 0x04, bytes, static_cast<std::size_t> (count));
}

} // namespace krelix::frames

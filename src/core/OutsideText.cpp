#include "core/OutsideText.h"

#include <algorithm>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>
#include <string>

namespace core
{

namespace
{
const unsigned char* bytesOf (const void* data) noexcept { return static_cast<const unsigned char*> (data); }

bool startsWithByteOrderMark (const unsigned char* bytes, std::size_t size) noexcept
{
    return size >= 3 && bytes[0] == 0xef && bytes[1] == 0xbb && bytes[2] == 0xbf;
}

bool isContinuation (unsigned char byte) noexcept { return (byte & 0xc0) == 0x80; }
} // namespace

bool isStrictUtf8 (const void* data, std::size_t size) noexcept
{
    if (size == 0)
        return true;

    if (data == nullptr)
        return false;

    const auto* bytes = bytesOf (data);
    std::size_t i = 0;

    while (i < size)
    {
        const auto lead = bytes[i];

        if (lead == 0)
            return false;

        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        // The well-formed sequences, with the second byte's range narrowed where the first
        // allows an overlong form, a surrogate or a code point above U+10FFFF.
        std::size_t length = 0;
        unsigned char low = 0x80, high = 0xbf;

        if (lead >= 0xc2 && lead <= 0xdf)        length = 2;
        else if (lead == 0xe0)                   { length = 3; low = 0xa0; }
        else if (lead >= 0xe1 && lead <= 0xec)   length = 3;
        else if (lead == 0xed)                   { length = 3; high = 0x9f; }
        else if (lead >= 0xee && lead <= 0xef)   length = 3;
        else if (lead == 0xf0)                   { length = 4; low = 0x90; }
        else if (lead >= 0xf1 && lead <= 0xf3)   length = 4;
        else if (lead == 0xf4)                   { length = 4; high = 0x8f; }
        else                                     return false;

        if (size - i < length)
            return false;

        if (bytes[i + 1] < low || bytes[i + 1] > high)
            return false;

        for (std::size_t k = 2; k < length; ++k)
            if (! isContinuation (bytes[i + k]))
                return false;

        i += length;
    }

    return true;
}

std::optional<juce::String> strictUtf8Text (const void* data, std::size_t size)
{
    if (size > static_cast<std::size_t> (std::numeric_limits<int>::max()) || ! isStrictUtf8 (data, size))
        return std::nullopt;

    if (size == 0)
        return juce::String();

    const auto* bytes = bytesOf (data);

    if (startsWithByteOrderMark (bytes, size))
    {
        bytes += 3;
        size -= 3;
    }

    return juce::String::fromUTF8 (reinterpret_cast<const char*> (bytes), static_cast<int> (size));
}

juce::String utf8OrLatin1Text (const void* data, std::size_t size)
{
    if (data == nullptr || size == 0)
        return {};

    const auto* bytes = bytesOf (data);
    const auto* end = static_cast<const unsigned char*> (std::memchr (bytes, 0, size));
    const auto length = end != nullptr ? static_cast<std::size_t> (end - bytes) : size;

    if (auto text = strictUtf8Text (bytes, length))
        return *text;

    juce::HeapBlock<juce::juce_wchar> characters (length + 1);

    for (std::size_t i = 0; i < length; ++i)
        characters[i] = static_cast<juce::juce_wchar> (bytes[i]);

    characters[length] = 0;
    return juce::String (juce::CharPointer_UTF32 (characters.getData()));
}

juce::String utf8OrLatin1Text (const char* nulTerminated)
{
    return nulTerminated != nullptr ? utf8OrLatin1Text (nulTerminated, std::strlen (nulTerminated)) : juce::String();
}

juce::String environmentText (const char* name, TextFallback fallback)
{
    const char* value = name != nullptr ? std::getenv (name) : nullptr;

    if (value == nullptr)
        return {};

    if (fallback == TextFallback::latin1)
        return utf8OrLatin1Text (value);

    return strictUtf8Text (value, std::strlen (value)).value_or (juce::String());
}

std::optional<juce::MemoryBlock> readFileBytes (const juce::File& file, std::size_t maximumBytes)
{
    juce::FileInputStream stream (file);

    if (stream.failedToOpen() || ! file.existsAsFile())
        return std::nullopt;

    // A file that says it is too large is refused before any of it is read.
    const auto reported = stream.getTotalLength();
    if (reported > 0 && static_cast<std::uint64_t> (reported) > maximumBytes)
        return std::nullopt;

    // The length the file system reports may change under us (a file still being written, a
    // special file that claims 0): read in chunks and stop at the bound whatever it says. The
    // block grows by doubling, so a large file is not copied again at every chunk.
    juce::MemoryBlock bytes (static_cast<std::size_t> (juce::jlimit<juce::int64> (0, (juce::int64) maximumBytes, reported)));
    std::size_t used = 0;
    constexpr std::size_t chunk = 16384;

    for (;;)
    {
        if (bytes.getSize() < used + chunk)
            bytes.setSize (juce::jmax (used + chunk, bytes.getSize() * 2));

        const auto got = stream.read (static_cast<char*> (bytes.getData()) + used, static_cast<int> (chunk));

        if (got < 0)
            return std::nullopt;

        if (got == 0)
            break;

        used += static_cast<std::size_t> (got);

        if (used > maximumBytes)
            return std::nullopt;
    }

    bytes.setSize (used);
    return bytes;
}

std::optional<juce::String> readTextFile (const juce::File& file, std::size_t maximumBytes)
{
    const auto bytes = readFileBytes (file, maximumBytes);

    if (! bytes.has_value())
        return std::nullopt;

    return strictUtf8Text (bytes->getData(), bytes->getSize());
}

double doubleFromText (const juce::String& text) noexcept
{
    // strtod saturates to an infinity or underflows to zero instead of overflowing; the C locale
    // keeps the point as the decimal mark whatever the user's locale says.
    static const locale_t cLocale = newlocale (LC_ALL_MASK, "C", static_cast<locale_t> (nullptr));

    const auto* start = text.toRawUTF8();

    while (*start == ' ' || (*start >= '\t' && *start <= '\r'))
        ++start;

    // JUCE reads no hexadecimal form: "0x10" is 0 there, as here.
    const auto* digits = (*start == '-' || *start == '+') ? start + 1 : start;
    if (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
        return 0.0;

    if (cLocale == static_cast<locale_t> (nullptr))
        return 0.0;

    char* end = nullptr;
    const auto value = strtod_l (start, &end, cLocale);
    return end == start ? 0.0 : value;
}

int intFromText (const juce::String& text) noexcept
{
    constexpr std::int64_t limit = std::int64_t { std::numeric_limits<std::int32_t>::max() } + 1;

    auto p = text.getCharPointer().findEndOfWhitespace();
    const bool negative = *p == '-';

    if (negative || *p == '+')
        ++p;

    std::int64_t magnitude = 0;

    for (auto c = *p; c >= '0' && c <= '9'; c = *++p)
        magnitude = std::min (magnitude * 10 + (c - '0'), limit);

    if (negative)
        return static_cast<int> (-magnitude);

    return static_cast<int> (std::min (magnitude, limit - 1));
}

std::int64_t largeIntFromText (const juce::String& text) noexcept
{
    constexpr auto limit = std::uint64_t { std::numeric_limits<std::int64_t>::max() } + 1;

    auto p = text.getCharPointer().findEndOfWhitespace();
    const bool negative = *p == '-';

    if (negative || *p == '+')
        ++p;

    std::uint64_t magnitude = 0;

    for (auto c = *p; c >= '0' && c <= '9'; c = *++p)
        magnitude = magnitude > (limit - static_cast<std::uint64_t> (c - '0')) / 10 ? limit : magnitude * 10 + static_cast<std::uint64_t> (c - '0');

    if (negative)
        return magnitude == limit ? std::numeric_limits<std::int64_t>::min() : -static_cast<std::int64_t> (magnitude);

    return static_cast<std::int64_t> (std::min (magnitude, limit - 1));
}

} // namespace core

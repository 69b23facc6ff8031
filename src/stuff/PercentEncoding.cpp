#include "stuff/PercentEncoding.h"

#include <cstdint>
#include <string>

namespace stuff
{

namespace
{

bool isKept (unsigned char byte) noexcept
{
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9')
           || byte == '-' || byte == '_' || byte == '.' || byte == '~';
}

int hexValue (juce::juce_wchar c) noexcept
{
    if (c >= '0' && c <= '9')
        return static_cast<int> (c - '0');
    if (c >= 'a' && c <= 'f')
        return static_cast<int> (c - 'a') + 10;
    if (c >= 'A' && c <= 'F')
        return static_cast<int> (c - 'A') + 10;
    return -1;
}

/** Well-formed UTF-8 only: no stray continuation byte, no overlong form, no surrogate, nothing
    above U+10FFFF. */
bool isStrictUtf8 (const std::string& bytes) noexcept
{
    const auto* p = reinterpret_cast<const unsigned char*> (bytes.data());
    const auto* const end = p + bytes.size();

    while (p < end)
    {
        const auto lead = *p++;

        if (lead < 0x80)
            continue;

        int more = 0;
        std::uint32_t code = 0, minimum = 0;

        if ((lead & 0xe0) == 0xc0)      { more = 1; code = lead & 0x1fu; minimum = 0x80; }
        else if ((lead & 0xf0) == 0xe0) { more = 2; code = lead & 0x0fu; minimum = 0x800; }
        else if ((lead & 0xf8) == 0xf0) { more = 3; code = lead & 0x07u; minimum = 0x10000; }
        else return false;

        if (end - p < more)
            return false;

        for (int i = 0; i < more; ++i)
        {
            const auto next = *p++;

            if ((next & 0xc0) != 0x80)
                return false;

            code = (code << 6) | (next & 0x3fu);
        }

        if (code < minimum || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return false;
    }

    return true;
}

/** The decoded bytes up to the first 0. The string never grows beyond one byte per input
    character plus the UTF-8 of the characters copied, whatever the escapes claim. */
std::string decodeBytes (const juce::String& text)
{
    std::string bytes;
    bytes.reserve (static_cast<std::size_t> (text.getNumBytesAsUTF8()));

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        if (c != '%')
        {
            char utf8[8] = {};
            const auto length = juce::CharPointer_UTF8 (utf8).getBytesRequiredFor (c);
            juce::CharPointer_UTF8 (utf8).write (c);
            bytes.append (utf8, length);
            continue;
        }

        int value = 0;

        for (int i = 0; i < 2 && ! p.isEmpty(); ++i)
        {
            const auto digit = hexValue (p.getAndAdvance());

            if (digit >= 0)
                value = value * 16 + digit;
        }

        if (value == 0)
            break;

        bytes.push_back (static_cast<char> (value));
    }

    return bytes;
}

} // namespace

juce::String encode (const juce::String& text)
{
    static constexpr const char* hexDigits = "0123456789ABCDEF";
    std::string encoded;

    for (const auto* c = text.toRawUTF8(); *c != 0; ++c)
    {
        const auto byte = static_cast<unsigned char> (*c);

        if (isKept (byte))
        {
            encoded.push_back (static_cast<char> (byte));
        }
        else
        {
            encoded.push_back ('%');
            encoded.push_back (hexDigits[byte >> 4]);
            encoded.push_back (hexDigits[byte & 0x0f]);
        }
    }

    return juce::String (encoded.c_str());
}

bool decodeStrictly (const juce::String& text, juce::String& decoded)
{
    const auto bytes = decodeBytes (text);

    if (! isStrictUtf8 (bytes))
    {
        decoded.clear();
        return false;
    }

    decoded = juce::String::fromUTF8 (bytes.c_str(), static_cast<int> (bytes.size()));
    return true;
}

juce::String decode (const juce::String& text)
{
    juce::String decoded;

    if (decodeStrictly (text, decoded))
        return decoded;

    const auto bytes = decodeBytes (text);
    juce::String latin1;
    latin1.preallocateBytes (bytes.size() * 2 + 1);

    for (const auto byte : bytes)
        latin1 += static_cast<juce::juce_wchar> (static_cast<unsigned char> (byte));

    return latin1;
}

} // namespace stuff

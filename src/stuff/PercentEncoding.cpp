#include "stuff/PercentEncoding.h"

#include "core/OutsideText.h"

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

    if (! core::isStrictUtf8 (bytes.data(), bytes.size()))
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

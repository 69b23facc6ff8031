#include "core/AddressText.h"

#include "core/OutsideText.h"

#include <string>

namespace core
{

namespace
{
int hexValue (char c) noexcept
{
    if (c >= '0' && c <= '9')
        return c - '0';

    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;

    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;

    return -1;
}

bool isSchemeCharacter (juce::juce_wchar c) noexcept
{
    return juce::CharacterFunctions::isLetterOrDigit (c) || c == '+' || c == '-' || c == '.';
}
} // namespace

juce::String percentDecoded (const juce::String& text)
{
    const std::string source (text.toStdString());
    std::string bytes;
    bytes.reserve (source.size());

    for (std::size_t i = 0; i < source.size(); ++i)
    {
        if (source[i] == '+')
        {
            bytes += ' ';
            continue;
        }

        if (source[i] == '%' && i + 2 < source.size())
        {
            const int high = hexValue (source[i + 1]);
            const int low = hexValue (source[i + 2]);

            if (high >= 0 && low >= 0)
            {
                bytes += static_cast<char> (high * 16 + low);
                i += 2;
                continue;
            }
        }

        bytes += source[i];
    }

    return utf8OrLatin1Text (bytes.data(), bytes.size());
}

juce::String AddressParts::getParameter (const juce::String& name) const
{
    const auto index = names.indexOf (name);
    return index >= 0 ? values[index] : juce::String();
}

AddressParts splitAddress (const juce::String& text)
{
    AddressParts parts;

    const auto query = text.indexOfChar ('?');
    const auto location = query >= 0 ? text.substring (0, query) : text;

    int start = 0;

    while (start < location.length() && isSchemeCharacter (location[start]))
        ++start;

    if (start > 0 && location.substring (start).startsWith ("://"))
    {
        parts.scheme = location.substring (0, start);
        start += 1;
    }
    else
    {
        start = 0;
    }

    while (start < location.length() && location[start] == '/')
        ++start;

    auto end = start;

    while (end < location.length() && location[end] != '/' && location[end] != ':')
        ++end;

    parts.domain = location.substring (start, end);

    if (query >= 0)
    {
        for (const auto& pair : juce::StringArray::fromTokens (text.substring (query + 1), "&", {}))
        {
            if (pair.isEmpty())
                continue;

            const auto equals = pair.indexOfChar ('=');
            parts.names.add (percentDecoded (equals >= 0 ? pair.substring (0, equals) : pair));
            parts.values.add (equals >= 0 ? percentDecoded (pair.substring (equals + 1)) : juce::String());
        }
    }

    return parts;
}

} // namespace core

#include "ShaderUri.h"

#include "ResourceArchive.h"

#include "core/OutsideText.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace video
{

namespace
{
bool isSchemeCharacter (juce::juce_wchar c) noexcept
{
    return juce::CharacterFunctions::isLetterOrDigit (c) || c == '+' || c == '-' || c == '.';
}

int hexValue (juce::juce_wchar c) noexcept
{
    if (c >= '0' && c <= '9')
        return (int) (c - '0');
    if (c >= 'a' && c <= 'f')
        return (int) (c - 'a') + 10;
    if (c >= 'A' && c <= 'F')
        return (int) (c - 'A') + 10;
    return -1;
}

/** The base name: from the start (or after "scheme://" and any further "/") up to the first
    "/" or ":". */
juce::String baseNameOf (const juce::String& text)
{
    int start = 0;
    int run = 0;

    while (run < text.length() && isSchemeCharacter (text[run]))
        ++run;

    if (run > 0 && text.substring (run, run + 3) == "://")
    {
        start = run + 3;
        while (start < text.length() && text[start] == '/')
            ++start;
    }

    int end = start;
    while (end < text.length() && text[end] != '/' && text[end] != ':')
        ++end;

    return text.substring (start, end);
}

bool isAsciiDigit (char c) noexcept
{
    return c >= '0' && c <= '9';
}
} // namespace

std::string ShaderUri::decode (const juce::String& text)
{
    const std::string bytes = text.toStdString();
    std::string decoded;
    decoded.reserve (bytes.size());

    for (size_t i = 0; i < bytes.size(); ++i)
    {
        const char c = bytes[i];

        if (c == '+')
        {
            decoded += ' ';
        }
        else if (c == '%' && i + 2 < bytes.size() && hexValue ((unsigned char) bytes[i + 1]) >= 0
                 && hexValue ((unsigned char) bytes[i + 2]) >= 0)
        {
            decoded += (char) (hexValue ((unsigned char) bytes[i + 1]) * 16 + hexValue ((unsigned char) bytes[i + 2]));
            i += 2;
        }
        else
        {
            decoded += c;
        }
    }

    return decoded;
}

float ShaderUri::leadingNumber (const char* data, size_t size) noexcept
{
    // Only the characters of a plain decimal number are handed on: no "inf", "nan", hexadecimal
    // or leading blanks, whatever the C library would take.
    size_t end = 0;
    if (end < size && (data[end] == '+' || data[end] == '-'))
        ++end;

    size_t digits = 0;
    while (end < size && isAsciiDigit (data[end]))
        ++end, ++digits;

    if (end < size && data[end] == '.')
    {
        ++end;
        while (end < size && isAsciiDigit (data[end]))
            ++end, ++digits;
    }

    if (digits == 0)
        return 0.0f;

    if (end < size && (data[end] == 'e' || data[end] == 'E'))
    {
        size_t exponent = end + 1;
        if (exponent < size && (data[exponent] == '+' || data[exponent] == '-'))
            ++exponent;
        if (exponent < size && isAsciiDigit (data[exponent]))
        {
            end = exponent;
            while (end < size && isAsciiDigit (data[end]))
                ++end;
        }
    }

    // from_chars reads the C locale's form whatever the process's locale, and answers "out of
    // range" for a huge exponent (JUCE's reader overflows an int on one).
    const char* first = data[0] == '+' ? data + 1 : data;
    double value = 0.0;
    const auto read = std::from_chars (first, data + end, value);

    if (read.ec != std::errc() || ! std::isfinite (value) || std::abs (value) > (double) std::numeric_limits<float>::max())
        return 0.0f;

    return (float) value;
}

float ShaderUri::Pair::number() const noexcept
{
    return leadingNumber (value.data(), value.size());
}

juce::String ShaderUri::Pair::text() const
{
    if (value.find ('\0') != std::string::npos)
        return {};

    return core::utf8OrLatin1Text (value.data(), value.size());
}

ShaderUri ShaderUri::parse (const juce::String& text)
{
    ShaderUri uri;

    if (text.length() > maxLength)
        return uri;

    uri.animated = text.contains ("time=");
    uri.baseName = baseNameOf (text);

    const int question = text.indexOfChar ('?');

    if (question >= 0)
    {
        juce::StringArray pieces;
        pieces.addTokens (text.substring (question + 1), "&", {});

        if (pieces.size() > maxPairs)
        {
            uri.pairs.clear();
            return uri;
        }

        for (const auto& piece : pieces)
        {
            const int equals = piece.indexOfChar ('=');

            if (equals < 1)
                continue;

            const auto name = decode (piece.substring (0, equals));

            // A name that is not clean text (a decoded NUL, cut UTF-8) names no parameter.
            const auto nameText = core::strictUtf8Text (name.data(), name.size());
            if (! nameText.has_value())
                continue;

            uri.pairs.push_back ({ *nameText, decode (piece.substring (equals + 1)) });
        }
    }

    uri.valid = true;
    return uri;
}

bool ShaderUri::isPlainProgramName (const juce::String& name)
{
    if (name.isEmpty() || name.length() > maxNameLength)
        return false;

    for (auto c : name)
        if (! ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
            return false;

    return true;
}

juce::String ShaderUri::getProgramBase() const
{
    return valid && isPlainProgramName (baseName) ? baseName : juce::String (identityProgram);
}

juce::String routeLetter (int route)
{
    switch (route)
    {
        case -1: return "L";
        case 0: return "T";
        case 1: return "R";
        default: return "X";
    }
}

juce::String routingSuffix (const Routes& routes)
{
    return "_A" + routeLetter (routes[0]) + "_C" + routeLetter (routes[2])
         + "_B" + routeLetter (routes[1]) + "_D" + routeLetter (routes[3]);
}

const juce::StringArray& routingVariantSuffixes()
{
    static const juce::StringArray suffixes = []
    {
        juce::StringArray names;
        for (int a : { -1, 0 })
            for (int b : { 1, 0 })
                for (int c : { -1, 0 })
                    for (int d : { 1, 0 })
                        names.add (routingSuffix ({ a, b, c, d }));
        return names;
    }();
    return suffixes;
}

bool isArchiveProgram (const juce::String& programName)
{
    if (! ShaderUri::isPlainProgramName (programName))
        return false;

    if (ResourceArchive::lookUp (programName + ".program").getSize() > 0)
        return true;

    // A routing variant: the script of its transition unrolls it, for the routes it serves.
    const auto suffix = programName.getLastCharacters (12);

    if (programName.length() <= 12 || ! routingVariantSuffixes().contains (suffix))
        return false;

    const auto script = ResourceArchive::lookUp (programName.dropLastCharacters (12) + ".program");
    return script.toString().contains ("#pragma unrollRouting");
}

juce::String programNameFor (const ShaderUri& uri, const Routes* routes,
                             const std::function<bool (const juce::String&)>& isServed)
{
    const auto base = uri.getProgramBase();
    const auto name = routes != nullptr ? base + routingSuffix (*routes) : base;

    if (base != ShaderUri::identityProgram && isServed != nullptr && isServed (name))
        return name;

    return ShaderUri::identityProgram;
}

} // namespace video

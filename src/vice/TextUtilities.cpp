#include "vice/TextUtilities.h"

#include <functional>
#include <limits>
#include <thread>
#include <vector>

namespace vice
{

juce::String collapseWhitespace (const juce::String& text)
{
    juce::String result;
    result.preallocateBytes (text.getNumBytesAsUTF8());
    bool inRun = false;

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        if (juce::CharacterFunctions::isWhitespace (c))
        {
            if (! inRun)
                result << ' ';

            inRun = true;
        }
        else
        {
            result << juce::String::charToString (c);
            inRun = false;
        }
    }

    return result;
}

juce::String toSingleLine (const juce::String& text)
{
    return text.replaceCharacters ("\n\r", "  ");
}

juce::String escapeText (const juce::String& text, juce::juce_wchar quote, juce::juce_wchar escape)
{
    const auto escapeText = juce::String::charToString (escape);
    return text.replace (escapeText, escapeText + escapeText)
        .replace (juce::String::charToString (quote), escapeText + juce::String::charToString (quote));
}

juce::String unescapeText (const juce::String& text, juce::juce_wchar quote, juce::juce_wchar escape)
{
    const auto escapeText = juce::String::charToString (escape);
    const auto quoteText = juce::String::charToString (quote);
    return text.replace (escapeText + quoteText, quoteText).replace (escapeText + escapeText, escapeText);
}

juce::String quoteText (const juce::String& text, juce::juce_wchar quote, juce::juce_wchar escape)
{
    const auto quoteText = juce::String::charToString (quote);
    return quoteText + escapeText (text, quote, escape) + quoteText;
}

juce::String unquoteText (const juce::String& text, juce::juce_wchar quote, juce::juce_wchar escape)
{
    const int length = text.length();

    if (length < 2)
        return {};

    return unescapeText (text.substring (1, length - 1), quote, escape);
}

juce::String makeRandomWord()
{
    // JUCE's shared system generator is not thread-safe; each thread draws from its own.
    thread_local juce::Random random (juce::Random::getSystemRandom().nextInt64()
                                      ^ (juce::int64) std::hash<std::thread::id>() (std::this_thread::get_id()));

    const int length = 10 + random.nextInt (20);
    juce::String word;
    word.preallocateBytes ((size_t) length + 1);

    for (int i = 0; i < length; ++i)
        word << juce::String::charToString ((juce::juce_wchar) ('a' + random.nextInt (26)));

    return word;
}

juce::String& appendCharacter (juce::String& builder, juce::juce_wchar character)
{
    builder << juce::String::charToString (character);
    return builder;
}

namespace
{
/** The one place where outside bytes become text here. */
juce::String decodeUtf8 (const juce::uint8* bytes, size_t length)
{
    std::vector<juce::juce_wchar> codePoints;
    codePoints.reserve (length + 1);
    size_t i = 0;

    while (i < length)
    {
        const juce::uint8 lead = bytes[i];

        if (lead < 0x80)
        {
            // A NUL would end the text early; it stands for a bad byte like the others.
            codePoints.push_back (lead != 0 ? lead : 0xfffd);
            ++i;
            continue;
        }

        int extra = 0;
        juce::juce_wchar value = 0, minimum = 0;

        if ((lead & 0xe0) == 0xc0)
            extra = 1, value = lead & 0x1f, minimum = 0x80;
        else if ((lead & 0xf0) == 0xe0)
            extra = 2, value = lead & 0x0f, minimum = 0x800;
        else if ((lead & 0xf8) == 0xf0)
            extra = 3, value = lead & 0x07, minimum = 0x10000;

        bool valid = extra > 0;

        for (int k = 1; valid && k <= extra; ++k)
        {
            if (i + (size_t) k >= length || (bytes[i + (size_t) k] & 0xc0) != 0x80)
                valid = false;
            else
                value = (value << 6) | (bytes[i + (size_t) k] & 0x3f);
        }

        if (valid && value >= minimum && value <= 0x10ffff && ! (value >= 0xd800 && value <= 0xdfff))
        {
            codePoints.push_back (value);
            i += (size_t) extra + 1;
        }
        else
        {
            codePoints.push_back (0xfffd);
            ++i;
        }
    }

    codePoints.push_back (0);
    return juce::String (juce::CharPointer_UTF32 (codePoints.data()));
}

bool startsWithByteOrderMark (const juce::uint8* bytes, size_t length)
{
    return length >= 3 && bytes[0] == 0xef && bytes[1] == 0xbb && bytes[2] == 0xbf;
}
} // namespace

juce::String textFromUtf8 (const void* bytes, size_t length)
{
    auto* data = static_cast<const juce::uint8*> (bytes);

    if (data == nullptr)
        return {};

    if (startsWithByteOrderMark (data, length))
        data += 3, length -= 3;

    return decodeUtf8 (data, length);
}

juce::String readUtf8Text (juce::InputStream& stream, size_t maxBytes)
{
    juce::MemoryBlock block;
    stream.readIntoMemoryBlock (block, (ssize_t) juce::jmin (maxBytes, (size_t) std::numeric_limits<ssize_t>::max()));
    return textFromUtf8 (block.getData(), block.getSize());
}

bool isIdentifier (const juce::String& text)
{
    auto p = text.getCharPointer();

    if (p.isEmpty() || ! juce::CharacterFunctions::isLetter (p.getAndAdvance()))
        return false;

    while (! p.isEmpty())
    {
        const auto c = p.getAndAdvance();

        if (! juce::CharacterFunctions::isLetterOrDigit (c) && c != '_' && c != '-')
            return false;
    }

    return true;
}

void splitText (const juce::String& text, juce::StringArray& lines, const juce::String& separators, bool keepEmpty)
{
    int start = 0, index = 0;

    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++index)
    {
        if (separators.containsChar (p.getAndAdvance()))
        {
            lines.add (text.substring (start, index));
            start = index + 1;
        }
    }

    lines.add (text.substring (start));

    if (! keepEmpty)
        lines.removeEmptyStrings (true);
}

void splitLines (const juce::String& text, juce::StringArray& lines, bool trim, bool keepEmpty)
{
    splitText (text, lines, "\n\r", true);

    if (trim)
        lines.trim();

    if (! keepEmpty)
        lines.removeEmptyStrings (true);
}

void splitUtf8Lines (const void* bytes, size_t length, juce::StringArray& lines)
{
    splitLines (textFromUtf8 (bytes, length), lines, true, false);
}

} // namespace vice

#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

namespace vice
{

/** Small text helpers for one-line display, text forms of values, keys and line splitting.
    Pure functions of their arguments (makeRandomWord apart), callable from any thread. */

/** Every maximal run of white space (leading and trailing runs too) becomes one space. */
juce::String collapseWhitespace (const juce::String& text);

/** Every line feed and every carriage return becomes one space ("\r\n" gives two). */
juce::String toSingleLine (const juce::String& text);

/** escape doubled, then quote preceded by escape. */
juce::String escapeText (const juce::String& text, juce::juce_wchar quote, juce::juce_wchar escape);

/** escape + quote back to quote, then doubled escapes back to one. */
juce::String unescapeText (const juce::String& text, juce::juce_wchar quote, juce::juce_wchar escape);

/** quote + escapeText (text) + quote. */
juce::String quoteText (const juce::String& text, juce::juce_wchar quote, juce::juce_wchar escape);

/** Drops the first and last characters (without checking they are quotes) and unescapes the
    rest; a text shorter than two characters gives the empty text. */
juce::String unquoteText (const juce::String& text, juce::juce_wchar quote, juce::juce_wchar escape);

/** 10 to 29 random lower-case letters, from a generator of the calling thread's own. */
juce::String makeRandomWord();

/** Appends one character and answers the builder. */
juce::String& appendCharacter (juce::String& builder, juce::juce_wchar character);

/** The bytes as text, without a leading UTF-8 byte-order mark. Invalid UTF-8 (a stray or
    truncated sequence, an overlong form, a surrogate, a code point past U+10FFFF, a NUL)
    becomes U+FFFD, one per byte that cannot start a valid sequence; nothing is read past length. */
juce::String textFromUtf8 (const void* bytes, size_t length);

/** The largest text readUtf8Text reads by default. */
constexpr size_t maxUtf8TextBytes = 64 * 1024 * 1024;

/** The rest of the stream (at most maxBytes of it) decoded like textFromUtf8. */
juce::String readUtf8Text (juce::InputStream& stream, size_t maxBytes = maxUtf8TextBytes);

/** A letter followed by letters, digits, "_" and "-"; false for the empty text. */
bool isIdentifier (const juce::String& text);

/** Appends the pieces between the separator characters (k separators give k + 1 pieces). When
    keepEmpty is false, every empty or white-space-only string of lines is removed afterwards,
    including those it held before. */
void splitText (const juce::String& text, juce::StringArray& lines, const juce::String& separators, bool keepEmpty);

/** splitText at "\n" and "\r"; with trim, every string of lines is trimmed first. */
void splitLines (const juce::String& text, juce::StringArray& lines, bool trim, bool keepEmpty);

/** splitLines (textFromUtf8 (bytes, length), lines, true, false). */
void splitUtf8Lines (const void* bytes, size_t length, juce::StringArray& lines);

} // namespace vice

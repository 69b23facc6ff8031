#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <optional>

namespace core
{

/** Every place where bytes from outside the program (a file, a socket, argv, the environment,
    a network answer, another program's export) become a juce::String goes through these.

    JUCE copies bytes that are not valid UTF-8 into a String unchecked, and its string code then
    reads or writes past them; these helpers check first. Strict UTF-8 refuses overlong forms,
    surrogates, code points above U+10FFFF, cut sequences and NUL bytes (a String cannot hold a
    NUL, so a text holding one would silently end early). Any thread; no state. */

/** True when the bytes are strictly valid UTF-8 with no NUL byte. */
bool isStrictUtf8 (const void* data, std::size_t size) noexcept;

/** The text of strictly valid UTF-8 bytes, nothing otherwise. A leading byte-order mark is
    dropped. */
std::optional<juce::String> strictUtf8Text (const void* data, std::size_t size);

/** What to do with bytes that are not strictly valid UTF-8. */
enum class TextFallback
{
    refuse,    ///< the bytes give no text
    latin1     ///< each byte is taken as its Latin-1 character: file names and command-line
               ///< arguments from a volume or terminal that is not UTF-8 still name the same file
};

/** Strict UTF-8, otherwise each byte as its Latin-1 character. A NUL byte ends the text. */
juce::String utf8OrLatin1Text (const void* data, std::size_t size);
juce::String utf8OrLatin1Text (const char* nulTerminated);

/** A variable of the environment as text: strict UTF-8, else the fallback (an empty text when
    refused or unset). */
juce::String environmentText (const char* name, TextFallback fallback);

/** The bytes of a file, when it opens, is a regular file and holds at most maximumBytes. */
std::optional<juce::MemoryBlock> readFileBytes (const juce::File& file, std::size_t maximumBytes);

/** The text of a file that is strictly valid UTF-8 and at most maximumBytes long. */
std::optional<juce::String> readTextFile (const juce::File& file, std::size_t maximumBytes);

/** A number in a text from outside, read the way juce::String::getDoubleValue reads one
    (leading blanks, a sign, digits, a fraction, an exponent, "inf" and "nan"; whatever follows
    is ignored; 0 without a number) but without JUCE's signed overflow on long runs of digits or
    long exponents. A magnitude beyond a double's range gives an infinity. */
double doubleFromText (const juce::String& text) noexcept;

/** The same for a whole number, as getIntValue reads it, stopping at the nearest 32-bit limit
    instead of overflowing. */
int intFromText (const juce::String& text) noexcept;

/** The same for a 64-bit whole number, as getLargeIntValue reads it, stopping at the nearest
    64-bit limit. */
std::int64_t largeIntFromText (const juce::String& text) noexcept;

} // namespace core

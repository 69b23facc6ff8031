#pragma once

#include <juce_core/juce_core.h>

namespace stuff
{

/** The text's UTF-8 bytes with every byte other than an ASCII letter, digit or one of "-_.~"
    written as "%" and two upper-case hexadecimal digits ("é" gives "%C3%A9", a space "%20"). */
juce::String encode (const juce::String& text);

/** Reads what encode writes, and more loosely: at "%", the next two characters (fewer at the end
    of the text) give one byte from the hexadecimal digits among them, in order, others skipped;
    every other character stands for its UTF-8 bytes. A byte 0 ends the text there. Bytes that
    do not form UTF-8 are read as Latin-1, so nothing is lost. */
juce::String decode (const juce::String& text);

/** As decode, but false (and the empty text) when the bytes do not form UTF-8: for addresses
    that arrive from outside, which must not turn into a different name. */
bool decodeStrictly (const juce::String& text, juce::String& decoded);

} // namespace stuff

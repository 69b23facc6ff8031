#pragma once

#include <juce_core/juce_core.h>

namespace vice
{

/** Texts read from the tags of media files, made fit for display and sorting. Pure functions
    over ICU; any thread. */

/** The text in Unicode normalization form C (canonical composition): an "e" followed by a
    combining acute accent becomes one "é". The empty text, and a text ICU cannot convert, come
    back unchanged. */
juce::String composeText (const juce::String& text);

/** Repairs a text whose characters are all below 256, taken as bytes of an unknown 8-bit
    character set that a tag reader read as Latin-1: ICU's charset detector looks at those bytes
    (repeated, joined by spaces, to at least 100 of them, since the detector needs some length)
    and, when its best guess has a confidence above 39 of 100, the bytes are converted from that
    character set. A text holding any character above 255 is already Unicode and comes back
    unchanged, as does a plain ASCII text (no character above 127, no escape) without being
    looked at, and every text when the detector is unsure or ICU fails. */
juce::String fixEightBitText (const juce::String& text);

/** The widget library's names of the same two repairs. */
inline juce::String composeCanonical (const juce::String& text) { return composeText (text); }
inline juce::String detectCharsetAndConvert (const juce::String& text) { return fixEightBitText (text); }

/** Releases ICU's cached data; the program calls it once at shutdown, after the last repair. */
void releaseIcuData();

} // namespace vice

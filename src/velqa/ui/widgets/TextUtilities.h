#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

namespace velqa
{

/** The decimal text of a value (zero or more) with leading zeros up to minimumDigits; never
    more than sixteen zeros are added. 7 with 2 reads "07", 123 with 2 reads "123". */
juce::String zeroPaddedNumber (int value, int minimumDigits);

/** A value brought to a whole multiple of 1 / 10^decimals (nearest), in single precision. */
float roundedToDecimals (double value, int decimals);

/** The unsigned readout of a deck's number: the integer part taken modulo 10^integerDigits
    (none for 0 or less), then "." and exactly decimals digits; without decimals the integer
    part between two blanks. 97.456 with 3 and 2 reads "97.46", 1024 reads "24.00". */
juce::String fixedDigitsText (double value, int integerDigits, int decimals);

/** UTF-8 data as text, without a leading byte-order mark (EF BB BF). The data is the
    program's own (embedded texts); bytes that are not UTF-8 are read as Latin-1. */
juce::String stringFromUTF8Data (const void* data, std::size_t numBytes);

/** The text reduced to ASCII for a hardware deck's character display, through ICU's
    converter: characters ASCII cannot hold become the converter's substitute (0x1a). Texts
    whose UTF-16 form with its terminator fits 1024 bytes use buffers kept per thread (so the
    CDJ drivers' threads and the message thread never share them) and allocate only the
    result; longer texts use buffers of their own. Any thread. */
juce::String convertToAscii (const juce::String& text);

/** The size of the per-thread buffers of convertToAscii. */
constexpr int asciiConversionBufferBytes = 1024;

/** The positions of the line breaks of a text: every one of the break characters ends a line,
    so n breaks make n + 1 lines (a CR LF pair gives an empty line between them, a final break
    a last empty line). Message thread. */
class LineBreakIndex
{
public:
    LineBreakIndex (const juce::String& text, const juce::String& breakCharacters);

    bool textDiffers (const juce::String& newText) const { return newText != text; }
    /** Stores the text and rebuilds the positions, only when it differs from the stored one. */
    void setText (const juce::String& newText);
    const juce::String& getText() const noexcept { return text; }

    int getNumLines() const noexcept { return breakPositions.size() + 1; }
    /** The character index of every break, ascending. */
    const juce::Array<int>& getBreakPositions() const noexcept { return breakPositions; }
    void rebuild();

    /** Hands out the lines of an index in order; the index must outlive it. */
    class LineIterator
    {
    public:
        explicit LineIterator (const LineBreakIndex& lineIndex) : index (lineIndex) {}

        bool isFinished() const noexcept { return nextLineNumber == -1; }
        /** The next line; call only while not finished. */
        juce::String nextLine();

    private:
        int nextLineNumber = 0;
        const LineBreakIndex& index;
    };

private:
    juce::String breakCharacters;
    juce::String text;
    juce::Array<int> breakPositions;
};

} // namespace velqa

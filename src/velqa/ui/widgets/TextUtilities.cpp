#include "velqa/ui/widgets/TextUtilities.h"

#include "core/OutsideText.h"

#include <unicode/ucnv.h>

#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace velqa
{

juce::String zeroPaddedNumber (int value, int minimumDigits)
{
    static const juce::String zeros ("0000000000000000");

    int digits = 1;
    for (auto v = static_cast<unsigned int> (value); v >= 10; v /= 10)
        ++digits;

    const int padding = juce::jlimit (0, zeros.length(), minimumDigits - digits);
    return zeros.substring (zeros.length() - padding) + juce::String (value);
}

float roundedToDecimals (double value, int decimals)
{
    const int factor = decimals > 0 ? static_cast<int> (std::pow (10.0, decimals)) : 1;
    return static_cast<float> (juce::roundToInt (value * factor)) / static_cast<float> (factor);
}

juce::String fixedDigitsText (double value, int integerDigits, int decimals)
{
    const int factor = decimals > 0 ? static_cast<int> (std::pow (10.0, decimals)) : 1;
    const float magnitude = std::abs (roundedToDecimals (value, decimals));
    juce::String integerPart;

    if (integerDigits > 0)
        integerPart = juce::String (static_cast<int> (std::floor (std::fmod (magnitude, std::pow (10.0f, static_cast<float> (integerDigits))))));

    if (decimals <= 0)
        return " " + integerPart + " ";

    const int fraction = juce::roundToInt ((magnitude - std::floor (magnitude)) * static_cast<float> (factor));
    return integerPart + "." + zeroPaddedNumber (fraction, decimals);
}

juce::String stringFromUTF8Data (const void* data, std::size_t numBytes)
{
    auto* bytes = static_cast<const unsigned char*> (data);

    if (bytes == nullptr)
        return {};

    if (numBytes > 2 && bytes[0] == 0xef && bytes[1] == 0xbb && bytes[2] == 0xbf)
    {
        bytes += 3;
        numBytes -= 3;
    }

    return core::utf8OrLatin1Text (bytes, numBytes);
}

namespace
{
// The converter of the calling thread, opened once and kept for the thread's life.
struct AsciiConverter
{
    AsciiConverter()
    {
        UErrorCode status = U_ZERO_ERROR;
        converter = ucnv_open ("ASCII", &status);

        if (U_FAILURE (status))
            converter = nullptr;
    }

    ~AsciiConverter()
    {
        if (converter != nullptr)
            ucnv_close (converter);
    }

    UConverter* converter = nullptr;
    std::array<char, asciiConversionBufferBytes> utf16 {};
    std::array<char, asciiConversionBufferBytes> ascii {};
};

AsciiConverter& threadConverter()
{
    thread_local AsciiConverter converter;
    return converter;
}

juce::String convertInto (UConverter* converter, const juce::String& text, char* utf16, char* ascii, int capacity, int n)
{
    std::memset (utf16, 0, static_cast<std::size_t> (capacity));
    text.copyToUTF16 (reinterpret_cast<juce::CharPointer_UTF16::CharType*> (utf16), static_cast<std::size_t> (n));

    std::memset (ascii, 0, static_cast<std::size_t> (capacity));

    if (converter != nullptr)
    {
        // Characters ASCII cannot hold come out as the converter's substitute; a failure
        // leaves what was converted so far.
        UErrorCode status = U_ZERO_ERROR;
        ucnv_reset (converter);
        ucnv_fromUChars (converter, ascii, capacity, reinterpret_cast<const UChar*> (utf16), n / 2 - 1, &status);
    }

    ascii[n - 1] = 0;
    return juce::String (juce::CharPointer_ASCII (ascii));
}
} // namespace

juce::String convertToAscii (const juce::String& text)
{
    const int n = static_cast<int> (juce::CharPointer_UTF16::getBytesRequiredFor (text.getCharPointer())) + 2;
    auto& own = threadConverter();

    if (n <= asciiConversionBufferBytes)
        return convertInto (own.converter, text, own.utf16.data(), own.ascii.data(), asciiConversionBufferBytes, n);

    std::vector<char> utf16 (static_cast<std::size_t> (n)), ascii (static_cast<std::size_t> (n));
    return convertInto (own.converter, text, utf16.data(), ascii.data(), n, n);
}

//==============================================================================
LineBreakIndex::LineBreakIndex (const juce::String& initialText, const juce::String& breaks)
    : breakCharacters (breaks), text (initialText)
{
    rebuild();
}

void LineBreakIndex::setText (const juce::String& newText)
{
    if (! textDiffers (newText))
        return;

    text = newText;
    rebuild();
}

void LineBreakIndex::rebuild()
{
    breakPositions.clearQuick();

    int index = 0;
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++index)
        if (breakCharacters.containsChar (p.getAndAdvance()))
            breakPositions.add (index);
}

juce::String LineBreakIndex::LineIterator::nextLine()
{
    const auto& positions = index.breakPositions;
    const int start = nextLineNumber == 0 ? 0 : positions[nextLineNumber - 1] + 1;

    if (nextLineNumber < positions.size())
    {
        const int end = positions[nextLineNumber];
        ++nextLineNumber;
        return index.text.substring (start, end);
    }

    nextLineNumber = -1;
    return index.text.substring (start);
}

} // namespace velqa

#include "vice/TagText.h"

#include <unicode/normalizer2.h>
#include <unicode/ucnv.h>
#include <unicode/uclean.h>
#include <unicode/ucsdet.h>
#include <unicode/unistr.h>

#include <cstring>
#include <memory>
#include <string>

namespace vice
{

namespace
{
juce::String fromUnicodeString (const icu::UnicodeString& text)
{
    std::string utf8;
    text.toUTF8String (utf8);
    return juce::String::fromUTF8 (utf8.data(), (int) utf8.size());
}

icu::UnicodeString toUnicodeString (const juce::String& text)
{
    const auto utf8 = text.toRawUTF8();
    return icu::UnicodeString::fromUTF8 (icu::StringPiece (utf8, (int32_t) std::strlen (utf8)));
}

/** The text's characters as single bytes; only for texts without a character above 255. */
std::string eightBitBytes (const juce::String& text)
{
    std::string bytes;
    bytes.reserve ((size_t) text.length());

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        bytes.push_back ((char) (unsigned char) p.getAndAdvance());

    return bytes;
}

struct DetectorCloser
{
    void operator() (UCharsetDetector* detector) const { ucsdet_close (detector); }
};

struct ConverterCloser
{
    void operator() (UConverter* converter) const { ucnv_close (converter); }
};

constexpr int minimumProbeLength = 100;
constexpr int32_t confidenceNeeded = 40;
} // namespace

juce::String composeText (const juce::String& text)
{
    if (text.isEmpty())
        return {};

    UErrorCode status = U_ZERO_ERROR;
    const auto* normalizer = icu::Normalizer2::getNFCInstance (status);

    if (U_FAILURE (status) || normalizer == nullptr)
        return text;

    const auto source = toUnicodeString (text);
    const auto composed = normalizer->normalize (source, status);

    if (U_FAILURE (status) || composed.isBogus())
        return text;

    return fromUnicodeString (composed);
}

juce::String fixEightBitText (const juce::String& text)
{
    if (text.isEmpty())
        return {};

    // Only bytes above 127 can have been misread: a plain ASCII text, as most tags are, comes
    // back as it is without the detector, whose statistics cost tens of microseconds a text. An
    // escape may open an ISO-2022 sequence, which the detector must see.
    auto plainAscii = true;

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        if (c > 255)
            return text;

        plainAscii = plainAscii && c < 128 && c != 0x1b;
    }

    if (plainAscii)
        return text;

    // The detector judges by byte statistics and answers nonsense for a handful of bytes, so a
    // short title is repeated until it gives it enough to go on.
    auto probe = text;

    while (probe.length() < minimumProbeLength)
        probe = probe + " " + probe;

    const auto probeBytes = eightBitBytes (probe);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UCharsetDetector, DetectorCloser> detector (ucsdet_open (&status));

    if (U_FAILURE (status) || detector == nullptr)
        return text;

    ucsdet_setText (detector.get(), probeBytes.data(), (int32_t) probeBytes.size(), &status);
    const auto* match = ucsdet_detect (detector.get(), &status);

    if (U_FAILURE (status) || match == nullptr)
        return text;

    const auto confidence = ucsdet_getConfidence (match, &status);
    const auto* charsetName = ucsdet_getName (match, &status);

    if (U_FAILURE (status) || confidence < confidenceNeeded || charsetName == nullptr)
        return text;

    std::unique_ptr<UConverter, ConverterCloser> converter (ucnv_open (charsetName, &status));

    if (U_FAILURE (status) || converter == nullptr)
        return text;

    const auto bytes = eightBitBytes (text);
    const icu::UnicodeString converted (bytes.data(), (int32_t) bytes.size(), converter.get(), status);

    if (U_FAILURE (status) || converted.isBogus())
        return text;

    return fromUnicodeString (converted);
}

void releaseIcuData()
{
    u_cleanup();
}

} // namespace vice

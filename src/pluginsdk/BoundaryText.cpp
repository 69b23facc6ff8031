#include "pluginsdk/BoundaryText.h"

#include "core/OutsideText.h"
#include "trace/Traces.h"

#include <cstring>
#include <string>

namespace pluginsdk
{

namespace
{
int sequenceLength (unsigned char lead) noexcept
{
    if (lead < 0x80) return 1;
    if ((lead & 0xe0) == 0xc0) return 2;
    if ((lead & 0xf0) == 0xe0) return 3;
    if ((lead & 0xf8) == 0xf0) return 4;
    return 0;
}
// Byte order marks at the start are no text, however many there are: a text handed back and
// forth reads the same.
juce::String withoutLeadingByteOrderMarks (juce::String text)
{
    int marks = 0;

    while (text[marks] == 0xfeff)
        ++marks;

    return marks == 0 ? text : text.substring (marks);
}
} // namespace

juce::String boundaryText (const char* bytes, std::size_t size)
{
    if (bytes == nullptr || size == 0)
        return {};

    if (auto text = core::strictUtf8Text (bytes, size))
        return withoutLeadingByteOrderMarks (*text);

    // Keep every valid sequence, and put one replacement character for each byte that starts
    // none.
    static constexpr char replacement[] = "\xef\xbf\xbd";
    std::string repaired;
    repaired.reserve (size + 8);

    for (std::size_t i = 0; i < size;)
    {
        const auto length = (std::size_t) sequenceLength ((unsigned char) bytes[i]);

        if (length > 0 && i + length <= size && bytes[i] != 0 && core::isStrictUtf8 (bytes + i, length))
        {
            repaired.append (bytes + i, length);
            i += length;
        }
        else
        {
            repaired.append (replacement);
            ++i;
        }
    }

    trace::trace ("Plug-in boundary", "a text that is not valid UTF-8 was repaired: " + juce::String::fromUTF8 (repaired.data(), (int) repaired.size()));
    return withoutLeadingByteOrderMarks (juce::String::fromUTF8 (repaired.data(), (int) repaired.size()));
}

juce::String boundaryText (ByteText text)
{
    return text == nullptr ? juce::String() : boundaryText (text, std::strlen (text));
}

juce::String boundaryText (WideText text)
{
    if (text == nullptr)
        return {};

    return withoutLeadingByteOrderMarks (juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (text))));
}

WideText wideText (const juce::String& text)
{
    static_assert (sizeof (juce::CharPointer_UTF16::CharType) == sizeof (char16_t));
    return reinterpret_cast<WideText> (text.toUTF16().getAddress());
}

} // namespace pluginsdk

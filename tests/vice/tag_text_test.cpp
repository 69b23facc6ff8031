#include "vice/TagText.h"

#include <gtest/gtest.h>

namespace
{
juce::String fromUtf8 (const char* text)
{
    return juce::String::fromUTF8 (text);
}

/** The bytes as a tag reader that took them for Latin-1 gives them. */
juce::String asLatin1 (const juce::MemoryBlock& bytes)
{
    juce::String text;

    for (size_t i = 0; i < bytes.getSize(); ++i)
        text += juce::String::charToString ((juce::juce_wchar) (unsigned char) bytes[i]);

    return text;
}
} // namespace

TEST (TagText, ComposesDecomposedAccentsAndKeepsComposedText)
{
    EXPECT_EQ (vice::composeText (fromUtf8 ("Caf" "e\xcc\x81")), fromUtf8 ("Caf\xc3\xa9"));
    EXPECT_EQ (vice::composeText (fromUtf8 ("Gr\xc3\xbc\xc3\x9f" "e \xe2\x80\x93 \xe6\x9d\xb1\xe4\xba\xac")),
               fromUtf8 ("Gr\xc3\xbc\xc3\x9f" "e \xe2\x80\x93 \xe6\x9d\xb1\xe4\xba\xac"));
    EXPECT_EQ (vice::composeText ({}), juce::String());
}

TEST (TagText, RepairsCyrillicReadAsLatin1AndLeavesUnicodeAlone)
{
    // "Привет мир, как дела" in Windows-1251, as a reader that took it for Latin-1 shows it.
    const auto russian = fromUtf8 ("\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82 \xd0\xbc\xd0\xb8\xd1\x80, "
                                   "\xd0\xba\xd0\xb0\xd0\xba \xd0\xb4\xd0\xb5\xd0\xbb\xd0\xb0");
    juce::MemoryBlock cp1251;
    for (unsigned char c : { 0xcf, 0xf0, 0xe8, 0xe2, 0xe5, 0xf2, 0x20, 0xec, 0xe8, 0xf0, 0x2c, 0x20, 0xea, 0xe0, 0xea, 0x20, 0xe4, 0xe5, 0xeb, 0xe0 })
        cp1251.append (&c, 1);

    EXPECT_EQ (vice::fixEightBitText (asLatin1 (cp1251)), russian);

    const auto unicode = fromUtf8 ("Gr\xc3\xbc\xc3\x9f" "e \xe2\x80\x93 \xe6\x9d\xb1\xe4\xba\xac");
    EXPECT_EQ (vice::fixEightBitText (unicode), unicode) << "a character above 255 means the text is Unicode already";
    for (auto* plain : { "Daft Punk - One More Time", "Caf\xc3\xa9 del Mar", "Gr\xc3\xbc\xc3\x9f" "e aus M\xc3\xbc" "nchen", "Sigur R\xc3\xb3s" })
        EXPECT_EQ (vice::fixEightBitText (fromUtf8 (plain)), fromUtf8 (plain)) << plain;
    EXPECT_EQ (vice::fixEightBitText ({}), juce::String());
}

TEST (TagText, TheWidgetLibraryNamesRunTheSameRepairs)
{
    EXPECT_EQ (vice::composeCanonical (fromUtf8 ("e\xcc\x81")), fromUtf8 ("\xc3\xa9"));
    EXPECT_EQ (vice::detectCharsetAndConvert ("plain ASCII title"), "plain ASCII title");
}

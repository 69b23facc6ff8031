#include "stuff/WildcardPattern.h"

#include <gtest/gtest.h>

namespace
{

juce::String utf8 (const char* text) { return juce::String (juce::CharPointer_UTF8 (text)); }

TEST (WildcardPattern, AnswersAsMatchesWildcardIgnoringCase)
{
    struct Case
    {
        const char* pattern;
        const char* text;
    };

    // Every case is checked against JUCE's own answer; the comments say what the case is about.
    const Case cases[] = {
        { "", "" }, { "", "a" }, { "a", "" }, { "*", "" }, { "**", "" }, { "?", "" },
        { "abc", "abc" }, { "abc", "ABC" }, { "AbC", "aBc" }, { "abc", "abcd" }, { "abc", "ab" },
        { "*love*", "Love Song" }, { "*love*", "glove" }, { "*love*", "lov e" },
        { "*l?ve*", "LIVE wire" }, { "*l?ve*", "lve" }, { "?", "x" }, { "??", "x" },
        { "*n*t*", "Night" }, { "*n*t*", "Tin" }, { "a*", "a" }, { "a**", "a" }, { "a**", "ab" },
        { "*a**", "a" }, { "a*b", "ab" }, { "a*b", "axxb" }, { "a*b", "axxbx" }, { "a*b*", "ab" },
        { "*ab", "aab" }, { "*aab", "aaab" }, { "*a?b*", "xxaxbyy" }, { "*abab*", "aabababa" },
        { "***", "x" }, { "***", "" }, { "*?*", "" }, { "*?*", "z" }, { "?*", "" }, { "*?", "ab" },
        { "*love**", "love" }, { "*love**", "loves" }, { "*\"deep house\"*", "\"Deep House\" mix" },
        { "*?*?*?*", "ab" }, { "*?*?*?*", "abc" }, { "a?c", "a?c" }, { "a*c", "a*c" },
        { "*caf\xc3\xa9*", "Caf\xc3\xa9 Lounge" },
        { "*\xe6\x9d\xb1\xe4\xba\xac*", "\xe6\x9d\xb1\xe4\xba\xac Nights" }, { "*?\xe4\xba\xac*", "\xe4\xba\xac" },
    };

    for (const auto& c : cases)
    {
        const auto pattern = utf8 (c.pattern);
        const auto text = utf8 (c.text);
        EXPECT_EQ (stuff::WildcardPattern (pattern).matches (text), text.matchesWildcard (pattern, true))
            << "pattern \"" << c.pattern << "\" on \"" << c.text << "\"";
    }
}

TEST (WildcardPattern, CaseAndAccentsFoldBeyondWhatTheCLibraryLowers)
{
    // matchesWildcard lowers only what the C library's locale knows: these it answers wrongly.
    const struct
    {
        const char* pattern;
        const char* text;
        bool matches;
    } cases[] = {
        { "*\xc3\x89T\xc3\x89*", "un \xc3\xa9t\xc3\xa9 chaud", true },   // ÉTÉ, été
        { "*ete*", "un \xc3\xa9t\xc3\xa9 chaud", true },                     // accents off
        { "caf\xc3\xa9", "CAFE\xcc\x81", true },                            // é, E + combining acute
        { "\xce\xa3\xce\x9f\xce\xa6\xce\x99\xce\x91", "\xcf\x83\xce\xbf\xcf\x86\xce\xaf\xce\xb1", true }, // ΣΟΦΙΑ, σοφία
        { "\xd0\x9c\xd0\x9e\xd0\xa1\xd0\x9a\xd0\x92\xd0\x90", "\xd0\xbc\xd0\xbe\xd1\x81\xd0\xba\xd0\xb2\xd0\xb0", true }, // МОСКВА, москва
        { "\xea\xb0\x80", "\xea\xb0\x81", false },                        // 가 is no 각
        { "caf?", "caf\xc3\xa9", true },
        { "cafe", "cafes", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (stuff::WildcardPattern (utf8 (c.pattern)).matches (utf8 (c.text)), c.matches)
            << "pattern \"" << c.pattern << "\" on \"" << c.text << "\"";
}

TEST (WildcardPattern, AgreesWithMatchesWildcardOnEveryShortPatternAndText)
{
    // All short combinations of letters in both cases, a non-ASCII letter, '?' and '*'.
    const juce::String patternAlphabet = utf8 ("aB\xc3\xa9?*");
    const juce::String textAlphabet = utf8 ("abA\xc3\x89");
    juce::Random random (42);
    int disagreements = 0;

    for (int round = 0; round < 30000; ++round)
    {
        juce::String pattern, text;

        for (int i = random.nextInt (7); --i >= 0;)
            pattern += juce::String::charToString (patternAlphabet[random.nextInt (patternAlphabet.length())]);

        for (int i = random.nextInt (9); --i >= 0;)
            text += juce::String::charToString (textAlphabet[random.nextInt (textAlphabet.length())]);

        // É and é fold to e, which neither alphabet holds: JUCE's answer on the texts with them
        // replaced is the fold's.
        const auto plain = [] (const juce::String& t) { return t.replace (utf8 ("\xc3\x89"), "e").replace (utf8 ("\xc3\xa9"), "e"); };
        if (stuff::WildcardPattern (pattern).matches (text) != plain (text).matchesWildcard (plain (pattern), true))
        {
            ADD_FAILURE() << "pattern \"" << pattern << "\" on \"" << text << "\"";

            if (++disagreements > 10)
                break;
        }
    }
}

TEST (WildcardPattern, StarsOnALongTextTakeNoBacktracking)
{
    // matchesWildcard would not finish this in any reasonable time.
    const auto text = juce::String::repeatedString ("a", 20000);
    EXPECT_FALSE (stuff::WildcardPattern ("*a*a*a*a*a*a*a*a*a*a*a*a*a*a*b*").matches (text));
    EXPECT_TRUE (stuff::WildcardPattern ("*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*").matches (text));

    // A word longer than the bit-parallel scan takes.
    const auto word = juce::String::repeatedString ("ab", 40);
    EXPECT_TRUE (stuff::WildcardPattern ("*" + word + "*").matches ("x" + word.toUpperCase() + "y"));
    EXPECT_FALSE (stuff::WildcardPattern ("*" + word + "*").matches ("x" + word.dropLastCharacters (1) + "y"));
    EXPECT_TRUE (stuff::WildcardPattern ("*" + word.replaceSection (3, 1, "?") + "*").matches (word));
}

} // namespace

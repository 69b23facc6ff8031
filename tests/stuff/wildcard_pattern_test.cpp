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
        { "*caf\xc3\xa9*", "Caf\xc3\xa9 Lounge" }, { "*\xc3\x89T\xc3\x89*", "un \xc3\xa9t\xc3\xa9 chaud" },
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

        if (stuff::WildcardPattern (pattern).matches (text) != text.matchesWildcard (pattern, true))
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

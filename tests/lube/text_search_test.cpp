#include "lube/Scanner.h"
#include "lube/TextSearch.h"
#include "lube/TextSource.h"
#include "lube/TokenStream.h"
#include "lube/Value.h"
#include "lube/types/FileTypes.h"
#include "lube/types/NumericTypes.h"
#include "lube/types/StringTypes.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

using namespace lube;

TEST (TextSearch, ModesSwitchesAndSpacing)
{
    const struct
    {
        const char* text;
        std::int32_t mode;
        bool caseSensitive, exactSpacing;
        const char* candidate;
        bool matches;
    } cases[] = {
        // Runs of white space count as one blank in both texts, unless spacing is exact.
        { "a  b", TextSearch::contains, false, false, "xa by", true },
        { "a  b", TextSearch::contains, false, false, "a\tb", true },
        { "a  b", TextSearch::contains, false, true, "a b", false },
        { "a  b", TextSearch::contains, false, true, "a\tb", false },
        { "a  b", TextSearch::contains, false, true, "_a  b_", true },
        { "a b", TextSearch::equals, false, false, "a \t\n b", true },
        { " a", TextSearch::equals, false, false, "   a", true }, // leading runs fold too, nothing is trimmed
        { " a", TextSearch::equals, false, false, "a", false },
        // Case.
        { "abc", TextSearch::beginsWith, false, false, "ABCDEF", true },
        { "abc", TextSearch::beginsWith, true, false, "ABCDEF", false },
        { "Ünï", TextSearch::contains, true, false, "xÜnïx", true },
        { "dEeP", TextSearch::contains, false, false, "Into the DEEP", true },
        // Folding covers the whole of Unicode, not ASCII alone.
        { "\xc3\xa9t\xc3\xa9", TextSearch::contains, false, false, "L'\xc3\x89T\xc3\x89", true },
        { "\xcf\x83\xce\xbf", TextSearch::beginsWith, false, false, "\xce\xa3\xce\x9f", true },
        { "\xd0\xb4\xd0\xb0", TextSearch::equals, false, false, "\xd0\x94\xd0\x90", true },
        { "\xc3\xa9", TextSearch::contains, true, false, "\xc3\x89", false },
        { "end", TextSearch::endsWith, false, false, "The END", true },
        { "end", TextSearch::endsWith, false, false, "The ENDs", false },
        { "abc", TextSearch::equals, false, false, "abcd", false },
        { "long text", TextSearch::beginsWith, false, false, "long", false },
        // A blank is not empty: it only finds white space.
        { " ", TextSearch::contains, false, false, "ab", false },
        { " ", TextSearch::contains, false, false, "a\tb", true },
        // Without a mode a text matches nothing.
        { "a", TextSearch::noSearch, false, false, "a", false },
        { "a", 7, false, false, "a", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (TextSearch (juce::CharPointer_UTF8 (c.text), c.mode, c.caseSensitive, c.exactSpacing)
                       .matches (juce::CharPointer_UTF8 (c.candidate)),
                   c.matches)
            << c.text << " / " << c.candidate << " mode " << c.mode << (c.caseSensitive ? " case" : "")
            << (c.exactSpacing ? " exact" : "");
}

TEST (TextSearch, AnEmptySearchMatchesEverythingInEveryMode)
{
    for (std::int32_t mode = -1; mode <= 3; ++mode)
        for (const bool caseSensitive : { false, true })
            for (const auto* candidate : { "", "anything", " " })
                EXPECT_TRUE (TextSearch ({}, mode, caseSensitive, true).matches (candidate)) << mode;

    EXPECT_TRUE (TextSearch().matches ("x"));
}

TEST (TextSearch, WritesModeSwitchesAndQuotedTextAndReadsThemBack)
{
    const TextSearch search ("say \"a  b\"", TextSearch::contains, true, true);
    const auto text = search.serialize();
    EXPECT_EQ (text, R"(*/_-"say \"a  b\"")");

    StringTextSource source (text + " ,");
    TokenStream tokens (source, ValueScanner::getInstance());
    TextSearch read;

    ASSERT_TRUE (read.deserialize (tokens));
    EXPECT_EQ (read.getMode(), TextSearch::contains);
    EXPECT_TRUE (read.isCaseSensitive());
    EXPECT_TRUE (read.hasExactSpacing());
    EXPECT_EQ (read.getText(), "say \"a  b\"");
    EXPECT_EQ (tokens.peek(), ValueScanner::comma);
    EXPECT_TRUE (read.matches ("they say \"a  b\""));
    EXPECT_FALSE (read.matches ("they say \"a b\""));

    const struct
    {
        TextSearch search;
        const char* text;
    } forms[] = {
        { TextSearch ("x", TextSearch::equals, false, false), R"(*="x")" },
        { TextSearch ("x", TextSearch::beginsWith, true, false), R"(*^-"x")" },
        { TextSearch ("x", TextSearch::endsWith, false, true), R"(*$_"x")" },
        { TextSearch ("x", TextSearch::noSearch, false, false), R"("x")" },
    };

    for (const auto& form : forms)
        EXPECT_EQ (form.search.serialize(), form.text);

    // A reading switches off what its text does not mark.
    StringTextSource plain ("*$ word");
    TokenStream plainTokens (plain, ValueScanner::getInstance());
    ASSERT_TRUE (read.deserialize (plainTokens));
    EXPECT_EQ (read.getMode(), TextSearch::endsWith);
    EXPECT_FALSE (read.isCaseSensitive());
    EXPECT_FALSE (read.hasExactSpacing());
    EXPECT_EQ (read.getText(), "word");

    // Blanks at the ends and line breaks are part of a search and come back with it.
    for (const juce::String text : { " mix", "edit ", "two\nlines" })
    {
        StringTextSource written (TextSearch (text, TextSearch::beginsWith, false, true).serialize());
        TokenStream writtenTokens (written, ValueScanner::getInstance());
        ASSERT_TRUE (read.deserialize (writtenTokens)) << text;
        EXPECT_EQ (read.getText(), text);
    }
}

TEST (TextSearch, MalformedTextFails)
{
    for (const auto* text : { "\"x\"", "== \"x\"", "*= 5", "*/ _ - ", "" })
    {
        StringTextSource source (text);
        TokenStream tokens (source, ValueScanner::getInstance());
        TextSearch read;
        EXPECT_FALSE (read.deserialize (tokens)) << text;
    }

    StringTextSource source ("\"x\"");
    TokenStream tokens (source, ValueScanner::getInstance());
    TextSearch read;
    read.deserialize (tokens);
    EXPECT_EQ (tokens.peek(), ValueScanner::quotedString) << "without a mode token nothing is taken";
}

//==============================================================================
TEST (ValueCriteria, EqualityNeedsAComparableTypeAndAnEqualValue)
{
    const EqualityValueCriterion rock (Value ("Rock"));

    EXPECT_TRUE (rock.matches (Value ("Rock")));
    EXPECT_FALSE (rock.matches (Value ("rock")));
    EXPECT_FALSE (rock.matches (Value (std::in_place_type<CaseInsensitiveStringType>, juce::String ("Rock"))))
        << "another type is never equal";

    // Two undefined values are equal, but undefined values are not comparable.
    EXPECT_TRUE (Value() == Value());
    EXPECT_FALSE (EqualityValueCriterion (Value()).matches (Value()));

    const std::unique_ptr<ValueCriterion> copy (rock.clone());
    ASSERT_NE (dynamic_cast<EqualityValueCriterion*> (copy.get()), nullptr);
    EXPECT_TRUE (copy->matches (Value ("Rock")));

    EXPECT_EQ (EqualityValueCriterion (Value ("say \"hi\" \\")).serialize(), R"(=="say \"hi\" \\")");
    EXPECT_EQ (EqualityValueCriterion (Value (std::int32_t { 5 })).serialize(), "==5");
    EXPECT_EQ (EqualityValueCriterion (Value (true)).serialize(), "==true");
}

TEST (ValueCriteria, TextSearchNeedsASearchableTypeThatAcceptsTheSearch)
{
    const TextSearchValueCriterion the (TextSearch ("the", TextSearch::beginsWith, false, false));

    EXPECT_TRUE (the.matches (Value ("The End")));
    EXPECT_TRUE (the.matches (Value (std::in_place_type<TextType>, juce::String ("theory"))));
    EXPECT_FALSE (the.matches (Value ("Other")));
    EXPECT_FALSE (the.matches (Value (std::in_place_type<FileType>, juce::File ("/the/file")))) << "files are not searchable";

    const TextSearchValueCriterion twelve (TextSearch ("12", TextSearch::equals, false, false));
    EXPECT_TRUE (twelve.matches (Value (std::int32_t { 12 }))) << "numbers match by their display text";
    EXPECT_FALSE (twelve.matches (Value (12.0))) << "a double shows 12.000";

    EXPECT_EQ (the.serialize(), R"(*^"the")");

    const std::unique_ptr<ValueCriterion> copy (the.clone());
    ASSERT_NE (dynamic_cast<TextSearchValueCriterion*> (copy.get()), nullptr);
    EXPECT_TRUE (copy->matches (Value ("these")));
}

TEST (ValueCriteria, NeitherCriterionReadsBack)
{
    EqualityValueCriterion equality (Value ("x"));
    TextSearchValueCriterion search (TextSearch ("x", TextSearch::contains, false, false));

    for (ValueCriterion* criterion : { static_cast<ValueCriterion*> (&equality), static_cast<ValueCriterion*> (&search) })
    {
        StringTextSource source (criterion->serialize());
        TokenStream tokens (source, ValueScanner::getInstance());
        EXPECT_FALSE (criterion->deserialize (tokens)) << criterion->serialize();
    }
}

} // namespace

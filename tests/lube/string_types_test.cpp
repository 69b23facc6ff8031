#include "LubeTestObjects.h"

#include "lube/Scanner.h"
#include "lube/TextSearch.h"
#include "lube/TextSource.h"
#include "lube/TokenStream.h"
#include "lube/Value.h"
#include "lube/Values.h"
#include "lube/types/NumericTypes.h"
#include "lube/types/StringTypes.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

using namespace lube;

struct ReadResult
{
    bool accepted;
    juce::String text;
    std::int32_t nextKind;
};

/** Reads the text into a value of type T that holds "old" through Value::deserialize. */
template <class T>
ReadResult readInto (const juce::String& input)
{
    Value value (std::in_place_type<T>, juce::String ("old"));
    StringTextSource source (input);
    TokenStream tokens (source, ValueScanner::getInstance());
    const bool accepted = value.deserialize (tokens);
    return { accepted, value.getString(), tokens.peek() };
}

TEST (StringTypes, AssignmentTrimsAndCutsCreationOnlyCuts)
{
    Value limited (std::in_place_type<LimitedTextType>, juce::String ("x"));
    limited.set<LimitedTextType> (juce::String ("  a  "));
    EXPECT_EQ (limited.getString(), "a");

    limited.set<LimitedTextType> (juce::String ("  line\none") + juce::String::repeatedString ("z", 300));
    EXPECT_EQ (limited.getString().length(), 256);
    EXPECT_TRUE (limited.getString().startsWith ("line\none")) << "trimmed first, then cut; line breaks stay";

    Value created (std::in_place_type<LimitedTextType>, juce::String ("  a  "));
    EXPECT_EQ (created.getString(), "  a  ") << "creation does not trim";

    Value insensitive (std::in_place_type<LimitedInsensitiveStringType>, juce::String ("  ") + juce::String::repeatedString ("b", 300));
    EXPECT_EQ (insensitive.getString(), "  " + juce::String::repeatedString ("b", 254)) << "creation only cuts";

    // Trim, cut to 256 (ending in blanks), trim again.
    insensitive.set<LimitedInsensitiveStringType> (juce::String::repeatedString ("c", 250) + juce::String::repeatedString (" ", 10) + "d");
    EXPECT_EQ (insensitive.getString(), juce::String::repeatedString ("c", 250));
}

TEST (StringTypes, ReadAnIdentifierOrAQuotedStringWithoutTheTypesRules)
{
    const struct
    {
        const char* input;
        bool accepted;
        const char* text;
        std::int32_t nextKind;
    } cases[] = {
        { "word ,", true, "word", ValueScanner::comma },
        { R"("say \"hi\" \\ there")", true, R"(say "hi" \ there)", ValueScanner::end },
        { R"("  padded  ")", true, "padded", ValueScanner::end },
        { "\"two\nlines\"", true, "two lines", ValueScanner::end },
        { "42", false, "old", ValueScanner::integer }, // a number is not a string, and stays unread
        { "1.5", false, "old", ValueScanner::real },
        { "@7", false, "old", ValueScanner::at },
        { "", false, "old", ValueScanner::end },
    };

    for (const auto& c : cases)
    {
        const auto result = readInto<StringType> (c.input);
        EXPECT_EQ (result.accepted, c.accepted) << c.input;
        EXPECT_EQ (result.text, c.text) << c.input;
        EXPECT_EQ (result.nextKind, c.nextKind) << c.input;
    }

    // Neither the length limit nor the white-space rule applies to what is read.
    const auto longText = juce::String::repeatedString ("q", 300);
    EXPECT_EQ (readInto<LimitedTextType> ("\"" + longText + "\"").text, longText);
    EXPECT_EQ (readInto<WhitespaceInsensitiveStringType> ("\"a   b\"").text, "a   b");

    // A plain word is written as it is; anything else is quoted so that it reads back whole.
    struct Written
    {
        const char* text;
        const char* form;
    };

    for (const auto& w : { Written { "House", "House" }, Written { "a \"b\"", "\"a \\\"b\\\"\"" },
                           Written { "Deep House", "\"Deep House\"" }, Written { "", "\"\"" },
                           Written { "/music/a.mp3", "\"/music/a.mp3\"" }, Written { "true", "\"true\"" },
                           Written { "12", "\"12\"" }, Written { "a\\b", "\"a\\\\b\"" },
                           Written { "Beyonc\xc3\xa9, Jay-Z", "\"Beyonc\xc3\xa9, Jay-Z\"" } })
    {
        const auto text = juce::String::fromUTF8 (w.text);
        const Value written (std::in_place_type<TextType>, text);
        EXPECT_EQ (written.toDisplayString(), juce::String::fromUTF8 (w.form)) << w.text;

        const auto back = readInto<TextType> (written.toDisplayString());
        EXPECT_TRUE (back.accepted) << w.text;
        EXPECT_EQ (back.text, text) << w.text;
        EXPECT_EQ (back.nextKind, ValueScanner::end) << w.text;
    }

    ValueData number;
    Int32Type::getInstance().create (number, 3);
    StringTextSource source ("word");
    TokenStream tokens (source, ValueScanner::getInstance());
    EXPECT_FALSE (StringType::getInstance().deserialize (number, tokens)) << "the storage must hold a text";
}

TEST (StringTypes, QuotingReadsBackEveryText)
{
    for (const juce::String text : { "plain", "with \"quotes\"", "back\\slash\\", "\\\"", "" })
    {
        StringTextSource source (StringType::quote (text));
        TokenStream tokens (source, ValueScanner::getInstance());
        juce::String read ("unread");

        EXPECT_TRUE (StringType::readText (tokens, read)) << text;
        EXPECT_EQ (read, text);
        EXPECT_EQ (tokens.peek(), ValueScanner::end) << text;
    }
}

TEST (StringTypes, OnlyTheLimitedInsensitiveStringIsClassifiable)
{
    const Value genre (std::in_place_type<LimitedInsensitiveStringType>, juce::String ("Rock"));
    const std::unique_ptr<Classifier> classifier (genre.getType().getClassifier (genre.getData()));
    ASSERT_NE (classifier, nullptr);

    EXPECT_EQ (StringType::getInstance().getClassifier (genre.getData()), nullptr);
    EXPECT_EQ (CaseInsensitiveStringType::getInstance().getClassifier (genre.getData()), nullptr);
    EXPECT_EQ (TextType::getInstance().getClassifier (genre.getData()), nullptr);
}

TEST (CaseSensitiveStringClassifier, KeepsEachSpellingOnceInCaseSensitiveOrder)
{
    CaseSensitiveStringClassifier classifier;
    classifier.addValue (Value ("Rock"));
    classifier.addValue (Value ("rock"));
    classifier.addValue (Value ("Rock"));
    classifier.addValue (Value ("Ambient"));

    const auto& classes = classifier.getClasses();
    ASSERT_EQ (classes.size(), 3);
    EXPECT_EQ (classes.get (0).getString(), "Ambient");
    EXPECT_EQ (classes.get (1).getString(), "Rock") << "capitalised before lower case";
    EXPECT_EQ (classes.get (2).getString(), "rock");
    EXPECT_TRUE (classes.get (1).isType<StringType>());

    EXPECT_TRUE (classifier.containsValue (Value ("rock")));
    EXPECT_FALSE (classifier.containsValue (Value ("ROCK")));
    EXPECT_FALSE (classifier.containsValue (Value (std::int32_t { 5 })));

    Values replacement;
    replacement.add (Value ("Jazz"));
    replacement.add (Value (std::int32_t { 5 }));
    replacement.add (Value (std::in_place_type<LimitedInsensitiveStringType>, juce::String ("Funk")));
    classifier.setClasses (replacement);

    const auto& replaced = classifier.getClasses();
    ASSERT_EQ (replaced.size(), 2) << "the number is skipped";
    EXPECT_EQ (replaced.get (0).getString(), "Funk");
    EXPECT_EQ (replaced.get (1).getString(), "Jazz");
    EXPECT_FALSE (classifier.containsValue (Value ("Rock")));
}

} // namespace

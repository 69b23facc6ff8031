#include "program/CommandLineParser.h"

#include "lube/Properties.h"
#include "lube/Values.h"

#include <gtest/gtest.h>

#include <vector>

using program::CommandLineParser;

namespace
{

/** The generic program's declarations. */
CommandLineParser makeBaseParser()
{
    CommandLineParser parser;
    parser.addFlag ("help", "help", 'h');
    parser.addFlag ("usage", "usage", 'u');
    parser.addArgumentList ("arguments", 0, 0);
    return parser;
}

struct Outcome
{
    bool parsed = false;
    juce::StringArray optionsSet;
    juce::StringArray arguments;
};

juce::StringArray list (std::initializer_list<const char*> words)
{
    juce::StringArray result;
    for (auto* word : words)
        result.add (word);
    return result;
}

/** The words as one text, so that a failure shows them. */
juce::String shown (const juce::StringArray& words)
{
    return "{" + words.joinIntoString ("|") + "}";
}

Outcome parse (const CommandLineParser& parser, const juce::StringArray& words)
{
    juce::StringArray arguments { "/usr/bin/Zindo" };
    arguments.addArray (words);

    lube::Properties options;
    lube::Values values;

    Outcome outcome;
    outcome.parsed = parser.parse (arguments, options, values);
    options.getPropertyNames (outcome.optionsSet);

    for (int i = 0; i < values.size(); ++i)
    {
        EXPECT_TRUE (values.get (i).isString());
        outcome.arguments.add (values.get (i).getString());
    }

    for (auto& name : outcome.optionsSet)
    {
        lube::Value value;
        EXPECT_TRUE (options.getProperty (name, value));
        EXPECT_TRUE (value.getBool()) << name;
    }

    return outcome;
}

} // namespace

TEST (CommandLineParser, ParsesTheGenericProgramsCommandLines)
{
    struct Case
    {
        const char* what;
        juce::StringArray words;
        juce::StringArray options;
        juce::StringArray arguments;
    };

    const std::vector<Case> cases = {
        { "program path only", {}, {}, {} },
        { "short flag", list ({ "-h" }), list ({ "help" }), {} },
        { "long flag", list ({ "--help" }), list ({ "help" }), {} },
        { "long name alone is positional", list ({ "help" }), {}, list ({ "help" }) },
        { "long name with one dash is positional", list ({ "-help" }), {}, list ({ "-help" }) },
        { "flag stops the parse", list ({ "-u", "a.zindodb", "-h" }), list ({ "usage" }), {} },
        { "the first flag met wins", list ({ "--usage", "--help" }), list ({ "usage" }), {} },
        { "-- ends the options", list ({ "--", "-h" }), {}, list ({ "-h" }) },
        { "unknown dash word ends the options", list ({ "-x", "-h", "b" }), {}, list ({ "-x", "-h", "b" }) },
        { "comparisons are case-sensitive", list ({ "--HELP", "-H" }), {}, list ({ "--HELP", "-H" }) },
        { "plain words", list ({ "a b.zindodb", "c" }), {}, list ({ "a b.zindodb", "c" }) },
        { "a second -- is positional", list ({ "--", "--" }), {}, list ({ "--" }) },
    };

    const auto parser = makeBaseParser();

    for (const auto& c : cases)
    {
        const auto outcome = parse (parser, c.words);
        EXPECT_TRUE (outcome.parsed) << c.what;
        EXPECT_EQ (shown (outcome.optionsSet), shown (c.options)) << c.what;
        EXPECT_EQ (shown (outcome.arguments), shown (c.arguments)) << c.what;
    }
}

TEST (CommandLineParser, ArgumentListsTakeTheirCountsAndFailBelowTheirMinimum)
{
    CommandLineParser two;
    two.addFlag ("help", "help", 'h');
    two.addArgumentList ("files", 2, 0);

    EXPECT_FALSE (parse (two, list ({ "only.zindodb" })).parsed);
    EXPECT_FALSE (parse (two, list ({ "--", "only.zindodb" })).parsed);
    EXPECT_EQ (shown (parse (two, list ({ "a", "b", "c" })).arguments), shown (list ({ "a", "b", "c" })));

    // A flag that stops the parse skips the minimum check.
    EXPECT_TRUE (parse (two, list ({ "-h" })).parsed);

    CommandLineParser upToTwo;
    upToTwo.addArgumentList ("files", 0, 2);
    const auto outcome = parse (upToTwo, list ({ "a", "b", "c" }));
    EXPECT_TRUE (outcome.parsed);
    EXPECT_EQ (shown (outcome.arguments), shown (list ({ "a", "b" })));

    // Lists follow one another; what is left after the last one is ignored.
    CommandLineParser chained;
    chained.addArgumentList ("source", 1, 1);
    chained.addArgumentList ("targets", 1, 2);
    EXPECT_EQ (shown (parse (chained, list ({ "s", "t1", "t2", "t3" })).arguments), shown (list ({ "s", "t1", "t2" })));
    EXPECT_FALSE (parse (chained, list ({ "s" })).parsed);

    // Without any option declared, "--" and dash words are plain arguments.
    CommandLineParser product;
    product.addArgumentList ("repositoriesToEdit", 0, 0);
    EXPECT_EQ (shown (parse (product, list ({ "--help", "--", "-u" })).arguments), shown (list ({ "--help", "--", "-u" })));
}

TEST (CommandLineParser, MatchedFlagsAreToldToTheOptionsListeners)
{
    struct Listener : lube::ObjectListener
    {
        void objectChanged (lube::Object*) override { ++changes; }
        int changes = 0;
    };

    lube::Properties options;
    lube::Values values;
    Listener listener;
    options.addObjectListener (&listener);

    EXPECT_TRUE (makeBaseParser().parse ({ "Zindo", "-h" }, options, values));
    EXPECT_EQ (listener.changes, 1);
    options.removeObjectListener (&listener);
}

TEST (CommandLineParser, UsageTexts)
{
    juce::String flag;
    CommandLineParser::FlagParser ("help", "help", 'h').appendUsage (flag);
    EXPECT_EQ (flag, "[ -h | help ]");

    juce::String base;
    makeBaseParser().appendUsage (base);
    EXPECT_EQ (base, "[ -h | help ] [ -u | usage ] [ -- ] [ ... ]  ");

    CommandLineParser product;
    product.addArgumentList ("repositoriesToEdit", 0, 0);
    juce::String productUsage;
    product.appendUsage (productUsage);
    EXPECT_EQ (productUsage, "[ -- ] [ ... ]  ");

    struct Case
    {
        int minimum;
        int maximum;
        const char* usage;
    };

    const Case lists[] = {
        { 2, 0, "< file > < file > [ ... ] " },
        { 1, 3, "< file > [ file ] [ file ] " },
        { 2, 2, "< file > < file > " },
        { 3, 1, "< file > < file > < file > " },
    };

    for (const auto& c : lists)
    {
        juce::String usage;
        CommandLineParser::ArgumentListParser ("file", c.minimum, c.maximum).appendUsage (usage);
        EXPECT_EQ (usage, c.usage) << c.minimum << ", " << c.maximum;
    }

    EXPECT_EQ (CommandLineParser::getBadCommandLineText ("Zindo " + base),
               "Error: Bad command line.\nZindo [ -h | help ] [ -u | usage ] [ -- ] [ ... ]  \n");
    EXPECT_NE (CommandLineParser::badCommandLineExitCode, 0);
}

TEST (CommandLineParser, CopiesCloneEveryElement)
{
    std::unique_ptr<CommandLineParser> original = std::make_unique<CommandLineParser> (makeBaseParser());
    CommandLineParser copy (*original);
    CommandLineParser assigned;
    assigned.addArgumentList ("other", 1, 1);
    assigned = *original;
    original.reset();

    for (auto* parser : { &copy, &assigned })
    {
        juce::String usage;
        parser->appendUsage (usage);
        EXPECT_EQ (usage, "[ -h | help ] [ -u | usage ] [ -- ] [ ... ]  ");

        const auto outcome = parse (*parser, list ({ "-u", "x" }));
        EXPECT_EQ (shown (outcome.optionsSet), shown (list ({ "usage" })));
    }
}

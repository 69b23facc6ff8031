#include "support/TestTree.h"

#include "stuff/QueryParser.h"
#include "stuff/Uri.h"

#include "lube/IdRegistry.h"
#include "lube/TextSearch.h"
#include "lube/types/IdSelection.h"
#include "lube/types/IndexSelection.h"

#include <gtest/gtest.h>

namespace
{

using zindo::test::TestRow;
using zindo::test::TestRows;

/** The shape of a tree: "Or(a, And(b, c))", leaves by their text. */
juce::String shapeOf (const stuff::Query* query)
{
    if (query == nullptr)
        return "null";

    if (const auto* op = dynamic_cast<const stuff::ComposedQuery::BinaryOperator*> (query))
        return juce::String (op->getOperatorCharacter() == '&' ? "And(" : "Or(") + shapeOf (op->getLeft()) + ", "
               + shapeOf (op->getRight()) + ")";

    if (const auto* column = dynamic_cast<const stuff::ComposedQuery::ColumnValuesQuery*> (query))
        return column->getSelector().serialize();

    return query->serialize();
}

TEST (QueryLanguage, TextsReadIntoTrees)
{
    struct Case
    {
        const char* text;
        const char* shape;
    };

    const Case cases[] = {
        { "a*=x|b*=x&c*=x", "Or(a, And(b, c))" },
        { "(a*=x|b*=x)&c*=x", "And(Or(a, b), c)" },
        { "a*=x&b*=x&c*=x", "And(And(a, b), c)" },
        { "a*=x|b*=x|c*=x", "Or(Or(a, b), c)" },
        { "all|x*=y", "all" },
        { "all", "all" },
        { "none", "" },
        { "(all)&bpm*^\"12\"", "And(all, bpm)" },
        { "# in #{ n = 10; { [ 0, 2 ], [ 5, 5 ] } }", "# in #{ n = 10; { [ 0, 2 ], [ 5, 5 ] } }" },
        { "# in #{ n = 3; { } }", "# in #{ n = 3; {  } }" },
        { "@ in @{ 12, 15 }", "@ in @{ @12, @15 }" },
        { "@ in @{ @12 }", "@ in @{ @12 }" },
        { "@ in @{ }", "@ in @{  }" },
        { "# in #{ n = 4; { [ 2, 9 ] } }", "# in #{ n = 4; { [ 2, 3 ] } }" },
        { "genre*/x)", "genre" },
        // Texts that are no query.
        { "artist", "null" },
        { "artist*~\"x\"", "null" },
        { "!artist*=\"x\"", "null" },
        { "(artist*=\"x\"", "null" },
        { "# 3", "null" },
        { "bpm*^12", "null" },
        { "artist == \"x\"", "null" },
        { "in*=x", "null" },
        { "a*=x|", "null" },
        { "", "null" },
        { "@ in @{ -1 }", "null" },
        { "# in #{ n = -1; { } }", "null" },
        { "# in #{ n = 4; { [ -2, 1 ] } }", "null" },
        { "# in #{ n = 99999999999999999999; { } }", "null" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (shapeOf (stuff::parseQueryText (c.text).get()), c.shape) << c.text;
}

TEST (QueryLanguage, SearchTextsAndFlagsReadAsWritten)
{
    const auto read = stuff::parseQueryText ("name*=\"a\\\"b\"");
    const auto* column = dynamic_cast<const stuff::ComposedQuery::ColumnValuesQuery*> (read.get());
    ASSERT_NE (column, nullptr);
    const auto* criterion = dynamic_cast<const lube::TextSearchValueCriterion*> (&column->getCriterion());
    ASSERT_NE (criterion, nullptr);
    EXPECT_EQ (criterion->getSearch().getText(), "a\"b");

    const auto caseSensitive = stuff::parseQueryText ("name*^_Intro");
    const auto* search = &dynamic_cast<const lube::TextSearchValueCriterion&> (
                              dynamic_cast<const stuff::ComposedQuery::ColumnValuesQuery&> (*caseSensitive).getCriterion())
                              .getSearch();
    EXPECT_TRUE (search->isCaseSensitive());
    EXPECT_FALSE (search->matches ("intro"));
    EXPECT_TRUE (search->matches ("Intro Mix"));

    const auto exact = stuff::parseQueryText ("name*=-\"a b\"");
    search = &dynamic_cast<const lube::TextSearchValueCriterion&> (
                  dynamic_cast<const stuff::ComposedQuery::ColumnValuesQuery&> (*exact).getCriterion())
                  .getSearch();
    EXPECT_TRUE (search->hasExactSpacing());
    EXPECT_FALSE (search->matches ("a  b"));

    // Written trees read back to the same trees.
    for (const auto* text : { "((a*=x&b*^_y)&c*/-z)", "(# in #{ n = 4; { [ 1, 2 ] } }|@ in @{ @3 })", "name*=\"a\\\"b\"" })
    {
        const auto tree = stuff::parseQueryText (text);
        ASSERT_NE (tree, nullptr) << text;
        const auto written = tree->serialize();
        const auto again = stuff::parseQueryText (written);
        ASSERT_NE (again, nullptr) << written;
        EXPECT_EQ (again->serialize(), written);
        EXPECT_EQ (shapeOf (again.get()), shapeOf (tree.get()));
    }
}

TEST (QueryLanguage, DeepNestingFailsCleanly)
{
    EXPECT_EQ (stuff::parseQueryText (juce::String::repeatedString ("(", 10000)), nullptr);
    EXPECT_EQ (stuff::parseQueryText (juce::String::repeatedString ("(", 10000) + "all" + juce::String::repeatedString (")", 10000)),
               nullptr);

    juce::String chain ("a*=x");

    for (int i = 0; i < 2000; ++i)
        chain << "|a*=x";

    EXPECT_EQ (stuff::parseQueryText (chain), nullptr);
    const auto nested = [] (int depth)
    { return juce::String::repeatedString ("(", depth) + "all" + juce::String::repeatedString (")", depth); };
    EXPECT_NE (stuff::parseQueryText (nested (stuff::QueryParser::maxDepth)), nullptr);
    EXPECT_EQ (stuff::parseQueryText (nested (stuff::QueryParser::maxDepth + 1)), nullptr);
    EXPECT_TRUE (stuff::getQueryScanner().selfCheck());
}

class Selecting : public ::testing::Test
{
protected:
    Selecting()
    {
        auto* registry = lube::IdRegistry::getInstance();
        registry->add ("qartist", lube::Id (701));
        registry->add ("qgenre", lube::Id (702));
        rows->columnFiller = [] (lube::Columns& columns)
        {
            columns.addColumn (lube::Id (701), lube::Value (juce::String()));
            columns.addColumn (lube::Id (702), lube::Value (juce::String()));
        };

        const char* data[][2] = { { "Daft Punk", "House" }, { "Punk Band", "Rock" }, { "Other", "Deep  House" }, { "Daft", "Disco" } };
        std::uint64_t id = 11;

        for (const auto& d : data)
        {
            core::Ref<TestRow> row (new TestRow (lube::Id (id++), rows.get()));
            row->setValue (lube::Id (701), lube::Value (juce::String (d[0])));
            row->setValue (lube::Id (702), lube::Value (juce::String (d[1])));
            rows->addRow (row);
        }
    }

    /** The ids of the rows the query keeps, in order. */
    juce::String kept (const stuff::Query& query)
    {
        lube::IndexFilter filter;
        query.select (rows.get(), filter);
        juce::StringArray ids;

        for (std::int64_t k = 0; k < filter.getCount(); ++k)
        {
            const auto position = filter.toSourcePosition (lube::Index (k)).getValue();
            auto* row = position < rows->getSize() ? rows->getRow (static_cast<int> (position)) : nullptr;
            ids.add (row != nullptr ? juce::String (row->getId().getValue()) : juce::String ("-"));
        }

        return ids.joinIntoString (",");
    }

    core::Ref<TestRows> rows { new TestRows() };
};

TEST_F (Selecting, QueriesKeepTheRowsTheyName)
{
    struct Case
    {
        const char* text;
        const char* ids;
    };

    const Case cases[] = {
        { "all", "11,12,13,14" },
        { "none", "" },
        { "qgenre*/house", "11,13" },
        { "qgenre*=\"deep house\"", "13" },
        { "qgenre*=-\"deep house\"", "" },
        { "qartist*^_daft", "" },
        { "(qartist*/daft|qartist*/punk)&qgenre*=\"House\"", "11" },
        { "qartist*/daft|qgenre*$rock", "11,12,14" },
        { "nosuchcolumn*=x", "" },
        { "@ in @{ 14, 12, 99 }", "12,14" },
        { "# in #{ n = 6; { [ 1, 2 ], [ 5, 5 ] } }", "12,13,-" },
        { "not a query", "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (kept (stuff::ParsedQuery (c.text)), c.ids) << c.text;
}

TEST_F (Selecting, OperandsThatAreNotValidSelectNothing)
{
    // And with an invalid left keeps nothing; Or with one keeps what the right keeps.
    const auto right = [] { return stuff::parseQueryText ("qgenre*/house"); };
    EXPECT_EQ (kept (*stuff::makeAndOperator (std::make_unique<stuff::InvalidQuery>(), right())), "");
    EXPECT_EQ (kept (*stuff::makeOrOperator (std::make_unique<stuff::InvalidQuery>(), right())), "11,13");
    EXPECT_EQ (kept (stuff::BuiltQuery()), "");

    std::unique_ptr<stuff::Query> clone;

    {
        const auto tree = stuff::parseQueryText ("(qartist*/daft|qartist*/punk)&qgenre*=\"House\"");
        clone.reset (tree->clone());
    }

    EXPECT_EQ (kept (*clone), "11") << "a clone outlives its source";
}

TEST (ParsedQuery, ReadsEachNewTextOnceAndPrintsOnlyWhenValid)
{
    stuff::ParsedQuery query ("qartist*=x");
    EXPECT_EQ (query.getParseCount(), 1);
    query.setText ("qartist*=x");
    EXPECT_EQ (query.getParseCount(), 1);
    query.setText ("nonsense");
    EXPECT_EQ (query.getParseCount(), 2);
    EXPECT_FALSE (query.isValid());
    EXPECT_EQ (query.serialize(), "");
    EXPECT_EQ (query.getText(), "nonsense");

    const stuff::Uri withInvalid (stuff::Uri ("x:///a"), query);
    EXPECT_EQ (withInvalid.toString(), "x:///a");

    const stuff::Uri selection ("x:///a?%40%20in%20%40%7B%2012%20%7D");
    EXPECT_TRUE (selection.isValidWithQuery());
    EXPECT_EQ (selection.toString(), "x:///a?%40%20in%20%40%7B%2012%20%7D");
    EXPECT_TRUE (stuff::Uri (selection).hasQuery()) << "a valid query is copied";
}

} // namespace

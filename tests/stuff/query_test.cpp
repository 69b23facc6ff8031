#include "support/TestTree.h"

#include "stuff/FilteredRows.h"
#include "stuff/KeptTexts.h"
#include "stuff/QueryParser.h"
#include "stuff/Uri.h"

#include "lube/IdRegistry.h"
#include "lube/TextSearch.h"
#include "lube/TextSource.h"
#include "lube/TokenStream.h"
#include "lube/types/FileTypes.h"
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
        { "a*=x&b*=x|c*=x", "Or(And(a, b), c)" },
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
        { "artist == \"x\"", "artist" },
        { "bpm==128&genre*=x", "And(bpm, genre)" },
        { "artist ==", "null" },
        { "artist == in", "null" },
        { "artist < \"x\"", "null" },
        { "bpm==99999999999999999999", "null" },
        { "bpm==1234567890123456789", "null" },
        { "# in", "null" },
        { "# all", "null" },
        { "@ 12", "null" },
        { "( all", "null" },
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

TEST (QueryLanguage, NoneAndAllEndTheQueryAndLeaveTheRestUnread)
{
    lube::StringTextSource source ("none | all");
    lube::TokenStream tokens (source, stuff::getQueryScanner());
    stuff::QueryParser parser;
    const auto query = parser.parse (tokens);
    ASSERT_NE (dynamic_cast<const stuff::NoneQuery*> (query.get()), nullptr);
    EXPECT_EQ (tokens.peek(), stuff::bar);
    tokens.skip();
    EXPECT_EQ (tokens.peek(), stuff::allKeyword);
}

TEST (QueryLanguage, EqualityLiteralsTakeTheTypeTheirTokenGives)
{
    struct Case
    {
        const char* text;
        lube::Value value;
    };

    const Case cases[] = {
        { "name==\"Intro\"", lube::Value ("Intro") },
        { "bpm==128", lube::Value (std::int32_t { 128 }) },
        { "size==8589934592", lube::Value (std::int64_t { 8589934592 }) },
        { "gainDb==-1.5", lube::Value (-1.5) },
        { "isSample==true", lube::Value (true) },
        { "bpm==-2147483648", lube::Value (std::int32_t { -2147483647 - 1 }) },
        { "bpm==2147483648", lube::Value (std::int64_t { 2147483648 }) },
        { "size==123456789012345678", lube::Value (std::int64_t { 123456789012345678 }) },
    };

    for (const auto& c : cases)
    {
        const auto query = stuff::parseQueryText (c.text);
        const auto* column = dynamic_cast<const stuff::ComposedQuery::AnyColumnValuesQuery*> (query.get());
        ASSERT_NE (column, nullptr) << c.text;
        const auto* criterion = dynamic_cast<const lube::EqualityValueCriterion*> (&column->getCriterion());
        ASSERT_NE (criterion, nullptr) << c.text;
        EXPECT_EQ (&criterion->getValue().getType(), &c.value.getType()) << c.text;
        EXPECT_TRUE (criterion->getValue() == c.value) << c.text;

        // The written form reads back as the same value of the same type.
        const auto again = stuff::parseQueryText (query->serialize());
        ASSERT_NE (again, nullptr) << query->serialize();
        const auto& back = dynamic_cast<const lube::EqualityValueCriterion&> (
            dynamic_cast<const stuff::ComposedQuery::AnyColumnValuesQuery&> (*again).getCriterion());
        EXPECT_TRUE (back.getValue() == c.value) << query->serialize();
    }
}

TEST (QueryLanguage, ARealLiteralTooLargeForADoubleIsRefused)
{
    EXPECT_EQ (stuff::parseQueryText ("gainDb==" + juce::String::repeatedString ("9", 400) + ".5"), nullptr);
    EXPECT_NE (stuff::parseQueryText ("gainDb==" + juce::String::repeatedString ("9", 300) + ".5"), nullptr);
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

/** The text search of a parsed one-column test. */
const lube::TextSearch& searchOf (const stuff::Query& query)
{
    const auto& column = dynamic_cast<const stuff::ComposedQuery::ColumnValuesQuery&> (query);
    return dynamic_cast<const lube::TextSearchValueCriterion&> (column.getCriterion()).getSearch();
}

TEST (QueryLanguage, AWrittenTextSearchReadsBackWithItsFlags)
{
    for (const bool caseSensitive : { false, true })
        for (const bool exactSpacing : { false, true })
        {
            const auto built = stuff::makeColumnTextSearchQuery (
                "name", lube::TextSearch ("Intro  Mix", lube::TextSearch::beginsWith, caseSensitive, exactSpacing));
            const auto written = built->serialize();
            stuff::BuiltQuery held;
            held.setQuery (std::unique_ptr<stuff::Query> (built->clone()));
            const stuff::Uri uri (stuff::Uri ("x:///a"), held);
            const stuff::Uri again (uri.toString());
            ASSERT_NE (again.getQuery(), nullptr) << uri.toString();
            for (const auto& text : { written, again.getQuery()->serialize() })
            {
                const auto read = stuff::parseQueryText (text);
                ASSERT_NE (read, nullptr) << text;
                const auto& search = searchOf (*read);
                EXPECT_EQ (search.isCaseSensitive(), caseSensitive) << text;
                EXPECT_EQ (search.hasExactSpacing(), exactSpacing) << text;
                EXPECT_EQ (search.getText(), "Intro  Mix") << text;
                EXPECT_EQ (search.getMode(), lube::TextSearch::beginsWith) << text;
            }
        }

    // Either order of the two markers reads; each marker once.
    for (const auto* text : { "name*^_-Intro", "name*^-_Intro" })
    {
        const auto read = stuff::parseQueryText (text);
        ASSERT_NE (read, nullptr) << text;
        const auto& search = searchOf (*read);
        EXPECT_TRUE (search.isCaseSensitive() && search.hasExactSpacing()) << text;
    }
    EXPECT_EQ (stuff::parseQueryText ("name*^__Intro"), nullptr);
    EXPECT_EQ (stuff::parseQueryText ("name*^--Intro"), nullptr);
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

TEST (QueryLanguage, LongTextsReadWholeAndTooLongOrTooDeepOnesAreRefusedWithTheReason)
{
    // A megabyte of quoted search text with escapes reads back to its characters (the time it
    // takes is stuff_bench's).
    const auto words = juce::String::repeatedString ("ab\\\"cd ", 150000);
    const auto read = stuff::parseQueryText ("name*/\"" + words + "\"");
    ASSERT_NE (read, nullptr);
    const auto* column = dynamic_cast<const stuff::ComposedQuery::ColumnValuesQuery*> (read.get());
    ASSERT_NE (column, nullptr);
    // Written back with the same escapes (compared whole: a failure message of a megabyte helps nobody).
    EXPECT_TRUE (column->getCriterion().serialize() == "*/\"" + words + "\"");

    struct Case
    {
        juce::String text;
        const char* refusal;
    };
    const Case cases[] = {
        { "name*=\"" + juce::String::repeatedString ("x", stuff::QueryParser::maxTextLength) + "\"", "The query is longer than" },
        { juce::String::repeatedString ("(", 300) + "all" + juce::String::repeatedString (")", 300), "more than 256 levels" },
        { "# in #{ n = 2147483648; { } }", "at most 2147483647 positions" },
        { "# in #{ n = 10; { [ 0, 99999999999999 ] } }", "at most 2147483647 positions" },
        { "# in #{ n = -1; { } }", "" },
        { "artist", "" },
    };
    for (const auto& c : cases)
    {
        juce::String refusal;
        EXPECT_EQ (stuff::parseQueryText (c.text, &refusal), nullptr) << c.text.substring (0, 60);
        EXPECT_TRUE (juce::String (c.refusal).isEmpty() ? refusal.isEmpty() : refusal.contains (c.refusal))
            << c.text.substring (0, 60) << ": " << refusal;
    }
    stuff::ParsedQuery deep (juce::String::repeatedString ("(", 300));
    EXPECT_TRUE (deep.getRefusal().contains ("levels")) << deep.getRefusal();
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
        // A selection larger than the rows is bounded by them: position 5 names no row.
        { "# in #{ n = 6; { [ 1, 2 ], [ 5, 5 ] } }", "12,13" },
        { "# in #{ n = 2000000000; { [ 0, 1999999999 ] } }", "11,12,13,14" },
        { "not a query", "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (kept (stuff::ParsedQuery (c.text)), c.ids) << c.text;
}

TEST_F (Selecting, TextSearchesFoldCaseAndAccentsAndSeeTheRowsAsTheyAreNow)
{
    struct Case
    {
        const char* text;
        const char* ids;
    };
    const auto check = [this] (std::initializer_list<Case> cases)
    {
        for (const auto& c : cases)
        {
            EXPECT_EQ (kept (stuff::ParsedQuery (c.text)), c.ids) << c.text;

            // A view reads its texts for the one search, and answers the same.
            core::Ref<stuff::FilteredRows> view (new stuff::FilteredRows (rows));
            lube::IndexFilter filter;
            stuff::ParsedQuery (c.text).select (view.get(), filter);
            juce::StringArray ids;
            for (std::int64_t k = 0; k < filter.getCount(); ++k)
            {
                const auto position = (int) filter.toSourcePosition (lube::Index (k)).getValue();
                ids.add (juce::String (view->getRow (position)->getId().getValue()));
            }
            EXPECT_EQ (ids.joinIntoString (","), c.ids) << "over a view: " << c.text;
        }
    };

    const juce::String accented (juce::CharPointer_UTF8 ("D\xc3\xa1" "ft"));
    rows->findRow (lube::Id (14))->setValue (lube::Id (701), lube::Value (accented));
    check ({
        { "qartist*/PUNK", "11,12" },
        { "qartist*=daft", "14" },
        { "qartist*=_Daft", "" },
        { "qartist*^_\"D\"", "11,14" },
        { "qgenre*$HOUSE", "11,13" },
        { "qgenre*=\"deep house\"", "13" },
        { "qgenre*=-\"deep house\"", "" },
        { "qgenre*=-\"deep  house\"", "13" },
        { "qgenre*=\"\"", "11,12,13,14" },
    });

    // The first search after a change reads the changed row again, and one after new members
    // reads them all.
    rows->findRow (lube::Id (12))->setValue (lube::Id (701), lube::Value (juce::String ("Daft Again")));
    ASSERT_TRUE (rows->insertAndNotify ({ new TestRow (lube::Id (15)), juce::Time() }, true).created);
    rows->findRow (lube::Id (15))->setValue (lube::Id (701), lube::Value (juce::String ("daftest")));
    check ({ { "qartist*^daft", "11,12,14,15" }, { "qartist*/punk", "11" } });

    // Every run of white space counts as one blank, at the ends too.
    rows->findRow (lube::Id (13))->setValue (lube::Id (702), lube::Value (juce::String ("Deep \t House  Mix ")));
    check ({ { "qgenre*=\"deep house mix \"", "13" }, { "qgenre*=\" rock\"", "" }, { "qgenre*$\"mix  \"", "13" } });

    // A value of a type that takes no part in searches is never found, whatever it shows.
    const lube::Value file (std::in_place_type<lube::FileType>, juce::File ("/daft/punk"));
    rows->findRow (lube::Id (11))->setValue (lube::Id (701), file);
    check ({ { "qartist*/daft", "12,14,15" }, { "qartist*=\"\"", "12,13,14,15" } });
}

TEST (KeptTexts, ASearchKeepsTheColumnsItReadsWhenOthersMakeRoom)
{
    // More columns than the texts keep, asked for in groups that overlap what is kept.
    constexpr int columnCount = stuff::KeptTexts::mostColumns + 4;
    core::Ref<TestRows> rows (new TestRows());
    rows->columnFiller = [] (lube::Columns& columns)
    {
        for (int c = 0; c < columnCount; ++c)
            columns.addColumn (lube::Id (730 + c), lube::Value (juce::String()));
    };
    for (std::uint64_t id = 1; id <= 3; ++id)
    {
        core::Ref<TestRow> row (new TestRow (lube::Id (id), rows.get()));
        for (int c = 0; c < columnCount; ++c)
            row->setValue (lube::Id (730 + c), lube::Value ("Text " + juce::String (c) + "." + juce::String ((int) id)));
        rows->addRow (row);
    }

    const auto texts = rows->getKeptTexts();
    const auto read = [&] (const std::vector<int>& wanted)
    {
        std::vector<lube::Id> columns;
        for (const auto c : wanted)
            columns.push_back (lube::Id (730 + c));
        texts->withColumns (*rows, columns, {}, [&] (const std::vector<const stuff::KeptTexts::Column*>& kept)
        {
            ASSERT_EQ (kept.size(), wanted.size());
            for (std::size_t k = 0; k < kept.size(); ++k)
            {
                ASSERT_NE (kept[k], nullptr);
                const auto [chars, length] = kept[k]->textAt (2);
                EXPECT_EQ (std::vector<juce::juce_wchar> (chars, chars + length),
                           [&] { std::vector<juce::juce_wchar> folded;
                                 stuff::KeptTexts::fold ("Text " + juce::String (wanted[k]) + ".3", {}, folded);
                                 return folded; }())
                    << "column " << wanted[k];
            }
        });
    };

    std::vector<int> first;
    for (int c = 0; c < (int) stuff::KeptTexts::mostColumns; ++c)
        first.push_back (c);
    read (first);
    read ({ 0, (int) stuff::KeptTexts::mostColumns });
    read ({ 3, 17, 18, 0 });
    std::vector<int> all;
    for (int c = 0; c < columnCount; ++c)
        all.push_back (c);
    read (all);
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

#include "support/TestTree.h"

#include "stuff/ColumnNavigation.h"
#include "stuff/FilteredRows.h"
#include "stuff/KeptTexts.h"
#include "stuff/SpotlightFilter.h"
#include "stuff/WildcardPattern.h"

#include "lube/IdRegistry.h"
#include "lube/types/StringTypes.h"

#include <gtest/gtest.h>

namespace
{

using zindo::test::TestRow;
using zindo::test::TestRows;

constexpr lube::Id title { 1201 }, artist { 1202 }, genre { 1203 }, year { 1204 };

lube::Value text (const juce::String& s) { return lube::Value (std::in_place_type<lube::LimitedInsensitiveStringType>, s); }

/** Six tracks; the fourth has no artist. */
class BrowseFixture : public ::testing::Test
{
protected:
    BrowseFixture()
    {
        auto* registry = lube::IdRegistry::getInstance();
        registry->add ("sptitle", title);
        registry->add ("spartist", artist);
        registry->add ("spgenre", genre);
        registry->add ("spyear", year);

        rows->columnFiller = [] (lube::Columns& columns)
        {
            for (const auto id : { title, artist, genre })
                columns.addColumn (id, text ({}));
            columns.addColumn (year, lube::Value (0));
        };

        struct Track
        {
            const char* title;
            const char* artist;
            const char* genre;
            int year;
        };

        const Track tracks[] = { { "Love Song", "Night Crew", "House", 1999 }, { "Love Me", "Sun Band", "Techno", 2004 },
                                 { "Dark Night", "Love Unit", "House", 1999 }, { "Glove", "", "Disco", 1979 },
                                 { "Rain", "Night Crew", "Techno", 2010 },     { "Sunrise", "Sun Band", "Disco", 1981 } };
        std::uint64_t id = 1;

        for (const auto& t : tracks)
        {
            core::Ref<TestRow> row (new TestRow (lube::Id (id++), rows.get()));
            row->setValue (title, text (t.title));
            if (juce::String (t.artist).isNotEmpty())
                row->setValue (artist, text (t.artist));
            row->setValue (genre, text (t.genre));
            row->setValue (year, lube::Value (t.year));
            rows->addRow (row);
        }

        source.setValue (rows);
    }

    static juce::String idsOf (stuff::Rows* view)
    {
        if (view == nullptr)
            return "null";

        juce::StringArray ids;
        for (int p = 0; p < view->getSize(); ++p)
            ids.add (juce::String (view->getRow (p)->getId().getValue()));
        return ids.joinIntoString (",");
    }

    static juce::String listOf (const lube::Values& values)
    {
        juce::StringArray texts;
        for (int i = 0; i < values.size(); ++i)
            texts.add (values.get (i).toString());
        return texts.joinIntoString ("|");
    }

    static juce::SparseSet<int> indices (const std::vector<int>& list)
    {
        juce::SparseSet<int> set;
        for (const auto i : list)
            set.addRange ({ i, i + 1 });
        return set;
    }

    static juce::String indicesOf (const juce::SparseSet<int>& set)
    {
        juce::StringArray list;
        for (int i = 0; i < set.size(); ++i)
            list.add (juce::String (set[i]));
        return list.joinIntoString (",");
    }

    core::Ref<TestRows> rows { new TestRows() };
    stuff::RowsPort source;
};

//==============================================================================
using Spotlight = BrowseFixture;

TEST_F (Spotlight, PassesTheInputObjectThroughWhenThereIsNothingToSearch)
{
    core::Ref<stuff::SpotlightFilter> spotlight (new stuff::SpotlightFilter());
    spotlight->rowsInput.connectTo (source, true);
    EXPECT_EQ (spotlight->rowsOutput.getValue(), rows) << "no text, no column";

    spotlight->columnNamesInput.setValue ({ "sptitle" });
    spotlight->textInput.setValue ("  \t\r\n ");
    EXPECT_EQ (spotlight->rowsOutput.getValue(), rows) << "only white space";

    spotlight->textInput.setValue ("love");
    spotlight->columnNamesInput.setValue ({});
    EXPECT_EQ (spotlight->rowsOutput.getValue(), rows) << "no column";

    spotlight->columnNamesInput.setValue ({ "sptitle" });
    spotlight->enabledInput.setValue (false);
    EXPECT_EQ (spotlight->rowsOutput.getValue(), rows) << "disabled";

    spotlight->enabledInput.setValue (true);
    EXPECT_EQ (idsOf (spotlight->rowsOutput.getValue().get()), "1,2,4");
    spotlight->columnNamesInput.setValue ({ "spartist" });
    EXPECT_EQ (idsOf (spotlight->rowsOutput.getValue().get()), "3") << "other columns, the same text";

    source.setValue (nullptr);
    EXPECT_EQ (spotlight->rowsOutput.getValue(), nullptr);
}

TEST_F (Spotlight, SplitsTheTextIntoDistinctWords)
{
    const std::pair<const char*, juce::StringArray> cases[] = {
        { "House house HOUSE", { "House" } },
        { "  love\tnight\r\nlove ", { "love", "night" } },
        { "\"deep house\" Love", { "\"deep house\"", "Love" } },
        { "\" \"", { "\" \"" } },
    };

    for (const auto& [input, words] : cases)
        EXPECT_EQ (stuff::SpotlightFilter::splitWords (input), words) << input;
}

TEST_F (Spotlight, EveryWordMustBeFoundInOneOfTheColumns)
{
    core::Ref<stuff::SpotlightFilter> spotlight (new stuff::SpotlightFilter());
    spotlight->rowsInput.connectTo (source, true);

    const struct
    {
        const char* text;
        std::vector<juce::String> columns;
        const char* ids;
    } cases[] = {
        // A word in the title, the other in the artist; a row with only one of them fails.
        { "love night", { "sptitle", "spartist" }, "1,3" },
        { "NIGHT Love", { "sptitle", "spartist" }, "1,3" },
        { "House house", { "spgenre" }, "1,3" },
        { "l?ve", { "sptitle" }, "1,2,4" },
        { "n*t", { "spartist" }, "1,3,5" },
        { "s?n*d", { "sptitle", "spartist" }, "2,6" },
        // The empty artist of row 4 matches no word, not even one made of a star.
        { "*", { "spartist" }, "1,2,3,5,6" },
        { "?", { "spartist" }, "1,2,3,5,6" },
        { "love", { "nosuchcolumn" }, "" },
        { "99", { "spyear" }, "1,3" },
        { "\"love song\"", { "sptitle" }, "" },
        // The texts are kept side by side: a word running from one row's text into the next
        // one's is in neither ("Love Song" then "Love Me", "Glove" then "Rain"); a word is found
        // at the very start and the very end of them all, its rarest letter anywhere in it.
        { "nglo", { "sptitle" }, "" },
        { "verai", { "sptitle" }, "" },
        { "lov", { "sptitle" }, "1,2,4" },
        { "nrise", { "sptitle" }, "6" },
        { "sunrise", { "sptitle" }, "6" },
        { "ve", { "sptitle", "spartist" }, "1,2,3,4" },
    };

    for (const auto& c : cases)
    {
        spotlight->textInput.setValue (c.text);
        spotlight->columnNamesInput.setValue (c.columns);
        EXPECT_EQ (idsOf (spotlight->rowsOutput.getValue().get()), c.ids) << c.text;
    }
}

TEST_F (Spotlight, CaseAndAccentsAreFoldedInEveryScript)
{
    rows->clearRows();
    const char* titles[] = { "Café del Mar", "CAFÉ NOIR", "Cafe Society", "Ἀθῆναι", "Straße", "Ångström", "서울", "Dvořák" };
    std::uint64_t id = 1;
    for (const auto* t : titles)
    {
        core::Ref<TestRow> row (new TestRow (lube::Id (id++), rows.get()));
        row->setValue (title, text (juce::String::fromUTF8 (t)));
        rows->addRow (row);
    }
    source.setValue (nullptr);
    source.setValue (rows);

    core::Ref<stuff::SpotlightFilter> spotlight (new stuff::SpotlightFilter());
    spotlight->rowsInput.connectTo (source, true);
    spotlight->columnNamesInput.setValue ({ "sptitle" });

    const struct
    {
        const char* text;
        const char* ids;
    } cases[] = {
        { "CAFÉ", "1,2,3" },      { "café", "1,2,3" },   { "cafe", "1,2,3" },    { "ΑΘΗΝΑΙ", "4" },
        { "αθηναι", "4" },        { "STRAẞE", "5" },     { "angstrom", "6" },
        { "ÅNGSTRÖM", "6" },      { "서울", "7" },        { "서", "7" },          { "DVORAK", "8" },
        { "c?f?", "1,2,3" },
    };
    for (const auto& c : cases)
    {
        spotlight->textInput.setValue (juce::String::fromUTF8 (c.text));
        EXPECT_EQ (idsOf (spotlight->rowsOutput.getValue().get()), c.ids) << c.text;
    }
}

TEST_F (Spotlight, ManyChangedRowsBetweenKeystrokesAreAllSeen)
{
    // More rows than the changes noted between two searches.
    constexpr int count = 5000;
    rows->clearRows();
    for (std::uint64_t id = 1; id <= count; ++id)
    {
        core::Ref<TestRow> row (new TestRow (lube::Id (id), rows.get()));
        row->setValue (title, text ("Song " + juce::String ((int) id)));
        rows->addRow (row);
    }
    source.setValue (nullptr);
    source.setValue (rows);

    core::Ref<stuff::SpotlightFilter> spotlight (new stuff::SpotlightFilter());
    spotlight->rowsInput.connectTo (source, true);
    spotlight->columnNamesInput.setValue ({ "sptitle" });
    spotlight->textInput.setValue ("tune");
    EXPECT_EQ (spotlight->rowsOutput.getValue()->getSize(), 0);

    // A few changed rows are read again on their own, many make every text read again: the
    // answers are the same either way.
    for (const int changed : { 3, 200, count - 1 })
    {
        for (int i = 0; i < changed; ++i)
            rows->getRow (i)->setValue (title, text ("Tune " + juce::String (changed) + " " + juce::String (i)));
        for (const auto* typed : { "tune", "t?ne" })
        {
            spotlight->textInput.setValue (typed);
            EXPECT_EQ (spotlight->rowsOutput.getValue()->getSize(), changed) << typed;
        }
        spotlight->textInput.setValue ("song");
        EXPECT_EQ (spotlight->rowsOutput.getValue()->getSize(), count - changed);
    }

    // More changes of an unsearched column than are noted, then one of the searched column.
    for (int i = 0; i < count; ++i)
        rows->getRow (i)->setValue (artist, text ("Band " + juce::String (i)));
    rows->getRow (count - 1)->setValue (title, text ("Tune at last"));
    spotlight->textInput.setValue ("tune");
    EXPECT_EQ (spotlight->rowsOutput.getValue()->getSize(), count);
}

TEST_F (Spotlight, TheOutputKeepsThePassingIdsInInputOrder)
{
    core::Ref<stuff::SpotlightFilter> spotlight (new stuff::SpotlightFilter());
    spotlight->rowsInput.connectTo (source, true);
    spotlight->columnNamesInput.setValue ({ "spartist" });
    spotlight->textInput.setValue ("n");

    auto* filtered = dynamic_cast<stuff::FilteredRows*> (spotlight->rowsOutput.getValue().get());
    ASSERT_NE (filtered, nullptr);
    EXPECT_EQ (filtered->getSource(), rows);

    // Night Crew, Sun Band, Love Unit, Night Crew, Sun Band: all but the fourth row.
    const std::vector<lube::Id> expected { lube::Id (1), lube::Id (2), lube::Id (3), lube::Id (5), lube::Id (6) };
    EXPECT_EQ (filtered->getFilter().getIds(), expected);
    EXPECT_EQ (filtered->getFilter().getNumFilteredRanges(), 1);
    EXPECT_TRUE (filtered->getFilter().isFiltered (lube::Index (3)));
    EXPECT_EQ (filtered->getIndex (lube::Id (5)).getValue(), 3);
}

TEST_F (Spotlight, TheNextKeystrokeSeesChangedValuesAndMembers)
{
    core::Ref<stuff::SpotlightFilter> spotlight (new stuff::SpotlightFilter());
    spotlight->rowsInput.connectTo (source, true);
    spotlight->columnNamesInput.setValue ({ "sptitle" });
    spotlight->textInput.setValue ("love");
    EXPECT_EQ (idsOf (spotlight->rowsOutput.getValue().get()), "1,2,4");

    // The same rows object each time, as a view upstream hands on after a change: the changed
    // row's new text is searched, its old one no more, with plain words and with wildcards.
    rows->findRow (lube::Id (5))->setValue (title, text ("Lovely Rain"));
    rows->findRow (lube::Id (2))->setValue (title, text ("Hate Me"));
    rows->findRow (lube::Id (2))->setValue (artist, text ("Nobody"));
    for (const auto* typed : { "love", "l?ve", "LOVE lo*" })
    {
        spotlight->textInput.setValue (typed);
        EXPECT_EQ (idsOf (spotlight->rowsOutput.getValue().get()), "1,4,5") << typed;
    }
    rows->findRow (lube::Id (2))->setValue (title, text ("Love Me"));
    spotlight->textInput.setValue ("love");
    EXPECT_EQ (idsOf (spotlight->rowsOutput.getValue().get()), "1,2,4,5");
    spotlight->textInput.setValue ("nobody");
    EXPECT_EQ (idsOf (spotlight->rowsOutput.getValue().get()), "") << "artist is not searched";

    ASSERT_TRUE (rows->insertAndNotify ({ new TestRow (lube::Id (7)), juce::Time() }, true).created);
    rows->findRow (lube::Id (7))->setValue (title, text ("Love Again"));
    ASSERT_TRUE (rows->removeAndNotify ({ rows->findRow (lube::Id (1)), juce::Time() }, true));
    spotlight->textInput.setValue ("love");
    EXPECT_EQ (idsOf (spotlight->rowsOutput.getValue().get()), "2,4,5,7");

    // Other rows at the input are searched afresh.
    core::Ref<stuff::FilteredRows> view (new stuff::FilteredRows (rows));
    view->getFilter().remove (lube::Index (0));
    source.setValue (view);
    EXPECT_EQ (idsOf (spotlight->rowsOutput.getValue().get()), "4,5,7");
}

TEST_F (Spotlight, ARowChangedInOneColumnIsStillFoundByTheOthers)
{
    // Over the rows themselves and over a view of them, the artist searched before the title.
    core::Ref<stuff::FilteredRows> view (new stuff::FilteredRows (rows));
    view->getFilter().remove (lube::Index (5));
    for (const core::Ref<stuff::Rows> input : { core::Ref<stuff::Rows> (rows), core::Ref<stuff::Rows> (view) })
    {
        source.setValue (input);
        core::Ref<stuff::SpotlightFilter> spotlight (new stuff::SpotlightFilter());
        spotlight->rowsInput.connectTo (source, true);
        spotlight->columnNamesInput.setValue ({ "spartist", "sptitle" });
        spotlight->textInput.setValue ("night");
        EXPECT_EQ (idsOf (spotlight->rowsOutput.getValue().get()), "1,3,5");

        // Row 1 holds the word in its artist only, row 3 in its title only: a change of their
        // other column leaves them found.
        rows->findRow (lube::Id (1))->setValue (title, text ("Love Songs"));
        rows->findRow (lube::Id (3))->setValue (artist, text ("Nobody"));
        for (const auto* typed : { "night", "n?ght" })
        {
            spotlight->textInput.setValue (typed);
            EXPECT_EQ (idsOf (spotlight->rowsOutput.getValue().get()), "1,3,5") << typed;
        }
        rows->findRow (lube::Id (3))->setValue (title, text ("Dark Day"));
        spotlight->textInput.setValue ("night");
        EXPECT_EQ (idsOf (spotlight->rowsOutput.getValue().get()), "1,5");

        rows->findRow (lube::Id (1))->setValue (title, text ("Love Song"));
        rows->findRow (lube::Id (3))->setValue (artist, text ("Love Unit"));
        rows->findRow (lube::Id (3))->setValue (title, text ("Dark Night"));
    }
}

//==============================================================================
using ColumnValuesSelection = BrowseFixture;

TEST_F (ColumnValuesSelection, TheAllEntryRules)
{
    core::Ref<stuff::ColumnValuesSelectionFilter> filter (new stuff::ColumnValuesSelectionFilter());
    filter->allEntryInput.setValue (true);
    lube::Values values;
    for (const auto* v : { "All (3 )", "a", "b", "c" })
        values.add (lube::Value (v));
    filter->valuesInput.setValue (values);

    EXPECT_TRUE (filter->allSelectedOutput.getValue()) << "All is selected at first";
    EXPECT_EQ (indicesOf (filter->selectionOutput.getValue()), "0");

    const struct
    {
        std::vector<int> selection;
        int clicked;
        const char* normalised;
        bool all;
        const char* selected;
    } steps[] = {
        { { 0, 2 }, 2, "2", false, "b" },         // a value clicked while All is selected: the value alone
        { { 2, 3 }, 3, "2,3", false, "b|c" },
        { { 1, 2, 3 }, 1, "1,2,3", true, "" },    // every value: nothing narrows
        { { 0, 2 }, 0, "0", true, "" },           // All clicked: All alone
        { { 2 }, 0, "0", true, "" },
        { {}, 2, "0", true, "" },                 // nothing selected: All
        { { 0 }, -1, "0", true, "" },
    };

    for (const auto& step : steps)
    {
        filter->selectionInput.setValue (indices (step.selection));
        filter->clickedRowInput.setValue (step.clicked);
        EXPECT_EQ (indicesOf (filter->selectionOutput.getValue()), step.normalised) << step.normalised;
        EXPECT_EQ (filter->allSelectedOutput.getValue(), step.all) << step.normalised;
        EXPECT_EQ (listOf (filter->selectedValuesOutput.getValue()), step.selected) << step.normalised;
    }
}

TEST_F (ColumnValuesSelection, WithoutAnAllEntryEveryOrNoValueNarrowsNothing)
{
    core::Ref<stuff::ColumnValuesSelectionFilter> filter (new stuff::ColumnValuesSelectionFilter());
    lube::Values values;
    for (const auto* v : { "a", "b", "c" })
        values.add (lube::Value (v));
    filter->valuesInput.setValue (values);

    const std::pair<std::vector<int>, bool> cases[] = { { {}, true }, { { 1 }, false }, { { 0, 1, 2 }, true }, { { 0, 2 }, false } };

    for (const auto& [selection, all] : cases)
    {
        filter->selectionInput.setValue (indices (selection));
        EXPECT_EQ (filter->allSelectedOutput.getValue(), all) << indicesOf (indices (selection));
        EXPECT_EQ (indicesOf (filter->selectionOutput.getValue()), indicesOf (indices (selection)));
    }
}

//==============================================================================
/** What a table header would hold: columns in order, some hidden. */
class ShownColumns : public stuff::HeaderColumnsModel
{
public:
    std::vector<std::pair<lube::Id, bool>> columns;

    int getColumnCount() const override { return static_cast<int> (columns.size()); }
    lube::Id getColumnId (int i) const override { return columns[static_cast<std::size_t> (i)].first; }
    juce::String getColumnTitle (int) const override { return {}; }
    int getColumnWidth (int) const override { return 100; }
    bool isColumnVisible (int i) const override { return columns[static_cast<std::size_t> (i)].second; }
    bool isColumnResizable (int) const override { return true; }
    bool isColumnSortable (int) const override { return true; }
    lube::Id getSortId() const override { return {}; }
    bool isSortForwards() const override { return true; }
    void moveColumn (lube::Id, int) override {}
    void setColumnWidth (lube::Id, int) override {}
    void setColumnVisible (lube::Id, bool) override {}
    void setSort (lube::Id, bool) override {}
};

class ColumnNavigation : public BrowseFixture
{
protected:
    void show (std::vector<std::pair<lube::Id, bool>> columns)
    {
        core::Ref<ShownColumns> model (new ShownColumns());
        model->columns = std::move (columns);
        pipeline.setColumns (model);
        pipeline.rowsInput.connectTo (source, true);

        // As the view does: the lists are shown before anybody selects in them.
        pipeline.rowsOutput.getValue();
    }

    juce::String listOf (int stage) { return BrowseFixture::listOf (pipeline.getExtractor (stage)->valuesOutput.getValue()); }
    juce::String output() { return idsOf (pipeline.rowsOutput.getValue().get()); }
    void select (int stage, const std::vector<int>& list) { pipeline.getSelectionFilter (stage)->selectionInput.setValue (indices (list)); }
    juce::String selectionOf (int stage) { return indicesOf (pipeline.getSelectionFilter (stage)->selectionOutput.getValue()); }

    juce::String stageColumns()
    {
        juce::StringArray names;
        for (int s = 0; s < pipeline.getNumStages(); ++s)
            names.add (pipeline.getExtractor (s)->columnInput.getValue());
        return names.joinIntoString (",");
    }

    /** Every stage takes the rows of the one before it, and the output those of the last. */
    bool isChained()
    {
        for (int s = 0; s < pipeline.getNumStages(); ++s)
        {
            const stuff::RowsPort* before = s == 0 ? static_cast<stuff::RowsPort*> (&pipeline.rowsInput)
                                                   : &pipeline.getColumnFilter (s - 1)->rowsOutput;
            if (! pipeline.getExtractor (s)->rowsInput.isConnectedTo (before)
                || ! pipeline.getColumnFilter (s)->rowsInput.isConnectedTo (&pipeline.getExtractor (s)->rowsInput))
                return false;
        }

        const auto last = pipeline.getNumStages() - 1;
        return pipeline.rowsOutput.isConnectedTo (last < 0 ? static_cast<stuff::RowsPort*> (&pipeline.rowsInput)
                                                           : &pipeline.getColumnFilter (last)->rowsOutput);
    }

    stuff::ColumnNavigationPipeline pipeline;
};

TEST_F (ColumnNavigation, EachListShowsTheValuesOfTheRowsItsLeftLetThrough)
{
    show ({ { genre, true }, { year, false }, { artist, true } });
    ASSERT_EQ (stageColumns(), "spgenre,spartist") << "hidden columns have no stage";
    EXPECT_TRUE (isChained());

    EXPECT_EQ (listOf (0), "Disco|House|Techno");
    EXPECT_EQ (listOf (1), "|Love Unit|Night Crew|Sun Band");
    EXPECT_EQ (pipeline.rowsOutput.getValue(), rows) << "nothing selected: every row";

    select (0, { 1 });
    EXPECT_EQ (listOf (1), "Love Unit|Night Crew");
    EXPECT_EQ (output(), "1,3");

    select (1, { 1 });
    EXPECT_EQ (output(), "1");

    select (0, { 0, 1, 2 });
    EXPECT_EQ (listOf (1), "|Love Unit|Night Crew|Sun Band") << "every genre lets every row through";
    EXPECT_EQ (output(), "1,5");
}

TEST_F (ColumnNavigation, SelectionsStickToValuesWhileTheListsToTheirLeftChange)
{
    show ({ { genre, true }, { artist, true } });
    select (0, { 1 });
    EXPECT_EQ (listOf (1), "Love Unit|Night Crew");
    select (1, { 1 });
    EXPECT_EQ (output(), "1");

    select (0, { 2 });
    EXPECT_EQ (listOf (1), "Night Crew|Sun Band");
    EXPECT_EQ (selectionOf (1), "0") << "Night Crew is still there, at another index";
    EXPECT_EQ (output(), "5");

    select (0, { 0 });
    EXPECT_EQ (listOf (1), "|Sun Band");
    EXPECT_EQ (selectionOf (1), "") << "Night Crew disappeared";
    EXPECT_EQ (output(), "4,6");

    select (0, { 2 });
    EXPECT_EQ (selectionOf (1), "") << "a dropped value does not come back";
    EXPECT_EQ (output(), "2,5");
}

TEST_F (ColumnNavigation, MovingAStageRewiresTheRowsAndKeepsItsSelection)
{
    show ({ { genre, true }, { artist, true }, { title, true } });
    select (0, { 1 });                  // House
    select (1, { 1 });                  // Night Crew
    EXPECT_EQ (output(), "1");
    auto* genreSelection = pipeline.getSelectionFilter (0);

    EXPECT_EQ (pipeline.moveColumn (0, 2), 2);
    EXPECT_EQ (stageColumns(), "spartist,sptitle,spgenre");
    EXPECT_TRUE (isChained());
    EXPECT_EQ (pipeline.getSelectionFilter (2), genreSelection);
    EXPECT_EQ (listOf (0), "|Love Unit|Night Crew|Sun Band") << "the artists now see every row";
    EXPECT_EQ (selectionOf (0), "2");
    EXPECT_EQ (listOf (2), "House|Techno") << "the genres of Night Crew";
    EXPECT_EQ (output(), "1");

    EXPECT_EQ (pipeline.moveColumn (2, 0), 0);
    EXPECT_EQ (stageColumns(), "spgenre,spartist,sptitle");
    EXPECT_TRUE (isChained());
    EXPECT_EQ (listOf (1), "Love Unit|Night Crew");

    EXPECT_EQ (pipeline.moveColumn (2, 1), 1);
    EXPECT_EQ (stageColumns(), "spgenre,sptitle,spartist");
    EXPECT_TRUE (isChained());
    EXPECT_EQ (listOf (1), "Dark Night|Love Song");
    EXPECT_EQ (output(), "1");

    EXPECT_EQ (pipeline.moveColumn (1, 1), 1) << "no move";
    EXPECT_EQ (pipeline.moveColumn (0, 3), 0) << "no such stage";
    EXPECT_EQ (pipeline.moveColumn (-1, 1), -1) << "no such stage";
    EXPECT_TRUE (isChained());

    // New columns: new stages, without the old selections.
    show ({ { artist, true } });
    ASSERT_EQ (stageColumns(), "spartist");
    EXPECT_TRUE (isChained());
    EXPECT_TRUE (pipeline.getSelectionFilter (0)->valuesInput.isConnectedTo (&pipeline.getExtractor (0)->valuesOutput));
    EXPECT_EQ (listOf (0), "|Love Unit|Night Crew|Sun Band");
    EXPECT_EQ (pipeline.rowsOutput.getValue(), rows);
}

TEST_F (ColumnNavigation, WithoutVisibleColumnsTheRowsPassStraightThrough)
{
    show ({ { genre, false } });
    EXPECT_EQ (pipeline.getNumStages(), 0);
    EXPECT_TRUE (isChained());
    EXPECT_EQ (pipeline.rowsOutput.getValue(), rows);

    pipeline.setColumns (core::Ref<stuff::HeaderColumnsModel>());
    EXPECT_EQ (pipeline.rowsOutput.getValue(), rows);
}

TEST_F (ColumnNavigation, AColumnFilterAcceptsTheSelectedValues)
{
    core::Ref<stuff::RowsColumnFilter> filter (new stuff::RowsColumnFilter());
    filter->rowsInput.connectTo (source, true);
    filter->enabledInput.setValue (true);
    filter->columnInput.setValue ("spyear");
    EXPECT_EQ (filter->rowsOutput.getValue(), rows) << "no accepted value";

    lube::Values accepted;
    accepted.add (lube::Value (1999));
    accepted.add (lube::Value (1981));
    filter->valuesInput.setValue (accepted);
    EXPECT_EQ (idsOf (filter->rowsOutput.getValue().get()), "1,3,6");

    lube::Values genres;
    genres.add (lube::Value ("House"));
    filter->valuesInput.setValue (genres);
    filter->columnInput.setValue ("spgenre");
    EXPECT_EQ (idsOf (filter->rowsOutput.getValue().get()), "1,3") << "texts through their classifier";

    filter->allInput.setValue (true);
    EXPECT_EQ (filter->rowsOutput.getValue(), rows);
}

} // namespace

//==============================================================================
namespace
{
/** Titles and artists that fold, split and scan awkwardly: accents and case in several
    scripts, characters beyond the first 256, wildcard and LIKE characters, runs of blanks,
    nothing at all and a long text. */
const juce::String awkward[] = { juce::CharPointer_UTF8 ("\xc3\x87" "a va"),
                                 juce::CharPointer_UTF8 ("na\xc3\xafve caf\xc3\xa9"),
                                 juce::CharPointer_UTF8 ("\xe6\x9d\xb1\xe4\xba\xac Night"),
                                 juce::CharPointer_UTF8 ("mix \xf0\x9f\x8e\xa7 set"),
                                 juce::CharPointer_UTF8 ("Stra\xc3\x9f" "e"),
                                 juce::CharPointer_UTF8 ("\xc4\xb0stanbul"),
                                 "",
                                 "a",
                                 "100% pure_love",
                                 "*star* [live]",
                                 "question?",
                                 "tab\there  and   there",
                                 "LOVE love LoVe",
                                 juce::String::repeatedString ("long love ", 60) };

/** A view of rows in an order of the test's own, rows held twice or swapped for others of the
    same id as the test likes. */
class ListRows : public stuff::Rows
{
public:
    explicit ListRows (TestRows& rootRows) : root (rootRows) {}

    stuff::NodeRows* getRootRows() override { return &root; }
    int getSize() const override { return (int) list.size(); }
    void getNames (juce::String& plural, juce::String& singular) const override { root.getNames (plural, singular); }
    stuff::Row* getRow (int position) const override { return list[(std::size_t) position].get(); }
    lube::Index getIndex (lube::Id id) const override
    {
        for (std::size_t p = 0; p < list.size(); ++p)
            if (list[p]->getId() == id)
                return lube::Index ((std::int64_t) p);
        return {};
    }
    stuff::Row* findRow (lube::Id id) const override { return root.findRow (id); }
    void fromRootSelection (const lube::IndexSelection& in, lube::IndexSelection& out) const override { out.assign (in); }
    void toRootSelection (const lube::IndexSelection& in, lube::IndexSelection& out) const override { out.assign (in); }
    lube::Columns& getColumns() override { return root.getColumns(); }
    void fillColumns (lube::Columns& columns) override { root.fillColumns (columns); }

    TestRows& root;
    std::vector<core::Ref<stuff::Row>> list;
};

/** Whether the texts kept over time hold, row by row, what texts read afresh hold. */
::testing::AssertionResult sameAsReadAfresh (stuff::KeptTexts& kept, stuff::Rows& rows, const std::vector<lube::Id>& columns)
{
    stuff::KeptTexts afresh;
    ::testing::AssertionResult result = ::testing::AssertionSuccess();
    kept.withColumns (rows, columns, {}, [&] (const std::vector<const stuff::KeptTexts::Column*>& held)
    {
        afresh.withColumns (rows, columns, {}, [&] (const std::vector<const stuff::KeptTexts::Column*>& read)
        {
            for (std::size_t c = 0; c < columns.size() && result; ++c)
                for (std::size_t p = 0; p < (std::size_t) rows.getSize() && result; ++p)
                {
                    const auto [a, aLength] = held[c]->textAt (p);
                    const auto [b, bLength] = read[c]->textAt (p);
                    if (aLength != bLength || ! std::equal (a, a + aLength, b) || held[c]->isSearchable (p) != read[c]->isSearchable (p))
                        result = ::testing::AssertionFailure() << "column " << c << ", row " << p << " of " << rows.getSize();
                }
        });
    });
    return result;
}
} // namespace

TEST_F (Spotlight, TextsKeptAcrossMemberChangesAreTheTextsReadAfresh)
{
    // The kept texts follow rows that come (anywhere), go (one or in blocks), move, come twice or
    // are swapped for another row of the same id, with edits noted between: after each change
    // they hold what reading every row again holds.
    juce::Random random (135);
    std::uint64_t nextId = 100;
    const auto makeRow = [&]
    {
        core::Ref<TestRow> row (new TestRow (lube::Id (nextId++), rows.get()));
        row->setValue (title, text (awkward[random.nextInt ((int) std::size (awkward))] + " " + juce::String ((int) nextId)));
        if (random.nextBool())
            row->setValue (artist, text (awkward[random.nextInt ((int) std::size (awkward))]));
        rows->addRow (row);
        return core::Ref<stuff::Row> (row.get());
    };

    ListRows view (*rows);
    for (int i = 0; i < 400; ++i)
        view.list.push_back (makeRow());

    core::Ref<stuff::KeptTexts> kept (new stuff::KeptTexts());
    const std::vector<lube::Id> columns { title, artist };
    ASSERT_TRUE (sameAsReadAfresh (*kept, view, columns));

    for (int round = 0; round < 120; ++round)
    {
        auto& list = view.list;
        const auto at = [&] { return (std::size_t) random.nextInt ((int) list.size() + 1); };
        switch (round % 7)
        {
            case 0: for (int n = random.nextInt (30); n >= 0; --n) list.push_back (makeRow()); break;
            case 1: for (int n = random.nextInt (5); n >= 0; --n) list.insert (list.begin() + (std::ptrdiff_t) at(), makeRow()); break;
            case 2: for (int n = random.nextInt (10); n >= 0 && list.size() > 1; --n) list.erase (list.begin() + (std::ptrdiff_t) (at() % list.size())); break;
            case 3:
            {
                // A block of more rows than a short look ahead finds the next kept one past.
                const auto first = at() % list.size();
                list.erase (list.begin() + (std::ptrdiff_t) first, list.begin() + (std::ptrdiff_t) std::min (list.size(), first + 100));
                list.push_back (makeRow());
                break;
            }
            case 4:
            {
                const auto from = at() % list.size(), to = at() % list.size();
                auto moved = list[from];
                list.erase (list.begin() + (std::ptrdiff_t) from);
                list.insert (list.begin() + (std::ptrdiff_t) std::min (to, list.size()), moved);
                list.insert (list.begin() + (std::ptrdiff_t) at(), list[to % list.size()]);
                break;
            }
            case 5:
            {
                // Another row of the same id in the place of one.
                const auto p = at() % list.size();
                core::Ref<TestRow> twin (new TestRow (list[p]->getId(), rows.get()));
                twin->setValue (title, text ("twin " + juce::String (round)));
                list[p] = twin;
                break;
            }
            default: break;
        }

        // Edits noted one by one, on rows of the view (some of them new ones).
        for (int n = random.nextInt (4); n > 0; --n)
        {
            auto& row = *view.list[(std::size_t) random.nextInt ((int) view.list.size())];
            row.setValue (title, text (awkward[random.nextInt ((int) std::size (awkward))] + " edit"));
            kept->rowChanged (row.getId(), title);
        }
        kept->membersChanged();
        ASSERT_TRUE (sameAsReadAfresh (*kept, view, columns)) << "round " << round;
    }
}

TEST_F (Spotlight, AfterImportsRemovalsAndEditsTheSearchFindsWhatAPlainScanFinds)
{
    // The root set's own texts, which every search over it shares, against a scan of every row's
    // value with the same pattern ("*word*", as LIKE '%word%' with case and accents folded).
    juce::Random random (1350);
    rows->clearRows();
    std::uint64_t nextId = 1;
    const auto textFor = [&] { return awkward[random.nextInt ((int) std::size (awkward))] + " " + juce::String (random.nextInt (50)); };
    const auto import = [&] (int count)
    {
        lube::IdSelection added;
        for (int i = 0; i < count; ++i)
        {
            core::Ref<TestRow> row (new TestRow (lube::Id (nextId++), rows.get()));
            row->setValue (title, text (textFor()));
            row->setValue (artist, text (textFor()));
            rows->addRow (row);
            added.add (row->getId());
        }
        rows->notifyMembersChanged();
        rows->notifyRowsAdded (added);
    };
    import (1500);
    source.setValue (nullptr);
    source.setValue (rows);

    core::Ref<stuff::SpotlightFilter> spotlight (new stuff::SpotlightFilter());
    spotlight->rowsInput.connectTo (source, true);
    spotlight->columnNamesInput.setValue ({ "sptitle", "spartist" });
    const juce::String words[] = { "love", juce::CharPointer_UTF8 ("\xc3\xa7" "a"), juce::CharPointer_UTF8 ("\xf0\x9f\x8e\xa7"),
                                   juce::CharPointer_UTF8 ("\xe6\x9d\xb1"), "pure_", "4", "e1", "star", "ss", "?" };

    const auto check = [&] (const juce::String& when)
    {
        for (const auto& word : words)
        {
            const stuff::WildcardPattern pattern ("*" + word + "*");
            juce::StringArray expected;
            for (int p = 0; p < rows->getSize(); ++p)
            {
                const auto* row = rows->getRow (p);
                if (pattern.matches (row->getValue (title).toString()) || pattern.matches (row->getValue (artist).toString()))
                    expected.add (juce::String (row->getId().getValue()));
            }
            spotlight->textInput.setValue ("\"" + word + "\"");
            spotlight->textInput.setValue (word);
            EXPECT_EQ (idsOf (spotlight->rowsOutput.getValue().get()), expected.joinIntoString (",")) << when << ": " << word;
        }
    };
    check ("at first");

    for (int round = 0; round < 12; ++round)
    {
        import (1 + random.nextInt (40));
        check ("after an import");
        for (int n = random.nextInt (20); n >= 0; --n)
            rows->removeAndNotify ({ rows->getRow (random.nextInt (rows->getSize())), juce::Time() }, true);
        check ("after a removal");
        for (int n = random.nextInt (6); n >= 0; --n)
            rows->getRow (random.nextInt (rows->getSize()))->setValue (artist, text (textFor()));
        check ("after edits");
        ASSERT_TRUE (rows->insertAndNotify ({ new TestRow (lube::Id (nextId++)), juce::Time() }, true).created);
        rows->getRow (rows->getSize() - 1)->setValue (title, text ("love " + textFor()));
        check ("after an insertion");
    }
}

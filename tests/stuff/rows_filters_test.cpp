#include "support/TestTree.h"

#include "stuff/FilteredRows.h"
#include "stuff/RowsFilters.h"

#include "lube/IdRegistry.h"
#include "lube/types/IdSelection.h"

#include <gtest/gtest.h>

namespace
{

using zindo::test::TestRow;
using zindo::test::TestRows;

constexpr lube::Id energy { 901 };

class RowsFilters : public ::testing::Test
{
protected:
    RowsFilters()
    {
        lube::IdRegistry::getInstance()->add ("fenergy", energy);
        lube::IdRegistry::getInstance()->add ("fnotacolumn", lube::Id (902));
        rows->columnFiller = [] (lube::Columns& columns) { columns.addColumn (energy, lube::Value (0)); };

        const int values[] = { 3, 1, 4, 1, 5 };
        std::uint64_t id = 1;

        for (const auto v : values)
        {
            core::Ref<TestRow> row (new TestRow (lube::Id (id++), rows.get()));
            row->setValue (energy, lube::Value (v));
            rows->addRow (row);
        }

        source.setValue (rows);
    }

    static juce::String valuesOf (stuff::Rows* view)
    {
        if (view == nullptr)
            return "null";

        juce::StringArray values;

        for (int p = 0; p < view->getSize(); ++p)
            values.add (view->getColumnValue (p, energy).toString());

        return values.joinIntoString (",");
    }

    core::Ref<TestRows> rows { new TestRows() };
    stuff::RowsPort source;
};

TEST_F (RowsFilters, SortingByAColumnOrPassingTheSameRowsThrough)
{
    core::Ref<stuff::RowsSortByColumnFilter> sort (new stuff::RowsSortByColumnFilter());
    sort->rowsInput.connectTo (source, true);

    for (const auto* column : { "", "unknownname", "fnotacolumn" })
    {
        sort->columnInput.setValue (column);
        EXPECT_EQ (sort->rowsOutput.getValue(), rows) << column;
    }

    sort->columnInput.setValue ("fenergy");
    EXPECT_EQ (valuesOf (sort->rowsOutput.getValue().get()), "1,1,3,4,5");
    sort->ascendingInput.setValue (false);
    EXPECT_EQ (valuesOf (sort->rowsOutput.getValue().get()), "5,4,3,1,1");
    sort->enabledInput.setValue (false);
    EXPECT_EQ (sort->rowsOutput.getValue(), rows);

    source.setValue (nullptr);
    EXPECT_EQ (sort->rowsOutput.getValue(), nullptr);
}

TEST_F (RowsFilters, TheSortByColumnsKeepsTheOrderForAColumnNoRowHas)
{
    // The filters bar's sort, before the header names a column: the rows keep their order.
    core::Ref<stuff::RowsSortByColumnsFilter> sort (new stuff::RowsSortByColumnsFilter());
    sort->rowsInput.connectTo (source, true);

    for (const auto* column : { "", "unknownname" })
    {
        sort->columnInput.setValue (column);
        EXPECT_EQ (valuesOf (sort->rowsOutput.getValue().get()), "3,1,4,1,5") << column;
    }

    sort->columnInput.setValue ("fenergy");
    EXPECT_EQ (valuesOf (sort->rowsOutput.getValue().get()), "1,1,3,4,5");
    sort->columnInput.setValue ({});
    EXPECT_EQ (valuesOf (sort->rowsOutput.getValue().get()), "3,1,4,1,5");
}

TEST_F (RowsFilters, TheTableHeaderDrivesTheSort)
{
    core::Ref<stuff::RowsSortByTableHeader> sort (new stuff::RowsSortByTableHeader());
    sort->rowsInput.connectTo (source, true);
    sort->enabledInput.setValue (false);

    juce::TableHeaderComponent header;
    header.addColumn ("Energy", static_cast<int> (energy.getValue()), 100);

    // The header tells its listeners asynchronously; the call is made here as it would come.
    header.setSortColumnId (static_cast<int> (energy.getValue()), true);
    sort->tableSortOrderChanged (&header);
    EXPECT_TRUE (sort->enabledInput.getValue());
    EXPECT_EQ (sort->columnInput.getValue(), "fenergy");
    EXPECT_EQ (valuesOf (sort->rowsOutput.getValue().get()), "1,1,3,4,5");

    sort->tableSortOrderChanged (&header);
    header.setSortColumnId (static_cast<int> (energy.getValue()), false);
    sort->tableSortOrderChanged (&header);
    EXPECT_EQ (valuesOf (sort->rowsOutput.getValue().get()), "5,4,3,1,1") << "the same header again flips the direction";

    header.setSortColumnId (0, true);
    sort->tableSortOrderChanged (&header);
    EXPECT_FALSE (sort->enabledInput.getValue());
    EXPECT_EQ (sort->rowsOutput.getValue(), rows);
}

TEST_F (RowsFilters, KeepingIdsCachingAndCounting)
{
    core::Ref<stuff::RowsIdFilter> ids (new stuff::RowsIdFilter());
    ids->rowsInput.connectTo (source, true);
    EXPECT_EQ (ids->rowsOutput.getValue()->getSize(), 0) << "no id, no row";

    ids->idsInput.setValue (lube::IdSelection { lube::Id (5), lube::Id (2), lube::Id (77) });
    EXPECT_EQ (valuesOf (ids->rowsOutput.getValue().get()), "1,5") << "input order";

    core::Ref<stuff::RowsCacheFilter> cache (new stuff::RowsCacheFilter());
    cache->rowsInput.connectTo (ids->rowsOutput, true);
    const auto cached = cache->rowsOutput.getValue();
    EXPECT_NE (cached, ids->rowsOutput.getValue());
    EXPECT_EQ (valuesOf (cached.get()), "1,5");
    cache->enabledInput.setValue (false);
    EXPECT_EQ (cache->rowsOutput.getValue(), ids->rowsOutput.getValue());

    core::Ref<stuff::RowsCountFilter> count (new stuff::RowsCountFilter());
    EXPECT_EQ (count->countOutput.getValue(), "");
    count->rowsInput.connectTo (ids->rowsOutput, true);
    EXPECT_EQ (count->countOutput.getValue(), "2");
    ids->idsInput.setValue ({});
    EXPECT_EQ (count->countOutput.getValue(), "0");
}

TEST_F (RowsFilters, AReducerFlattensStackedFilteredViews)
{
    // Three layers: drop root position 0, then the view's position 1, then its position 0.
    core::Ref<stuff::FilteredRows> first (new stuff::FilteredRows (rows));
    first->getFilter().remove (lube::Index (0));
    core::Ref<stuff::FilteredRows> second (new stuff::FilteredRows (first));
    second->getFilter().remove (lube::Index (1));
    core::Ref<stuff::FilteredRows> third (new stuff::FilteredRows (second));
    third->getFilter().remove (lube::Index (0));
    EXPECT_EQ (valuesOf (third.get()), "1,5");

    stuff::RowsPort stacked;
    core::Ref<stuff::FilteredRowsReducer> reducer (new stuff::FilteredRowsReducer());
    reducer->rowsInput.connectTo (stacked, true);

    stacked.setValue (third);
    const auto reduced = reducer->rowsOutput.getValue();
    auto* flat = dynamic_cast<stuff::FilteredRows*> (reduced.get());
    ASSERT_NE (flat, nullptr);
    EXPECT_EQ (flat->getSource(), rows) << "one view over the base";
    EXPECT_EQ (valuesOf (flat), "1,5");

    stacked.setValue (first);
    EXPECT_EQ (reducer->rowsOutput.getValue(), first) << "a single view passes through";
}

} // namespace

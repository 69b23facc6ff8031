#include "support/GuiTest.h"
#include "support/MessageLoop.h"
#include "support/TestTree.h"

#include "stuff/ColumnValues.h"
#include "stuff/FilteredRows.h"

#include "lube/IdRegistry.h"

#include <gtest/gtest.h>

namespace
{

using zindo::test::TestRow;
using zindo::test::TestRows;

constexpr lube::Id word { 7101 };

class ColumnValues : public zindo::test::GuiTest
{
protected:
    ColumnValues()
    {
        lube::IdRegistry::getInstance()->add ("cvword", word);
        rows->columnFiller = [] (lube::Columns& columns) { columns.addColumn (word, lube::Value (std::int32_t (-1))); };
    }

    TestRow& add (std::uint64_t id, const lube::Value& value)
    {
        core::Ref<TestRow> row (new TestRow (lube::Id (id), rows.get()));
        if (value.isDefined())
            row->setValue (word, value);
        rows->addRow (row);
        return *row;
    }

    static juce::String texts (const lube::Values& values)
    {
        juce::StringArray out;
        for (int i = 0; i < values.size(); ++i)
            out.add (values.get (i).toDisplayString());
        return out.joinIntoString ("|");
    }

    core::Ref<TestRows> rows { new TestRows() };
    stuff::RowsPort source;
};

TEST_F (ColumnValues, TheExtractorListsSortsAndCountsTheValues)
{
    for (auto [id, value] : { std::pair { 1, 2 }, { 2, 1 }, { 3, 2 } })
        add (static_cast<std::uint64_t> (id), lube::Value (std::int32_t (value)));
    source.setValue (rows);

    core::Ref<stuff::ColumnValuesExtractor> extractor (new stuff::ColumnValuesExtractor());
    extractor->rowsInput.connectTo (source, true);
    extractor->columnInput.setValue ("cvword");
    EXPECT_TRUE (extractor->valuesOutput.getValue().isEmpty()) << "disabled";

    extractor->enabledInput.setValue (true);
    EXPECT_EQ (texts (extractor->valuesOutput.getValue()), "1|2");
    extractor->sortInput.setValue (false);
    EXPECT_EQ (texts (extractor->valuesOutput.getValue()), "2|1|2") << "only neighbours are made unique";
    extractor->allEntryInput.setValue (true);
    EXPECT_EQ (texts (extractor->valuesOutput.getValue()), "\"All (3 )\"|2|1|2");

    extractor->columnInput.setValue ("no such column name");
    EXPECT_TRUE (extractor->valuesOutput.getValue().isEmpty()) << "an empty list, not the old one";

    source.setValue (core::Ref<stuff::Rows> (new TestRows()));
    extractor->columnInput.setValue ("cvword");
    EXPECT_EQ (texts (extractor->valuesOutput.getValue()), "\"All (0 )\"");
}

TEST_F (ColumnValues, AFilteredViewWithItsIdsIsReadByIdFromItsSource)
{
    for (auto [id, value] : { std::pair { 1, 4 }, { 2, 3 }, { 3, 9 }, { 4, 3 } })
        add (static_cast<std::uint64_t> (id), lube::Value (std::int32_t (value)));

    // The view keeps rows 2 and 4, and carries their ids.
    core::Ref<stuff::FilteredRows> view (new stuff::FilteredRows (rows));
    view->getFilter().remove (lube::Index (0));
    view->getFilter().remove (lube::Index (2));
    view->getFilter().setIds ({ lube::Id (2), lube::Id (4) });
    source.setValue (core::Ref<stuff::Rows> (view.get()));

    core::Ref<stuff::ColumnValuesExtractor> extractor (new stuff::ColumnValuesExtractor());
    extractor->rowsInput.connectTo (source, true);
    extractor->columnInput.setValue ("cvword");
    extractor->sortInput.setValue (false);
    extractor->uniqueInput.setValue (false);
    extractor->enabledInput.setValue (true);
    EXPECT_EQ (texts (extractor->valuesOutput.getValue()), "3|3");

    // Ids that do not match the view's size are not trusted: the view is read by position.
    view->getFilter().setIds ({ lube::Id (1) });
    source.setValue (core::Ref<stuff::Rows> (new stuff::FilteredRows (rows)));
    source.setValue (core::Ref<stuff::Rows> (view.get()));
    EXPECT_EQ (texts (extractor->valuesOutput.getValue()), "3|3");
}

TEST_F (ColumnValues, TheReaderGivesTheCommonValueOrTheDefault)
{
    auto& first = add (1, lube::Value (std::int32_t (5)));
    add (2, lube::Value (std::int32_t (5)));
    source.setValue (rows);

    core::Ref<stuff::RowsColumnValueReader> reader (new stuff::RowsColumnValueReader());
    reader->rowsInput.connectTo (source, true);
    reader->columnInput.setValue ("cvword");
    EXPECT_EQ (reader->valueOutput.getValue(), lube::Value (std::int32_t (5)));
    EXPECT_TRUE (reader->editableOutput.getValue());

    add (3, lube::Value (std::int32_t (6))).editable = false;
    source.setValue (rows);
    EXPECT_EQ (reader->valueOutput.getValue(), lube::Value (std::int32_t (-1))) << "the column's default";
    EXPECT_FALSE (reader->editableOutput.getValue()) << "one row refuses";

    first.setValue (word, lube::Value (std::int32_t (6)));
    reader->columnInput.setValue ("unknown");
    EXPECT_TRUE (reader->valueOutput.getValue().isUndefined());
    EXPECT_FALSE (reader->editableOutput.getValue());
}

TEST_F (ColumnValues, TheWriterWritesOnlyWhenEnabledAndGivenAValue)
{
    add (1, {});
    add (2, {});
    source.setValue (rows);

    core::Ref<stuff::RowsColumnValueWriter> writer (new stuff::RowsColumnValueWriter());
    writer->rowsInput.connectTo (source, true);
    writer->columnInput.setValue ("cvword");
    writer->valueInput.setValue (lube::Value (std::int32_t (8)));
    zindo::test::runMessageLoopFor (100);
    EXPECT_TRUE (rows->getRow (0)->getValue (word).isUndefined() || rows->getRow (0)->getValue (word) == lube::Value (std::int32_t (-1)))
        << "disabled";

    writer->valueInput.setValue (lube::Value());
    writer->enabledInput.setValue (true);
    zindo::test::runMessageLoopFor (100);
    EXPECT_NE (rows->getRow (1)->getValue (word), lube::Value (std::int32_t (8))) << "an undefined value";

    writer->valueInput.setValue (lube::Value (std::int32_t (8)));
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return rows->getRow (1)->getValue (word) == lube::Value (std::int32_t (8)); }));
    EXPECT_EQ (rows->getRow (0)->getValue (word), lube::Value (std::int32_t (8)));
}

} // namespace

#include "TestTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using namespace lube;
using lube::test::TextTable;

IndexSelection rowsOf (std::int64_t size, std::initializer_list<std::int64_t> rows)
{
    IndexSelection selection { Index (size) };

    for (auto row : rows)
        selection.select (Index (row));

    return selection;
}

TEST (Table, RowIdsAreRowPlusOneAndIdsOfNoRowAreSkipped)
{
    core::Ref<TextTable> table (new TextTable (3, 2));

    IdSelection ids { Id (42) };
    table->getRowIds (rowsOf (3, { 0, 2 }), ids);
    EXPECT_EQ (ids, (IdSelection { Id (1), Id (3) }));
    EXPECT_EQ (ids.getId (0), Id (1));

    IndexSelection rows = rowsOf (10, { 7 });
    table->getRowIndexes (IdSelection { Id (0), Id (3), Id (4) }, rows);
    EXPECT_EQ (rows, rowsOf (3, { 2 }));

    EXPECT_EQ (table->getRowId (Index (1)), Id (2));
    EXPECT_EQ (table->getRowIndex (Id (3)), Index (2));

    for (const auto id : { Id (0), Id (4), Id (~std::uint64_t { 0 }) })
        EXPECT_EQ (table->getRowIndex (id), Index (-1)) << id.getValue();
}

TEST (Table, AnEmptyTableHasNoRowIdsAndNoFirstColumn)
{
    core::Ref<TextTable> noRows (new TextTable (0, 2));
    EXPECT_EQ (noRows->getRowId (Index (0)), Id());
    EXPECT_EQ (noRows->getRowIndex (Id (1)), Index (-1));
    EXPECT_TRUE (noRows->isEmpty());
    EXPECT_EQ (noRows->getFirstColumnId(), Id (1));

    core::Ref<TextTable> noColumns (new TextTable (4, 0));
    EXPECT_TRUE (noColumns->isEmpty());
    EXPECT_EQ (noColumns->getFirstColumnId(), Id());

    core::Ref<TextTable> both (new TextTable (4, 2));
    EXPECT_FALSE (both->isEmpty());
    EXPECT_EQ (both->getColumnCount(), Index (2));
}

TEST (Table, ValidCellsLieWithinTheRowsAndAmongTheColumns)
{
    core::Ref<TextTable> table (new TextTable (3, 2));

    struct Case
    {
        std::int64_t row;
        std::uint64_t column;
        bool valid;
    };

    for (const auto c : { Case { 0, 1, true }, Case { 2, 2, true }, Case { 3, 1, false }, Case { -1, 1, false },
                          Case { 0, 0, false }, Case { 0, 3, false } })
        EXPECT_EQ (table->isValidCell (CellPosition (Index (c.row), Id (c.column))), c.valid) << c.row << ", " << c.column;

    EXPECT_TRUE (CellPosition().isInvalid());
    EXPECT_EQ (CellPosition(), CellPosition (Index (-1), Id (0)));
    EXPECT_TRUE (CellPosition (Index (4), Id (9)).isValid());
}

TEST (Table, BaseTextsAndAnswers)
{
    core::Ref<TextTable> table (new TextTable (2, 1));

    juce::String rows, row, columns, column;
    table->getNames (rows, row, columns, column);
    EXPECT_EQ (juce::StringArray (rows, row, columns, column), juce::StringArray ("Rows", "Row", "Columns", "Column"));

    EXPECT_FALSE (table->isRowFlagged (Index (0)));
    EXPECT_TRUE (table->getCellTooltip (CellPosition (Index (0), Id (1))).isEmpty());
    EXPECT_EQ (&table->getFileFilter(), &FileImporter::getEmptyFileFilter());
}

struct RecordingTableListener : TableListener
{
    void tableChanged (Table* t) override { events.push_back ("table"), sources.push_back (t); }
    void cellChanged (Table*, Index row, Id column) override
    {
        events.push_back ("cell " + std::to_string (row.getValue()) + " " + std::to_string (column.getValue()));
    }
    void rowChanged (Table*, Index row) override { events.push_back ("row " + std::to_string (row.getValue())); }

    std::vector<std::string> events;
    std::vector<Table*> sources;
};

TEST (Table, ListenersHearChangesAndAnImportThatBroughtSomething)
{
    core::Ref<TextTable> table (new TextTable (3, 2));
    RecordingTableListener listener;
    table->addTableListener (&listener);

    EXPECT_TRUE (table->setCellValue (CellPosition (Index (1), Id (2)), Value ("new")));
    EXPECT_FALSE (table->setCellValue (CellPosition (Index (1), Id (1)), Value ("locked")));
    EXPECT_EQ (table->getCellValue (CellPosition (Index (1), Id (2))).getString(), "new");
    table->notifyRowChanged (Index (2));

    table->afterImport ({});
    table->afterImport ({ Index (3) });

    EXPECT_EQ (listener.events, (std::vector<std::string> { "cell 1 2", "row 2", "table" }));
    EXPECT_EQ (listener.sources, (std::vector<Table*> { table.get() }));
    table->removeTableListener (&listener);
}

//==============================================================================
TEST (TableCursor, StepsClampOrWrapAtTheEnds)
{
    core::Ref<TextTable> table (new TextTable (5, 1));

    enum Move
    {
        up,
        down,
        moveTo
    };

    struct Case
    {
        bool wrap;
        std::int64_t from;
        Move move;
        std::int64_t n;
        std::int64_t expected;
    };

    const Case cases[] = {
        { true, 4, down, 1, 0 },    { true, 0, up, 1, 4 },      { true, 2, down, 2, 4 },   { true, 2, up, 2, 0 },
        { true, 1, up, 7, 4 },      { true, 3, down, 9, 0 },    { false, 2, down, 10, 4 }, { false, 2, up, 10, 0 },
        { false, 4, down, 1, 4 },   { false, 0, up, 1, 0 },     { false, 1, down, 2, 3 },  { false, 0, moveTo, 9, 4 },
        { false, 3, moveTo, -5, 0 }, { true, 3, moveTo, 2, 2 },
    };

    for (const auto& c : cases)
    {
        TableCursor cursor (Index (c.from), Id (1), *table, c.wrap);
        const auto step = [&c, &cursor]
        {
            switch (c.move)
            {
                case up: cursor.up (Index (c.n)); break;
                case down: cursor.down (Index (c.n)); break;
                case moveTo: cursor.moveTo (Index (c.n)); break;
            }
        };

        const auto preview = c.move == up ? cursor.getUp (Index (c.n)) : c.move == down ? cursor.getDown (Index (c.n)) : cursor.getMovedTo (Index (c.n));
        EXPECT_EQ (cursor.getPosition().getRow(), Index (c.from)) << "a preview must leave the cursor alone";
        step();

        const auto detail = testing::Message() << (c.wrap ? "wrap " : "clamp ") << c.from << " move " << c.move << " by " << c.n;
        EXPECT_EQ (cursor.getPosition().getRow(), Index (c.expected)) << detail;
        EXPECT_EQ (preview, cursor.getPosition()) << detail;
        EXPECT_EQ (cursor.getPosition().getColumn(), Id (1));
    }
}

TEST (TableCursor, StartsClampedAndSitsBeforeTheFirstRowOfAnEmptyTable)
{
    core::Ref<TextTable> table (new TextTable (5, 1));

    for (const auto& [given, expected] : { std::pair { -3, 0 }, std::pair { 2, 2 }, std::pair { 12, 4 } })
        EXPECT_EQ (TableCursor (Index (given), Id (1), *table, false).getPosition().getRow(), Index (expected)) << given;

    core::Ref<TextTable> empty (new TextTable (0, 1));
    for (const bool wrap : { false, true })
        EXPECT_EQ (TableCursor (Index (0), Id (1), *empty, wrap).getPosition().getRow(), Index (-1)) << wrap;

    // The row count is read at every step: a cursor follows a table that grew.
    TableCursor cursor (Index (0), Id (1), *empty, false);
    empty->resize (3, 1);
    cursor.down (Index (5));
    EXPECT_EQ (cursor.getPosition().getRow(), Index (2));
}

} // namespace

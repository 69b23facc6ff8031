#include "lube/Table.h"

#include "lube/LubeLookAndFeel.h"
#include "lube/LubeLookAndFeelColourCatalog.h"
#include "lube/PreferredWidths.h"
#include "lube/Style.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>

namespace lube
{

namespace
{
using TableChanged = core::NullaryNotification<Table, TableListener, &TableListener::tableChanged>;
using CellChanged = core::BinaryNotification<Table, TableListener, Index, Id, &TableListener::cellChanged>;
using RowChanged = core::UnaryNotification<Table, TableListener, Index, &TableListener::rowChanged>;
} // namespace

Table::~Table() = default;

Index Table::getColumnCount()
{
    return Index (getColumns().getColumnCount());
}

bool Table::isRowEnabled (Index)
{
    return true;
}

bool Table::isRowFlagged (Index)
{
    return false;
}

juce::Colour Table::getRowBackgroundColour (Index row, bool selected, bool active, juce::LookAndFeel& lookAndFeel)
{
    using Catalog = LubeLookAndFeelColourCatalog;

    if (selected)
        return lookAndFeel.findColour (active ? Catalog::tableEditorActiveHighlightColourId
                                              : Catalog::tableEditorPassiveHighlightColourId);

    return lookAndFeel.findColour ((row.getValue() & 1) != 0 ? Catalog::tableEditorRowAlternateBackgroundColourId
                                                             : Catalog::tableEditorRowBackgroundColourId);
}

juce::Colour Table::getRowTextColour (Index, juce::LookAndFeel& lookAndFeel)
{
    return lookAndFeel.findColour (LubeLookAndFeel::valueTextColourId);
}

void Table::getRowIds (const IndexSelection& rows, IdSelection& ids)
{
    ids.clear();

    for (int i = 0; i < rows.getNumRanges(); ++i)
    {
        const auto range = rows.getIndexRange (i);

        for (auto row = range.getStart(); row < range.getEnd(); ++row)
            ids.add (Id (static_cast<std::uint64_t> (row + 1)));
    }
}

void Table::getRowIndexes (const IdSelection& ids, IndexSelection& rows)
{
    const auto count = getRowCount().getValue();
    rows = IndexSelection (Index (count));

    for (int i = 0; i < ids.size(); ++i)
    {
        // Id 0 wraps to the largest number and is skipped with every other id of no row.
        const auto row = static_cast<std::int64_t> (ids.getId (i).getValue() - 1);

        if (row >= 0 && row < count)
            rows.select (Index (row));
    }
}

void Table::getNames (juce::String& rows, juce::String& row, juce::String& columns, juce::String& column)
{
    rows = "Rows";
    row = "Row";
    columns = "Columns";
    column = "Column";
}

void Table::cellAction (const CellPosition&, int, const Value&, juce::Component*)
{
}

juce::String Table::getCellTooltip (const CellPosition&)
{
    return {};
}

void Table::afterImport (const std::vector<Index>& imported)
{
    if (! imported.empty())
        notifyTableChanged();
}

bool Table::isEmpty()
{
    return getRowCount().getValue() * getColumnCount().getValue() == 0;
}

Id Table::getFirstColumnId()
{
    return getColumns().getIdAt (0);
}

bool Table::isValidCell (const CellPosition& cell)
{
    const auto row = cell.getRow().getValue();
    return row >= 0 && row < getRowCount().getValue() && cell.getColumn().isValid()
        && getColumns().hasColumn (cell.getColumn());
}

Id Table::getRowId (Index row)
{
    const auto count = getRowCount();

    if (count.getValue() <= 0)
        return {};

    IndexSelection rows (count);
    rows.select (row);
    IdSelection ids;
    getRowIds (rows, ids);
    return ids.getId (0);
}

Index Table::getRowIndex (Id id)
{
    IndexSelection rows;
    getRowIndexes (IdSelection { id }, rows);
    return rows.getFirst();
}

std::int32_t Table::getMaximumWidth (Id column, const Style& style)
{
    const auto count = getRowCount().getValue();
    std::int32_t widest = 0;

    for (std::int64_t row = 0; row < count; ++row)
    {
        const auto value = getCellValue (CellPosition (Index (row), column));
        PreferredWidths widths { -1, 0, -1 };
        value.getType().getPreferredWidths (value.getData(), widths, style);
        widest = std::max (widest, widths.maximum);
    }

    return widest;
}

void Table::notifyTableChanged()
{
    listeners.notify (this, TableChanged());
}

void Table::notifyCellChanged (Index row, Id column)
{
    listeners.notify (this, CellChanged (row, column));
}

void Table::notifyRowChanged (Index row)
{
    listeners.notify (this, RowChanged (row));
}

//==============================================================================
TableCursor::TableCursor (Index row, Id column, Table& cursorTable, bool wrapAround)
    : position (row, column), table (&cursorTable), wrap (wrapAround)
{
    // Not Index::clamp: on an empty table the cursor must end at -1, below its minimum.
    const auto last = rowCount().getValue() - 1;
    position.setRow (Index (std::min (std::max (row.getValue(), std::int64_t { 0 }), last)));
}

Index TableCursor::rowCount() const
{
    return table->getRowCount();
}

CellPosition TableCursor::getUp (Index n) const
{
    auto row = position.getRow().getValue() - n.getValue();

    if (wrap)
    {
        if (row < 0)
            row = rowCount().getValue() - 1;
    }
    else if (row <= 0)
    {
        row = 0;
    }

    return { Index (row), position.getColumn() };
}

CellPosition TableCursor::getDown (Index n) const
{
    const auto count = rowCount().getValue();
    auto row = position.getRow().getValue() + n.getValue();

    if (wrap)
    {
        if (row >= count)
            row = 0;
    }
    else
    {
        row = std::min (row, count - 1);
    }

    return { Index (row), position.getColumn() };
}

CellPosition TableCursor::getMovedTo (Index row) const
{
    const auto limited = std::max (std::min (row.getValue(), rowCount().getValue() - 1), std::int64_t { 0 });
    return { Index (limited), position.getColumn() };
}

void TableCursor::up (Index n)
{
    position = getUp (n);
}

void TableCursor::down (Index n)
{
    position = getDown (n);
}

void TableCursor::moveTo (Index row)
{
    position = getMovedTo (row);
}

} // namespace lube

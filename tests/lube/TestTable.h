#pragma once

#include "lube/Table.h"

#include <vector>

namespace lube::test
{

/** A table of texts: rows × columns cells, column ids 1 to columns, every cell "r<row>c<column>"
    unless set. Cells of column 1 are not editable; rows listed in disabledRows are disabled. */
class TextTable : public Table
{
public:
    TextTable (int rowCount, int columnCount) { resize (rowCount, columnCount); }

    void resize (int rowCount, int columnCount)
    {
        rows = rowCount;
        columns = std::make_unique<Columns>();

        for (int c = 1; c <= columnCount; ++c)
            columns->addColumn (Id (static_cast<std::uint64_t> (c)), Value (""));

        cells.assign (static_cast<std::size_t> (rowCount * columnCount), juce::String());
        width = columnCount;
    }

    Index getRowCount() override { return Index (rows); }
    Columns& getColumns() override { return *columns; }
    bool isRowEnabled (Index row) override { return ! disabledRows.contains (static_cast<int> (row.getValue())); }

    bool isCellEditable (const CellPosition& cell) override { return isValidCell (cell) && cell.getColumn() != Id (1); }

    bool setCellValue (const CellPosition& cell, const Value& value) override
    {
        if (! isCellEditable (cell))
            return false;

        text (cell) = value.toString();
        notifyCellChanged (cell.getRow(), cell.getColumn());
        return true;
    }

    Value getCellValue (const CellPosition& cell) override
    {
        ++cellReads;

        if (! isValidCell (cell))
            return {};

        const auto& stored = text (cell);
        return Value (stored.isNotEmpty() ? stored
                                          : "r" + juce::String (cell.getRow().getValue()) + "c" + juce::String (cell.getColumn().getValue()));
    }

    juce::Array<int> disabledRows;
    int cellReads = 0;

private:
    juce::String& text (const CellPosition& cell)
    {
        return cells[static_cast<std::size_t> (cell.getRow().getValue() * width + static_cast<std::int64_t> (cell.getColumn().getValue()) - 1)];
    }

    int rows = 0;
    int width = 0;
    std::unique_ptr<Columns> columns;
    std::vector<juce::String> cells;
};

} // namespace lube::test

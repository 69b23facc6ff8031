#pragma once

#include "lube/Id.h"
#include "lube/Index.h"

namespace lube
{

/** A cell of a table: the row's position and the id of the column's property. The default
    position has neither (row -1, column 0). A plain value. */
class CellPosition
{
public:
    constexpr CellPosition() noexcept = default;
    constexpr CellPosition (Index rowIndex, Id columnId) noexcept : row (rowIndex), column (columnId) {}

    constexpr Index getRow() const noexcept { return row; }
    constexpr Id getColumn() const noexcept { return column; }
    constexpr void setRow (Index newRow) noexcept { row = newRow; }
    constexpr void setColumn (Id newColumn) noexcept { column = newColumn; }

    /** Both the row and the column are valid; whether the table has them is the table's test. */
    constexpr bool isValid() const noexcept { return row.isValid() && column.isValid(); }
    constexpr bool isInvalid() const noexcept { return ! isValid(); }

    constexpr bool operator== (const CellPosition&) const noexcept = default;

private:
    Index row;
    Id column;
};

} // namespace lube

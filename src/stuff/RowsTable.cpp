#include "stuff/RowsTable.h"

#include "stuff/Node.h"
#include "stuff/NodeRows.h"
#include "stuff/Row.h"

#include "lube/LubeLookAndFeel.h"
#include "lube/LubeLookAndFeelColourCatalog.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <map>
#include <utility>

namespace stuff
{

RowsTable::RowChangeAsyncNotifier::~RowChangeAsyncNotifier()
{
    cancelPendingUpdate();
}

void RowsTable::RowChangeAsyncNotifier::addChange (lube::Id row, lube::Id property)
{
    {
        const juce::ScopedLock sl (lock);
        pending[row].insert (property);
    }

    triggerAsyncUpdate();
}

void RowsTable::RowChangeAsyncNotifier::handleAsyncUpdate()
{
    std::map<lube::Id, std::set<lube::Id>> taken;

    {
        const juce::ScopedLock sl (lock);
        std::swap (taken, pending);
    }

    // The table may take other rows while its listeners run.
    const auto rows = table.current;

    // Many rows changed at once (an import marks each new track): their positions are found in
    // one pass over the rows, where a look-up each may walk every row for every changed one.
    constexpr std::size_t lookUpsAtMost = 32;
    std::map<lube::Id, lube::Index> positions;

    if (rows != nullptr && taken.size() > lookUpsAtMost)
    {
        for (int i = 0; i < rows->getSize() && positions.size() < taken.size(); ++i)
            if (const auto* row = rows->getRow (i); row != nullptr && taken.count (row->getId()) > 0)
                positions.emplace (row->getId(), lube::Index (static_cast<std::int64_t> (i)));
    }

    for (const auto& [row, properties] : taken)
    {
        lube::Index position;

        if (taken.size() <= lookUpsAtMost)
            position = rows->getIndex (row);
        else if (const auto found = positions.find (row); found != positions.end())
            position = found->second;

        for (const auto property : properties)
            table.notifyCellChanged (position, property);
    }
}

//==============================================================================
RowsTable::RowsTable() : changes (std::make_unique<RowChangeAsyncNotifier> (*this))
{
    addPort (rowsInput);
    takeRows();
}

RowsTable::~RowsTable()
{
    if (root != nullptr)
        root->removeListener (this);

    removePort (rowsInput);
    changes = nullptr;
    current = nullptr;
    root = nullptr;
}

void RowsTable::portsChanged()
{
    if (hasChanged (&rowsInput))
        takeRows();
}

void RowsTable::takeRows()
{
    if (root != nullptr)
        root->removeListener (this);

    if (auto rows = rowsInput.getValue(); rows != nullptr)
    {
        current = rows;
        root = rows->getRootRows();

        if (root != nullptr)
            root->addListener (this);
    }
    else
    {
        current = new EmptyNodeRows (nullptr);
        root = nullptr;
    }

    notifyTableChanged();
}

Row* RowsTable::rowAt (lube::Index position) const
{
    const auto p = position.getValue();
    return p >= 0 && p < current->getSize() ? current->getRow (static_cast<int> (p)) : nullptr;
}

void RowsTable::rowChanged (Rows* rows, Row* row, const lube::Id& property)
{
    if (rows != nullptr && row != nullptr && rows->findRow (row->getId()) != nullptr)
        changes->addChange (row->getId(), property);
}

//==============================================================================
lube::Index RowsTable::getRowCount() { return lube::Index (current->getSize()); }

lube::Columns& RowsTable::getColumns() { return current->getColumns(); }

bool RowsTable::isRowEnabled (lube::Index position)
{
    const auto* row = rowAt (position);
    return row != nullptr && row->rowFlagA();
}

bool RowsTable::isRowFlagged (lube::Index position)
{
    const auto* row = rowAt (position);
    return row != nullptr && row->rowFlagB();
}

juce::Colour RowsTable::getRowBackgroundColour (lube::Index position, bool selected, bool active, juce::LookAndFeel& lookAndFeel)
{
    using Catalog = lube::LubeLookAndFeelColourCatalog;
    const auto* row = rowAt (position);

    if (row == nullptr)
        return {};

    const bool odd = (position.getValue() & 1) != 0;
    const int ordinary = selected ? (active ? Catalog::tableEditorActiveHighlightColourId : Catalog::tableEditorPassiveHighlightColourId)
                                  : (odd ? Catalog::tableEditorRowAlternateBackgroundColourId : Catalog::tableEditorRowBackgroundColourId);

    if (row->hasAlternateLook())
    {
        const int alternate = selected ? (active ? alternateActiveHighlightColourId : alternatePassiveHighlightColourId)
                                       : (odd ? alternateRowAlternateBackgroundColourId : alternateRowBackgroundColourId);

        // A look and feel without the alternate colours shows those rows as the others rather
        // than in the black that an unknown colour id gives.
        if (lookAndFeel.isColourSpecified (alternate))
            return lookAndFeel.findColour (alternate);
    }

    return lookAndFeel.findColour (ordinary);
}

juce::Colour RowsTable::getRowTextColour (lube::Index position, juce::LookAndFeel& lookAndFeel)
{
    const auto* row = rowAt (position);

    if (row == nullptr)
        return juce::Colour (0xFF000000);

    if (row->hasAlternateLook())
        return juce::Colour (alternateLookTextColour);

    return lookAndFeel.findColour (lube::LubeLookAndFeel::valueTextColourId);
}

bool RowsTable::isCellEditable (const lube::CellPosition& cell)
{
    const auto* row = rowAt (cell.getRow());
    return row != nullptr && row->isPropertyEditable (cell.getColumn());
}

bool RowsTable::setCellValue (const lube::CellPosition& cell, const lube::Value& value)
{
    auto* row = rowAt (cell.getRow());
    return row != nullptr && row->isPropertyEditable (cell.getColumn()) && row->setValue (cell.getColumn(), value);
}

lube::Value RowsTable::getCellValue (const lube::CellPosition& cell)
{
    const auto* row = rowAt (cell.getRow());
    return row != nullptr ? row->getValue (cell.getColumn()) : lube::Value();
}

void RowsTable::getRowIds (const lube::IndexSelection& rows, lube::IdSelection& ids)
{
    ids.clear();
    current->getIds (rows, ids);
}

void RowsTable::getRowIndexes (const lube::IdSelection& ids, lube::IndexSelection& rows)
{
    rows.clear();
    rows.setSize (lube::Index (0));
    current->getIndexes (ids, rows);
}

void RowsTable::toRootSelection (const lube::IndexSelection& positions, lube::IndexSelection& out) const
{
    current->toRootSelection (positions, out);
}

void RowsTable::fromRootSelection (const lube::IndexSelection& rootPositions, lube::IndexSelection& out) const
{
    current->fromRootSelection (rootPositions, out);
}

void RowsTable::getItemWindow (std::vector<ItemWindowEntry>& items, lube::Index& position, lube::Index currentRow,
                               lube::Id column, bool withNode)
{
    const auto wanted = static_cast<std::int64_t> (items.size());
    const auto* currentRowObject = rowAt (currentRow);

    if (withNode)
    {
        if (const auto node = nodeInput.getValue(); node != nullptr && wanted > 0)
        {
            items[0].text = node->getDisplayName();
            items[0].flags = static_cast<std::uint32_t> (node->getFlags());
        }

        if (currentRowObject != nullptr && wanted > 1)
        {
            items[1].text = currentRowObject->getValue (column).toString();
            items[1].flags = currentRowObject->getRowFlags();
        }

        if (currentRow.isInvalid())
            position = lube::Index (-1);

        return;
    }

    const auto before = position.getValue();
    const auto count = static_cast<std::int64_t> (current->getSize());
    auto start = std::max<std::int64_t> (currentRow.getValue() - before, 0);
    const auto end = std::min (start + wanted, count - 1) + 1;

    if (end - start < wanted)
        start = std::max<std::int64_t> (end - wanted, 0);

    // Also -1 for a current row beyond the rows: no line would be the current one.
    std::int64_t line = -1;
    std::int64_t k = 0;

    for (auto p = start; p < end && k < wanted; ++p, ++k)
    {
        auto& item = items[static_cast<std::size_t> (k)];
        const auto* row = current->getRow (static_cast<int> (p));
        item.text = row != nullptr ? row->getValue (column).toString() : juce::String();
        item.flags = row != nullptr ? row->getRowFlags() : 0u;

        if (p == currentRow.getValue())
            line = k;
    }

    position = lube::Index (line);
}

} // namespace stuff

#pragma once

#include "core/Notifier.h"
#include "core/Ref.h"
#include "core/RefCounted.h"
#include "lube/CellPosition.h"
#include "lube/Columns.h"
#include "lube/FileImporter.h"
#include "lube/Id.h"
#include "lube/Index.h"
#include "lube/Value.h"
#include "lube/types/IdSelection.h"
#include "lube/types/IndexSelection.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <vector>

namespace juce
{
class Component;
class LookAndFeel;
}

namespace lube
{

class Style;
class Table;

/** Hears that a table's content changed. Not owned by the table. All empty here. */
class TableListener
{
public:
    virtual ~TableListener() = default;

    /** Rows came, went or moved: everything shown of the table is stale. */
    virtual void tableChanged (Table*) {}
    virtual void cellChanged (Table*, Index row, Id column) { juce::ignoreUnused (row, column); }
    /** Sent by tables whose rows change as a whole (the browser's rows). */
    virtual void rowChanged (Table*, Index row) { juce::ignoreUnused (row); }
};

/** The model behind every table editor: rows addressed by position (0 to count - 1), columns by
    the id of the property they show, cells holding values, row ids that survive re-sorting (here
    position + 1, so the first row has id 1 and id 0 stays invalid), row colours, and file import
    by drag and drop.

    Reference-counted; tables outlive their editors, which listen through the table's notifier.
    Message thread only. */
class Table : public virtual core::RefCounted, public FileImporter
{
public:
    Table() = default;
    ~Table() override;

    virtual Index getRowCount() = 0;
    /** The size of the column set. */
    virtual Index getColumnCount();
    virtual Columns& getColumns() = 0;

    /** True here. */
    virtual bool isRowEnabled (Index row);
    /** False here; what a flag means is the subclass's. */
    virtual bool isRowFlagged (Index row);

    /** Selected rows take the "TableEditor" colour "ActiveHighlightColour" while the editor is
        active (has the focus), else "PassiveHighlightColour"; other rows "RowBackgroundColour",
        odd ones "RowAlternateBackgroundColour". */
    virtual juce::Colour getRowBackgroundColour (Index row, bool selected, bool active, juce::LookAndFeel& lookAndFeel);
    /** The look-and-feel's value-text (label text) colour here. */
    virtual juce::Colour getRowTextColour (Index row, juce::LookAndFeel& lookAndFeel);

    virtual bool isCellEditable (const CellPosition& cell) = 0;
    /** Answers whether the table stored the value. */
    virtual bool setCellValue (const CellPosition& cell, const Value& value) = 0;
    virtual Value getCellValue (const CellPosition& cell) = 0;

    /** Replaces ids with the id (position + 1 here) of every selected row, in selection order. */
    virtual void getRowIds (const IndexSelection& rows, IdSelection& ids);
    /** Replaces rows with a selection sized to the row count holding the row of every id; ids
        of no row are skipped. */
    virtual void getRowIndexes (const IdSelection& ids, IndexSelection& rows);

    /** The words of the editor's texts: "Rows", "Row", "Columns", "Column" here. */
    virtual void getNames (juce::String& rows, juce::String& row, juce::String& columns, juce::String& column);

    /** An action of a cell (a button in it, say); its meaning is the subclass's. Nothing here. */
    virtual void cellAction (const CellPosition& cell, int action, const Value& argument, juce::Component* origin);

    /** The empty text here. */
    virtual juce::String getCellTooltip (const CellPosition& cell);

    /** Fills the lines a device display shows while browsing the table: count lines around
        the current row, from the column. Nothing here. */
    virtual void getBrowseTexts (juce::StringArray& texts, int count, Index currentRow, Id column)
    {
        juce::ignoreUnused (texts, count, currentRow, column);
    }

    /** The text standing for the row on a device display; empty here. */
    virtual juce::String getRowText (Index row) { juce::ignoreUnused (row); return {}; }

    /** One line of an item window: a text, a flags word, and a member the caller fills. */
    struct ItemWindowEntry
    {
        juce::String text;
        std::uint32_t flags = 0;
        juce::var extra;
    };

    /** Fills the lines a device display shows around the current row: items holds as many
        entries as lines are wanted, and position brings the number of lines wanted before the
        current row and takes back the current row's line (-1 when it has none). With withNode,
        the node's name and the current row instead. Nothing here. */
    virtual void getItemWindow (std::vector<ItemWindowEntry>& items, Index& position, Index currentRow, Id column, bool withNode)
    {
        juce::ignoreUnused (items, position, currentRow, column, withNode);
    }

    /** Tells the listeners that the table changed when anything was imported. */
    void afterImport (const std::vector<Index>& imported) override;

    //==============================================================================
    /** No rows or no columns. */
    bool isEmpty();
    /** The id of the first column; invalid without columns. */
    Id getFirstColumnId();
    /** The row is within the row count and the column is a valid id of the column set. */
    bool isValidCell (const CellPosition& cell);

    /** 0 when the table has no rows. */
    Id getRowId (Index row);
    /** -1 when no row has the id. */
    Index getRowIndex (Id id);

    /** The widest large preferred width of the column's values over all rows, measured with the
        style (a value that does not measure itself counts 0); 0 for an empty table. One cell
        read per row: the table editor asks it when a column is auto-sized. */
    std::int32_t getMaximumWidth (Id column, const Style& style);

    void notifyTableChanged();
    void notifyCellChanged (Index row, Id column);
    void notifyRowChanged (Index row);

    void addTableListener (TableListener* listener) { listeners.addListener (listener); }
    void removeTableListener (TableListener* listener) { listeners.removeListener (listener); }
    bool hasTableListener (const TableListener* listener) const noexcept { return listeners.hasListener (listener); }

private:
    core::Notifier<Table, TableListener> listeners;

    JUCE_DECLARE_NON_COPYABLE (Table)
};

/** A table that wraps another and answers for it: rows, columns, cells, colours and ids are
    the decorated table's, and its change notices reach the decorator's listeners; a subclass
    changes what it decorates. The decorated table is shared and must not be null. Message
    thread only. */
class DecoratedTable : public Table, private TableListener
{
public:
    explicit DecoratedTable (core::Ref<Table> decoratedTable) : decorated (std::move (decoratedTable))
    {
        decorated->addTableListener (this);
    }

    ~DecoratedTable() override { decorated->removeTableListener (this); }

    Table* getDecoratedTable() const noexcept { return decorated.get(); }

    Index getRowCount() override { return decorated->getRowCount(); }
    Index getColumnCount() override { return decorated->getColumnCount(); }
    Columns& getColumns() override { return decorated->getColumns(); }
    bool isRowEnabled (Index row) override { return decorated->isRowEnabled (row); }
    bool isRowFlagged (Index row) override { return decorated->isRowFlagged (row); }
    juce::Colour getRowBackgroundColour (Index row, bool selected, bool active, juce::LookAndFeel& lookAndFeel) override
    {
        return decorated->getRowBackgroundColour (row, selected, active, lookAndFeel);
    }
    juce::Colour getRowTextColour (Index row, juce::LookAndFeel& lookAndFeel) override
    {
        return decorated->getRowTextColour (row, lookAndFeel);
    }
    bool isCellEditable (const CellPosition& cell) override { return decorated->isCellEditable (cell); }
    bool setCellValue (const CellPosition& cell, const Value& value) override { return decorated->setCellValue (cell, value); }
    Value getCellValue (const CellPosition& cell) override { return decorated->getCellValue (cell); }
    void getRowIds (const IndexSelection& rows, IdSelection& ids) override { decorated->getRowIds (rows, ids); }
    void getRowIndexes (const IdSelection& ids, IndexSelection& rows) override { decorated->getRowIndexes (ids, rows); }
    juce::String getCellTooltip (const CellPosition& cell) override { return decorated->getCellTooltip (cell); }
    juce::String getRowText (Index row) override { return decorated->getRowText (row); }

private:
    void tableChanged (Table*) override { notifyTableChanged(); }
    void cellChanged (Table*, Index row, Id column) override { notifyCellChanged (row, column); }
    void rowChanged (Table*, Index row) override { notifyRowChanged (row); }

    core::Ref<Table> decorated;
};

/** A row cursor for keyboard navigation: a cell position on a table that steps up and down,
    clamped to the rows or, with wrap, continuing at the other end. The table is not owned and
    must outlive the cursor; the row count is read at every step. A plain value. */
class TableCursor
{
public:
    /** The row is clamped to 0 to rows - 1, so a cursor on an empty table sits at -1. */
    TableCursor (Index row, Id column, Table& table, bool wrap);

    const CellPosition& getPosition() const noexcept { return position; }
    bool isWrapping() const noexcept { return wrap; }

    /** n rows up: with wrap, above the first row goes to the last; without, it stops at 0. */
    void up (Index n);
    /** n rows down: with wrap, past the last row goes to the first; without, it stops at the
        last row. */
    void down (Index n);
    /** The row limited to the last row, then to at least 0. */
    void moveTo (Index row);

    /** The positions up, down and moveTo would reach; the cursor stays. */
    CellPosition getUp (Index n) const;
    CellPosition getDown (Index n) const;
    CellPosition getMovedTo (Index row) const;

private:
    Index rowCount() const;

    CellPosition position;
    Table* table;
    bool wrap;
};

} // namespace lube

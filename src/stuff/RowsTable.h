#pragma once

#include "stuff/NodePort.h"
#include "stuff/RowsFilters.h"
#include "stuff/RowsListener.h"

#include "core/Ref.h"
#include "lube/Table.h"
#include "pipes/Input.h"
#include "pipes/PortHolder.h"

#include <juce_events/juce_events.h>

#include <map>
#include <memory>
#include <set>

namespace stuff
{

class NodeRows;
class Row;

/** The table model of whatever rows arrive on its input: rows are the rows, columns their
    column set, cells property values. A new view of rows (filtered, sorted) arrives as a new
    value on the input and is taken on the message thread after the current message; without
    rows the table shows an empty placeholder set, never nothing.

    Cell edits go to Row::setValue. Property changes of the rows, on whichever thread they are
    made, are collected (one per row and property) and delivered as cell changes on the message
    thread, with the positions the view has then: a row the view does not show is delivered
    with position -1, which listeners ignore.

    Shared through core::Ref. Message thread, except the change collector's addChange. */
class RowsTable : public lube::Table,
                  public pipes::PortHolder,
                  public RowsListener
{
public:
    /** The row backgrounds of rows that look different (played tracks, say). The ordinary
        rows take the table editor's ids. */
    enum ColourIds
    {
        alternateRowBackgroundColourId = 0x2020010E,
        alternateActiveHighlightColourId = 0x2020010F,
        alternatePassiveHighlightColourId = 0x20200110,
        alternateRowAlternateBackgroundColourId = 0x20200111
    };

    /** The text colour of rows that look different. */
    static constexpr std::uint32_t alternateLookTextColour = 0xFF808080;

    /** Collects property changes of the table's rows from any thread and delivers them to the
        table's listeners on the message thread, each (row, property) pair once per delivery.
        Owned by its table. */
    class RowChangeAsyncNotifier : public juce::AsyncUpdater
    {
    public:
        explicit RowChangeAsyncNotifier (RowsTable& owner) : table (owner) {}
        /** Pending changes are dropped. */
        ~RowChangeAsyncNotifier() override;

        /** Any thread: notes the change and asks for a delivery. */
        void addChange (lube::Id row, lube::Id property);

        /** Message thread: each pending row in ascending id order, each of its properties in
            ascending order, as a cell change at the row's position now (-1 when not shown).
            The lock is not held while the listeners run. */
        void handleAsyncUpdate() override;

    private:
        RowsTable& table;
        juce::CriticalSection lock;
        std::map<lube::Id, std::set<lube::Id>> pending;

        JUCE_DECLARE_NON_COPYABLE (RowChangeAsyncNotifier)
    };

    RowsTable();
    ~RowsTable() override;

    juce::String getName() const override { return "RowsTable"; }

    /** The rows shown. */
    pipes::Input<RowsPort> rowsInput;
    /** An optional node whose name heads the item window. */
    pipes::Input<NodePort> nodeInput;

    /** The rows shown now (the placeholder while there are none). */
    core::Ref<Rows> getRows() const { return current; }

    RowChangeAsyncNotifier& getChangeNotifier() noexcept { return *changes; }

    //==============================================================================
    lube::Index getRowCount() override;
    lube::Columns& getColumns() override;
    /** The row's rowFlagA; no for a position without a row. */
    bool isRowEnabled (lube::Index row) override;
    /** The row's rowFlagB; no for a position without a row. */
    bool isRowFlagged (lube::Index row) override;
    /** The table editor's ids, or the alternate ones for a row with the alternate look (where
        the look and feel has them); the empty colour for a position without a row. */
    juce::Colour getRowBackgroundColour (lube::Index row, bool selected, bool active, juce::LookAndFeel& lookAndFeel) override;
    /** Grey for a row with the alternate look, black for a position without a row. */
    juce::Colour getRowTextColour (lube::Index row, juce::LookAndFeel& lookAndFeel) override;
    bool isCellEditable (const lube::CellPosition& cell) override;
    /** Row::setValue when the row lets the property be edited; false otherwise. */
    bool setCellValue (const lube::CellPosition& cell, const lube::Value& value) override;
    lube::Value getCellValue (const lube::CellPosition& cell) override;
    /** The ids of the rows at the positions. */
    void getRowIds (const lube::IndexSelection& rows, lube::IdSelection& ids) override;
    /** The positions of the rows with the ids. */
    void getRowIndexes (const lube::IdSelection& ids, lube::IndexSelection& rows) override;

    /** Without withNode: from the current row less the lines wanted before it (position on
        entry), at most items.size() rows, moved back to fill the lines near the end; each line
        the row's text in the column and its flags; position takes the current row's line, -1
        when the current row is not among them. With withNode: line 0 the node's display name
        and flags, line 1 the current row; position -1 for an invalid current row. */
    void getItemWindow (std::vector<ItemWindowEntry>& items, lube::Index& position, lube::Index currentRow,
                        lube::Id column, bool withNode) override;

    /** The current rows' conversions of positions to and from their root set. */
    void toRootSelection (const lube::IndexSelection& positions, lube::IndexSelection& out) const;
    void fromRootSelection (const lube::IndexSelection& rootPositions, lube::IndexSelection& out) const;

    //==============================================================================
    /** Membership changes arrive as a new value on the input; nothing here. */
    void rowsChanged (Rows*) override {}
    void rowsRemoved (Rows*, const lube::IdSelection&) override {}
    void rowsAdded (Rows*, const lube::IdSelection&) override {}
    /** Any thread: a change of a row the notifying rows hold is collected. */
    void rowChanged (Rows* rows, Row* row, const lube::Id& property) override;

protected:
    void portsChanged() override;

private:
    void takeRows();
    Row* rowAt (lube::Index position) const;

    std::unique_ptr<RowChangeAsyncNotifier> changes;
    core::Ref<NodeRows> root;
    core::Ref<Rows> current;
};

} // namespace stuff

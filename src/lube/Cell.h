#pragma once

#include "core/Notifier.h"
#include "core/Ref.h"
#include "lube/CellPosition.h"
#include "lube/Object.h"
#include "lube/Table.h"
#include "lube/Value.h"

namespace lube
{

class Cell;

/** Hears that the current cell moved or that its value changed. Not owned. */
class CellListener
{
public:
    virtual ~CellListener() = default;
    virtual void cellValueChanged (Cell* cell) = 0;
    virtual void cellMoved (Cell*) {}
};

/** The current cell of a table editor: an address on a table that follows the table's changes
    and keeps a copy of the value there. Edits go back through commit, which the table may
    refuse. Message thread. */
class Cell : public Object, public TableListener
{
public:
    Cell();
    ~Cell() override;

    /** Follows the table (null for none) and revalidates the address; true. */
    virtual bool setSubject (Table* table);
    void clearSubject() { setSubject (nullptr); }
    Table* getTable() const noexcept { return table.get(); }

    const CellPosition& getAddress() const noexcept { return address; }
    virtual Index getRow() const { return address.getRow(); }
    virtual Id getColumn() const { return address.getColumn(); }
    /** Store the part without telling anybody. */
    virtual void setRow (Index row) { address.setRow (row); }
    virtual void setColumn (Id column) { address.setColumn (column); }

    /** Moves the cell, tells the listeners, then reads the value there. */
    void setAddress (const CellPosition& newAddress);

    /** Reads the table's value when the table holds the address and tells the listeners;
        otherwise empties the copy quietly. */
    void refreshValue();

    /** No table or an empty one: the invalid address. An address the table no longer holds:
        row 0 of the first column. Otherwise nothing. */
    void revalidate();

    void getValue (Value& out) const { out = *value; }
    const Value& getValue() const noexcept { return *value; }

    /** Asks the table to store the value; only an accepted value becomes the cell's copy.
        Answers whether the table took it. */
    bool commit (const Value& edited);

    void addCellListener (CellListener* listener) { cellListeners.addListener (listener); }
    void removeCellListener (CellListener* listener) { cellListeners.removeListener (listener); }

    void tableChanged (Table*) override { revalidate(); }
    void rowChanged (Table*, Index row) override;
    void cellChanged (Table*, Index row, Id column) override;

private:
    bool holdsAddress() const;

    core::Notifier<Cell, CellListener> cellListeners;
    core::Ref<Value> value;
    CellPosition address;
    core::Ref<Table> table;

    JUCE_DECLARE_NON_COPYABLE (Cell)
};

} // namespace lube

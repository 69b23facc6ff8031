#include "lube/Cell.h"

namespace lube
{

namespace
{
using MovedNotification = core::NullaryNotification<Cell, CellListener, &CellListener::cellMoved>;
using ValueNotification = core::NullaryNotification<Cell, CellListener, &CellListener::cellValueChanged>;
} // namespace

Cell::Cell() : value (new Value())
{
}

Cell::~Cell()
{
    if (table != nullptr)
        table->removeTableListener (this);
}

bool Cell::setSubject (Table* newTable)
{
    if (table != nullptr)
        table->removeTableListener (this);

    table = newTable;

    if (table != nullptr)
        table->addTableListener (this);

    revalidate();
    return true;
}

void Cell::setAddress (const CellPosition& newAddress)
{
    address = newAddress;
    cellListeners.notify (this, MovedNotification());
    refreshValue();
}

bool Cell::holdsAddress() const
{
    return address.isValid() && table != nullptr && table->isValidCell (address);
}

void Cell::refreshValue()
{
    if (! holdsAddress())
    {
        *value = Value();
        return;
    }

    *value = table->getCellValue (address);
    cellListeners.notify (this, ValueNotification());
}

void Cell::revalidate()
{
    if (table == nullptr || table->isEmpty())
    {
        setAddress (CellPosition());
        return;
    }

    if (holdsAddress())
        return;

    setAddress (CellPosition (Index (0), table->getFirstColumnId()));
}

bool Cell::commit (const Value& edited)
{
    if (table == nullptr || ! table->setCellValue (address, edited))
        return false;

    *value = edited;
    return true;
}

void Cell::rowChanged (Table*, Index row)
{
    if (row == address.getRow())
        refreshValue();
}

void Cell::cellChanged (Table*, Index row, Id column)
{
    if (CellPosition (row, column) == address)
        refreshValue();
}

} // namespace lube

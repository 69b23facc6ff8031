#include "stuff/Row.h"

#include "stuff/Rows.h"

namespace stuff
{

namespace
{
using AboutToChange = core::UnaryNotification<Row, RowListener, lube::Id, &RowListener::rowPropertyAboutToChange>;
using Changed = core::BinaryNotification<Row, RowListener, lube::Id, const lube::Value&, &RowListener::rowPropertyChanged>;
} // namespace

Row::Row (Rows* rowsOwner) : owner (rowsOwner)
{
}

Row::~Row() = default;

bool Row::setValue (lube::Id property, const lube::Value& value)
{
    rowListeners.notify (this, AboutToChange (property));

    if (! doSetValue (property, value))
        return false;

    notifyValueChanged (property, value);
    return true;
}

void Row::notifyValueChanged (lube::Id property, const lube::Value& value)
{
    rowListeners.notify (this, Changed (property, value));

    if (owner != nullptr)
        owner->notifyRowChanged (this, property);
}

const lube::Value& Row::getRowsValue (lube::Id) const
{
    // Sets of rows have no column set yet, so there is nothing to fall back on.
    return getUndefinedValue();
}

const lube::Value& Row::getUndefinedValue()
{
    static const lube::Value undefined;
    return undefined;
}

} // namespace stuff

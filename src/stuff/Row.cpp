#include "stuff/Row.h"

#include "stuff/NodeRows.h"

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
        if (auto* root = owner->getRootRows())
            root->notifyRowChanged (this, property);
}

const lube::Value& Row::getRowsValue (lube::Id property) const
{
    if (owner != nullptr)
        if (const auto* value = owner->getColumns().getColumnValue (property))
            return *value;

    return getUndefinedValue();
}

int Row::getColumnCount() const { return owner != nullptr ? owner->getColumns().getColumnCount() : 0; }

bool Row::hasColumn (lube::Id property) const { return owner != nullptr && owner->getColumns().hasColumn (property); }

lube::Id Row::getColumnId (int position) const
{
    return owner != nullptr ? owner->getColumns().getIdAt (position) : lube::Id();
}

void Row::getRowText (juce::String& text, int columnCount) const
{
    text.clear();

    for (int i = 0; i < columnCount; ++i)
    {
        text << getValue (getColumnId (i)).toString();

        if (i + 1 < columnCount)
            text << " | ";
    }
}

const lube::Value& Row::getUndefinedValue()
{
    static const lube::Value undefined;
    return undefined;
}

juce::RelativeTime toRelativeTime (const lube::Value& value)
{
    // Through the number, so that a duration stored in an integer type reads as its seconds too.
    return juce::RelativeTime (value.toDouble());
}

} // namespace stuff

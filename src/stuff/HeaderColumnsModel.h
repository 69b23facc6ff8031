#pragma once

#include "core/RefCounted.h"
#include "lube/Id.h"

#include <juce_core/juce_core.h>

namespace stuff
{

/** What a table header shows of a columns model: per column, in the model's order, its
    property id, title, width, visibility and whether the user may resize it or sort by it;
    and the sort column with its direction. A header view writes the user's changes back
    through the setters. Shared through core::Ref; message thread. */
class HeaderColumnsModel : public virtual core::RefCounted
{
public:
    ~HeaderColumnsModel() override = default;

    virtual int getColumnCount() const = 0;
    virtual lube::Id getColumnId (int index) const = 0;
    virtual juce::String getColumnTitle (int index) const = 0;
    virtual int getColumnWidth (int index) const = 0;
    virtual bool isColumnVisible (int index) const = 0;
    virtual bool isColumnResizable (int index) const = 0;
    virtual bool isColumnSortable (int index) const = 0;
    /** The invalid id when the view is not sorted. */
    virtual lube::Id getSortId() const = 0;
    virtual bool isSortForwards() const = 0;

    /** -1 when no column has the id. */
    int indexOfColumn (lube::Id id) const
    {
        for (int i = 0; i < getColumnCount(); ++i)
            if (getColumnId (i) == id)
                return i;

        return -1;
    }

    /** Moves the column with the id to the index (counted without it); the id names a column
        and the index is below the count. */
    virtual void moveColumn (lube::Id id, int newIndex) = 0;
    virtual void setColumnWidth (lube::Id id, int width) = 0;
    virtual void setColumnVisible (lube::Id id, bool visible) = 0;
    virtual void setSort (lube::Id id, bool forwards) = 0;
};

} // namespace stuff

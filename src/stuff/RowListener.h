#pragma once

#include "lube/Id.h"

namespace lube
{
class Value;
}

namespace stuff
{

class Row;

/** Hears the property changes of one row. Not owned by the row. Called on the thread that
    changed the row. */
class RowListener
{
public:
    virtual ~RowListener() = default;

    /** A change is about to be attempted; it may still be refused. */
    virtual void rowPropertyAboutToChange (Row*, lube::Id) {}

    /** The property now holds the value. */
    virtual void rowPropertyChanged (Row* row, lube::Id property, const lube::Value& value) = 0;
};

} // namespace stuff

#pragma once

#include "core/RefCounted.h"
#include "lube/Id.h"
#include "lube/Value.h"

namespace lube
{

/** One column of a table: the id of the property it shows and a prototype value whose type is
    the column's type. Created and kept by the table's column set. Message thread only. */
class Column : public core::RefCounted
{
public:
    /** Copies both. */
    Column (Id propertyId, const Value& prototype);
    ~Column() override;

    Id getId() const noexcept { return id; }
    const Value& getValue() const noexcept { return value; }

    /** A mark kept for the column set; false when the column is made. */
    bool getFlag() const noexcept { return flag; }
    void setFlag (bool newFlag) noexcept { flag = newFlag; }

private:
    bool flag = false;
    Id id;
    Value value;

    JUCE_DECLARE_NON_COPYABLE (Column)
};

} // namespace lube

#pragma once

#include "core/Ref.h"
#include "core/Registry.h"
#include "lube/Column.h"
#include "lube/Id.h"
#include "lube/Object.h"

#include <cstddef>
#include <vector>

namespace lube
{

/** The ordered column set of a table: each column pairs a property id with a prototype value
    and is found by id or by position. Columns are always appended, so the position order is the
    order of addition. The set holds one reference on every column. Message thread only. */
class Columns : public Object
{
public:
    Columns() = default;
    /** Releases every column. */
    ~Columns() override;

    int getColumnCount() const noexcept { return static_cast<int> (registry.getCount()); }
    bool hasColumn (Id id) const { return registry.getById (id) != nullptr; }

    /** Null when no column has the id. */
    core::Ref<Column> getColumn (Id id) const { return registry.getById (id); }

    /** The prototype value of the column with the id, still owned by the column; null when
        there is none. */
    const Value* getColumnValue (Id id) const;

    /** Null outside 0 to count - 1; the set keeps its reference. */
    Column* getColumnAt (int position) const;

    /** The invalid id outside 0 to count - 1. */
    Id getIdAt (int position) const;

    /** Replaces the list's contents with the ids in position order. */
    void getIds (std::vector<Id>& ids) const;

    /** Appends a column of the id with a copy of the value. An id added twice is listed twice;
        look-ups by id then find the later column. */
    void addColumn (Id id, const Value& value);

private:
    core::RegistryStorage<Column, Id, Id> registry;

    JUCE_DECLARE_NON_COPYABLE (Columns)
};

} // namespace lube

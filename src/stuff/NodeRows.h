#pragma once

#include "stuff/Row.h"
#include "stuff/Rows.h"

#include "core/Ref.h"
#include "lube/Id.h"

#include <map>
#include <vector>

namespace stuff
{

/** The rows that one node really holds (the root set under its filtered and sorted views),
    addressed by position and by row id.

    For now a plain store that subclasses and tests fill with addRow; the editing protocol
    (insert and remove requests, batches) comes with the repositories. Rows are held by
    reference. Message thread only. Not copyable. */
class NodeRows : public Rows
{
public:
    NodeRows();
    ~NodeRows() override;

    int getSize() const noexcept { return static_cast<int> (rows.size()); }

    /** The row at the position, or null outside 0 to getSize() - 1. Borrowed: take a
        reference to keep it. */
    Row* getRow (int position) const noexcept;

    /** The row with that id, or null. Borrowed: take a reference to keep it. */
    Row* findRow (lube::Id id) const;

    /** Appends the row, unless a row with its id is held already; true when it was added. Tells
        nobody. */
    bool addRow (const core::Ref<Row>& row);

private:
    std::vector<core::Ref<Row>> rows;
    std::map<lube::Id, Row*> byId;

    JUCE_DECLARE_NON_COPYABLE (NodeRows)
};

} // namespace stuff

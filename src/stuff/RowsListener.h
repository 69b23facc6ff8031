#pragma once

#include "lube/Id.h"
#include "lube/types/IdSelection.h"

namespace stuff
{

class Row;
class Rows;

/** Hears of changes to a set of rows: its membership or order, rows removed or added, and one
    property of one row. Every notification arrives on the thread that made the change (the
    message thread for browsing and editing). Not owned by the rows it listens to. */
class RowsListener
{
public:
    virtual ~RowsListener() = default;

    /** The membership or order of the set changed. */
    virtual void rowsChanged (Rows* rows) = 0;

    /** Rows were removed; sent right after rowsChanged, with the ids of the removed rows. */
    virtual void rowsRemoved (Rows* rows, const lube::IdSelection& removed) = 0;

    /** Rows were added (copied, duplicated or imported into the set). */
    virtual void rowsAdded (Rows*, const lube::IdSelection&) {}

    /** One property of one row of the set changed. */
    virtual void rowChanged (Rows*, Row*, const lube::Id&) {}
};

} // namespace stuff

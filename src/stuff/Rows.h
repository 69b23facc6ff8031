#pragma once

#include "core/RefCounted.h"
#include "lube/Columns.h"
#include "lube/Id.h"
#include "lube/Index.h"

#include <juce_core/juce_core.h>

namespace lube
{
class IdSelection;
class IndexSelection;
} // namespace lube

namespace stuff
{

class NodeRows;
class Row;

/** An ordered, shared set of rows addressed by position and by id: the root set a node really
    holds (NodeRows), or a filtered, sorted or cached view over one. Positions are valid only
    for the set they came from; ids in every view. Unknown ids and out-of-range positions are
    not errors: they give null or the invalid index, and selections skip them.

    Shared through core::Ref. Message thread only; no locks. Not copyable. */
class Rows : public virtual core::RefCounted
{
public:
    Rows() = default;
    ~Rows() override;

    /** findRow. */
    Row* getRowById (lube::Id id) const { return findRow (id); }

    /** The root set this set is a view of (a root set answers itself). Listeners register
        there. */
    virtual NodeRows* getRootRows() = 0;

    virtual int getSize() const = 0;

    /** The words for the rows: "Tracks" and "Track", say. */
    virtual void getNames (juce::String& plural, juce::String& singular) const = 0;

    /** The row at the position, or null outside 0 to getSize() - 1. Borrowed: take a reference
        to keep it. */
    virtual Row* getRow (int position) const = 0;

    /** The position of the row with that id, or the invalid index. */
    virtual lube::Index getIndex (lube::Id id) const = 0;

    /** The row with that id, or null. Borrowed. */
    virtual Row* findRow (lube::Id id) const = 0;

    /** Root positions to this set's positions (those it does not show are dropped). */
    virtual void fromRootSelection (const lube::IndexSelection& rootPositions, lube::IndexSelection& out) const = 0;
    /** This set's positions to root positions. */
    virtual void toRootSelection (const lube::IndexSelection& ownPositions, lube::IndexSelection& out) const = 0;

    /** Bracket a batch of property changes; nothing here. */
    virtual void beginUpdate() {}
    virtual void endUpdate() {}

    /** The column set, filled by fillColumns while it is still empty. */
    virtual lube::Columns& getColumns() = 0;
    /** Adds the columns of the rows' properties. */
    virtual void fillColumns (lube::Columns& columns) = 0;

    /** The property holding a row's position in an ordered list; the invalid id here. */
    virtual lube::Id getOrderColumn() const { return {}; }

    /** The column's value in the row at the position; the empty value without a row there. */
    const lube::Value& getColumnValue (int position, lube::Id column) const;

    /** Empties out, then adds the id of the row at each selected position in range. */
    virtual void getIds (const lube::IndexSelection& positions, lube::IdSelection& out) const;

    /** Empties out and sizes it to getSize(), then selects the position of each id present. */
    virtual void getIndexes (const lube::IdSelection& ids, lube::IndexSelection& out) const;

private:
    JUCE_DECLARE_NON_COPYABLE (Rows)
};

} // namespace stuff

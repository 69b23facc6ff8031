#pragma once

#include "stuff/NodePort.h"
#include "stuff/RowsFilters.h"
#include "stuff/RowsListener.h"
#include "stuff/UriPort.h"

#include "core/Ref.h"
#include "lube/types/IndexSelection.h"

namespace stuff
{

class Row;

/** A node's rows: the rows of the node at the input, null without a node. Message thread. */
class ExtractNodeRows : public pipes::Filter
{
public:
    ExtractNodeRows();

    juce::String getName() const override { return "ExtractNodeRows"; }

    pipes::Input<NodePort> nodeInput;
    pipes::Output<RowsPort> rowsOutput { *this };

protected:
    void process() override;
};

/** Passes rows through and turns changes of their membership (rows changed, removed or added,
    as their root set tells) into an invalidation of everything downstream, which recomputes on
    its next pull. A changed value in one row does not invalidate: views keep their members.
    Message thread; the rows are held and listened to until the next input replaces them. */
class InvalidateRows : public pipes::Filter, public RowsListener
{
public:
    InvalidateRows();
    ~InvalidateRows() override;

    juce::String getName() const override { return "InvalidateRows"; }

    pipes::Input<RowsPort> rowsInput;
    pipes::Output<RowsPort> rowsOutput { *this };

    void rowsChanged (Rows*) override;
    void rowsRemoved (Rows*, const lube::IdSelection&) override;
    void rowsAdded (Rows*, const lube::IdSelection&) override;

protected:
    void process() override;

private:
    void stopListening();

    core::Ref<Rows> held;
    NodeRows* listenedTo = nullptr;
};

/** The name of the settings profile of the node at the input, as the program's node command
    provider gives it for the node's address; the empty text without a node, a provider or a
    profile. The views keep their column settings per profile. Message thread. */
class NodeSettingsProfile : public pipes::Filter
{
public:
    NodeSettingsProfile();

    juce::String getName() const override { return "NodeSettingsProfile"; }

    pipes::Input<NodePort> nodeInput;
    pipes::Output<pipes::StringPort> profileOutput { *this };

protected:
    void process() override;
};

/** Keeps the rows at the selected positions, in input order. The selection is taken at the
    rows' size: positions beyond it are dropped, the rows beyond its own size are not shown.
    Without rows, passes through. Message thread. */
class RowsIndexFilter : public ConcreteRowsFilter
{
public:
    RowsIndexFilter();

    juce::String getName() const override { return "RowsIndexFilter"; }

    pipes::Input<lube::IndexSelectionPort> indicesInput;

protected:
    void process() override;
};

/** The address of the rows at the selected positions: the node's address with the query of
    those positions ("# in #{ n = 10; { [ 2, 4 ] } }"). The empty address for rows that are not
    a node's own rows (positions of a view would not name the node's rows), for rows of no node
    and for an empty selection. Message thread. */
class UriIndexFilter : public pipes::Filter
{
public:
    UriIndexFilter();

    juce::String getName() const override { return "UriIndexFilter"; }

    pipes::Input<RowsPort> rowsInput;
    pipes::Input<lube::IndexSelectionPort> indicesInput;
    pipes::Output<UriPort> uriOutput { *this };

protected:
    void process() override;
};

/** Copies a row's values into another row: every column of the source's set that the
    destination's set also has, in the source's column order, through the destination's
    setValue (which notifies as any change does). Columns only one of them has are skipped. */
class RowCopy
{
public:
    virtual ~RowCopy() = default;

    virtual void copy (Row& destination, const Row& source);
};

} // namespace stuff

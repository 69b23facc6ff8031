#pragma once

#include "stuff/Rows.h"
#include "stuff/SortedRows.h"

#include "core/Ref.h"
#include "lube/types/IdSelection.h"
#include "pipes/ConnectionPort.h"
#include "pipes/Filter.h"
#include "pipes/Input.h"
#include "pipes/Output.h"
#include "pipes/Ports.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace stuff
{

/** The port family of rows. */
using RowsPort = pipes::RefConnectionPort<core::Ref<Rows>>;

/** A data-flow step from rows to rows; pipelines chain them output to input. */
class RowsFilter
{
public:
    virtual ~RowsFilter() = default;
    virtual RowsPort& getRowsInput() = 0;
    virtual RowsPort& getRowsOutput() = 0;
};

/** A rows filter made of other filters: its two ports are its own, the input feeding the first
    inner filter and the output following the last. Message thread only. Not copyable. */
class RowsFilterPipeline : public RowsFilter
{
public:
    RowsFilterPipeline() = default;

    RowsPort& getRowsInput() override { return rowsInput; }
    RowsPort& getRowsOutput() override { return rowsOutput; }

    pipes::Input<RowsPort> rowsInput;
    /** Follows the inner filters' last output. */
    pipes::Input<RowsPort> rowsOutput;

private:
    JUCE_DECLARE_NON_COPYABLE (RowsFilterPipeline)
};

/** A rows filter with its two ports. Without rows at the input, every member passes through
    (the output is then null). Message thread only. */
class ConcreteRowsFilter : public RowsFilter, public pipes::Filter
{
public:
    ConcreteRowsFilter();

    RowsPort& getRowsInput() override { return rowsInput; }
    RowsPort& getRowsOutput() override { return rowsOutput; }

    pipes::Input<RowsPort> rowsInput;
    pipes::Output<RowsPort> rowsOutput { *this };

protected:
    /** The output takes the input's rows object. */
    void passThrough();
};

/** Sorts by the column named in columnInput (a registered property name the rows have as a
    column), ascending or not; otherwise, or while disabled, passes through. The sort is
    stable. */
class RowsSortByColumnFilter : public ConcreteRowsFilter
{
public:
    RowsSortByColumnFilter();

    juce::String getName() const override { return "RowsSortByColumnFilter"; }

    pipes::Input<pipes::BoolPort> enabledInput;
    pipes::Input<pipes::BoolPort> ascendingInput;
    pipes::Input<pipes::StringPort> columnInput;

protected:
    void process() override;
    /** Sorts the input on the filter's own order into a new sorted view. */
    void sortBy (const core::Ref<Rows>& rows, lube::Id column);

    SortOrder sortOrder;
};

/** Sorts as a table header says: its sort column and direction drive the three inputs. */
class RowsSortByTableHeader : public RowsSortByColumnFilter, public juce::TableHeaderComponent::Listener
{
public:
    juce::String getName() const override { return "RowsSortByTableHeader"; }

    void tableSortOrderChanged (juce::TableHeaderComponent* header) override;
    void tableColumnsChanged (juce::TableHeaderComponent*) override {}
    void tableColumnsResized (juce::TableHeaderComponent*) override {}
};

/** Sorts by the columns that getSortColumns lists (the text of columnInput here), in priority
    order: rows equal in the first column are ordered by the second, and so on. Names are not
    checked against the rows' columns; the sort is stable. */
class RowsSortByColumnsFilter : public RowsSortByColumnFilter
{
public:
    juce::String getName() const override { return "RowsSortByColumnsFilter"; }

protected:
    void process() override;
    virtual void getSortColumns (juce::StringArray& names);
};

/** Keeps the rows of the selected ids, in input order. */
class RowsIdFilter : public ConcreteRowsFilter
{
public:
    RowsIdFilter();

    juce::String getName() const override { return "RowsIdFilter"; }

    pipes::Input<lube::IdSelectionPort> idsInput;

protected:
    void process() override;
};

/** Freezes the input in a cached view while enabled. */
class RowsCacheFilter : public ConcreteRowsFilter
{
public:
    RowsCacheFilter();

    juce::String getName() const override { return "RowsCacheFilter"; }

    pipes::Input<pipes::BoolPort> enabledInput;

protected:
    void process() override;
};

/** The number of rows as decimal text; the empty text without rows. */
class RowsCountFilter : public pipes::Filter
{
public:
    RowsCountFilter();

    juce::String getName() const override { return "RowsCountFilter"; }

    pipes::Input<RowsPort> rowsInput;
    pipes::Output<pipes::StringPort> countOutput { *this };

protected:
    void process() override;
};

/** Flattens a stack of filtered views into one filtered view over the innermost source, with
    the same rows in the same order; fewer than two filtered views pass through. */
class FilteredRowsReducer : public ConcreteRowsFilter
{
public:
    juce::String getName() const override { return "FilteredRowsReducer"; }

protected:
    void process() override;
};

} // namespace stuff

#pragma once

#include "stuff/ColumnValues.h"
#include "stuff/HeaderColumnsModel.h"
#include "stuff/RowsFilters.h"

#include "core/Ref.h"
#include "lube/ColumnsView.h"
#include "lube/ValuePorts.h"
#include "lube/Values.h"

#include <vector>

namespace stuff
{

/** Keeps the rows whose value in the named column is one of the accepted values. Values of a
    type with a classifier (texts that ignore case, tempi) are accepted by the classifier of the
    first row's type given the accepted values; others by value equality.

    Passes the input through while disabled, when everything is selected (allInput), without
    rows, with zero rows or with no accepted value. Message thread only. */
class RowsColumnFilter : public ConcreteRowsFilter
{
public:
    RowsColumnFilter();

    juce::String getName() const override { return "RowsColumnFilter"; }

    pipes::Input<pipes::BoolPort> enabledInput;
    pipes::Input<pipes::BoolPort> allInput;
    pipes::Input<pipes::StringPort> columnInput;
    pipes::Input<lube::ValuesPort> valuesInput;

protected:
    void process() override;
};

/** Turns the selection of a values list into the selected values, and keeps selections on
    values while the list changes.

    When the user changed the selection (selectionInput or clickedRowInput reported a change),
    it is normalised around the All entry if the list has one (index 0): clicking a value while
    All is selected leaves the value alone, clicking All leaves All alone, an empty selection
    becomes All. When the list changed instead, the values selected before are selected again
    where they are now, and a value that disappeared is dropped (with an All entry, nothing left
    selects All).

    Outputs: whether nothing narrows (All, or every value, selected; without an All entry also
    an empty selection), the selected values in list order otherwise, and the normalised
    selection, which the list shows. Message thread only. */
class ColumnValuesSelectionFilter : public pipes::Filter
{
public:
    ColumnValuesSelectionFilter();

    juce::String getName() const override { return "ColumnValuesSelectionFilter"; }

    /** Notes that the user changed the selection before the filter is invalidated. */
    void portChanged (pipes::ConnectionPortBase* port) override;

    pipes::Input<pipes::BoolPort> allEntryInput;
    pipes::Input<lube::ValuesPort> valuesInput;
    pipes::Input<pipes::SelectionPort> selectionInput;
    pipes::Input<pipes::IntPort> clickedRowInput;
    pipes::Output<pipes::BoolPort> allSelectedOutput { *this };
    pipes::Output<lube::ValuesPort> selectedValuesOutput { *this };
    pipes::Output<pipes::SelectionPort> selectionOutput { *this };

protected:
    void process() override;

private:
    juce::SparseSet<int> applyUserRule (bool allEntry);
    juce::SparseSet<int> carryOver (const lube::Values& values, bool allEntry) const;
    void setOutputs (const juce::SparseSet<int>& selection, const lube::Values& values, bool allEntry);

    juce::SparseSet<int> lastSelection;
    lube::Values lastValues;
    bool userChanged = false;
    bool firstRun = true;
};

/** The column navigation of a browser view: one stage per visible column, each listing the
    distinct values of its column among the rows that the stages to its left let through, and
    narrowing the rows to the values selected in its list. A stage is an extractor (the list's
    values), a selection filter (the list's selection to values) and a column filter; the
    output is what passed every stage.

    The view connects each stage's list (values, selection, clicked row) to its widget, and
    drives enabledInput. The pipeline owns its stages. Message thread only. Not copyable. */
class ColumnNavigationPipeline : public RowsFilterPipeline
{
public:
    ColumnNavigationPipeline();
    ~ColumnNavigationPipeline() override;

    /** Every stage's extractor and column filter follow it. */
    pipes::Input<pipes::BoolPort> enabledInput;

    /** Rebuilds the stages: one per visible column of the model, in the model's order. */
    void setColumns (const core::Ref<HeaderColumnsModel>& columns);
    /** The same from a columns view, every column of which is shown. */
    void setColumns (const lube::ColumnsView& columns);
    /** The same for the columns a browser shows: navigator columns only while visible, any
        other kind always. */
    void setVisibleColumns (const lube::ColumnsView& columns);

    /** Disconnects the output and deletes every stage. */
    void clear();

    /** Moves the stage at from to the position to (two different valid positions), keeping its
        filters and selection: only the rows inputs are reconnected. Answers the stage's final
        position; an invalid request changes nothing and answers from. */
    int moveColumn (int from, int to);

    /** Makes the first stage whose column filter's column name is exactly the name recompute
        on its next update, and answers true; false when no stage shows that column. A
        property of the shown rows changed: only the navigation column showing it needs to. */
    bool invalidateColumnFilter (const juce::String& columnName);

    int getNumStages() const noexcept { return static_cast<int> (extractors.size()); }
    ColumnValuesExtractor* getExtractor (int stage) const;
    ColumnValuesSelectionFilter* getSelectionFilter (int stage) const;
    RowsColumnFilter* getColumnFilter (int stage) const;

private:
    void build (const std::vector<lube::Id>& columnIds);
    /** The port the stage's rows come from: the previous stage's output or rowsInput. */
    RowsPort& sourceOf (int stage);
    /** Where the rows after the stage go: the next stage's extractor or rowsOutput. */
    pipes::ConnectionPortBase& sinkAfter (int stage);

    std::vector<core::Ref<ColumnValuesExtractor>> extractors;
    std::vector<core::Ref<ColumnValuesSelectionFilter>> selections;
    std::vector<core::Ref<RowsColumnFilter>> columnFilters;
};

} // namespace stuff

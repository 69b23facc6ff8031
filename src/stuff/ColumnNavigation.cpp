#include "stuff/ColumnNavigation.h"

#include "stuff/ColumnKinds.h"
#include "stuff/KeepRows.h"

#include "lube/Classifier.h"
#include "lube/IdRegistry.h"

#include <map>
#include <memory>

namespace stuff
{

namespace
{
lube::Id columnIdOf (const juce::String& name)
{
    auto* registry = lube::IdRegistry::getInstance();
    return registry != nullptr && name.isNotEmpty() ? registry->getId (name) : lube::Id();
}

juce::SparseSet<int> onlyIndex (int index)
{
    juce::SparseSet<int> set;
    set.addRange ({ index, index + 1 });
    return set;
}

template <class Visit>
void forEachIndex (const juce::SparseSet<int>& set, Visit&& visit)
{
    for (int r = 0; r < set.getNumRanges(); ++r)
    {
        const auto range = set.getRange (r);

        for (auto i = range.getStart(); i < range.getEnd(); ++i)
            visit (i);
    }
}

struct ValueOrder
{
    bool operator() (const lube::Value& a, const lube::Value& b) const { return a.compare (b) < 0; }
};
} // namespace

//==============================================================================
RowsColumnFilter::RowsColumnFilter()
{
    addInput (enabledInput);
    addInput (allInput);
    addInput (columnInput);
    addInput (valuesInput);
    enabledInput.setValue (false);
    allInput.setValue (false);
    columnInput.setValue ({});
    valuesInput.setValue ({});
}

void RowsColumnFilter::process()
{
    const auto rows = rowsInput.getValue();

    if (rows == nullptr || ! enabledInput.getValue() || allInput.getValue() || rows->getSize() == 0)
    {
        passThrough();
        return;
    }

    const auto values = valuesInput.getValue();

    if (values.isEmpty())
    {
        passThrough();
        return;
    }

    core::Ref<FilteredRows> filtered (new FilteredRows (rows));
    const auto column = columnIdOf (columnInput.getValue());
    const auto first = rows->getColumnValue (0, column);
    std::unique_ptr<lube::Classifier> classifier;

    if (first.getType().isClassifiable (first.getData()))
        classifier.reset (first.getType().getClassifier (first.getData()));

    if (classifier != nullptr)
    {
        classifier->setClasses (values);
        keepRowsThat (*rows, *filtered, [&] (const Row& row, int) { return classifier->containsValue (row.getValue (column)); });
    }
    else
    {
        keepRowsThat (*rows, *filtered, [&] (const Row& row, int) { return values.contains (row.getValue (column)); });
    }

    rowsOutput.setValue (filtered);
}

//==============================================================================
ColumnValuesSelectionFilter::ColumnValuesSelectionFilter()
{
    addInput (allEntryInput);
    addInput (valuesInput);
    addInput (selectionInput);
    addInput (clickedRowInput);
    allEntryInput.setValue (false);
    valuesInput.setValue ({});
    selectionInput.setValue ({});
    clickedRowInput.setValue (-1);
}

void ColumnValuesSelectionFilter::portChanged (pipes::ConnectionPortBase* port)
{
    if (port == &selectionInput || port == &clickedRowInput)
        userChanged = true;

    pipes::Filter::portChanged (port);
}

void ColumnValuesSelectionFilter::process()
{
    const auto allEntry = allEntryInput.getValue();
    const auto values = valuesInput.getValue();

    if (firstRun)
    {
        // The defaults set at construction are no choice of the user's.
        selectionInput.update();
        clickedRowInput.update();
        firstRun = false;
        userChanged = false;
    }

    juce::SparseSet<int> selection;

    if (userChanged)
    {
        userChanged = false;
        selection = applyUserRule (allEntry);
    }
    else
    {
        selection = carryOver (values, allEntry);
    }

    setOutputs (selection, values, allEntry);
    lastSelection = selection;
    lastValues = values;
}

juce::SparseSet<int> ColumnValuesSelectionFilter::applyUserRule (bool allEntry)
{
    auto selection = selectionInput.getValue();

    if (! allEntry)
        return selection;

    // Any value but 0 counts as a value clicked, also -1 (no click known).
    if (clickedRowInput.getValue() == 0)
        return onlyIndex (0);

    if (! selection.isEmpty())
        selection.removeRange ({ 0, 1 });

    return selection.isEmpty() ? onlyIndex (0) : selection;
}

juce::SparseSet<int> ColumnValuesSelectionFilter::carryOver (const lube::Values& values, bool allEntry) const
{
    std::map<lube::Value, int, ValueOrder> indexOf;

    for (int i = 0; i < values.size(); ++i)
        indexOf.emplace (values.get (i), i);

    juce::SparseSet<int> selection;

    forEachIndex (lastSelection, [&] (int previous)
    {
        if ((allEntry && previous == 0) || previous >= lastValues.size())
            return;

        if (const auto found = indexOf.find (lastValues.get (previous)); found != indexOf.end())
            selection.addRange ({ found->second, found->second + 1 });
    });

    if (allEntry && selection.isEmpty())
        return onlyIndex (0);

    return selection;
}

void ColumnValuesSelectionFilter::setOutputs (const juce::SparseSet<int>& selection, const lube::Values& values, bool allEntry)
{
    const auto count = selection.size();
    const auto listSize = values.size();
    lube::Values selected;
    bool all = true;

    if (allEntry && (selection.contains (0) || count + 1 == listSize))
    {
        all = true;
    }
    else if (allEntry || (count != 0 && count != listSize))
    {
        all = false;
        forEachIndex (selection, [&] (int index)
        {
            if (index < listSize)
                selected.add (values.get (index));
        });
    }

    allSelectedOutput.setValue (all);
    selectedValuesOutput.setValue (selected);
    selectionOutput.setValue (selection);
}

//==============================================================================
ColumnNavigationPipeline::ColumnNavigationPipeline()
{
    enabledInput.setValue (true);
    rowsOutput.connectTo (rowsInput, true);
}

ColumnNavigationPipeline::~ColumnNavigationPipeline()
{
    clear();
}

void ColumnNavigationPipeline::clear()
{
    rowsOutput.disconnect();
    columnFilters.clear();
    selections.clear();
    extractors.clear();
}

void ColumnNavigationPipeline::setColumns (const core::Ref<HeaderColumnsModel>& columns)
{
    std::vector<lube::Id> ids;

    if (columns != nullptr)
        for (int i = 0; i < columns->getColumnCount(); ++i)
            if (columns->isColumnVisible (i))
                ids.push_back (columns->getColumnId (i));

    build (ids);
}

void ColumnNavigationPipeline::setColumns (const lube::ColumnsView& columns)
{
    build (columns.getColumnIds());
}

void ColumnNavigationPipeline::setVisibleColumns (const lube::ColumnsView& columns)
{
    std::vector<lube::Id> ids;

    for (auto* column : columns.getColumns())
        if (auto* navigator = dynamic_cast<NavigatorColumn*> (column); navigator == nullptr || navigator->visible)
            ids.push_back (column->getId());

    build (ids);
}

void ColumnNavigationPipeline::build (const std::vector<lube::Id>& columnIds)
{
    clear();

    auto* registry = lube::IdRegistry::getInstance();
    RowsPort* source = &rowsInput;

    for (const auto id : columnIds)
    {
        const auto name = registry != nullptr ? registry->getName (id) : juce::String();

        core::Ref<ColumnValuesExtractor> extractor (new ColumnValuesExtractor());
        extractor->enabledInput.connectTo (enabledInput, true);
        extractor->allEntryInput.setValue (false);
        extractor->skipEmptyInput.setValue (true);
        extractor->rowsInput.connectTo (*source, true);
        extractor->columnInput.setValue (name);

        core::Ref<ColumnValuesSelectionFilter> selection (new ColumnValuesSelectionFilter());
        selection->allEntryInput.setValue (false);
        selection->valuesInput.connectTo (extractor->valuesOutput, true);

        core::Ref<RowsColumnFilter> columnFilter (new RowsColumnFilter());
        columnFilter->enabledInput.connectTo (enabledInput, true);
        columnFilter->allInput.connectTo (selection->allSelectedOutput, true);
        columnFilter->valuesInput.connectTo (selection->selectedValuesOutput, true);
        // Both see the same rows: the list shows what the stage narrows.
        columnFilter->rowsInput.connectTo (extractor->rowsInput, true);
        columnFilter->columnInput.setValue (name);

        source = &columnFilter->rowsOutput;
        extractors.push_back (extractor);
        selections.push_back (selection);
        columnFilters.push_back (columnFilter);
    }

    rowsOutput.connectTo (*source, true);
}

RowsPort& ColumnNavigationPipeline::sourceOf (int stage)
{
    return stage == 0 ? static_cast<RowsPort&> (rowsInput) : columnFilters[static_cast<std::size_t> (stage - 1)]->rowsOutput;
}

pipes::ConnectionPortBase& ColumnNavigationPipeline::sinkAfter (int stage)
{
    return stage == getNumStages() - 1 ? static_cast<RowsPort&> (rowsOutput)
                                       : extractors[static_cast<std::size_t> (stage + 1)]->rowsInput;
}

int ColumnNavigationPipeline::moveColumn (int from, int to)
{
    const auto count = getNumStages();

    if (from == to || from < 0 || to < 0 || from >= count || to >= count)
        return from;

    auto& moved = extractors[static_cast<std::size_t> (from)]->rowsInput;
    auto& movedOutput = columnFilters[static_cast<std::size_t> (from)]->rowsOutput;

    if (from < to)
    {
        sinkAfter (to).connectTo (movedOutput, true);
        sinkAfter (from).connectTo (sourceOf (from), true);
        moved.connectTo (columnFilters[static_cast<std::size_t> (to)]->rowsOutput, true);
    }
    else
    {
        moved.connectTo (sourceOf (to), true);
        sinkAfter (from).connectTo (sourceOf (from), true);
        extractors[static_cast<std::size_t> (to)]->rowsInput.connectTo (movedOutput, true);
    }

    const auto step = from < to ? 1 : -1;

    for (auto i = from; i != to; i += step)
    {
        const auto a = static_cast<std::size_t> (i);
        const auto b = static_cast<std::size_t> (i + step);
        std::swap (extractors[a], extractors[b]);
        std::swap (selections[a], selections[b]);
        std::swap (columnFilters[a], columnFilters[b]);
    }

    return to;
}

bool ColumnNavigationPipeline::invalidateColumnFilter (const juce::String& columnName)
{
    for (auto& filter : columnFilters)
    {
        if (filter->columnInput.getValue() == columnName)
        {
            filter->invalidate();
            return true;
        }
    }

    return false;
}

ColumnValuesExtractor* ColumnNavigationPipeline::getExtractor (int stage) const
{
    return stage >= 0 && stage < getNumStages() ? extractors[static_cast<std::size_t> (stage)].get() : nullptr;
}

ColumnValuesSelectionFilter* ColumnNavigationPipeline::getSelectionFilter (int stage) const
{
    return stage >= 0 && stage < getNumStages() ? selections[static_cast<std::size_t> (stage)].get() : nullptr;
}

RowsColumnFilter* ColumnNavigationPipeline::getColumnFilter (int stage) const
{
    return stage >= 0 && stage < getNumStages() ? columnFilters[static_cast<std::size_t> (stage)].get() : nullptr;
}

} // namespace stuff

#include "stuff/RowsFilters.h"

#include "stuff/CachedRows.h"
#include "stuff/FilteredRows.h"

#include "lube/IdRegistry.h"
#include "lube/types/IndexSelection.h"

namespace stuff
{

ConcreteRowsFilter::ConcreteRowsFilter()
{
    addInput (rowsInput);
}

void ConcreteRowsFilter::passThrough()
{
    rowsOutput.setValue (rowsInput.getValue());
}

//==============================================================================
RowsSortByColumnFilter::RowsSortByColumnFilter()
{
    addInput (enabledInput);
    addInput (ascendingInput);
    addInput (columnInput);
    enabledInput.setValue (true);
    ascendingInput.setValue (true);
    columnInput.setValue ({});
}

void RowsSortByColumnFilter::process()
{
    const auto rows = rowsInput.getValue();

    if (rows == nullptr || ! enabledInput.getValue() || columnInput.getValue().isEmpty())
    {
        passThrough();
        return;
    }

    auto* registry = lube::IdRegistry::getInstance();
    const auto column = registry != nullptr ? registry->getId (columnInput.getValue()) : lube::Id();

    if (column.isInvalid() || ! rows->getColumns().hasColumn (column))
    {
        passThrough();
        return;
    }

    sortBy (rows, column);
}

void RowsSortByColumnFilter::sortBy (const core::Ref<Rows>& rows, lube::Id column)
{
    core::Ref<SortedRows> sorted (new SortedRows (rows, &sortOrder));
    sortOrder.reset (rows->getSize());
    const auto comparator = makeRowComparator (column, *rows, ascendingInput.getValue());
    sortRowsWith (sortOrder, comparator);
    // What the sort read of the texts serves the first type-ahead key after it.
    sortOrder.texts = comparator.access->takeTexts (*rows, column);
    rowsOutput.setValue (sorted);
}

//==============================================================================
void RowsSortByTableHeader::tableSortOrderChanged (juce::TableHeaderComponent* header)
{
    if (header == nullptr)
        return;

    const auto columnId = header->getSortColumnId();

    if (columnId == 0)
    {
        enabledInput.setValue (false);
        return;
    }

    auto* registry = lube::IdRegistry::getInstance();
    const auto name = registry != nullptr ? registry->getName (lube::Id (static_cast<std::uint64_t> (columnId))) : juce::String();
    const auto forwards = header->isSortedForwards();

    if (enabledInput.getValue() && ascendingInput.getValue() == forwards && columnInput.getValue() == name)
        return;

    ascendingInput.setValue (forwards);
    columnInput.setValue (name);
    enabledInput.setValue (true);
}

//==============================================================================
void RowsSortByColumnsFilter::getSortColumns (juce::StringArray& names)
{
    names.clear();
    names.add (columnInput.getValue());
}

void RowsSortByColumnsFilter::process()
{
    const auto rows = rowsInput.getValue();

    if (rows == nullptr || ! enabledInput.getValue())
    {
        passThrough();
        return;
    }

    juce::StringArray names;
    getSortColumns (names);
    auto* registry = lube::IdRegistry::getInstance();
    std::vector<lube::Id> columns;

    // No row has a value under the invalid id (an empty or unknown column name): such a column
    // orders nothing, and reading it from every row on each change of the rows is work lost.
    for (const auto& name : names)
        if (const auto id = registry != nullptr ? registry->getId (name) : lube::Id(); id.isValid())
            columns.push_back (id);

    core::Ref<SortedRows> sorted (new SortedRows (rows, &sortOrder));
    sortOrder.reset (rows->getSize());
    sortRowsWith (sortOrder, makeRowsComparator (columns, *rows, ascendingInput.getValue()));
    rowsOutput.setValue (sorted);
}

//==============================================================================
RowsIdFilter::RowsIdFilter()
{
    addInput (idsInput);
    idsInput.setValue ({});
}

void RowsIdFilter::process()
{
    const auto rows = rowsInput.getValue();

    if (rows == nullptr)
    {
        passThrough();
        return;
    }

    lube::IndexSelection positions;
    rows->getIndexes (idsInput.getValue(), positions);

    core::Ref<FilteredRows> filtered (new FilteredRows (rows));
    filtered->getFilter().keepOnly (positions);
    rowsOutput.setValue (filtered);
}

//==============================================================================
RowsCacheFilter::RowsCacheFilter()
{
    addInput (enabledInput);
    enabledInput.setValue (true);
}

void RowsCacheFilter::process()
{
    const auto rows = rowsInput.getValue();

    if (rows == nullptr || ! enabledInput.getValue())
    {
        passThrough();
        return;
    }

    rowsOutput.setValue (new CachedRows (rows));
}

//==============================================================================
RowsCountFilter::RowsCountFilter()
{
    addInput (rowsInput);
}

void RowsCountFilter::process()
{
    const auto rows = rowsInput.getValue();
    countOutput.setValue (rows != nullptr ? juce::String (rows->getSize()) : juce::String());
}

//==============================================================================
void FilteredRowsReducer::process()
{
    const auto input = rowsInput.getValue();
    std::vector<FilteredRows*> chain;

    for (auto* rows = input.get(); auto* filtered = dynamic_cast<FilteredRows*> (rows);)
    {
        chain.push_back (filtered);
        rows = filtered->getSource().get();
    }

    if (chain.size() < 2)
    {
        passThrough();
        return;
    }

    const auto base = chain.back()->getSource();
    core::Ref<FilteredRows> reduced (new FilteredRows (base));

    // From the outermost filter inwards: every position a layer's result excludes is excluded
    // at the source position it maps to one layer further in.
    auto current = chain.front()->getFilter();

    for (std::size_t layer = 1; layer < chain.size(); ++layer)
    {
        auto next = chain[layer]->getFilter();
        const auto size = current.getSize().getValue();

        // The mapping is read before any exclusion changes it.
        std::vector<lube::Index> excluded;

        for (std::int64_t p = 0; p < size; ++p)
            if (current.isFiltered (lube::Index (p)))
                if (const auto s = next.toSourcePosition (lube::Index (p)); s.isValid())
                    excluded.push_back (s);

        for (const auto s : excluded)
            next.remove (s);

        current = next;
    }

    reduced->getFilter() = current;
    rowsOutput.setValue (reduced);
}

} // namespace stuff

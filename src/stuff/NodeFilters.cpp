#include "stuff/NodeFilters.h"

#include "stuff/FilteredRows.h"
#include "stuff/NodeCommandProvider.h"
#include "stuff/Query.h"
#include "stuff/Row.h"

namespace stuff
{

ExtractNodeRows::ExtractNodeRows()
{
    addInput (nodeInput);
}

void ExtractNodeRows::process()
{
    const auto node = nodeInput.getValue();
    rowsOutput.setValue (node != nullptr ? core::Ref<Rows> (node->getRows()) : core::Ref<Rows>());
}

//==============================================================================
InvalidateRows::InvalidateRows()
{
    addInput (rowsInput);
}

InvalidateRows::~InvalidateRows()
{
    stopListening();
}

void InvalidateRows::stopListening()
{
    if (listenedTo != nullptr)
        listenedTo->removeListener (this);

    listenedTo = nullptr;
    held = nullptr;
}

void InvalidateRows::process()
{
    stopListening();
    held = rowsInput.getValue();

    if (held != nullptr)
    {
        listenedTo = held->getRootRows();

        if (listenedTo != nullptr)
            listenedTo->addListener (this);
    }

    rowsOutput.setValue (held);
}

void InvalidateRows::rowsChanged (Rows*) { rowsInput.invalidate(); }

void InvalidateRows::rowsRemoved (Rows*, const lube::IdSelection&) { rowsInput.invalidate(); }

void InvalidateRows::rowsAdded (Rows*, const lube::IdSelection&) { rowsInput.invalidate(); }

//==============================================================================
NodeSettingsProfile::NodeSettingsProfile()
{
    addInput (nodeInput);
}

void NodeSettingsProfile::process()
{
    const auto node = nodeInput.getValue();
    auto* provider = getNodeCommandProvider();
    profileOutput.setValue (node != nullptr && provider != nullptr ? provider->getProfileName (node->getUri()) : juce::String());
}

//==============================================================================
RowsIndexFilter::RowsIndexFilter()
{
    addInput (indicesInput);
    indicesInput.setValue (lube::IndexSelection());
}

void RowsIndexFilter::process()
{
    const auto rows = rowsInput.getValue();

    if (rows == nullptr)
    {
        passThrough();
        return;
    }

    core::Ref<FilteredRows> filtered (new FilteredRows (rows));

    // Taken at the rows' size: a selection made for more rows than there are now would
    // otherwise count positions that have no row.
    auto selection = indicesInput.getValue();
    selection.setSize (lube::Index (rows->getSize()));
    filtered->getFilter().keepOnly (selection);
    rowsOutput.setValue (filtered);
}

//==============================================================================
UriIndexFilter::UriIndexFilter()
{
    addInput (rowsInput);
    addInput (indicesInput);
    indicesInput.setValue (lube::IndexSelection());
}

void UriIndexFilter::process()
{
    auto* nodeRows = dynamic_cast<NodeRows*> (rowsInput.getPointer());
    const auto& selection = indicesInput.getValue();

    if (nodeRows == nullptr || selection.isEmpty())
    {
        uriOutput.setValue (Uri());
        return;
    }

    Uri node;
    nodeRows->getUri (node);
    uriOutput.setValue (node.isEmpty() ? Uri() : Uri (node, IndexSelectionQuery (selection)));
}

//==============================================================================
void RowCopy::copy (Row& destination, const Row& source)
{
    for (int c = 0; c < source.getColumnCount(); ++c)
        if (const auto column = source.getColumnId (c); destination.hasColumn (column))
            destination.setValue (column, source.getValue (column));
}

} // namespace stuff

#include "stuff/RowsEditor.h"

#include "stuff/Spotlight.h"

namespace stuff
{

NodeContentEditor::NodeContentEditor() : pipes::ComponentPortHolder (static_cast<juce::Component&> (*this)) { addPort (nodePort); }

NodeContentEditor::~NodeContentEditor() { removePort (nodePort); }

//==============================================================================
RowsEditor::RowsEditor() : rowsTable (new RowsTable())
{
    addAndMakeVisible (tableEditor);

    nodeRows.nodeInput.connectTo (nodePort, true);
    filtersEditor.rowsPort.connectTo (nodeRows.rowsOutput, true);
    rowsTable->rowsInput.connectTo (filtersEditor.outputRowsPort, true);
    tableEditorSettings.nodePort.connectTo (nodePort, true);
    selectionManager.firstRowsPort.connectTo (filtersEditor.thirdRowsPort, true);
    selectionManager.secondRowsPort.connectTo (filtersEditor.outputRowsPort, true);
    selectionManager.firstIdsPort.connectTo (tableEditor.firstIdsPort, true);
    selectionManager.secondIdsPort.connectTo (tableEditor.secondIdsPort, true);
    tableEditor.setTable (rowsTable.get());
    tableEditor.getHeader().addListener (&filtersEditor);

    // The spotlight's menu names the properties as the table's header does.
    filtersEditor.getSpotlight().setLabelSource ([this] (lube::Id id, const juce::String&)
    { return tableEditor.getHeader().getColumnName (static_cast<int> (id.getValue())); });
}

RowsEditor::~RowsEditor()
{
    tableEditor.getHeader().removeListener (&filtersEditor);
    filtersEditor.getSpotlight().setLabelSource ({});
    tableEditor.setTable (nullptr);
}

void RowsEditor::portsChanged()
{
    if (! hasChanged (&nodePort))
        return;

    // Asked once so that the rows exist before the filters pull them.
    if (const auto node = nodePort.getValue())
        node->getRows();
}

void RowsEditor::resized() { tableEditor.setBounds (getLocalBounds()); }

} // namespace stuff

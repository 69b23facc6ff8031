#pragma once

#include "stuff/FiltersEditor.h"
#include "stuff/NodeFilters.h"
#include "stuff/NodePort.h"
#include "stuff/RowsSelection.h"
#include "stuff/RowsTable.h"
#include "stuff/TableEditor.h"
#include "stuff/TableEditorSettings.h"

#include "core/Ref.h"
#include "lube/custom_components/CustomSurface.h"
#include "pipes/ComponentPortHolder.h"
#include "pipes/Input.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace stuff
{

/** A node's own content editor: a surface that shows the node on its node port, with an
    optional title bar that whoever places the editor shows above it. Its port holder works
    while the editor is showing. Message thread only. */
class NodeContentEditor : public lube::CustomSurface<juce::Component>, public pipes::ComponentPortHolder
{
public:
    NodeContentEditor();
    ~NodeContentEditor() override;

    pipes::Input<NodePort> nodePort;

    /** The bar shown above the editor; none here. */
    virtual juce::Component* getTitleBar() { return nullptr; }
};

/** The general content editor of a node whose content is a list of rows: the filters bar as
    its title bar and the rows table as its body. The node on the node port gives its rows,
    which pass through the filters bar's search and sort into the table; the table keeps its
    selection in node indexes and the selection manager publishes it. The filters bar follows
    the table header's sort order.

    The title bar is not a child of the editor: whoever places the editor shows it. Message
    thread only. Not copyable. */
class RowsEditor : public NodeContentEditor, public juce::DragAndDropContainer
{
public:
    RowsEditor();
    ~RowsEditor() override;

    juce::String getName() const override { return "RowsEditor"; }

    juce::Component* getTitleBar() override { return &filtersEditor; }
    void resized() override;

    FiltersEditor& getFiltersEditor() noexcept { return filtersEditor; }
    TableEditor& getTableEditor() noexcept { return tableEditor; }
    RowsTable& getRowsTable() const noexcept { return *rowsTable; }
    RowsEditorSelectionManager& getSelectionManager() noexcept { return selectionManager; }

protected:
    void portsChanged() override;

private:
    ExtractNodeRows nodeRows;
    FiltersEditor filtersEditor;
    TableEditor tableEditor;
    TableEditorSettings tableEditorSettings { tableEditor };
    core::Ref<RowsTable> rowsTable;
    RowsEditorSelectionManager selectionManager;

    JUCE_DECLARE_NON_COPYABLE (RowsEditor)
};

} // namespace stuff

#include "stuff/TableEditorHeader.h"

#include "stuff/Rows.h"
#include "stuff/RowsCommands.h"
#include "stuff/TableEditor.h"

#include <algorithm>

namespace stuff
{

TableEditorHeader::TableEditorHeader (TableEditor& owner) : lube::TableEditorHeader (owner), editor (owner) {}

TableEditorHeader::~TableEditorHeader() = default;

void TableEditorHeader::addMenuItems (juce::PopupMenu& menu, int columnIdClicked)
{
    const auto sortId = getSortColumnId();
    const auto rows = editor.getRows();

    if (sortId != 0 && columnIdClicked == sortId && rows != nullptr && rows->getOrderColumn().isValid())
    {
        renumberCommand = std::make_unique<RenumberRowsCommand> (editor.getNodeUri(),
                                                                 lube::Id (static_cast<std::uint32_t> (sortId)), isSortedForwards());
        menu.addItem (renumberItemId, TRANS ("Renumber Track Order"));
        menu.addSeparator();
    }

    const auto view = columnsViewInput.getValue();
    const ColumnsAccessor columns (view);

    if (editor.isAutoSizeMenuOptionShown())
    {
        // Without a view every column counts as resizable, as the header was built.
        const auto clicked = lube::Id (static_cast<std::uint32_t> (columnIdClicked));
        const bool resizable = view == nullptr || view->indexOfColumn (clicked) < 0 || columns.isHeaderResizable (clicked);
        menu.addItem (autoSizeColumnItemId, TRANS ("Auto-size this column"), columnIdClicked != 0 && resizable);
        menu.addItem (autoSizeAllItemId, TRANS ("Auto-size all columns"), getNumColumns (true) > 0);
    }

    menu.addItem (defaultItemId, TRANS ("Default"));
    menu.addSeparator();
    menu.addSectionHeader (TRANS ("Visible Properties"));

    if (view == nullptr)
        return;

    auto ids = view->getColumnIds();
    std::stable_sort (ids.begin(), ids.end(), [&columns] (lube::Id a, lube::Id b) { return columns.isMenuTextBefore (a, b); });

    for (const auto id : ids)
    {
        const auto itemId = static_cast<int> (static_cast<std::uint32_t> (id.getValue()));
        menu.addItem (itemId, columns.getColumnMenuText (id), itemId != sortId, columns.isColumnVisible (id));
    }
}

void TableEditorHeader::reactToMenuItem (int menuReturnId, int columnIdClicked)
{
    switch (menuReturnId)
    {
        case autoSizeColumnItemId: editor.autoSizeColumn (columnIdClicked); return;
        case autoSizeAllItemId: editor.autoSizeAllColumns(); return;
        case renumberItemId:
            if (renumberCommand != nullptr)
                renumberCommand->execute();
            return;
        case defaultItemId:
            if (auto* view = columnsViewInput.getPointer())
                notifyResetRequested (view);
            return;
        default: break;
    }

    if (menuReturnId != 0 && getIndexOfColumnId (menuReturnId, false) >= 0)
        setColumnVisible (menuReturnId, ! isColumnVisible (menuReturnId));
}

} // namespace stuff

#pragma once

#include "stuff/ColumnKinds.h"

#include "lube/ColumnsView.h"
#include "lube/Command.h"
#include "pipes/Input.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace stuff
{

class TableEditor;

/** The column header of the rows table: sorting is JUCE's (a click on a sortable column sorts
    by it, a second click reverses), and its right-click menu offers to renumber the rows'
    manual order after the current sort, to auto-size columns, to go back to the default
    columns, and every column of the columns view to show or hide ("Visible Properties").

    Its columns-view listeners (the column settings) hear "Default" as a reset request. Message
    thread only. Not copyable. */
class TableEditorHeader : public lube::TableEditorHeader, public lube::ColumnsViewNotifier
{
public:
    static constexpr int renumberItemId = 0xf836745;
    static constexpr int defaultItemId = 0xf836746;

    explicit TableEditorHeader (TableEditor& owner);
    ~TableEditorHeader() override;

    // The header's own listeners and the columns-view listeners, told apart by their type.
    using juce::TableHeaderComponent::addListener;
    using juce::TableHeaderComponent::removeListener;
    using lube::ColumnsViewNotifier::addListener;
    using lube::ColumnsViewNotifier::removeListener;

    /** The columns view whose columns the menu lists (the column settings connect it). */
    pipes::Input<ColumnsViewPort> columnsViewInput;

    /** "Renumber Track Order" and a separator, only on the sort column of rows with a manual
        order; the auto-size items when the table shows them; "Default" and a separator; the
        section "Visible Properties" with one item per column of the view, sorted by text in
        code-point order, the sort column's item disabled. */
    void addMenuItems (juce::PopupMenu& menu, int columnIdClicked) override;
    void reactToMenuItem (int menuReturnId, int columnIdClicked) override;

    /** The renumber command of the last menu that offered it (its sort as it was then). */
    lube::Command* getRenumberCommand() const noexcept { return renumberCommand.get(); }

private:
    TableEditor& editor;
    std::unique_ptr<lube::Command> renumberCommand;

    JUCE_DECLARE_NON_COPYABLE (TableEditorHeader)
};

} // namespace stuff

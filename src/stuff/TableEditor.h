#pragma once

#include "stuff/RowsTable.h"
#include "stuff/Uri.h"

#include "core/Ref.h"
#include "lube/Command.h"
#include "lube/TableEditor.h"
#include "lube/types/IdSelection.h"
#include "lube/types/IndexSelection.h"
#include "pipes/Input.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace stuff
{

class Rows;
class TableEditorHeader;

/** The table in which the browser shows a node's rows (a playlist's tracks, the collection, a
    folder on disk): the generic table editor over a RowsTable, with
    - type-ahead: letters typed less than 400 ms apart select the first shown row whose value
      in the sort column starts with them, in any letter case;
    - Delete and Backspace, and the right-click menu, through the program's rows command
      provider;
    - a selection kept in the positions of the node's own rows (node indexes), so that the same
      rows stay selected when the view's filter or sort changes, published on the selected-rows
      and cursor-row ports;
    - dragging the selected rows out as the address of those rows, kept in the drag-and-drop
      pool; reordering by dragging inside the table, which renumbers the manual-order column;
      drops of rows and nodes from elsewhere and of files, through the node command provider.

    A view index is a position in the table as shown; a node index a position in the node's
    rows. Message thread only. Not copyable. */
class TableEditor : public lube::TableEditor,
                    public lube::IndexSelectorListener,
                    public juce::DragAndDropTarget,
                    public juce::FileDragAndDropTarget
{
public:
    /** Empties the typed text when it fires: characters typed less than its delay apart
        collect. */
    class KeySequenceTimer : public juce::Timer
    {
    public:
        explicit KeySequenceTimer (juce::String& typedText) : text (typedText) {}
        void timerCallback() override;

    private:
        juce::String& text;
    };

    static constexpr int keySequenceDelay = 400;
    static constexpr int headerHeight = 25;
    static constexpr juce::uint32 dropLineColour = 0xffd3d3d3;
    /** The drop action of rows and nodes dragged onto the table. */
    static constexpr int dropAction = 16;

    TableEditor();
    /** Publishes empty selections on the selected-rows and cursor-row ports. */
    ~TableEditor() override;

    /** Followed by the rows editor's selection manager; the editor neither reads nor writes
        them. */
    pipes::Input<lube::IdSelectionPort> firstIdsPort;
    pipes::Input<lube::IdSelectionPort> secondIdsPort;
    /** The selection in node indexes. */
    pipes::Input<lube::IndexSelectionPort> selectedRowsPort;
    /** The row under the row cursor, in node indexes. */
    pipes::Input<lube::IndexSelectionPort> cursorRowPort;

    /** The table set on the editor, decorations unwrapped, when it is a RowsTable. */
    RowsTable* getRowsTable() const;
    /** The rows on the rows table's input, or null. */
    core::Ref<Rows> getRows() const;
    TableEditorHeader& getEditorHeader() const;

    /** The address of the node that owns the rows; empty without rows. */
    Uri getNodeUri() const;
    /** The node's address with a query for the node indexes; empty without rows. */
    Uri getUriForSelection (const lube::IndexSelection& nodeSelection) const;
    /** The address of the selected rows: what commands act on. */
    Uri getUri() const { return getUriForSelection (nodeSelection); }
    Uri getUriForViewSelection (const lube::IndexSelection& viewSelection) const;
    Uri getUriForShownRows() const;

    /** Moves the rows at the view indexes, keeping their order, before the row that is at the
        insertion index now (the count: to the end), and numbers the manual-order column in
        the new order: 1 to n from the top when sorted ascending (the order column becomes the
        sort column when there is none), n to 1 when sorted descending. */
    void moveRows (const lube::IndexSelection& viewSelection, int insertionIndex);

    const lube::IndexSelection& getNodeSelection() const noexcept { return nodeSelection; }
    /** Selects the rows at the node indexes (sized to the node's rows as they are now), in the
        view as far as it shows them already; once the view is rebuilt for the node's new rows
        (it follows a change of the members a loop turn later), it shows all of them. */
    void selectNodeRows (const lube::IndexSelection& nodeIndexes);
    bool isDropLineShown() const noexcept { return dropLineShown; }
    juce::Line<float> getDropLine() const noexcept { return dropLine; }
    const juce::String& getTypedText() const noexcept { return typedText; }
    void setBrowseColumn (lube::Id column) noexcept { browseColumn = column; }

    //==============================================================================
    const lube::Id& getBrowsableId() const override { return browseColumn; }
    /** Rows removed from the node leave at most one row selected (the first that was, or the
        new last row); the node selection is mapped into the view. */
    void selectionRebuilt (lube::IndexSelection& rebuilt) override;
    /** The rows table's input holds the rows it shows, with the same count. */
    bool isContentPaintable() const override;
    void cursorRowChanged (lube::Index row) override;
    void showRowMenu (lube::Index row) override;
    /** The key under which the pool keeps the address of the selected rows. */
    juce::String getDragDescription() const override;

    bool keyPressed (const juce::KeyPress& key) override;
    void paintOverChildren (juce::Graphics& g) override;

    void selectionChanged (lube::IndexSelector* selector, const lube::IndexSelection& selection) override;

    void tableChanged (lube::Table* changed) override;
    void cellChanged (lube::Table* changed, lube::Index row, lube::Id column) override;
    void rowChanged (lube::Table* changed, lube::Index row) override;

    bool isInterestedInDragSource (const SourceDetails& details) override;
    void itemDragMove (const SourceDetails& details) override;
    void itemDragExit (const SourceDetails& details) override;
    void itemDropped (const SourceDetails& details) override;
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

private:
    /** The beginnings of the sort column's texts in the order shown, side by side, folded as
        the type-ahead's search folds them: a key compares a few letters per row in one pass
        over contiguous memory instead of reaching into every row. Made on the first key after
        the rows, the sort column or a value changed. */
    struct TypeAheadIndex
    {
        static constexpr std::size_t width = 12;
        /** A row whose value is no plain text: the search itself decides. */
        static constexpr std::uint8_t notText = 255;

        const Rows* rows = nullptr;
        int count = -1;
        int column = 0;
        std::vector<char32_t> prefixes;
        /** Each row's folded length, at most width + 1 (longer), or notText. */
        std::vector<std::uint8_t> lengths;

        void clear() { rows = nullptr; count = -1; prefixes.clear(); lengths.clear(); }
        void build (const Rows& shown, int sortColumn);
    };

    bool handleDeleteKey (const juce::KeyPress& key);
    bool handleTypeAhead (const juce::KeyPress& key);
    /** The row under the point (in the editor's coordinates), as a drop onto it. */
    int findDropRow (juce::Point<int> point, bool fromThisTable) const;
    void updateDropLine (juce::Point<int> point, bool fromThisTable);
    void hideDropLine();
    void repaintDropLine();
    void publish (pipes::Input<lube::IndexSelectionPort>& port, const lube::IndexSelection& selection);
    lube::IndexSelection toNodeSelection (const lube::IndexSelection& viewSelection) const;
    lube::IndexSelection toViewSelection (const lube::IndexSelection& nodeIndexes) const;

    bool dropLineShown = false;
    juce::Line<float> dropLine;
    std::unique_ptr<lube::Command> pendingKeyCommand;
    lube::Id browseColumn;
    juce::String typedText;
    KeySequenceTimer keySequenceTimer { typedText };
    lube::IndexSelection nodeSelection;
    mutable lube::IndexSelection dragNodeSelection;
    mutable lube::IndexSelection dragViewSelection;
    TypeAheadIndex typeAhead;

    JUCE_DECLARE_NON_COPYABLE (TableEditor)
};

} // namespace stuff

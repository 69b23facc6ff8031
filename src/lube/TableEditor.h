#pragma once

#include "core/Ref.h"
#include "lube/Cell.h"
#include "lube/CellPosition.h"
#include "lube/IndexSelector.h"
#include "lube/ValueEditor.h"
#include "lube/Table.h"
#include "lube/custom_components/CustomSurface.h"
#include "lube/types/IndexSelection.h"
#include "vice/Browsable.h"
#include "vice/FocusChangeRefresher.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>

namespace lube
{

class CellEditor;

/** The generic table editor: a juce::TableListBox (named "table") over a lube::Table, with a
    style surface. It keeps the selected rows (the list's own selection only mirrors them), one
    current cell that keyboard and mouse move, and a cell editor laid over the current cell
    while the user edits it in place. What keys and clicks do depends on the current editing
    state: inactive, row selection or cell edition. Its list model paints the table's rows and
    cells and turns clicks into events of the state. Not copyable. Message thread only. */
class TableEditor : public CustomSurface<juce::TableListBox>,
                    public TableListener,
                    public IndexSelector,
                    public ValueEditorListener,
                    public vice::BrowsableComponent
{
public:
    /** Directions of the move event. */
    enum Direction
    {
        up = 2,
        down = 3
    };

    /** One editing state of the editor's cell-editing state machine. A state is shared by every
        editor and keeps nothing of its own; each event gets the editor first. Every event does
        nothing here. */
    class State
    {
    public:
        virtual ~State() = default;

        /** kind 0 plain click, 1 shift-click, 2 control-click, 3 right-button click, 4 second
            plain click on the same cell within 1200 ms, or a double click. */
        virtual void cellEvent (TableEditor& editor, const CellPosition& cell, int kind);
        /** direction up or down; extend 1 to extend the selection. */
        virtual void moveBy (TableEditor& editor, int direction, Index count, int extend);
        virtual void activate (TableEditor& editor);
        /** A click on the list's background, or the end of an edit. */
        virtual void leave (TableEditor& editor);
        virtual void tableChanged (TableEditor& editor);
        virtual void selectAll (TableEditor& editor);
        virtual void enter (TableEditor& editor);
        virtual void exit (TableEditor& editor);
    };

    /** No selection; the first click or key starts row selection. */
    class InactiveState;
    /** Rows selected by clicks and keys, one current cell. */
    class RowSelectionState;
    /** The current cell edited in place; keys go to its value editor. */
    class CellEditionState;

    static State& getInactiveState();
    static State& getRowSelectionState();
    static State& getCellEditionState();

    /** Turns two plain clicks on the same cell within 1200 ms into an edit event (kind 4). */
    class ClickTracker
    {
    public:
        /** The milliseconds since an arbitrary start, wrapping at 2^32. */
        using Clock = std::function<std::uint32_t()>;

        static constexpr std::uint32_t editInterval = 1200;

        explicit ClickTracker (TableEditor& editor);

        /** After a plain click on the cell was given to the state: the second click on the same
            cell within the interval sends the edit event and forgets; any other click is
            remembered with the current time. */
        void plainClick (const CellPosition& cell);

        /** Forgets the remembered click. */
        void reset();

        /** The time source; the system's millisecond counter unless a test replaces it. */
        void setClock (Clock newClock) { clock = std::move (newClock); }

        const CellPosition& getLastCell() const noexcept { return lastCell; }
        std::uint32_t getLastTime() const noexcept { return lastTime; }

    private:
        TableEditor& editor;
        CellPosition lastCell;
        std::uint32_t lastTime = 0;
        Clock clock;
    };

    /** The list model through which the editor paints its table and hears clicks. All painting
        and click handling does nothing while the editor's isContentPaintable answers false. */
    class Model : public juce::TableListBoxModel
    {
    public:
        explicit Model (TableEditor& editor);

        /** The font height of a row's cell text: (height + 15) / 2, at least 10. */
        static int getCellFontHeight (int rowHeight) noexcept;
        /** Where a cell's text goes: the font's height, centred (rounding up). */
        static juce::Rectangle<int> getCellTextArea (int width, int height) noexcept;

        int getNumRows() override;
        /** The table's colour for the row, with a line under a selected row and under the last
            row. Drops the cached text colour. */
        void paintRowBackground (juce::Graphics& g, int rowNumber, int width, int height, bool rowIsSelected) override;
        /** The cell's value as text, and a line on the cell's right edge. Nothing for a column
            scrolled out of view or a row past the end. */
        void paintCell (juce::Graphics& g, int rowNumber, int columnId, int width, int height, bool rowIsSelected) override;
        void cellClicked (int rowNumber, int columnId, const juce::MouseEvent& event) override;
        void cellDoubleClicked (int rowNumber, int columnId, const juce::MouseEvent& event) override;
        void backgroundClicked (const juce::MouseEvent& event) override;
        void sortOrderChanged (int newSortColumnId, bool isForwards) override;
        /** Wide enough for the column's widest value and for its header name. */
        int getColumnAutoSizeWidth (int columnId) override;
        juce::String getCellTooltip (int rowNumber, int columnId) override;
        /** The editor's drag description when it is, or lies in, a drag-and-drop container and
            has a table; otherwise the empty text. */
        juce::var getDragSourceDescription (const juce::SparseSet<int>& currentlySelectedRows) override;

        ClickTracker& getClickTracker() noexcept { return clicks; }

        /** The text colour of the row's cells, cached for one row until the next row
            background is painted. */
        juce::Colour getCellTextColour (int row);

    private:
        TableEditor& editor;
        ClickTracker clicks;
        int cachedTextRow = -1;
        juce::Colour cachedTextColour;
    };

    TableEditor();
    ~TableEditor() override;

    /** The table to show (null for none): listened to, the selection sized to its rows, the
        state reset to inactive and the current cell put on it. The header's columns are the
        column set owner's to fill. Answers true. */
    virtual bool setSubject (Table* newTable);
    void clearSubject() { setSubject (nullptr); }
    /** The same. */
    void setTable (Table* newTable) { setSubject (newTable); }
    Table* getTable() const noexcept { return table.get(); }

    /** The id of the column whose texts device displays browse; invalid here. */
    virtual const Id& getBrowsableId() const;
    /** After the selection was rebuilt for a new or changed table; a subclass may restore a
        selection here. Nothing by default. */
    virtual void selectionRebuilt (IndexSelection& rebuilt) { juce::ignoreUnused (rebuilt); }
    /** Asked before rows are painted or clicks handled; true here. */
    virtual bool isContentPaintable() const { return true; }
    virtual void rowActivated (Index row) { juce::ignoreUnused (row); }
    virtual void showRowMenu (Index row) { juce::ignoreUnused (row); }
    /** After a move by keys or browsing put the current cell on another row; nothing here. */
    virtual void cursorRowChanged (Index row) { juce::ignoreUnused (row); }
    /** What a drag of the selected rows carries: the text form of the selection here. */
    virtual juce::String getDragDescription() const;

    //==============================================================================
    /** The selected rows, sized to the table's row count. */
    IndexSelection getSelection() const override { return selection; }
    /** Copies the selection; a single row becomes the current row. */
    void setSelection (const IndexSelection& newSelection) override;

    Cell& getCell() const noexcept { return *cell; }
    const CellPosition& getCurrentCell() const noexcept { return cell->getAddress(); }
    Id getCurrentRowId() const noexcept { return currentRowId; }
    CellEditor& getCellEditor() const noexcept { return *cellEditor; }

    /** The editor or one of its children has the keyboard focus. */
    bool hasFocus() const { return hasKeyboardFocus (true); }

    /** The row's background: the table's colour for the row, selected when the selection holds
        it, active while the editor has the focus. Transparent without a table. */
    juce::Colour rowBackgroundColour (int row) const;

    /** The part of the list's content the viewport shows, left to right, in the header's
        coordinates. */
    juce::Range<int> getVisibleHorizontalRange() const;

    /** The current editing state, shared and not owned. */
    State& getState() const noexcept { return *state; }

    //==============================================================================
    // The operations of the editing states.
    /** Leaves the current state and makes the inactive one current without entering it; hides
        the cell editor and clears the selection. */
    void resetState();
    /** Leaves the current state, then enters the next. */
    void changeState (State& next);
    void setCurrentCell (const CellPosition& address);
    void selectOnlyCurrentRow();
    void addCurrentRow();
    /** Answers whether the row is now selected. */
    bool toggleRow (Index row);
    /** Adds the rows between the current row and the row (both clamped to the table). */
    void extendSelectionTo (Index row);
    void selectAll();
    void clearSelection();
    void moveUp (Index count, bool wrap);
    void moveDown (Index count, bool wrap);
    void moveTo (Index row);
    bool isRowSelected (Index row) const { return selection.contains (row); }
    /** The current cell's area in the list's row content; empty for no current cell. */
    juce::Rectangle<int> getCellEditorBounds() const;
    /** Row height + delta within 10..64 (delta 0: 16); the header 1.75 times as high. */
    void adjustRowHeight (int delta);
    void scrollRowIntoView (Index row);

    //==============================================================================
    bool keyPressed (const juce::KeyPress& key) override;
    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    void listWasScrolled() override;
    void tableColumnsChanged (juce::TableHeaderComponent* header) override;
    void tableColumnsResized (juce::TableHeaderComponent* header) override;
    void tableSortOrderChanged (juce::TableHeaderComponent* header) override;
    void tableColumnDraggingChanged (juce::TableHeaderComponent* header, int columnIdNowBeingDragged) override;
    void paint (juce::Graphics& g, const Style& style) override;
    void relayout() override;

    void tableChanged (Table*) override;
    void cellChanged (Table*, Index row, Id column) override;
    void rowChanged (Table*, Index row) override;

    void valueEdited (ValueEditor* editor) override;

    void activeStateChanged (bool nowActive) override;
    void browse (int delta) override;
    void getBrowseTexts (juce::StringArray& texts, int count) override;
    juce::String getCurrentItemText() override;

    Model& getModel() noexcept { return *model; }

    /** Sets the list's selected rows from the selection, quietly. */
    void syncListSelection();

    /** While the selection is rebuilt after the table changed: the selection notified then is
        the rebuilt one, not a choice of the user's. */
    bool isRebuildingSelection() const noexcept { return selectionUpdating; }

private:
    void rememberCurrentRow();
    void placeCellEditor();
    void notifySelectionChanged() { IndexSelector::notifySelectionChanged (selection); }

    std::unique_ptr<Model> model;
    bool selectionUpdating = false;
    IndexSelection selection;
    Id currentRowId;
    core::Ref<Cell> cell;
    core::Ref<Table> table;
    std::unique_ptr<CellEditor> cellEditor;
    std::unique_ptr<vice::FocusChangeRefresher> focusRefresher;
    State* state = nullptr;

    JUCE_DECLARE_NON_COPYABLE (TableEditor)
};

} // namespace lube

#pragma once

#include "core/Ref.h"
#include "lube/CellPosition.h"
#include "lube/Table.h"
#include "lube/custom_components/CustomSurface.h"
#include "lube/types/IndexSelection.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>

namespace lube
{

/** The generic table editor: a juce::TableListBox (named "table") over a lube::Table, with a
    style surface. Its list model paints the table's rows and cells and turns clicks into events
    of the editor's current editing state; the editor follows its table's change
    notifications. Not copyable. Message thread only. */
class TableEditor : public CustomSurface<juce::TableListBox>, public TableListener
{
public:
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
        /** A click on the list's background. */
        virtual void leave (TableEditor& editor);
    };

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

    /** The table to show (null for none): taken with a reference, listened to, and the list
        content rebuilt. */
    virtual void setTable (Table* newTable);
    Table* getTable() const noexcept { return table.get(); }

    /** The selected rows, sized to the table's row count. */
    IndexSelection getSelection() const;

    /** The editor or one of its children has the keyboard focus. */
    bool hasFocus() const { return hasKeyboardFocus (true); }

    /** The row's background: the table's colour for the row, selected when the selection holds
        it, active while the editor has the focus, from the editor's look-and-feel. Transparent
        without a table. */
    juce::Colour rowBackgroundColour (int row) const;

    /** The part of the list's content the viewport shows, left to right, in the header's
        coordinates. */
    juce::Range<int> getVisibleHorizontalRange() const;

    /** Asked before rows are painted or clicks handled; true here. */
    virtual bool isContentPaintable() const { return true; }

    /** What a drag of the selected rows carries: the text form of the selection here. */
    virtual juce::String getDragDescription() const;

    /** The current editing state, shared and not owned; a do-nothing state at first. */
    State& getState() const noexcept { return *state; }
    void changeState (State& newState) noexcept { state = &newState; }

    Model& getModel() noexcept { return *model; }

    /** The list content follows the table: rebuilt when the table changed, the row repainted
        when a row or cell changed. */
    void tableChanged (Table*) override;
    void cellChanged (Table*, Index row, Id column) override;
    void rowChanged (Table*, Index row) override;

private:

    std::unique_ptr<Model> model;
    core::Ref<Table> table;
    State* state;

    JUCE_DECLARE_NON_COPYABLE (TableEditor)
};

} // namespace lube

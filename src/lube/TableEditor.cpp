#include "lube/TableEditor.h"

#include "lube/CellEditor.h"
#include "lube/ColumnsView.h"

#include "lube/LubeLookAndFeel.h"
#include "lube/LubeLookAndFeelColourCatalog.h"

#include <algorithm>

namespace lube
{

namespace
{
using Catalog = LubeLookAndFeelColourCatalog;
} // namespace

//==============================================================================
void TableEditor::State::cellEvent (TableEditor&, const CellPosition&, int) {}
void TableEditor::State::moveBy (TableEditor&, int, Index, int) {}
void TableEditor::State::activate (TableEditor&) {}
void TableEditor::State::leave (TableEditor&) {}
void TableEditor::State::tableChanged (TableEditor&) {}
void TableEditor::State::selectAll (TableEditor&) {}
void TableEditor::State::enter (TableEditor&) {}
void TableEditor::State::exit (TableEditor&) {}

class TableEditor::InactiveState : public TableEditor::State
{
public:
    void enter (TableEditor& editor) override
    {
        editor.getCellEditor().setVisible (false);
        editor.clearSelection();
    }

    void cellEvent (TableEditor& editor, const CellPosition& address, int kind) override
    {
        if (kind == 4)
        {
            editor.changeState (getCellEditionState());
            getCellEditionState().cellEvent (editor, address, 4);
            return;
        }

        editor.changeState (getRowSelectionState());
        editor.setCurrentCell (address);
        editor.selectOnlyCurrentRow();
        editor.scrollRowIntoView (address.getRow());

        if (kind == 3)
            editor.getState().cellEvent (editor, address, 3);
    }

    void moveBy (TableEditor& editor, int direction, Index count, int extend) override
    {
        editor.changeState (getRowSelectionState());
        editor.getState().moveBy (editor, direction, count, extend);
    }

    void activate (TableEditor& editor) override { editor.changeState (getRowSelectionState()); }

    void selectAll (TableEditor& editor) override
    {
        editor.changeState (getRowSelectionState());
        editor.selectAll();
    }
};

class TableEditor::RowSelectionState : public TableEditor::State
{
public:
    void enter (TableEditor& editor) override
    {
        if (editor.getCurrentCell().getRow().isValid())
            editor.selectOnlyCurrentRow();
    }

    void exit (TableEditor& editor) override { editor.clearSelection(); }

    void cellEvent (TableEditor& editor, const CellPosition& address, int kind) override
    {
        const auto row = address.getRow();

        switch (kind)
        {
            case 0:
                editor.setCurrentCell (address);
                editor.selectOnlyCurrentRow();
                editor.scrollRowIntoView (row);
                break;

            case 1:
                editor.extendSelectionTo (row);
                editor.setCurrentCell (address);
                editor.scrollRowIntoView (row);
                break;

            case 2:
            {
                const bool wasCurrent = row == editor.getCurrentCell().getRow();
                const bool nowSelected = editor.toggleRow (row);

                if (wasCurrent && ! nowSelected)
                {
                    reanchor (editor);
                    editor.scrollRowIntoView (row);
                }
                else if (nowSelected)
                {
                    editor.setCurrentCell (address);
                }
                break;
            }

            case 3:
                if (! editor.isRowSelected (row))
                {
                    editor.setCurrentCell (address);
                    editor.selectOnlyCurrentRow();
                }
                editor.showRowMenu (editor.getCurrentCell().getRow());
                break;

            case 4:
                if (auto* table = editor.getTable(); table != nullptr && table->isCellEditable (address))
                {
                    editor.changeState (getCellEditionState());
                    getCellEditionState().cellEvent (editor, address, 4);
                }
                break;

            default:
                break;
        }
    }

    void moveBy (TableEditor& editor, int direction, Index count, int extend) override
    {
        const auto current = editor.getCurrentCell().getRow().getValue();

        if (extend == 1)
        {
            if (direction == up)
            {
                editor.extendSelectionTo (Index (current - count.getValue()));
                editor.moveUp (count, false);
            }
            else
            {
                editor.extendSelectionTo (Index (current + count.getValue()));
                editor.moveDown (count, false);
            }
            return;
        }

        if (direction == up)
            editor.moveUp (count, true);
        else
            editor.moveDown (count, true);

        editor.selectOnlyCurrentRow();
    }

    void activate (TableEditor& editor) override { editor.rowActivated (editor.getCurrentCell().getRow()); }
    void leave (TableEditor& editor) override { editor.changeState (getInactiveState()); }

    void tableChanged (TableEditor& editor) override
    {
        const auto& current = editor.getCurrentCell();

        if (! current.isValid())
        {
            editor.changeState (getInactiveState());
            return;
        }

        const auto row = current.getRow();

        if (! editor.isRowSelected (row))
            reanchor (editor);

        editor.scrollRowIntoView (row);
    }

    void selectAll (TableEditor& editor) override { editor.selectAll(); }

private:
    static void reanchor (TableEditor& editor)
    {
        const auto selected = editor.getSelection();

        if (selected.isEmpty())
            editor.changeState (getInactiveState());
        else
            editor.setCurrentCell (CellPosition (selected.getFirst(), editor.getCurrentCell().getColumn()));
    }
};

class TableEditor::CellEditionState : public TableEditor::State
{
public:
    void enter (TableEditor& editor) override
    {
        editor.selectOnlyCurrentRow();
        editor.getCellEditor().showAndBeginEditing();
    }

    void exit (TableEditor& editor) override { editor.getCellEditor().setVisible (false); }

    void cellEvent (TableEditor& editor, const CellPosition& address, int kind) override
    {
        if (kind == 4)
        {
            editor.setCurrentCell (address);
            return;
        }

        editor.changeState (getRowSelectionState());

        if (kind == 3)
        {
            if (! editor.isRowSelected (address.getRow()))
            {
                editor.setCurrentCell (address);
                editor.selectOnlyCurrentRow();
            }
            editor.showRowMenu (editor.getCurrentCell().getRow());
        }
    }

    void leave (TableEditor& editor) override { editor.changeState (getRowSelectionState()); }
    void tableChanged (TableEditor& editor) override { editor.changeState (getRowSelectionState()); }
};

TableEditor::State& TableEditor::getInactiveState()
{
    static InactiveState state;
    return state;
}

TableEditor::State& TableEditor::getRowSelectionState()
{
    static RowSelectionState state;
    return state;
}

TableEditor::State& TableEditor::getCellEditionState()
{
    static CellEditionState state;
    return state;
}

//==============================================================================
TableEditor::ClickTracker::ClickTracker (TableEditor& owner)
    : editor (owner), clock ([] { return juce::Time::getMillisecondCounter(); })
{
}

void TableEditor::ClickTracker::plainClick (const CellPosition& cell)
{
    const auto now = clock();

    // Unsigned difference: correct across the counter's wrap.
    if (lastCell.isValid() && lastCell == cell && now - lastTime < editInterval)
    {
        reset();
        editor.getState().cellEvent (editor, cell, 4);
        return;
    }

    lastCell = cell;
    lastTime = now;
}

void TableEditor::ClickTracker::reset()
{
    lastCell = CellPosition();
    lastTime = 0;
}

//==============================================================================
TableEditor::Model::Model (TableEditor& owner) : editor (owner), clicks (owner)
{
}

int TableEditor::Model::getCellFontHeight (int rowHeight) noexcept
{
    return std::max ((rowHeight + 15) / 2, 10);
}

juce::Rectangle<int> TableEditor::Model::getCellTextArea (int width, int height) noexcept
{
    const auto fontHeight = getCellFontHeight (height);
    // An arithmetic shift, so that a font taller than the row sits half its excess above it.
    return { 0, (height - fontHeight) >> 1, width, fontHeight };
}

int TableEditor::Model::getNumRows()
{
    auto* table = editor.getTable();
    return table != nullptr ? static_cast<int> (table->getRowCount().getValue()) : 0;
}

void TableEditor::Model::paintRowBackground (juce::Graphics& g, int rowNumber, int width, int height, bool)
{
    if (! editor.isContentPaintable())
        return;

    cachedTextRow = -1;

    auto* table = editor.getTable();

    if (table == nullptr)
        return;

    const auto rows = getNumRows();
    const bool inSelection = rows > 0 && editor.isRowSelected (Index (rowNumber));

    g.fillAll (editor.rowBackgroundColour (rowNumber));

    const auto lines = editor.findColour (Catalog::tableEditorLinesColourId);

    if (inSelection)
    {
        g.setColour (lines);
        g.drawHorizontalLine (height - 1, 0.0f, static_cast<float> (width));
    }

    if (rowNumber == rows - 1)
    {
        const juce::Graphics::ScopedSaveState saved (g);
        g.setColour (lines);
        g.drawHorizontalLine (height - 1, 0.0f, static_cast<float> (width));
    }
}

juce::Colour TableEditor::Model::getCellTextColour (int row)
{
    if (row == cachedTextRow)
        return cachedTextColour;

    cachedTextRow = row;

    auto* table = editor.getTable();
    int colourId;

    if (table != nullptr && ! table->isRowEnabled (Index (row)))
        colourId = Catalog::tableEditorDisabledRowTextColourId;
    else if (editor.isRowSelected (Index (row)))
        colourId = Catalog::tableEditorActiveHighlightedTextColourId;
    else
        colourId = (row & 1) == 0 ? Catalog::tableEditorRowTextColourId : Catalog::tableEditorRowAlternateTextColourId;

    cachedTextColour = editor.findColour (colourId);
    return cachedTextColour;
}

void TableEditor::Model::paintCell (juce::Graphics& g, int rowNumber, int columnId, int width, int height, bool)
{
    if (! editor.isContentPaintable())
        return;

    auto& header = editor.getHeader();
    const auto column = header.getColumnPosition (header.getIndexOfColumnId (columnId, true));
    const auto visible = editor.getVisibleHorizontalRange();
    const auto shown = [&visible] (int x) { return x >= visible.getStart() && x <= visible.getEnd(); };

    if (! shown (column.getX()) && ! shown (column.getRight()))
        return;

    auto* table = editor.getTable();

    if (table == nullptr || rowNumber < 0 || rowNumber >= getNumRows())
        return;

    const CellPosition cell (Index (rowNumber), Id (static_cast<std::uint64_t> (columnId)));
    const auto value = table->getCellValue (cell);

    // Value texts take their colour from the look-and-feel: lend it the table's colour for the
    // row while the cell paints.
    auto& lookAndFeel = editor.getLookAndFeel();
    const auto previousTextColour = lookAndFeel.findColour (LubeLookAndFeel::valueTextColourId);
    lookAndFeel.setColour (LubeLookAndFeel::valueTextColourId, table->getRowTextColour (cell.getRow(), lookAndFeel));

    auto style = editor.getStyle();
    style.setFont (juce::Font (static_cast<float> (getCellFontHeight (height)), juce::Font::plain));
    style.setColour (getCellTextColour (rowNumber));
    style.setLookAndFeel (&lookAndFeel);
    paintValueText (value, g, getCellTextArea (width, height), style);

    lookAndFeel.setColour (LubeLookAndFeel::valueTextColourId, previousTextColour);

    g.setColour (editor.findColour (Catalog::tableEditorLinesColourId));
    g.drawVerticalLine (width - 1, 0.0f, static_cast<float> (height));
}

void TableEditor::Model::cellClicked (int rowNumber, int columnId, const juce::MouseEvent& event)
{
    // The list has already chosen rows of its own by now: whatever the state does, the list
    // shows the editor's selection again.
    const juce::ScopeGuard resync { [this] { editor.syncListSelection(); } };

    if (! editor.isContentPaintable())
        return;

    const auto& mods = event.mods;
    const int kind = mods.isRightButtonDown() ? 3 : mods.isCommandDown() ? 2 : mods.isShiftDown() ? 1 : 0;
    const CellPosition cell (Index (rowNumber), Id (static_cast<std::uint64_t> (columnId)));

    if (kind != 0)
    {
        clicks.reset();
        editor.getState().cellEvent (editor, cell, kind);
        return;
    }

    editor.getState().cellEvent (editor, cell, 0);
    clicks.plainClick (cell);
}

void TableEditor::Model::cellDoubleClicked (int rowNumber, int columnId, const juce::MouseEvent&)
{
    const juce::ScopeGuard resync { [this] { editor.syncListSelection(); } };

    if (! editor.isContentPaintable())
        return;

    if (editor.getTable() == nullptr || rowNumber < 0 || rowNumber >= getNumRows())
        return;

    clicks.reset();
    editor.getState().cellEvent (editor, CellPosition (Index (rowNumber), Id (static_cast<std::uint64_t> (columnId))), 4);
}

void TableEditor::Model::backgroundClicked (const juce::MouseEvent&)
{
    const juce::ScopeGuard resync { [this] { editor.syncListSelection(); } };

    if (! editor.isContentPaintable())
        return;

    editor.getState().leave (editor);
}

void TableEditor::Model::sortOrderChanged (int, bool)
{
    editor.updateContent();
    editor.syncListSelection();
}

int TableEditor::Model::getColumnAutoSizeWidth (int columnId)
{
    auto* table = editor.getTable();

    if (table == nullptr)
        return 0;

    auto style = editor.getStyle();
    style.setFont (juce::Font (static_cast<float> (editor.getRowHeight() - 2), juce::Font::plain));
    style.setLookAndFeel (&editor.getLookAndFeel());
    const auto widest = table->getMaximumWidth (Id (static_cast<std::uint64_t> (columnId)), style);

    const auto& header = editor.getHeader();
    const auto headerHeight = header.getHeight();
    const juce::Font nameFont (static_cast<float> (headerHeight) / 2.0f, juce::Font::bold);
    const auto nameWidth = nameFont.getStringWidth (header.getColumnName (columnId));
    const auto margin = juce::roundToInt (headerHeight * 0.35 * 1.25 + 16.0);

    return std::max (nameWidth + margin, widest + 6);
}

juce::String TableEditor::Model::getCellTooltip (int, int)
{
    return {};
}

juce::var TableEditor::Model::getDragSourceDescription (const juce::SparseSet<int>&)
{
    const bool inContainer = dynamic_cast<juce::DragAndDropContainer*> (&editor) != nullptr
                          || juce::DragAndDropContainer::findParentDragContainerFor (&editor) != nullptr;

    if (inContainer && editor.getTable() != nullptr)
        return editor.getDragDescription();

    return juce::String();
}

//==============================================================================
TableEditor::TableEditor()
    : CustomSurface<juce::TableListBox> ("table"), vice::BrowsableComponent (static_cast<juce::Component&> (*this))
{
    model = std::make_unique<Model> (*this);
    cell = new Cell();
    cellEditor = std::make_unique<CellEditor> (*this);
    focusRefresher = std::make_unique<vice::FocusChangeRefresher> (*this);
    setMultipleSelectionEnabled (true);
    cellEditor->setSubject (cell.get());
    cellEditor->addValueEditorListener (this);
    cellEditor->setAlwaysOnTop (true);
    getViewport()->getViewedComponent()->addChildComponent (*cellEditor);
    setHeader (std::make_unique<TableEditorHeader> (*this));
    setModel (model.get());
    adjustRowHeight (0);
    resetState();
}

TableEditor::~TableEditor()
{
    cellEditor->removeValueEditorListener (this);
    setModel (nullptr);
    model.reset();
    cellEditor.reset();

    if (table != nullptr)
        table->removeTableListener (this);

    table = nullptr;
    cell->clearSubject();
    cell = nullptr;
}

bool TableEditor::setSubject (Table* newTable)
{
    if (table != nullptr)
        table->removeTableListener (this);

    cell->clearSubject();
    selection.setSize (Index (0));
    selection.clear();
    getHeader().removeAllColumns();

    core::Ref<Table> keep (newTable);
    table = keep;

    if (table != nullptr)
    {
        table->addTableListener (this);
        selection.setSize (table->getRowCount());
    }

    updateContent();
    autoSizeAllColumns();
    placeCellEditor();
    rememberCurrentRow();
    resetState();
    cell->setSubject (table.get());
    rememberCurrentRow();
    syncListSelection();
    repaint();
    return true;
}

const Id& TableEditor::getBrowsableId() const
{
    static const Id none;
    return none;
}

juce::String TableEditor::getDragDescription() const
{
    return selection.serialize();
}

void TableEditor::setSelection (const IndexSelection& newSelection)
{
    selection = newSelection;
    syncListSelection();

    if (selection.getCount() == 1)
        moveTo (selection.getFirst());

    notifySelectionChanged();
}

juce::Colour TableEditor::rowBackgroundColour (int row) const
{
    if (table == nullptr)
        return juce::Colours::transparentBlack;

    const bool selected = ! selection.isEmpty() && selection.contains (Index (row));
    return table->getRowBackgroundColour (Index (row), selected, hasFocus(), getLookAndFeel());
}

juce::Range<int> TableEditor::getVisibleHorizontalRange() const
{
    const auto* viewport = getViewport();
    const auto start = viewport->getViewPositionX();
    return { start, start + viewport->getViewWidth() };
}

//==============================================================================
void TableEditor::resetState()
{
    if (state != nullptr)
        state->exit (*this);

    state = &getInactiveState();
    cellEditor->setVisible (false);
    clearSelection();
}

void TableEditor::changeState (State& next)
{
    if (state != nullptr)
        state->exit (*this);

    state = &next;
    state->enter (*this);
}

void TableEditor::setCurrentCell (const CellPosition& address)
{
    cell->setAddress (address);
    rememberCurrentRow();
    placeCellEditor();
}

void TableEditor::selectOnlyCurrentRow()
{
    selection.clear();
    const auto row = cell->getRow();

    if (! row.isValid())
        return;

    selection.select (row);
    syncListSelection();
    notifySelectionChanged();
}

void TableEditor::addCurrentRow()
{
    const auto row = cell->getRow();

    if (! cell->getAddress().isValid() || selection.contains (row))
        return;

    selection.select (row);
    syncListSelection();
    notifySelectionChanged();
}

bool TableEditor::toggleRow (Index row)
{
    const bool nowSelected = selection.toggle (row);
    syncListSelection();
    notifySelectionChanged();
    return nowSelected;
}

void TableEditor::extendSelectionTo (Index row)
{
    const auto last = std::max<std::int64_t> (0, getNumRows() - 1);
    const auto to = juce::jlimit<std::int64_t> (0, last, row.getValue());
    const auto from = juce::jlimit<std::int64_t> (0, last, cell->getRow().getValue());

    if (getNumRows() > 0)
        selection.selectRange (Index (std::min (from, to)), Index (std::max (from, to)));

    syncListSelection();
    notifySelectionChanged();
}

void TableEditor::selectAll()
{
    selection.selectAll();
    syncListSelection();
    notifySelectionChanged();
}

void TableEditor::clearSelection()
{
    selection.clear();
    syncListSelection();
    notifySelectionChanged();
}

void TableEditor::moveUp (Index count, bool wrap)
{
    if (getNumRows() == 0 || table == nullptr)
        return;

    auto n = count.getValue();

    if (! cell->getAddress().isValid())
        --n;

    TableCursor cursor (cell->getRow(), cell->getColumn(), *table, wrap);
    const auto seen = cursor.getUp (Index (n + 1));
    cursor.up (Index (n));
    cell->setAddress (cursor.getPosition());
    rememberCurrentRow();
    placeCellEditor();
    scrollRowIntoView (wrap ? cursor.getPosition().getRow() : seen.getRow());
    cursorRowChanged (cell->getRow());
}

void TableEditor::moveDown (Index count, bool wrap)
{
    if (getNumRows() == 0 || table == nullptr)
        return;

    TableCursor cursor (cell->getRow(), cell->getColumn(), *table, wrap);
    const auto seen = cursor.getDown (Index (count.getValue() + 1));
    cursor.down (count);
    cell->setAddress (cursor.getPosition());
    rememberCurrentRow();
    placeCellEditor();
    scrollRowIntoView (wrap ? cursor.getPosition().getRow() : seen.getRow());
    cursorRowChanged (cell->getRow());
}

void TableEditor::moveTo (Index row)
{
    const auto last = static_cast<std::int64_t> (getNumRows()) - 1;
    const auto target = std::max<std::int64_t> (0, std::min (row.getValue(), last));
    cell->setAddress (CellPosition (Index (last < 0 ? -1 : target), cell->getColumn()));
    rememberCurrentRow();
    placeCellEditor();
    scrollRowIntoView (cell->getRow());
    cursorRowChanged (cell->getRow());
}

void TableEditor::scrollRowIntoView (Index row)
{
    if (row.isValid() && row.getValue() >= 0)
        scrollToEnsureRowIsOnscreen (static_cast<int> (row.getValue()));
}

juce::Rectangle<int> TableEditor::getCellEditorBounds() const
{
    const auto& address = cell->getAddress();

    if (! address.isValid())
        return {};

    auto& header = getHeader();
    const auto column = header.getColumnPosition (header.getIndexOfColumnId (static_cast<int> (address.getColumn().getValue()), true));
    const auto height = getRowHeight();
    return { column.getX(), static_cast<int> (address.getRow().getValue()) * height, column.getWidth(), height };
}

void TableEditor::adjustRowHeight (int delta)
{
    const auto height = delta == 0 ? 16 : juce::jlimit (10, 64, getRowHeight() + delta);
    setRowHeight (height);
    setHeaderHeight (juce::roundToInt (1.75 * height));
    scrollRowIntoView (cell->getRow());
    placeCellEditor();
}

void TableEditor::rememberCurrentRow()
{
    const auto& address = cell->getAddress();
    const auto id = table != nullptr && address.getRow().isValid() && address.getRow().getValue() >= 0
                        ? table->getRowId (address.getRow())
                        : Id();

    if (id == currentRowId)
        return;

    currentRowId = id;
    placeCellEditor();
    syncListSelection();
}

void TableEditor::placeCellEditor()
{
    if (cellEditor != nullptr && cellEditor->isVisible())
        cellEditor->setBounds (getCellEditorBounds());
}

void TableEditor::syncListSelection()
{
    juce::SparseSet<int> rows;
    selection.toSparseSet (rows);

    if (rows != getSelectedRows())
        setSelectedRows (rows, juce::dontSendNotification);
}

//==============================================================================
bool TableEditor::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    const auto character = juce::CharacterFunctions::toLowerCase (static_cast<juce::juce_wchar> (key.getKeyCode()));

    if (mods.isAltDown() || (mods.isCtrlDown() && character != 'a'))
        return false;

    const int extend = cell->getRow().isValid() && cell->getRow().getValue() >= 0 && mods.isShiftDown() ? 1 : 0;
    const auto code = key.getKeyCode();

    if (code == juce::KeyPress::pageUpKey)
        state->moveBy (*this, up, Index (10), extend);
    else if (code == juce::KeyPress::pageDownKey)
        state->moveBy (*this, down, Index (10), extend);
    else if (code == juce::KeyPress::upKey)
        state->moveBy (*this, up, Index (1), extend);
    else if (code == juce::KeyPress::downKey)
        state->moveBy (*this, down, Index (1), extend);
    else if (code == juce::KeyPress::endKey || code == juce::KeyPress::homeKey)
    {
        // The target cell is on the table's first column: without a table there is none.
        if (table == nullptr)
            return false;

        const auto row = code == juce::KeyPress::homeKey ? 0 : table->getRowCount().getValue() - 1;
        state->cellEvent (*this, CellPosition (Index (row), table->getFirstColumnId()), extend);
    }
    else if (character == 'a' && mods.withoutMouseButtons() == juce::ModifierKeys (juce::ModifierKeys::ctrlModifier))
        state->selectAll (*this);
    else
        return false;

    return true;
}

void TableEditor::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    const auto mods = juce::ModifierKeys::getCurrentModifiers();

    if (mods.isCtrlDown() || mods.isShiftDown())
        return;

    TableListBox::mouseWheelMove (event, wheel);
}

void TableEditor::listWasScrolled()
{
    TableListBox::listWasScrolled();
    placeCellEditor();
}

void TableEditor::tableColumnsChanged (juce::TableHeaderComponent* header)
{
    TableListBox::tableColumnsChanged (header);
    placeCellEditor();
}

void TableEditor::tableColumnsResized (juce::TableHeaderComponent* header)
{
    TableListBox::tableColumnsResized (header);
    placeCellEditor();
}

void TableEditor::tableSortOrderChanged (juce::TableHeaderComponent* header)
{
    TableListBox::tableSortOrderChanged (header);
    placeCellEditor();
}

void TableEditor::tableColumnDraggingChanged (juce::TableHeaderComponent* header, int columnIdNowBeingDragged)
{
    TableListBox::tableColumnDraggingChanged (header, columnIdNowBeingDragged);
    placeCellEditor();
}

void TableEditor::paint (juce::Graphics& g, const Style&)
{
    g.fillAll (findColour (Catalog::tableEditorBackgroundColourId));
}

void TableEditor::relayout()
{
    TableListBox::resized();
    placeCellEditor();
}

//==============================================================================
void TableEditor::tableChanged (Table*)
{
    selectionUpdating = true;
    selection.clear();
    selection.setSize (Index (0));
    selection.setSize (table->getRowCount());
    selectionRebuilt (selection);
    syncListSelection();
    notifySelectionChanged();
    selectionUpdating = false;

    Index row (-1);

    if (! table->isEmpty() && currentRowId.isValid())
    {
        row = table->getRowIndex (currentRowId);

        if (! row.isValid() || row.getValue() < 0)
            row = selection.isEmpty() ? Index (-1) : selection.getFirst();
    }

    cell->setRow (row);
    rememberCurrentRow();
    state->tableChanged (*this);

    updateContent();
    syncListSelection();
    repaint();

    if (cell->getRow().getValue() >= 0)
        scrollRowIntoView (cell->getRow());
}

void TableEditor::cellChanged (Table*, Index row, Id)
{
    repaintRow (static_cast<int> (row.getValue()));
}

void TableEditor::rowChanged (Table*, Index row)
{
    repaintRow (static_cast<int> (row.getValue()));
}

void TableEditor::valueEdited (ValueEditor*)
{
    state->leave (*this);
}

//==============================================================================
void TableEditor::activeStateChanged (bool nowActive)
{
    BrowsableComponent::activeStateChanged (nowActive);

    if (nowActive)
        addCurrentRow();
}

void TableEditor::browse (int delta)
{
    if (getNumRows() == 0)
        return;

    if (delta >= 0)
        moveDown (Index (delta), true);
    else
        moveUp (Index (-static_cast<std::int64_t> (delta)), true);

    selectOnlyCurrentRow();
}

void TableEditor::getBrowseTexts (juce::StringArray& texts, int count)
{
    if (table == nullptr)
        return;

    const auto row = currentRowId.isValid() ? table->getRowIndex (currentRowId) : Index (-1);
    table->getBrowseTexts (texts, count, row, getBrowsableId());
}

juce::String TableEditor::getCurrentItemText()
{
    if (table == nullptr || ! currentRowId.isValid())
        return {};

    return table->getRowText (table->getRowIndex (currentRowId));
}

} // namespace lube

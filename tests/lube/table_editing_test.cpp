#include "TestLookAndFeel.h"
#include "lube/CellEditor.h"
#include "lube/LubeLookAndFeel.h"
#include "lube/TableEditor.h"
#include "support/GuiTest.h"
#include "support/MessageLoop.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

using namespace lube;

/** Rows with ids of their own, which survive rows inserted or removed around them; two text
    columns, the first read-only. The text "bad" is refused. Every stored value is logged. */
class ListTable : public Table
{
public:
    explicit ListTable (int rowCount)
    {
        columns.addColumn (Id (1), Value (""));
        columns.addColumn (Id (2), Value (""));
        for (int i = 0; i < rowCount; ++i)
            ids.push_back (static_cast<std::uint64_t> (100 + i));
    }

    Index getRowCount() override { return Index (static_cast<std::int64_t> (ids.size())); }
    Columns& getColumns() override { return columns; }
    bool isCellEditable (const CellPosition& cell) override { return isValidCell (cell) && cell.getColumn() == Id (2); }

    bool setCellValue (const CellPosition& cell, const Value& value) override
    {
        const auto text = value.toDisplayString();
        stored.push_back (text);
        if (! isCellEditable (cell) || text == "bad")
            return false;
        texts[rowIdAt (cell.getRow())] = text;
        notifyCellChanged (cell.getRow(), cell.getColumn());
        return true;
    }

    Value getCellValue (const CellPosition& cell) override
    {
        if (! isValidCell (cell))
            return {};
        const auto id = rowIdAt (cell.getRow());
        if (cell.getColumn() == Id (2) && texts.count (id) > 0)
            return Value (texts[id]);
        return Value ("id" + juce::String (id) + "c" + juce::String (cell.getColumn().getValue()));
    }

    void getRowIds (const IndexSelection& rows, IdSelection& out) override
    {
        out.clear();
        for (std::size_t i = 0; i < ids.size(); ++i)
            if (rows.contains (Index (static_cast<std::int64_t> (i))))
                out.add (Id (ids[i]));
    }

    void getRowIndexes (const IdSelection& wanted, IndexSelection& rows) override
    {
        rows = IndexSelection (getRowCount());
        for (int w = 0; w < wanted.size(); ++w)
            for (std::size_t i = 0; i < ids.size(); ++i)
                if (ids[i] == wanted.getId (w).getValue())
                    rows.select (Index (static_cast<std::int64_t> (i)));
    }

    std::uint64_t rowIdAt (Index row) const { return ids[static_cast<std::size_t> (row.getValue())]; }

    std::vector<std::uint64_t> ids;
    std::vector<juce::String> stored;

private:
    Columns columns;
    std::map<std::uint64_t, juce::String> texts;
};

IndexSelection selectionOf (std::int64_t size, std::initializer_list<int> rows)
{
    IndexSelection selection { Index (size) };
    for (auto row : rows)
        selection.select (Index (row));
    return selection;
}

/** The selected rows as a list of numbers, to compare readably. */
std::vector<std::int64_t> rowsOf (const IndexSelection& selection)
{
    std::vector<std::int64_t> rows;
    for (std::int64_t i = 0; i < selection.getSize().getValue(); ++i)
        if (selection.contains (Index (i)))
            rows.push_back (i);
    return rows;
}

std::vector<std::int64_t> rowsOf (const juce::SparseSet<int>& set)
{
    std::vector<std::int64_t> rows;
    for (int i = 0; i < set.size(); ++i)
        rows.push_back (set[i]);
    return rows;
}

struct RecordingEditor : TableEditor
{
    void showRowMenu (Index row) override
    {
        menuRows.push_back (row.getValue());
        selectedAtMenu = rowsOf (getSelection());
    }

    std::vector<std::int64_t> menuRows;
    std::vector<std::int64_t> selectedAtMenu;
};

class TableEditingTest : public zindo::test::GuiTest
{
protected:
    void SetUp() override
    {
        window = std::make_unique<juce::Component>();
        window->setBounds (40, 40, 500, 400);
        editor = std::make_unique<RecordingEditor>();
        editor->setLookAndFeel (&lookAndFeel);
        window->addAndMakeVisible (*editor);
        editor->setBounds (0, 0, 400, 300);
        window->addToDesktop (0);
        window->setVisible (true);
        editor->getModel().getClickTracker().setClock ([this] { return now; });
    }

    void TearDown() override
    {
        editor.reset();
        window.reset();
    }

    void show (int rows)
    {
        table = new ListTable (rows);
        editor->setSubject (table.get());
        editor->getHeader().addColumn ("Title", 1, 150);
        editor->getHeader().addColumn ("Comment", 2, 150);
    }

    bool press (int keyCode, int modifiers = 0) { return editor->keyPressed (juce::KeyPress (keyCode, juce::ModifierKeys (modifiers), 0)); }

    std::int64_t cursorRow() const { return editor->getCurrentCell().getRow().getValue(); }
    std::vector<std::int64_t> selected() const { return rowsOf (editor->getSelection()); }

    /** Where a cell's middle lies in the window. */
    juce::Point<float> cellCentre (int row, int column) const
    {
        const auto x = editor->getHeader().getColumnPosition (column - 1).getCentreX();
        const auto y = editor->getHeaderHeight() + row * editor->getRowHeight() + editor->getRowHeight() / 2;
        return window->getLocalPoint (editor.get(), juce::Point<int> (x, y)).toFloat();
    }

    /** A press and release at the cell through the window's peer, as the display delivers
        them; time in milliseconds, far enough apart to keep JUCE from seeing a double click. */
    void click (int row, int column, int modifiers = 0)
    {
        auto* peer = window->getPeer();
        ASSERT_NE (peer, nullptr);
        const auto at = cellCentre (row, column);
        const auto keys = juce::ModifierKeys (modifiers);
        const bool right = (modifiers & juce::ModifierKeys::rightButtonModifier) != 0;
        const auto button = juce::ModifierKeys (right ? 0 : juce::ModifierKeys::leftButtonModifier);
        eventTime += 2000;
        // JUCE takes the keyboard modifiers of mouse events from the state the display last
        // reported.
        juce::ModifierKeys::currentModifiers = keys.withoutMouseButtons();
        const juce::ScopeGuard released { [] { juce::ModifierKeys::currentModifiers = {}; } };
        using Type = juce::MouseInputSource::InputSourceType;
        peer->handleMouseEvent (Type::mouse, at, keys.withoutMouseButtons(), 0.0f, 0.0f, eventTime);
        peer->handleMouseEvent (Type::mouse, at, keys.withFlags (button.getRawFlags()), 0.0f, 0.0f, eventTime + 1);
        peer->handleMouseEvent (Type::mouse, at, keys.withoutMouseButtons(), 0.0f, 0.0f, eventTime + 2);
    }

    void doubleClick (int row, int column)
    {
        auto* peer = window->getPeer();
        const auto at = cellCentre (row, column);
        eventTime += 2000;
        using Type = juce::MouseInputSource::InputSourceType;
        const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
        for (int i = 0; i < 2; ++i)
        {
            peer->handleMouseEvent (Type::mouse, at, left, 0.0f, 0.0f, eventTime + i * 50);
            peer->handleMouseEvent (Type::mouse, at, {}, 0.0f, 0.0f, eventTime + i * 50 + 1);
        }
    }

    void expectListMirrorsSelection (const char* when) const
    {
        EXPECT_EQ (rowsOf (editor->getSelectedRows()), selected()) << when;
    }

    TestLubeLookAndFeel lookAndFeel;
    std::unique_ptr<juce::Component> window;
    std::unique_ptr<RecordingEditor> editor;
    core::Ref<ListTable> table;
    std::uint32_t now = 0;
    juce::int64 eventTime = juce::Time::currentTimeMillis();
};

using K = juce::KeyPress;
using M = juce::ModifierKeys;

//==============================================================================
TEST_F (TableEditingTest, WithoutATableNothingMovesAndHomeAndEndAreNotHandled)
{
    EXPECT_EQ (editor->getRowHeight(), 16);
    EXPECT_EQ (editor->getHeaderHeight(), 28);
    EXPECT_EQ (editor->getNumRows(), 0);
    EXPECT_EQ (&editor->getState(), &TableEditor::getInactiveState());

    for (int key : { K::upKey, K::downKey, K::pageUpKey, K::pageDownKey })
    {
        EXPECT_TRUE (press (key));
        EXPECT_FALSE (editor->getCurrentCell().isValid());
    }

    EXPECT_FALSE (press (K::homeKey));
    EXPECT_FALSE (press (K::endKey, M::shiftModifier));
    EXPECT_TRUE (selected().empty());
}

TEST_F (TableEditingTest, ANewTablePutsTheCursorOnItsFirstCellWithNothingSelected)
{
    show (6);
    EXPECT_EQ (editor->getCurrentCell(), CellPosition (Index (0), Id (1)));
    EXPECT_TRUE (selected().empty());
    EXPECT_EQ (editor->getSelection().getSize(), Index (6));

    EXPECT_TRUE (press (K::downKey));
    EXPECT_EQ (cursorRow(), 1);
    EXPECT_EQ (selected(), (std::vector<std::int64_t> { 1 }));
    EXPECT_EQ (editor->getCurrentRowId(), Id (101));
    expectListMirrorsSelection ("down");

    // Leaving row selection (the end of an edit, a click on the background) clears it.
    editor->getState().leave (*editor);
    EXPECT_EQ (&editor->getState(), &TableEditor::getInactiveState());
    EXPECT_TRUE (selected().empty());
    expectListMirrorsSelection ("left");

    show (6);
    EXPECT_TRUE (press (K::upKey));
    EXPECT_EQ (cursorRow(), 5);
    EXPECT_EQ (selected(), (std::vector<std::int64_t> { 5 }));
    EXPECT_EQ (editor->getCurrentRowId(), Id (105));

    EXPECT_TRUE (press (K::upKey, M::shiftModifier));
    EXPECT_EQ (selected(), (std::vector<std::int64_t> { 4, 5 }));
    EXPECT_EQ (cursorRow(), 4);
}

TEST_F (TableEditingTest, ControlAHandlesOnlySelectAll)
{
    show (4);
    EXPECT_FALSE (press ('B', M::ctrlModifier));
    EXPECT_FALSE (press ('A'));
    EXPECT_FALSE (press ('A', M::shiftModifier | M::ctrlModifier));
    EXPECT_FALSE (press (K::downKey, M::altModifier));
    EXPECT_FALSE (press (K::returnKey));
    EXPECT_FALSE (press (K::deleteKey));
    EXPECT_TRUE (selected().empty());

    EXPECT_TRUE (press ('A', M::ctrlModifier));
    EXPECT_EQ (selected(), (std::vector<std::int64_t> { 0, 1, 2, 3 }));
    expectListMirrorsSelection ("select all");
}

TEST_F (TableEditingTest, ShiftArrowsExtendWithoutEverUnselecting)
{
    show (20);
    editor->getState().cellEvent (*editor, CellPosition (Index (5), Id (1)), 0);

    for (int i = 0; i < 3; ++i)
        press (K::downKey, M::shiftModifier);

    EXPECT_EQ (selected(), (std::vector<std::int64_t> { 5, 6, 7, 8 }));
    EXPECT_EQ (cursorRow(), 8);

    press (K::upKey, M::shiftModifier);
    EXPECT_EQ (selected(), (std::vector<std::int64_t> { 5, 6, 7, 8 }));
    EXPECT_EQ (cursorRow(), 7);

    press (K::endKey);
    EXPECT_EQ (selected(), (std::vector<std::int64_t> { 19 }));
    press (K::downKey, M::shiftModifier);  // at the last row: stays
    EXPECT_EQ (cursorRow(), 19);
    press (K::downKey);  // wraps
    EXPECT_EQ (cursorRow(), 0);
    press (K::homeKey, M::shiftModifier);
    EXPECT_EQ (cursorRow(), 0);
    expectListMirrorsSelection ("keys");
}

TEST_F (TableEditingTest, PageKeysWrapAlonePastTheEndButStopThereWhenExtending)
{
    show (5);
    editor->getState().cellEvent (*editor, CellPosition (Index (0), Id (1)), 0);
    press (K::pageDownKey);
    EXPECT_EQ (cursorRow(), 0);
    EXPECT_EQ (selected(), (std::vector<std::int64_t> { 0 }));

    press (K::pageDownKey, M::shiftModifier);
    EXPECT_EQ (cursorRow(), 4);
    EXPECT_EQ (selected(), (std::vector<std::int64_t> { 0, 1, 2, 3, 4 }));

    editor->browse (1);  // past the last row wraps
    EXPECT_EQ (cursorRow(), 0);
    EXPECT_EQ (selected(), (std::vector<std::int64_t> { 0 }));
}

TEST_F (TableEditingTest, TheCursorFollowsItsRowIdWhenRowsComeAndGo)
{
    show (6);
    editor->getState().cellEvent (*editor, CellPosition (Index (3), Id (2)), 0);
    EXPECT_EQ (editor->getCurrentRowId(), Id (103));

    table->ids.insert (table->ids.begin(), { 900, 901 });
    table->notifyTableChanged();
    EXPECT_EQ (cursorRow(), 5);
    EXPECT_EQ (editor->getCurrentRowId(), Id (103));
    EXPECT_EQ (editor->getSelection().getSize(), Index (8));

    // The row under the cursor goes: the cell moves to row 0 of the first column.
    table->ids.erase (table->ids.begin() + 5);
    table->notifyTableChanged();
    EXPECT_EQ (editor->getCurrentCell(), CellPosition (Index (0), Id (1)));
    EXPECT_EQ (&editor->getState(), &TableEditor::getInactiveState());
    expectListMirrorsSelection ("rows removed");
}

//==============================================================================
TEST_F (TableEditingTest, ClicksSelectThroughTheStatesAndTheListOnlyMirrorsThem)
{
    show (8);
    click (2, 1);
    EXPECT_EQ (selected(), (std::vector<std::int64_t> { 2 }));
    EXPECT_EQ (&editor->getState(), &TableEditor::getRowSelectionState());
    expectListMirrorsSelection ("click");

    click (5, 1, M::shiftModifier);
    EXPECT_EQ (selected(), (std::vector<std::int64_t> { 2, 3, 4, 5 }));
    EXPECT_EQ (cursorRow(), 5);
    expectListMirrorsSelection ("shift-click");

    click (3, 1, M::ctrlModifier);
    EXPECT_EQ (selected(), (std::vector<std::int64_t> { 2, 4, 5 }));
    expectListMirrorsSelection ("ctrl-click");

    // A shorter table: JUCE would trim its own selection; the editor rebuilds its own.
    table->ids.resize (3);
    table->notifyTableChanged();
    editor->updateContent();
    expectListMirrorsSelection ("shorter table");
    EXPECT_EQ (editor->getSelection().getSize(), Index (3));

    click (1, 1);
    click (1, 1, M::ctrlModifier);  // the only selected, current row
    EXPECT_TRUE (selected().empty());
    EXPECT_EQ (&editor->getState(), &TableEditor::getInactiveState());
    expectListMirrorsSelection ("ctrl-click on the only row");
}

TEST_F (TableEditingTest, RightClickSelectsAnUnselectedRowBeforeTheMenu)
{
    show (8);
    click (1, 1);
    click (2, 1, M::shiftModifier);

    click (2, 1, M::rightButtonModifier);
    EXPECT_EQ (editor->selectedAtMenu, (std::vector<std::int64_t> { 1, 2 }));

    click (6, 2, M::rightButtonModifier);
    EXPECT_EQ (editor->menuRows.back(), 6);
    EXPECT_EQ (editor->selectedAtMenu, (std::vector<std::int64_t> { 6 }));
    expectListMirrorsSelection ("right-click");
}

TEST_F (TableEditingTest, ADoubleClickEditsOnlyEditableCells)
{
    show (8);
    doubleClick (3, 1);
    EXPECT_EQ (selected(), (std::vector<std::int64_t> { 3 }));
    EXPECT_EQ (&editor->getState(), &TableEditor::getRowSelectionState());
    EXPECT_FALSE (editor->getCellEditor().isVisible());

    doubleClick (4, 2);
    EXPECT_EQ (&editor->getState(), &TableEditor::getCellEditionState());
    EXPECT_TRUE (editor->getCellEditor().isVisible());
    EXPECT_EQ (editor->getCellEditor().getBounds(), editor->getCellEditorBounds());
    EXPECT_EQ (editor->getCellEditorBounds(), juce::Rectangle<int> (150, 4 * 16, 150, 16));
}

TEST_F (TableEditingTest, TwoPlainClicksStartEditingOnlyWithinTheInterval)
{
    for (auto [gap, edits] : { std::pair { 1199u, true }, std::pair { 1200u, false } })
    {
        show (8);
        now = 10000;
        click (2, 2);
        now += gap;
        click (2, 2);
        EXPECT_EQ (&editor->getState() == &TableEditor::getCellEditionState(), edits) << gap;
    }
}

TEST_F (TableEditingTest, WhileEditingKeysDoNothingAndAnotherClickEndsTheEdit)
{
    show (8);
    doubleClick (4, 2);
    ASSERT_EQ (&editor->getState(), &TableEditor::getCellEditionState());

    for (auto [key, mods] : { std::pair { (int) K::downKey, 0 }, { (int) K::upKey, 0 }, { (int) 'A', (int) M::ctrlModifier } })
        press (key, mods);
    EXPECT_EQ (cursorRow(), 4);
    EXPECT_EQ (selected(), (std::vector<std::int64_t> { 4 }));

    click (6, 2);
    EXPECT_EQ (&editor->getState(), &TableEditor::getRowSelectionState());
    EXPECT_EQ (cursorRow(), 4);
    EXPECT_FALSE (editor->getCellEditor().isVisible());
}

TEST_F (TableEditingTest, EditedValuesGoStraightIntoTheTableUnlessRefused)
{
    show (8);
    doubleClick (2, 2);
    ASSERT_EQ (&editor->getState(), &TableEditor::getCellEditionState());
    auto& edited = editor->getCellEditor().getEditedValue();

    for (const char* typed : { "a", "ab", "abc" })
        edited = Value (typed);

    EXPECT_EQ (table->stored, (std::vector<juce::String> { "a", "ab", "abc" }));
    EXPECT_EQ (editor->getCell().getValue().toDisplayString(), "abc");

    edited = Value ("bad");
    EXPECT_EQ (table->stored.back(), "bad");
    EXPECT_EQ (editor->getCell().getValue().toDisplayString(), "abc");

    // The value editor reporting the end of the edit returns to row selection.
    editor->getCellEditor().valueEdited (nullptr);
    EXPECT_EQ (&editor->getState(), &TableEditor::getRowSelectionState());
    EXPECT_FALSE (editor->getCellEditor().isVisible());
    EXPECT_EQ (selected(), (std::vector<std::int64_t> { 2 }));
}

TEST_F (TableEditingTest, AWholeTableChangeWhileEditingReturnsToRowSelection)
{
    show (8);
    doubleClick (5, 2);
    ASSERT_EQ (&editor->getState(), &TableEditor::getCellEditionState());

    table->notifyTableChanged();
    EXPECT_EQ (&editor->getState(), &TableEditor::getRowSelectionState());
    EXPECT_EQ (selected(), (std::vector<std::int64_t> { 5 }));
    EXPECT_FALSE (editor->getCellEditor().isVisible());
    expectListMirrorsSelection ("table changed");
}

TEST_F (TableEditingTest, TheCellEditorStaysOverTheCellAfterScrollingAndRowHeightChanges)
{
    show (60);
    doubleClick (3, 2);
    ASSERT_TRUE (editor->getCellEditor().isVisible());

    editor->adjustRowHeight (4);
    EXPECT_EQ (editor->getRowHeight(), 20);
    EXPECT_EQ (editor->getHeaderHeight(), 35);
    EXPECT_EQ (editor->getCellEditor().getBounds(), juce::Rectangle<int> (150, 60, 150, 20));

    editor->getVerticalScrollBar().setCurrentRangeStart (200);
    EXPECT_EQ (editor->getCellEditor().getBounds(), juce::Rectangle<int> (150, 60, 150, 20));
    const auto onScreen = editor->getLocalArea (&editor->getCellEditor(), editor->getCellEditor().getLocalBounds());
    EXPECT_EQ (onScreen.getY(), 35 + 60 - editor->getViewport()->getViewPositionY());

    editor->adjustRowHeight (100);
    EXPECT_EQ (editor->getRowHeight(), 64);
    editor->adjustRowHeight (-100);
    EXPECT_EQ (editor->getRowHeight(), 10);
    EXPECT_EQ (editor->getHeaderHeight(), 18);
}

struct SelectionLog : IndexSelectorListener
{
    void selectionChanged (IndexSelector*, const IndexSelection& selection) override { counts.push_back (selection.getCount()); }
    std::vector<std::int64_t> counts;
};

TEST_F (TableEditingTest, SelectorListenersHearEveryChangeAndASingleRowBecomesCurrent)
{
    show (8);
    SelectionLog log;
    editor->addIndexSelectorListener (&log);
    editor->setSelection (selectionOf (8, { 6 }));
    EXPECT_EQ (cursorRow(), 6);
    editor->setSelection (selectionOf (8, { 1, 2 }));
    EXPECT_EQ (cursorRow(), 6);
    EXPECT_EQ (log.counts, (std::vector<std::int64_t> { 1, 2 }));
    editor->removeIndexSelectorListener (&log);
}

} // namespace

#include "lube/TableEditor.h"

#include "lube/LubeLookAndFeel.h"
#include "lube/LubeLookAndFeelColourCatalog.h"

#include <algorithm>

namespace lube
{

namespace
{
using Catalog = LubeLookAndFeelColourCatalog;

/** The state of an editor nobody has given a state to: it ignores every event. */
TableEditor::State& idleState()
{
    static TableEditor::State state;
    return state;
}
} // namespace

//==============================================================================
void TableEditor::State::cellEvent (TableEditor&, const CellPosition&, int)
{
}

void TableEditor::State::leave (TableEditor&)
{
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
    const auto selection = editor.getSelection();
    const bool inSelection = rows > 0 && ! selection.isEmpty() && selection.contains (Index (rowNumber));

    g.fillAll (table->getRowBackgroundColour (Index (rowNumber), inSelection, editor.hasFocus(), editor.getLookAndFeel()));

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
    else if (editor.getSelection().contains (Index (row)))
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
    if (! editor.isContentPaintable())
        return;

    if (editor.getTable() == nullptr || rowNumber < 0 || rowNumber >= getNumRows())
        return;

    clicks.reset();
    editor.getState().cellEvent (editor, CellPosition (Index (rowNumber), Id (static_cast<std::uint64_t> (columnId))), 4);
}

void TableEditor::Model::backgroundClicked (const juce::MouseEvent&)
{
    if (! editor.isContentPaintable())
        return;

    editor.getState().leave (editor);
}

void TableEditor::Model::sortOrderChanged (int, bool)
{
    editor.updateContent();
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
TableEditor::TableEditor() : CustomSurface<juce::TableListBox> ("table"), state (&idleState())
{
    model = std::make_unique<Model> (*this);
    setModel (model.get());
}

TableEditor::~TableEditor()
{
    setModel (nullptr);

    if (table != nullptr)
        table->removeTableListener (this);
}

void TableEditor::setTable (Table* newTable)
{
    if (newTable == table.get())
        return;

    if (table != nullptr)
        table->removeTableListener (this);

    table = newTable;

    if (table != nullptr)
        table->addTableListener (this);

    updateContent();
    repaint();
}

IndexSelection TableEditor::getSelection() const
{
    IndexSelection selection (table != nullptr ? table->getRowCount() : Index (0));
    const auto rows = getSelectedRows();

    for (int i = 0; i < rows.getNumRanges(); ++i)
    {
        const auto range = rows.getRange (i);
        selection.selectRange (Index (range.getStart()), Index (range.getEnd() - 1));
    }

    return selection;
}

juce::Colour TableEditor::rowBackgroundColour (int row) const
{
    if (table == nullptr)
        return juce::Colours::transparentBlack;

    const auto selection = getSelection();
    const bool selected = table->getRowCount().getValue() > 0 && ! selection.isEmpty() && selection.contains (Index (row));
    return table->getRowBackgroundColour (Index (row), selected, hasFocus(), getLookAndFeel());
}

juce::Range<int> TableEditor::getVisibleHorizontalRange() const
{
    const auto* viewport = getViewport();
    const auto start = viewport->getViewPositionX();
    return { start, start + viewport->getViewWidth() };
}

juce::String TableEditor::getDragDescription() const
{
    return getSelection().serialize();
}

void TableEditor::tableChanged (Table*)
{
    updateContent();
    repaint();
}

void TableEditor::cellChanged (Table*, Index row, Id)
{
    repaintRow (static_cast<int> (row.getValue()));
}

void TableEditor::rowChanged (Table*, Index row)
{
    repaintRow (static_cast<int> (row.getValue()));
}

} // namespace lube

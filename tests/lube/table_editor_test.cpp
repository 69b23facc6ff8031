#include "TestTable.h"
#include "TestLookAndFeel.h"
#include "lube/LubeLookAndFeel.h"
#include "lube/LubeLookAndFeelColourCatalog.h"
#include "lube/TableEditor.h"
#include "support/GuiTest.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace lube;
using lube::test::TextTable;
using Catalog = LubeLookAndFeelColourCatalog;

// A distinct opaque colour per "TableEditor" id, so that a painted colour names its id.
juce::Colour colourFor (int id)
{
    return juce::Colour (0xFF000000u | static_cast<juce::uint32> (0x0F0F0F * ((id & 0xF) + 1)));
}

IndexSelection selectionOf (int size, std::initializer_list<int> rows)
{
    IndexSelection selection { Index (size) };
    for (auto row : rows)
        selection.select (Index (row));
    return selection;
}

struct RecordingState : TableEditor::State
{
    void cellEvent (TableEditor&, const CellPosition& cell, int kind) override
    {
        events.push_back (std::to_string (cell.getRow().getValue()) + "," + std::to_string (cell.getColumn().getValue())
                          + ":" + std::to_string (kind));
    }

    void leave (TableEditor&) override { events.push_back ("leave"); }

    std::vector<std::string> events;
};

/** Remembers the fonts set, and the colour and position of every glyph drawn. */
class RecordingContext : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    using juce::LowLevelGraphicsSoftwareRenderer::LowLevelGraphicsSoftwareRenderer;

    void setFont (const juce::Font& font) override
    {
        fontHeights.push_back (font.getHeight());
        LowLevelGraphicsSoftwareRenderer::setFont (font);
    }

    void setFill (const juce::FillType& fill) override
    {
        currentColour = fill.colour;
        LowLevelGraphicsSoftwareRenderer::setFill (fill);
    }

    void drawGlyph (int glyph, const juce::AffineTransform& transform) override
    {
        glyphColours.push_back (currentColour);
        glyphPositions.emplace_back (transform.getTranslationX(), transform.getTranslationY());
        LowLevelGraphicsSoftwareRenderer::drawGlyph (glyph, transform);
    }

    std::vector<float> fontHeights;
    std::vector<juce::Colour> glyphColours;
    std::vector<juce::Point<float>> glyphPositions;

private:
    juce::Colour currentColour;
};

class TableEditorTest : public zindo::test::GuiTest
{
protected:
    void SetUp() override
    {
        lookAndFeel = std::make_unique<TestLubeLookAndFeel>();
        for (int id = Catalog::tableEditorRowBackgroundColourId; id <= Catalog::tableEditorBackgroundColourId; ++id)
            lookAndFeel->setColour (id, colourFor (id));

        editor = std::make_unique<TableEditor>();
        editor->setLookAndFeel (lookAndFeel.get());
        editor->setBounds (0, 0, 400, 300);

        table = new TextTable (5, 3);
        editor->setTable (table.get());
        // A new table clears the header: its columns are filled afterwards.
        editor->getHeader().addColumn ("Title", 1, 100);
        editor->getHeader().addColumn ("Artist", 2, 100);
        editor->getHeader().addColumn ("Bpm", 3, 100);
        editor->changeState (state);
        editor->getModel().getClickTracker().setClock ([this] { return now; });
    }

    void TearDown() override
    {
        editor.reset();
        lookAndFeel.reset();
    }

    juce::MouseEvent mouse (int modifiers) const
    {
        const auto time = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, juce::ModifierKeys (modifiers), 1.0f,
                                 0.0f, 0.0f, 0.0f, 0.0f, editor.get(), editor.get(), time, {}, time, 1, false);
    }

    static constexpr int plain = juce::ModifierKeys::leftButtonModifier;

    std::unique_ptr<LubeLookAndFeel> lookAndFeel;
    std::unique_ptr<TableEditor> editor;
    core::Ref<TextTable> table;
    RecordingState state;
    std::uint32_t now = 0;
};

//==============================================================================
TEST_F (TableEditorTest, ClicksReachTheStateWithTheirKind)
{
    using M = juce::ModifierKeys;

    struct Click
    {
        int row, column, modifiers;
        std::uint32_t time;
    };

    struct Case
    {
        const char* what;
        std::vector<Click> clicks;
        std::vector<std::string> events;
    };

    const Case cases[] = {
        { "second plain click 1 s later edits", { { 1, 2, plain, 0 }, { 1, 2, plain, 1000 } }, { "1,2:0", "1,2:0", "1,2:4" } },
        { "1.3 s is too late", { { 1, 2, plain, 0 }, { 1, 2, plain, 1300 } }, { "1,2:0", "1,2:0" } },
        { "1200 ms is too late", { { 1, 2, plain, 0 }, { 1, 2, plain, 1200 } }, { "1,2:0", "1,2:0" } },
        { "a shift-click in between resets",
          { { 1, 2, plain, 0 }, { 1, 2, plain | M::shiftModifier, 300 }, { 1, 2, plain, 600 } },
          { "1,2:0", "1,2:1", "1,2:0" } },
        { "another cell in between", { { 1, 2, plain, 0 }, { 1, 3, plain, 300 }, { 1, 2, plain, 600 } }, { "1,2:0", "1,3:0", "1,2:0" } },
        { "an edit starts afresh", { { 0, 1, plain, 0 }, { 0, 1, plain, 100 }, { 0, 1, plain, 200 } }, { "0,1:0", "0,1:0", "0,1:4", "0,1:0" } },
        { "the millisecond counter wraps", { { 2, 1, plain, 0xFFFFFF00u }, { 2, 1, plain, 0x100u } }, { "2,1:0", "2,1:0", "2,1:4" } },
        { "right button wins over every key",
          { { 0, 1, M::rightButtonModifier | M::commandModifier | M::shiftModifier, 0 } }, { "0,1:3" } },
        { "control wins over shift", { { 0, 1, plain | M::commandModifier | M::shiftModifier, 0 } }, { "0,1:2" } },
        { "shift", { { 0, 1, plain | M::shiftModifier, 0 } }, { "0,1:1" } },
    };

    for (const auto& c : cases)
    {
        state.events.clear();
        editor->getModel().getClickTracker().reset();

        for (const auto& click : c.clicks)
        {
            now = click.time;
            editor->getModel().cellClicked (click.row, click.column, mouse (click.modifiers));
        }

        EXPECT_EQ (state.events, c.events) << c.what;
    }
}

TEST_F (TableEditorTest, DoubleClicksEditOnlyRowsOfTheTable)
{
    auto& model = editor->getModel();

    for (const int row : { 5, 6, -1 })
        model.cellDoubleClicked (row, 1, mouse (plain));
    EXPECT_TRUE (state.events.empty());

    // A double click forgets the click before it, so the next plain click is a first one.
    model.cellClicked (4, 1, mouse (plain));
    model.cellDoubleClicked (4, 1, mouse (plain));
    model.cellClicked (4, 1, mouse (plain));
    EXPECT_EQ (state.events, (std::vector<std::string> { "4,1:0", "4,1:4", "4,1:0" }));

    state.events.clear();
    model.backgroundClicked (mouse (plain));
    EXPECT_EQ (state.events, (std::vector<std::string> { "leave" }));

    state.events.clear();
    editor->setTable (nullptr);
    model.cellDoubleClicked (0, 1, mouse (plain));
    EXPECT_TRUE (state.events.empty());
    EXPECT_EQ (model.getNumRows(), 0);
}

TEST_F (TableEditorTest, NothingHappensWhileTheContentMayNotBePainted)
{
    struct Frozen : TableEditor
    {
        bool isContentPaintable() const override { return false; }
    };

    Frozen frozen;
    frozen.setLookAndFeel (lookAndFeel.get());
    frozen.setBounds (0, 0, 400, 300);
    frozen.setTable (table.get());
    frozen.getHeader().addColumn ("Title", 1, 100);
    frozen.changeState (state);

    auto& model = frozen.getModel();
    model.cellClicked (0, 1, mouse (plain));
    model.cellClicked (0, 1, mouse (plain));
    model.cellDoubleClicked (0, 1, mouse (plain));
    model.backgroundClicked (mouse (plain));
    EXPECT_TRUE (state.events.empty());

    juce::Image image (juce::Image::ARGB, 100, 20, true);
    {
        juce::Graphics g (image);
        model.paintRowBackground (g, 0, 100, 20, false);
        model.paintCell (g, 0, 1, 100, 20, false);
    }
    EXPECT_EQ (image.getPixelAt (50, 10).getAlpha(), 0);
    frozen.setLookAndFeel (nullptr);
}

//==============================================================================
TEST_F (TableEditorTest, CellTextIsCentredInAFontOfHalfTheRowPlusSeven)
{
    struct Case
    {
        int rowHeight, fontHeight, y;
    };

    for (const auto c : { Case { 20, 17, 1 }, Case { 6, 10, -2 }, Case { 5, 10, -3 }, Case { 21, 18, 1 }, Case { 40, 27, 6 } })
    {
        EXPECT_EQ (TableEditor::Model::getCellFontHeight (c.rowHeight), c.fontHeight) << c.rowHeight;
        EXPECT_EQ (TableEditor::Model::getCellTextArea (100, c.rowHeight), juce::Rectangle<int> (0, c.y, 100, c.fontHeight)) << c.rowHeight;
    }

    // Painted: the glyphs land where the same text lands when drawn into that area.
    for (const auto c : { Case { 20, 17, 1 }, Case { 6, 10, -2 } })
    {
        juce::Image image (juce::Image::ARGB, 100, c.rowHeight, true);
        RecordingContext painted (image);
        {
            juce::Graphics g (painted);
            editor->getModel().paintCell (g, 0, 1, 100, c.rowHeight, false);
        }

        RecordingContext reference (image);
        {
            juce::Graphics g (reference);
            auto style = editor->getStyle();
            style.setFont (juce::Font (static_cast<float> (c.fontHeight), juce::Font::plain));
            style.drawText (g, "r0c1", { 0, c.y, 100, c.fontHeight });
        }

        ASSERT_FALSE (painted.fontHeights.empty()) << c.rowHeight;
        EXPECT_FLOAT_EQ (painted.fontHeights.back(), static_cast<float> (c.fontHeight)) << c.rowHeight;
        ASSERT_EQ (painted.glyphPositions.size(), 4u) << c.rowHeight;
        EXPECT_EQ (painted.glyphPositions, reference.glyphPositions) << c.rowHeight;
    }
}

TEST_F (TableEditorTest, CellTextColourFollowsTheRowAndIsCachedUntilTheNextRowBackground)
{
    table->disabledRows.add (3);
    editor->setSelection (selectionOf (5, { 2 }));

    struct Case
    {
        int row, colourId;
    };

    for (const auto c : { Case { 0, Catalog::tableEditorRowTextColourId }, Case { 1, Catalog::tableEditorRowAlternateTextColourId },
                          Case { 2, Catalog::tableEditorActiveHighlightedTextColourId },
                          Case { 3, Catalog::tableEditorDisabledRowTextColourId }, Case { 4, Catalog::tableEditorRowTextColourId } })
    {
        juce::Image image (juce::Image::ARGB, 100, 20, true);
        RecordingContext context (image);
        {
            juce::Graphics g (context);
            editor->getModel().paintRowBackground (g, c.row, 100, 20, false);
            editor->getModel().paintCell (g, c.row, 1, 100, 20, false);
        }

        ASSERT_FALSE (context.glyphColours.empty()) << c.row;
        EXPECT_EQ (context.glyphColours.front(), colourFor (c.colourId)) << c.row;
    }

    // The colour of one row is looked up once per row background.
    auto& model = editor->getModel();
    EXPECT_EQ (model.getCellTextColour (0), colourFor (Catalog::tableEditorRowTextColourId));
    editor->setColour (Catalog::tableEditorRowTextColourId, juce::Colours::orange);
    EXPECT_EQ (model.getCellTextColour (0), colourFor (Catalog::tableEditorRowTextColourId));

    juce::Image image (juce::Image::ARGB, 100, 20, true);
    juce::Graphics g (image);
    model.paintRowBackground (g, 0, 100, 20, false);
    EXPECT_EQ (model.getCellTextColour (0), juce::Colours::orange);
}

TEST_F (TableEditorTest, PaintingACellLendsTheTableTextColourToTheLookAndFeelOnlyForTheCell)
{
    struct RedTable : TextTable
    {
        RedTable() : TextTable (2, 1) {}
        juce::Colour getRowTextColour (Index row, juce::LookAndFeel&) override
        {
            askedRows.add (static_cast<int> (row.getValue()));
            return juce::Colours::red;
        }
        juce::Array<int> askedRows;
    };

    core::Ref<RedTable> red (new RedTable());
    editor->setTable (red.get());
    const auto before = lookAndFeel->findColour (LubeLookAndFeel::valueTextColourId);
    ASSERT_NE (before, juce::Colours::red);

    juce::Image image (juce::Image::ARGB, 100, 20, true);
    {
        juce::Graphics g (image);
        editor->getModel().paintCell (g, 1, 1, 100, 20, false);
    }

    EXPECT_EQ (red->askedRows, juce::Array<int> (1));
    EXPECT_EQ (lookAndFeel->findColour (LubeLookAndFeel::valueTextColourId), before);
}

TEST_F (TableEditorTest, RowBackgroundsAlternateAndSelectedOrLastRowsGetALine)
{
    editor->setSelection (selectionOf (5, { 1 }));
    EXPECT_FALSE (editor->hasFocus());

    struct Case
    {
        int row, fillId;
        bool line;
    };

    for (const auto c : { Case { 0, Catalog::tableEditorRowBackgroundColourId, false },
                          Case { 1, Catalog::tableEditorPassiveHighlightColourId, true },
                          Case { 2, Catalog::tableEditorRowBackgroundColourId, false },
                          Case { 3, Catalog::tableEditorRowAlternateBackgroundColourId, false },
                          Case { 4, Catalog::tableEditorRowBackgroundColourId, true } })
    {
        juce::Image image (juce::Image::ARGB, 100, 20, true);
        {
            juce::Graphics g (image);
            editor->getModel().paintRowBackground (g, c.row, 100, 20, false);
        }

        EXPECT_EQ (image.getPixelAt (50, 5), colourFor (c.fillId)) << c.row;
        EXPECT_EQ (image.getPixelAt (50, 19), c.line ? colourFor (Catalog::tableEditorLinesColourId) : colourFor (c.fillId)) << c.row;
        EXPECT_EQ (editor->rowBackgroundColour (c.row), colourFor (c.fillId)) << c.row;
    }

    // An active (focused) editor shows its selection in the active colour.
    EXPECT_EQ (table->getRowBackgroundColour (Index (1), true, true, *lookAndFeel), colourFor (Catalog::tableEditorActiveHighlightColourId));

    // The cell's right edge is a line.
    juce::Image cell (juce::Image::ARGB, 100, 20, true);
    {
        juce::Graphics g (cell);
        editor->getModel().paintCell (g, 0, 1, 100, 20, false);
    }
    EXPECT_EQ (cell.getPixelAt (99, 10), colourFor (Catalog::tableEditorLinesColourId));
}

TEST_F (TableEditorTest, AColumnWhoseEdgesAreBothOutOfViewIsNotPainted)
{
    // Columns at 0-100, 100-200 and 200-300; the list shows about 0-150.
    editor->setBounds (0, 0, 150, 300);
    ASSERT_LT (editor->getVisibleHorizontalRange().getEnd(), 200);

    for (const auto& [column, painted] : { std::pair { 1, true }, std::pair { 2, true }, std::pair { 3, false } })
    {
        juce::Image image (juce::Image::ARGB, 100, 20, true);
        RecordingContext context (image);
        {
            juce::Graphics g (context);
            editor->getModel().paintCell (g, 0, column, 100, 20, false);
        }
        EXPECT_EQ (! context.glyphColours.empty(), painted) << column;
    }
}

//==============================================================================
TEST_F (TableEditorTest, AColumnAutoSizesToItsWidestValueOrItsName)
{
    table->setCellValue (CellPosition (Index (2), Id (2)), Value ("A much longer artist name than the others"));
    editor->setHeaderHeight (20);
    editor->setRowHeight (22);

    auto style = editor->getStyle();
    style.setFont (juce::Font (20.0f, juce::Font::plain));
    style.setLookAndFeel (lookAndFeel.get());

    PreferredWidths longest;
    LubeLookAndFeel::getValueTextWidthsWith (*lookAndFeel, longest, "A much longer artist name than the others", style);
    table->cellReads = 0;
    EXPECT_EQ (table->getMaximumWidth (Id (2), style), longest.maximum);
    EXPECT_EQ (table->cellReads, 5);

    EXPECT_EQ (editor->getModel().getColumnAutoSizeWidth (2), longest.maximum + 6);

    // Short values under a long name: the name's width in a bold half-header font, plus
    // round (20 * 0.35 * 1.25 + 16) = 25.
    editor->getHeader().setColumnName (1, "A title column with a long name");
    const auto nameWidth = juce::Font (10.0f, juce::Font::bold).getStringWidth ("A title column with a long name");
    EXPECT_EQ (editor->getModel().getColumnAutoSizeWidth (1), nameWidth + 25);

    // Values that do not measure themselves (cells of a column the table lacks) count 0.
    EXPECT_EQ (table->getMaximumWidth (Id (9), style), 0);
    core::Ref<TextTable> empty (new TextTable (0, 3));
    EXPECT_EQ (empty->getMaximumWidth (Id (1), style), 0);

    editor->setTable (nullptr);
    EXPECT_EQ (editor->getModel().getColumnAutoSizeWidth (1), 0);
}

TEST_F (TableEditorTest, DraggedRowsAreDescribedOnlyInsideADragContainer)
{
    editor->setSelection (selectionOf (5, { 1, 2 }));
    EXPECT_EQ (editor->getSelectedRows().size(), 2);

    auto& model = editor->getModel();
    EXPECT_EQ (model.getDragSourceDescription (editor->getSelectedRows()), juce::var (juce::String()));

    struct Container : juce::Component, juce::DragAndDropContainer
    {
    };

    Container container;
    container.addAndMakeVisible (*editor);
    EXPECT_EQ (model.getDragSourceDescription (editor->getSelectedRows()).toString(), editor->getSelection().serialize());
    EXPECT_TRUE (editor->getDragDescription().isNotEmpty());

    editor->setTable (nullptr);
    EXPECT_EQ (model.getDragSourceDescription (editor->getSelectedRows()), juce::var (juce::String()));
    container.removeChildComponent (editor.get());
}

TEST_F (TableEditorTest, TheEditorFollowsItsTable)
{
    // The selection takes the new row count once the editor hears that the table grew.
    table->resize (8, 3);
    EXPECT_EQ (editor->getSelection().getSize(), Index (5));
    table->notifyTableChanged();
    EXPECT_EQ (editor->getSelection().getSize(), Index (8));
    EXPECT_EQ (editor->getNumRows(), 8);

    // The editor holds a reference on the table it shows and listens to it only while it
    // shows it.
    EXPECT_TRUE (table->hasTableListener (editor.get()));
    core::Ref<TextTable> other (new TextTable (1, 1));
    editor->setTable (other.get());
    EXPECT_FALSE (table->hasTableListener (editor.get()));
    EXPECT_TRUE (other->hasTableListener (editor.get()));
    EXPECT_EQ (table->getReferenceCount(), 1);
    EXPECT_EQ (other->getReferenceCount(), 3);  // the editor and its current cell

    const auto* gone = editor.get();
    editor.reset();
    EXPECT_EQ (other->getReferenceCount(), 1);
    EXPECT_FALSE (other->hasTableListener (gone));
}

} // namespace

#include "TestLookAndFeel.h"
#include "lube/CellEditor.h"
#include "lube/LubeLookAndFeelColourCatalog.h"
#include "lube/TableEditor.h"
#include "support/GoldenImage.h"
#include "support/GuiTest.h"
#include "support/MessageLoop.h"
#include "TestTable.h"
#include "lube/types/BoolTypes.h"
#include "lube/types/IdentifierTypes.h"

#include <gtest/gtest.h>

namespace
{

using namespace lube;
using Catalog = LubeLookAndFeelColourCatalog;

juce::File golden (const char* name)
{
    return juce::File (ZINDO_GOLDEN_DIR).getChildFile (name);
}

/** Row colours a reader tells apart at a glance in the golden images. */
void colourTheTable (juce::LookAndFeel& lookAndFeel)
{
    lookAndFeel.setColour (Catalog::tableEditorRowBackgroundColourId, juce::Colour (0xff202020));
    lookAndFeel.setColour (Catalog::tableEditorRowAlternateBackgroundColourId, juce::Colour (0xff303040));
    lookAndFeel.setColour (Catalog::tableEditorActiveHighlightColourId, juce::Colour (0xff2060c0));
    lookAndFeel.setColour (Catalog::tableEditorPassiveHighlightColourId, juce::Colour (0xff606060));
    lookAndFeel.setColour (Catalog::tableEditorRowTextColourId, juce::Colour (0xffe0e0e0));
    lookAndFeel.setColour (Catalog::tableEditorRowAlternateTextColourId, juce::Colour (0xffc0c0ff));
    lookAndFeel.setColour (Catalog::tableEditorActiveHighlightedTextColourId, juce::Colour (0xffffff00));
    lookAndFeel.setColour (Catalog::tableEditorLinesColourId, juce::Colour (0xff000000));
    lookAndFeel.setColour (Catalog::tableEditorBackgroundColourId, juce::Colour (0xff101010));
}

class TableGoldensTest : public zindo::test::GuiTest
{
protected:
    void SetUp() override
    {
        colourTheTable (lookAndFeel);
        window.setBounds (20, 20, 260, 200);
        window.addAndMakeVisible (editor);
        editor.setLookAndFeel (&lookAndFeel);
        editor.setBounds (0, 0, 240, 28 + 6 * 16);
        editor.setSubject (table.get());
        editor.getHeader().addColumn ("Title", 1, 110);
        editor.getHeader().addColumn ("Artist", 2, 110);
        editor.setWantsKeyboardFocus (true);
        window.addToDesktop (0);
        window.setVisible (true);
    }

    void TearDown() override { editor.setLookAndFeel (nullptr); }

    juce::Image snapshot() { return editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f); }

    TestLubeLookAndFeel lookAndFeel;
    juce::Component window;
    core::Ref<test::TextTable> table { new test::TextTable (6, 2) };
    TableEditor editor;
};

TEST_F (TableGoldensTest, RowsAlternateAndShowTheSelectionWithAndWithoutFocus)
{
    IndexSelection selection { Index (6) };
    selection.selectRange (Index (1), Index (2));
    editor.setSelection (selection);

    EXPECT_TRUE (zindo::test::matchesGolden (snapshot(), golden ("table_rows_unfocused.png")));

    editor.grabKeyboardFocus();
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([this] { return editor.hasFocus(); }, 2000));
    EXPECT_TRUE (zindo::test::matchesGolden (snapshot(), golden ("table_rows_focused.png")));
}

TEST_F (TableGoldensTest, TheCellEditorLiesOverTheCellAfterScrollingAndARowHeightChange)
{
    table->resize (30, 2);
    table->notifyTableChanged();
    editor.getState().cellEvent (editor, CellPosition (Index (12), Id (2)), 4);
    ASSERT_TRUE (editor.getCellEditor().isVisible());

    editor.adjustRowHeight (4);
    editor.scrollToEnsureRowIsOnscreen (12);
    zindo::test::runMessageLoopFor (20);
    EXPECT_TRUE (zindo::test::matchesGolden (snapshot(), golden ("table_cell_editor_scrolled.png")));
}

/** One cell per kind of value shown as text, painted as table cells paint them: a change of
    which text a type shows (its display text or its text form) shows here. */
TEST_F (TableGoldensTest, CellsOfEachKindOfValue)
{
    const Value values[] = { Value ("Deep Groove (Extended Mix)"),
                             Value (124.5),
                             Value (std::int32_t (7)),
                             Value (true),
                             Value (std::in_place_type<PrettyBoolSelectorType>, true),
                             Value (std::in_place_type<IndexType>, Index (3)) };

    constexpr int width = 200, height = 18;
    juce::Image image (juce::Image::ARGB, width, height * (int) std::size (values), true);
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colour (0xff202020));
        auto style = editor.getStyle();
        style.setLookAndFeel (&lookAndFeel);
        style.setFont (juce::Font (13.0f));
        style.setColour (juce::Colour (0xffe0e0e0));
        lookAndFeel.setColour (LubeLookAndFeel::valueTextColourId, juce::Colour (0xffe0e0e0));

        for (int i = 0; i < (int) std::size (values); ++i)
            paintValueText (values[i], g, { 0, i * height, width, height }, style);
    }

    EXPECT_TRUE (zindo::test::matchesGolden (image, golden ("value_cells.png")));
}

} // namespace

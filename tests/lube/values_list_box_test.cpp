#include "lube/LubeLookAndFeelColourCatalog.h"
#include "lube/Surface.h"
#include "lube/ValuesListBoxModel.h"
#include "support/GuiTest.h"
#include "support/MessageLoop.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

using namespace lube;
using Catalog = LubeLookAndFeelColourCatalog;

// A software renderer that remembers the fonts set, the colours of filled rectangles and the
// colour glyphs were drawn in.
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

    void fillRect (const juce::Rectangle<int>& area, bool replace) override
    {
        filledColours.push_back (currentColour);
        LowLevelGraphicsSoftwareRenderer::fillRect (area, replace);
    }

    void drawGlyph (int glyph, const juce::AffineTransform& transform) override
    {
        glyphColours.push_back (currentColour);
        LowLevelGraphicsSoftwareRenderer::drawGlyph (glyph, transform);
    }

    std::vector<float> fontHeights;
    std::vector<juce::Colour> filledColours;
    std::vector<juce::Colour> glyphColours;

private:
    juce::Colour currentColour;
};

class ListOwner : public juce::Component, public Surface
{
public:
    ListOwner()
    {
        for (int id = Catalog::valuesListBoxRowBackgroundColourId; id <= Catalog::valuesListBoxRowAlternateTextColourId; ++id)
            setColour (id, colourFor (id));
    }

    juce::Component* getComponent() const override { return const_cast<ListOwner*> (this); }

    // A distinct opaque colour per catalogue id, so that a recorded colour names its id.
    static juce::Colour colourFor (int id) { return juce::Colour (0xFF000000u | static_cast<juce::uint32> (0x101010 * (id & 0xF) + 0x0A)); }
};

struct RecordingActionListener : juce::ActionListener
{
    void actionListenerCallback (const juce::String& message) override { messages.add (message); }
    juce::StringArray messages;
};

class ValuesListBoxModelTest : public zindo::test::GuiTest
{
protected:
    std::unique_ptr<RecordingContext> paintRow (int row, int height, bool selected)
    {
        image = juce::Image (juce::Image::ARGB, 200, height, true);
        auto context = std::make_unique<RecordingContext> (image);
        juce::Graphics g (*context);
        model.paintListBoxItem (row, g, 200, height, selected);
        return context;
    }

    ValuesListBoxModel model;
    ListOwner owner;
    juce::Image image;
};

TEST_F (ValuesListBoxModelTest, RowFontGrowsWithTheRowButNeverBelowTen)
{
    struct Case
    {
        int rowHeight, fontHeight;
    };

    for (const auto c : { Case { 20, 17 }, Case { 4, 10 }, Case { 5, 10 }, Case { 6, 10 }, Case { 21, 18 }, Case { 40, 27 } })
    {
        EXPECT_EQ (ValuesListBoxModel::getFontHeightForRow (c.rowHeight), c.fontHeight) << c.rowHeight;

        model.getValues().clear();
        model.getValues().add (Value ("Alpha"));
        model.setOwner (&owner);
        const auto recorded = paintRow (0, c.rowHeight, false);
        ASSERT_FALSE (recorded->fontHeights.empty());
        EXPECT_FLOAT_EQ (recorded->fontHeights.back(), static_cast<float> (c.fontHeight)) << c.rowHeight;
    }
}

TEST_F (ValuesListBoxModelTest, RowsAreColouredFromTheValuesListBoxGroup)
{
    model.getValues().add (Value ("Alpha"));
    model.getValues().add (Value());
    model.setOwner (&owner);
    EXPECT_EQ (model.getNumRows(), 2);

    // Plain row: no fill, row text colour.
    auto plain = paintRow (0, 20, false);
    EXPECT_TRUE (plain->filledColours.empty());
    ASSERT_FALSE (plain->glyphColours.empty());
    EXPECT_EQ (plain->glyphColours.front(), ListOwner::colourFor (Catalog::valuesListBoxRowTextColourId));

    // Selected while the owner has no focus: the passive colours.
    auto selected = paintRow (0, 20, true);
    ASSERT_FALSE (selected->filledColours.empty());
    EXPECT_EQ (selected->filledColours.front(), ListOwner::colourFor (Catalog::valuesListBoxPassiveHighlightColourId));
    ASSERT_FALSE (selected->glyphColours.empty());
    EXPECT_EQ (selected->glyphColours.front(), ListOwner::colourFor (Catalog::valuesListBoxPassiveHighlightedTextColourId));

    // An undefined value, or a row past the end, paints nothing at all.
    for (const int row : { 1, 2 })
    {
        auto empty = paintRow (row, 20, true);
        EXPECT_TRUE (empty->filledColours.empty()) << row;
        EXPECT_TRUE (empty->glyphColours.empty()) << row;
    }
}

TEST_F (ValuesListBoxModelTest, ASelectedRowUsesTheActiveColoursWhileTheOwnerHasTheFocus)
{
    model.getValues().add (Value ("Alpha"));
    model.setOwner (&owner);

    juce::TextEditor child;
    owner.setBounds (0, 0, 200, 100);
    child.setBounds (0, 0, 100, 20);
    owner.addAndMakeVisible (child);
    owner.addToDesktop (0);
    owner.setVisible (true);
    child.grabKeyboardFocus();

    if (! owner.hasKeyboardFocus (true))
        GTEST_SKIP() << "the display gives no keyboard focus to a window";

    auto selected = paintRow (0, 20, true);
    ASSERT_FALSE (selected->filledColours.empty());
    EXPECT_EQ (selected->filledColours.front(), ListOwner::colourFor (Catalog::valuesListBoxActiveHighlightColourId));
    ASSERT_FALSE (selected->glyphColours.empty());
    EXPECT_EQ (selected->glyphColours.front(), ListOwner::colourFor (Catalog::valuesListBoxActiveHighlightedTextColourId));

    owner.removeFromDesktop();
}

TEST_F (ValuesListBoxModelTest, ASelectionChangeIsSentAsTheRowNumber)
{
    for (int i = 0; i < 5; ++i)
        model.getValues().add (Value (i));

    model.setOwner (&owner);
    RecordingActionListener listener;
    model.addActionListener (&listener);

    juce::ListBox list ("values", &model);
    list.setBounds (0, 0, 100, 200);
    list.updateContent();
    list.selectRow (3);

    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return ! listener.messages.isEmpty(); }));
    EXPECT_EQ (listener.messages, juce::StringArray ("3"));
    model.removeActionListener (&listener);
}

} // namespace

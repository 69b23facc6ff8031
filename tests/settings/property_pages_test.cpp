// Where a property page puts its rows, and which rows a search shows.

#include "settings/PropertyComponents.h"
#include "settings/PropertyPage.h"
#include "settings/PropertyValue.h"
#include "support/GuiTest.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

using namespace settings;

namespace
{

struct PropertyPages : zindo::test::GuiTest
{
    std::unique_ptr<juce::Component> list() { return ListPropertyEditor ({ "One", "Two" }).createComponent (number); }
    std::unique_ptr<juce::Component> tickBox() { return BoolPropertyEditor().createComponent (flag); }
    std::unique_ptr<juce::Component> slider() { return IntPropertyEditor (0, 10).createComponent (number); }

    PropertyValue number { 1 };
    PropertyValue flag { true };
};

TEST_F (PropertyPages, RowsSitInTwoColumnsTenPixelsInside)
{
    PropertyPage page;
    page.setSize (600, 400);
    page.addProperty ("Lead In", {}, list(), 20);

    EXPECT_EQ (page.getLabel (0)->getBounds(), juce::Rectangle<int> (10, 10, 290, 40));
    EXPECT_EQ (page.getEditor (0)->getBounds(), juce::Rectangle<int> (300, 16, 290, 20)) << "a list fills its cell";
    EXPECT_EQ (page.getPageHeight(), 53);
    EXPECT_EQ (page.getLabel (0)->getText(), "Lead In:");
}

TEST_F (PropertyPages, ComponentsKeepTheirProportionsInTheirCell)
{
    PropertyPage page;
    page.setSize (600, 400);
    page.addProperty ("Security Mode", {}, tickBox(), 20);
    page.addProperty ("---", {}, tickBox(), 20);
    page.addProperty ("Refresh Rate", {}, slider(), 20);

    // 30 x 30 scaled into a 20-high cell, at its right edge; without a caption, centred.
    EXPECT_EQ (page.getEditor (0)->getBounds(), juce::Rectangle<int> (570, 16, 20, 20));
    EXPECT_EQ (page.getLabel (1)->getWidth(), 0);
    EXPECT_EQ (page.getEditor (1)->getBounds(), juce::Rectangle<int> (290, 16 + 43, 20, 20));
    // A slider sets no size of its own, so it is not placed.
    EXPECT_EQ (page.getEditor (2)->getBounds(), juce::Rectangle<int>());
    EXPECT_EQ (page.getPageHeight(), 3 * 43 + 10);

    // One wider than its cell shrinks to the cell's width, centred in the row's height.
    auto wide = std::make_unique<juce::Component>();
    wide->setSize (580, 20);
    page.addProperty ("Wide", {}, std::move (wide), 20);
    EXPECT_EQ (page.getEditor (3)->getBounds(), juce::Rectangle<int> (300, 16 + 3 * 43 + 5, 290, 10));

    // A caption alone is a row too; captions and components are the page's visible children.
    page.addProperty ("Caption only", {}, nullptr, 20);
    EXPECT_EQ (page.getNumProperties(), 5);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (page.getLabel (i)->getParentComponent(), &page);
        EXPECT_TRUE (page.getLabel (i)->isVisible());
        EXPECT_EQ (page.getEditor (i)->getParentComponent(), &page);
        EXPECT_TRUE (page.getEditor (i)->isVisible());
    }
}

TEST_F (PropertyPages, APlacementGivesTheColumnWithinTheParent)
{
    juce::Component parent;
    parent.setSize (1000, 700);
    PropertyPage page;
    parent.addAndMakeVisible (page);
    page.addProperty ("Activate Video", {}, list(), 20);
    page.setPlacement ("50%c 0 540 590");
    page.setBounds (0, 67, 1000, 600);

    EXPECT_TRUE (page.hasPlacement());
    EXPECT_EQ (page.getLabel (0)->getBounds(), juce::Rectangle<int> (230, 67, 270, 40));
    EXPECT_EQ (page.getEditor (0)->getBounds(), juce::Rectangle<int> (500, 73, 270, 20));

    page.addProperty ("Sync Link", {}, list(), 20);
    EXPECT_FALSE (page.hasPlacement()) << "a row added afterwards switches it off";
    EXPECT_EQ (page.getLabel (0)->getBounds(), juce::Rectangle<int> (10, 10, 490, 40));
}

TEST_F (PropertyPages, ASearchShowsTheRowsHoldingEveryWordInOneText)
{
    SearchablePropertyPage page;
    page.setSize (600, 400);
    page.addProperty ("DJ Library", {}, list(), 20);
    page.addProperty ("DJ", "Library", list(), 20);
    page.addProperty ("Security Mode", "Ask before quitting", list(), 20);

    struct Case { const char* text; bool shown[3]; };
    const Case cases[] = {
        { "", { false, false, false } },
        { "dj LIB", { true, false, false } },
        { "dj", { true, true, false } },
        { "\"dj lib\"", { true, false, false } },
        { "\"lib dj\"", { false, false, false } },
        { "library", { true, true, false } },
        { "  quitting  ", { false, false, true } },
    };

    for (const auto& c : cases)
    {
        page.setSearchText (c.text);
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_EQ (page.isPropertyShown (i), c.shown[i]) << c.text << " row " << i;
            EXPECT_EQ (page.getLabel (i)->isVisible(), c.shown[i]) << c.text << " row " << i;
        }
    }

    page.setSearchText ("\"dj lib\" mode");
    EXPECT_EQ (page.getSearchWords(), (juce::StringArray { "dj lib", "mode" })) << "a quoted phrase is one word";

    // Shown rows follow one another from y = 40, the caption and the component side by side.
    page.setSearchText ("dj");
    EXPECT_EQ (page.getSearchField().getBounds(), juce::Rectangle<int> (10, 10, 580, 20));
    EXPECT_EQ (page.getLabel (0)->getBounds(), juce::Rectangle<int> (10, 40, 290, 20));
    EXPECT_EQ (page.getEditor (0)->getBounds(), juce::Rectangle<int> (290, 40, 290, 20));
    EXPECT_EQ (page.getLabel (1)->getY(), 60);
}

TEST_F (PropertyPages, TypingIntoTheSearchFieldFiltersTheRows)
{
    SearchablePropertyPage page;
    page.setSize (600, 400);
    page.addProperty ("Lead In", {}, list(), 20);
    page.addProperty ("Lead Out", {}, list(), 20);

    auto& field = page.getSearchField();
    field.insertTextAtCaret ("lead");
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return page.isPropertyShown (0); }, 30000));
    EXPECT_TRUE (page.isPropertyShown (1));

    field.insertTextAtCaret (" o");
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return ! page.isPropertyShown (0); }, 30000));
    EXPECT_TRUE (page.isPropertyShown (1));
    EXPECT_FALSE (page.getEditor (0)->isVisible());
}

} // namespace

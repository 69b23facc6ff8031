#include "support/GuiTest.h"
#include "support/MessageLoop.h"

#include "stuff/NodeDockLayout.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

using Layout = stuff::NodeDockLayoutManager;
constexpr int cell = 100, allowAll = Layout::insertionZones | Layout::cellMiddle;

/** Three shown cells of 100 pixels in a column, and a clock the test moves. */
class DockLayout : public zindo::test::GuiTest
{
protected:
    DockLayout()
    {
        layout.setOwner (&owner);
        layout.setCellSize (cell, 0);

        for (int i = 0; i < 3; ++i)
        {
            items.push_back (std::make_unique<stuff::LayoutItem> (juce::DrawableButton::ImageAboveTextLabel,
                                                                  "item " + juce::String (i)));
            items.back()->setFlag (stuff::LayoutItem::shownFlag, true);
            owner.addAndMakeVisible (*items.back());
            layout.insertItem (items.back().get(), -1);
        }
    }

    /** Ticks every 40 ms for the time. */
    void runFor (int ms)
    {
        for (int t = 0; t < ms; t += Layout::tickMs)
        {
            clock += Layout::tickMs;
            layout.tick();
        }
    }

    int yOf (int index) const { return items[(size_t)index]->getY(); }

    juce::int64 clock = 1000;
    juce::Component owner;
    Layout layout{[this] { return clock; }};
    std::vector<std::unique_ptr<stuff::LayoutItem>> items;
};

TEST_F (DockLayout, TheCellsStandInAColumnAndSizeTheOwner)
{
    EXPECT_EQ (yOf (0), 0);
    EXPECT_EQ (yOf (2), 200);
    EXPECT_EQ (items[1]->getLayoutIndex(), 1);
    EXPECT_EQ (owner.getBounds(), juce::Rectangle<int> (0, 0, cell, 300));
    EXPECT_EQ (layout.getGapSize(), 75);
    EXPECT_EQ (layout.getIndexAt (150), 1);
}

TEST_F (DockLayout, AShortHoverHighlightsTheCellAndALongerOneOpensTheGapAboveIt)
{
    layout.dragMove (110, allowAll);
    EXPECT_EQ (layout.getDropState().flags, Layout::dropOnto);
    EXPECT_TRUE (items[1]->hasFlag (stuff::LayoutItem::dropTargetFlag));

    runFor (80);
    EXPECT_EQ (layout.getDropState().flags, Layout::dropOnto) << "80 ms is not long enough";

    runFor (40);
    EXPECT_EQ (layout.getDropState().flags, Layout::insertBefore);
    EXPECT_EQ (layout.getLastZone(), Layout::cellTop);
    EXPECT_FALSE (items[1]->hasFlag (stuff::LayoutItem::dropTargetFlag));
    EXPECT_EQ (yOf (1), 115) << "the first 40 ms of the opening";

    runFor (120);
    EXPECT_EQ (yOf (1), 160);
    runFor (40);
    EXPECT_EQ (yOf (1), 175) << "the gap is three quarters of a cell after 200 ms";
    EXPECT_EQ (yOf (2), 275);
    EXPECT_EQ (yOf (0), 0);
    EXPECT_EQ (layout.getDropState().gapSizeNow, 75);
    EXPECT_EQ (layout.getInsertionIndex(), 1);

    // From the upper half of the gap into its lower half: the gap closes.
    layout.dragMove (110, allowAll);
    EXPECT_EQ (layout.getLastZone(), Layout::gapBeforeUpper);
    layout.dragMove (150, allowAll);
    EXPECT_EQ (layout.getLastZone(), Layout::gapBeforeLower);
    EXPECT_EQ (layout.getDropState().flags, 0);
    runFor (200);
    EXPECT_EQ (yOf (1), 100);
}

TEST_F (DockLayout, BelowTheLastCellTheGapOpensAtTheEndAndTheOwnerGrows)
{
    layout.dragMove (350, allowAll);
    runFor (120);
    EXPECT_EQ (layout.getLastZone(), Layout::gapAfterUpper);
    EXPECT_EQ (layout.getDropState().flags, Layout::insertAfter | Layout::gapAtEnd);
    runFor (200);
    EXPECT_EQ (owner.getHeight(), 300 + 75);
    EXPECT_EQ (layout.getInsertionIndex(), 3);
}

TEST_F (DockLayout, HidingTheLastCellIsImmediateAndAnyOtherAnimatesTheCellsBelow)
{
    layout.setShown (2, false);
    EXPECT_FALSE (items[2]->isVisible());
    EXPECT_EQ (owner.getHeight(), 200);

    layout.setShown (0, false);
    EXPECT_FALSE (items[0]->isVisible());
    EXPECT_EQ (yOf (1), 100) << "nothing jumps";
    runFor (120);
    EXPECT_GT (yOf (1), 0);
    EXPECT_LT (yOf (1), 100);
    runFor (80);
    EXPECT_EQ (yOf (1), 0);
    EXPECT_FALSE (layout.needsTicks());

    layout.setShown (0, true);
    EXPECT_FALSE (items[0]->isVisible()) << "shown when the opening ends";
    runFor (200);
    EXPECT_TRUE (items[0]->isVisible());
    EXPECT_EQ (yOf (1), 100);
}

TEST_F (DockLayout, ADropAfterTheGapMovesAButtonFromAboveToTheTargetLessOne)
{
    layout.beginDragOf (items[0].get());
    runFor (200);
    EXPECT_EQ (yOf (1), 0);

    layout.dragMove (190, Layout::insertionZones);
    runFor (120);
    ASSERT_EQ (layout.getLastZone(), Layout::cellBottom);
    EXPECT_EQ (layout.getInsertionIndex(), 3);
    EXPECT_EQ (layout.dropDragged (0), 2);
    EXPECT_EQ (layout.getItem (2), items[0].get());
    EXPECT_EQ (layout.getItem (0), items[1].get());
    EXPECT_TRUE (items[0]->isShownInLayout());
    EXPECT_EQ (yOf (0), 200) << "the gap is gone at once";
    EXPECT_EQ (layout.getDropState().flags, 0);
}

TEST_F (DockLayout, LeavingTheDockClosesTheGapOverTheAnimationAndADropRemovesItAtOnce)
{
    layout.dragMove (110, allowAll);
    runFor (320);
    ASSERT_EQ (yOf (1), 175);

    layout.endDrag (true);
    runFor (120);
    EXPECT_GT (yOf (1), 100);
    EXPECT_LT (yOf (1), 175);
    runFor (80);
    EXPECT_EQ (yOf (1), 100);

    layout.dragMove (110, allowAll);
    runFor (320);
    ASSERT_EQ (yOf (1), 175);
    layout.endDrag (false);
    runFor (40);
    EXPECT_EQ (yOf (1), 100);
}

} // namespace

namespace
{

TEST_F (DockLayout, TheOwnTimerRunsOnlyWhileSomethingMoves)
{
    juce::Component column;
    stuff::NodeDockLayoutManager timed;
    timed.setOwner (&column);
    timed.setCellSize (cell, 0);
    stuff::LayoutItem a (juce::DrawableButton::ImageAboveTextLabel, "a"),
        b (juce::DrawableButton::ImageAboveTextLabel, "b");
    a.setFlag (stuff::LayoutItem::shownFlag, true);
    b.setFlag (stuff::LayoutItem::shownFlag, true);
    timed.insertItem (&a, -1);
    timed.insertItem (&b, -1);
    EXPECT_FALSE (timed.isTicking()) << "a still column needs no timer";

    timed.setShown (0, false);
    EXPECT_TRUE (timed.isTicking());
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return !timed.isTicking(); }));
    EXPECT_EQ (b.getY(), 0);
}

} // namespace

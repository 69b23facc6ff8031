#include "vice/ComponentStack.h"
#include "vice/RetractableComponentList.h"
#include "vice/ScrollButtonView.h"

#include "support/GuiTest.h"

#include <gtest/gtest.h>

namespace
{

using namespace vice;

struct ContainersTest : zindo::test::GuiTest
{
};

/** A 100 x 50 view with 10-pixel buttons around a content of the given size. */
struct ScrollFixture
{
    ScrollFixture (int contentWidth, int contentHeight)
    {
        content = new juce::Component();
        content->setSize (contentWidth, contentHeight);
        view = std::make_unique<ScrollButtonView> ("view", new ScrollButtonViewController (new ViceViewPort (content)));
        view->setSize (100, 50);
        view->initialise();
    }

    void position (int& x, int& y) const { view->getController()->getViewPosition (x, y); }

    juce::Component* content;
    std::unique_ptr<ScrollButtonView> view;
};

TEST_F (ContainersTest, ASmallContentStaysAtTheOrigin)
{
    ScrollFixture f (20, 10);
    f.view->getController()->scrollBy (5, 5);
    int x = -1, y = -1;
    f.position (x, y);
    EXPECT_EQ (x, 0);
    EXPECT_EQ (y, 0);
    EXPECT_EQ (f.content->getPosition(), juce::Point<int> (0, 0));
    EXPECT_FALSE (f.view->getHorizontalNextButton()->canScroll());
    EXPECT_FALSE (f.view->getVerticalNextButton()->canScroll());
}

TEST_F (ContainersTest, ScrollButtonsScrollOnlyWhereThereIsSomethingToSee)
{
    ScrollFixture f (200, 30);
    auto* previous = f.view->getHorizontalPreviousButton();
    auto* next = f.view->getHorizontalNextButton();
    EXPECT_EQ (f.view->getController()->getViewPort()->getBounds(), juce::Rectangle<int> (10, 10, 80, 30));

    f.view->getController()->scrollBy (-1, 0);
    int x = -1, y = -1;
    f.position (x, y);
    EXPECT_EQ (x, 0);
    EXPECT_FALSE (previous->canScroll());
    EXPECT_TRUE (next->canScroll());

    previous->triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (f.view->getController()->getIndexX(), 0);

    next->triggerClick();
    next->triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    f.position (x, y);
    EXPECT_EQ (x, 2);
    EXPECT_EQ (f.content->getX(), -2);
    EXPECT_TRUE (previous->canScroll());

    f.view->setHorizontalScrollEnabled (false);
    EXPECT_FALSE (previous->isVisible());
    EXPECT_FALSE (next->isVisible());
    EXPECT_EQ (f.view->getController()->getViewPort()->getBounds(), juce::Rectangle<int> (0, 10, 100, 30));
}

struct Sections
{
    Sections()
    {
        a.setSize (10, 40);
        b.setSize (10, 60);
        list.setSize (120, 0);
        list.addSection ("a", "Alpha", &a);
        list.addSection ("b", "Beta", &b);
    }

    juce::Component a, b;
    RetractableComponentList list;
};

TEST_F (ContainersTest, SectionsOpenUnderTheirHeadersAndTheListFollowsTheirHeights)
{
    Sections s;
    EXPECT_EQ (s.list.getHeight(), 50);
    EXPECT_FALSE (s.a.isVisible());

    s.list.toggleSection (s.list.getSectionHeader (0));
    EXPECT_TRUE (s.list.isSectionOpen (0));
    EXPECT_TRUE (s.a.isVisible());
    EXPECT_EQ (s.a.getBounds(), juce::Rectangle<int> (0, 25, 120, 40));
    EXPECT_EQ (s.list.getSectionHeader (1)->getY(), 65);
    EXPECT_EQ (s.list.getHeight(), 90);

    s.list.toggleSection (s.list.getSectionHeader (0));
    EXPECT_FALSE (s.a.isVisible());
    EXPECT_EQ (s.list.getHeight(), 50);
}

TEST_F (ContainersTest, TheSavedStateNamesTheOpenSectionsAmongTheAskedIds)
{
    Sections s;
    s.list.toggleSection (s.list.getSectionHeader (0));
    const auto state = s.list.getState ({ "b", "a", "c" });
    EXPECT_EQ (state->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()), "<sections><OPEN id=\"a\"/></sections>");

    Sections other;
    juce::XmlElement unknown ("sections");
    unknown.createNewChildElement ("OPEN")->setAttribute ("id", "zz");
    other.list.setState (unknown);
    EXPECT_FALSE (other.list.isSectionOpen (0));
    EXPECT_FALSE (other.list.isSectionOpen (1));

    other.list.toggleSection (other.list.getSectionHeader (1));
    juce::XmlElement onlyA ("anything");
    onlyA.createNewChildElement ("X")->setAttribute ("id", "a");
    other.list.setState (onlyA);
    EXPECT_TRUE (other.list.isSectionOpen (0));
    EXPECT_TRUE (other.list.isSectionOpen (1));
}

TEST_F (ContainersTest, AStackShowsTheChildrenWhoseBitsAreClear)
{
    ComponentStack stack;
    juce::Component children[4];

    for (auto& child : children)
        stack.addChildAt (&child, -1);

    stack.setSize (30, 20);

    struct Case { int mask; bool visible[4]; };
    const Case cases[] = {
        { 0, { true, true, true, true } },
        { 5, { false, true, false, true } },
        { -1, { false, true, false, true } },
        { 8, { true, true, true, false } },
    };

    for (const auto& c : cases)
    {
        stack.input.setValue (c.mask);

        for (int i = 0; i < 4; ++i)
            EXPECT_EQ (children[i].isVisible(), c.visible[i]) << c.mask << " child " << i;
    }

    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (children[0].getBounds(), juce::Rectangle<int> (0, 0, 30, 20));
    stack.removeAllChildren();
}

} // namespace

#include "lube/Box.h"
#include "lube/LinearLayout.h"
#include "lube/custom_components/ComponentSurface.h"
#include "support/GuiTest.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using namespace lube;
using zindo::test::GuiTest;

class Surfaces : public GuiTest
{
};

struct CountedComponent : juce::Component
{
    explicit CountedComponent (int& deletions) : deletions (deletions) {}
    ~CountedComponent() override { ++deletions; }
    int& deletions;
};

struct CustomComponent : CustomSurface<juce::Component>
{
};

TEST_F (Surfaces, OnePlainComponentHasOneSurfaceAndACustomSurfaceIsItsOwn)
{
    EXPECT_EQ (Surface::forComponent (nullptr), nullptr);

    auto* plain = new juce::Component();
    auto* surface = Surface::forComponent (plain);
    ASSERT_NE (dynamic_cast<ComponentSurface*> (surface), nullptr);
    EXPECT_EQ (Surface::forComponent (plain), surface);
    EXPECT_EQ (surface->getComponent(), plain);
    delete plain;

    CustomComponent custom;
    EXPECT_EQ (Surface::forComponent (&custom), static_cast<Surface*> (&custom));
    EXPECT_EQ (ComponentSurface::findAttachedTo (custom), nullptr);
}

TEST_F (Surfaces, ComponentAndSurfaceDeleteEachOtherExactlyOnce)
{
    int deletions = 0;

    // The component goes first: its surface goes with it, the component is not deleted again.
    auto* first = new CountedComponent (deletions);
    Surface::forComponent (first);
    delete first;
    EXPECT_EQ (deletions, 1);
    EXPECT_EQ (ComponentSurface::findAttachedTo (*first), nullptr);

    // The surface goes first: it takes the component with it.
    auto* second = new CountedComponent (deletions);
    delete Surface::forComponent (second);
    EXPECT_EQ (deletions, 2);

    // A parent deleting its children deletes their surfaces too.
    auto* parent = new juce::Component();
    parent->addAndMakeVisible (new CountedComponent (deletions));
    Surface::forComponent (parent->getChildComponent (0));
    parent->deleteAllChildren();
    delete parent;
    EXPECT_EQ (deletions, 3);
}

TEST_F (Surfaces, DisplayNameIsGeneratedUntilTheComponentHasAName)
{
    CustomComponent custom;
    const auto generated = custom.getDisplayName();
    EXPECT_TRUE (generated.startsWith ("surface"));
    EXPECT_TRUE (generated.substring (7).containsOnly ("0123456789"));

    CustomComponent next;
    EXPECT_EQ (next.getDisplayName().substring (7).getIntValue(), generated.substring (7).getIntValue() + 1);

    custom.setName ("browser");
    EXPECT_EQ (custom.getDisplayName(), "browser");

    auto* plain = new juce::Component();
    auto* surface = Surface::forComponent (plain);
    EXPECT_TRUE (surface->getDisplayName().startsWith ("surface"));
    plain->setName ("plain");
    EXPECT_EQ (surface->getDisplayName(), "plain");
    EXPECT_EQ (surface->getDescription(), "plain's description");
    delete plain;
}

TEST (LinearLayout, PlacesEqualCellsInEachDirection)
{
    struct Case
    {
        int width, height, children, direction;
        std::vector<juce::Rectangle<int>> expected;
    };

    const Case cases[] = {
        { 100, 20, 3, 2, { { 4, 4, 28, 12 }, { 36, 4, 28, 12 }, { 68, 4, 28, 12 } } },
        { 100, 20, 5, 2, { { 4, 4, 15, 12 }, { 23, 4, 15, 12 }, { 42, 4, 15, 12 }, { 61, 4, 15, 12 }, { 80, 4, 15, 12 } } },
        // rest 1 of 5 cells: right to left starts at 100 - 4 - 0 - 15.
        { 100, 20, 5, 3, { { 81, 4, 15, 12 }, { 62, 4, 15, 12 }, { 43, 4, 15, 12 }, { 24, 4, 15, 12 }, { 5, 4, 15, 12 } } },
        { 20, 100, 3, 1, { { 4, 4, 12, 28 }, { 4, 36, 12, 28 }, { 4, 68, 12, 28 } } },
        { 20, 100, 3, 0, { { 4, 68, 12, 28 }, { 4, 36, 12, 28 }, { 4, 4, 12, 28 } } },
        // 90 - 8 - 8 = 74: cell 24, rest 2, the first one pixel further in.
        { 90, 20, 3, 2, { { 5, 4, 24, 12 }, { 33, 4, 24, 12 }, { 61, 4, 24, 12 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + "x" + juce::String (c.height) + " n=" + juce::String (c.children)
                      + " direction " + juce::String (c.direction));
        juce::Component parent;
        juce::OwnedArray<juce::Component> children;

        for (int i = 0; i < c.children; ++i)
            parent.addChildComponent (children.add (new juce::Component()));

        parent.setSize (c.width, c.height);
        LinearLayout (4, 4).layOut (parent, c.direction);

        for (int i = 0; i < c.children; ++i)
            EXPECT_EQ (children[i]->getBounds(), c.expected[(size_t) i]) << i;
    }
}

TEST (LinearLayout, LeavesEmptyOrZeroSizedComponentsAlone)
{
    juce::Component parent, child;
    parent.addChildComponent (child);
    child.setBounds (1, 2, 3, 4);
    parent.setSize (0, 50);
    LinearLayout (4, 4).layOut (parent, 2);
    EXPECT_EQ (child.getBounds(), juce::Rectangle<int> (1, 2, 3, 4));

    std::unique_ptr<Layout> copy (LinearLayout (7, 3).clone());
    EXPECT_EQ (dynamic_cast<LinearLayout&> (*copy).getMargin(), 7);
    EXPECT_EQ (dynamic_cast<LinearLayout&> (*copy).getSpacing(), 3);
}

TEST_F (Surfaces, LayoutBoxLinesUpChildrenAndMovesThemInOrder)
{
    LayoutBox box, target;
    box.setSize (20, 100);
    target.setSize (100, 20);
    target.setOrientation (orientation2);

    juce::OwnedArray<juce::Component> components;
    for (int i = 0; i < 3; ++i)
    {
        components.add (new juce::Component());
        box.addChild (*Surface::forComponent (components.getLast()));
    }

    EXPECT_EQ (box.getNumChildren(), 3);
    EXPECT_TRUE (components[2]->isVisible());
    EXPECT_EQ (components[0]->getY(), 4);
    EXPECT_EQ (components[1]->getY(), 36);
    EXPECT_EQ (components[2]->getY(), 68);
    EXPECT_EQ (box.indexOfChild (*Surface::forComponent (components[1])), 1);
    EXPECT_EQ (box.getChild (2), Surface::forComponent (components[2]));

    box.moveChildrenTo (target);
    EXPECT_EQ (box.getNumChildren(), 0);
    EXPECT_TRUE (box.getChildren().empty());
    EXPECT_EQ (box.indexOfChild (*Surface::forComponent (components[0])), -1);
    ASSERT_EQ (target.getNumChildren(), 3);

    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (target.getChildComponent (i), components[i]);
        EXPECT_EQ (components[i]->getX(), 4 + 32 * i);
    }

    // The box lays out again in its new direction.
    target.setOrientation (orientation3);
    EXPECT_EQ (components[0]->getX(), 68);

    for (auto* c : components)
        target.removeChildComponent (c);
}

} // namespace

#include "ProgramGui.h"

#include "velqa/ui/widgets/ExtendedComponent.h"

#include <gtest/gtest.h>

namespace
{

struct Display : velqa::ExtendedComponent<juce::Component>
{
    void colourChanged() override { ++colourChanges; }
    void resized() override { ++resizes; }
    void updateSide() override
    {
        ++sideUpdates;
        velqa::ExtendedComponent<juce::Component>::updateSide();
    }

    int colourChanges = 0, resizes = 0, sideUpdates = 0;
};

settings::PropertyValue colourValue (juce::uint32 argb)
{
    return settings::PropertyValue (settings::ColourPropertyValue (juce::Colour (argb)));
}

TEST (ConfigurableComponent, ColoursAreSetAndReadByNameAndOnlyAsColours)
{
    Display display;

    EXPECT_TRUE (display.setProperty ("goofyColour", colourValue (display.getColour (4).getARGB())));
    EXPECT_EQ (display.colourChanges, 0);

    EXPECT_TRUE (display.setProperty ("regularColour", colourValue (0x80ff0000)));
    EXPECT_EQ (display.colourChanges, 1);
    const auto read = display.getProperty ("regularColour");
    ASSERT_NE (read.getCustomAs<settings::ColourPropertyValue>(), nullptr);
    EXPECT_EQ (read.getCustomAs<settings::ColourPropertyValue>()->getColour(), juce::Colour (0x80ff0000));

    EXPECT_FALSE (display.setProperty ("goofyColourKind", colourValue (0xff00ff00)));
    EXPECT_FALSE (display.setProperty ("mainColour", settings::PropertyValue (settings::ComponentPropertyValue (&display))));
    EXPECT_FALSE (display.setProperty ("mainColour", settings::PropertyValue (3)));
    EXPECT_FALSE (display.getProperty ("colour7").hasValue());
    EXPECT_EQ (display.colourChanges, 1);

    // Each name reaches its own index.
    const char* names[] = { "backgroundColour", "shadingColour", "lightShadingColour", "mainColour", "goofyColour", "regularColour" };
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_TRUE (display.setProperty (names[i], colourValue (0xff000010u + (juce::uint32) i)));
        EXPECT_EQ (display.getColour (i).getARGB(), 0xff000010u + (juce::uint32) i) << names[i];
    }
}

TEST (ConfigurableComponent, ColourTextsAndDescription)
{
    EXPECT_EQ (settings::ColourPropertyValue (juce::Colour (0x80ff0000)).toString(), "80ff0000");
    EXPECT_EQ (settings::ColourPropertyValue (juce::Colour (0x0000ff00)).toString(), "ff00");
    settings::ColourPropertyValue green;
    green.fromString ("ff00ff00");
    EXPECT_EQ (green.getColour(), juce::Colour (0xff00ff00));

    Display display;
    velqa::PropertyDescriptor descriptor;
    display.describe (descriptor);
    EXPECT_EQ (descriptor.getTypeName(), "Component");
    EXPECT_EQ (descriptor.getNumProperties(), 6);
    EXPECT_EQ (descriptor.getTypeOf ("goofyColourKind"), "Colour");
    EXPECT_EQ (descriptor.getTypeOf ("regularColourKind"), "Colour");
    EXPECT_FALSE (descriptor.hasProperty ("goofyColour"));
    for (int i = 1; i < descriptor.getNumProperties(); ++i)
        EXPECT_LT (descriptor.getPropertyName (i - 1), descriptor.getPropertyName (i));
}

TEST (ConfigurableComponent, ChildrenAreAddedHiddenAndReadBack)
{
    Display display;
    juce::Component child;
    EXPECT_TRUE (display.addChild ("ignored", settings::PropertyValue (settings::ComponentPropertyValue (&child))));
    EXPECT_FALSE (display.addChild ("x", colourValue (0xff000000)));
    EXPECT_EQ (display.getNumChildren(), 1);
    EXPECT_FALSE (child.isVisible());
    EXPECT_EQ (display.getChild (0).getCustomAs<settings::ComponentPropertyValue>()->getComponent(), &child);
    EXPECT_EQ (display.getChild (5).getCustomAs<settings::ComponentPropertyValue>()->getComponent(), nullptr);
    display.removeAllChildren();
}

TEST (RockingComponent, TurningBetweenLandscapeAndPortraitLaysOutOnceMore)
{
    Display display;
    display.setSize (200, 100);
    display.setRockingEnabled (true);

    display.resizes = 0;
    display.setSize (300, 100);
    EXPECT_EQ (display.resizes, 1);

    display.resizes = 0;
    display.setSize (100, 200);
    EXPECT_EQ (display.resizes, 2);
    EXPECT_EQ (display.getRockState(), 1);

    struct Case
    {
        int w, h, state;
    };
    for (auto c : { Case { 0, 0, 1 }, Case { 10, 0, 0 }, Case { 100, 100, 1 }, Case { 101, 100, 0 } })
    {
        display.setSize (c.w, c.h);
        EXPECT_EQ (display.computeState(), c.state) << c.w << " x " << c.h;
    }

    display.setInverted (true);
    display.setSize (101, 100);
    EXPECT_EQ (display.computeState(), 1);

    // Disabled: no reaction at all.
    display.setRockingEnabled (false);
    display.resizes = 0;
    display.setSize (50, 200);
    EXPECT_EQ (display.resizes, 1);
}

TEST (OrientableComponent, SideFollowsTheReferenceWhenSetAndWhenAsked)
{
    juce::Component parent;
    parent.setSize (500, 100);
    Display display;
    juce::Component reference;
    parent.addAndMakeVisible (display);
    parent.addAndMakeVisible (reference);
    reference.setBounds (200, 0, 100, 100);

    display.setBounds (0, 0, 100, 100);   // left of the reference
    display.resizes = 0;
    display.setReferenceComponent (&reference);
    EXPECT_EQ (display.getSide(), 1);
    EXPECT_EQ (display.sideUpdates, 0);
    display.setReferenceComponent (nullptr);

    display.setBounds (350, 0, 100, 100);   // right of it
    display.resizes = 0;
    display.setReferenceComponent (&reference);
    EXPECT_EQ (display.getSide(), 0);
    EXPECT_EQ (display.resizes, 1);

    reference.setBounds (450, 0, 40, 100);
    display.resizes = 0;
    display.updateSide();
    EXPECT_EQ (display.getSide(), 1);
    EXPECT_EQ (display.resizes, 2);

    // A reference deleted first is forgotten.
    {
        juce::Component shortLived;
        parent.addAndMakeVisible (shortLived);
        display.setReferenceComponent (&shortLived);
    }
    EXPECT_EQ (display.getReferenceComponent(), nullptr);
}

} // namespace

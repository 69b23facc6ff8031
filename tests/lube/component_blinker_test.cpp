#include "lube/ComponentBlinker.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using namespace lube;

juce::Image opaqueMask (int side)
{
    juce::Image mask (juce::Image::ARGB, side, side, true);
    juce::Graphics g (mask);
    g.fillAll (juce::Colours::white);
    return mask;
}

struct ComponentBlinkerTest : ::testing::Test
{
    ComponentBlinkerTest()
    {
        blinker.setSize (40, 40);
        blinker.getResizer().image.setValue (core::Ref<ImageObject> (new ImageObject (opaqueMask (10))));
        blinker.getResizer().size.setValue ({ 20, 20 });
        blinker.getBlender().colour.setValue (juce::Colours::red);
        blinker.getLfo().period.setValue (1000);
    }

    /** The overlay alone, painted over a transparent image the size of the blinker. */
    juce::Image overlay()
    {
        juce::Image picture (juce::Image::ARGB, 40, 40, true);
        juce::Graphics g (picture);
        blinker.paintOverChildren (g);
        return picture;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    ComponentBlinker blinker;
};

TEST_F (ComponentBlinkerTest, PaintsNothingAndLeavesTheClockStoppedWhileNotBlinking)
{
    EXPECT_EQ (blinker.getName(), "ComponentBlinker");
    EXPECT_FALSE (blinker.getClock().isRunning());
    EXPECT_EQ (overlay().getPixelAt (20, 20).getAlpha(), 0);
}

TEST_F (ComponentBlinkerTest, OverlayAlphaFollowsTheTriangleOverAPeriodAndStoppingResetsIt)
{
    blinker.blinking.setValue (true);
    EXPECT_TRUE (blinker.getClock().isRunning());
    EXPECT_EQ (blinker.getClock().getRunningInterval(), 100);

    // The first computation starts the period: phase 0.75 is the triangle's bottom.
    const auto first = overlay();
    EXPECT_NEAR (first.getPixelAt (20, 20).getAlpha(), 26, 1);  // 0.4 - 0.3
    EXPECT_EQ (first.getPixelAt (5, 5).getAlpha(), 0);     // outside the centred 20 x 20 mask
    const auto start = blinker.getLfo().time.getValue();

    struct Sample { int ms; int alpha; };
    for (const auto [ms, alpha] : { Sample { 250, 102 }, Sample { 500, 179 }, Sample { 750, 102 }, Sample { 1000, 26 } })
    {
        blinker.getLfo().time.setValue (start + juce::RelativeTime::milliseconds (ms));
        EXPECT_NEAR (overlay().getPixelAt (20, 20).getAlpha(), alpha, 1) << ms;
    }

    blinker.blinking.setValue (false);
    EXPECT_FALSE (blinker.getClock().isRunning());
    EXPECT_EQ (overlay().getPixelAt (20, 20).getAlpha(), 0);

    // Blinking again starts a new period from the bottom.
    blinker.blinking.setValue (true);
    blinker.getClock().timerCallback();
    EXPECT_NEAR (overlay().getPixelAt (20, 20).getAlpha(), 26, 1);
}

TEST_F (ComponentBlinkerTest, GivesItsChildTheWholeAreaAndTakesNoClicks)
{
    juce::Component child;
    blinker.addAndMakeVisible (child);
    blinker.setSize (60, 30);
    EXPECT_EQ (child.getBounds(), juce::Rectangle<int> (0, 0, 60, 30));

    bool selfClicks = true, childClicks = true;
    blinker.getInterceptsMouseClicks (selfClicks, childClicks);
    EXPECT_FALSE (selfClicks);
    EXPECT_FALSE (childClicks);
    blinker.removeChildComponent (&child);
}

} // namespace

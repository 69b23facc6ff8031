#include "vice/DragTrailCleaner.h"

#include "support/GuiTest.h"
#include "support/MessageLoop.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

namespace
{

/** A window that writes down the places it was asked to paint. */
struct PaintedWindow : juce::Component
{
    void paint (juce::Graphics& g) override
    {
        painted.add (g.getClipBounds());
        g.fillAll (juce::Colours::darkgrey);
    }

    juce::RectangleList<int> painted;
};

/** A window that lets every mouse click through, as a drag's picture does. */
struct Picture : juce::Component
{
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::white); }
};

struct DragTrailCleanerTest : zindo::test::GuiTest
{
    DragTrailCleanerTest()
    {
        window.setOpaque (true);
        window.setBounds (0, 0, 600, 400);
        window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        window.setVisible (true);
        picture.setBounds (20, 20, 50, 20);
        picture.setAlwaysOnTop (true);
        picture.addToDesktop (juce::ComponentPeer::windowIgnoresMouseClicks | juce::ComponentPeer::windowIsTemporary);
        picture.setVisible (true);
        zindo::test::runMessageLoopUntil ([this] { return ! window.painted.isEmpty(); });
        zindo::test::runMessageLoopFor (200);
        window.painted.clear();
    }

    ~DragTrailCleanerTest() override
    {
        picture.removeFromDesktop();
        window.removeFromDesktop();
    }

    PaintedWindow window;
    Picture picture;
};

TEST_F (DragTrailCleanerTest, ThePicturesAreTheWindowsThatLetClicksThrough)
{
    const auto found = vice::DragTrailCleaner::findPictureWindows();
    EXPECT_EQ (found.count (&window), 0u);
    ASSERT_EQ (found.count (&picture), 1u);
    EXPECT_EQ (found.at (&picture), picture.getScreenBounds());
}

// A picture flying fast (back to the drag's source) jumps from place to place between two ticks:
// the places it crossed unseen are repainted too, and where it stood last once it is gone; then
// the cleaner stops by itself, the buttons being up.
TEST_F (DragTrailCleanerTest, TheWayAPictureFlewAndItsLastPlaceArePaintedAgainAndTheCleanerStops)
{
    vice::DragTrailCleaner cleaner;
    cleaner.start();
    zindo::test::runMessageLoopFor (50);
    picture.setTopLeftPosition (20, 300);
    zindo::test::runMessageLoopFor (200);

    // Halfway, where the picture never stood while the window could see it.
    EXPECT_TRUE (window.painted.containsRectangle ({ 20, 150, 50, 20 })) << window.painted.getBounds().toString();
    EXPECT_TRUE (cleaner.isFollowing());

    window.painted.clear();
    picture.setVisible (false);
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return ! cleaner.isFollowing(); }, 3000)) << "the cleaner goes on";
    zindo::test::runMessageLoopFor (100);
    EXPECT_TRUE (window.painted.containsRectangle ({ 20, 300, 50, 20 })) << window.painted.getBounds().toString();
}

} // namespace

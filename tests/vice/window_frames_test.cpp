// A document window's painted frame reaches the X server at once: the framework paints a window
// again only once the server has answered for the last frame's shared-memory pictures, and held
// in the connection's buffer until the next frame, every other display frame was lost (the decks'
// waveforms showed 36 frames a second of 60).

#include "vice/RefreshManager.h"
#include "vice/ToolkitConnection.h"
#include "vice/Window.h"

#include "support/GuiTest.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace
{

struct WindowFrames : zindo::test::GuiTest
{
};

/** A content that fills itself and runs a callback inside each paint. */
struct Painted : juce::Component
{
    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colour (0xff203040 + (juce::uint32) paints % 64));
        ++paints;
        if (onPaint)
            onPaint();
    }

    int paints = 0;
    std::function<void()> onPaint;
};

TEST_F (WindowFrames, EachFramesPicturesAreAnsweredBeforeTheNextFrameWithoutAnotherRequest)
{
    vice::Window window ("Frames", juce::Colours::black, juce::DocumentWindow::allButtons, true);
    auto* content = new Painted();
    window.setContentOwned (content, false);
    window.setBounds (40, 40, 480, 320);
    window.setVisible (true);

    ASSERT_NE (window.getPeer(), nullptr);
    ASSERT_TRUE (zindo::test::runMessageLoopUntil (
        [&] { return content->paints > 0 && vice::countUnansweredPictures (window) == 0; }, 5000));

    for (int frame = 0; frame < 8; ++frame)
    {
        // Two messages on from the paint, the frame's own messages have all run: the pictures
        // were handed over after the paint, and whatever the window does with them is done.
        bool after = false;
        content->onPaint = [&after] {
            juce::MessageManager::callAsync ([&after] { juce::MessageManager::callAsync ([&after] { after = true; }); });
        };
        const int before = content->paints;
        content->repaint();
        ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return after && content->paints > before; }, 5000)) << frame;
        content->onPaint = nullptr;

        // Without a message loop nothing more goes to the server: the answers arrive only for
        // pictures the server already had. A busy server answers late; 30 s bounds a hang.
        int unanswered = -1;
        zindo::test::waitUntil ([&] { return (unanswered = vice::countUnansweredPictures (window)) == 0; }, 30000);
        EXPECT_EQ (unanswered, 0) << "frame " << frame;
    }
}

/** Counts the presses and releases of the left button on it. */
struct Pressed : juce::Component
{
    void mouseDown (const juce::MouseEvent&) override { ++presses; }
    void mouseUp (const juce::MouseEvent&) override { ++releases; }
    int presses = 0, releases = 0;
};

// A click read into the framework's X queue by another request's reply (here the pointer's
// position, as a timer asks it) waits there with nothing on the socket. With the program's frame
// clock running it is delivered within a frame, no further event needed: a button let go while
// the hand stays still was taken only when the mouse moved next.
TEST_F (WindowFrames, AClickReadAlongWithAnotherRequestsReplyIsDeliveredWithoutAFurtherEvent)
{
    ASSERT_NE (vice::RefreshManager::getInstance(), nullptr);
    vice::Window window ("Input", juce::Colours::black, juce::DocumentWindow::allButtons, true);
    auto* content = new Pressed();
    window.setContentOwned (content, false);
    window.setBounds (60, 60, 400, 300);
    window.setVisible (true);
    window.toFront (true);
    ASSERT_NE (window.getPeer(), nullptr);

    Display* hand = XOpenDisplay (nullptr);
    ASSERT_NE (hand, nullptr);
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    ASSERT_TRUE (XTestQueryExtension (hand, &eventBase, &errorBase, &major, &minor));
    const auto centre = content->getScreenBounds().getCentre();
    XTestFakeMotionEvent (hand, -1, centre.x, centre.y, CurrentTime);
    XSync (hand, False);
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return content->isMouseOver(); }, 5000));
    // Whatever the window still had to take (its exposure, its focus) is taken.
    zindo::test::runMessageLoopUntil ([] { return false; }, 300);

    // No message loop runs: the click reaches the program's socket, and the pointer's question
    // reads it into the queue on its way to the reply.
    XTestFakeButtonEvent (hand, 1, True, CurrentTime);
    XTestFakeButtonEvent (hand, 1, False, CurrentTime);
    XSync (hand, False);
    juce::Thread::sleep (100);
    ignoreUnused (juce::Desktop::getMousePosition());

    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return content->releases == 1; }, 30000))
        << content->presses << " presses, " << content->releases << " releases";
    EXPECT_EQ (content->presses, 1);
    XCloseDisplay (hand);
}

} // namespace

// A document window's painted frame reaches the X server at once: the framework paints a window
// again only once the server has answered for the last frame's shared-memory pictures, and held
// in the connection's buffer until the next frame, every other display frame was lost (the decks'
// waveforms showed 36 frames a second of 60).

#include "vice/ToolkitConnection.h"
#include "vice/Window.h"

#include "support/GuiTest.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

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

        // Without a message loop nothing more goes to the server: the answers arrive in that time
        // only for pictures the server already had.
        juce::Thread::sleep (150);
        EXPECT_EQ (vice::countUnansweredPictures (window), 0) << "frame " << frame;
    }
}

} // namespace

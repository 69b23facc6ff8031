#include "ProgramGui.h"

#include "support/MessageLoop.h"
#include "velqa/ui/widgets/RenderedText.h"

#include <gtest/gtest.h>

namespace
{

struct CountingText : velqa::RenderedText
{
    void resized() override
    {
        ++resizes;
        velqa::RenderedText::resized();
    }
    int resizes = 0;
};

TEST (RenderedText, HeightFollowsTheLinesAndTheFirstFont)
{
    CountingText text;
    text.setSize (200, 10);
    text.setFont (0, juce::Font (13.2f));
    text.setText ("one\ntwo\nthree");
    EXPECT_EQ (text.getHeight(), 42);
    EXPECT_EQ (text.getWidth(), 200);

    text.resizes = 0;
    text.setText ("one\ntwo\nthree");
    EXPECT_EQ (text.resizes, 0);

    text.setText ("a\r\nb");
    EXPECT_EQ (text.getNumLines(), 3);
    EXPECT_EQ (text.getLine (1), "");
    EXPECT_EQ (text.getHeight(), 42);

    text.setFont (0, juce::Font (20.0f));
    EXPECT_EQ (text.getHeight(), 60);
    text.setFont (1, juce::Font (40.0f));
    EXPECT_EQ (text.getHeight(), 60);

    // A resize from outside is taken back to the lines' height.
    text.setSize (150, 5);
    EXPECT_EQ (text.getHeight(), 60);
    text.setAutoHeight (false);
    text.setSize (150, 5);
    EXPECT_EQ (text.getHeight(), 5);
}

TEST (TransientInfoWindow, PaintsATranslucentFramedPanelAndPlacesItsText)
{
    juce::Component main;
    main.setSize (400, 300);
    auto* window = new velqa::TransientInfoWindow ("Hello", 60.0, vice::AnchoredRectangle ("50%c 50%c 200 100"));
    main.addAndMakeVisible (window);
    main.setSize (400, 301);   // placed on the parent's size changes
    EXPECT_EQ (window->getBounds(), juce::Rectangle<int> (100, 100, 200, 100));
    EXPECT_EQ (window->getTextComponent().getBounds().getX(), 10);
    EXPECT_EQ (window->getTextComponent().getWidth(), 180);
    EXPECT_EQ (window->getTextComponent().getY(), 10);

    juce::Image image (juce::Image::ARGB, 200, 100, true);
    {
        juce::Graphics g (image);
        window->paint (g);
    }
    EXPECT_EQ (image.getPixelAt (0, 0), juce::Colour (0xff555555));
    EXPECT_EQ (image.getPixelAt (1, 50), juce::Colour (0xff555555));
    EXPECT_EQ (image.getPixelAt (199, 99), juce::Colour (0xff555555));
    const auto inside = image.getPixelAt (2, 50);
    EXPECT_NEAR (inside.getFloatAlpha(), 0.8f, 0.01f);
    EXPECT_NEAR (inside.getRed(), 0xd3, 1);

    // Text children take no clicks; the window does.
    bool allowsSelf = false, allowsChildren = true;
    window->getInterceptsMouseClicks (allowsSelf, allowsChildren);
    EXPECT_TRUE (allowsSelf);
    EXPECT_FALSE (allowsChildren);

    main.setSize (600, 300);
    EXPECT_EQ (window->getX(), 200);
}

TEST (TransientInfoWindow, HidesAndDetachesOnItsTimerOrOnAPress)
{
    juce::Component main;
    main.setSize (400, 300);
    auto* timed = new velqa::TransientInfoWindow ("Soon gone", 0.05, vice::AnchoredRectangle ("10 10 100 50"));
    auto* pressed = new velqa::TransientInfoWindow ("Click me", 60.0, vice::AnchoredRectangle ("10 100 100 50"));
    main.addAndMakeVisible (timed);
    main.addAndMakeVisible (pressed);
    main.setSize (400, 301);

    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return timed->getParentComponent() == nullptr; }, 2000));
    EXPECT_FALSE (timed->isVisible());
    EXPECT_TRUE (timed->getBounds().isEmpty());
    EXPECT_FALSE (timed->isTimerRunning());

    pressed->mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                          pressed, pressed, juce::Time::getCurrentTime(), {}, juce::Time::getCurrentTime(), 1, false));
    EXPECT_EQ (pressed->getParentComponent(), nullptr);
    EXPECT_FALSE (pressed->isTimerRunning());
    // Both are deleted with the other shutdown objects.
}

} // namespace

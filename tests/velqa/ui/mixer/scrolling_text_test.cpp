#include "support/GuiTest.h"
#include "velqa/ui/mixer/ScrollingTextDisplay.h"

#include <gtest/gtest.h>

namespace
{

using velqa::ScrollingTextDisplay;

/** A display of 100 x 20 pixels on a clock the test moves; the refresh manager's passes are
    stood for by calling refresh with the same time. */
class ScrollingText : public zindo::test::GuiTest
{
protected:
    void SetUp() override { make (false); }

    void make (bool rocking)
    {
        display = std::make_unique<ScrollingTextDisplay> (rocking);
        display->setClock ([this] { return clock; });
        display->setBounds (0, 0, 100, 20);
    }

    /** A text whose strip is some hundreds of pixels wide. */
    static juce::String longText() { return "The Night Drive (Extended Club Mix) - Aurora Lane & The Lights"; }

    int offsetAt (double t)
    {
        clock = t;
        display->refresh (t);
        return display->getScrollOffset();
    }

    void click()
    {
        const auto source = juce::Desktop::getInstance().getMainMouseSource();
        const auto t = juce::Time::getCurrentTime();
        const juce::MouseEvent e (source, { 50.0f, 10.0f }, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, display.get(), display.get(), t,
                                  { 50.0f, 10.0f }, t, 1, false);
        display->mouseDown (e);
        display->mouseUp (e);
    }

    void dragBy (float dx)
    {
        const auto source = juce::Desktop::getInstance().getMainMouseSource();
        const auto t = juce::Time::getCurrentTime();
        const auto event = [&] (float x, bool dragged)
        {
            return juce::MouseEvent (source, { x, 10.0f }, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, display.get(), display.get(), t,
                                     { 50.0f, 10.0f }, t, 1, dragged);
        };
        display->mouseDown (event (50.0f, false));
        display->mouseDrag (event (50.0f + dx, true));
        display->mouseUp (event (50.0f + dx, true));
    }

    void wheel (float deltaY)
    {
        const auto source = juce::Desktop::getInstance().getMainMouseSource();
        const auto t = juce::Time::getCurrentTime();
        const juce::MouseEvent e (source, { 50.0f, 10.0f }, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, display.get(), display.get(), t,
                                  { 50.0f, 10.0f }, t, 1, false);
        juce::MouseWheelDetails details {};
        details.deltaY = deltaY;
        display->mouseWheelMove (e, details);
    }

    double clock = 10000.0;
    std::unique_ptr<ScrollingTextDisplay> display;
};

TEST_F (ScrollingText, ALongTextRunsOneLoopInItsWidthOverTheSpeedAfterADelay)
{
    display->setText (longText());
    const int width = display->getImageWidth();
    ASSERT_GT (width, 300);
    EXPECT_TRUE (display->isContinuous());

    // At 40 pixels a second a strip of W pixels loops in W / 40 seconds, from 1.5 s on.
    const double loopMs = width / 40.0 * 1000.0;
    const double start = clock + 1500.0;
    EXPECT_EQ (offsetAt (start - 1.0), 0) << "still waiting";
    EXPECT_NEAR (offsetAt (start + loopMs / 4.0), width / 4, 1);
    EXPECT_NEAR (offsetAt (start + loopMs / 2.0), width / 2, 1);
    EXPECT_NEAR (offsetAt (start + loopMs - 25.0), width - 1, 1);
    EXPECT_LE (offsetAt (start + loopMs), 1) << "one full loop";

    // The same text again: nothing starts over.
    const int before = offsetAt (start + loopMs * 1.25);
    display->setText (longText());
    EXPECT_EQ (offsetAt (start + loopMs * 1.25), before);

    // A strip of 400 pixels at speed 40 loops in 10 s: its speed is scaled to the same ratio.
    display->setSpeed (40.0 * width / 400.0);
    EXPECT_NEAR (offsetAt (clock + 10000.0 * 0.5), width / 2, 1);
}

TEST_F (ScrollingText, APauseKeepsItsPlaceAndResumingGoesOnFromIt)
{
    display->setText (longText());
    const double start = clock + 1500.0;
    const int at = offsetAt (start + 2000.0);
    ASSERT_GT (at, 0);

    click();
    EXPECT_TRUE (display->isPaused());
    EXPECT_FALSE (display->isContinuous()) << "a paused text takes no refresh time";
    EXPECT_EQ (offsetAt (start + 5000.0), at);

    click();
    EXPECT_FALSE (display->isPaused());
    EXPECT_EQ (offsetAt (start + 5000.0), at) << "continues where it stopped";
    EXPECT_NEAR (offsetAt (start + 6000.0), at + 40, 1);
}

TEST_F (ScrollingText, RockingSwingsBetweenTheTextsTwoEnds)
{
    make (true);
    display->setText (longText());
    const int travel = display->getImageWidth() - display->getWidth();
    const double start = clock + 1500.0;
    const double periodMs = display->getImageWidth() / 40.0 * 1000.0;

    EXPECT_EQ (offsetAt (start), 0);
    int lowest = travel, highest = 0;
    for (int step = 0; step <= 200; ++step)
    {
        const int offset = offsetAt (start + periodMs * step / 200.0);
        lowest = juce::jmin (lowest, offset);
        highest = juce::jmax (highest, offset);
    }
    EXPECT_EQ (lowest, 0);
    EXPECT_EQ (highest, travel);
    EXPECT_EQ (offsetAt (start + periodMs / 2.0), travel);

    // A double-click switches the motion.
    const auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto t = juce::Time::getCurrentTime();
    display->mouseDoubleClick (juce::MouseEvent (source, {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, display.get(), display.get(), t, {}, t, 2, false));
    EXPECT_FALSE (display->isRocking());
}

TEST_F (ScrollingText, TheWheelStepsTheSpeedWithinItsBounds)
{
    display->setText (longText());
    ASSERT_EQ (display->getSpeed(), 40.0);
    wheel (0.1f);
    EXPECT_EQ (display->getSpeed(), 41.0) << "a tenth of a unit is the smallest step";
    wheel (0.5f);
    EXPECT_EQ (display->getSpeed(), 46.0);
    wheel (3.0f);
    EXPECT_EQ (display->getSpeed(), 56.0) << "ten at most";
    wheel (-0.02f);
    EXPECT_EQ (display->getSpeed(), 55.0);

    display->setSpeed (1.0);
    wheel (-1.0f);
    EXPECT_EQ (display->getSpeed(), 1.0);
    display->setSpeed (1000.0);
    wheel (1.0f);
    EXPECT_EQ (display->getSpeed(), 1000.0);
}

TEST_F (ScrollingText, AShortTextStandsStill)
{
    display->setText ("Intro");
    EXPECT_EQ (display->getImageWidth(), 100);
    EXPECT_FALSE (display->isContinuous());
    for (double t : { clock, clock + 1500.0, clock + 60000.0 })
        EXPECT_EQ (offsetAt (t), 0);

    // Drawn once at the left with its margin as the strip begins, in the text colour.
    display->velqa::Coloured::setColour (0, juce::Colours::black);
    display->velqa::Coloured::setColour (3, juce::Colours::white);
    display->setText ("");
    display->setText ("Intro");
    const auto picture = display->createComponentSnapshot (display->getLocalBounds(), false);
    int firstLit = -1;
    for (int x = 0; x < 100 && firstLit < 0; ++x)
        for (int y = 0; y < 20; ++y)
            if (picture.getPixelAt (x, y).getBrightness() > 0.5f)
            {
                firstLit = x;
                break;
            }
    EXPECT_GE (firstLit, 0);
    EXPECT_LT (firstLit, 10);
}

TEST_F (ScrollingText, TheLoopsEndIsFollowedByItsBeginningOnTheBackground)
{
    display->velqa::Coloured::setColour (0, juce::Colours::blue);
    display->velqa::Coloured::setColour (3, juce::Colours::white);
    display->setText (longText());
    const int width = display->getImageWidth();
    const double loopMs = width / 40.0 * 1000.0;

    // 30 pixels before the strip's end: its trailing margin, then its first letters again.
    const int offset = offsetAt (clock + 1500.0 + loopMs * (width - 30) / width);
    ASSERT_NEAR (offset, width - 30, 1);
    const auto picture = display->createComponentSnapshot (display->getLocalBounds(), false);

    const auto count = [&] (int from, int to, auto&& test)
    {
        int n = 0;
        for (int x = from; x < to; ++x)
            for (int y = 0; y < 20; ++y)
                n += test (picture.getPixelAt (x, y)) ? 1 : 0;
        return n;
    };
    const auto isText = [] (juce::Colour c) { return c.getRed() > 200 && c.getBlue() > 200 && c.getGreen() > 200; };
    const auto isBackground = [] (juce::Colour c) { return c.getBlue() > 200 && c.getRed() < 60 && c.getAlpha() == 255; };

    EXPECT_GT (count (15, 28, isBackground), 13 * 20 / 2) << "the margin after the text, on the background colour";
    EXPECT_GT (count (32, 70, isText), 10) << "the text's beginning joins at once";
}

TEST_F (ScrollingText, ABoxSizedAfterItsTextStillMovesIt)
{
    display = std::make_unique<ScrollingTextDisplay>();
    display->setClock ([this] { return clock; });
    display->setText (longText());
    EXPECT_FALSE (display->isContinuous());

    display->setBounds (0, 0, 100, 20);
    EXPECT_TRUE (display->isContinuous());
    EXPECT_GT (offsetAt (clock + 1500.0 + 1000.0), 0);

    display->setBounds (0, 0, 2000, 20);
    EXPECT_FALSE (display->isContinuous()) << "the text fits now";
    EXPECT_EQ (display->getScrollOffset(), 0);
}

TEST_F (ScrollingText, ADragMovesTheTextEitherWay)
{
    display->setText (longText());
    const double start = clock + 1500.0;
    const int at = offsetAt (start + 2000.0);

    dragBy (-10.0f);
    const int leftwards = offsetAt (start + 2000.0);
    EXPECT_GT (leftwards, at) << "dragged to the left, the text runs on";

    dragBy (10.0f);
    EXPECT_EQ (offsetAt (start + 2000.0), at) << "and back";

    dragBy (10.0f);
    const int rightwards = offsetAt (start + 2000.0);
    EXPECT_LT (rightwards, at);
    EXPECT_GT (rightwards, 0) << "to the right it goes back, not to the start";
    EXPECT_FALSE (display->isPaused()) << "a drag is not a click";
}

} // namespace

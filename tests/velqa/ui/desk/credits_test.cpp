#include "velqa/ui/desk/AboutComponent.h"
#include "velqa/ui/desk/AboutWindow.h"
#include "velqa/ui/desk/Credits.h"
#include "velqa/ui/desk/ScrollAnimator.h"
#include "support/GuiTest.h"

#include <gtest/gtest.h>

namespace
{
using velqa::Credits;

class CreditsTest : public zindo::test::GuiTest
{
protected:
    CreditsTest()
    {
        credits.setClock ([this] { return now; });
    }

    /** A paragraph that wraps on many lines of the view, then itself again. */
    static juce::String loopingText()
    {
        juce::String paragraph;

        for (int i = 0; i < 30; ++i)
            paragraph << "Thanks to everyone who played. ";

        return paragraph + "\n" + paragraph;
    }

    double now = 1000.0;
    Credits credits;
};

TEST_F (CreditsTest, ATextThatFitsStandsStill)
{
    credits.setText ("Zindo\nBy the Brelvox team.");
    credits.setBounds (0, 0, 300, 200);
    EXPECT_FALSE (credits.isScrolling());

    now += 5000.0;
    credits.refreshAt (now);
    EXPECT_EQ (credits.getScrollOffset(), 0);
}

TEST_F (CreditsTest, ALongerTextScrollsUpAt20PixelsASecondAndStartsAgainAfterItsFirstPart)
{
    credits.setText (loopingText());
    credits.setBounds (0, 0, 200, 100);
    ASSERT_TRUE (credits.isScrolling());

    const auto firstHeight = static_cast<double> (credits.getFirstPartHeight());
    ASSERT_GT (firstHeight, 100.0);
    EXPECT_NEAR (credits.getAnimator().cyclesPerSecond, 20.0 / firstHeight, 1e-9);

    const struct
    {
        double afterMs;
        double pixels;
    } cases[] = {
        { 500.0, 10.0 },
        { 2000.0, 40.0 },
        { 1000.0 * firstHeight / 20.0 + 250.0, 5.0 },        // once round, and a quarter second on
        { 2000.0 * firstHeight / 20.0 + 1000.0, 20.0 },      // twice round
    };

    for (const auto& c : cases)
    {
        credits.refreshAt (1000.0 + c.afterMs);
        EXPECT_NEAR (credits.getScrollOffset(), c.pixels, 1.0) << c.afterMs;
    }
}

TEST_F (CreditsTest, AfterAPauseTheTextGoesOnWhereItStopped)
{
    credits.setText (loopingText());
    credits.setBounds (0, 0, 200, 100);

    now = 1500.0;
    credits.refreshAt (now);
    EXPECT_NEAR (credits.getScrollOffset(), 10, 1);

    credits.setPaused (true);
    now = 9500.0;
    credits.refreshAt (now);
    EXPECT_NEAR (credits.getScrollOffset(), 10, 1);

    credits.setPaused (false);
    credits.refreshAt (now);
    EXPECT_NEAR (credits.getScrollOffset(), 10, 1);
    credits.refreshAt (now + 1000.0);
    EXPECT_NEAR (credits.getScrollOffset(), 30, 1);
}

TEST_F (CreditsTest, TheAnimatorRunsFromZeroToOneOncePerPeriod)
{
    velqa::ScrollAnimator animator;
    animator.startTime = 100.0;
    animator.cyclesPerSecond = 0.5;    // a period of 2 s

    EXPECT_DOUBLE_EQ (animator.positionAt (50.0), 0.0);
    EXPECT_DOUBLE_EQ (animator.positionAt (1100.0), 0.5);
    EXPECT_DOUBLE_EQ (animator.positionAt (2600.0), 0.25);

    animator.cyclesPerSecond = 0.0;
    EXPECT_DOUBLE_EQ (animator.positionAt (2600.0), 0.0);
}

//==============================================================================
class AboutPageTest : public zindo::test::GuiTest
{
};

TEST_F (AboutPageTest, WithoutAPictureTheWindowIs420SquareWithAGradientAndABorder)
{
    velqa::AboutWindow window ({});
    EXPECT_EQ (window.getWidth(), 420);
    EXPECT_EQ (window.getHeight(), 420);
    EXPECT_EQ (window.getName(), "About");

    const auto picture = window.createComponentSnapshot (window.getLocalBounds(), false);
    const auto top = picture.getPixelAt (210, 1);
    const auto bottom = picture.getPixelAt (210, 418);
    EXPECT_NEAR (top.getRed(), 42, 2);
    EXPECT_EQ (top.getRed(), top.getGreen());
    EXPECT_LE (bottom.getRed(), 3);

    for (const auto& edge : { juce::Point<int> (0, 210), juce::Point<int> (419, 210), juce::Point<int> (210, 0), juce::Point<int> (210, 419) })
        EXPECT_EQ (picture.getPixelAt (edge.x, edge.y).withAlpha (1.0f), juce::Colour (211, 211, 211)) << edge.toString();
}

TEST_F (AboutPageTest, LinksAndNamedChildrenTakeTheirRectanglesAndTheCreditsTheirs)
{
    const juce::Rectangle<int> creditsArea (10, 90, 380, 220);
    velqa::AboutComponent page ("Zindo\nThanks.", creditsArea, "3.2.0", juce::Colours::white);

    juce::Image picture (juce::Image::ARGB, 60, 20, true);
    auto& link = page.addLink (picture, juce::URL ("https://www.brelvox.com"), "The web site", { 8, 70, 60, 20 });
    juce::Label extra ("extra", "x");
    page.addAndMakeVisible (extra);
    page.setNamedBounds ("extra", { 300, 10, 50, 20 });

    page.setBounds (0, 0, 420, 420);
    EXPECT_EQ (page.getNumLinks(), 1);
    EXPECT_EQ (link.getBounds(), juce::Rectangle<int> (8, 70, 60, 20));
    EXPECT_EQ (link.getTooltip(), "The web site");
    EXPECT_EQ (extra.getBounds(), juce::Rectangle<int> (300, 10, 50, 20));
    EXPECT_EQ (page.getCredits().getBounds(), creditsArea);
    EXPECT_EQ (page.getCredits().getText(), "Zindo\nThanks.");
    page.removeChildComponent (&extra);
}

} // namespace

#include "velqa/ui/widgets/HyperlinkComponent.h"
#include "velqa/ui/widgets/UpdateCheckerComponent.h"

#include "support/FakeDesktopOpener.h"
#include "support/GuiTest.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <atomic>

namespace
{

using namespace velqa;

struct Clicks : HyperlinkComponentListener
{
    void hyperlinkClicked (HyperlinkComponent*) override { ++count; }
    int count = 0;
};

struct HyperlinkTest : zindo::test::GuiTest
{
};

juce::MouseEvent eventOn (juce::Component& c, int clicks = 1)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (source, { 2.0f, 2.0f }, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, { 2.0f, 2.0f }, now, clicks, false);
}

TEST_F (HyperlinkTest, TooltipsNameTheAddressAndTheClickThatOpensIt)
{
    HyperlinkComponent link (juce::URL ("https://example.org/x"), true);
    EXPECT_EQ (link.getTooltip(), "Double click to go to https://example.org/x");
    link.setSingleClick (true);
    EXPECT_EQ (link.getTooltip(), "Click to go to https://example.org/x");

    HyperlinkComponent plain (juce::URL ("https://example.org/x"), false);
    plain.setTooltip ("mine");
    EXPECT_EQ (plain.getTooltip(), "mine");
}

TEST_F (HyperlinkTest, ClicksOpenOnlyWebAddressesAsOneArgumentAndAlwaysTellTheListeners)
{
    zindo::test::FakeDesktopOpener opener;
    const auto marker = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("zindo_link_marker");
    marker.deleteFile();

    struct Case { juce::String address; bool opened; };
    const Case cases[] = {
        { "", false },
        { "file:///etc/passwd", false },
        { "http://x/$(touch${IFS}" + marker.getFullPathName() + ")`touch${IFS}" + marker.getFullPathName() + "`", true },
    };

    size_t expectedCalls = 0;

    for (const auto& [address, opened] : cases)
    {
        HyperlinkComponent link (juce::URL (address), true);
        link.setSize (20, 10);
        Clicks clicks;
        link.addListener (&clicks);
        link.mouseDoubleClick (eventOn (link, 2));
        EXPECT_EQ (clicks.count, 1) << address;
        link.removeListener (&clicks);
        expectedCalls += opened ? 1 : 0;
    }

    const auto calls = opener.waitForCalls (expectedCalls, 3000);
    zindo::test::runMessageLoopFor (200);
    ASSERT_EQ (opener.getCalls().size(), expectedCalls);
    EXPECT_EQ (calls.back().size(), 1);
    EXPECT_EQ (calls.back()[0], cases[2].address);
    EXPECT_FALSE (marker.exists());
}

/** A panel on a window of its own, answering from a fake service. */
struct Panel
{
    Panel (int height, std::function<UpdateCheckAnswer()> service)
        : panel ("Zindo", "1.0", [this, service] (const juce::String&, const juce::String&, juce::Thread&) { ++checks; return service(); })
    {
        window.setSize (200, height);
        panel.setBounds (0, 0, 200, height);
        window.addToDesktop (0);
        window.setVisible (true);
        window.addAndMakeVisible (panel);
    }

    ~Panel() { window.removeChildComponent (&panel); }

    bool settle() { return zindo::test::runMessageLoopUntil ([this] { return ! panel.isChecking(); }, 5000); }

    std::atomic<int> checks { 0 };
    juce::Component window;
    UpdateCheckerComponent panel;
};

UpdateCheckAnswer offer() { return { false, true, "2.0", "https://example.org/get" }; }

TEST_F (HyperlinkTest, AnOfferedUpdateShowsALinkWhoseCaptionFitsThePanel)
{
    struct Case { int height; juce::String caption; };
    for (const auto& [height, caption] : { Case { 30, "Update to 2.0" }, Case { 40, "Update\nto 2.0" } })
    {
        Panel p (height, offer);
        ASSERT_TRUE (p.settle());
        ASSERT_NE (p.panel.getLink(), nullptr);
        EXPECT_TRUE (p.panel.getLink()->isVisible());
        EXPECT_EQ (p.panel.getLink()->getButton().getButtonText(), caption);
        EXPECT_FALSE (p.panel.getLabel().isVisible());

        // Shown again: a second offer keeps the same link.
        auto* first = p.panel.getLink();
        p.panel.setVisible (false);
        p.panel.setVisible (true);
        ASSERT_TRUE (p.settle());
        EXPECT_EQ (p.checks.load(), 2);
        EXPECT_EQ (p.panel.getLink(), first);
    }
}

TEST_F (HyperlinkTest, FailedAndUpToDateChecksShowTheirTexts)
{
    {
        Panel p (40, [] { return UpdateCheckAnswer { true, false, {}, {} }; });
        ASSERT_TRUE (p.settle());
        EXPECT_TRUE (p.panel.getLabel().isVisible());
        EXPECT_EQ (p.panel.getLabel().getText(), "Enable your internet connection\nto check for new version.");

        p.panel.setOfflineHint (false);
        p.panel.setVisible (false);
        p.panel.setVisible (true);
        ASSERT_TRUE (p.settle());
        EXPECT_FALSE (p.panel.getLabel().isVisible());
        EXPECT_EQ (p.panel.getLink(), nullptr);
    }

    Panel p (40, [] { return UpdateCheckAnswer {}; });
    ASSERT_TRUE (p.settle());
    EXPECT_TRUE (p.panel.getLabel().isVisible());
    EXPECT_EQ (p.panel.getLabel().getText(), "I'm up to date!");
}

TEST_F (HyperlinkTest, HidingThePanelStopsAStalledCheck)
{
    std::atomic<bool> exited { false };
    juce::Component window;
    window.setSize (200, 40);
    window.addToDesktop (0);
    window.setVisible (true);

    auto panel = std::make_unique<UpdateCheckerComponent> ("Zindo", "1.0", [&exited] (const juce::String&, const juce::String&, juce::Thread& thread)
                                                           {
                                                               while (! thread.threadShouldExit())
                                                                   juce::Thread::sleep (5);
                                                               exited = true;
                                                               return UpdateCheckAnswer { false, true, "9", "https://x" };
                                                           });
    panel->setBounds (0, 0, 200, 40);
    window.addAndMakeVisible (*panel);
    EXPECT_TRUE (panel->isChecking());

    // The check only ends when told to: a panel that did not tell it would never go.
    window.removeChildComponent (panel.get());
    panel.reset();
    EXPECT_TRUE (exited.load());
}

} // namespace

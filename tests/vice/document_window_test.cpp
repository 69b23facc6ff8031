// The document window's corner component and content border, centring over the first window,
// and the full-screen mode that covers a monitor and gives the window back as it was.

#include "vice/Window.h"

#include "support/GuiTest.h"

#include <gtest/gtest.h>

namespace
{

struct DocumentWindow : zindo::test::GuiTest
{
};

struct OneMenu : juce::MenuBarModel
{
    juce::StringArray getMenuBarNames() override { return { "File" }; }
    juce::PopupMenu getMenuForIndex (int, const juce::String&) override { return {}; }
    void menuItemSelected (int, int) override {}
};

/** Tells when it is deleted. */
struct Corner : juce::Component
{
    explicit Corner (bool& deletedFlag) : deleted (deletedFlag) {}
    ~Corner() override { deleted = true; }
    bool& deleted;
};

/** A window with JUCE's own title bar (its height counts in the content border) and a menu bar
    24 pixels high. */
struct TestWindow : vice::Window
{
    TestWindow() : vice::Window ("Zindo", juce::Colours::black, juce::DocumentWindow::allButtons, false)
    {
        setUsingNativeTitleBar (false);
        setTitleBarHeight (26);
        setMenuBar (&menu, 24);
        setContentOwned (new juce::Component(), false);
        setSize (1280, 720);
    }

    ~TestWindow() override { setMenuBar (nullptr); }

    OneMenu menu;
};

TEST_F (DocumentWindow, CornerComponentSitsAtTheEndOfTheMenuBarRow)
{
    TestWindow window;
    const int b = window.getBorderThickness().getTop();
    auto* menuBar = window.getMenuBarComponent();
    ASSERT_NE (menuBar, nullptr);
    EXPECT_EQ (window.getContentComponentBorder().getTop(), b + 26 + 24) << "the menu bar alone";

    bool deleted = false;
    auto* corner = new Corner (deleted);
    window.setMenuBarCornerComponent (corner, 209, 0);

    EXPECT_EQ (window.getMenuBarCornerHeight(), window.getLookAndFeel().getDefaultMenuBarHeight());
    EXPECT_EQ (corner->getBounds(), juce::Rectangle<int> (1280 - 209 - b, b + 26, 209, window.getMenuBarCornerHeight()));
    EXPECT_EQ (menuBar->getWidth(), 1280 - 209 - 2 * b);
    EXPECT_TRUE (corner->isVisible());
    EXPECT_FALSE (corner->isEnabled()) << "the window is not the active window";

    // The same component again lays nothing out: a hand-made move stays.
    corner->setTopLeftPosition (0, 0);
    window.setMenuBarCornerComponent (corner, 209, 0);
    EXPECT_EQ (corner->getPosition(), juce::Point<int> (0, 0));
    EXPECT_FALSE (deleted);

    // A taller replacement pushes the content down by its own height; the old one is deleted.
    bool tallDeleted = false;
    window.setMenuBarCornerComponent (new Corner (tallDeleted), 0, 40);
    EXPECT_TRUE (deleted);
    EXPECT_EQ (window.getMenuBarCornerWidth(), 100);
    EXPECT_EQ (window.getContentComponentBorder().getTop(), b + 26 + 40);
    EXPECT_EQ (window.getContentComponent()->getY(), b + 26 + 40);

    window.setMenuBarCornerComponent (nullptr, 0, 0);
    EXPECT_TRUE (tallDeleted);
    EXPECT_EQ (window.getMenuBarCornerComponent(), nullptr);
    EXPECT_EQ (window.getContentComponentBorder().getTop(), b + 26 + 24);
    EXPECT_EQ (menuBar->getWidth(), 1280 - 2 * b);
}

TEST_F (DocumentWindow, CentresOverTheFirstTopLevelWindowButNotOverItself)
{
    {
        TestWindow only;
        EXPECT_FALSE (vice::centreOverFirstWindow (only));
    }

    TestWindow first;
    first.setBounds (100, 50, 1280, 720);
    TestWindow second;
    second.setBounds (0, 0, 400, 300);

    ASSERT_EQ (juce::TopLevelWindow::getTopLevelWindow (0), &first);
    EXPECT_TRUE (vice::centreOverFirstWindow (second));
    EXPECT_EQ (second.getBounds().getCentre(), first.getBounds().getCentre());
    EXPECT_EQ (second.getWidth(), 400);
    EXPECT_FALSE (vice::centreOverFirstWindow (first));
    EXPECT_EQ (first.getPosition(), juce::Point<int> (100, 50));
}

TEST_F (DocumentWindow, FullScreenModeCoversTheMonitorAndGivesTheWindowBack)
{
    juce::DocumentWindow window ("Zindo", juce::Colours::black, juce::DocumentWindow::allButtons, true);
    window.setUsingNativeTitleBar (false);
    window.setTitleBarHeight (26);
    window.setResizable (true, true);
    window.setBounds (100, 80, 800, 600);
    window.setVisible (true);

    const auto monitor = juce::Desktop::getInstance().getDisplays().getDisplayForPoint ({ 500, 380 })->totalArea;

    vice::FullScreenMode mode (window);
    EXPECT_TRUE (mode.setOn (true));
    EXPECT_TRUE (mode.isOn());
    EXPECT_EQ (window.getBounds(), monitor.expanded (1));
    EXPECT_EQ (window.getTitleBarHeight(), 0);
    EXPECT_FALSE (window.isResizable());

    // Already on: the bounds of the first switch are kept.
    EXPECT_TRUE (mode.setOn (true));
    EXPECT_FALSE (mode.setOn (false) && mode.isOn());

    EXPECT_EQ (window.getBounds(), juce::Rectangle<int> (100, 80, 800, 600));
    EXPECT_EQ (window.getTitleBarHeight(), 26);
    EXPECT_TRUE (window.isResizable());
    EXPECT_FALSE (window.isUsingNativeTitleBar());

    bool hasCorner = false;
    for (auto* child : window.getChildren())
        hasCorner = hasCorner || dynamic_cast<juce::ResizableCornerComponent*> (child) != nullptr;
    EXPECT_TRUE (hasCorner) << "the corner resizer comes back";

    // A native title bar is given up while on and taken again after.
    window.setUsingNativeTitleBar (true);
    mode.setOn (true);
    EXPECT_FALSE (window.isUsingNativeTitleBar());
    mode.setOn (false);
    EXPECT_TRUE (window.isUsingNativeTitleBar());
}

} // namespace

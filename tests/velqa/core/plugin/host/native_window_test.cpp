#include "velqa/core/plugin/host/PluginShellHost.h"

#include "support/GuiTest.h"
#include "vice/HeavyWeightWindowComponent.h"

#include <gtest/gtest.h>

namespace
{
/** The renderer's side: where the window is, and whether it was made under the lock. */
struct Renderer : vice::HeavyWeightWindowComponentResizeLocker
{
    bool canLock() override { return true; }
    void boundsChanged (vice::NativeWindowHandle window, int, int, int, int) override { lastWindow = window; }
    void visibilityChanged (vice::NativeWindowHandle window, bool) override { lastWindow = window; }
    vice::NativeWindowHandle lastWindow = 0;
};

class NativeWindows : public zindo::test::GuiTest
{
protected:
    NativeWindows()
    {
        top.setBounds (0, 0, 320, 240);
        top.addAndMakeVisible (videoMaster);
        videoMaster.setBounds (10, 10, 160, 90);
        top.addToDesktop (juce::ComponentPeer::windowHasTitleBar | juce::ComponentPeer::windowIsResizable);
        top.setVisible (true);
    }
    ~NativeWindows() override { top.removeFromDesktop(); }

    juce::Component top;
    vice::HeavyWeightWindowComponent videoMaster;
};
} // namespace

TEST_F (NativeWindows, AttachingGivesTheHeavyweightsXWindowAndOnlyForOne)
{
    Renderer renderer;
    void* handle = velqa::attachHeavyWeightWindow (&videoMaster, &renderer);
    ASSERT_NE (handle, nullptr);
    EXPECT_EQ (reinterpret_cast<std::uintptr_t> (handle), videoMaster.getNativeWindowHandle());
    EXPECT_NE (videoMaster.getNativeWindowHandle(), reinterpret_cast<std::uintptr_t> (top.getPeer()->getNativeHandle()));

    // The renderer hears of the window's moves from now on.
    videoMaster.setBounds (20, 20, 160, 90);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (renderer.lastWindow, videoMaster.getNativeWindowHandle());

    velqa::detachHeavyWeightWindow (&videoMaster, &renderer);
    renderer.lastWindow = 0;
    videoMaster.setBounds (30, 30, 160, 90);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (renderer.lastWindow, 0u);

    // Not a heavyweight, or nothing: null.
    juce::Component plain;
    EXPECT_EQ (velqa::attachHeavyWeightWindow (&plain, &renderer), nullptr);
    EXPECT_EQ (velqa::attachHeavyWeightWindow (nullptr, &renderer), nullptr);
}

TEST_F (NativeWindows, RecreatingAPeerKeepsItsStyle)
{
    const int before = top.getPeer()->getStyleFlags();
    auto* oldPeer = top.getPeer();
    velqa::recreatePeerOf (&top);
    ASSERT_NE (top.getPeer(), nullptr);
    EXPECT_EQ (top.getPeer()->getStyleFlags(), before);
    juce::ignoreUnused (oldPeer);

    juce::Component offDesktop;
    velqa::recreatePeerOf (&offDesktop);
    EXPECT_FALSE (offDesktop.isOnDesktop());
    velqa::recreatePeerOf (nullptr);
}

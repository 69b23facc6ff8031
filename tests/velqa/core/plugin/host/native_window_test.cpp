#include "velqa/core/plugin/host/PluginShellHost.h"

#include "maquillage/LayoutComponent.h"
#include "maquillage/LayoutManager.h"
#include "maquillage/SkinFolder.h"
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

TEST_F (NativeWindows, ThePluginFindsTheSkinsNativeWindowByItsId)
{
    zindo::test::SkinFolder skin ({ { "application.xml",
                                      "<application><body><block id=\"desk\" width=\"320\" height=\"240\">"
                                      "<native id=\"videoMaster\" width=\"160\" height=\"90\"/>"
                                      "<block id=\"plainBlock\" width=\"20\" height=\"20\"/>"
                                      "</block></body></application>" } });
    maquillage::LayoutManager layout;
    layout.scriptRunner = [] (const juce::String&, const juce::String&) {};
    ASSERT_EQ (layout.load (skin.path(), true, true, true), maquillage::skinBuilt);

    auto* found = layout.getComponentById ("videoMaster");
    ASSERT_NE (found, nullptr);
    // The skin's native window needs a window of its own on the display.
    juce::Component window;
    window.setBounds (0, 0, 320, 240);
    window.addAndMakeVisible (found->getTopLevelComponent());
    window.addToDesktop (0);
    window.setVisible (true);

    velqa::PluginShellHost host (nullptr, nullptr, &layout);
    Renderer renderer;
    void* handle = host.attachNativeWindow ("videoMaster", &renderer);
    auto* native = dynamic_cast<vice::HeavyWeightWindowComponent*> (found->getContentComponent());
    ASSERT_NE (native, nullptr);
    ASSERT_NE (handle, nullptr);
    EXPECT_EQ (reinterpret_cast<std::uintptr_t> (handle), native->getNativeWindowHandle());

    // An unknown id, and a skin element of another kind, give none.
    EXPECT_EQ (host.attachNativeWindow ("noSuchWindow", &renderer), nullptr);
    EXPECT_EQ (host.attachNativeWindow ("plainBlock", &renderer), nullptr);
    host.detachNativeWindow ("videoMaster", &renderer);
    host.detachNativeWindow ("noSuchWindow", &renderer);

    window.removeChildComponent (found->getTopLevelComponent());
    window.removeFromDesktop();
}

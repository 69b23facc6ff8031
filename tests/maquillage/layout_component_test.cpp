#include "FakeDisplays.h"
#include "RecordingScriptHost.h"

#include "maquillage/ComponentAdditionalBehaviour.h"
#include "maquillage/DataSourceRegistry.h"
#include "maquillage/BackgroundPainter.h"
#include "maquillage/HighlightClasses.h"
#include "maquillage/LayoutComponent.h"
#include "maquillage/VirtualDataSource.h"
#include "maquillage/X11WindowState.h"
#include "support/GuiTest.h"
#include "velqa/ui/player/DragCursors.h"

#include <gtest/gtest.h>

namespace
{

using namespace maquillage;
using zindo::test::FakeDisplays;
using zindo::test::RecordingScriptHost;

/** An element component that counts what the layout component hands it. */
struct Element : juce::Component, ComponentAdditionalBehaviour
{
    explicit Element (bool heavy = false) : heavyWeight (heavy) {}
    juce::String getElementName() const override { return "test"; }
    bool isHeavyWeight() const override { return heavyWeight; }
    void contentChanged (DataSourceBase*) override { ++contentChanges; }
    void setText (const juce::String& t) override { text = t; }

    bool heavyWeight;
    int contentChanges = 0;
    juce::String text;
};

StyleProperties styleWith (std::initializer_list<std::pair<const char*, const char*>> properties)
{
    StyleProperties style;

    for (const auto& [name, value] : properties)
        style.parseProperty (name, value);

    return style;
}

/** A child layout component owning a plain content, placed at the given bounds. */
LayoutComponent* makeChild (juce::Rectangle<int> bounds = {}, const StyleProperties& style = {})
{
    auto* child = new LayoutComponent (new juce::Component(), style, nullptr, true);
    child->getDisplayed().setBounds (bounds);
    child->setBounds (bounds);
    return child;
}

juce::MouseEvent mouseEventWith (juce::Component& component, juce::ModifierKeys mods)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (source, {}, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &component, &component, now, {}, now, 1,
                             false);
}

struct LayoutComponentTest : zindo::test::GuiTest
{
};

TEST_F (LayoutComponentTest, ChildrenAreCountedThroughTheScrollProxyAndTheNativeProxy)
{
    {
        LayoutComponent scrolling (new juce::Component(), styleWith ({ { "overflow", "true" } }), nullptr, true);
        auto* a = makeChild();
        auto* b = makeChild();
        scrolling.addAndMakeVisible (a);
        scrolling.addAndMakeVisible (b);

        ASSERT_NE (scrolling.getScrollProxy(), nullptr);
        EXPECT_EQ (a->getParentComponent(), scrolling.getScrollProxy()) << "children move into the scroll proxy";
        EXPECT_EQ (scrolling.getNumChildren(), 4);
        EXPECT_EQ (scrolling.getChild (0), scrolling.getContentComponent());
        EXPECT_EQ (scrolling.getChild (1), scrolling.getViewport());
        EXPECT_EQ (scrolling.getChild (2), a);
        EXPECT_EQ (scrolling.getChild (3), b);
        EXPECT_EQ (scrolling.getChild (4), nullptr);
        EXPECT_EQ (scrolling.getChild (-1), nullptr);
    }

    auto* element = new Element (true);
    element->setName ("video");
    LayoutComponent heavy (element, {}, nullptr, true);
    heavy.setBounds (10, 10, 200, 100);

    ASSERT_NE (heavy.getNativeProxy(), nullptr);
    EXPECT_EQ (heavy.getNativeProxy()->getName(), "video-NativeProxyComponent");
    EXPECT_FALSE (heavy.getNativeProxy()->isAttached());

    juce::Component::SafePointer<juce::Component> child (makeChild());
    heavy.addAndMakeVisible (child.getComponent());

    EXPECT_EQ (child->getParentComponent(), heavy.getNativeProxy()) << "children move above the native content";
    EXPECT_TRUE (heavy.getNativeProxy()->isAttached());
    EXPECT_TRUE (heavy.getNativeProxy()->isOnDesktop());
    EXPECT_EQ (heavy.getNumChildren(), 2);
    EXPECT_EQ (heavy.getChild (1), child.getComponent());
    EXPECT_EQ (heavy.getChild (2), nullptr);

    // Only the children cover the native content: the proxy window is cut to them.
    child->setBounds (20, 10, 30, 40);
    const auto shape = x11::getWindowShape (*heavy.getNativeProxy());
    EXPECT_EQ (shape.getBounds(), juce::Rectangle<int> (20, 10, 30, 40));
}

struct RecordingListener : LayoutComponent::Listener
{
    void leftMouseDown (LayoutComponent*) override { calls.add ("leftMouseDown"); }
    void rightMouseDown (LayoutComponent* c) override
    {
        calls.add ("rightMouseDown");

        if (deleteOnRightDown)
            delete c;
    }
    void middleMouseDown (LayoutComponent*) override { calls.add ("middleMouseDown"); }

    juce::StringArray calls;
    bool deleteOnRightDown = false;
};

TEST_F (LayoutComponentTest, MouseDownNotifiesOnlyTheFirstMatchingButtonAndSurvivesADeletingListener)
{
    LayoutComponent component (new juce::Component(), {}, nullptr, true);
    RecordingListener listener;
    component.addListener (&listener);

    const auto both = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::rightButtonModifier);
    component.mouseDown (mouseEventWith (component, both));
    component.mouseDown (mouseEventWith (component, juce::ModifierKeys (juce::ModifierKeys::middleButtonModifier)));
    EXPECT_EQ (listener.calls, juce::StringArray ({ "rightMouseDown", "middleMouseDown" }));

    auto* doomed = new LayoutComponent (new juce::Component(), {}, nullptr, true);
    RecordingListener deleting, after;
    deleting.deleteOnRightDown = true;
    doomed->addListener (&deleting);
    doomed->addListener (&after);
    doomed->mouseDown (mouseEventWith (*doomed, both));

    EXPECT_EQ (deleting.calls.size(), 1);
    EXPECT_TRUE (after.calls.isEmpty()) << "the loop stops once a listener deleted the component";
}

TEST_F (LayoutComponentTest, VerticalScrollBarThicknessFollowsTheHeightAndWidensThePadding)
{
    struct Case
    {
        int height, thickness;
    };

    for (const auto& c : { Case { 20, 12 }, Case { 30, 15 }, Case { 50, 20 } })
    {
        LayoutComponent scrolling (new juce::Component(), styleWith ({ { "overflow", "true" }, { "padding-right", "3" } }),
                                   nullptr, true);
        scrolling.setBounds (0, 0, 100, c.height);
        EXPECT_FALSE (scrolling.isVerticalScrollBarShown());

        auto* tall = makeChild ({ 0, 0, 80, 200 }, styleWith ({ { "height", "200" } }));
        scrolling.addAndMakeVisible (tall);
        scrolling.setBounds (0, 0, 100, c.height + 1);
        scrolling.setBounds (0, 0, 100, c.height);

        EXPECT_TRUE (scrolling.isVerticalScrollBarShown()) << c.height;
        EXPECT_EQ (scrolling.getViewport()->getScrollBarThickness(), c.thickness) << c.height;
        EXPECT_EQ (scrolling.getStyle().paddingRight.value, 3 + c.thickness) << c.height;

        delete tall;
        scrolling.setBounds (0, 0, 100, c.height + 1);
        EXPECT_FALSE (scrolling.isVerticalScrollBarShown()) << c.height;
        EXPECT_EQ (scrolling.getStyle().paddingRight.value, 3) << c.height;
    }
}

TEST_F (LayoutComponentTest, GlowGivesWayToShadowAndRemovingTheEffectDeletesBoth)
{
    auto* content = new juce::Component();
    LayoutComponent component (content, styleWith ({ { "effect", "glow,4,ff00ff00" } }), nullptr, true);

    ASSERT_NE (component.getGlowEffect(), nullptr);
    EXPECT_EQ (content->getComponentEffect(), component.getGlowEffect());

    component.getStyle().parseProperty ("effect", "shadow,5,0.5,2,3");
    component.applyEffect();
    EXPECT_EQ (component.getGlowEffect(), nullptr);
    ASSERT_NE (component.getShadowEffect(), nullptr);
    EXPECT_EQ (content->getComponentEffect(), component.getShadowEffect());

    component.getStyle().effect = {};
    component.applyEffect();
    EXPECT_EQ (component.getShadowEffect(), nullptr);
    EXPECT_EQ (content->getComponentEffect(), nullptr);

    component.getStyle().parseProperty ("effect", "opacity,0.25");
    component.applyEffect();
    EXPECT_NEAR (content->getAlpha(), 0.25f, 0.01f);
}

TEST_F (LayoutComponentTest, FromParentChildrenFollowEveryCursorChange)
{
    LayoutComponent parent (new juce::Component(), {}, nullptr, true);
    auto* follower = makeChild ({}, styleWith ({ { "cursor", "FromParent" } }));
    auto* own = makeChild ({}, styleWith ({ { "cursor", "WaitCursor" } }));
    parent.addAndMakeVisible (follower);
    parent.addAndMakeVisible (own);

    parent.setCursor ("PointingHandCursor");
    EXPECT_EQ (cursorName (follower->getStyle().cursor.value), "PointingHandCursor");

    parent.setCursor ("IBeamCursor");
    EXPECT_EQ (cursorName (follower->getStyle().cursor.value), "IBeamCursor");
    EXPECT_TRUE (follower->getStyle().cursor.value.fromParent);
    EXPECT_EQ (cursorName (own->getStyle().cursor.value), "WaitCursor");
}

TEST_F (LayoutComponentTest, DataSourceTextBindsOneSourceOrAVirtualOneOverSeveral)
{
    auto* registry = DataSourceRegistry::getInstance();
    ASSERT_NE (registry, nullptr);

    auto* single = new Element();
    auto* several = new Element();

    {
        LayoutComponent one (single, {}, nullptr, true);
        one.setDataSourceText ("data://test/one");
        one.bindDataSource();
        EXPECT_EQ (single->getDataSource(), registry->getDataSource ("data://test/one"));
        EXPECT_EQ (one.getOwnedVirtualSource(), nullptr);
        EXPECT_EQ (single->contentChanges, 1) << "told of the content at once";

        LayoutComponent two (several, {}, nullptr, true);
        two.setDataSourceText ("data://test/one,data://test/two");
        two.bindDataSource();
        ASSERT_NE (two.getOwnedVirtualSource(), nullptr);
        EXPECT_EQ (several->getDataSource(), two.getOwnedVirtualSource());
        EXPECT_EQ (two.getOwnedVirtualSource()->getNumSources(), 2);
    }

    DataSourceRegistry::deleteInstance();
}

TEST_F (LayoutComponentTest, DestroyingAHostOfAProgramComponentRemovesItWithoutDeletingIt)
{
    juce::Component programView;
    juce::Component::SafePointer<juce::Component> child;

    {
        LayoutComponent host (&programView, styleWith ({ { "overflow", "true" } }), nullptr, false);
        child = makeChild();
        host.addAndMakeVisible (child.getComponent());
        EXPECT_EQ (programView.getParentComponent(), &host);
    }

    EXPECT_EQ (programView.getParentComponent(), nullptr);
    EXPECT_EQ (child.getComponent(), nullptr) << "the element's own children go with it";

    juce::Component::SafePointer<juce::Component> owned (new juce::Component());
    delete new LayoutComponent (owned.getComponent(), {}, nullptr, true);
    EXPECT_EQ (owned.getComponent(), nullptr);
}

juce::DragAndDropTarget::SourceDetails dragOf (const juce::String& description)
{
    return { description, nullptr, {} };
}

TEST_F (LayoutComponentTest, DropScriptsAnswerOnlyExactTextsAndQuoteEverythingTheyPass)
{
    RecordingScriptHost host;
    LayoutComponent target (new juce::Component(), {}, nullptr, true);

    // No scripts: nothing runs, not interested and not refused.
    EXPECT_FALSE (target.isInterestedInDragSource (dragOf ("deck")));
    EXPECT_FALSE (target.isDropRefused (dragOf ("deck")));
    EXPECT_FALSE (target.isInterestedInFileDrag ({ "/a.wav" }));
    EXPECT_TRUE (host.snippets.isEmpty());

    target.setScript (LayoutComponent::canDrag, "canDrag");
    target.setScript (LayoutComponent::isInterestedInDrop, "wants");
    target.setScript (LayoutComponent::isInterestedInFileDrop, "wantsFiles");

    struct Case
    {
        juce::String answer;
        int code;
        bool refused, interested;
    };

    for (const auto& c : { Case { "false", 0, true, false }, Case { "False", 0, false, false },
                           Case { "true", 0, false, true }, Case { "TRUE", 0, false, false },
                           Case { "false", -1, false, false }, Case { "", 0, false, false } })
    {
        host.answerFor = [c] (const juce::String&) { return RecordingScriptHost::Answer { c.answer, c.code }; };
        EXPECT_EQ (target.isDropRefused (dragOf ("x")), c.refused) << c.answer << " " << c.code;
        EXPECT_EQ (target.isInterestedInDragSource (dragOf ("x")), c.interested) << c.answer << " " << c.code;
    }

    host.snippets.clear();
    host.answerFor = [] (const juce::String&) { return RecordingScriptHost::Answer { "true", 0 }; };
    EXPECT_TRUE (target.isInterestedInFileDrag ({ "C:\\Music\\it's.wav", "/x/end\\" }));
    EXPECT_EQ (host.snippets[0], "wantsFiles(['C:\\\\Music\\\\it\\'s.wav', '/x/end\\\\']);");

    host.snippets.clear();
    target.isDropRefused (dragOf ("a\\'); evil(); ('"));
    EXPECT_EQ (host.snippets[0], "canDrag('a\\\\\\'); evil(); (\\'');");
}

TEST_F (LayoutComponentTest, ModifierChangesReachTheScriptHostAsKeyCode43)
{
    RecordingScriptHost host;
    LayoutComponent component (new juce::Component(), {}, nullptr, true);
    component.modifierKeysChanged (juce::ModifierKeys (juce::ModifierKeys::shiftModifier));

    ASSERT_EQ (host.keys.size(), 1);
    EXPECT_EQ (host.keys[0].getKeyCode(), 43);
    EXPECT_TRUE (host.keys[0].getModifiers().isShiftDown());
    EXPECT_EQ (host.keyOrigins[0], &component);
}

TEST_F (LayoutComponentTest, DesktopModesOnOneMonitor)
{
    FakeDisplays displays ({ { 0, 0, 1280, 800 } });
    auto* element = new Element();
    element->setName ("panel");
    LayoutComponent component (element, {}, nullptr, true);
    component.setBounds (50, 60, 300, 200);

    component.setDesktopMode (3, false);
    EXPECT_EQ (component.getStyle().isOnDesktop.value, 0) << "no other monitor: stays where it was";
    EXPECT_FALSE (component.isOnDesktop());

    component.setDesktopMode (4, false);
    EXPECT_TRUE (component.isOnDesktop());
    EXPECT_EQ (component.getBounds(), juce::Rectangle<int> (0, 0, 1280, 800));
    EXPECT_EQ (component.getWindowRectangleText(), "50 60 300 200");

    component.setDesktopMode (0, false);
    EXPECT_FALSE (component.isOnDesktop());

    component.setDesktopMode (1, false);
    component.userTriedToCloseWindow();
    EXPECT_FALSE (component.isVisible());
    EXPECT_FALSE (component.getStyle().visible.value.read());
    EXPECT_FALSE (component.getDisplayed().visible.value.read());
    component.setDesktopMode (0, false);
}

TEST_F (LayoutComponentTest, ModeThreeGoesToTheMonitorWithoutTheFocusedWindow)
{
    FakeDisplays displays ({ { 0, 0, 1280, 800 }, { 1280, 0, 1024, 768 } });
    juce::Component focusWindow;
    focusWindow.setBounds (100, 100, 400, 300);
    displays.setFocusWindow (&focusWindow);

    LayoutComponent component (new juce::Component(), {}, nullptr, true);
    component.setBounds (10, 10, 100, 100);
    component.setDesktopMode (3, false);

    EXPECT_EQ (component.getStyle().isOnDesktop.value, 3);
    EXPECT_EQ (component.getBounds(), juce::Rectangle<int> (1280, 0, 1024, 768));
    component.setDesktopMode (0, false);
}

std::unique_ptr<juce::XmlElement> stateElement (int x, int y, int width, int height, int mode)
{
    juce::PropertySet values;
    values.setValue ("displayedStyle.xPosition", x);
    values.setValue ("displayedStyle.yPosition", y);
    values.setValue ("displayedStyle.width", width);
    values.setValue ("displayedStyle.height", height);
    values.setValue ("describedStyle.isOnDesktop", mode);
    return values.createXml ("panel");
}

TEST_F (LayoutComponentTest, WindowStateIsSavedFromBeforeFullScreenAndRestoredOnlyWhenItFits)
{
    FakeDisplays displays ({ { 0, 0, 1280, 800 } });
    auto* element = new Element();
    element->setName ("panel");
    LayoutComponent component (element, {}, nullptr, true);
    component.setBounds (50, 60, 300, 200);
    component.setDesktopMode (2, false);
    ASSERT_EQ (component.getBounds(), juce::Rectangle<int> (0, 0, 1280, 800));

    const auto saved = component.saveWindowState();
    component.setDesktopMode (0, false);

    const auto xml = juce::parseXML (saved);
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (saved.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_EQ (xml->getTagName(), "panel");
    juce::PropertySet values;
    values.restoreFromXml (*xml);
    EXPECT_EQ (values.getIntValue ("displayedStyle.xPosition"), 50);
    EXPECT_EQ (values.getIntValue ("displayedStyle.yPosition"), 60);
    EXPECT_EQ (values.getIntValue ("displayedStyle.width"), 300);
    EXPECT_EQ (values.getIntValue ("displayedStyle.height"), 200);
    EXPECT_EQ (values.getIntValue ("describedStyle.isOnDesktop"), 2);
    EXPECT_EQ (xml->getNumChildElements(), 5);
    EXPECT_TRUE (xml->getChildElement (0)->hasTagName ("VALUE"));

    LayoutComponent restored (new juce::Component(), {}, nullptr, true);
    restored.restoreWindowState (stateElement (1, 2, 300, 200, 4).get());
    EXPECT_FALSE (restored.getStyle().isOnDesktop.isSet) << "mode 4 needs a second monitor";
    restored.restoreWindowState (stateElement (1, 2, 0, 200, 1).get());
    EXPECT_FALSE (restored.getStyle().isOnDesktop.isSet) << "a width of 0 is ignored";
    restored.restoreWindowState (nullptr);

    restored.restoreWindowState (stateElement (1, 2, 300, 200, 1).get());
    EXPECT_EQ (restored.getStyle().isOnDesktop.value, 1);
    EXPECT_EQ (restored.getStyle().width.value.number, 300);
    EXPECT_EQ (restored.getStyle().x.value.number, 1);
    EXPECT_EQ (restored.getWindowRectangleText(), "1 2 300 200");

    // Absurd numbers from the settings file are brought back onto the monitors.
    restored.restoreWindowState (stateElement (2000000000, -90000, 99999999, 50, 1).get());
    EXPECT_EQ (restored.getWindowRectangleText(), "0 0 1280 50");
    restored.restoreWindowState (stateElement (1200, 790, 300, 200, 1).get());
    EXPECT_EQ (restored.getWindowRectangleText(), "980 600 300 200");

    LayoutComponent empty (new juce::Component(), {}, nullptr, true);
    EXPECT_EQ (empty.saveWindowState(), "") << "nothing laid out, nothing saved";
}

TEST_F (LayoutComponentTest, OneWheelNotchScrollsOneRow)
{
    LayoutComponent list (new juce::Component(), styleWith ({ { "overflow", "true" } }), nullptr, true);
    list.setBounds (0, 0, 100, 100);

    for (int i = 0; i < 10; ++i)
        list.addAndMakeVisible (makeChild ({ 0, i * 24, 80, 24 }, styleWith ({ { "height", "24" } })));

    auto* proxy = list.getScrollProxy();
    ASSERT_GE (proxy->getHeight(), 240);

    juce::MouseWheelDetails wheel {};
    wheel.deltaY = -0.1f;
    proxy->mouseWheelMove (mouseEventWith (*proxy, {}), wheel);
    EXPECT_EQ (list.getViewport()->getViewPositionY(), 24);

    wheel.deltaY = 0.1f;
    proxy->mouseWheelMove (mouseEventWith (*proxy, {}), wheel);
    EXPECT_EQ (list.getViewport()->getViewPositionY(), 0);
}

TEST_F (LayoutComponentTest, DragWindowWithoutPainterIsGreenYellow)
{
    LayoutComponent owner (new juce::Component(), {}, nullptr, true);
    owner.setName ("deck");
    owner.setBounds (0, 0, 40, 30);
    LayoutComponent::Window window (nullptr, owner);

    EXPECT_EQ (window.getName(), "[deck] Window");
    EXPECT_TRUE (window.isOnDesktop());

    juce::Image image (juce::Image::ARGB, 40, 30, true);
    juce::Graphics g (image);
    window.paint (g);
    EXPECT_EQ (image.getPixelAt (5, 5).getARGB(), 0xffadff2fu);
}

TEST_F (LayoutComponentTest, FileDragsShowTheDragWindowUntilTheDrop)
{
    RecordingScriptHost host;
    LayoutComponent target (new juce::Component(), {}, nullptr, true);
    target.setScript (LayoutComponent::onFileDropped, "dropped");
    target.setBounds (0, 0, 50, 50);

    target.fileDragEnter ({ "/a.wav" }, 1, 1);
    EXPECT_TRUE (target.isDropOver());
    ASSERT_NE (target.getDragWindow(), nullptr);

    // The paths reach the script as a list, each whole, whatever it holds ("|", a quote).
    target.filesDropped ({ "/a.wav", "/b's.wav", "/x|y.wav" }, 1, 1);
    EXPECT_FALSE (target.isDropOver());
    EXPECT_EQ (target.getDragWindow(), nullptr);
    EXPECT_EQ (host.snippets, juce::StringArray ("dropped(['/a.wav', '/b\\'s.wav', '/x|y.wav']);"));
}

struct DragListener : LayoutComponent::Listener
{
    void itemDragEntered (LayoutComponent* c) override
    {
        calls.add ("itemDragEntered");

        if (deleteOnEnter)
            delete c;
    }
    void itemDragExited (LayoutComponent*) override { calls.add ("itemDragExited"); }

    juce::StringArray calls;
    bool deleteOnEnter = false;
};

TEST_F (LayoutComponentTest, ItemDragsOverHeavyContentUseTheDragWindowWithTheDropCursor)
{
    RecordingScriptHost host;
    host.answerFor = [] (const juce::String& call) {
        return RecordingScriptHost::Answer { call.startsWith ("canDrag") ? "false" : "", 0 };
    };

    LayoutComponent target (new Element (true), {}, nullptr, true);
    target.setBounds (0, 0, 60, 40);
    target.setScript (LayoutComponent::canDrag, "canDrag");
    target.setScript (LayoutComponent::onDropped, "dropped");
    DragListener listener;
    target.addListener (&listener);

    target.itemDragEnter (dragOf ("track"));
    ASSERT_NE (target.getDragWindow(), nullptr);
    EXPECT_TRUE (target.getDragWindow()->isVisible());
    EXPECT_FALSE (target.isDropOver()) << "heavy content shows its highlight in the window";
    EXPECT_TRUE (target.getDragWindow()->getMouseCursor() == velqa::dropRefusedCursor());

    target.itemDragExit (dragOf ("track"));
    ASSERT_NE (target.getDragWindow(), nullptr);
    EXPECT_FALSE (target.getDragWindow()->isVisible());

    target.itemDragEnter (dragOf ("track"));
    EXPECT_TRUE (target.getDragWindow()->isVisible()) << "brought back on the next drag";

    host.snippets.clear();
    target.itemDropped (dragOf ("it's"));
    EXPECT_EQ (target.getDragWindow(), nullptr);
    EXPECT_EQ (host.snippets, juce::StringArray ("dropped('it\\'s');"));
    EXPECT_EQ (listener.calls, juce::StringArray ({ "itemDragEntered", "itemDragExited", "itemDragEntered", "itemDragExited" }));

    auto* doomed = new LayoutComponent (new juce::Component(), {}, nullptr, true);
    doomed->setScript (LayoutComponent::canDrag, "canDrag");
    DragListener deleting;
    deleting.deleteOnEnter = true;
    doomed->addListener (&deleting);
    host.snippets.clear();
    doomed->itemDragEnter (dragOf ("track"));
    EXPECT_TRUE (host.snippets.isEmpty()) << "nothing more runs for a component a listener deleted";
}

TEST_F (LayoutComponentTest, HighlightClassesReachOnlyThePaintersTheComponentHas)
{
    std::vector<StyleProperties> rules;
    for (const auto* xml : { "<hot background-color=\"ff00ff00\"/>", "<cold background-color=\"800000ff\"/>" })
        rules.push_back (parseStyleProperties (*juce::parseXML (juce::String (xml))));

    const auto element = juce::parseXML ("<block DropHighlightClass=\"hot\" dragHighlighClass=\"cold\"/>");

    LayoutComponent plain (new juce::Component(), {}, nullptr, true);
    applyHighlightClasses (plain, *element, nullptr, rules);
    EXPECT_FALSE (plain.hasDropHighlight());
    EXPECT_FALSE (plain.hasDragHighlight());

    LayoutComponent target (new juce::Component(), {}, nullptr, true);
    target.createDropHighlightPainters();
    target.createDragHighlightPainter();
    applyHighlightClasses (target, *element, nullptr, rules);
    EXPECT_TRUE (target.getDropHighlightBackground()->isOpaque());
    ASSERT_NE (target.getDragHighlightPainter(), nullptr);
    EXPECT_TRUE (target.getDragHighlightPainter()->hasContent());
    EXPECT_FALSE (target.getDragHighlightPainter()->isOpaque());
}

} // namespace

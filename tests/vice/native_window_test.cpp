// The native child window component under a real X server: the X server itself (XGetGeometry,
// the window tree, xwininfo) says where the child window is and whether it is mapped, and
// XTest clicks land on it like a user's.

#include "vice/HeavyWeightWindowComponent.h"

#include "support/GuiTest.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <thread>
#include <vector>

namespace
{

using vice::HeavyWeightWindowComponent;
using vice::NativeWindowHandle;

/** The test's own look at the server. */
struct Server
{
    Server() : display (XOpenDisplay (nullptr)) {}
    ~Server()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    juce::Rectangle<int> geometry (NativeWindowHandle window) const
    {
        ::Window root = 0;
        int x = 0, y = 0;
        unsigned int w = 0, h = 0, border = 0, depth = 0;
        XGetGeometry (display, (::Window) window, &root, &x, &y, &w, &h, &border, &depth);
        return { x, y, (int) w, (int) h };
    }

    bool isMapped (NativeWindowHandle window) const
    {
        XWindowAttributes attributes {};
        XGetWindowAttributes (display, (::Window) window, &attributes);
        return attributes.map_state != IsUnmapped;
    }

    ::Window parentOf (NativeWindowHandle window) const
    {
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        XQueryTree (display, (::Window) window, &root, &parent, &children, &count);

        if (children != nullptr)
            XFree (children);

        return parent;
    }

    ::Display* display;
};

/** Lets the message loop run until the condition holds (or a second has passed). */
bool eventually (const std::function<bool()>& condition)
{
    for (int i = 0; i < 100; ++i)
    {
        if (condition())
            return true;

        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }

    return condition();
}

struct Clicked : HeavyWeightWindowComponent
{
    void mouseDown (const juce::MouseEvent& e) override
    {
        ++clicks;
        where = e.getPosition();
    }

    void nativeWindowOpened (NativeWindowHandle window) override { opened = window; }

    int clicks = 0;
    juce::Point<int> where;
    NativeWindowHandle opened = 0;
};

struct NativeChildWindow : zindo::test::GuiTest
{
    void SetUp() override
    {
        top = std::make_unique<juce::Component>();
        parent = std::make_unique<juce::Component>();
        top->setBounds (50, 40, 640, 480);
        parent->setBounds (20, 30, 400, 300);
        component.setBounds (10, 15, 200, 100);
        parent->addAndMakeVisible (component);
        top->addAndMakeVisible (*parent);
        top->setOpaque (true);
        top->addToDesktop (0);
        top->setVisible (true);
        ASSERT_TRUE (server.display != nullptr);
    }

    void TearDown() override
    {
        parent->removeChildComponent (&component);
        top.reset();
    }

    /** The component's area in the top-level window. */
    juce::Rectangle<int> expected() const { return top->getLocalArea (&component, component.getLocalBounds()); }

    Server server;
    std::unique_ptr<juce::Component> top, parent;
    Clicked component;
};

TEST_F (NativeChildWindow, OpensAChildOfThePeerOverTheComponent)
{
    ASSERT_TRUE (component.openNativeWindow());
    const auto child = component.getNativeWindowHandle();
    ASSERT_NE (child, 0u);
    EXPECT_EQ (component.opened, child);

    const auto peerWindow = (::Window) reinterpret_cast<std::uintptr_t> (top->getPeer()->getNativeHandle());
    // The test's own connection sees the window once the server has handled the program's
    // requests, which need not have happened yet.
    EXPECT_TRUE (eventually ([&] { return server.parentOf (child) == peerWindow; })) << server.parentOf (child);
    EXPECT_TRUE (eventually ([&] { return server.geometry (child) == expected(); })) << server.geometry (child).toString();
    EXPECT_TRUE (eventually ([&] { return server.isMapped (child); }));

    // The same seen from outside the process.
    juce::ChildProcess xwininfo;
    ASSERT_TRUE (xwininfo.start (juce::StringArray { "xwininfo", "-tree", "-id", juce::String ((juce::int64) peerWindow) }));
    const auto tree = xwininfo.readAllProcessOutput();
    EXPECT_TRUE (tree.contains ("0x" + juce::String::toHexString ((juce::int64) child) + " (has no name): ()  200x100+30+45"))
        << tree;
}

TEST_F (NativeChildWindow, FollowsMovesResizesAndVisibility)
{
    ASSERT_TRUE (component.openNativeWindow());
    const auto child = component.getNativeWindowHandle();

    component.setBounds (30, 5, 120, 90);
    EXPECT_TRUE (eventually ([&] { return server.geometry (child) == expected(); })) << server.geometry (child).toString();

    parent->setTopLeftPosition (60, 70); // a parent's move moves it too
    EXPECT_TRUE (eventually ([&] { return server.geometry (child) == expected(); })) << server.geometry (child).toString();

    component.setVisible (false);
    EXPECT_TRUE (eventually ([&] { return ! server.isMapped (child); }));
    component.setVisible (true);
    EXPECT_TRUE (eventually ([&] { return server.isMapped (child); }));

    // Zero-sized either way (a skin left it no room), it is unmapped where it was, and mapped
    // again at its new place once it has room.
    for (const auto size : { juce::Point<int> (0, 90), juce::Point<int> (120, 0) })
    {
        component.setSize (120, 90);
        ASSERT_TRUE (eventually ([&] { return server.geometry (child) == expected() && server.isMapped (child); }));
        const auto before = server.geometry (child);

        component.setSize (size.x, size.y);
        component.updatePosition();
        EXPECT_TRUE (eventually ([&] { return ! server.isMapped (child); })) << size.toString();
        EXPECT_EQ (server.geometry (child), before) << size.toString();
    }

    component.setSize (100, 60);
    EXPECT_TRUE (eventually ([&] { return server.geometry (child) == expected() && server.isMapped (child); }))
        << server.geometry (child).toString();
}

// A part of the window taken into a window of its own (the master picture put full screen) takes
// the native window along, the same window the renderer draws into, and brings it back when it
// returns; the window that goes does not take it down with it.
TEST_F (NativeChildWindow, GoesWithItsComponentIntoAnotherWindowAndBack)
{
    ASSERT_TRUE (component.openNativeWindow());
    const auto child = component.getNativeWindowHandle();
    const auto windowOf = [] (juce::Component& c) { return (::Window) reinterpret_cast<std::uintptr_t> (c.getPeer()->getNativeHandle()); };
    ASSERT_TRUE (eventually ([&] { return server.parentOf (child) == windowOf (*top); }));

    parent->addToDesktop (0);
    parent->setBounds (700, 10, 500, 400);
    component.setBounds (0, 0, 500, 400);
    EXPECT_TRUE (eventually ([&] { return server.parentOf (child) == windowOf (*parent); })) << server.parentOf (child);
    EXPECT_TRUE (eventually ([&] { return server.geometry (child) == juce::Rectangle<int> (0, 0, 500, 400) && server.isMapped (child); }))
        << server.geometry (child).toString();

    HeavyWeightWindowComponent::releaseNativeWindows (*parent);
    parent->removeFromDesktop();
    top->addChildComponent (*parent);
    parent->setBounds (20, 30, 400, 300);
    component.setBounds (10, 15, 200, 100);
    EXPECT_EQ (component.getNativeWindowHandle(), child);
    EXPECT_TRUE (eventually ([&] { return server.parentOf (child) == windowOf (*top); })) << server.parentOf (child);
    EXPECT_TRUE (eventually ([&] { return server.geometry (child) == expected() && server.isMapped (child); }))
        << server.geometry (child).toString();
}

TEST_F (NativeChildWindow, WithoutALockerKeepsRetryingAndWithOneMovesUnderItsLock)
{
    ASSERT_TRUE (component.openNativeWindow());
    const auto child = component.getNativeWindowHandle();
    EXPECT_FALSE (component.updatePosition());

    // Moved away behind its back: the 200 ms timer puts it back.
    XMoveResizeWindow (server.display, (::Window) child, 0, 0, 5, 5);
    XSync (server.display, False);
    EXPECT_TRUE (eventually ([&] { return server.geometry (child) == expected(); })) << server.geometry (child).toString();

    struct Locker : vice::HeavyWeightWindowComponentResizeLocker
    {
        bool canLock() override { return allowed; }
        void boundsChanged (NativeWindowHandle, int, int, int, int) override {}
        void visibilityChanged (NativeWindowHandle, bool) override {}
        bool allowed = true;
    } locker;

    component.setResizeLocker (&locker);

    // A renderer holds the lock for a while: the move waits for it.
    juce::WaitableEvent held;
    std::thread renderer ([&]
    {
        const juce::ScopedLock sl (locker.lock);
        held.signal();
        juce::Thread::sleep (200);
    });
    held.wait (1000);

    locker.resized = false;
    const auto start = juce::Time::getMillisecondCounter();
    component.setSize (150, 80); // the watcher moves the window at once
    EXPECT_TRUE (component.updatePosition());
    EXPECT_GE (juce::Time::getMillisecondCounter() - start, 150u) << "under the renderer's lock";
    renderer.join();

    EXPECT_TRUE (locker.resized.load());
    EXPECT_TRUE (eventually ([&] { return server.geometry (child) == expected(); }));

    // A refused lock only delays: once the lock may be taken, the timer moves the window and
    // tells the listeners.
    struct Counter : vice::HeavyWeightListener
    {
        void boundsChanged (NativeWindowHandle, int, int, int, int) override { ++calls; }
        void visibilityChanged (NativeWindowHandle, bool) override {}
        int calls = 0;
    } counter;

    component.addHeavyWeightListener (&counter);
    locker.allowed = false;
    EXPECT_FALSE (component.updatePosition());
    counter.calls = 0;
    locker.allowed = true;
    EXPECT_TRUE (eventually ([&] { return counter.calls > 0; })) << "the retry tells the listeners";
    component.removeHeavyWeightListener (&counter);

    // Re-opening under the locker replaces the window and raises the flag.
    locker.resized = false;
    ASSERT_TRUE (component.openNativeWindow());
    const auto replacement = component.getNativeWindowHandle();
    EXPECT_NE (replacement, 0u);
    EXPECT_NE (replacement, child);
    EXPECT_TRUE (locker.resized.load());

    // The component's own connection to the server destroyed the old window: the server may
    // handle that request after this connection's query, so the answer is awaited.
    const auto peerWindow = (::Window) reinterpret_cast<std::uintptr_t> (top->getPeer()->getNativeHandle());
    std::vector<::Window> peerChildren;
    const auto onlyTheReplacement = [&]
    {
        ::Window root = 0, parentWindow = 0, *children = nullptr;
        unsigned int count = 0;
        XSync (server.display, False);
        XQueryTree (server.display, peerWindow, &root, &parentWindow, &children, &count);
        peerChildren.assign (children, children + count);
        XFree (children);
        return peerChildren == std::vector<::Window> ({ (::Window) replacement });
    };
    EXPECT_TRUE (eventually (onlyTheReplacement)) << "the old window is gone";

    component.minimisationStateChanged (true);
    EXPECT_TRUE (locker.minimised.load());
    component.setResizeLocker (nullptr);
}

TEST_F (NativeChildWindow, ListenersHearFromTheLastAddedToTheFirst)
{
    struct Recorder : vice::HeavyWeightListener
    {
        Recorder (juce::StringArray& sharedLog, juce::String listenerName) : log (sharedLog), name (listenerName) {}
        void boundsChanged (NativeWindowHandle, int x, int y, int w, int h) override
        {
            log.add (name + " " + juce::Rectangle<int> (x, y, w, h).toString());
        }
        void visibilityChanged (NativeWindowHandle, bool visible) override { log.add (name + (visible ? " shown" : " hidden")); }
        juce::StringArray& log;
        juce::String name;
    };

    juce::StringArray log;
    Recorder first (log, "first"), second (log, "second");
    component.addHeavyWeightListener (&first);
    component.addHeavyWeightListener (&second);
    component.addHeavyWeightListener (&first); // held once
    component.addHeavyWeightListener (nullptr);
    ASSERT_TRUE (component.openNativeWindow());

    // Moved and resized at once: told for each.
    log.clear();
    component.setBounds (0, 0, 100, 50);
    EXPECT_EQ (log.joinIntoString (", "), "second 20 30 100 50, first 20 30 100 50, second 20 30 100 50, first 20 30 100 50");

    // A parent's move: told once each, where the component is now in the window (a renderer
    // that keeps the window's place follows it).
    log.clear();
    parent->setTopLeftPosition (60, 70);
    EXPECT_EQ (log.joinIntoString (", "), "second 60 70 100 50, first 60 70 100 50");

    log.clear();
    component.setVisible (false);
    EXPECT_EQ (log.joinIntoString (", "), "second hidden, first hidden");

    component.removeHeavyWeightListener (&second);
    log.clear();
    component.setVisible (true);
    EXPECT_EQ (log.joinIntoString (", "), "first shown");
    component.removeHeavyWeightListener (&first);
}

TEST_F (NativeChildWindow, AClickOnTheChildWindowReachesTheComponent)
{
    ASSERT_TRUE (component.openNativeWindow());
    const auto child = component.getNativeWindowHandle();
    ASSERT_TRUE (eventually ([&] { return server.geometry (child) == expected() && server.isMapped (child); }));

    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    ASSERT_TRUE (XTestQueryExtension (server.display, &eventBase, &errorBase, &major, &minor));

    ::Window unused = 0;
    int rootX = 0, rootY = 0;
    XTranslateCoordinates (server.display, (::Window) child, DefaultRootWindow (server.display), 25, 35, &rootX, &rootY, &unused);

    XTestFakeMotionEvent (server.display, -1, rootX, rootY, CurrentTime);
    XTestFakeButtonEvent (server.display, 1, True, CurrentTime);
    XTestFakeButtonEvent (server.display, 1, False, CurrentTime);
    XSync (server.display, False);

    EXPECT_TRUE (eventually ([&] { return component.clicks == 1; }));
    EXPECT_EQ (component.where, juce::Point<int> (25, 35));
}

TEST_F (NativeChildWindow, WithoutAPeerThereIsNoWindowAndTheAreaIsGrey)
{
    Clicked loose;
    loose.setSize (20, 10);
    EXPECT_FALSE (loose.openNativeWindow());
    EXPECT_EQ (loose.getNativeWindowHandle(), 0u);

    loose.setFileDropsEnabled (true);
    EXPECT_FALSE (loose.areFileDropsEnabled()) << "no native window, no change";

    const auto picture = loose.createComponentSnapshot (loose.getLocalBounds());
    EXPECT_EQ (picture.getPixelAt (5, 5), juce::Colour (0xff808080));

    ASSERT_TRUE (component.openNativeWindow());
    component.setFileDropsEnabled (true);
    EXPECT_TRUE (component.areFileDropsEnabled());
}

} // namespace

// A window's minimised state is asked of the X server once for a burst of moves, not at each: the
// framework's setBounds asks Component::isShowing, and that asks the server the window's WM_STATE,
// so a deck-mode switch moving a few hundred components waited for as many round trips. A change
// of the state, made as a window manager makes it, is still seen as the framework takes its event.

// The framework's window-system class (its display) is declared only with the X headers, which
// the precompiled header does not give: this file is built without it. The test frame comes
// first: Xlib's macros (None) would break it.
#include <gtest/gtest.h>

#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "support/GuiTest.h"
#include "support/MessageLoop.h"
#include "vice/ToolkitConnection.h"
#include "vice/Window.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <atomic>
#include <vector>

namespace
{

std::atomic<int> activationRequests { 0 };
decltype (juce::X11Symbols::xSendEvent) sendEventToServer = nullptr;

// The framework raises a window by a _NET_ACTIVE_WINDOW message to the root window, then waits
// for the server (a round trip), with a few more questions before it.
Status countActivationRequests (::Display* d, ::Window w, Bool propagate, long mask, XEvent* event)
{
    if (event->type == ClientMessage && event->xclient.message_type == juce::XWindowSystem::getInstance()->getAtoms().activeWin)
        ++activationRequests;

    return sendEventToServer (d, w, propagate, mask, event);
}

struct PressedComponent : juce::Component
{
    void mouseDown (const juce::MouseEvent&) override { ++presses; }
    int presses = 0;
};

struct WindowState : zindo::test::GuiTest
{
    static void SetUpTestSuite()
    {
        // The framework takes the atom only where it exists (a window manager made it): made
        // here, before the framework's connection opens, as a window manager would have.
        zindo::test::requireDisplay();
        if (Display* manager = XOpenDisplay (nullptr))
        {
            XInternAtom (manager, "WM_STATE", False);
            XCloseDisplay (manager);
        }
        zindo::test::GuiTest::SetUpTestSuite();
    }

    void SetUp() override
    {
        window = std::make_unique<vice::Window> ("State", juce::Colours::black, juce::DocumentWindow::allButtons, true);
        content = new juce::Component();
        window->setContentOwned (content, false);
        window->setBounds (50, 50, 600, 400);

        for (int i = 0; i < 120; ++i)
        {
            children.push_back (std::make_unique<juce::Component>());
            content->addAndMakeVisible (*children.back());
            children.back()->setBounds (i % 20 * 20, i / 20 * 20, 18, 18);
        }

        window->setVisible (true);
        ASSERT_NE (window->getPeer(), nullptr);
        ASSERT_TRUE (zindo::test::runMessageLoopUntil ([this] { return content->isShowing(); }, 5000));
        display = juce::XWindowSystem::getInstance()->getDisplay();
        ASSERT_NE (juce::XWindowSystem::getInstance()->getAtoms().state, (Atom) None);
        handle = (::Window) reinterpret_cast<std::uintptr_t> (window->getPeer()->getNativeHandle());
    }

    void TearDown() override
    {
        children.clear();
        window.reset();
    }

    /** Sets the window's WM_STATE from another connection, as a window manager does, and has the
        framework take the event that says so (without a message loop: the test's own steps
        follow each other within a few milliseconds). */
    void setStateAsTheWindowManager (long state)
    {
        Display* manager = XOpenDisplay (nullptr);
        ASSERT_NE (manager, nullptr);
        const Atom wmState = XInternAtom (manager, "WM_STATE", False);
        const long value[2] = { state, None };
        XChangeProperty (manager, handle, wmState, wmState, 32, PropModeReplace, reinterpret_cast<const unsigned char*> (value), 2);
        XSync (manager, False);
        XCloseDisplay (manager);

        // The change was made before this round trip's answer: its event is in the queue now.
        XSync (display, False);
        vice::deliverQueuedToolkitInput();
    }

    std::unique_ptr<vice::Window> window;
    juce::Component* content = nullptr;
    std::vector<std::unique_ptr<juce::Component>> children;
    ::Display* display = nullptr;
    ::Window handle = 0;
};

TEST_F (WindowState, MovingManyShowingComponentsAsksTheServerAtMostTwice)
{
    // Every move asks isShowing (each child and the content are showing); nothing else in it
    // goes to the server.
    const auto before = XNextRequest (display);

    for (int pass = 1; pass <= 3; ++pass)
        for (size_t i = 0; i < children.size(); ++i)
            children[i]->setBounds ((int) i % 20 * 20 + pass, (int) i / 20 * 20, 18, 18);

    const auto requests = XNextRequest (display) - before;
    EXPECT_LE (requests, 2u) << "for " << 3 * children.size() << " moves";
    EXPECT_TRUE (content->isShowing());
}

TEST_F (WindowState, AStateChangedByTheWindowManagerIsSeenAsItsEventIsTaken)
{
    auto* peer = window->getPeer();
    ASSERT_FALSE (peer->isMinimised()); // asked now, and kept

    setStateAsTheWindowManager (IconicState);
    EXPECT_TRUE (peer->isMinimised());
    EXPECT_FALSE (content->isShowing());

    setStateAsTheWindowManager (NormalState);
    EXPECT_FALSE (peer->isMinimised());
    EXPECT_TRUE (content->isShowing());
}

// A click on a component of the window raises and focuses the window once, as the framework
// takes the button press: the clicked component's mouse-down did it a second time at every click.
TEST_F (WindowState, AClickRaisesTheWindowOnce)
{
    auto* pressed = new PressedComponent();
    content->addAndMakeVisible (pressed); // the content owns it: deleted with the window
    pressed->setBounds (450, 150, 60, 40);
    pressed->setWantsKeyboardFocus (true);

    auto* symbols = juce::X11Symbols::getInstance();
    sendEventToServer = symbols->xSendEvent;
    symbols->xSendEvent = countActivationRequests;
    activationRequests = 0;

    // The press as the server delivers it (sent from another connection, as input is).
    Display* user = XOpenDisplay (nullptr);
    ASSERT_NE (user, nullptr);
    const auto at = pressed->getScreenBounds().getCentre() - window->getPeer()->getBounds().getPosition();
    XEvent press {};
    press.xbutton.type = ButtonPress;
    press.xbutton.window = handle;
    press.xbutton.root = DefaultRootWindow (user);
    press.xbutton.x = at.x;
    press.xbutton.y = at.y;
    press.xbutton.x_root = pressed->getScreenBounds().getCentreX();
    press.xbutton.y_root = pressed->getScreenBounds().getCentreY();
    press.xbutton.button = Button1;
    press.xbutton.same_screen = True;
    XSendEvent (user, handle, False, ButtonPressMask, &press);
    XEvent release = press;
    release.xbutton.type = ButtonRelease;
    release.xbutton.state = Button1Mask;
    XSendEvent (user, handle, False, ButtonReleaseMask, &release);
    XSync (user, False);
    XCloseDisplay (user);

    const bool delivered = zindo::test::runMessageLoopUntil ([pressed] { return pressed->presses > 0; }, 5000);
    symbols->xSendEvent = sendEventToServer;

    ASSERT_TRUE (delivered);
    EXPECT_EQ (pressed->presses, 1);
    EXPECT_EQ (activationRequests.load(), 1);
    EXPECT_TRUE (pressed->hasKeyboardFocus (false));
}

} // namespace

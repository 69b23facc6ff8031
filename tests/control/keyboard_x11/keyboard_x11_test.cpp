// Real key presses on an X display, sent through the XTest extension, reach the keyboard
// event pool as the stored mappings name them. Runs under xvfb-run.
#include "control/KeyboardEventPool.h"
#include "support/GuiTest.h"
#include "support/MessageLoop.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <X11/extensions/XTest.h>

// Xlib names an event type after JUCE's key class.
#undef KeyPress

namespace
{

using namespace control;

struct EventLog final : public mapping::ChipPinListener
{
    void chipPinChanged (mapping::ChipPin* pin) override
    {
        const auto& event = static_cast<KeyboardEventPin*> (pin)->getEvent();
        texts.add (event.getDescription (false));
        ids.push_back (event.getEventId());
    }

    juce::StringArray texts;
    std::vector<std::int32_t> ids;
};

class KeyboardOnX11 : public zindo::test::GuiTest
{
protected:
    void SetUp() override
    {
        display = XOpenDisplay (nullptr);
        ASSERT_NE (display, nullptr);
        int eventBase = 0, errorBase = 0, major = 0, minor = 0;
        ASSERT_TRUE (XTestQueryExtension (display, &eventBase, &errorBase, &major, &minor)) << "no XTest";

        window.setSize (200, 100);
        window.setWantsKeyboardFocus (true);
        window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        window.setVisible (true);
        window.addKeyListener (pool.get());
        pool->getOutput().addListener (&log);

        ASSERT_TRUE (zindo::test::runMessageLoopUntil ([this] { return window.isShowing(); }));
        XSetInputFocus (display, (::Window) window.getPeer()->getNativeHandle(), RevertToParent, CurrentTime);
        XSync (display, False);
        window.grabKeyboardFocus();
        zindo::test::runMessageLoopFor (200);
    }

    void TearDown() override
    {
        pool->getOutput().removeListener (&log);
        window.removeKeyListener (pool.get());
        window.removeFromDesktop();

        if (display != nullptr)
            XCloseDisplay (display);
    }

    void key (KeySym symbol, bool down)
    {
        XTestFakeKeyEvent (display, XKeysymToKeycode (display, symbol), down ? True : False, CurrentTime);
        XSync (display, False);
        zindo::test::runMessageLoopFor (60);
    }

    void waitForEvents (int count)
    {
        zindo::test::runMessageLoopUntil ([this, count] { return log.texts.size() >= count; }, 2000);
    }

    Display* display = nullptr;
    juce::Component window;
    core::Ref<KeyboardEventPool> pool { new KeyboardEventPool() };
    EventLog log;
};

TEST_F (KeyboardOnX11, LettersAndShiftedDigitsMatchTheirDescriptions)
{
    key (XK_a, true);
    key (XK_a, false);
    waitForEvents (2);

    key (XK_Shift_L, true);
    key (XK_1, true);
    key (XK_1, false);
    key (XK_Shift_L, false);
    waitForEvents (4);

    key (XK_Control_L, true);
    key (XK_f, true);
    key (XK_f, false);
    key (XK_Control_L, false);
    waitForEvents (6);

    EXPECT_EQ (log.texts, (juce::StringArray { "A", "A", "shift + 1", "shift + 1", "ctrl + F", "ctrl + F" }));

    const auto stored = [] (const char* description)
    { return KeyboardEvent (juce::KeyPress::createFromDescription (description)).getEventId(); };

    ASSERT_EQ (log.ids.size(), 6u);
    EXPECT_EQ (log.ids[0], stored ("A"));
    EXPECT_EQ (log.ids[2], stored ("shift + 1"));
    EXPECT_EQ (log.ids[4], stored ("ctrl + F"));
    EXPECT_EQ (pool->getNumHeldKeys(), 0);
}

} // namespace

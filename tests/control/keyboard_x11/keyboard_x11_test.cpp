// Real key presses on an X display, sent through the XTest extension, reach the keyboard
// event pool as the stored mappings name them. Runs under xvfb-run.
#include "control/KeyboardEventPool.h"
#include "control/keyboard/BuiltinKeyboardMappings.h"
#include "support/GuiTest.h"
#include "support/MessageLoop.h"

#include <cstdlib>
#include <map>

#include <X11/XKBlib.h>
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
        keyCode (XKeysymToKeycode (display, symbol), down);
    }

    void keyCode (int code, bool down)
    {
        XTestFakeKeyEvent (display, static_cast<unsigned int> (code), down ? True : False, CurrentTime);
        XSync (display, False);
        zindo::test::runMessageLoopFor (60);
    }

    /** Switches the display's layout, and opens the test's connection again so that its key
        codes follow (a connection that reads no events keeps the old map). */
    void useLayout (const char* layout)
    {
        const auto command = juce::String ("setxkbmap -layout ") + layout;
        ASSERT_EQ (std::system (command.toRawUTF8()), 0) << command;
        XCloseDisplay (display);
        display = XOpenDisplay (nullptr);
        ASSERT_NE (display, nullptr);
        zindo::test::runMessageLoopFor (200);
    }

    /** The X key code of a key by its place name ("AE06": the sixth key of the digit row). */
    int keyAt (const char* placeName)
    {
        auto* xkb = XkbGetMap (display, 0, XkbUseCoreKbd);
        XkbGetNames (display, XkbKeyNamesMask, xkb);
        int found = 0;
        for (int code = xkb->min_key_code; code <= xkb->max_key_code && found == 0; ++code)
            if (juce::String (xkb->names->keys[code].name, XkbKeyNameLength) == placeName)
                found = code;
        XkbFreeKeyboard (xkb, 0, True);
        return found;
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

// Every key combination of the built-in keyboard documents, typed on the display, arrives as
// the event the document's text describes, on a US, a German and a French layout: a digit-row
// key is the key at that place of the row (a hot cue per place, on every layout), every other
// key is the one that types its character.
class BuiltinKeysOnLayouts : public KeyboardOnX11, public ::testing::WithParamInterface<const char*>
{
protected:
    void TearDown() override
    {
        if (display != nullptr)
            std::system ("setxkbmap -layout us");
        KeyboardOnX11::TearDown();
    }
};

TEST_P (BuiltinKeysOnLayouts, EveryBuiltinKeyArrivesAsItsStoredEvent)
{
    useLayout (GetParam());

    const auto root = juce::parseXML (getBuiltinKeyboardDocument (BuiltinKeyboard::desktop));
    const auto* input = root->getChildByName ("controller")->getChildByName ("mappings")->getChildByName ("input-mappings");

    const std::map<juce::String, KeySym> named {
        { "tab", XK_Tab }, { "return", XK_Return }, { "spacebar", XK_space }, { ",", XK_comma },
        { "cursor up", XK_Up }, { "cursor down", XK_Down }, { "cursor left", XK_Left }, { "cursor right", XK_Right },
        { "F1", XK_F1 }, { "F2", XK_F2 }, { "F3", XK_F3 }, { "F11", XK_F11 },
    };
    const std::map<juce::String, KeySym> modifierKeys { { "shift", XK_Shift_L }, { "ctrl", XK_Control_L }, { "alt", XK_Alt_L } };

    int typed = 0;
    for (const auto* mapping : input->getChildIterator())
    {
        const auto description = mapping->getChildByName ("keyboard")->getStringAttribute ("keys");
        auto parts = juce::StringArray::fromTokens (description, "+", {});
        parts.trim();
        const auto last = description.endsWith ("+ ,") ? juce::String (",") : parts[parts.size() - 1];

        int code = 0;
        if (last.length() == 1 && last.containsOnly ("0123456789"))
            code = keyAt (("AE" + juce::String (last == "0" ? 10 : last.getIntValue()).paddedLeft ('0', 2)).toRawUTF8());
        else if (auto found = named.find (last); found != named.end())
            code = XKeysymToKeycode (display, found->second);
        else if (last.length() == 1)
            code = XKeysymToKeycode (display, XStringToKeysym (last.toLowerCase().toRawUTF8()));
        ASSERT_NE (code, 0) << description;

        std::vector<KeySym> held;
        for (const auto& [word, modifier] : modifierKeys)
            if (description.contains (word + " +"))
                held.push_back (modifier);

        for (auto m : held)
            key (m, true);
        keyCode (code, true);
        keyCode (code, false);
        for (auto m : held)
            key (m, false);

        typed += 2;
        waitForEvents (typed);
        ASSERT_EQ (log.ids.size(), (std::size_t) typed) << description;
        EXPECT_EQ (log.ids[(std::size_t) typed - 2], KeyboardEvent (juce::KeyPress::createFromDescription (description)).getEventId())
            << description << " arrived as " << log.texts[typed - 2];
    }

    EXPECT_EQ (typed, 2 * 67);
    EXPECT_EQ (pool->getNumHeldKeys(), 0) << "every key was seen released";
}

INSTANTIATE_TEST_SUITE_P (Layouts, BuiltinKeysOnLayouts, ::testing::Values ("us", "de", "fr"));

} // namespace

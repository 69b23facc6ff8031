// The "Keyboard" and "MIDI" pages as a DJ reaches them in the shipped program: the keyboard page
// shows the keyboard controllers with the toolbar; "+", Tab to a field and Return in the info window add a
// controller of the user's, which becomes the keyboard's and has its own mapping file; the
// binding is in the settings file and comes back at the next start. The MIDI page does the same
// for a MIDI device the program knows from its settings: these machines have no MIDI sequencer,
// so the device is one that is not plugged in, whose page the program still shows.

#include "RunningProgram.h"

#include <cstdlib>

namespace
{

using namespace zindo::test;

class ControllerPagesRoad : public RunningProgram
{
protected:
    juce::StringArray texts (const juce::String& name) const
    {
        juce::StringArray shown;
        for (const auto& line : lastBlockLines ("preferencesText\t" + name + "\t"))
            shown.add (juce::StringArray::fromTokens (line, "\t", {})[2]);
        return shown;
    }

    bool shows (const juce::String& button) const { return ! lastBlockLines ("preferencesButton\t" + button + "\t").isEmpty(); }



    int storedKeyboardId() const
    {
        return storedValue ("keyboardControllerMapping").fromLastOccurrenceOf ("controllerId:", false, false).getIntValue();
    }

    juce::File keyboardFolder() const { return settingsFile().getParentDirectory().getChildFile ("Controllers/Keyboard"); }
    juce::File midiFolder() const { return settingsFile().getParentDirectory().getChildFile ("Controllers/Midi"); }

    /** "+", then, once the info window has the keyboard, the keys and Return, each once; true
        once a row shows the new controller's default model "Model". */
    bool addWithPlus (const juce::StringArray& keys = {})
    {
        const auto plus = lastBlockLines ("preferencesButton\t+\t");
        return ! plus.isEmpty() && click (placeOf (plus[0])) && focusInfoWindow() && pressKeys (keys) && pressKeys ({ "Return" })
               && waitFor ([&] { return texts ("ControllerModel").contains ("Model"); }, 60);
    }

    /** Waits for the "Controller Info" window and gives it the keyboard. */
    static bool focusInfoWindow()
    {
        const juce::StringArray search { "xdotool", "search", "--onlyvisible", "--name", "^Controller Info$" };
        auto focus = search;
        focus.addArray ({ "windowfocus", "--sync", "%1" });
        return waitFor ([&] { return runTool (search); }, 60) && runTool (focus);
    }
};

TEST_F (ControllerPagesRoad, AKeyboardControllerAddedOnItsPageDrivesTheKeyboardAgainAfterARestart)
{
    startProgram (ZINDO_EXECUTABLE);
    ASSERT_TRUE (waitForWindow ({ "menuButton" })) << output();
    ASSERT_TRUE (openPreferences()) << "no preferences buttons";

    ASSERT_TRUE (clickAndWaitFor ("Keyboard", [&] { return shows ("+"); })) << lastBlockLines ("preferencesButton\t").joinIntoString ("\n");
    for (const auto* button : { "-", "i", "x2", "->[]", "[]->" })
        EXPECT_TRUE (shows (button)) << button;
    const auto builtIn = texts ("ControllerModel");
    ASSERT_FALSE (builtIn.isEmpty()) << "the keyboard controllers the program brings";

    // "+" opens the info window with its defaults, the Model field first; Tab goes to the
    // Manufacturer, Return is the window's OK.
    ASSERT_TRUE (addWithPlus ({ "Tab", "x" })) << texts ("ControllerModel").joinIntoString ("|");
    EXPECT_TRUE (texts ("ControllerManufacturer").contains ("Manufacturerx")) << texts ("ControllerManufacturer").joinIntoString ("|");
    EXPECT_EQ (texts ("ControllerModel").size(), builtIn.size() + 1);
    EXPECT_TRUE (texts ("ControllerVersion").contains ("0.0"));

    juce::Thread::sleep (1500);
    ASSERT_TRUE (terminate());
    const int id = storedKeyboardId();
    EXPECT_NE (id, 0) << storedValue ("keyboardControllerMapping");
    EXPECT_TRUE (keyboardFolder().getChildFile (juce::String (id) + ".mappings").existsAsFile()) << id;

    // The next start reads the binding back, and the user's controller drives the keyboard from
    // the start. It maps no key, the one that opens the preferences included: the DJ opens them
    // from MENU, and Ctrl+comma, which closes them again under the program's own controllers,
    // leaves them open. The first start's dump goes first: its last block shows the preferences,
    // and the new start's first block would be added to it.
    ASSERT_TRUE (layoutDump().deleteFile());
    startProgram (ZINDO_EXECUTABLE);
    ASSERT_TRUE (waitForWindow ({ "menuButton" })) << output();
    ASSERT_TRUE (waitUntilInitialised());
    ASSERT_TRUE (chooseFromMainMenuAndWaitFor ({ "Preferences..." }, [&] { return lastBlockLines ("preferencesButton\t").size() >= 9; }))
        << readMenuItems().size() << " menu items";
    ASSERT_TRUE (runTool ({ "xdotool", "search", "--name", "^Zindo [0-9]", "windowfocus", "--sync", "%1" }) && pressKeys ({ "ctrl+comma" }));

    // The click comes after the key: the page it opens shows in a window the key left open.
    ASSERT_TRUE (clickAndWaitFor ("Keyboard", [&] { return texts ("ControllerModel").contains ("Model"); }))
        << lastBlockLines ("preferencesButton\t").size() << " preferences buttons";
    juce::Thread::sleep (1500);
    ASSERT_TRUE (terminate());
    EXPECT_EQ (storedKeyboardId(), id) << storedValue ("keyboardControllerMapping");
}

TEST_F (ControllerPagesRoad, AControllerAddedOnAMidiDevicesPageIsItsBindingAgainAfterARestart)
{
    const juce::String device = "Road MIDI Pad";
    const auto devices = home.getChildFile ("snd");
    ASSERT_TRUE (devices.createDirectory());   // no sequencer: the device is not plugged in
    juce::StringPairArray stored;
    stored.set ("midiControllerMapping0", "in:" + device + " out:" + device + " useIn:1 useOut:1 forced:0 controllerId:0");
    writeSettings (stored);
    auto slotText = [&] { return storedValue ("midiControllerMapping0"); };
    auto slotId = [&] { return slotText().fromLastOccurrenceOf ("controllerId:", false, false).getIntValue(); };

    setenv ("ZINDO_SOUND_DEVICES", devices.getFullPathName().toRawUTF8(), 1);
    startProgram (ZINDO_EXECUTABLE);
    ASSERT_TRUE (waitForWindow ({ "menuButton" })) << output();
    ASSERT_TRUE (openPreferences()) << "no preferences buttons";
    ASSERT_TRUE (clickAndWaitFor ("MIDI", [&] { return shows ("+"); })) << lastBlockLines ("preferences").joinIntoString ("\n");
    for (const auto* button : { "-", "i", "x2", "->[]", "[]->" })
        EXPECT_TRUE (shows (button)) << button;
    EXPECT_FALSE (texts ("ControllerModel").isEmpty()) << "the MIDI controllers the program brings";

    // The list scrolls to the new controller, now the device's.
    ASSERT_TRUE (addWithPlus()) << texts ("ControllerModel").joinIntoString ("|");

    juce::Thread::sleep (1500);
    ASSERT_TRUE (terminate());
    const int id = slotId();
    EXPECT_NE (id, 0) << slotText();
    EXPECT_TRUE (slotText().startsWith ("in:" + device + " out:" + device + " useIn:1 useOut:1")) << slotText();
    EXPECT_TRUE (midiFolder().getChildFile (juce::String (id) + ".mappings").existsAsFile()) << id;

    // The next start binds the device to that controller again (the first start's dump goes,
    // as above).
    ASSERT_TRUE (layoutDump().deleteFile());
    startProgram (ZINDO_EXECUTABLE);
    unsetenv ("ZINDO_SOUND_DEVICES");
    ASSERT_TRUE (waitForWindow ({ "menuButton" })) << output();
    ASSERT_TRUE (openPreferences());
    ASSERT_TRUE (clickAndWaitFor ("MIDI", [&] { return texts ("ControllerModel").contains ("Model"); }));
    juce::Thread::sleep (1500);
    ASSERT_TRUE (terminate());
    EXPECT_EQ (slotId(), id) << slotText();
}

} // namespace

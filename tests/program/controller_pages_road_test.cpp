// The "Keyboard" page as a DJ reaches it in the shipped program: the keyboard page
// shows the keyboard controllers with the toolbar; "+" and Return in the info window add a
// controller of the user's, which becomes the keyboard's and has its own mapping file; the
// binding is in the settings file and comes back at the next start.

#include "RunningProgram.h"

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
};

TEST_F (ControllerPagesRoad, AKeyboardControllerAddedOnItsPageDrivesTheKeyboardAgainAfterARestart)
{
    startProgram (ZINDO_EXECUTABLE);
    ASSERT_TRUE (waitForWindow ({ "menuButton" })) << output();
    ASSERT_TRUE (openPreferences()) << "no preferences buttons";

    ASSERT_TRUE (clickUntil ("Keyboard", [&] { return shows ("+"); })) << lastBlockLines ("preferencesButton\t").joinIntoString ("\n");
    for (const auto* button : { "-", "i", "x2", "->[]", "[]->" })
        EXPECT_TRUE (shows (button)) << button;
    const auto builtIn = texts ("ControllerModel");
    ASSERT_FALSE (builtIn.isEmpty()) << "the keyboard controllers the program brings";

    // "+" opens the info window with its defaults; Return is its OK. A click or a key that a
    // busy program let pass is made again.
    bool added = false;
    for (int attempt = 0; attempt < 3 && ! added; ++attempt)
    {
        const auto plus = lastBlockLines ("preferencesButton\t+\t");
        ASSERT_FALSE (plus.isEmpty());
        if (! click (placeOf (plus[0])))
            continue;
        juce::Thread::sleep (1500);
        pressKeys ({ "Return" });
        added = waitFor ([&] { return texts ("ControllerModel").contains ("Model"); }, 15);
    }
    ASSERT_TRUE (added) << texts ("ControllerModel").joinIntoString ("|");
    EXPECT_EQ (texts ("ControllerModel").size(), builtIn.size() + 1);
    EXPECT_TRUE (texts ("ControllerVersion").contains ("0.0"));

    juce::Thread::sleep (1500);
    ASSERT_TRUE (terminate());
    const int id = storedKeyboardId();
    EXPECT_NE (id, 0) << storedValue ("keyboardControllerMapping");
    EXPECT_TRUE (keyboardFolder().getChildFile (juce::String (id) + ".mappings").existsAsFile()) << id;

    // The next start reads the binding back and keeps it.
    startProgram (ZINDO_EXECUTABLE);
    ASSERT_TRUE (waitForWindow ({ "menuButton" })) << output();
    ASSERT_TRUE (openPreferences());
    ASSERT_TRUE (clickUntil ("Keyboard", [&] { return texts ("ControllerModel").contains ("Model"); }));
    juce::Thread::sleep (1500);
    ASSERT_TRUE (terminate());
    EXPECT_EQ (storedKeyboardId(), id) << storedValue ("keyboardControllerMapping");
}

} // namespace

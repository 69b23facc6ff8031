// The "Display", "Vinyl/CD" and "Recording" pages as a DJ reaches them in the shipped program:
// a history naming pattern typed and committed with Return is kept made safe, with its example
// under it; the recording page's example file name follows the input the user adds, which is
// kept; turning a control deck on brings its controls and the shared options; the compact
// locator layout toggle changes the skin's layout flag that the settings file keeps.

#include "RunningProgram.h"

namespace
{

using namespace zindo::test;

class PreferencesPagesRoad : public RunningProgram
{
protected:
    /** The shown text of the named label, empty when it does not show. */
    juce::String textOf (const juce::String& name) const
    {
        const auto lines = lastBlockLines ("preferencesText\t" + name + "\t");
        return lines.isEmpty() ? juce::String() : juce::StringArray::fromTokens (lines[0], "\t", {})[2];
    }

    bool shows (const juce::String& kind, const juce::String& name) const
    {
        return ! lastBlockLines ("preferences" + kind + "\t" + name + "\t").isEmpty();
    }



    /** Clicks into the history pattern's field (right of its caption), types the text over what
        it holds and presses Return, once, and waits for what it does. */
    bool typePattern (const juce::String& text, const std::function<bool()>& done)
    {
        const auto caption = lastBlockLines ("preferencesText\thistoryNodeNamePattern\t");
        if (caption.isEmpty())
            return false;

        const auto label = placeOf (caption[0]);
        const Place field { label.x + label.width, label.y, label.width / 2, label.height, true };
        return click (field) && pressKeys ({ "ctrl+a" }) && runTool ({ "xdotool", "type", "--delay", "40", text }) && pressKeys ({ "Return" })
               && waitFor (done, 60);
    }
};

TEST_F (PreferencesPagesRoad, TheDisplayAndRecordingPagesKeepWhatTheUserSetAndShowItsExample)
{
    startProgram (ZINDO_EXECUTABLE);
    ASSERT_TRUE (waitForWindow ({ "menuButton" })) << output();
    ASSERT_TRUE (openPreferences()) << "no preferences buttons";

    ASSERT_TRUE (clickAndWaitFor ("Display", [&] { return textOf ("example").startsWith ("Example: \""); }))
        << lastBlockLines ("preferencesText\t").joinIntoString ("\n");
    EXPECT_TRUE (shows ("Button", "minimizedLocator"));
    EXPECT_TRUE (shows ("Button", "minimizedSampler"));
    EXPECT_EQ (textOf ("peakViewMarkersLabel"), "Peak View Markers:");
    // A first start, nothing stored: the language list shows the language the texts are in.
    EXPECT_EQ (comboText ("LanguageSelector"), juce::String ("English"));

    // A conversion the names do not know is kept as a percent sign.
    ASSERT_TRUE (typePattern ("Set %q", [&] { return textOf ("example") == "Example: \"Set %\""; })) << textOf ("example");

    ASSERT_TRUE (clickAndWaitFor ("Recording", [&] { return textOf ("recExampleFromPattern").isNotEmpty(); }));
    EXPECT_TRUE (textOf ("recExampleFromPattern").endsWith (" Master Mix.wav\"")) << textOf ("recExampleFromPattern");
    ASSERT_TRUE (clickAndWaitFor ("Channel A", [&] { return textOf ("recExampleFromPattern").endsWith (" Channel A.wav\""); }))
        << textOf ("recExampleFromPattern");

    juce::Thread::sleep (1500);
    ASSERT_TRUE (terminate());
    EXPECT_EQ (storedValue ("History Naming Pattern"), "Set %%") << settingsFile().loadFileAsString();
    EXPECT_EQ (storedValue ("recInput"), "5");
}

TEST_F (PreferencesPagesRoad, AControlDeckBringsItsControlsAndTheLocatorToggleChangesTheSkinsLayout)
{
    startProgram (ZINDO_EXECUTABLE);
    ASSERT_TRUE (waitForWindow ({ "menuButton" })) << output();
    ASSERT_TRUE (openPreferences());
    ASSERT_TRUE (clickAndWaitFor ("Vinyl/CD", [&] { return shows ("Button", "Control Deck 1"); }));
    EXPECT_FALSE (shows ("Text", "infoLLbl")) << "both decks off";
    EXPECT_FALSE (shows ("Button", "calibrate"));

    ASSERT_TRUE (clickAndWaitFor ("Control Deck 1", [&] { return shows ("Text", "infoLLbl"); }));
    EXPECT_EQ (textOf ("thresholdLValue"), "-40dB");
    EXPECT_TRUE (shows ("Button", "Automatic Control Mode Switching"));
    EXPECT_TRUE (shows ("Button", "calibrate"));
    EXPECT_FALSE (shows ("Text", "thresholdRValue")) << "the right deck stays off";

    juce::Thread::sleep (1500);
    ASSERT_TRUE (terminate());
    EXPECT_EQ (storedValue ("Control Deck Left"), "1");
    const int before = storedValue ("maquillageLayout").getIntValue();

    // The next start: the compact locators toggled once.
    startProgram (ZINDO_EXECUTABLE);
    ASSERT_TRUE (waitForWindow ({ "menuButton" })) << output();
    ASSERT_TRUE (openPreferences());
    ASSERT_TRUE (clickAndWaitFor ("Display", [&] { return shows ("Button", "minimizedLocator"); }));
    ASSERT_TRUE (click (placeOf (lastBlockLines ("preferencesButton\tminimizedLocator\t")[0])));
    juce::Thread::sleep (1500);
    ASSERT_TRUE (terminate());
    const int after = storedValue ("maquillageLayout").getIntValue();
    EXPECT_EQ ((before ^ after) & 256, 256) << before << " -> " << after;
    EXPECT_EQ ((before ^ after) & ~256, 0) << before << " -> " << after;
}

} // namespace

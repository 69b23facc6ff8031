// The video plug-in as a DJ switches it in the shipped program: with "Activate Video" on (its
// default here) the program loads LumapaneFull.so beside it at start and connects it; ticking
// the setting off on the Video page unloads it (no deck shows video, so nothing is asked), and
// ticking it on again loads it again. The decks and mixer stay; the program ends cleanly. The
// plug-in's own settings show in the Video page's tabs, and a blend mode chosen there is the one
// the page shows after a restart.

#include "RunningProgram.h"

namespace
{

using namespace zindo::test;

class VideoPluginRoad : public RunningProgram
{
protected:
    /** How often the trace says this about the plug-in. */
    int traced (const juce::String& what) const
    {
        juce::StringArray lines;
        lines.addLines (home.getChildFile ("trace.txt").loadFileAsString());
        int count = 0;
        for (const auto& line : lines)
            if (line.endsWith ("\t" + what))
                ++count;
        return count;
    }

    bool clickActivateVideo()
    {
        if (! waitFor ([&] { return ! lastBlockLines ("preferencesText\tActivate Video\tActivate Video:\t").isEmpty(); }, 30))
            return false;
        const auto caption = placeOf (lastBlockLines ("preferencesText\tActivate Video\t")[0]);
        return click ({ caption.x + 2 * caption.width - 20, caption.y + 6, 20, 20, true });
    }

    /** The preferences list on the row of the setting's caption, as its dump line. */
    juce::String comboBeside (const juce::String& caption) const
    {
        const auto captions = lastBlockLines ("preferencesText\t" + caption + "\t");
        if (captions.isEmpty())
            return {};
        const auto row = placeOf (captions[0]);
        for (const auto& line : lastBlockLines ("preferencesCombo\t"))
            if (const auto place = placeOf (line); std::abs ((place.y + place.height / 2) - (row.y + row.height / 2)) < row.height)
                return line;
        return {};
    }

    juce::String comboTextBeside (const juce::String& caption) const
    {
        const auto line = comboBeside (caption);
        return line.isEmpty() ? juce::String() : juce::StringArray::fromTokens (line, "\t", {})[2];
    }

    /** Opens the preferences on the Video page's "Blend mode" tab. */
    bool openBlendModeTab()
    {
        return runTool ({ "xdotool", "search", "--name", "^Zindo [0-9]", "windowfocus" }) && pressKeys ({ "ctrl+comma" })
               && waitFor ([&] { return lastBlockLines ("preferencesButton\t").size() >= 9; }, 30)
               && clickUntil ("Video", [&] { return ! lastBlockLines ("preferencesButton\tBlend mode\t").isEmpty(); })
               && clickUntil ("Blend mode", [&] { return comboTextBeside ("Channel A blend mode").isNotEmpty(); });
    }
};

TEST_F (VideoPluginRoad, SwitchingActivateVideoOffAndOnUnloadsAndLoadsThePlugin)
{
    startProgram (ZINDO_EXECUTABLE);
    ASSERT_TRUE (waitForWindow ({ "menuButton" })) << output();
    ASSERT_TRUE (waitFor ([&] { return traced ("connected LumapaneFull.so") == 1; }, 30)) << "not connected at start";
    EXPECT_EQ (traced ("loaded LumapaneFull.so"), 1);

    ASSERT_TRUE (runTool ({ "xdotool", "search", "--name", "^Zindo [0-9]", "windowfocus" }) && pressKeys ({ "ctrl+comma" })
                 && waitFor ([&] { return lastBlockLines ("preferencesButton\t").size() >= 9; }, 30));
    ASSERT_TRUE (click (placeOf (lastBlockLines ("preferencesButton\tVideo\t")[0])));

    ASSERT_TRUE (clickActivateVideo());
    ASSERT_TRUE (waitFor ([&] { return traced ("unloaded LumapaneFull.so") == 1; }, 30)) << "not unloaded";

    ASSERT_TRUE (clickActivateVideo());
    ASSERT_TRUE (waitFor ([&] { return traced ("connected LumapaneFull.so") == 2; }, 30)) << "not loaded again";
    EXPECT_EQ (traced ("loaded LumapaneFull.so"), 2);

    // The desk is still there and the program ends cleanly, the setting on.
    EXPECT_TRUE (layoutDump().loadFileAsString().contains ("menuButton"));
    juce::Thread::sleep (1500);
    ASSERT_TRUE (terminate());
    EXPECT_EQ (storedValue ("Activate Video"), "1");
}

TEST_F (VideoPluginRoad, ThePluginsSettingsShowInTheVideoPagesTabsAndAChosenBlendModeStaysAfterARestart)
{
    startProgram (ZINDO_EXECUTABLE);
    ASSERT_TRUE (waitForWindow ({ "menuButton" })) << output();
    ASSERT_TRUE (waitFor ([&] { return traced ("connected LumapaneFull.so") == 1; }, 30)) << "not connected at start";

    ASSERT_TRUE (openBlendModeTab()) << lastBlockLines ("preferences").joinIntoString ("\n");
    for (const auto* tab : { "General", "Effects", "Transitions", "Blend mode", "Video devices" })
        EXPECT_FALSE (lastBlockLines (juce::String ("preferencesButton\t") + tab + "\t").isEmpty()) << tab;

    // Channel A blends by default; the DJ picks "Layered" from its list.
    EXPECT_EQ (comboTextBeside ("Channel A blend mode"), "Blended");
    EXPECT_EQ (comboTextBeside ("Channel C blend mode"), "Layered");
    bool chosen = false;
    for (int attempt = 0; attempt < 3 && ! chosen; ++attempt)
    {
        const auto list = placeOf (comboBeside ("Channel A blend mode"));
        chosen = click (list) && pressKeys ({ "Up" }) && pressKeys ({ "Return" })
                 && waitFor ([&] { return comboTextBeside ("Channel A blend mode") == "Layered"; }, 10);
    }
    ASSERT_TRUE (chosen) << lastBlockLines ("preferences").joinIntoString ("\n");

    juce::Thread::sleep (1500);
    ASSERT_TRUE (terminate());

    // The next start shows the choice on the same tab.
    startProgram (ZINDO_EXECUTABLE);
    ASSERT_TRUE (waitForWindow ({ "menuButton" })) << output();
    ASSERT_TRUE (waitFor ([&] { return traced ("connected LumapaneFull.so") == 2; }, 30)) << "not connected at the restart";
    ASSERT_TRUE (openBlendModeTab()) << lastBlockLines ("preferences").joinIntoString ("\n");
    EXPECT_EQ (comboTextBeside ("Channel A blend mode"), "Layered");
    EXPECT_EQ (comboTextBeside ("Channel B blend mode"), "Blended");
    juce::Thread::sleep (1500);
    ASSERT_TRUE (terminate());
}

} // namespace

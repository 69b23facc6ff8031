// The video plug-in as a DJ switches it in the shipped program: with "Activate Video" on (its
// default here) the program loads LumapaneFull.so beside it at start and connects it; ticking
// the setting off on the Video page unloads it (no deck shows video, so nothing is asked), and
// ticking it on again loads it again. The decks and mixer stay; the program ends cleanly. With
// the plug-in the skin gains the toolbar's VIDEO button and the video bar with its video windows,
// and switching it off gives the skin back as it was.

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

    /** The skin's elements in the last layout dump, one line each: the id, and the place of
        those on screen (a hidden element keeps the place of its last layout, which nobody
        sees). */
    juce::StringArray skinLines() const
    {
        juce::StringArray lines;
        for (const auto& [id, place] : readPlaces())
            if (! id.containsChar ('\t'))
                lines.add (id + (place.visible ? " " + juce::String (place.x) + " " + juce::String (place.y) + " "
                                                     + juce::String (place.width) + " " + juce::String (place.height)
                                               : juce::String (" hidden")));
        return lines;
    }

    static inline const juce::StringArray videoWindows { "videoMaster", "videoPlayer1", "videoPlayer2",
                                                         "videoMasterPreview", "videoSamplerC", "videoSamplerD" };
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

TEST_F (VideoPluginRoad, SwitchingVideoOnBringsTheVideoBarAndSwitchingItOffGivesTheSkinBack)
{
    juce::StringPairArray stored;
    stored.set ("Activate Video", "0");
    writeSettings (stored);
    startProgram (ZINDO_EXECUTABLE);
    ASSERT_TRUE (waitForWindow ({ "menuButton" })) << output();
    juce::Thread::sleep (2000);
    EXPECT_EQ (traced ("loaded LumapaneFull.so"), 0);
    const auto before = skinLines();
    EXPECT_EQ (readPlaces().count ("videoBar"), 0u);
    EXPECT_EQ (readPlaces().count ("videobarPosition"), 0u);

    ASSERT_TRUE (openPreferences());
    ASSERT_TRUE (click (placeOf (lastBlockLines ("preferencesButton\tVideo\t")[0])));

    // On: the toolbar gains the VIDEO button, and the skin the video bar with the plug-in's
    // video windows, hidden while "Hide Video" is on (as it is at first).
    ASSERT_TRUE (clickActivateVideo());
    ASSERT_TRUE (waitFor ([&] { return traced ("connected LumapaneFull.so") == 1; }, 60)) << "not loaded";
    ASSERT_TRUE (waitFor ([&] { return readPlaces()["videobarPosition"].visible; }, 30)) << skinLines().joinIntoString ("\n");
    auto places = readPlaces();
    for (const auto& id : videoWindows)
        EXPECT_EQ (places.count (id), 1u) << id;
    ASSERT_EQ (places.count ("videoBar"), 1u);
    EXPECT_FALSE (places["videoBar"].visible);

    // Off, on the page the loading opened again with the plug-in's tabs: the plug-in goes and
    // the desk is laid out as it was before it came.
    ASSERT_TRUE (waitFor ([&] { return ! lastBlockLines ("preferencesButton\tVideo devices\t").isEmpty(); }, 30));
    juce::Thread::sleep (1000);
    ASSERT_TRUE (clickActivateVideo());
    ASSERT_TRUE (waitFor ([&] { return traced ("unloaded LumapaneFull.so") == 1; }, 60)) << "not unloaded";
    EXPECT_TRUE (waitFor ([&] { return skinLines() == before; }, 30)) << skinLines().joinIntoString ("\n");

    ASSERT_TRUE (terminate());
    EXPECT_EQ (storedValue ("Activate Video"), "0");
}

} // namespace

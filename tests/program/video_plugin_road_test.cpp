// The video plug-in as a DJ switches it in the shipped program: with "Activate Video" on (its
// default here) the program loads LumapaneFull.so beside it at start and connects it; ticking
// the setting off on the Video page unloads it (no deck shows video, so nothing is asked), and
// ticking it on again loads it again. The decks and mixer stay; the program ends cleanly.
// Started with the video off, switching it on gives the skin its video bar and reopens the Video
// page with the plug-in's tabs; a video file dropped on the browser and loaded on deck A shows its
// picture in deck A's video window and in the master; switching off gives the skin back as it was.
// A copy of the program in a folder without LumapaneFull.so puts the switch back off.

#include "RunningProgram.h"
#include "XdndSource.h"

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

    /** The skin's elements the last dump shows, with whether each shows. */
    std::map<juce::String, bool> skinIds() const
    {
        std::map<juce::String, bool> ids;
        for (const auto& [id, place] : readPlaces())
            ids[id] = place.visible;
        return ids;
    }

    int browserRows() const
    {
        const auto lines = lastBlockLines ("browserTrackRows ");
        return lines.isEmpty() ? -1 : lines[0].fromFirstOccurrenceOf (" ", false, false).trim().getIntValue();
    }

    /** The place of the browser's first row. */
    Place firstRow() const
    {
        const auto lines = lastBlockLines ("browserTrackRow\t0\t");
        if (lines.isEmpty())
            return {};
        const auto fields = juce::StringArray::fromTokens (lines[0], "\t", {});
        const auto numbers = juce::StringArray::fromTokens (fields[2], " ", {});
        return { numbers[0].getIntValue(), numbers[1].getIntValue(), numbers[2].getIntValue(), numbers[3].getIntValue(), true };
    }

    /** The share of the place's pixels (inside a 4-pixel margin) within 40 of the colour in each
        channel. */
    static double shareOfColour (const juce::Image& screen, const Place& place, juce::Colour colour)
    {
        int near = 0, all = 0;
        for (int y = place.y + 4; y < place.y + place.height - 4; y += 2)
            for (int x = place.x + 4; x < place.x + place.width - 4; x += 2)
            {
                const auto pixel = screen.getPixelAt (x, y);
                near += std::abs (pixel.getRed() - colour.getRed()) < 40 && std::abs (pixel.getGreen() - colour.getGreen()) < 40
                                && std::abs (pixel.getBlue() - colour.getBlue()) < 40
                            ? 1
                            : 0;
                ++all;
            }
        return all > 0 ? (double) near / all : 0.0;
    }

    /** A 20 s clip of one colour with a tone, made with ffmpeg in its own folder. */
    juce::File makeClip (juce::Colour colour)
    {
        const auto folder = home.getChildFile ("clips");
        folder.createDirectory();
        const auto clip = folder.getChildFile ("colourclip.mp4");
        juce::ChildProcess ffmpeg;
        const bool made = ffmpeg.start ({ "ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                          "color=c=0x" + colour.toDisplayString (false) + ":s=640x360:r=25:d=20", "-f", "lavfi", "-i",
                                          "sine=f=440:d=20", "-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest",
                                          clip.getFullPathName() })
                          && ffmpeg.waitForProcessToFinish (120000) && ffmpeg.getExitCode() == 0;
        return made ? clip : juce::File();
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

TEST_F (VideoPluginRoad, SwitchedOnTheVideoBarShowsADecksVideoAndSwitchedOffTheSkinIsAsBefore)
{
    const juce::Colour colour (0xff, 0x60, 0x20);
    const auto clip = makeClip (colour);
    ASSERT_TRUE (clip.existsAsFile()) << "ffmpeg made no clip";
    juce::StringPairArray settings;
    settings.set ("Activate Video", "0");
    writeSettings (settings);
    startProgram (ZINDO_EXECUTABLE);
    ASSERT_TRUE (waitForWindow ({ "menuButton", "centerCollectionZone" })) << output();
    const auto before = skinIds();
    ASSERT_EQ (before.count ("videoBar"), 0u) << "the video bar shows with the video off";
    EXPECT_EQ (traced ("loaded LumapaneFull.so"), 0);

    // Preferences > Video > "Activate Video": the plug-in loads, the skin gets its video bar, and
    // the preferences open again on Video with the plug-in's tabs and the footer's "+".
    ASSERT_TRUE (openPreferences());
    ASSERT_TRUE (clickUntil ("Video", [&] { return ! lastBlockLines ("preferencesText\tActivate Video\t").isEmpty(); }));
    ASSERT_TRUE (clickActivateVideo());
    ASSERT_TRUE (waitFor ([&] { return traced ("connected LumapaneFull.so") == 1; }, 60)) << "not connected";
    ASSERT_TRUE (waitFor ([&] {
        const auto ids = skinIds();
        return ids.count ("videoBar") > 0 && ids.at ("videoBar") && ids.count ("videoPlayer1") > 0 && ids.count ("videoMaster") > 0;
    }, 60)) << "no video bar";
    EXPECT_TRUE (waitFor ([&] {
        for (const auto* tab : { "General", "Effects", "Transitions", "Blend mode", "Video devices" })
            if (lastBlockLines (juce::String ("preferencesButton\t") + tab + "\t").isEmpty())
                return false;
        return ! lastBlockLines ("preferencesButton\texpandButton\t").isEmpty();
    }, 30)) << "the Video page shows no plug-in tabs";

    // The preferences closed (Ctrl+comma again), the clip dropped on the browser is listed;
    // its row selected, Shift+Left loads it on deck A.
    ASSERT_TRUE (runTool ({ "xdotool", "search", "--name", "^Zindo [0-9]", "windowfocus" }) && pressKeys ({ "ctrl+comma" }));
    ASSERT_TRUE (waitFor ([&] { return lastBlockLines ("preferencesButton\t").isEmpty(); }, 30));
    {
        zindo::test::XdndSource fileManager;
        ASSERT_TRUE (fileManager.isOpen());
        const auto zone = readPlaces()["centerCollectionZone"];
        bool took = false;
        for (int attempt = 0; attempt < 3 && ! took; ++attempt)
            took = fileManager.drop ({ clip.getFullPathName().toStdString() }, zone.centreX(), zone.centreY(), std::chrono::seconds (30));
        ASSERT_TRUE (took) << "the browser took no drop";
    }
    ASSERT_TRUE (waitFor ([&] { return browserRows() == 1; }, 60)) << "the browser lists " << browserRows();
    ASSERT_TRUE (click (firstRow()));
    ASSERT_TRUE (runTool ({ "xdotool", "search", "--name", "^Zindo [0-9]", "windowfocus" }) && pressKeys ({ "shift+Left" }));
    ASSERT_TRUE (waitFor ([&] { return latest ("fam(Player)[0x1].Loaded") == "true"; }, 60)) << "deck A loaded nothing";

    // Deck A's video window and the master show the clip's colour.
    const auto places = readPlaces();
    ASSERT_TRUE (places.count ("videoPlayer1") > 0 && places.at ("videoPlayer1").visible);
    ASSERT_TRUE (places.count ("videoMaster") > 0 && places.at ("videoMaster").visible);
    double deckShare = 0, masterShare = 0;
    EXPECT_TRUE (waitFor ([&] {
        const auto screen = grabScreen();
        deckShare = shareOfColour (screen, places.at ("videoPlayer1"), colour);
        masterShare = shareOfColour (screen, places.at ("videoMaster"), colour);
        return deckShare > 0.8 && masterShare > 0.8;
    }, 30)) << "deck window " << deckShare << ", master " << masterShare;

    // Switched off again (the deck's video goes with it, after the question): the plug-in
    // unloads and the skin's elements are those of the start.
    ASSERT_TRUE (openPreferences());
    ASSERT_TRUE (clickUntil ("Video", [&] { return ! lastBlockLines ("preferencesText\tActivate Video\t").isEmpty(); }));
    ASSERT_TRUE (clickActivateVideo());
    // The question "Unload video plugin": its "ok" takes the default key.
    if (! waitFor ([&] { return traced ("unloaded LumapaneFull.so") == 1; }, 10))
    {
        runTool ({ "xdotool", "search", "--name", "Unload video plugin", "windowfocus" });
        pressKeys ({ "Return" });
    }
    ASSERT_TRUE (waitFor ([&] { return traced ("unloaded LumapaneFull.so") == 1; }, 60)) << "not unloaded";
    // The preferences, opened again on Video without the tabs, are closed as at the start.
    ASSERT_TRUE (waitFor ([&] { return ! lastBlockLines ("preferencesText\tActivate Video\t").isEmpty(); }, 30));
    EXPECT_TRUE (lastBlockLines ("preferencesButton\tBlend mode\t").isEmpty());
    ASSERT_TRUE (runTool ({ "xdotool", "search", "--name", "^Zindo [0-9]", "windowfocus" }) && pressKeys ({ "ctrl+comma" }));
    ASSERT_TRUE (waitFor ([&] { return lastBlockLines ("preferencesButton\t").isEmpty(); }, 30));
    EXPECT_TRUE (waitFor ([&] { return skinIds() == before; }, 60)) << [&] {
        juce::String text;
        const auto after = skinIds();
        for (const auto& [id, shows] : after)
            if (before.count (id) == 0 || before.at (id) != shows)
                text << "new or changed: " << id << " " << (shows ? "shows" : "hidden") << "\n";
        for (const auto& [id, shows] : before)
            if (after.count (id) == 0)
                text << "gone: " << id << "\n";
        return text;
    }();
    ASSERT_TRUE (terminate());
    EXPECT_EQ (storedValue ("Activate Video"), "0");
}

TEST_F (VideoPluginRoad, WithoutThePluginBesideTheProgramTheSwitchGoesBackOff)
{
    // The program alone in a folder of its own: its libraries come by its absolute run path.
    const auto alone = home.getChildFile ("alone");
    ASSERT_TRUE (alone.createDirectory());
    const auto copy = alone.getChildFile ("Zindo");
    ASSERT_TRUE (juce::File (ZINDO_EXECUTABLE).copyFileTo (copy));
    ASSERT_TRUE (copy.setExecutePermission (true));
    ASSERT_FALSE (alone.getChildFile ("LumapaneFull.so").exists());

    juce::StringPairArray settings;
    settings.set ("Activate Video", "0");
    writeSettings (settings);
    startProgram (copy.getFullPathName().toRawUTF8());
    ASSERT_TRUE (waitForWindow ({ "menuButton" })) << output();

    ASSERT_TRUE (openPreferences());
    ASSERT_TRUE (clickUntil ("Video", [&] { return ! lastBlockLines ("preferencesText\tActivate Video\t").isEmpty(); }));
    ASSERT_TRUE (clickActivateVideo());
    ASSERT_TRUE (waitFor ([&] { return traced ("missing LumapaneFull.so") == 1; }, 30)) << "the switch found the plug-in";

    // The page is back without the plug-in's tabs, nothing was loaded, and the setting stays off.
    ASSERT_TRUE (waitFor ([&] { return ! lastBlockLines ("preferencesText\tActivate Video\t").isEmpty(); }, 30));
    EXPECT_TRUE (lastBlockLines ("preferencesButton\tGeneral\t").size() <= 1);
    EXPECT_TRUE (lastBlockLines ("preferencesButton\texpandButton\t").isEmpty());
    juce::Thread::sleep (1500);
    EXPECT_EQ (traced ("loaded LumapaneFull.so"), 0);
    ASSERT_TRUE (terminate());
    EXPECT_EQ (storedValue ("Activate Video"), "0");
}

} // namespace

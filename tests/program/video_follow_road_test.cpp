// A video file following deck A in the shipped program, video active (LumapaneFull.so loaded
// beside the program, its default): a colour-coded clip made with ffmpeg (red 7 N, green 13 N,
// so that a pixel tells the frame number N, 25 frames a second, a tone under it) is imported by
// dropping its folder on the browser, its row is dragged onto deck A, the video bar is shown
// with the toolbar's VIDEO button, Return plays the deck, and the picture in deck A's video
// window is read from the screen: it shows the frame of the deck's elapsed time while the deck
// plays, and after CUE sends the playing deck back to its cue point (the start) it shows the
// first frames. The same clip played on a sampler pad shows in the sampler's video window.

#include "RunningProgram.h"
#include "ScreenGrab.h"
#include "XdndSource.h"
#include "lumapane/video/VideoFixtures.h"
#include "tracks/VideoTrackLink.h"

#include <optional>

namespace
{

using namespace zindo::test;

constexpr double framesPerSecond = 25.0;
// 10 s at 25 frames a second: 250 frames, each colour once (the code repeats after 256).
constexpr int frameCount = 250;

/** "mm:ss:mmm" as the decks show it, in milliseconds. */
std::optional<int> trackTimeMs (const juce::String& text)
{
    const auto parts = juce::StringArray::fromTokens (text.trim().trimCharactersAtStart ("-"), ":", {});

    if (parts.size() != 3)
        return std::nullopt;

    return parts[0].getIntValue() * 60000 + parts[1].getIntValue() * 1000 + parts[2].getIntValue();
}

class VideoFollowRoad : public RunningProgram
{
protected:
    void SetUp() override
    {
        RunningProgram::SetUp();
        ASSERT_TRUE (clips().createDirectory());
        const auto clip = clips().getChildFile ("colours.mp4");
        ASSERT_TRUE (video::test::run ({ "ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                         video::test::colourCodedSource (320, 240, framesPerSecond, 10.0), "-f", "lavfi", "-i",
                                         "sine=frequency=440:sample_rate=44100:duration=10", "-c:v", "mpeg4", "-q:v", "2",
                                         "-c:a", "aac", "-shortest", clip.getFullPathName() }));
        ASSERT_TRUE (clip.existsAsFile());
    }

    juce::File clips() const { return home.getChildFile ("clips"); }

    /** The browser's rows in the last dump block: their title and place. */
    std::map<juce::String, Place> browserRows() const
    {
        std::map<juce::String, Place> rows;

        for (const auto& line : lastBlockLines ("browserTrackRow\t"))
        {
            const auto fields = juce::StringArray::fromTokens (line, "\t", {});
            const auto numbers = juce::StringArray::fromTokens (fields[2], " ", {});

            for (int i = 3; i < fields.size(); ++i)
                if (fields[i].startsWith ("Title="))
                    rows[fields[i].fromFirstOccurrenceOf ("=", false, false).trim()]
                        = { numbers[0].getIntValue(), numbers[1].getIntValue(), numbers[2].getIntValue(), numbers[3].getIntValue(), true };
        }

        return rows;
    }

    /** Imports the clip by dropping its folder on the browser, drags its row onto deck A and
        shows the video bar with the toolbar's VIDEO button. */
    void loadClipOnDeckAAndShowTheVideoBar()
    {
        // The folder dropped on the browser: the clip is in the collection.
        {
            XdndSource fileManager;
            ASSERT_TRUE (fileManager.isOpen());
            const auto list = readPlaces()["centerCollectionZone"];
            ASSERT_TRUE (fileManager.drop ({ clips().getFullPathName().toStdString() }, list.centreX(), list.centreY()))
                << "the browser took no drop";
        }
        ASSERT_TRUE (waitFor ([&] { return browserRows().count ("colours") > 0; }, 120)) << "the clip is not listed";

        // Its row dragged onto deck A: the deck holds it.
        ASSERT_TRUE (drag (browserRows()["colours"], readPlaces()["playerDropZoneA"]));
        ASSERT_TRUE (waitFor ([&] { return deckAHolds ("colours"); }, 60)) << "deck A: " << latest ("fam(Player)[0x1].TrackTitle");

        // VIDEO in the toolbar shows the video bar with the decks' video windows.
        ASSERT_TRUE (click (readPlaces()["videobarPosition"]));
        ASSERT_TRUE (waitFor ([&] { return readPlaces()["videoPlayer1"].visible; }, 60)) << "the video bar does not show";
    }

    bool deckAHolds (const juce::String& title) const
    {
        return latest ("fam(Player)[0x1].TrackTitle") == title && latest ("fam(Player)[0x1].Loaded") == "true";
    }

    int elapsedMs() const { return trackTimeMs (latest ("fam(Player)[0x1].TrackElapsedTime")).value_or (-1); }

    /** The frame deck A's video window shows now (the colour at its centre), -1 when the window
        is not on screen or the screen cannot be read. */
    int shownFrame() const
    {
        const auto window = readPlaces()["videoPlayer1"];

        if (! window.visible || window.width < 8 || window.height < 8)
            return -1;

        const auto screen = grabScreen();

        if (! screen.isValid())
            return -1;

        const auto colour = screen.getPixelAt (window.centreX(), window.centreY());
        const std::uint8_t bgra[] { colour.getBlue(), colour.getGreen(), colour.getRed(), 255 };

        // The clip's blue is 128 throughout: a window that shows no picture of it says so.
        if (std::abs ((int) colour.getBlue() - 128) > 24)
            return -1;

        return video::test::frameNumberOf (bgra, frameCount);
    }
};

TEST_F (VideoFollowRoad, AClipOnDeckAFollowsTheDeckInItsVideoWindowAndShowsTheCuePointAfterCue)
{
    startProgram (ZINDO_EXECUTABLE);
    ASSERT_TRUE (waitForWindow ({ "menuButton", "playerDropZoneA", "centerCollectionZone" })) << output();
    ASSERT_TRUE (waitFor ([&] { return traced ("connected LumapaneFull.so") == 1; }, 30)) << "video is not active";

    ASSERT_NO_FATAL_FAILURE (loadClipOnDeckAAndShowTheVideoBar());

    // Loaded and not playing: the window shows the clip's first frames.
    EXPECT_TRUE (waitFor ([&] { const auto frame = shownFrame(); return frame >= 0 && frame <= 2; }, 30))
        << "deck A's window shows frame " << shownFrame();

    // Return plays the current deck, A.
    ASSERT_TRUE (runTool ({ "xdotool", "search", "--name", "^Zindo [0-9]", "windowfocus" }));
    ASSERT_TRUE (pressKeys ({ "Return" }));
    ASSERT_TRUE (waitFor ([&] { return latest ("fam(Player)[0x1].PlayPause") == "true"; }, 30));

    // While it plays, the picture follows the deck's time: it moves forward, never back, and the
    // looks at the screen come to show the frame of the deck's elapsed time then (within 8 frames
    // of the times read before and after the look, the log and the display following a little
    // late), at two times 2 s apart. A loaded machine's picture or log may lag for a while: the
    // looks that match are waited for while the clip plays (it ends at 10 s).
    int previous = -1, looks = 0, lastFrame = -1, lastBefore = -1, lastAfter = -1, firstMatch = -1;
    const auto matched = [&] {
        const auto before = elapsedMs();
        const auto frame = shownFrame();
        const auto after = elapsedMs();

        if (before < 1000 || after < 0 || frame < 0)
            return false;

        ++looks;
        EXPECT_GE (frame, previous) << "the picture went back while the deck played forward, at " << before << " ms";
        previous = lastFrame = frame;
        lastBefore = before;
        lastAfter = after;
        return frame >= before * framesPerSecond / 1000.0 - 8.0 && frame <= after * framesPerSecond / 1000.0 + 8.0;
    };
    bool followed = false;
    waitFor ([&] {
        if (matched())
        {
            firstMatch = firstMatch < 0 ? lastBefore : firstMatch;
            followed = lastBefore >= firstMatch + 2000;
        }
        return followed || elapsedMs() >= 9000;
    }, 60);
    EXPECT_TRUE (followed) << "deck A's window showed frame " << lastFrame << " at " << lastBefore << " to " << lastAfter
                           << " ms, after " << looks << " looks (the first that matched at " << firstMatch << " ms)";

    // CUE while playing sends the deck back to its cue point, the start, and stops it: the
    // window jumps back to the first frames.
    ASSERT_TRUE (click (readPlaces()["cuePauseSlotA"]));
    ASSERT_TRUE (waitFor ([&] { return latest ("fam(Player)[0x1].PlayPause") == "false"; }, 30));
    EXPECT_TRUE (waitFor ([&] { const auto frame = shownFrame(); return frame >= 0 && frame <= 3; }, 10))
        << "after CUE deck A's window shows frame " << shownFrame() << ", the deck " << elapsedMs() << " ms";

    ASSERT_TRUE (terminate());
}

// An effect unit switched on changes the master output: with "Advanced Audio+Video FX" ticked on
// the Video page, the mixer's first effect unit (on deck A's channel, as the mixer starts) is
// switched on with its button while the clip stands on deck A, and the master's picture on the
// screen changes; switched off, it shows the clip as before.
TEST_F (VideoFollowRoad, AnEffectUnitSwitchedOnChangesTheMastersPicture)
{
    startProgram (ZINDO_EXECUTABLE);
    ASSERT_TRUE (waitForWindow ({ "menuButton", "playerDropZoneA", "centerCollectionZone" })) << output();
    ASSERT_TRUE (waitFor ([&] { return traced ("connected LumapaneFull.so") == 1; }, 30)) << "video is not active";

    // Preferences > Video > "Advanced Audio+Video FX" ticked (the box at the row's right end),
    // once the video engine runs (its windows made, the main window keeps the keys).
    ASSERT_TRUE (waitFor ([&] { return latest ("fam(Video)[0x1].VideoEngineStarted") == "true"; }, 30)) << "no video engine";
    juce::Thread::sleep (1000);
    ASSERT_TRUE (openPreferences());
    ASSERT_TRUE (clickAndWaitFor ("Video", [&] { return ! lastBlockLines ("preferencesText\tAdvanced Audio+Video FX\t").isEmpty(); }));
    const auto caption = placeOf (lastBlockLines ("preferencesText\tActivate Video\t")[0]);
    const auto row = placeOf (lastBlockLines ("preferencesText\tAdvanced Audio+Video FX\t")[0]);
    ASSERT_TRUE (click ({ caption.x + 2 * caption.width - 20, row.y + row.height / 2 - 10, 20, 20, true }));
    juce::Thread::sleep (500);
    ASSERT_TRUE (pressKeys ({ "ctrl+comma" }));
    ASSERT_TRUE (waitFor ([&] { return lastBlockLines ("preferencesButton\t").isEmpty(); }, 10)) << "the preferences stay open";

    ASSERT_NO_FATAL_FAILURE (loadClipOnDeckAAndShowTheVideoBar());

    // The master's picture: the mean colour over its inner half, -1 while it is not on screen.
    const auto meanOf = [&] (const char* id) -> juce::Colour {
        const auto window = readPlaces()[id];
        const auto screen = grabScreen();
        if (! window.visible || window.width < 8 || ! screen.isValid())
            return juce::Colours::transparentBlack;
        double r = 0, g = 0, b = 0;
        int n = 0;
        for (int y = window.y + window.height / 4; y < window.y + window.height * 3 / 4; y += 2)
            for (int x = window.x + window.width / 4; x < window.x + window.width * 3 / 4; x += 2, ++n)
            {
                const auto c = screen.getPixelAt (x, y);
                r += c.getRed(); g += c.getGreen(); b += c.getBlue();
            }
        return juce::Colour ((std::uint8_t) (r / n), (std::uint8_t) (g / n), (std::uint8_t) (b / n), (std::uint8_t) 255);
    };
    const auto masterMean = [&] { return meanOf ("videoMaster"); };
    const auto distance = [] (juce::Colour a, juce::Colour b) {
        return std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen()) + std::abs (a.getBlue() - b.getBlue());
    };
    // The clip's first frames on the master (its blue is 128 throughout).
    ASSERT_TRUE (waitFor ([&] { const auto c = masterMean(); return c.getAlpha() != 0 && c.getBlue() > 40; }, 30))
        << "the master shows no picture: " << masterMean().toDisplayString (false);
    juce::Thread::sleep (1000);
    const auto plain = masterMean();

    // The unit's amount turned up (dragged upwards), then the unit switched on.
    const auto amount = [&] {
        const auto text = latest ("fam(Fx)[0x1].Amount");
        return text.isEmpty() ? -1.0 : text.fromFirstOccurrenceOf ("[", false, false).getDoubleValue();
    };
    const auto knob = readPlaces()["minifxAmountA"];
    ASSERT_TRUE (knob.visible);
    ASSERT_TRUE (drag (knob, { knob.x, knob.y - 200, knob.width, knob.height, true }));
    ASSERT_TRUE (waitFor ([&] { return amount() > 0.5; }, 10)) << "the amount: " << amount();
    ASSERT_TRUE (click (readPlaces()["minifxOnOffA"]));
    EXPECT_TRUE (waitFor ([&] { return distance (masterMean(), plain) > 24; }, 20))
        << "the master's picture stays " << plain.toDisplayString (false) << ": " << masterMean().toDisplayString (false)
        << "; deck A's window: " << meanOf ("videoPlayer1").toDisplayString (false);

    ASSERT_TRUE (click (readPlaces()["minifxOnOffA"]));
    EXPECT_TRUE (waitFor ([&] { return distance (masterMean(), plain) <= 6; }, 20))
        << "switched off the master shows " << masterMean().toDisplayString (false) << ", not " << plain.toDisplayString (false);

    ASSERT_TRUE (terminate());
}

// A clip on a sampler pad shows in its sampler's video window while it plays: the samplers are
// shown with SAMPLERS (sampler C's video window beside its pads), the clip is dropped on the first
// pad from a file manager and a click on the pad plays it; the top left quarter of sampler C's
// video window (the first pad's place in the "Split" mixer type, the default) shows the clip's
// frames, moving on.
TEST_F (VideoFollowRoad, AClipPlayedOnASamplerPadShowsInTheSamplersVideoWindow)
{
    startProgram (ZINDO_EXECUTABLE);
    ASSERT_TRUE (waitForWindow ({ "menuButton", "samplersButton", "centerCollectionZone" })) << output();
    ASSERT_TRUE (waitFor ([&] { return traced ("connected LumapaneFull.so") == 1; }, 30)) << "video is not active";
    ASSERT_TRUE (waitFor ([&] { return latest ("fam(Video)[0x1].VideoEngineStarted") == "true"; }, 30)) << "no video engine";

    ASSERT_TRUE (click (readPlaces()["samplersButton"]));
    ASSERT_TRUE (waitFor ([&] { return readPlaces()["S1P1-Pad"].visible; }, 60)) << "the pads do not show";
    {
        XdndSource fileManager;
        ASSERT_TRUE (fileManager.isOpen());
        const auto pad = readPlaces()["S1P1-Pad"];
        ASSERT_TRUE (fileManager.drop ({ clips().getChildFile ("colours.mp4").getFullPathName().toStdString() }, pad.centreX(),
                                       pad.centreY()))
            << "the pad took no drop";
    }
    ASSERT_TRUE (waitFor ([&] { return latest ("fam(Sampler)[0x1].Pad1Loaded") == "true"; }, 60)) << "the pad is not loaded";

    ASSERT_TRUE (readPlaces()["videoSamplerC"].visible) << "sampler C's video window does not show";

    // The frame the first pad's quarter shows at its centre, -1 when it shows no frame of the clip.
    const auto padFrame = [&] {
        const auto window = readPlaces()["videoSamplerC"];
        const auto screen = grabScreen();
        if (! window.visible || window.width < 16 || window.height < 16 || ! screen.isValid())
            return -1;
        const auto colour = screen.getPixelAt (window.x + window.width / 4, window.y + window.height / 4);
        const std::uint8_t bgra[] { colour.getBlue(), colour.getGreen(), colour.getRed(), 255 };
        if (std::abs ((int) colour.getBlue() - 128) > 24)
            return -1;
        return video::test::frameNumberOf (bgra, frameCount);
    };

    ASSERT_TRUE (click (readPlaces()["S1P1-Pad"]));
    int first = -1, last = -1;
    EXPECT_TRUE (waitFor ([&] {
        last = padFrame();
        // The pad loops the clip: a look after the loop starts the count again.
        first = first < 0 || (last >= 0 && last < first) ? last : first;
        return first >= 0 && last >= first + 10;
    }, 30)) << "sampler C's window showed frame " << first << " then " << last << ", pad 1 at "
             << latest ("fam(Sampler)[0x1].Pad1NeedleSearch");
    if (HasFailure())
        grabScreenInto (home.getChildFile ("playing.png"));

    ASSERT_TRUE (terminate());
}

// Deck A's video title: a track whose stored video link names another row of the collection (as
// LOCK leaves it) plays that row's video on deck A, and the title of that video shows under deck
// A's video window, nothing under deck B's (the plug-in asks the program for the row's title and
// the program answers with deck A's number).
TEST_F (VideoFollowRoad, ALinkedVideoOnDeckAShowsItsTitleUnderDeckAsVideoWindow)
{
    const auto tone = clips().getChildFile ("tone.wav");
    ASSERT_TRUE (video::test::run ({ "ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=330:sample_rate=44100:duration=10",
                                     tone.getFullPathName() }));

    // Both files in the collection, the program ended so that its file can be changed.
    startProgram (ZINDO_EXECUTABLE);
    ASSERT_TRUE (waitForWindow ({ "menuButton", "playerDropZoneA", "centerCollectionZone" })) << output();
    {
        XdndSource fileManager;
        ASSERT_TRUE (fileManager.isOpen());
        const auto list = readPlaces()["centerCollectionZone"];
        ASSERT_TRUE (fileManager.drop ({ clips().getFullPathName().toStdString() }, list.centreX(), list.centreY()))
            << "the browser took no drop";
    }
    ASSERT_TRUE (waitFor ([&] { const auto rows = browserRows(); return rows.count ("colours") > 0 && rows.count ("tone") > 0; }, 120))
        << "the files are not listed";
    juce::Thread::sleep (1500);
    ASSERT_TRUE (terminate());

    // The tone's row links the clip's row, as the program writes a link.
    const auto collections = home.findChildFiles (juce::File::findFiles, true, "*.zindodb");
    ASSERT_EQ (collections.size(), 1);
    const auto collection = collections[0].getFullPathName();
    juce::ChildProcess query;
    ASSERT_TRUE (query.start (juce::StringArray { "sqlite3", collection, "SELECT id FROM Music WHERE name = 'colours';" }));
    const auto clipId = query.readAllProcessOutput().trim().getLargeIntValue();
    ASSERT_GT (clipId, 0);
    const auto link = tracks::writeVideoTrackMeta ("colours", "", clips().getChildFile ("colours.mp4").getFullPathName(), 0, 0.0, 1.0);
    ASSERT_TRUE (runTool ({ "sqlite3", collection,
                            "UPDATE Music SET videoTrackMeta = '" + link.replace ("'", "''") + "', videoTrackId = " + juce::String (clipId)
                                + " WHERE name = 'tone';" }));

    ASSERT_TRUE (layoutDump().deleteFile() && layoutDump().getSiblingFile ("layout.txt.texts").deleteFile());
    startProgram (ZINDO_EXECUTABLE);
    ASSERT_TRUE (waitForWindow ({ "menuButton", "playerDropZoneA", "centerCollectionZone" })) << output();
    ASSERT_TRUE (waitFor ([&] { return traced ("connected LumapaneFull.so") == 2; }, 60)) << "video is not active";
    ASSERT_TRUE (waitFor ([&] { return browserRows().count ("tone") > 0; }, 60)) << "the tone is not listed";
    ASSERT_TRUE (drag (browserRows()["tone"], readPlaces()["playerDropZoneA"]));
    ASSERT_TRUE (waitFor ([&] { return deckAHolds ("tone"); }, 60)) << "deck A: " << latest ("fam(Player)[0x1].TrackTitle");
    ASSERT_TRUE (click (readPlaces()["videobarPosition"]));
    ASSERT_TRUE (waitFor ([&] { return readPlaces()["videoPlayer1"].visible; }, 60)) << "the video bar does not show";

    // The title as the screen shows it under each deck's video window.
    const auto shownTitle = [&] (const juce::String& owner) {
        for (const auto& line : juce::StringArray::fromLines (layoutDump().getSiblingFile ("layout.txt.texts").loadFileAsString()))
            if (line.startsWith ("text " + owner + " "))
                return juce::StringArray::fromTokens (line, " ", {}).joinIntoString (" ", 9);
        return juce::String();
    };
    EXPECT_TRUE (waitFor ([&] { return shownTitle ("videoTrackTitleA") == "colours"; }, 60))
        << "deck A's video title: \"" << shownTitle ("videoTrackTitleA") << "\", its control: \""
        << latest ("fam(Video)[0x1].VideoTrackTitleA") << "\"";
    EXPECT_EQ (shownTitle ("videoTrackTitleB"), "");
    EXPECT_EQ (latest ("fam(Video)[0x1].VideoTrackTitleB"), "");
    // The clip's picture is the one deck A shows.
    EXPECT_TRUE (waitFor ([&] { return shownFrame() >= 0; }, 30)) << "deck A's window shows no frame of the clip";

    juce::Thread::sleep (1000);
    ASSERT_TRUE (terminate());
}

} // namespace

// The video plug-in as a DJ switches it in the shipped program: with "Activate Video" on (its
// default here) the program loads LumapaneFull.so beside it at start and connects it; ticking
// the setting off on the Video page unloads it (no deck shows video, so nothing is asked), and
// ticking it on again loads it again. The decks and mixer stay; the program ends cleanly.
// Started with the video off, switching it on shows "Loading plugin..." on the page (caught on
// screen right after the click), gives the skin its video bar and reopens the Video page with the
// plug-in's tabs and the footer, which one Ctrl+comma closes; switching off gives the skin back
// as it was.
// A copy of the program in a folder without LumapaneFull.so puts the switch back off.
// The plug-in's own settings show in the Video page's tabs, and a blend mode chosen there is the
// one the page shows after a restart.
// With the video on, the toolbar's VIDEO button shows the video bar with its deck and master
// windows and hides it again; the program keeps the choice over a restart.
// EXT takes the master output full screen: on the one screen there is (Escape brings it back),
// or, with two, onto the second screen, the master's own picture filling it, and EXT again brings
// it back into the bar.
// The DJ picks another transition from the mixer's transition selector, which the plug-in's
// control reports, and drags the video bar's crossfader, which its control follows.

#include "RunningProgram.h"
#include "XdndSource.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>

#include <cstdlib>
#include <optional>

#include <algorithm>
#include <vector>

namespace
{

using namespace zindo::test;

class VideoPluginRoad : public RunningProgram
{
protected:
    /** The tick box of "Activate Video", beside its caption; empty when the page does not show. */
    Place activateVideoBox()
    {
        if (! waitFor ([&] { return ! lastBlockLines ("preferencesText\tActivate Video\tActivate Video:\t").isEmpty(); }, 30))
            return {};
        const auto caption = placeOf (lastBlockLines ("preferencesText\tActivate Video\t")[0]);
        return { caption.x + 2 * caption.width - 20, caption.y + 6, 20, 20, true };
    }

    bool clickActivateVideo()
    {
        const auto box = activateVideoBox();
        return box.width > 0 && click (box);
    }

    /** Once the trace says the plug-in went, the program opens the preferences again and then
        takes the video bar off the desk, in one go: a dump without the bar was written after
        the page was rebuilt, and a click before that can meet a window being replaced. */
    bool pageRebuiltWithoutThePlugin()
    {
        return waitFor ([&] { return lastBlockLines ("connectExternalVideo").isEmpty()
                                     && lastBlockLines ("preferencesButton\tBlend mode\t").isEmpty()
                                     && ! lastBlockLines ("preferencesText\tActivate Video\t").isEmpty(); }, 30);
    }

    /** Once the trace says the plug-in connected, the page is built anew with its tabs, a moment
        later. */
    bool pageRebuiltWithThePlugin()
    {
        return waitFor ([&] { return ! lastBlockLines ("preferencesButton\tBlend mode\t").isEmpty()
                                     && ! lastBlockLines ("preferencesText\tActivate Video\t").isEmpty(); }, 30);
    }

    /** The box around the pixels in which the two pictures differ, leaving out the 60-pixel
        square around the point (the tick box and its hover). */
    static juce::Rectangle<int> changedBox (const juce::Image& first, const juce::Image& second, juce::Point<int> leftOut)
    {
        const juce::Image::BitmapData a (first, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData b (second, juce::Image::BitmapData::readOnly);
        const auto skipped = juce::Rectangle<int> (60, 60).withCentre (leftOut);
        int left = a.width, top = a.height, right = -1, bottom = -1;
        for (int y = 0; y < juce::jmin (a.height, b.height); ++y)
            for (int x = 0; x < juce::jmin (a.width, b.width); ++x)
                if (std::memcmp (a.getPixelPointer (x, y), b.getPixelPointer (x, y), (size_t) a.pixelStride) != 0
                    && ! skipped.contains (x, y))
                {
                    left = juce::jmin (left, x);
                    right = juce::jmax (right, x);
                    top = juce::jmin (top, y);
                    bottom = juce::jmax (bottom, y);
                }
        return right < 0 ? juce::Rectangle<int>() : juce::Rectangle<int>::leftTopRightBottom (left, top, right + 1, bottom + 1);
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
               && clickAndWaitFor ("Video", [&] { return ! lastBlockLines ("preferencesButton\tBlend mode\t").isEmpty(); })
               && clickAndWaitFor ("Blend mode", [&] { return comboTextBeside ("Channel A blend mode").isNotEmpty(); });
    }

    /** Whether the last dump shows the video bar with its four windows, each with an area. */
    bool videoBarShows() const
    {
        const auto places = readPlaces();
        for (const auto* id : { "videoBar", "videoPlayer1", "videoPlayer2", "videoMaster", "videoMasterPreview" })
        {
            const auto found = places.find (id);
            if (found == places.end() || ! found->second.visible || found->second.width <= 0 || found->second.height <= 0)
                return false;
        }
        return true;
    }

    /** Whether the last dump has the video bar, hidden. */
    bool videoBarHidden() const
    {
        const auto places = readPlaces();
        const auto bar = places.find ("videoBar");
        return bar != places.end() && ! bar->second.visible;
    }

    /** The toolbar's VIDEO button, once it shows. */
    bool clickVideoButton()
    {
        if (! waitFor ([&] {
                const auto places = readPlaces();
                const auto button = places.find ("videobarPosition");
                return button != places.end() && button->second.visible && button->second.width > 0;
            }, 30))
            return false;
        return click (readPlaces()["videobarPosition"]);
    }

    /** The plug-in's "Hide Video" as the settings file keeps it in the plug-in's settings. */
    juce::String storedHideVideo() const
    {
        const auto blob = storedValue ("Plugin Settings Blob");
        const auto at = blob.indexOf ("id=\"0x200d\"");
        if (at < 0)
            return {};
        return blob.substring (at).fromFirstOccurrenceOf ("value=\"", false, false).upToFirstOccurrenceOf ("\"", false, false);
    }

    /** The skin's elements the last dump shows, with whether each shows. */
    std::map<juce::String, bool> skinIds() const
    {
        std::map<juce::String, bool> ids;
        for (const auto& [id, place] : readPlaces())
            ids[id] = place.visible;
        return ids;
    }

    /** The share of the area of the screen (sampled every 8 pixels) in bright colours, as the
        clip's bars are and the desk's greys and the black of an empty output are not. */
    static double colouredShare (juce::Rectangle<int> area)
    {
        const auto screen = grabScreen();
        if (! screen.isValid())
            return -1.0;
        int coloured = 0, all = 0;
        for (int y = area.getY(); y < area.getBottom(); y += 8)
            for (int x = area.getX(); x < area.getRight(); x += 8, ++all)
                if (const auto pixel = screen.getPixelAt (x, y); pixel.getSaturation() > 0.4f && pixel.getBrightness() > 0.25f)
                    ++coloured;
        return all > 0 ? (double) coloured / all : -1.0;
    }

    /** Whether each quarter of the area is mostly in colour: the clip covers it whole. */
    static bool colouredAllOver (juce::Rectangle<int> area)
    {
        const auto half = area.withSize (area.getWidth() / 2, area.getHeight() / 2);
        for (const auto& quarter : { half, half.translated (half.getWidth(), 0), half.translated (0, half.getHeight()),
                                     half.translated (half.getWidth(), half.getHeight()) })
            if (colouredShare (quarter) < 0.5)
                return false;
        return true;
    }

    struct XWindow
    {
        ::Window id = 0;
        juce::Rectangle<int> onScreen; // on the root window
        juce::Rectangle<int> inParent;
        bool mapped = false;
    };

    /** The windows the X server holds under the parent (the root when 0), as it says now. */
    static std::vector<XWindow> childrenOf (::Display* display, ::Window parent)
    {
        std::vector<XWindow> found;
        const auto root = DefaultRootWindow (display);
        ::Window rootReturn = 0, parentReturn = 0, *children = nullptr;
        unsigned int count = 0;
        if (XQueryTree (display, parent != 0 ? parent : root, &rootReturn, &parentReturn, &children, &count) == 0)
            return found;
        for (unsigned int i = 0; i < count; ++i)
        {
            XWindowAttributes attributes {};
            ::Window ignored = 0;
            int x = 0, y = 0;
            if (XGetWindowAttributes (display, children[i], &attributes) == 0
                || ! XTranslateCoordinates (display, children[i], root, 0, 0, &x, &y, &ignored))
                continue;
            found.push_back ({ children[i], { x, y, attributes.width, attributes.height },
                               { attributes.x, attributes.y, attributes.width, attributes.height }, attributes.map_state == IsViewable });
        }
        if (children != nullptr)
            XFree (children);
        return found;
    }

    /** The top-level window whose name starts with the text, if the server has one. */
    static std::optional<XWindow> topLevel (::Display* display, const juce::String& nameStart)
    {
        for (const auto& window : childrenOf (display, 0))
        {
            // The toolkit names its windows in UTF-8, which XFetchName does not read.
            XTextProperty name {};
            juce::String text;
            if (XGetWMName (display, window.id, &name) != 0 && name.value != nullptr)
            {
                text = juce::String::fromUTF8 ((const char*) name.value, (int) name.nitems);
                XFree (name.value);
            }
            if (text.startsWith (nameStart))
                return window;
        }
        return std::nullopt;
    }

    /** The master's place in the last dump. */
    juce::Rectangle<int> masterPlace() const
    {
        const auto master = readPlaces()["videoMaster"];
        return { master.x, master.y, master.width, master.height };
    }

    /** Deck A plays a clip of colour bars all over (a VJ's loop), dropped on it from a file
        manager, until the master shows it. */
    void playAClipOnDeckA()
    {
        const auto clip = home.getChildFile ("loop.mp4");
        ASSERT_TRUE (runTool ({ "ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=640x360:rate=25:duration=30",
                                "-f", "lavfi", "-i", "sine=f=440:d=30", "-c:v", "mpeg4", "-q:v", "5", "-c:a", "aac", "-shortest",
                                clip.getFullPathName() }));
        {
            XdndSource fileManager;
            ASSERT_TRUE (fileManager.isOpen());
            const auto zone = readPlaces()["playerDropZoneA"];
            ASSERT_TRUE (fileManager.drop ({ clip.getFullPathName().toStdString() }, zone.centreX(), zone.centreY()));
            ASSERT_TRUE (waitFor ([&] { return latest ("fam(Player)[0x1].Loaded") == "true"; }, 60));
        }
        ASSERT_TRUE (click (readPlaces()["playPauseSlotA"]));
        ASSERT_TRUE (waitFor ([&] { return latest ("fam(Player)[0x1].PlayPause") == "true"; }, 60));
        EXPECT_TRUE (waitFor ([&] { return colouredAllOver (masterPlace()); }, 60)) << "the master in the bar: " << colouredShare (masterPlace());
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
    ASSERT_TRUE (pageRebuiltWithoutThePlugin()) << "the page was not opened again without the plug-in";

    ASSERT_TRUE (clickActivateVideo());
    ASSERT_TRUE (waitFor ([&] { return traced ("connected LumapaneFull.so") == 2; }, 30)) << "not loaded again";
    EXPECT_EQ (traced ("loaded LumapaneFull.so"), 2);

    // The desk is still there and the program ends cleanly, the setting on.
    EXPECT_TRUE (layoutDump().loadFileAsString().contains ("menuButton"));
    juce::Thread::sleep (1500);
    ASSERT_TRUE (terminate());
    EXPECT_EQ (storedValue ("Activate Video"), "1");
}

// Switching the video off and on 20 times gives its memory back: the program's anonymous
// resident size after the 20th switch on stands within 10 MB of its size at start. Each size is
// read once the plug-in is connected again, its engine started and the program idle for 3 s; the
// sizes are printed. A size read once swings by up to 3 MB from one cycle to the next (frames in
// flight, the allocator's arenas), so the start and the end are each the middle one of three
// readings: the start's before the first cycle and after the first two, the end's after the
// last three. A leak of half a megabyte a cycle still fails.
TEST_F (VideoPluginRoad, TwentyVideoOffAndOnCyclesKeepTheResidentMemoryWithinTenMegabytes)
{
    startProgram (ZINDO_EXECUTABLE);
    ASSERT_TRUE (waitForWindow ({ "menuButton" })) << output();
    ASSERT_TRUE (waitFor ([&] { return traced ("connected LumapaneFull.so") == 1; }, 30)) << "not connected at start";

    // What the process itself holds is its anonymous resident memory (heap, stacks, the GL
    // driver's buffers). The whole resident set also counts the code pages of the libraries
    // mapped from files (LLVM's among them), which the kernel drops and reads back as the
    // machine's load changes: that part swings by tens of megabytes between two runs.
    const auto residentKb = [&] (const char* field) {
        const auto status = juce::File ("/proc/" + juce::String (pid) + "/status").loadFileAsString();
        return status.fromFirstOccurrenceOf (field, false, false).trim().getLargeIntValue();
    };
    const auto anonymousKb = [&] { return residentKb ("RssAnon:"); };
    const auto engineStarts = [&] {
        const auto values = valuesOf ("fam(Video)[0x1].VideoEngineStarted");
        return (int) std::count (values.begin(), values.end(), juce::String ("true"));
    };
    const auto settledKb = [&] (int starts) {
        waitFor ([&] { return engineStarts() >= starts; }, 30);
        juce::Thread::sleep (3000);
        return anonymousKb();
    };

    ASSERT_TRUE (runTool ({ "xdotool", "search", "--name", "^Zindo [0-9]", "windowfocus" }) && pressKeys ({ "ctrl+comma" })
                 && waitFor ([&] { return lastBlockLines ("preferencesButton\t").size() >= 9; }, 30));
    ASSERT_TRUE (click (placeOf (lastBlockLines ("preferencesButton\tVideo\t")[0])));
    std::vector<juce::int64> sizes { settledKb (1) };
    juce::String figures;
    figures << "0: " << sizes.back() / 1024.0 << " MB (whole resident set " << residentKb ("VmRSS:") / 1024.0 << " MB)\n";

    for (int cycle = 1; cycle <= 20; ++cycle)
    {
        ASSERT_TRUE (clickActivateVideo());
        ASSERT_TRUE (waitFor ([&] { return traced ("unloaded LumapaneFull.so") == cycle; }, 30)) << "not unloaded, cycle " << cycle;
        ASSERT_TRUE (pageRebuiltWithoutThePlugin()) << "the page was not opened again without the plug-in, cycle " << cycle;
        ASSERT_TRUE (clickActivateVideo());
        ASSERT_TRUE (waitFor ([&] { return traced ("connected LumapaneFull.so") == cycle + 1; }, 30)) << "not loaded, cycle " << cycle;
        ASSERT_TRUE (pageRebuiltWithThePlugin()) << "the page was not built again with the plug-in, cycle " << cycle;
        sizes.push_back (settledKb (cycle + 1));
        figures << cycle << ": " << sizes.back() / 1024.0 << " MB (whole resident set "
                << residentKb ("VmRSS:") / 1024.0 << " MB)\n";
    }

    const auto middleOfThree = [] (std::vector<juce::int64> three) {
        std::sort (three.begin(), three.end());
        return three[1];
    };
    const auto startKb = middleOfThree ({ sizes.begin(), sizes.begin() + 3 });
    const auto endKb = middleOfThree ({ sizes.end() - 3, sizes.end() });
    std::cout << "anonymous resident at the start (0) and after each cycle:\n" << figures
              << "start " << startKb / 1024.0 << " MB, end " << endKb / 1024.0 << " MB\n";
    EXPECT_LT (endKb - startKb, 10 * 1024) << figures;
    ASSERT_TRUE (terminate());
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
    const auto list = placeOf (comboBeside ("Channel A blend mode"));
    ASSERT_TRUE (click (list));
    ASSERT_TRUE (waitFor ([&] { return ! readMenuItems().empty(); }, 60)) << "the list's menu does not open";
    ASSERT_TRUE (pressKeys ({ "Up" }) && pressKeys ({ "Return" }));
    ASSERT_TRUE (waitFor ([&] { return comboTextBeside ("Channel A blend mode") == "Layered"; }, 60))
        << lastBlockLines ("preferences").joinIntoString ("\n");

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

TEST_F (VideoPluginRoad, SwitchedOnTheSkinGetsTheVideoBarAndThePageItsTabsAndSwitchedOffTheSkinIsAsBefore)
{
    juce::StringPairArray settings;
    settings.set ("Activate Video", "0");
    writeSettings (settings);
    startProgram (ZINDO_EXECUTABLE);
    ASSERT_TRUE (waitForWindow ({ "menuButton", "centerCollectionZone" })) << output();
    EXPECT_EQ (traced ("loaded LumapaneFull.so"), 0);

    // Preferences > Video > "Activate Video": the plug-in loads, the skin gets its video bar with
    // the deck and master windows and the toolbar's VIDEO button, and the preferences open again
    // on Video with the plug-in's tabs and the footer's "+".
    ASSERT_TRUE (openPreferences());
    ASSERT_TRUE (clickAndWaitFor ("Video", [&] { return ! lastBlockLines ("preferencesText\tActivate Video\t").isEmpty(); }));
    // The skin as the open preferences leave it, before the plug-in.
    const auto before = skinIds();
    ASSERT_EQ (before.count ("videoBar"), 0u) << "the video bar is in the skin with the video off";
    // Right after the click, before the plug-in's tabs, the screen shows the page as it was but
    // for the tick and one line of text below it: "Loading plugin...", painted before the load.
    const auto tick = activateVideoBox();
    ASSERT_GT (tick.width, 0);
    // The pointer stands on the tick box first, so that no button's hover changes after the grab.
    ASSERT_TRUE (runTool ({ "xdotool", "mousemove", juce::String (tick.centreX()), juce::String (tick.centreY()) }));
    juce::Thread::sleep (500);
    const auto screenBefore = grabScreen();
    ASSERT_TRUE (screenBefore.isValid());
    ASSERT_TRUE (click (tick));
    juce::Rectangle<int> changed;
    for (const auto until = juce::Time::getMillisecondCounter() + 5000;
         changed.isEmpty() && juce::Time::getMillisecondCounter() < until;)
        changed = changedBox (screenBefore, grabScreen(), { tick.centreX(), tick.centreY() });
    EXPECT_TRUE (! changed.isEmpty() && changed.getHeight() <= 24 && changed.getWidth() <= 300 && changed.getY() > tick.y + tick.height)
        << "no loading notice on screen before the page changed; the first change: " << changed.toString();
    ASSERT_TRUE (waitFor ([&] { return traced ("connected LumapaneFull.so") == 1; }, 60)) << "not connected";
    ASSERT_TRUE (waitFor ([&] {
        const auto ids = skinIds();
        for (const auto* id : { "videoBar", "videoPlayer1", "videoPlayer2", "videoMaster", "videoMasterPreview" })
            if (ids.count (id) == 0)
                return false;
        return true;
    }, 60)) << "no video bar";
    EXPECT_TRUE (waitFor ([&] {
        const auto places = readPlaces();
        const auto button = places.find ("videobarPosition");
        return button != places.end() && button->second.visible && button->second.width > 0 && button->second.height > 0;
    }, 30)) << "the toolbar's VIDEO button does not show";
    EXPECT_TRUE (waitFor ([&] {
        for (const auto* tab : { "General", "Effects", "Transitions", "Blend mode", "Video devices" })
            if (lastBlockLines (juce::String ("preferencesButton\t") + tab + "\t").isEmpty())
                return false;
        return ! lastBlockLines ("preferencesButton\texpandButton\t").isEmpty();
    }, 30)) << "the Video page shows no plug-in tabs";
    // The program stays up with the plug-in's renderer running in the new windows.
    juce::Thread::sleep (2000);
    ASSERT_EQ (waitpid (pid, nullptr, WNOHANG), 0) << "the program ended";

    // The reopened preferences have the focus: one Ctrl+comma there closes them.
    ASSERT_TRUE (pressKeys ({ "ctrl+comma" }));
    EXPECT_TRUE (waitFor ([&] { return lastBlockLines ("preferencesButton\t").isEmpty(); }, 10))
        << "one Ctrl+comma left the preferences open";
    ASSERT_TRUE (openPreferences());
    ASSERT_TRUE (clickAndWaitFor ("Video", [&] { return ! lastBlockLines ("preferencesText\tActivate Video\t").isEmpty(); }));

    // Switched off again (no deck has a video, so nothing is asked): the plug-in unloads, the page
    // opens again without the tabs, and the skin's elements are those before the switch.
    ASSERT_TRUE (clickActivateVideo());
    ASSERT_TRUE (waitFor ([&] { return traced ("unloaded LumapaneFull.so") == 1; }, 60)) << "not unloaded";
    ASSERT_TRUE (waitFor ([&] { return ! lastBlockLines ("preferencesText\tActivate Video\t").isEmpty()
                                       && lastBlockLines ("preferencesButton\tBlend mode\t").isEmpty(); }, 30));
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

TEST_F (VideoPluginRoad, TheVideoButtonShowsAndHidesTheVideoBarAndTheChoiceOutlastsARestart)
{
    // The video on (its default): the bar is in the skin, hidden as "Hide Video" is at first.
    startProgram (ZINDO_EXECUTABLE);
    ASSERT_TRUE (waitForWindow ({ "menuButton" })) << output();
    ASSERT_TRUE (waitFor ([&] { return traced ("connected LumapaneFull.so") == 1; }, 30)) << "not connected at start";
    ASSERT_TRUE (waitFor ([&] { return videoBarHidden(); }, 30)) << "no hidden video bar";

    // VIDEO shows the bar with the decks' and the master's windows, inside the bar.
    ASSERT_TRUE (clickVideoButton());
    ASSERT_TRUE (waitFor ([&] { return videoBarShows(); }, 30)) << "the bar does not show";
    const auto places = readPlaces();
    const auto bar = places.at ("videoBar");
    for (const auto* id : { "videoPlayer1", "videoPlayer2", "videoMaster", "videoMasterPreview" })
    {
        const auto window = places.at (id);
        EXPECT_TRUE (window.x >= bar.x && window.y >= bar.y && window.x + window.width <= bar.x + bar.width
                     && window.y + window.height <= bar.y + bar.height) << id << " outside the bar";
    }
    juce::Thread::sleep (1000);

    // Again: hidden; and again: shown.
    ASSERT_TRUE (clickVideoButton());
    ASSERT_TRUE (waitFor ([&] { return videoBarHidden(); }, 60)) << "the bar does not hide";
    ASSERT_TRUE (clickVideoButton());
    ASSERT_TRUE (waitFor ([&] { return videoBarShows(); }, 60)) << "the bar does not show again";
    ASSERT_EQ (waitpid (pid, nullptr, WNOHANG), 0) << "the program ended";

    // The program ends with the plug-in's setting stored, and starts again with the bar shown.
    juce::Thread::sleep (1000);
    ASSERT_TRUE (terminate());
    EXPECT_EQ (storedHideVideo(), "0");
    ASSERT_TRUE (layoutDump().deleteFile());
    const int connectedBefore = traced ("connected LumapaneFull.so");
    startProgram (ZINDO_EXECUTABLE);
    ASSERT_TRUE (waitForWindow ({ "menuButton" })) << output();
    // The VIDEO button reaches the plug-in once the program has connected it again.
    ASSERT_TRUE (waitFor ([&] { return traced ("connected LumapaneFull.so") > connectedBefore; }, 60)) << "not connected after the restart";
    EXPECT_TRUE (waitFor ([&] { return videoBarShows(); }, 60)) << "the bar is not shown after the restart";
    ASSERT_TRUE (clickVideoButton());
    EXPECT_TRUE (waitFor ([&] { return videoBarHidden(); }, 60)) << "the bar does not hide after the restart";
    juce::Thread::sleep (1000);
    ASSERT_TRUE (terminate());
    EXPECT_EQ (storedHideVideo(), "1");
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
    ASSERT_TRUE (clickAndWaitFor ("Video", [&] { return ! lastBlockLines ("preferencesText\tActivate Video\t").isEmpty(); }));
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

TEST_F (VideoPluginRoad, ATransitionPickedFromTheMixersSelectorAndTheVideoBarsCrossfaderDraggedMoveTheirControls)
{
    startProgram (ZINDO_EXECUTABLE);
    ASSERT_TRUE (waitForWindow ({ "menuButton", "videoTransitionType" })) << output();
    ASSERT_TRUE (waitFor ([&] { return latest ("fam(Video)[0x1].TransitionType") == "1"; }, 30))
        << "the first transition is not the one in use: " << latest ("fam(Video)[0x1].TransitionType");

    // The selector's menu lists the active transitions; the DJ picks Pixelate, the seventh.
    ASSERT_TRUE (click (readPlaces()["videoTransitionType"]));
    ASSERT_TRUE (waitFor ([&] { return readMenuItems().count ("PIXELATE") > 0; }, 60)) << "no transition menu";
    EXPECT_GT (readMenuItems().count ("WIPE CIRCLE"), 0u);
    ASSERT_TRUE (click (readMenuItems().at ("PIXELATE")));
    ASSERT_TRUE (waitFor ([&] { return latest ("fam(Video)[0x1].TransitionType") == "7"; }, 60))
        << "the transition in use: " << latest ("fam(Video)[0x1].TransitionType");

    // The video bar shown, its video crossfader dragged from the middle to its left end.
    ASSERT_TRUE (clickVideoButton());
    ASSERT_TRUE (waitFor ([&] { return videoBarShows(); }, 30)) << "the bar does not show";
    const auto position = [&] {
        const auto text = latest ("fam(Video)[0x1].VideoOnlyCrossFade");
        return text.isEmpty() ? -1.0 : text.fromFirstOccurrenceOf ("[", false, false).getDoubleValue();
    };
    EXPECT_NEAR (position(), 0.5, 1e-6);
    const auto fader = readPlaces()["videoBarVideoCrossfader"];
    ASSERT_TRUE (fader.visible && fader.width >= 100) << fader.width;
    const Place leftEnd { fader.x - 10, fader.y, 0, fader.height, true };
    EXPECT_TRUE (drag (fader, leftEnd) && waitFor ([&] { return position() >= 0.0 && position() < 0.05; }, 60))
        << "the video crossfader's control: " << position();
    ASSERT_EQ (waitpid (pid, nullptr, WNOHANG), 0) << "the program ended";
    juce::Thread::sleep (1000);
    ASSERT_TRUE (terminate());
}

// Where the video cannot be drawn (no GL: the GL drivers cannot be found), the program says so
// in its window, and goes on without video: the notice's OK closes it, the desk stays, and the
// switch is off for the next start.
TEST_F (VideoPluginRoad, WithoutGlTheWindowSaysVideoDriverErrorAndTheProgramGoesOnWithoutVideo)
{
    extraEnvironment["LIBGL_DRIVERS_PATH"] = home.getChildFile ("no-gl-drivers").getFullPathName().toStdString();
    extraEnvironment["GALLIUM_DRIVER"] = "none";
    startProgram (ZINDO_EXECUTABLE);
    ASSERT_TRUE (waitForWindow ({ "menuButton" })) << output();
    ASSERT_TRUE (waitFor ([&] { return traced ("connected LumapaneFull.so") == 1; }, 30)) << "not connected at start";

    const auto okLine = [&] { const auto lines = lastBlockLines ("dialogButton\tVideo Driver Error\tOK\t"); return lines.isEmpty() ? juce::String() : lines[0]; };
    ASSERT_TRUE (waitFor ([&] { return okLine().isNotEmpty(); }, 60)) << "no notice: " << lastBlockLines ("dialog").joinIntoString ("\n");
    EXPECT_EQ (traced ("Video Driver Error: Failed to load plugin: Video Driver Error"), 1);
    ASSERT_TRUE (click (placeOf (okLine())));
    ASSERT_TRUE (waitFor ([&] { return okLine().isEmpty(); }, 20));

    // The desk is still there, and the program ends cleanly with the switch off.
    EXPECT_TRUE (layoutDump().loadFileAsString().contains ("playPauseSlotA"));
    juce::Thread::sleep (1500);
    ASSERT_TRUE (terminate()) << output();
    EXPECT_EQ (storedValue ("Activate Video"), "0");
}

// EXT on the video bar, with one screen: the master output, deck A's clip, takes the whole screen
// and keeps it (the keys go back to the program's window meanwhile, which is not the DJ coming
// back to it); Escape brings it back into the bar, where EXT finds it again.
TEST_F (VideoPluginRoad, ExtTakesTheMasterFullScreenOnTheOneScreenAndEscapeBringsItBack)
{
    startProgram (ZINDO_EXECUTABLE);
    ASSERT_TRUE (waitForWindow ({ "menuButton", "playerDropZoneA" })) << output();
    ASSERT_TRUE (waitFor ([&] { return traced ("connected LumapaneFull.so") == 1; }, 30)) << "not connected at start";
    ASSERT_TRUE (waitFor ([&] { return videoBarHidden(); }, 30)) << "no hidden video bar";
    ASSERT_TRUE (clickVideoButton());
    ASSERT_TRUE (waitFor ([&] { return videoBarShows(); }, 30)) << "the bar does not show";

    // Deck A's clip on the master, full screen, covers the whole screen; in the bar, the desk
    // shows around it.
    ASSERT_NO_FATAL_FAILURE (playAClipOnDeckA());
    const juce::Rectangle<int> screen (0, 0, 1920, 1080);
    const auto fillsTheScreen = [&] { return colouredAllOver (screen); };
    const auto externalDisplay = [&] { return latest ("fam(Video)[0x1].ConnectExternalDisplay"); };
    // The master's window in its place in the bar (full screen it is listed in a window of its own).
    const auto masterInTheBar = [&] {
        const auto places = readPlaces();
        const auto bar = places.find ("videoBar");
        const auto master = places.find ("videoMasterWindow");
        return bar != places.end() && master != places.end() && master->second.visible && master->second.width > 0
               && master->second.x >= bar->second.x && master->second.y >= bar->second.y
               && master->second.x + master->second.width <= bar->second.x + bar->second.width
               && master->second.y + master->second.height <= bar->second.y + bar->second.height;
    };
    ASSERT_TRUE (masterInTheBar());
    ASSERT_FALSE (fillsTheScreen()) << colouredShare (screen);

    ASSERT_TRUE (click (readPlaces()["videoBarConnectExternal"]));
    EXPECT_TRUE (waitFor (fillsTheScreen, 20)) << "in colour: " << colouredShare (screen);
    EXPECT_TRUE (waitFor ([&] { return externalDisplay() == "true"; }, 10));
    // It stays so: the plug-in looks at its window every quarter of a second and would say so,
    // and the window keeps the screen. (The picture is looked at once more after, not at every
    // turn: a loaded machine's software renderer may show a frame of black when it re-lays out.)
    const auto windowCoversTheScreen = [&] {
        auto* display = XOpenDisplay (nullptr);
        const auto window = display != nullptr ? topLevel (display, "[videoMasterWindow]") : std::nullopt;
        if (display != nullptr)
            XCloseDisplay (display);
        return window.has_value() && window->mapped && window->onScreen == screen;
    };
    EXPECT_FALSE (waitFor ([&] { return externalDisplay() != "true" || ! windowCoversTheScreen(); }, 2))
        << "full screen left by itself; EXT " << externalDisplay();
    EXPECT_TRUE (waitFor (fillsTheScreen, 10)) << "in colour: " << colouredShare (screen);

    // Escape leaves full screen: EXT shows it off again.
    ASSERT_TRUE (pressKeys ({ "Escape" }));
    EXPECT_TRUE (waitFor ([&] { return externalDisplay() == "false"; }, 10));
    ASSERT_TRUE (waitFor (masterInTheBar, 10)) << "the master is not back in the bar";
    EXPECT_TRUE (waitFor ([&] { return colouredAllOver (masterPlace()) && ! fillsTheScreen(); }, 20)) << colouredShare (screen);

    // EXT again takes it full screen again, and the program ends cleanly so.
    ASSERT_TRUE (click (readPlaces()["videoBarConnectExternal"]));
    EXPECT_TRUE (waitFor (fillsTheScreen, 20)) << "in colour: " << colouredShare (screen);
    EXPECT_TRUE (waitFor ([&] { return externalDisplay() == "true"; }, 10));

    ASSERT_TRUE (terminate()) << output();
}


// Two screens side by side, as a DJ's laptop with a projector: an X server of the test's own with
// two monitors (the first 1280 x 720 and main, the second 1920 x 1080 to its right), which the
// program finds through Xinerama as a desktop without a window manager has them.
class VideoPluginTwoScreens : public VideoPluginRoad
{
protected:
    void SetUp() override
    {
        VideoPluginRoad::SetUp();
        if (const auto* display = std::getenv ("DISPLAY"))
            previousDisplay = display;

        const auto log = home.getChildFile ("xvfb.out");
        // -displayfd: the server picks a free number and says it on its output once it is ready.
        server = spawnProgram ("/usr/bin/Xvfb", { "-displayfd", "1", "-screen", "0", "3200x1080x24", "-nolisten", "tcp", "-noreset" },
                               programEnvironment(), log);
        ASSERT_GT (server, 0);
        ASSERT_TRUE (waitFor ([&] { return displayNumber (log).has_value(); }, 30)) << log.loadFileAsString();
        number = *displayNumber (log);
        const auto name = ":" + juce::String (number);

        auto* display = XOpenDisplay (name.toRawUTF8());
        ASSERT_NE (display, nullptr);
        const auto root = DefaultRootWindow (display);
        auto* resources = XRRGetScreenResourcesCurrent (display, root);
        ASSERT_TRUE (resources != nullptr && resources->noutput > 0);
        const struct { const char* name; int x, width, height; } monitors[] = { { "LAPTOP", 0, 1280, 720 }, { "PROJECTOR", 1280, 1920, 1080 } };
        for (const auto& wanted : monitors)
        {
            // The first takes the screen's one output, whose own monitor (the whole screen) it replaces.
            const bool first = wanted.x == 0;
            auto* monitor = XRRAllocateMonitor (display, first ? 1 : 0);
            monitor->name = XInternAtom (display, wanted.name, False);
            monitor->primary = first;
            monitor->automatic = False;
            monitor->x = wanted.x;
            monitor->y = 0;
            monitor->width = wanted.width;
            monitor->height = wanted.height;
            monitor->mwidth = wanted.width / 4;
            monitor->mheight = wanted.height / 4;
            if (first)
                monitor->outputs[0] = resources->outputs[0];
            XRRSetMonitor (display, root, monitor);
            XRRFreeMonitors (monitor);
        }
        XRRFreeScreenResources (resources);
        XSync (display, False);
        XCloseDisplay (display);

        // The program, xdotool and the screen grabs all go to this server.
        setenv ("DISPLAY", name.toRawUTF8(), 1);
        ASSERT_TRUE (waitFor ([&] { return monitorCount() == 2; }, 10)) << monitorCount();
    }

    void TearDown() override
    {
        VideoPluginRoad::TearDown();
        if (previousDisplay.empty())
            unsetenv ("DISPLAY");
        else
            setenv ("DISPLAY", previousDisplay.c_str(), 1);

        if (server <= 0)
            return;
        // A terminate signal that lands just before the server sleeps waits for a client that
        // never comes: after a few seconds it is killed outright, its lock and socket with it.
        kill (server, SIGTERM);
        if (! waitFor ([&] { return waitpid (server, nullptr, WNOHANG) == server; }, 3))
        {
            kill (server, SIGKILL);
            waitpid (server, nullptr, 0);
            const auto lock = juce::File ("/tmp/.X" + juce::String (number) + "-lock");
            if (lock.loadFileAsString().retainCharacters ("0123456789").getIntValue() == server)
            {
                lock.deleteFile();
                juce::File ("/tmp/.X11-unix/X" + juce::String (number)).deleteFile();
            }
        }
    }

    static std::optional<int> displayNumber (const juce::File& log)
    {
        juce::StringArray lines;
        lines.addLines (log.loadFileAsString());
        for (const auto& line : lines)
            if (line.isNotEmpty() && line.containsOnly ("0123456789"))
                return line.getIntValue();
        return std::nullopt;
    }

    /** The monitors the server reports through Xinerama (what the program reads). */
    static int monitorCount()
    {
        auto* display = XOpenDisplay (nullptr);
        if (display == nullptr)
            return -1;
        int count = 0;
        if (auto* monitors = XRRGetMonitors (display, DefaultRootWindow (display), False, &count))
            XRRFreeMonitors (monitors);
        XCloseDisplay (display);
        return count;
    }

    /** Where the server has the master's picture now: its parent's top-level name and its
        place there, or nothing when no window of the program holds a window with that id. */
    struct Found
    {
        juce::String top;
        XWindow picture;
        XWindow window;
    };

    std::optional<Found> findPicture (::Window picture) const
    {
        auto* display = XOpenDisplay (nullptr);
        if (display == nullptr)
            return std::nullopt;
        std::optional<Found> result;
        for (const auto* name : { "Zindo ", "[videoMasterWindow]" })
            if (const auto top = topLevel (display, name))
                for (const auto& child : childrenOf (display, top->id))
                    if (child.id == picture)
                        result = Found { name, child, *top };
        XCloseDisplay (display);
        return result;
    }

    /** The native window in the main window that lies exactly over the master's place in the
        layout dump, mapped. */
    ::Window masterPictureInTheBar() const
    {
        const auto places = readPlaces();
        const auto master = places.find ("videoMaster");
        if (master == places.end() || ! master->second.visible || master->second.width <= 0)
            return 0;
        const juce::Rectangle<int> place (master->second.x, master->second.y, master->second.width, master->second.height);
        auto* display = XOpenDisplay (nullptr);
        if (display == nullptr)
            return 0;
        ::Window found = 0;
        if (const auto main = topLevel (display, "Zindo "))
            for (const auto& child : childrenOf (display, main->id))
                if (child.mapped && child.onScreen == place)
                    found = child.id;
        XCloseDisplay (display);
        return found;
    }

    std::string previousDisplay;
    pid_t server = -1;
    int number = 0;
};

// EXT with two screens: the master output goes onto the second screen, at its whole size, as the
// picture the renderer draws (the same native window, now inside the full-screen window); the
// program's window stays on the first. EXT again brings the picture back into its place in the
// bar. Taken out again, the program still ends cleanly.
TEST_F (VideoPluginTwoScreens, ExtPutsTheMasterOnTheSecondScreenAtItsSizeAndExtAgainBringsItBack)
{
    startProgram (ZINDO_EXECUTABLE);
    ASSERT_TRUE (waitForWindow ({ "menuButton", "playerDropZoneA" })) << output();
    ASSERT_TRUE (waitFor ([&] { return traced ("connected LumapaneFull.so") == 1; }, 30)) << "not connected at start";
    ASSERT_TRUE (waitFor ([&] { return latest ("fam(Video)[0x1].VideoEngineStarted") == "true"; }, 60)) << "the video engine did not start";
    ASSERT_TRUE (waitFor ([&] { return videoBarHidden(); }, 30)) << "no hidden video bar";
    ASSERT_TRUE (clickVideoButton());
    ASSERT_TRUE (waitFor ([&] { return videoBarShows(); }, 30)) << "the bar does not show";

    ASSERT_NO_FATAL_FAILURE (playAClipOnDeckA());

    const juce::Rectangle<int> secondScreen (1280, 0, 1920, 1080);
    const auto externalDisplay = [&] { return latest ("fam(Video)[0x1].ConnectExternalDisplay"); };
    ::Window picture = 0;
    ASSERT_TRUE (waitFor ([&] { return (picture = masterPictureInTheBar()) != 0; }, 30)) << "no native picture over the master's place";

    const auto onTheSecondScreen = [&] {
        const auto found = findPicture (picture);
        return found.has_value() && found->top == "[videoMasterWindow]" && found->window.onScreen == secondScreen
               && found->picture.onScreen == secondScreen && found->picture.mapped;
    };
    const auto whereItIs = [&] {
        juce::ChildProcess xwininfo;
        return "picture " + juce::String::toHexString ((juce::int64) picture) + " in\n"
               + (xwininfo.start (juce::StringArray { "xwininfo", "-root", "-tree" }) ? xwininfo.readAllProcessOutput() : juce::String());
    };
    const auto mainWindowOnTheFirstScreen = [] {
        auto* display = XOpenDisplay (nullptr);
        const auto main = display != nullptr ? topLevel (display, "Zindo ") : std::nullopt;
        if (display != nullptr)
            XCloseDisplay (display);
        return main.has_value() && juce::Rectangle<int> (0, 0, 1280, 720).contains (main->onScreen);
    };

    ASSERT_TRUE (click (readPlaces()["videoBarConnectExternal"]));
    EXPECT_TRUE (waitFor (onTheSecondScreen, 20)) << whereItIs();
    EXPECT_TRUE (waitFor ([&] { return externalDisplay() == "true"; }, 10));
    EXPECT_TRUE (mainWindowOnTheFirstScreen());
    // The renderer draws the master at the screen's size: the clip covers the second screen.
    EXPECT_TRUE (waitFor ([&] { return colouredAllOver (secondScreen); }, 30)) << "the second screen: " << colouredShare (secondScreen);
    // It stays there: the plug-in looks at its window every quarter of a second and would say so.
    EXPECT_FALSE (waitFor ([&] { return externalDisplay() != "true" || ! onTheSecondScreen(); }, 2)) << whereItIs();

    // EXT again (the bar's button has moved up into the master's room): back in the bar.
    ASSERT_TRUE (waitFor ([&] { return readPlaces()["videoBarConnectExternal"].visible; }, 10));
    ASSERT_TRUE (click (readPlaces()["videoBarConnectExternal"]));
    EXPECT_TRUE (waitFor ([&] { return externalDisplay() == "false"; }, 10));
    EXPECT_TRUE (waitFor ([&] { return masterPictureInTheBar() == picture; }, 20)) << whereItIs();
    EXPECT_TRUE (waitFor ([&] { return colouredAllOver (masterPlace()); }, 30)) << "the master back in the bar: " << colouredShare (masterPlace());

    ASSERT_TRUE (click (readPlaces()["videoBarConnectExternal"]));
    EXPECT_TRUE (waitFor (onTheSecondScreen, 20)) << whereItIs();
    ASSERT_TRUE (terminate()) << output();
}

} // namespace

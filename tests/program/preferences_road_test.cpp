// The preferences as a DJ reaches them in the shipped program: Ctrl+comma opens the window with
// its nine page buttons in a row; the video page lists "Activate Video"; ticking it off is kept
// in the settings file under its stored name, and the next start reads it back (it writes back
// what it read, not the default). The device state is kept under "audioDeviceManager" only.
// On the "Remote" page the switch starts the tablet remote, and a tablet the user allows
// connects and plays the track on deck A (this one runs in a network namespace of its own: the
// tablet library listens on every interface). On the "Audio" page the user sets the rate, moves
// the first output to the card's second pair and turns the limiter off; the device runs so, and
// the next start shows it.

#include "RunningProgram.h"
#include "XdndSource.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

namespace
{

using namespace zindo::test;

class PreferencesRoad : public RunningProgram
{
protected:
    bool showsText (const juce::String& name, const juce::String& text) const
    {
        return ! lastBlockLines ("preferencesText\t" + name + "\t" + text + "\t").isEmpty();
    }


    bool openAudioPage()
    {
        return openPreferences() && clickAndWaitFor ("Audio", [&] { return comboText ("device") == "Silent Device"; });
    }

    /** A 10 s tone, dragged from the file manager onto deck A until the deck has it. */
    bool loadToneOnDeckA() { return loadToneOn ("playerDropZoneA", "fam(Player)[0x1].Loaded"); }

    /** A 10 s 440 Hz tone in the home folder, "tone440.wav"; none when it could not be written. */
    juce::File writeTone() const
    {
        const auto file = home.getChildFile ("tone440.wav");
        constexpr double rate = 44100.0;
        const int count = 10 * (int) rate;
        juce::AudioBuffer<float> buffer (1, count);
        for (int i = 0; i < count; ++i)
            buffer.setSample (0, i, 0.5f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 440.0 * i / rate));
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (file), rate, 1, 16, {}, 0));
        return writer != nullptr && writer->writeFromAudioSampleBuffer (buffer, 0, count) ? file : juce::File();
    }

    bool loadToneOn (const juce::String& zoneName, const juce::String& loadedAlias)
    {
        const auto file = writeTone();
        if (file == juce::File())
            return false;

        // One drop, as a file manager makes it; the deck then takes the file.
        XdndSource fileManager;
        const auto zone = readPlaces()[zoneName];
        if (! fileManager.isOpen() || zone.width <= 0)
            return false;
        fileManager.drop ({ file.getFullPathName().toStdString() }, zone.centreX(), zone.centreY(), std::chrono::seconds (30));
        return waitFor ([&] { return latest (loadedAlias) == "true"; }, 60);
    }

    /** Enables the remote on its page and lets the fake tablet (with its arguments) connect,
        the user allowing it; false at the first step that did not happen. */
    bool connectTablet (juce::ChildProcess& tablet, const juce::StringArray& arguments)
    {
        if (! openPreferences()
            || ! clickAndWaitFor ("Remote", [&] { return ! lastBlockLines ("preferencesText\tenablerLabel\tUse Remote Apps\t").isEmpty(); }))
            return false;
        const auto label = placeOf (lastBlockLines ("preferencesText\tenablerLabel\t")[0]);
        if (! click ({ label.x - 10 + 570, label.y - 4, 20, 20, true })
            || ! waitFor ([&] { return ! lastBlockLines ("preferencesText\tstatusLabel\tDisconnected\t").isEmpty(); }, 30))
            return false;
        juce::StringArray command { ZINDO_PYTHON, ZINDO_FAKE_TABLET };
        command.addArray (arguments);
        if (! tablet.start (command) || ! waitFor ([] { return runTool ({ "xdotool", "search", "--name", "^Remote$" }); }, 30))
            return false;
        juce::Thread::sleep (500);
        return runTool ({ "xdotool", "search", "--name", "^Remote$", "windowfocus" }) && pressKeys ({ "Return" });
    }

    /** The values the preview panel's state control was published with, oldest first (0 off,
        1 on, 2 playing). */
    juce::StringArray previewStates() const
    {
        juce::StringArray lines, values;
        lines.addLines (controlLog().loadFileAsString());
        for (const auto& line : lines)
            if (const auto fields = juce::StringArray::fromTokens (line, " ", {}); fields.size() >= 3 && fields[1].endsWith (".PreviewState"))
                values.add (fields[2]);
        return values;
    }

};

// The "General" page as the user sets it: one analysis less ("BPM" off), the fast tempo range
// from its list, the audio cache off, the samples folder and the iTunes library typed into their
// fields. The cache caption gives 60 % of the machine's memory. Each value is in the settings
// file after the quit, the next start shows the range and the page again, and the second quit
// writes back what it read.
TEST_F (PreferencesRoad, TheGeneralPageSetsTheAnalysesTheTempoRangeTheCacheAndThePathsAndTheNextStartKeepsThem)
{
    const auto samples = home.getChildFile ("My Samples");
    const auto library = home.getChildFile ("Backup/iTunes Library copy.xml");
    ASSERT_TRUE (samples.createDirectory());
    ASSERT_TRUE (library.getParentDirectory().createDirectory() && library.replaceWithText ("<plist version=\"1.0\"><dict/></plist>"));

    startProgram (ZINDO_EXECUTABLE);
    ASSERT_TRUE (waitForWindow ({ "menuButton" })) << output();
    ASSERT_TRUE (openPreferences()) << "no preferences buttons";
    ASSERT_TRUE (clickAndWaitFor ("General", [&] { return comboText ("bpmRangePresets") == "Standard (75 - 150)"; }))
        << "no tempo range list on the General page";

    // 60 % of the memory, in MB dropping the low 20 bits of the bytes, shown in GB above 1000.
    const auto megabytes = (juce::uint64) std::llround ((double) ((juce::uint64) juce::SystemStats::getMemorySizeInMegabytes() << 20) * 0.6) >> 20;
    const auto size = megabytes > 1000 ? juce::String ((double) megabytes / 1024.0, 2) + "GB" : juce::String ((juce::int64) megabytes) + "MB";
    EXPECT_TRUE (showsText ("audioCacheLabel", "Always cache audio in memory (max. " + size + "):"))
        << lastBlockLines ("preferencesText\taudioCacheLabel").joinIntoString ("\n");

    // "BPM" off: the buttons' row keeps the other three analyses.
    ASSERT_FALSE (lastBlockLines ("preferencesButton\tBPM\t").isEmpty());
    ASSERT_TRUE (click (placeOf (lastBlockLines ("preferencesButton\tBPM\t")[0])));

    // The fast range, from the list.
    const auto list = placeOf (lastBlockLines ("preferencesCombo\tbpmRangePresets\t")[0]);
    ASSERT_TRUE (click (list) && waitFor ([&] { return readMenuItems().count ("Fast (100 - 200)") > 0; }, 60));
    ASSERT_TRUE (click (readMenuItems()["Fast (100 - 200)"]));
    ASSERT_TRUE (waitFor ([&] { return comboText ("bpmRangePresets") == "Fast (100 - 200)"; }, 60)) << comboText ("bpmRangePresets");

    // The cache toggle ends the row of its caption, where the controls end (the list's right edge).
    const auto cacheCaption = placeOf (lastBlockLines ("preferencesText\taudioCacheLabel\t")[0]);
    const int controlsRight = list.x + list.width;
    ASSERT_TRUE (click ({ controlsRight - 20, cacheCaption.y - 4, 20, 20, true }));

    // The path fields: left of their "Browse", on their caption's line; Return writes the text.
    const auto typeInto = [&] (const juce::String& caption, const juce::File& file) {
        const auto row = placeOf (lastBlockLines ("preferencesText\t" + caption + "\t")[0]);
        return click ({ controlsRight - 200, row.y, 20, 18, true }) && pressKeys ({ "ctrl+a" })
               && runTool ({ "xdotool", "type", "--delay", "20", file.getFullPathName() }) && pressKeys ({ "Return" });
    };
    ASSERT_TRUE (typeInto ("samplesDirectoryLabel", samples));
    ASSERT_TRUE (typeInto ("itunesLibraryLabel", library));

    // The store takes the changes a second later; the file is written when the program ends.
    juce::Thread::sleep (2500);
    ASSERT_TRUE (terminate());
    const std::map<juce::String, juce::String> expected {
        { "User Analysis Flags", "107" },
        { "BPM detection range", "100,200" },
        { "Audio Cache Limit", "0" },
        { "User Samples Directory", samples.getFullPathName() },
        { "itunesLibraryFile", library.getFullPathName() },
    };
    for (const auto& [name, value] : expected)
        EXPECT_EQ (storedValue (name), value) << name << "\n" << settingsFile().loadFileAsString();

    // The next start shows the range; its quit writes back what it read.
    startProgram (ZINDO_EXECUTABLE);
    ASSERT_TRUE (waitForWindow ({ "menuButton" })) << output();
    ASSERT_TRUE (openPreferences());
    ASSERT_TRUE (clickAndWaitFor ("General", [&] { return comboText ("bpmRangePresets") == "Fast (100 - 200)"; }))
        << "the range shows " << comboText ("bpmRangePresets");
    ASSERT_TRUE (terminate());
    for (const auto& [name, value] : expected)
        EXPECT_EQ (storedValue (name), value) << name << " after the second start";
}

TEST_F (PreferencesRoad, TheWindowShowsNinePagesAndAChangedSettingComesBackAtTheNextStart)
{
    startProgram (ZINDO_EXECUTABLE);
    ASSERT_TRUE (waitForWindow ({ "menuButton" })) << output();
    ASSERT_TRUE (openPreferences()) << "no preferences buttons";

    const auto buttons = lastBlockLines ("preferencesButton\t");
    const juce::StringArray expected { "General", "Audio", "Vinyl/CD", "Display", "Recording", "Keyboard", "MIDI", "Remote", "Video" };
    juce::StringArray names;
    for (const auto& line : buttons)
        if (const auto name = juce::StringArray::fromTokens (line, "\t", {})[1]; expected.contains (name))
            names.add (name);
    ASSERT_EQ (names, expected) << buttons.joinIntoString ("\n");

    const auto first = placeOf (lastBlockLines ("preferencesButton\tGeneral\t")[0]);
    for (int i = 0; i < expected.size(); ++i)
    {
        const auto place = placeOf (lastBlockLines ("preferencesButton\t" + expected[i] + "\t")[0]);
        EXPECT_EQ (place.x - first.x, 62 * i) << expected[i];
        EXPECT_EQ (place.y, first.y) << expected[i];
        EXPECT_EQ (place.width, 62);
    }

    // Each page's title is read apart from its neighbours': it fits a box inside its button, or
    // it ends in an ellipsis and the button's tooltip tells it whole.
    std::optional<Place> previous;
    for (const auto& name : expected)
    {
        const auto lines = lastBlockLines ("preferencesLabel\t" + name + "\t");
        ASSERT_EQ (lines.size(), 1) << name << " tells no title:\n" << lastBlockLines ("preferencesLabel\t").joinIntoString ("\n");
        const auto fields = juce::StringArray::fromTokens (lines[0], "\t", {});
        ASSERT_GE (fields.size(), 5) << lines[0];
        const auto button = placeOf (lastBlockLines ("preferencesButton\t" + name + "\t")[0]);
        const auto words = juce::StringArray::fromTokens (fields[4], " ", {});
        const Place box { words[0].getIntValue(), words[1].getIntValue(), words[2].getIntValue(), words[3].getIntValue(), true };
        EXPECT_TRUE (box.x > button.x && box.x + box.width < button.x + button.width) << name << ": " << lines[0];
        if (fields[2] == "ellipsis")
            EXPECT_EQ (fields.size() > 5 ? fields[5] : juce::String(), name) << name << " is cut without its tooltip";
        else
            EXPECT_LE (fields[3].getIntValue(), box.width) << name << " needs more than its box: " << lines[0];
        if (previous.has_value())
            EXPECT_GE (box.x - (previous->x + previous->width), 4) << name << " touches the title before it";
        ASSERT_GE (fields.size(), 8) << lines[0];
        const auto text = juce::Colour::fromString (fields[6].substring (1)), behind = juce::Colour::fromString (fields[7].substring (1));
        EXPECT_GE (zindo::test::contrastRatio (text, behind), 4.5) << name << "'s title, " << fields[6] << " on " << fields[7];
        previous = box;
    }

    // Every text of every page, its sliders' values ("2 s", "1 %") and its lists' texts
    // included, stands out from what it is drawn on.
    for (const auto& name : expected)
    {
        const auto colours = [&] { return lastBlockLines ("preferencesColour\t" + name + "\t"); };
        ASSERT_TRUE (clickAndWaitFor (name, [&] { return ! lastBlockLines ("preferencesPage\t" + name).isEmpty(); })) << name << " does not show";
        for (const auto& line : colours())
        {
            const auto fields = juce::StringArray::fromTokens (line, "\t", {});
            ASSERT_EQ (fields.size(), 6) << line;
            const auto text = juce::Colour::fromString (fields[4].substring (1)), behind = juce::Colour::fromString (fields[5].substring (1));
            EXPECT_GE (zindo::test::contrastRatio (text, behind), 4.5) << name << ": \"" << fields[3] << "\" of " << fields[2] << ", "
                                                                      << fields[4] << " on " << fields[5];
        }
    }
    EXPECT_FALSE (lastBlockLines ("preferencesColour\tVideo\t").isEmpty());

    // The video page: its row's caption, and the tick box at the right edge of the row.
    ASSERT_TRUE (clickAndWaitFor ("Video", [&] { return ! lastBlockLines ("preferencesText\tActivate Video\tActivate Video:\t").isEmpty(); }))
        << "no \"Activate Video\" row";
    const auto caption = placeOf (lastBlockLines ("preferencesText\tActivate Video\t")[0]);
    // The caption takes half of the 540-pixel column; the 20 x 20 box ends at the column's edge.
    const Place box { caption.x + 2 * caption.width - 20, caption.y + 6, 20, 20, true };
    ASSERT_TRUE (click (box));

    // The store takes the change a second later; the file is written when the program ends.
    juce::Thread::sleep (2500);
    ASSERT_TRUE (terminate());
    EXPECT_EQ (storedValue ("Activate Video"), "0") << settingsFile().loadFileAsString();
    EXPECT_TRUE (storedValue ("audioDeviceManager").isNotEmpty() || ! settingsFile().loadFileAsString().contains ("audioDeviceState"));

    // The next start reads it, and a save writes what it read.
    startProgram (ZINDO_EXECUTABLE);
    ASSERT_TRUE (waitForWindow ({ "menuButton" })) << output();
    ASSERT_TRUE (openPreferences());
    ASSERT_TRUE (terminate());
    EXPECT_EQ (storedValue ("Activate Video"), "0");
    EXPECT_FALSE (settingsFile().loadFileAsString().contains ("\"audioDeviceState\""));
}

TEST_F (PreferencesRoad, TheRemotePageStartsTheRemoteAndATabletTheUserAllowsConnects)
{
    if (std::getenv ("ZINDO_IN_NAMESPACE") == nullptr)
        GTEST_SKIP() << "runs in a network namespace of its own (the test program_remote_road)";

    startProgram (ZINDO_EXECUTABLE);
    ASSERT_TRUE (waitForWindow ({ "menuButton", "playerDropZoneA" })) << output();
    ASSERT_TRUE (loadToneOnDeckA()) << "deck A did not take the track";
    ASSERT_NE (latest ("fam(Player)[0x1].PlayPause"), "true");
    ASSERT_TRUE (openPreferences()) << "no preferences buttons";
    ASSERT_TRUE (clickAndWaitFor ("Remote", [&] { return ! lastBlockLines ("preferencesText\tenablerLabel\tUse Remote Apps\t").isEmpty(); }));
    EXPECT_TRUE (lastBlockLines ("preferencesText\tstatusLabel\t").isEmpty()) << "off: no status";

    // The switch sits at the page's right edge, level with the label.
    const auto label = placeOf (lastBlockLines ("preferencesText\tenablerLabel\t")[0]);
    ASSERT_TRUE (click ({ label.x - 10 + 570, label.y - 4, 20, 20, true }));
    ASSERT_TRUE (waitFor ([&] { return ! lastBlockLines ("preferencesText\tstatusLabel\tDisconnected\t").isEmpty(); }, 30))
        << "the library did not load: " << output();

    // A tablet introduces itself; the user allows it in the question.
    juce::ChildProcess tablet;
    ASSERT_TRUE (tablet.start (juce::StringArray { ZINDO_PYTHON, ZINDO_FAKE_TABLET, "--items", "52" }));
    ASSERT_TRUE (waitFor ([] { return runTool ({ "xdotool", "search", "--name", "^Remote$" }); }, 30)) << "no question";
    juce::Thread::sleep (500);
    ASSERT_TRUE (runTool ({ "xdotool", "search", "--name", "^Remote$", "windowfocus" }));
    ASSERT_TRUE (pressKeys ({ "Return" }));

    ASSERT_TRUE (waitFor ([&] { return ! lastBlockLines ("preferencesText\tstatusLabel\tConnected\t").isEmpty(); }, 30));
    EXPECT_FALSE (lastBlockLines ("preferencesText\tdeviceLabel\tiPad-1\t").isEmpty());
    ASSERT_TRUE (waitFor ([&] { return ! tablet.isRunning(); }, 30));
    const auto said = tablet.readAllProcessOutput();
    EXPECT_TRUE (said.contains ("tablet: 52 items")) << said;
    // Its play button went through the tablet's MIDI mapping to deck A.
    EXPECT_TRUE (waitFor ([&] { return latest ("fam(Player)[0x1].PlayPause") == "true"; }, 30)) << "deck A did not start";
    EXPECT_TRUE (waitFor ([&] { return ! lastBlockLines ("preferencesText\tstatusLabel\tDisconnected\t").isEmpty(); }, 30))
        << "the tablet left";

    ASSERT_TRUE (terminate());
    EXPECT_EQ (storedValue ("KRELIX Enabled"), "1");
    EXPECT_TRUE (storedValue ("KRELIX Authorized Devices").contains ("0123456789abcdef")) << settingsFile().loadFileAsString();
}

// A tablet hangs up while the user is asked about it: the question goes away by itself, the
// page shows no connection, and the next tablet is asked about and connects.
TEST_F (PreferencesRoad, TheRemotePageTakesTheNextTabletAfterOneHangsUpBeforeTheUserAllowsIt)
{
    if (std::getenv ("ZINDO_IN_NAMESPACE") == nullptr)
        GTEST_SKIP() << "runs in a network namespace of its own (the test program_remote_road)";

    startProgram (ZINDO_EXECUTABLE);
    ASSERT_TRUE (waitForWindow ({ "menuButton", "playerDropZoneA" })) << output();
    ASSERT_TRUE (openPreferences()) << "no preferences buttons";
    ASSERT_TRUE (clickAndWaitFor ("Remote", [&] { return ! lastBlockLines ("preferencesText\tenablerLabel\tUse Remote Apps\t").isEmpty(); }));
    const auto label = placeOf (lastBlockLines ("preferencesText\tenablerLabel\t")[0]);
    ASSERT_TRUE (click ({ label.x - 10 + 570, label.y - 4, 20, 20, true }));
    ASSERT_TRUE (waitFor ([&] { return ! lastBlockLines ("preferencesText\tstatusLabel\tDisconnected\t").isEmpty(); }, 30))
        << "the library did not load: " << output();

    const auto hangUp = home.getChildFile ("hang-up");
    juce::ChildProcess leaving;
    ASSERT_TRUE (leaving.start (juce::StringArray { ZINDO_PYTHON, ZINDO_FAKE_TABLET, "--name", "iPad-0", "--hang-up-when", hangUp.getFullPathName() }));
    ASSERT_TRUE (waitFor ([] { return runTool ({ "xdotool", "search", "--name", "^Remote$" }); }, 30)) << "no question";
    ASSERT_TRUE (hangUp.create());
    ASSERT_TRUE (waitFor ([&] { return ! leaving.isRunning(); }, 30));
    EXPECT_TRUE (leaving.readAllProcessOutput().contains ("tablet: hung up"));
    EXPECT_TRUE (waitFor ([] { return ! runTool ({ "xdotool", "search", "--name", "^Remote$" }); }, 30))
        << "the question stayed after the tablet left";
    EXPECT_TRUE (lastBlockLines ("preferencesText\tstatusLabel\tConnected\t").isEmpty());

    juce::ChildProcess tablet;
    ASSERT_TRUE (tablet.start (juce::StringArray { ZINDO_PYTHON, ZINDO_FAKE_TABLET, "--items", "52" }));
    ASSERT_TRUE (waitFor ([] { return runTool ({ "xdotool", "search", "--name", "^Remote$" }); }, 30)) << "the next tablet was not asked about";
    juce::Thread::sleep (500);
    ASSERT_TRUE (runTool ({ "xdotool", "search", "--name", "^Remote$", "windowfocus" }));
    ASSERT_TRUE (pressKeys ({ "Return" }));
    EXPECT_TRUE (waitFor ([&] { return ! lastBlockLines ("preferencesText\tstatusLabel\tConnected\t").isEmpty(); }, 30));
    EXPECT_FALSE (lastBlockLines ("preferencesText\tdeviceLabel\tiPad-1\t").isEmpty());
    ASSERT_TRUE (waitFor ([&] { return ! tablet.isRunning(); }, 30));
    EXPECT_TRUE (tablet.readAllProcessOutput().contains ("tablet: 52 items"));
    ASSERT_TRUE (terminate());
}

TEST_F (PreferencesRoad, TheRemotePageLetsATabletBrowseTheCollectionAndLoadATrackOnDeckA)
{
    if (std::getenv ("ZINDO_IN_NAMESPACE") == nullptr)
        GTEST_SKIP() << "runs in a network namespace of its own (the test program_remote_road)";

    // The track goes into the collection through deck B; deck A stays empty for the tablet.
    startProgram (ZINDO_EXECUTABLE);
    ASSERT_TRUE (waitForWindow ({ "menuButton", "playerDropZoneA", "playerDropZoneB" })) << output();
    ASSERT_TRUE (loadToneOn ("playerDropZoneB", "fam(Player)[0x2].Loaded")) << "deck B did not take the track";
    ASSERT_NE (latest ("fam(Player)[0x1].Loaded"), "true");

    // The tablet browses the collection over HTTP, asks for its first track on deck A, then
    // presses play.
    juce::ChildProcess tablet;
    ASSERT_TRUE (connectTablet (tablet, { "--items", "52", "--browse" })) << output();
    ASSERT_TRUE (waitFor ([&] { return ! tablet.isRunning(); }, 60));
    const auto said = tablet.readAllProcessOutput();
    EXPECT_TRUE (said.contains ("tablet: unreadable <error>Parsing</error>")) << said;
    EXPECT_TRUE (said.contains ("tablet: total 1")) << said;
    EXPECT_TRUE (said.contains ("tablet: page tone440")) << said;
    EXPECT_TRUE (said.contains ("tablet: loadA ")) << said;
    EXPECT_TRUE (waitFor ([&] { return latest ("fam(Player)[0x1].Loaded") == "true"; }, 30)) << "deck A did not take the track";
    EXPECT_TRUE (waitFor ([&] { return latest ("fam(Player)[0x1].PlayPause") == "true"; }, 30)) << "deck A did not start";
    ASSERT_TRUE (terminate());
}

// The tablet asks to hear deck A's track in the preview player: the tool dock's preview plays it
// (the program says so to the tablet and on its PreviewState control), and the tablet's pause
// stops it.
TEST_F (PreferencesRoad, TheRemotePageLetsATabletPreviewATrackAndPauseThePreview)
{
    if (std::getenv ("ZINDO_IN_NAMESPACE") == nullptr)
        GTEST_SKIP() << "runs in a network namespace of its own (the test program_remote_road)";

    startProgram (ZINDO_EXECUTABLE);
    ASSERT_TRUE (waitForWindow ({ "menuButton", "playerDropZoneA", "playerDropZoneB" })) << output();
    ASSERT_TRUE (loadToneOn ("playerDropZoneB", "fam(Player)[0x2].Loaded")) << "deck B did not take the track";

    juce::ChildProcess tablet;
    ASSERT_TRUE (connectTablet (tablet, { "--items", "52", "--browse", "--preview" })) << output();
    ASSERT_TRUE (waitFor ([&] { return ! tablet.isRunning(); }, 120));
    const auto said = tablet.readAllProcessOutput();
    EXPECT_TRUE (said.contains ("tablet: preview plays")) << said;
    EXPECT_TRUE (said.contains ("tablet: preview stopped")) << said;
    EXPECT_TRUE (said.contains ("tablet: stopped")) << said;

    // The preview control: playing (2), then off (0) after the pause.
    const auto states = previewStates();
    const auto playing = states.indexOf ("2");
    EXPECT_GE (playing, 0) << states.joinIntoString (" ");
    EXPECT_GE (states.indexOf ("0", false, playing + 1), 0) << states.joinIntoString (" ");
    ASSERT_TRUE (terminate());
}

// A tablet browsing the iTunes library loads one of its tracks on deck A: the program reads the
// library (80,001 tracks, a second or more) behind its progress window, which shows and lets the
// program answer the window system while it reads, and then the deck holds the track and the
// tablet plays it.
TEST_F (PreferencesRoad, TheRemotePageLetsATabletLoadAnITunesTrackBehindTheLibrarysProgressWindow)
{
    if (std::getenv ("ZINDO_IN_NAMESPACE") == nullptr)
        GTEST_SKIP() << "runs in a network namespace of its own (the test program_remote_road)";

    const auto tone = writeTone();
    ASSERT_NE (tone, juce::File());
    const auto library = home.getChildFile ("Music/iTunes/iTunes Music Library.xml");
    ASSERT_TRUE (library.getParentDirectory().createDirectory());
    {
        juce::ChildProcess maker;
        ASSERT_TRUE (maker.start (juce::StringArray { ZINDO_PYTHON, ZINDO_ITUNES_LIBRARY_MAKER, library.getFullPathName(), "road", "80000",
                                                      tone.getFullPathName() }));
        ASSERT_TRUE (maker.waitForProcessToFinish (120000) && maker.getExitCode() == 0) << maker.readAllProcessOutput();
    }

    startProgram (ZINDO_EXECUTABLE);
    ASSERT_TRUE (waitForWindow ({ "menuButton", "playerDropZoneA" })) << output();
    const auto probe = readPlaces()["playerDropZoneA"];
    ASSERT_GT (probe.width, 0);
    XdndSource hover;
    ASSERT_TRUE (hover.isOpen());

    juce::ChildProcess tablet;
    // The tablet presses play once the user would see deck A loaded: when the test says so.
    const auto loadedMark = home.getChildFile ("deck-a-loaded");
    ASSERT_TRUE (connectTablet (tablet, { "--items", "52", "--itunes", "tone440", "--play-when", loadedMark.getFullPathName() }))
        << output();

    // The library's window, looked for on the screen as often as the tool can: the program
    // answers an X event (a hovering drag over deck A) while it shows.
    const auto windowShows = [] { return runTool ({ "xdotool", "search", "--name", "^Loading iTunes Library" }); };
    const auto lookingEnds = juce::Time::getMillisecondCounter() + 180000;
    bool seen = false;
    while (! seen && tablet.isRunning() && juce::Time::getMillisecondCounter() < lookingEnds)
        seen = windowShows();
    ASSERT_TRUE (seen) << "no progress window: " << tablet.readAllProcessOutput();
    const auto answered = hover.answerTime (probe.centreX(), probe.centreY(), std::chrono::seconds (5));
    const bool stillShown = windowShows();
    EXPECT_GT (answered, 0.0) << "the program did not answer while the library was read";
    std::cout << "[ figure ] a hovering drag answered in " << answered << " ms while the library was read"
              << (stillShown ? "" : " (the window had gone when it was answered)") << "\n";
    ASSERT_TRUE (waitFor ([&] { return ! windowShows(); }, 120)) << "the progress window stays";

    EXPECT_TRUE (waitFor ([&] { return latest ("fam(Player)[0x1].Loaded") == "true"; }, 120)) << "deck A did not take the iTunes track";
    EXPECT_EQ (latest ("fam(Player)[0x1].TrackTitle"), "tone440");
    ASSERT_TRUE (loadedMark.create());
    ASSERT_TRUE (waitFor ([&] { return ! tablet.isRunning(); }, 120));
    const auto said = tablet.readAllProcessOutput();
    EXPECT_TRUE (said.contains ("tablet: itunes ready")) << said;
    EXPECT_TRUE (said.contains ("tablet: itunes total 1")) << said;
    EXPECT_TRUE (said.contains ("tablet: itunes page tone440")) << said;
    EXPECT_TRUE (waitFor ([&] { return latest ("fam(Player)[0x1].PlayPause") == "true"; }, 30)) << "deck A did not start";
    EXPECT_FALSE (output().contains ("could not be read")) << output();
    ASSERT_TRUE (terminate());
}

TEST_F (PreferencesRoad, TheAudioPageSetsTheRateTheOutputPairsAndTheLimiterAndTheNextStartShowsThem)
{
    startProgram (ZINDO_EXECUTABLE);
    ASSERT_TRUE (waitForWindow ({ "menuButton" })) << output();
    ASSERT_TRUE (openAudioPage()) << "no Audio page";
    EXPECT_TRUE (showsText ("bufferSizeLabel", "Buffer size : 512 samples (11.6 ms)"));
    EXPECT_EQ (comboText ("outputChannelPairsDropDown1"), "Output 1/Output 2");
    EXPECT_EQ (comboText ("outputChannelPairsDropDown2"), "Output 3/Output 4");
    EXPECT_EQ (comboText ("leftInputChannelPairsDropDown"), "Input 1/Input 2");
    EXPECT_EQ (comboText ("AudioRoutingSelector"), "Dual Stereo"); // the first start's default

    // 48 kHz: the device reopens at that rate, which the buffer's duration shows.
    ASSERT_TRUE (clickAndWaitFor ("48000Hz", [&] { return showsText ("bufferSizeLabel", "Buffer size : 512 samples (10.7 ms)"); }))
        << lastBlockLines ("preferencesText\tbufferSizeLabel").joinIntoString ("\n");

    // The first output on the card's second pair: the second output takes the first pair.
    ASSERT_TRUE (click (placeOf (lastBlockLines ("preferencesCombo\toutputChannelPairsDropDown1\t")[0])));
    ASSERT_TRUE (waitFor ([&] { return readMenuItems().count ("Output 3/Output 4") > 0; }, 20)) << "the list did not open";
    ASSERT_TRUE (click (readMenuItems()["Output 3/Output 4"]));
    ASSERT_TRUE (waitFor ([&] { return comboText ("outputChannelPairsDropDown1") == "Output 3/Output 4"; }, 20));
    EXPECT_TRUE (waitFor ([&] { return comboText ("outputChannelPairsDropDown2") == "Output 1/Output 2"; }, 20));

    ASSERT_TRUE (click (placeOf (lastBlockLines ("preferencesButton\tenableLimiter\t")[0])));

    juce::Thread::sleep (2500);
    ASSERT_TRUE (terminate());
    EXPECT_TRUE (storedValue ("audioDeviceManager").contains ("audioDeviceRate=\"48000")) << storedValue ("audioDeviceManager");
    EXPECT_EQ (storedValue ("limiterEnabled"), "0");
    EXPECT_EQ (storedValue ("outputChannelOrder"), "6"); // 2 1 3 4

    // The next start opens the device as it was chosen, and the page shows it.
    startProgram (ZINDO_EXECUTABLE);
    ASSERT_TRUE (waitForWindow ({ "menuButton" })) << output();
    ASSERT_TRUE (openAudioPage());
    EXPECT_TRUE (waitFor ([&] { return showsText ("bufferSizeLabel", "Buffer size : 512 samples (10.7 ms)"); }, 20));
    EXPECT_EQ (comboText ("outputChannelPairsDropDown1"), "Output 3/Output 4");
    EXPECT_EQ (comboText ("outputChannelPairsDropDown2"), "Output 1/Output 2");
    ASSERT_TRUE (terminate());
    EXPECT_EQ (storedValue ("limiterEnabled"), "0");
}

TEST_F (PreferencesRoad, WithoutTheTabletLibraryTheRemotePageSaysWhichFileIsMissing)
{
    // The program alone in a folder of its own (a hard link where the file system allows one):
    // the libraries it links are found by their full paths, the tablet library would be beside it.
    const juce::File shipped (ZINDO_EXECUTABLE);
    const auto folder = shipped.getParentDirectory().getSiblingFile ("alone-" + juce::String (getpid()));
    ASSERT_TRUE (folder.createDirectory());
    const auto program = folder.getChildFile (shipped.getFileName());
    const bool copied = link (shipped.getFullPathName().toRawUTF8(), program.getFullPathName().toRawUTF8()) == 0
                        || (shipped.copyFileTo (program) && program.setExecutePermission (true));
    struct Remover
    {
        ~Remover() { folder.deleteRecursively(); }
        juce::File folder;
    } remover { folder };
    ASSERT_TRUE (copied);
    ASSERT_FALSE (folder.getChildFile ("Krelix.so").exists());

    startProgram (program.getFullPathName().toRawUTF8());
    ASSERT_TRUE (waitForWindow ({ "menuButton" })) << output();
    ASSERT_TRUE (openPreferences()) << "no preferences buttons";
    ASSERT_TRUE (clickAndWaitFor ("Remote", [&] { return ! lastBlockLines ("preferencesText\tenablerLabel\tUse Remote Apps\t").isEmpty(); }));

    const auto label = placeOf (lastBlockLines ("preferencesText\tenablerLabel\t")[0]);
    ASSERT_TRUE (click ({ label.x - 10 + 570, label.y - 4, 20, 20, true }));
    EXPECT_TRUE (waitFor ([&] { return ! lastBlockLines ("preferencesText\tstatusLabel\tCan't find Krelix.so.\t").isEmpty(); }, 30))
        << lastBlockLines ("preferencesText\t").joinIntoString ("\n");

    // The switch went back off: the next start keeps it off.
    juce::Thread::sleep (1500);
    ASSERT_TRUE (terminate());
    EXPECT_EQ (storedValue ("KRELIX Enabled"), "0") << settingsFile().loadFileAsString();
}

} // namespace

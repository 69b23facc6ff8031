// Files dropped from a file manager (the X drag-and-drop protocol) on the shipped program, as a
// DJ drops them: once each, at the centre of every deck's panel and every sampler pad, in the two
// decks, four decks and samplers modes, on screens of 1280 x 720 and 1920 x 1080, each on an X
// server the test starts itself. A drop the program lets pass fails; one it cannot take (a text
// file, a folder) says why in the window. A clip dropped on a deck's waveform, from a file manager
// or as a row of the browser, loads the deck, or, with "Separate Audio/Video loading" ticked, the
// deck's video only.

#include "RunningProgram.h"
#include "XdndSource.h"

#include "support/Signals.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstdlib>
#include <iostream>
#include <tuple>

namespace
{

using zindo::test::Place;
using zindo::test::waitFor;

enum class Mode
{
    twoDecks,
    fourDecks,
    samplers
};

struct Target
{
    juce::String place;  // the element of the layout dump the drop aims at the centre of
    juce::String loaded; // the control that says the drop was loaded
};

juce::String deckCode (char letter) { return juce::String ("0x") + juce::String (letter - 'A' + 1); }

std::vector<Target> targetsOf (Mode mode)
{
    std::vector<Target> targets;
    const juce::String letters = mode == Mode::fourDecks ? "ABCD" : "AB";

    for (auto letter : letters)
        targets.push_back ({ juce::String ("deckDropZone") + letter, "fam(Player)[" + deckCode ((char) letter) + "].Loaded" });

    if (mode == Mode::samplers)
        for (int sampler = 1; sampler <= 2; ++sampler)
            for (int pad = 1; pad <= 8; ++pad)
                targets.push_back ({ "S" + juce::String (sampler) + "P" + juce::String (pad) + "-PadZone",
                                     "fam(Sampler)[0x" + juce::String (sampler) + "].Pad" + juce::String (pad) + "Loaded" });

    return targets;
}

/** The program on an X server of the test's own, of the size screenSize gives. */
class ProgramOnItsOwnScreen : public zindo::test::RunningProgram
{
protected:
    virtual std::pair<int, int> screenSize() const { return { 1920, 1080 }; }

    void SetUp() override
    {
        RunningProgram::SetUp();
        const auto [width, height] = screenSize();
        ASSERT_TRUE (startServer (width, height)) << home.getChildFile ("xvfb.out").loadFileAsString();
        // The program, xdotool and the file manager all find this server.
        setenv ("DISPLAY", display.toRawUTF8(), 1);
    }

    void TearDown() override
    {
        RunningProgram::TearDown();

        if (server > 0)
        {
            kill (server, SIGTERM);
            waitpid (server, nullptr, 0);
        }
    }

    bool startServer (int width, int height)
    {
        int fds[2];

        if (pipe (fds) != 0)
            return false;

        const std::string screen = std::to_string (width) + "x" + std::to_string (height) + "x24";
        auto environment = zindo::test::programEnvironment();
        const auto fd = std::to_string (fds[1]);
        // The pipe's writing end stays open in the server (posix_spawn keeps descriptors without
        // close-on-exec), which writes the display number there once it listens.
        server = zindo::test::spawnProgram ("/usr/bin/Xvfb", { "-displayfd", fd, "-screen", "0", screen, "-nolisten", "tcp", "-noreset" },
                                            environment, home.getChildFile ("xvfb.out"));
        close (fds[1]);
        std::string number;
        char c = 0;

        while (server > 0 && read (fds[0], &c, 1) == 1 && c != '\n')
            number += c;

        close (fds[0]);
        display = ":" + juce::String (number);
        return ! number.empty();
    }

    static juce::File writeTone (const juce::File& file, double frequency, double seconds = 4.0)
    {
        constexpr double rate = 44100.0;
        const int count = (int) (seconds * rate);
        const auto sine = zindo::test::makeSine (frequency, rate, count, 0.5);
        juce::AudioBuffer<float> buffer (2, count);

        for (int channel = 0; channel < 2; ++channel)
            buffer.copyFrom (channel, 0, sine.data(), count);

        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (file), rate, 2, 16, {}, 0));

        if (writer == nullptr || ! writer->writeFromAudioSampleBuffer (buffer, 0, count))
            return {};

        return file;
    }

    /** Waits until the dump shows every named place, visible. */
    bool waitForVisible (const juce::StringArray& names, int seconds = 120)
    {
        return waitFor ([&] {
            const auto places = readPlaces();
            for (const auto& name : names)
                if (places.count (name) == 0 || ! places.at (name).visible)
                    return false;
            return true;
        }, seconds);
    }

    /** The reasons the window shows for drops it did not take. */
    juce::StringArray refusals() const
    {
        juce::StringArray texts;
        for (const auto& line : juce::StringArray::fromLines (layoutDump().loadFileAsString()))
            if (line.startsWith ("dropRefusal\t"))
                texts.addIfNotAlreadyThere (line.fromFirstOccurrenceOf ("\t", false, false).upToFirstOccurrenceOf ("\t", false, false));
        return texts;
    }

    juce::String display;
    pid_t server = -1;
};

class OutsideDrops : public ProgramOnItsOwnScreen,
                     public ::testing::WithParamInterface<std::tuple<Mode, std::pair<int, int>>>
{
protected:
    std::pair<int, int> screenSize() const override { return std::get<1> (GetParam()); }
};

using OutsideDropsAt1920 = ProgramOnItsOwnScreen;

TEST_P (OutsideDrops, EachDropOnADecksPanelOrAPadLoadsItOnce)
{
    const auto mode = std::get<0> (GetParam());
    const auto [width, height] = std::get<1> (GetParam());
    const auto size = juce::String (width) + " x " + juce::String (height);
    startProgram (ZINDO_EXECUTABLE);
    ASSERT_TRUE (waitForWindow ({ "deckDropZoneA", "deckDropZoneB", "quadDecksButton", "samplersButton" })) << output();

    // The mode's own button, pressed once, and the targets it shows.
    const auto targets = targetsOf (mode);
    juce::StringArray shown;
    for (const auto& target : targets)
        shown.add (target.place);

    if (mode != Mode::twoDecks)
        ASSERT_TRUE (zindo::test::click (readPlaces()[mode == Mode::fourDecks ? "quadDecksButton" : "samplersButton"]));

    ASSERT_TRUE (waitForVisible (shown)) << "the mode's decks and pads did not show at " << size;
    // The layout settles in a pass or two after the switch.
    juce::Thread::sleep (1000);
    const auto places = readPlaces();

    zindo::test::XdndSource fileManager;
    ASSERT_TRUE (fileManager.isOpen());
    int taken = 0;
    double hertz = 220.0;

    for (const auto& target : targets)
    {
        // A track of its own for each target, as a DJ fills the decks and pads.
        const auto tone = writeTone (home.getChildFile (target.place + ".wav"), hertz += 20.0);
        ASSERT_TRUE (tone.existsAsFile());
        const auto& place = places.at (target.place);
        EXPECT_TRUE (fileManager.drop ({ tone.getFullPathName().toStdString() }, place.centreX(), place.centreY(), std::chrono::seconds (30)))
            << target.place << ": the drop was not finished";
        const bool loaded = waitFor ([&] { return latest (target.loaded) == "true"; }, 60);
        EXPECT_TRUE (loaded) << target.place << " at " << size << " took no drop; the window said: "
                             << refusals().joinIntoString (" | ");
        taken += loaded ? 1 : 0;
    }

    std::cout << "drops taken at " << size << ": " << taken << "/" << targets.size() << "\n";
    EXPECT_TRUE (refusals().isEmpty()) << refusals().joinIntoString (" | ");
}

TEST_F (OutsideDropsAt1920, WhatADeckCannotTakeItSaysWhy)
{
    const auto notes = home.getChildFile ("notes.txt");
    ASSERT_TRUE (notes.replaceWithText ("a set list"));
    const auto folder = home.getChildFile ("crate");
    ASSERT_TRUE (folder.createDirectory());

    startProgram (ZINDO_EXECUTABLE);
    ASSERT_TRUE (waitForWindow ({ "deckDropZoneA", "deckDropZoneB" })) << output();
    const auto places = readPlaces();
    zindo::test::XdndSource fileManager;
    ASSERT_TRUE (fileManager.isOpen());

    const std::tuple<juce::File, const char*, const char*> cases[] = { { notes, "deckDropZoneA", "is not a track file" },
                                                                        { folder, "deckDropZoneB", "A folder cannot be loaded here" } };

    for (const auto& [file, zone, reason] : cases)
    {
        const auto& place = places.at (zone);
        fileManager.drop ({ file.getFullPathName().toStdString() }, place.centreX(), place.centreY(), std::chrono::seconds (30));
        EXPECT_TRUE (waitFor ([&, reason = juce::String (reason)] { return refusals().joinIntoString ("|").contains (reason); }, 30))
            << zone << ": the window said " << refusals().joinIntoString (" | ");
    }

    EXPECT_TRUE (refusals().joinIntoString ("|").contains ("notes.txt"));
    EXPECT_FALSE (valuesOf ("fam(Player)[0x1].Loaded").contains ("true"));
    EXPECT_FALSE (valuesOf ("fam(Player)[0x2].Loaded").contains ("true"));
}

TEST_F (OutsideDropsAt1920, TheTrackOfOneDeckDroppedOnTheOtherLoadsThereToo)
{
    const auto tone = writeTone (home.getChildFile ("tone440.wav"), 440.0);
    ASSERT_TRUE (tone.existsAsFile());
    startProgram (ZINDO_EXECUTABLE);
    ASSERT_TRUE (waitForWindow ({ "deckDropZoneA", "deckDropZoneB" })) << output();
    const auto places = readPlaces();

    for (const auto& [zone, deck] : { std::pair { "deckDropZoneA", "0x1" }, std::pair { "deckDropZoneB", "0x2" } })
    {
        zindo::test::XdndSource fileManager;
        ASSERT_TRUE (fileManager.isOpen());
        const auto& place = places.at (zone);
        EXPECT_TRUE (fileManager.drop ({ tone.getFullPathName().toStdString() }, place.centreX(), place.centreY(), std::chrono::seconds (30)))
            << zone << ": the window did not finish the drop within 30 s";
        EXPECT_TRUE (waitFor ([&, deck = juce::String (deck)] { return latest ("fam(Player)[" + deck + "].Loaded") == "true"; }, 60))
            << zone << " took no drop; the window said: " << refusals().joinIntoString (" | ");
    }
}

/** A clip of the given colour with a tone under it, made with ffmpeg; empty when it could not be
    made. */
juce::File writeClip (const juce::File& file, const char* colour)
{
    juce::ChildProcess ffmpeg;
    const juce::StringArray arguments { "ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                        juce::String ("color=c=") + colour + ":size=320x240:rate=25:duration=6", "-f", "lavfi", "-i",
                                        "sine=frequency=660:sample_rate=44100:duration=6", "-c:v", "mpeg4", "-q:v", "2", "-c:a", "aac",
                                        "-shortest", file.getFullPathName() };
    const bool made = ffmpeg.start (arguments, 0) && ffmpeg.waitForProcessToFinish (60000) && ffmpeg.getExitCode() == 0;
    return made && file.existsAsFile() ? file : juce::File();
}

/** How the second clip reaches deck A's waveform. */
enum class Road
{
    fromAFileManager,
    rowOfTheBrowser
};

class WaveformDrops : public ProgramOnItsOwnScreen,
                      public ::testing::WithParamInterface<Road>
{
protected:
    /** The browser's row of the title, as the last dump shows it; no width when none shows. */
    Place browserRow (const juce::String& title) const
    {
        for (const auto& line : lastBlockLines ("browserTrackRow\t"))
            if (line.contains ("\tTitle=" + title + "\t"))
            {
                const auto numbers = juce::StringArray::fromTokens (juce::StringArray::fromTokens (line, "\t", {})[2], " ", {});
                return { numbers[0].getIntValue(), numbers[1].getIntValue(), numbers[2].getIntValue(), numbers[3].getIntValue(), true };
            }
        return {};
    }

    bool dropOn (const Place& place, const juce::File& file)
    {
        zindo::test::XdndSource fileManager;
        return fileManager.isOpen()
               && fileManager.drop ({ file.getFullPathName().toStdString() }, place.centreX(), place.centreY(), std::chrono::seconds (30));
    }

    bool deckAHolds (const juce::String& title) const
    {
        return latest ("fam(Player)[0x1].TrackTitle") == title && latest ("fam(Player)[0x1].Loaded") == "true";
    }

    /** Whether deck A's video window shows the colour at its centre (within a tolerance). */
    bool deckAsVideoShows (juce::Colour colour) const
    {
        const auto window = readPlaces()["videoPlayer1"];
        const auto screen = zindo::test::grabScreen();
        if (! window.visible || ! screen.isValid())
            return false;
        const auto shown = screen.getPixelAt (window.centreX(), window.centreY());
        return std::abs (shown.getRed() - colour.getRed()) < 40 && std::abs (shown.getGreen() - colour.getGreen()) < 40
               && std::abs (shown.getBlue() - colour.getBlue()) < 40;
    }

    /** Ticks "Separate Audio/Video loading" on the Video page and closes the preferences. */
    void tickSeparateLoading()
    {
        ASSERT_TRUE (openPreferences());
        ASSERT_TRUE (clickAndWaitFor ("Video", [&] { return ! lastBlockLines ("preferencesText\tSeparate Audio/Video loading\t").isEmpty(); }));
        const auto caption = placeOf (lastBlockLines ("preferencesText\tSeparate Audio/Video loading\t")[0]);
        // The tick box closes the caption's row, as wide again as the caption; ticked, it shows
        // the page's orange tick.
        const Place box { caption.x + 2 * caption.width - 20, caption.centreY() - 10, 20, 20, true };
        const auto ticked = [&] {
            const auto screen = zindo::test::grabScreen();
            int orange = 0;
            for (int y = box.y; y < box.y + box.height && screen.isValid(); ++y)
                for (int x = box.x; x < box.x + box.width; ++x)
                    if (const auto c = screen.getPixelAt (x, y); c.getRed() > 200 && c.getGreen() > 100 && c.getGreen() < 170 && c.getBlue() < 90)
                        ++orange;
            return orange >= 8;
        };
        ASSERT_FALSE (ticked()) << "the setting is on before the click";
        ASSERT_TRUE (zindo::test::click (box));
        ASSERT_TRUE (waitFor (ticked, 30)) << "the setting's box shows no tick";
        ASSERT_TRUE (zindo::test::pressKeys ({ "ctrl+comma" }));
    }
};

// Deck A's waveform lies under the deck's drop zone. Video loading on its own is what lets a VJ
// change the picture under a deck that plays on: the deck's security mode (on by default) keeps
// a playing deck from loading, while the waveform hands a dropped clip to the deck's video only.
TEST_P (WaveformDrops, AClipOnADecksWaveformLoadsTheDeckOrWhileVideoLoadsOnItsOwnTheDecksVideoOnly)
{
    // Long enough to play on through the preferences, however slowly the machine goes.
    const auto tone = writeTone (home.getChildFile ("tone.wav"), 330.0, 120.0);
    const auto firstClip = writeClip (home.getChildFile ("firstclip.mp4"), "blue");
    const auto videoOnly = writeClip (home.getChildFile ("videoonly.mp4"), "red");
    ASSERT_TRUE (tone.existsAsFile() && firstClip.existsAsFile() && videoOnly.existsAsFile()) << "ffmpeg made no clip";
    const auto blue = juce::Colours::blue, red = juce::Colours::red;

    startProgram (ZINDO_EXECUTABLE);
    ASSERT_TRUE (waitForWindow ({ "waveformZoneA", "playerDropZoneA", "playPauseSlotA" })) << output();
    ASSERT_TRUE (waitFor ([&] { return latest ("fam(Video)[0x1].VideoEngineStarted") == "true"; }, 120)) << "the video did not start";
    const auto waveform = readPlaces()["waveformZoneA"];
    // VIDEO in the toolbar shows the video bar with deck A's video window.
    ASSERT_TRUE (zindo::test::click (readPlaces()["videobarPosition"]));
    ASSERT_TRUE (waitFor ([&] { return readPlaces()["videoPlayer1"].visible; }, 60)) << "the video bar does not show";

    // Video loading with the deck (the setting's default): the deck takes each clip, then the tone.
    for (const auto& clip : { firstClip, videoOnly })
    {
        ASSERT_TRUE (dropOn (waveform, clip)) << "the window did not finish the drop";
        ASSERT_TRUE (waitFor ([&] { return deckAHolds (clip.getFileNameWithoutExtension()); }, 60))
            << "deck A took no clip; the window said: " << refusals().joinIntoString (" | ");
        ASSERT_TRUE (waitFor ([&] { return deckAsVideoShows (clip == firstClip ? blue : red); }, 60))
            << "deck A's video window does not show " << clip.getFileName();
    }
    ASSERT_TRUE (dropOn (waveform, tone));
    ASSERT_TRUE (waitFor ([&] { return deckAHolds ("tone"); }, 60)) << "deck A took no tone: " << latest ("fam(Player)[0x1].TrackTitle");
    // The red clip's picture goes with it.
    ASSERT_TRUE (waitFor ([&] { return ! deckAsVideoShows (red); }, 60)) << "deck A's video window keeps the red clip";

    ASSERT_TRUE (zindo::test::click (readPlaces()["playPauseSlotA"]));
    ASSERT_TRUE (waitFor ([&] { return latest ("fam(Player)[0x1].PlayPause") == "true"; }, 30)) << "deck A does not play";
    tickSeparateLoading();
    if (HasFatalFailure())
        return;

    // The clip again, from a file manager or as its row of the browser: deck A's video shows it,
    // and the deck plays its tone on.
    const auto loadingBefore = valuesOf ("fam(Player)[0x1].Loading").size();
    if (GetParam() == Road::fromAFileManager)
        ASSERT_TRUE (dropOn (waveform, videoOnly)) << "the window did not finish the drop";
    else
    {
        ASSERT_TRUE (waitFor ([&] { return browserRow ("videoonly").width > 0; }, 30)) << "the browser shows no row videoonly";
        ASSERT_TRUE (zindo::test::drag (browserRow ("videoonly"), waveform));
    }

    EXPECT_TRUE (waitFor ([&] { return deckAsVideoShows (red); }, 60)) << "deck A's video window does not show the red clip";
    // The plug-in hands the clip to the deck as well, which the playing deck does not take: its
    // load starts and ends, and it holds the tone still.
    EXPECT_TRUE (waitFor ([&] {
        const auto loading = valuesOf ("fam(Player)[0x1].Loading");
        return loading.size() > loadingBefore && loading[loading.size() - 1] == "false";
    }, 60)) << "deck A was not asked to load the clip";
    EXPECT_TRUE (deckAHolds ("tone")) << latest ("fam(Player)[0x1].TrackTitle");
    EXPECT_EQ (latest ("fam(Player)[0x1].PlayPause"), "true");
}

INSTANTIATE_TEST_SUITE_P (Roads, WaveformDrops, ::testing::Values (Road::fromAFileManager, Road::rowOfTheBrowser),
                          [] (const ::testing::TestParamInfo<Road>& info) {
                              return std::string (info.param == Road::fromAFileManager ? "FromAFileManager" : "RowOfTheBrowser");
                          });

std::string caseName (const ::testing::TestParamInfo<OutsideDrops::ParamType>& info)
{
    static const char* const names[] = { "TwoDecks", "FourDecks", "Samplers" };
    return std::string (names[(int) std::get<0> (info.param)]) + "At" + std::to_string (std::get<1> (info.param).first);
}

INSTANTIATE_TEST_SUITE_P (ModesAndSizes, OutsideDrops,
                          ::testing::Combine (::testing::Values (Mode::twoDecks, Mode::fourDecks, Mode::samplers),
                                              ::testing::Values (std::make_pair (1280, 720), std::make_pair (1920, 1080))),
                          caseName);

} // namespace

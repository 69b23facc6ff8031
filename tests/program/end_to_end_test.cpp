// The shipped program as a DJ meets it, on the X display the test runs on: the real executable
// with a home folder of its own and the Silent device, a track dragged from a file manager onto
// deck A and a sample onto a pad (the X drag-and-drop protocol), the mix recorder's button
// clicked, Return pressed to play the current deck, the deck's time display followed through the
// diagnostic control log, an empty pad clicked to take its sample from the playing deck, and the
// tone looked for in the recording the program wrote.

#include "RunningProgram.h"
#include "ScreenGrab.h"
#include "XdndSource.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_core/juce_core.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace
{

using zindo::test::click;
using zindo::test::Place;
using zindo::test::runTool;
using zindo::test::waitFor;

/** "mm:ss:mmm", with a leading "-" for the remaining time: milliseconds (absolute). */
std::optional<int> parseTrackTime (juce::String text)
{
    text = text.trim().trimCharactersAtStart ("-");
    const auto parts = juce::StringArray::fromTokens (text, ":", {});

    if (parts.size() != 3)
        return std::nullopt;

    return parts[0].getIntValue() * 60000 + parts[1].getIntValue() * 1000 + parts[2].getIntValue();
}

class EndToEnd : public zindo::test::RunningProgram
{
protected:
    void SetUp() override
    {
        RunningProgram::SetUp();
        track = home.getChildFile ("tone440.wav");
        writeTone (track, 440.0, 30.0);
        sample = home.getChildFile ("tone1000.wav");
        writeTone (sample, 1000.0, 5.0);
    }

    static void writeTone (const juce::File& file, double frequency, double seconds)
    {
        constexpr double rate = 44100.0;
        const auto count = (int) (seconds * rate);
        const auto sine = zindo::test::makeSine (frequency, rate, count, 0.5);
        juce::AudioBuffer<float> buffer (2, count);

        for (int channel = 0; channel < 2; ++channel)
            buffer.copyFrom (channel, 0, sine.data(), count);

        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (file), rate, 2, 16, {}, 0));
        ASSERT_NE (writer, nullptr);
        writer->writeFromAudioSampleBuffer (buffer, 0, count);
    }

    void startProgram() { RunningProgram::startProgram (ZINDO_EXECUTABLE); }

    bool logged (const juce::String& alias, const juce::String& value) const { return valuesOf (alias).contains (value); }

    juce::File track, sample;
};

TEST_F (EndToEnd, TracksDraggedOntoDeckAAndAPadLoadAndDeckAPlaysOnReturnIntoTheRecording)
{
    startProgram();

    // The skin is on screen with deck A's drop zone and the toolbar's record button.
    ASSERT_TRUE (waitFor ([this] {
        const auto places = readPlaces();
        return places.count ("playerDropZoneA") > 0 && places.count ("recordButton") > 0;
    })) << home.getChildFile ("run.out").loadFileAsString();

    // The window is mapped, and shows the layout the last dump holds.
    ASSERT_TRUE (runTool ({ "xdotool", "search", "--sync", "--onlyvisible", "--name", "^Zindo [0-9]" }));
    juce::Thread::sleep (1000);
    auto places = readPlaces();
    const auto zone = places["playerDropZoneA"];
    const auto record = places["recordButton"];
    ASSERT_TRUE (zone.visible);
    ASSERT_TRUE (record.visible);
    ASSERT_TRUE (places["playPauseSlotA"].visible) << "deck A's own play button shows";

    // A file manager drags the track onto deck A: the deck loads it and its display follows.
    auto fileManager = std::make_unique<zindo::test::XdndSource>();
    ASSERT_TRUE (fileManager->isOpen());
    ASSERT_TRUE (fileManager->drop ({ track.getFullPathName().toStdString() }, zone.centreX(), zone.centreY()));
    ASSERT_TRUE (waitFor ([this] { return logged ("fam(Player)[0x1].Loaded", "true"); }, 60));
    EXPECT_TRUE (logged ("fam(Player)[0x1].TrackTitle", "tone440"));
    EXPECT_TRUE (logged ("fam(Player)[0x1].TrackDurationTime", "00:30"));
    EXPECT_FALSE (logged ("fam(Player)[0x1].PlayPause", "true")) << "loading does not start the deck";

    // Record: the mix goes to a file from now on.
    ASSERT_TRUE (click (record));
    ASSERT_TRUE (waitFor ([this] { return logged ("fam(Recorder).Record", "true"); }, 90));

    // SAMPLERS: the samplers show under decks A and B, and a file dropped on a pad loads into
    // it (and does not play).
    ASSERT_TRUE (click (places["samplersButton"]));
    ASSERT_TRUE (waitFor ([this] { return readPlaces()["S1P1-Pad"].visible; }, 90));
    const auto pad = readPlaces()["S1P1-Pad"];
    ASSERT_TRUE (fileManager->drop ({ sample.getFullPathName().toStdString() }, pad.centreX(), pad.centreY()));
    ASSERT_TRUE (waitFor ([this] { return logged ("fam(Sampler)[0x1].Pad1Loaded", "true"); }, 60));
    EXPECT_FALSE (logged ("fam(Sampler)[0x1].Pad1Control", "true"));
    // The file manager is closed once its drops are done, as a user's is left alone.
    fileManager.reset();

    // Return plays the current deck, A: the clicks on the buttons left the keyboard to the desk.
    ASSERT_TRUE (runTool ({ "xdotool", "search", "--name", "^Zindo [0-9]", "windowfocus" }));
    ASSERT_TRUE (runTool ({ "xdotool", "key", "Return" }));
    ASSERT_TRUE (waitFor ([this] { return logged ("fam(Player)[0x1].PlayPause", "true"); }, 90));
    EXPECT_EQ (valuesOf ("fam(Recorder).Record").strings.getLast(), "true") << "Return did not reach the record button";

    // The time display runs: the elapsed time grows past two seconds and the remaining time
    // falls by as much, both under the current deck's address too.
    const auto latest = [this] (const juce::String& alias) -> int {
        const auto values = valuesOf (alias);
        const auto parsed = values.isEmpty() ? std::nullopt : parseTrackTime (values.strings.getLast());
        return parsed.value_or (-1);
    };
    ASSERT_TRUE (waitFor ([&] { return latest ("fam(Player)[0x1].TrackElapsedTime") >= 2500; }, 60));
    const auto elapsed = latest ("fam(Player)[0x1].TrackElapsedTime");
    const auto remaining = latest ("fam(Player)[0x1].TrackRemainingTime");
    EXPECT_NEAR (elapsed + remaining, 30000, 500);
    EXPECT_GE (latest ("fam(Player)[@].TrackElapsedTime"), 2500);
    EXPECT_TRUE (logged ("fam(Player)[@].PlayPause", "true"));

    // A click on an empty pad of sampler 1 takes its sample from deck A, as it plays.
    ASSERT_TRUE (click (readPlaces()["S1P2-Pad"]));
    EXPECT_TRUE (waitFor ([this] { return logged ("fam(Sampler)[0x1].Pad2Loaded", "true"); }, 60)) << "the empty pad took nothing from deck A";

    // Stop the recording, then quit as the system asks a program to.
    ASSERT_TRUE (click (record));
    ASSERT_TRUE (waitFor ([this] { return valuesOf ("fam(Recorder).Record").strings.getLast() == "false"; }, 90));
    ASSERT_EQ (kill (pid, SIGTERM), 0);
    int status = 0;
    ASSERT_TRUE (waitFor ([&] { return waitpid (pid, &status, WNOHANG) == pid; }, 60));
    pid = -1;
    EXPECT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == 0) << home.getChildFile ("run.out").loadFileAsString();

    // The recording holds the tone: its last two seconds before the stop are 440 Hz at the
    // track's level, nothing at another pitch.
    // Recordings go to the "Recordings" folder of the collection directory (the Music folder's
    // "Brelvox"), the default of "recBasePath".
    const auto recordings = home.getChildFile ("Music/Brelvox/Recordings").findChildFiles (juce::File::findFiles, false, "*.wav");
    ASSERT_EQ (recordings.size(), 1);
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (new juce::FileInputStream (recordings[0]), true));
    ASSERT_NE (reader, nullptr);
    const auto rate = reader->sampleRate;
    const auto span = (int) (2 * rate);
    ASSERT_GT (reader->lengthInSamples, span + (juce::int64) (rate / 2));
    juce::AudioBuffer<float> tail (2, span);
    reader->read (&tail, 0, span, reader->lengthInSamples - span - (juce::int64) (rate / 4), true, true);

    for (int channel = 0; channel < 2; ++channel)
    {
        const auto* samples = tail.getReadPointer (channel);
        const auto tone = zindo::test::goertzelLevelDb (samples, span, 440.0, rate);
        EXPECT_GT (tone, -20.0) << "channel " << channel;
        EXPECT_LT (zindo::test::goertzelLevelDb (samples, span, 1000.0, rate), tone - 40.0) << "channel " << channel;
    }
}

// A termination signal (the session ending, a kill) while the MENU button's menu is open: the
// menu closes and the program ends as it does without one, exit status 0. (The menu's modal loop
// held the request until the user closed it.)
TEST_F (EndToEnd, ATerminationSignalWhileAMenuIsOpenClosesItAndEndsTheProgram)
{
    startProgram();
    ASSERT_TRUE (waitForWindow ({ "menuButton" })) << output();

    ASSERT_TRUE (click (readPlaces()["menuButton"]) && waitFor ([&] { return ! readMenuItems().empty(); }, 60)) << "no menu";

    EXPECT_TRUE (terminate()) << "the program did not end well within a minute of the signal";
}

} // namespace

// A recording with video on, as a DJ makes it in the shipped program: "Record video output" set
// on the Video page (the notice that the audio format changed comes once and is answered), two
// decks playing video files dropped on them from a file manager, REC clicked. While it records,
// the Recording page shows the audio format forced to Ogg; after the second click on REC one
// WebM file remains in the recordings folder, holding the master's video and the Vorbis stream
// of the program's own recording, whose audio file is gone (keep-audio is off). No big file is
// written into the runtime folder, before REC or after; the recorder's frame pool exists in a
// private folder of the temporary folder only while it records. Each 40 ms slot of the
// recording is a frame of the file or one that the toolbar's warning counts as missed.

#include "RunningProgram.h"
#include "XdndSource.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <vector>

#include <sys/stat.h>

namespace
{

using namespace zindo::test;

class VideoRecordingRoad : public RunningProgram
{
protected:
    void SetUp() override
    {
        RunningProgram::SetUp();

        // Two clips of 30 s with a picture that moves and a tone, as a DJ's video files are.
        for (const auto& [name, tone] : { std::pair { "clipA.mp4", 440 }, std::pair { "clipB.mp4", 660 } })
        {
            const auto clip = home.getChildFile (name);
            ASSERT_TRUE (runTool ({ "ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=640x360:rate=25:duration=30",
                                    "-f", "lavfi", "-i", "sine=f=" + juce::String (tone) + ":d=30", "-c:v", "mpeg4", "-q:v", "5",
                                    "-c:a", "aac", "-shortest", clip.getFullPathName() }));
            clips.add (clip);
        }
    }

    juce::String textOf (const juce::String& name) const
    {
        const auto lines = lastBlockLines ("preferencesText\t" + name + "\t");
        return lines.isEmpty() ? juce::String() : juce::StringArray::fromTokens (lines[0], "\t", {})[2];
    }

    /** Opens the list right of the setting's caption on the page that shows, once nothing holds
        the program modal (the dump lists no modal component: a menu still closing takes the
        click), once, and picks the choice. */
    bool choose (const juce::String& caption, const juce::String& choice)
    {
        const auto lines = lastBlockLines ("preferencesText\t" + caption + "\t");

        if (lines.isEmpty() || ! waitFor ([&] { return lastBlockLines ("modalComponent\t").isEmpty(); }, 60))
            return false;

        const auto label = placeOf (lines[0]);
        return click ({ label.x + label.width + 40, label.y, 20, label.height, true })
               && waitFor ([&] { return readMenuItems().count (choice) > 0; }, 60) && click (readMenuItems()[choice]);
    }

    /** Ctrl+comma in the main window hides the preferences again, as it showed them. */
    bool closePreferences() const
    {
        return runTool ({ "xdotool", "search", "--name", "^Zindo [0-9]", "windowfocus", "--sync", "%1" }) && pressKeys ({ "ctrl+comma" })
               && waitFor ([&] { return lastBlockLines ("preferencesButton\t").isEmpty(); }, 60);
    }

    juce::String dialogButtonLine (const juce::String& title, const juce::String& button) const
    {
        const auto lines = lastBlockLines ("dialogButton\t" + title + "\t" + button + "\t");
        return lines.isEmpty() ? juce::String() : lines[0];
    }

    /** Clicks the deck's play button once and waits until the deck plays. */
    bool play (const juce::String& deckLetter, const juce::String& deckAddress)
    {
        const auto playing = [&] { return latest ("fam(Player)[" + deckAddress + "].PlayPause") == "true"; };

        return click (readPlaces()["playPauseSlot" + deckLetter]) && waitFor (playing, 60);
    }

    /** Clicks REC once and waits until the recorder says the state asked for. */
    bool clickRecordAndWaitFor (const juce::String& state)
    {
        const auto reached = [&] { return latest ("fam(Recorder).Record") == state; };

        return click (readPlaces()["recordButton"]) && waitFor (reached, 90);
    }

    juce::String probe (const juce::File& file, const juce::String& entries) const
    {
        juce::ChildProcess process;

        if (! process.start (juce::StringArray { "ffprobe", "-v", "error", "-show_entries", entries, "-of", "csv=p=0", file.getFullPathName() }))
            return {};

        const auto output = process.readAllProcessOutput().trim();
        process.waitForProcessToFinish (30000);
        return output;
    }

    juce::Array<juce::File> recordingsWith (const juce::String& pattern) const
    {
        return home.getChildFile ("Music/Brelvox/Recordings").findChildFiles (juce::File::findFiles, false, pattern);
    }

    /** The files over 1 MB anywhere in the folder. */
    static juce::StringArray largeFilesIn (const juce::File& folder)
    {
        juce::StringArray large;
        for (const auto& file : folder.findChildFiles (juce::File::findFiles, true))
            if (file.getSize() > 1024 * 1024)
                large.add (file.getFullPathName() + " " + juce::String (file.getSize()));
        return large;
    }

    /** The times of the video stream's packets, in seconds, in order. */
    std::vector<double> videoPacketTimes (const juce::File& file) const
    {
        juce::ChildProcess process;
        std::vector<double> times;

        if (! process.start (juce::StringArray { "ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries", "packet=pts_time",
                                                 "-of", "csv=p=0", file.getFullPathName() }))
            return times;

        for (const auto& line : juce::StringArray::fromLines (process.readAllProcessOutput()))
            if (line.trim().isNotEmpty())
                times.push_back (line.getDoubleValue());

        process.waitForProcessToFinish (30000);
        std::sort (times.begin(), times.end());
        return times;
    }

    /** The text the toolbar's recording warning shows, empty while it shows none. */
    juce::String recordingWarning() const
    {
        juce::StringArray lines;
        lines.addLines (layoutDump().getSiblingFile (layoutDump().getFileName() + ".texts").loadFileAsString());

        // "text <owner> <x> <y> <w> <h> #<colour> <height> <width> <text>"
        for (const auto& line : lines)
            if (line.startsWith ("text recordingWarning "))
            {
                auto words = juce::StringArray::fromTokens (line, " ", {});
                words.removeRange (0, 9);
                return words.joinIntoString (" ");
            }

        return {};
    }

    static juce::Array<juce::File> framePools (const juce::File& folder)
    {
        return folder.findChildFiles (juce::File::findFiles, true, "brelvox_recordercache.mem");
    }

    juce::Array<juce::File> clips;
};

TEST_F (VideoRecordingRoad, RecWithVideoOnGivesOneWebmOfTheMasterAndTheVorbisRecording)
{
    // A runtime folder and a temporary folder of the run's own, to see what goes where.
    const auto runtime = home.getChildFile ("runtime");
    const auto temporary = home.getChildFile ("tmp");
    ASSERT_TRUE (runtime.createDirectory() && temporary.createDirectory());
    ASSERT_EQ (::chmod (runtime.getFullPathName().toRawUTF8(), 0700), 0);
    extraEnvironment["XDG_RUNTIME_DIR"] = runtime.getFullPathName().toStdString();
    extraEnvironment["TMPDIR"] = temporary.getFullPathName().toStdString();

    startProgram (ZINDO_EXECUTABLE);
    ASSERT_TRUE (waitForWindow ({ "menuButton", "recordButton", "playerDropZoneA", "playerDropZoneB" })) << output();
    ASSERT_TRUE (waitFor ([&] { return traced ("connected LumapaneFull.so") == 1; }, 30)) << "video is not active";

    // Video recording at low quality (360p), on the Video page's General tab.
    ASSERT_TRUE (openPreferences());
    ASSERT_TRUE (clickAndWaitFor ("Video", [&] { return textOf ("Record video output").isNotEmpty(); }))
        << lastBlockLines ("preferencesText\t").joinIntoString ("\n");
    ASSERT_TRUE (choose ("Record video output", "Low quality (360p)")) << layoutDump().loadFileAsString();

    // A second later the program says that the audio format changed; OK closes the notice.
    ASSERT_TRUE (waitFor ([&] { return dialogButtonLine ("Audio recording preferences", "OK").isNotEmpty(); }, 30))
        << layoutDump().loadFileAsString();
    ASSERT_TRUE (click (placeOf (dialogButtonLine ("Audio recording preferences", "OK"))));
    ASSERT_TRUE (waitFor ([&] { return dialogButtonLine ("Audio recording preferences", "OK").isEmpty(); }, 20));

    // Both decks play a video file dropped on them.
    ASSERT_TRUE (closePreferences());
    {
        XdndSource fileManager;
        ASSERT_TRUE (fileManager.isOpen());

        for (int deck = 0; deck < 2; ++deck)
        {
            const auto zone = readPlaces()[deck == 0 ? "playerDropZoneA" : "playerDropZoneB"];
            const juce::String address = deck == 0 ? "0x1" : "0x2";
            ASSERT_TRUE (fileManager.drop ({ clips[deck].getFullPathName().toStdString() }, zone.centreX(), zone.centreY()));
            ASSERT_TRUE (waitFor ([&] { return latest ("fam(Player)[" + address + "].Loaded") == "true"; }, 60)) << deck;
        }
    }
    ASSERT_TRUE (play ("A", "0x1"));
    ASSERT_TRUE (play ("B", "0x2"));

    // Video on and playing, nothing recorded yet: no big file in the runtime folder (memory on a
    // desktop), and no frame pool anywhere.
    EXPECT_EQ (largeFilesIn (runtime), juce::StringArray());
    EXPECT_EQ (framePools (temporary).size(), 0);

    // REC: the audio is recorded as Ogg Vorbis, as the Recording page says while it runs.
    ASSERT_TRUE (clickRecordAndWaitFor ("true"));
    ASSERT_TRUE (openPreferences());
    ASSERT_TRUE (clickAndWaitFor ("Recording", [&] { return textOf ("recExampleFromPattern").isNotEmpty(); }));
    EXPECT_TRUE (textOf ("recExampleFromPattern").endsWith (".ogg\"")) << textOf ("recExampleFromPattern");
    EXPECT_EQ (textOf ("disabledFeedbackLabel"), "Audio format settings are disabled due to video recording.");
    ASSERT_TRUE (closePreferences());

    // While it records, the frame pool is a file in a private folder of the temporary folder.
    EXPECT_TRUE (waitFor ([&] { return framePools (temporary).size() == 1; }, 30)) << "no frame pool while recording";
    EXPECT_EQ (largeFilesIn (runtime), juce::StringArray());

    juce::Thread::sleep (6000);
    ASSERT_TRUE (clickRecordAndWaitFor ("false"));

    // The mux replaces the video file; the program's audio file goes into it and away.
    ASSERT_TRUE (waitFor ([&] { return recordingsWith ("*.webm").size() == 1 && recordingsWith ("*_mux*").isEmpty()
                                       && recordingsWith ("*.ogg").isEmpty(); }, 120))
        << home.getChildFile ("Music/Brelvox/Recordings").getFullPathName();
    const auto video = recordingsWith ("*.webm")[0];
    EXPECT_EQ (probe (video, "stream=codec_name,width,height"), "vp9,640,360\nvorbis")
        << video.getFullPathName();
    const auto duration = probe (video, "format=duration").getDoubleValue();
    EXPECT_GT (duration, 5.0);
    EXPECT_LT (duration, 60.0);

    // Each 40 ms slot from the first frame to the last is a frame of the file or one that the
    // warning counts when the recording ends (none shown: none missed).
    const auto times = videoPacketTimes (video);
    ASSERT_GE (times.size(), 50u) << video.getFullPathName();
    const auto slots = (int) std::floor ((times.back() - times.front()) * 1000.0 / 40.0 + 0.001) + 1;
    const auto warning = recordingWarning();
    int told = 0;
    if (warning.isNotEmpty())
    {
        ASSERT_TRUE (warning.startsWith ("Video encoder missed ")
                     && warning.endsWith (" frames. Click here to reduce video encoder quality, and restart recording."))
            << warning;
        told = warning.fromFirstOccurrenceOf ("missed ", false, false).getIntValue();
        EXPECT_GT (told, 0) << warning;
    }
    EXPECT_NEAR ((int) times.size() + told, slots, 1) << times.size() << " frames, " << told << " told missed, " << slots << " slots";
    std::cout << times.size() << " frames in " << times.back() - times.front() << " s, " << told << " told missed, " << slots << " slots\n";

    // The recording's end took the pool and its folder away.
    EXPECT_TRUE (waitFor ([&] { return temporary.findChildFiles (juce::File::findFilesAndDirectories, false, "zindo-recorder-*").isEmpty(); }, 30));

    ASSERT_TRUE (terminate()) << output();
    EXPECT_EQ (largeFilesIn (runtime), juce::StringArray());
}

} // namespace

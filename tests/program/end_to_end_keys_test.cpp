// The shipped program's keyboard and sync as a DJ meets them, on the X display the test runs on:
// the real executable with a home folder of its own and the Silent device, a folder of tracks
// dropped on the browser from a file manager, keys typed through xdotool (Ctrl+F and a word in
// the search field, Escape, Tab and Shift+Tab, Return, S, Ctrl+Q), the SYNC and Sync Link
// buttons clicked at their places in the layout dump, and what follows read from the control
// log and the layout dump.

#include "ScreenGrab.h"
#include "XdndSource.h"
#include "support/MessageLoop.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_core/juce_core.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

extern char** environ;

namespace
{

struct Place
{
    int x = 0, y = 0, width = 0, height = 0;
    bool visible = false;

    int centreX() const noexcept { return x + width / 2; }
    int centreY() const noexcept { return y + height / 2; }
};

bool runTool (const juce::StringArray& arguments)
{
    juce::ChildProcess tool;
    return tool.start (arguments, 0) && tool.waitForProcessToFinish (30000) && tool.getExitCode() == 0;
}

bool key (const juce::String& keys) { return runTool ({ "xdotool", "key", "--delay", "80", keys }); }

class EndToEndKeys : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/zek-XXXXXX";
        ASSERT_NE (mkdtemp (pattern), nullptr);
        home = juce::File (pattern);
        tracks = home.getChildFile ("tracks");
        ASSERT_TRUE (tracks.createDirectory());
        writeTone (tracks.getChildFile ("alpha440.wav"), 440.0, 20.0);
        writeTone (tracks.getChildFile ("bravo550.wav"), 550.0, 20.0);
        writeTone (tracks.getChildFile ("charlie660.wav"), 660.0, 20.0);
    }

    void TearDown() override
    {
        if (HasFailure())
            zindo::test::grabScreenInto (home.getChildFile ("screen.png"));

        if (pid > 0)
        {
            kill (pid, SIGKILL);
            waitpid (pid, nullptr, 0);
        }

        if (HasFailure())
            std::cerr << "The run's folder is kept: " << home.getFullPathName() << "\n";
        else
            home.deleteRecursively();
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

    juce::File controlLog() const { return home.getChildFile ("control.log"); }
    juce::File layoutDump() const { return home.getChildFile ("layout.txt"); }

    void startProgram()
    {
        std::map<std::string, std::string> environment;

        for (char** entry = environ; *entry != nullptr; ++entry)
        {
            const std::string text (*entry);
            const auto equals = text.find ('=');

            if (equals != std::string::npos)
                environment[text.substr (0, equals)] = text.substr (equals + 1);
        }

        for (const char* name : { "LANGUAGE", "LC_ALL", "LC_MESSAGES", "ZINDO_UPDATE_URL", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR" })
            environment.erase (name);

        environment["LANG"] = "C";
        environment["HOME"] = home.getFullPathName().toStdString();
        environment["ZINDO_SILENT_AUDIO"] = "1";
        environment["ZINDO_CONTROL_LOG"] = controlLog().getFullPathName().toStdString();
        environment["ZINDO_LAYOUT_DUMP"] = layoutDump().getFullPathName().toStdString();

        std::vector<std::string> texts;

        for (const auto& [name, value] : environment)
            texts.push_back (name + "=" + value);

        std::vector<char*> envp;

        for (auto& text : texts)
            envp.push_back (text.data());

        envp.push_back (nullptr);

        std::string executable = ZINDO_EXECUTABLE;
        char* argv[] = { executable.data(), nullptr };
        const auto output = home.getChildFile ("run.out").getFullPathName().toStdString();

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2 (&actions, STDOUT_FILENO, STDERR_FILENO);
        ASSERT_EQ (posix_spawn (&pid, executable.c_str(), &actions, nullptr, argv, envp.data()), 0);
        posix_spawn_file_actions_destroy (&actions);
    }

    /** The bounds only catch a run that is stuck: a loaded machine is slow. */
    static bool waitFor (const std::function<bool()>& condition, int seconds = 120)
    {
        return zindo::test::waitUntil (condition, seconds * 1000, 100);
    }

    /** The condition holds for the whole time (checked every 100 ms). */
    static bool holdsFor (const std::function<bool()>& condition, int milliseconds)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

        while (juce::Time::getMillisecondCounter() < end)
        {
            if (! condition())
                return false;

            juce::Thread::sleep (100);
        }

        return condition();
    }

    /** The places of the last layout dump. */
    std::map<juce::String, Place> readPlaces() const
    {
        juce::StringArray lines;
        lines.addLines (layoutDump().loadFileAsString());

        int first = 0;

        for (int i = lines.size(); --i >= 0;)
            if (lines[i].isEmpty() && i < lines.size() - 1)
            {
                first = i + 1;
                break;
            }

        std::map<juce::String, Place> places;

        for (int i = first; i < lines.size(); ++i)
        {
            const auto words = juce::StringArray::fromTokens (lines[i], " ", {});

            if (words.size() == 6)
                places[words[0]] = { words[1].getIntValue(), words[2].getIntValue(), words[3].getIntValue(), words[4].getIntValue(),
                                     words[5] == "true" };
        }

        return places;
    }

    int browserRows() const
    {
        int rows = -1;

        for (const auto& line : juce::StringArray::fromLines (layoutDump().loadFileAsString()))
            if (line.startsWith ("browserTrackRows "))
                rows = line.fromFirstOccurrenceOf (" ", false, false).trim().getIntValue();

        return rows;
    }

    juce::StringArray valuesOf (const juce::String& alias) const
    {
        juce::StringArray lines, values;
        lines.addLines (controlLog().loadFileAsString());

        for (const auto& line : lines)
        {
            const auto afterTime = line.fromFirstOccurrenceOf (" ", false, false);

            if (afterTime.upToFirstOccurrenceOf (" ", false, false) == alias)
                values.add (afterTime.fromFirstOccurrenceOf (" ", false, false));
        }

        return values;
    }

    juce::String latest (const juce::String& alias) const
    {
        const auto values = valuesOf (alias);
        return values.isEmpty() ? juce::String() : values.strings.getLast();
    }

    static bool click (const Place& place)
    {
        if (! runTool ({ "xdotool", "mousemove", juce::String (place.centreX()), juce::String (place.centreY()) }))
            return false;

        juce::Thread::sleep (300);
        return runTool ({ "xdotool", "click", "1" });
    }

    /** A control command handed to the running program by a second start, as a link does. */
    bool sendControl (const juce::String& name, const juce::String& value, const juce::String& type)
    {
        const auto text = "zindo://control?name=" + juce::URL::addEscapeChars (name, true) + "&value=" + value + "&type=" + type;
        juce::ChildProcess second;
        // The second start finds the first by the home folder's hand-over socket.
        const auto command = juce::StringArray { "env", "HOME=" + home.getFullPathName(), "LANG=C", ZINDO_EXECUTABLE, text };
        return second.start (command, 0) && second.waitForProcessToFinish (60000);
    }

    static bool focusWindow() { return runTool ({ "xdotool", "search", "--name", "^Zindo [0-9]", "windowfocus" }); }

    juce::String runOutput() const { return home.getChildFile ("run.out").loadFileAsString(); }

    juce::File home, tracks;
    pid_t pid = -1;
};

TEST_F (EndToEndKeys, TypingGoesToTheFocusedFieldDeckKeysToTheCurrentDeckAndSyncStartsADeckInPhase)
{
    startProgram();
    ASSERT_TRUE (waitFor ([this] {
        const auto places = readPlaces();
        return places.count ("playerDropZoneA") > 0 && places.count ("centerCollectionZone") > 0;
    })) << runOutput();
    ASSERT_TRUE (runTool ({ "xdotool", "search", "--sync", "--onlyvisible", "--name", "^Zindo [0-9]" }));
    juce::Thread::sleep (1000);
    auto places = readPlaces();

    // The folder dropped on the browser's list is imported: three tracks.
    {
        zindo::test::XdndSource fileManager;
        ASSERT_TRUE (fileManager.isOpen());
        ASSERT_TRUE (fileManager.drop ({ tracks.getFullPathName().toStdString() }, places["centerCollectionZone"].centreX(),
                                                 places["centerCollectionZone"].centreY()))
            << "the browser took no drop";
    }
    ASSERT_TRUE (waitFor ([this] { return browserRows() == 3; }, 120)) << "the browser lists " << browserRows() << " tracks";

    // No window manager runs on the test's screen: the window takes the keyboard focus itself.
    ASSERT_TRUE (focusWindow());
    juce::Thread::sleep (500);

    // Ctrl+F, then a word: the word goes into the search field, which narrows the list, and
    // none of its letters reaches a deck or the mixer (B and A are the headphone cues, R pitch
    // down, V vinyl mode, O loop out).
    const juce::StringArray deckControls { "fam(Mixer).CueMonitorA", "fam(Mixer).CueMonitorB", "fam(Player)[0x1].VinylMode",
                                           "fam(Player)[0x1].PitchValue", "fam(Player)[0x1].LoopOutSet" };
    std::map<juce::String, int> before;
    for (const auto& alias : deckControls)
        before[alias] = valuesOf (alias).size();

    ASSERT_TRUE (key ("ctrl+f"));
    juce::Thread::sleep (500);
    ASSERT_TRUE (runTool ({ "xdotool", "type", "--delay", "80", "bravo" }));
    EXPECT_TRUE (waitFor ([this] { return browserRows() == 1; }, 60)) << "the search left " << browserRows() << " tracks";
    juce::Thread::sleep (500);
    for (const auto& alias : deckControls)
        EXPECT_EQ (valuesOf (alias).size(), before[alias]) << alias << " changed while the search field took the keys";

    // Escape leaves the field (and clears the search): the next letter is a deck key again
    // (A: deck A's headphone cue).
    ASSERT_TRUE (key ("Escape"));
    EXPECT_TRUE (waitFor ([this] { return browserRows() == 3; }, 30)) << "the search left " << browserRows() << " tracks";
    ASSERT_TRUE (key ("a"));
    EXPECT_TRUE (waitFor ([this] { return latest ("fam(Mixer).CueMonitorA") == "true"; }, 30)) << "A after Escape did nothing";
    juce::Thread::sleep (500);
    EXPECT_EQ (browserRows(), 3) << "the letter went into the field";
    ASSERT_TRUE (key ("a"));
    EXPECT_TRUE (waitFor ([this] { return latest ("fam(Mixer).CueMonitorA") == "false"; }, 30));

    // Tab and Shift+Tab move the current deck; the first Tab, with the focus elsewhere, gives
    // it to the current deck A (its focus letter lights), the next moves on.
    ASSERT_TRUE (key ("Tab"));
    juce::Thread::sleep (500);
    EXPECT_EQ (latest ("fam(Player)[0x1].IsActivePlayer"), "true");
    ASSERT_TRUE (key ("Tab"));
    EXPECT_TRUE (waitFor ([this] { return latest ("fam(Player)[0x2].IsActivePlayer") == "true"; }, 30)) << "Tab did not move to B";
    EXPECT_EQ (latest ("fam(Player)[0x1].IsActivePlayer"), "false");
    ASSERT_TRUE (key ("shift+Tab"));
    EXPECT_TRUE (waitFor ([this] { return latest ("fam(Player)[0x1].IsActivePlayer") == "true"; }, 30)) << "Shift+Tab did not move to A";

    // Two tracks dragged onto the decks from the file manager; A plays on Return.
    {
        zindo::test::XdndSource fileManager;
        ASSERT_TRUE (fileManager.isOpen());
        for (const auto& [name, deck] : { std::pair { "alpha440.wav", "A" }, std::pair { "bravo550.wav", "B" } })
        {
            const auto zone = places[juce::String ("playerDropZone") + deck];
            const auto alias = juce::String ("fam(Player)[0x") + (juce::String (deck) == "A" ? "1" : "2") + "].Loaded";
            ASSERT_TRUE (fileManager.drop ({ tracks.getChildFile (name).getFullPathName().toStdString() }, zone.centreX(), zone.centreY()));
            ASSERT_TRUE (waitFor ([&] { return latest (alias) == "true"; }, 60)) << name;
        }
    }
    ASSERT_TRUE (focusWindow());
    ASSERT_TRUE (key ("Return"));
    ASSERT_TRUE (waitFor ([this] { return latest ("fam(Player)[0x1].PlayPause") == "true"; }, 60));

    // S on the stopped deck B (the current deck after Tab) while A plays: a full sync takes A's
    // tempo and starts B in A's phase.
    ASSERT_TRUE (key ("Tab"));
    ASSERT_TRUE (waitFor ([this] { return latest ("fam(Player)[0x2].IsActivePlayer") == "true"; }, 30));
    const auto syncsBefore = valuesOf ("fam(Player)[0x2].SyncWithMaster").size();
    ASSERT_TRUE (key ("s"));
    EXPECT_TRUE (waitFor ([&] { return valuesOf ("fam(Player)[0x2].SyncWithMaster").size() > syncsBefore; }, 30)) << "S did nothing";
    EXPECT_TRUE (waitFor ([this] { return latest ("fam(Player)[0x2].PlayPause") == "true"; }, 30)) << "S left deck B standing";

    // With Sync Link on (turned on by a link, as the skin shows no switch for it), B holds its
    // sync: S lights SYNC, which stays lit, and B plays on.
    ASSERT_TRUE (sendControl ("fam(SyncTools).SyncLink", "1", "logic"));
    ASSERT_TRUE (waitFor ([this] { return latest ("fam(SyncTools).SyncLink") == "true"; }, 30)) << latest ("fam(SyncTools).SyncLink");
    ASSERT_TRUE (focusWindow());
    ASSERT_TRUE (key ("s"));
    EXPECT_TRUE (waitFor ([this] { return latest ("fam(Player)[0x2].SyncWithMaster") == "true"; }, 30));
    EXPECT_TRUE (holdsFor ([this] { return latest ("fam(Player)[0x2].SyncWithMaster") == "true"; }, 2000)) << "SYNC went out";
    EXPECT_EQ (latest ("fam(Player)[0x2].PlayPause"), "true") << "S stopped deck B";
    // Its SYNC button turns it off again.
    ASSERT_TRUE (click (readPlaces()["SyncB"]));
    EXPECT_TRUE (waitFor ([this] { return latest ("fam(Player)[0x2].SyncWithMaster") == "false"; }, 30));

    // Ctrl+Q quits (both decks paused first: a playing deck makes the program ask).
    ASSERT_TRUE (focusWindow());
    ASSERT_TRUE (key ("Return"));
    ASSERT_TRUE (waitFor ([this] { return latest ("fam(Player)[0x2].PlayPause") == "false"; }, 30));
    ASSERT_TRUE (key ("shift+Tab"));
    ASSERT_TRUE (key ("Return"));
    ASSERT_TRUE (waitFor ([this] { return latest ("fam(Player)[0x1].PlayPause") == "false"; }, 30));
    ASSERT_TRUE (key ("ctrl+q"));
    int status = 0;
    // The program asks "Quit Zindo?" while a task runs (the analysis of the imported tracks);
    // Return answers Yes.
    if (! waitFor ([&] { return waitpid (pid, &status, WNOHANG) == pid; }, 5))
    {
        ASSERT_TRUE (key ("Return"));
    }
    else
    {
        pid = -1;
    }

    ASSERT_TRUE (pid == -1 || waitFor ([&] { return waitpid (pid, &status, WNOHANG) == pid; }, 60)) << "Ctrl+Q did not quit";
    pid = -1;
    EXPECT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == 0) << runOutput();
}

} // namespace

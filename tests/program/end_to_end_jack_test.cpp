// A set played on the shipped program under a JACK server of the test's own (`jackd -d dummy`,
// started and ended here): a folder of two click-and-tone tracks (120 and 126 BPM) dropped on
// the browser's track list and imported into the collection, the tracks dragged from a file
// manager onto decks A and B, the mix recorder's button clicked, A played with its PLAY button,
// B synced to A with its SYNC button and played, the crossfader moved and A's bass killed through
// the program's own control commands (a second start hands them to the running one), the JACK
// output captured with jack_rec. The captures and the recording hold the tones at their levels, B's clicks fall on A's,
// and two screenshots show both decks' times running and their waveforms moving.

#include "ScreenGrab.h"
#include "XdndSource.h"
#include "support/JackServer.h"
#include "support/MessageLoop.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <sqlite3.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

extern char** environ;

namespace
{

constexpr double rate = 44100.0;
constexpr double toneA = 80.0, clickA = 3000.0, bpmA = 120.0;
constexpr double toneB = 660.0, clickB = 5000.0, bpmB = 126.0;

struct Place
{
    int x = 0, y = 0, width = 0, height = 0;
    bool visible = false;

    juce::Rectangle<int> bounds() const { return { x, y, width, height }; }
};

/** A child process with its own environment and output file; ended by its PID. */
struct Child
{
    pid_t pid = -1;

    bool start (const std::vector<std::string>& arguments, const std::map<std::string, std::string>& environment, const juce::File& output)
    {
        std::vector<std::string> texts;

        for (const auto& [name, value] : environment)
            texts.push_back (name + "=" + value);

        std::vector<char*> envp, argv;

        for (auto& text : texts)
            envp.push_back (text.data());

        envp.push_back (nullptr);
        auto words = arguments;

        for (auto& word : words)
            argv.push_back (word.data());

        argv.push_back (nullptr);
        const auto path = output.getFullPathName().toStdString();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        posix_spawn_file_actions_adddup2 (&actions, STDOUT_FILENO, STDERR_FILENO);
        const auto result = posix_spawnp (&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy (&actions);
        return result == 0;
    }

    /** Waits for the end (at most the time given); the exit status, or nothing. */
    std::optional<int> wait (int seconds)
    {
        for (int waited = 0; pid > 0 && waited < seconds * 10; ++waited)
        {
            int status = 0;

            if (waitpid (pid, &status, WNOHANG) == pid)
            {
                pid = -1;
                return status;
            }

            juce::Thread::sleep (100);
        }

        return std::nullopt;
    }

    void stop (int signal = SIGKILL)
    {
        if (pid > 0)
        {
            kill (pid, signal);
            waitpid (pid, nullptr, 0);
            pid = -1;
        }
    }
};

std::map<std::string, std::string> currentEnvironment()
{
    std::map<std::string, std::string> environment;

    for (char** entry = environ; *entry != nullptr; ++entry)
    {
        const std::string text (*entry);
        const auto equals = text.find ('=');

        if (equals != std::string::npos)
            environment[text.substr (0, equals)] = text.substr (equals + 1);
    }

    return environment;
}

/** Waits until the condition holds, checking every 100 ms; the bounds only catch a stuck run. */
bool waitFor (const std::function<bool()>& condition, int seconds = 120, int everyMs = 100)
{
    return zindo::test::waitUntil (condition, seconds * 1000, everyMs);
}

// How often a test asks the JACK server what it holds: every ask is a client that comes and
// goes, and on a busy machine the dummy server once lost its own notification channel while it
// added the program's client beside such a stream of them (no client could join after).
constexpr int jackPoll = 1000;

/** The starts (seconds) of the clicks at the frequency: rising edges of its short-time level
    over half the loudest, at least 0.2 s apart. */
std::vector<double> clickStarts (const float* samples, int count, double frequency)
{
    constexpr int window = 128, hop = 16;
    std::vector<double> level;

    for (int start = 0; start + window <= count; start += hop)
        level.push_back (zindo::test::goertzelAmplitude (samples + start, window, frequency, rate));

    double loudest = 0.0;

    for (auto value : level)
        loudest = std::max (loudest, value);

    std::vector<double> starts;

    for (std::size_t i = 1; i < level.size(); ++i)
        if (level[i] >= loudest * 0.5 && level[i - 1] < loudest * 0.5)
        {
            const auto time = (double) (i * hop) / rate;

            if (starts.empty() || time - starts.back() > 0.2)
                starts.push_back (time);
        }

    return starts;
}

/** The level (dB) of a steady tone, over windows of 100 ms in turn. A capture that lost cycles
    jumps in phase where it did: measured over the whole capture at once, the tone would read
    several dB lower than it plays; here only the windows that hold a jump are off. */
double toneLevelDb (const float* samples, int count, double tone)
{
    const auto length = (int) (0.1 * rate);
    double power = 0.0;
    int windows = 0;

    for (int first = 0; first + length <= count; first += length, ++windows)
    {
        const auto amplitude = zindo::test::goertzelAmplitude (samples + first, length, tone, rate);
        power += amplitude * amplitude;
    }

    return windows == 0 ? -200.0 : zindo::test::gainToDb (std::sqrt (power / windows));
}

/** The level (dB) of a steady tone where nothing else plays over it: the median of its 100 ms
    windows. The windows that hold a beat's kick and click read several dB off, by how the beat
    falls in them, so two stretches of the same mix compare by their other windows. */
double steadyToneLevelDb (const float* samples, int count, double tone)
{
    const auto length = (int) (0.1 * rate);
    std::vector<double> levels;

    for (int first = 0; first + length <= count; first += length)
        levels.push_back (zindo::test::gainToDb (zindo::test::goertzelAmplitude (samples + first, length, tone, rate)));

    if (levels.empty())
        return -200.0;

    std::nth_element (levels.begin(), levels.begin() + (std::ptrdiff_t) (levels.size() / 2), levels.end());
    return levels[levels.size() / 2];
}

/** The level (dB) of the tone between the beats: over the parts from 150 ms to 450 ms after each
    click of the click frequency, away from the kicks, whose low end reaches the bass tone. */
double levelBetweenBeatsDb (const float* samples, int count, double tone, double click)
{
    double power = 0.0;
    int windows = 0;

    for (auto start : clickStarts (samples, count, click))
    {
        const auto first = (int) ((start + 0.15) * rate), length = (int) (0.3 * rate);

        if (first + length > count)
            break;

        const auto amplitude = zindo::test::goertzelAmplitude (samples + first, length, tone, rate);
        power += amplitude * amplitude;
        ++windows;
    }

    return windows == 0 ? -200.0 : zindo::test::gainToDb (std::sqrt (power / windows));
}

/** The full paths of the tracks the collection file holds, in the order they were added. */
juce::StringArray collectionTracks (const juce::File& file)
{
    juce::StringArray paths;
    sqlite3* database = nullptr;

    if (sqlite3_open_v2 (file.getFullPathName().toRawUTF8(), &database, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
    {
        sqlite3_stmt* statement = nullptr;

        if (sqlite3_prepare_v2 (database, "SELECT fullpath FROM Music ORDER BY id", -1, &statement, nullptr) == SQLITE_OK)
        {
            while (sqlite3_step (statement) == SQLITE_ROW)
                paths.add (juce::String::fromUTF8 ((const char*) sqlite3_column_text (statement, 0)));

            sqlite3_finalize (statement);
        }
    }

    sqlite3_close (database);
    return paths;
}

struct Audio
{
    juce::AudioBuffer<float> buffer;
    double sampleRate = 0.0;
};

Audio readWav (const juce::File& file)
{
    Audio audio;
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (new juce::FileInputStream (file), true));

    if (reader == nullptr)
        return audio;

    audio.sampleRate = reader->sampleRate;
    audio.buffer.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&audio.buffer, 0, (int) reader->lengthInSamples, 0, true, true);
    return audio;
}

class EndToEndJack : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/zej-XXXXXX";
        ASSERT_NE (mkdtemp (pattern), nullptr);
        home = juce::File (pattern);
        serverPlace = std::make_unique<zindo::test::JackServerPlace>();
        serverName = serverPlace->getName();
        const auto folder = home.getChildFile ("tracks");
        ASSERT_TRUE (folder.createDirectory());
        trackA = folder.getChildFile ("clicks120.wav");
        trackB = folder.getChildFile ("clicks126.wav");
        writeClickTrack (trackA, bpmA, toneA, clickA);
        writeClickTrack (trackB, bpmB, toneB, clickB);
    }

    void TearDown() override
    {
        if (HasFailure())
            zindo::test::grabScreenInto (home.getChildFile ("screen.png"));

        program.stop();
        server.stop (SIGTERM);

        // What this server left in shared memory, no other server's.
        for (const auto& file : juce::File ("/dev/shm").findChildFiles (juce::File::findFiles, false, "jack*"))
            if (file.getFileName().contains ("_" + juce::String (serverName) + "_"))
                file.deleteFile();

        if (HasFailure())
            std::cerr << "The run's folder is kept: " << home.getFullPathName() << "\n";
        else
            home.deleteRecursively();
    }

    /** A tone at a fifth of full scale, and on every beat a kick (a falling sine, which the
        tempo analysis hears) with a 15 ms click of the track's own pitch on it. */
    static void writeClickTrack (const juce::File& file, double bpm, double tone, double click)
    {
        // Long enough to play on through every capture taken again on a loaded machine (eight
        // tries of each of the three, 96 s at the most).
        const auto count = (int) (150.0 * rate);
        const auto period = 60.0 / bpm;
        const auto twoPi = juce::MathConstants<double>::twoPi;
        juce::AudioBuffer<float> buffer (2, count);

        for (int i = 0; i < count; ++i)
        {
            const auto time = i / rate;
            const auto phase = std::fmod (time, period);
            auto value = 0.2 * std::sin (twoPi * tone * time);

            if (phase < 0.1)
                value += 0.5 * std::sin (twoPi * 150.0 * std::exp (-phase / 0.03) * phase) * std::exp (-phase / 0.04);

            if (phase < 0.015)
                value += 0.25 * std::sin (twoPi * click * phase);

            for (int channel = 0; channel < 2; ++channel)
                buffer.setSample (channel, i, (float) value);
        }

        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (file), rate, 2, 16, {}, 0));
        ASSERT_NE (writer, nullptr);
        writer->writeFromAudioSampleBuffer (buffer, 0, count);
    }

    std::map<std::string, std::string> jackEnvironment() const
    {
        auto environment = currentEnvironment();
        environment["JACK_DEFAULT_SERVER"] = serverName;
        environment["JACK_NO_AUDIO_RESERVATION"] = "1";
        return environment;
    }

    bool runTool (const std::vector<std::string>& arguments, const juce::File& output = {}) const
    {
        Child tool;
        const auto log = output == juce::File() ? home.getChildFile ("tools.out") : output;
        return tool.start (arguments, jackEnvironment(), log) && tool.wait (60) == 0;
    }

    juce::String toolOutput (const std::vector<std::string>& arguments) const
    {
        const auto file = home.getChildFile ("tool-output.txt");
        file.deleteFile();
        runTool (arguments, file);
        return file.loadFileAsString();
    }

    void startServer()
    {
        ASSERT_TRUE (server.start ({ "jackd", "-n", serverName, "-d", "dummy", "-r", "44100", "-p", "256" }, jackEnvironment(),
                                   home.getChildFile ("jackd.out")));
        ASSERT_TRUE (waitFor ([this] { return toolOutput ({ "jack_lsp" }).contains ("system:playback_1"); }, 60, jackPoll))
            << home.getChildFile ("jackd.out").loadFileAsString();
    }

    std::map<std::string, std::string> programEnvironment() const
    {
        auto environment = jackEnvironment();

        for (const char* name : { "LANGUAGE", "LC_ALL", "LC_MESSAGES", "ZINDO_UPDATE_URL", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR",
                                  "ZINDO_SILENT_AUDIO" })
            environment.erase (name);

        environment["LANG"] = "C";
        environment["HOME"] = home.getFullPathName().toStdString();
        environment["ZINDO_CONTROL_LOG"] = controlLog().getFullPathName().toStdString();
        environment["ZINDO_LAYOUT_DUMP"] = layoutDump().getFullPathName().toStdString();
        environment["ZINDO_TRACE"] = home.getChildFile ("trace.txt").getFullPathName().toStdString();
        return environment;
    }

    void startProgram()
    {
        ASSERT_TRUE (program.start ({ ZINDO_EXECUTABLE }, programEnvironment(), home.getChildFile ("run.out")));
    }

    /** A control command handed to the running program by a second start, as a link does. */
    bool sendControl (const juce::String& name, const juce::String& value, const juce::String& type) const
    {
        const auto text = "zindo://control?name=" + juce::URL::addEscapeChars (name, true) + "&value=" + value + "&type=" + type;
        Child second;
        return second.start ({ ZINDO_EXECUTABLE, text.toStdString() }, programEnvironment(), home.getChildFile ("second.out"))
            && second.wait (60).has_value();
    }

    juce::File controlLog() const { return home.getChildFile ("control.log"); }
    juce::File layoutDump() const { return home.getChildFile ("layout.txt"); }

    std::map<juce::String, Place> readPlaces() const
    {
        std::map<juce::String, Place> places;

        for (const auto& line : juce::StringArray::fromLines (layoutDump().loadFileAsString()))
        {
            const auto words = juce::StringArray::fromTokens (line.trim(), " ", {});

            if (words.size() == 6)
                places[words[0]] = { words[1].getIntValue(), words[2].getIntValue(), words[3].getIntValue(), words[4].getIntValue(),
                                     words[5] == "true" };
        }

        return places;
    }

    /** The rows of the browser's track list, as the layout dump last wrote them (-1: none yet). */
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

    /** A normal value as the control log writes it (".[0.5]"). */
    double latestNormal (const juce::String& alias) const
    {
        return latest (alias).trimCharactersAtStart (".[").trimCharactersAtEnd ("]").getDoubleValue();
    }

    bool click (const Place& place) const
    {
        // No --sync: xdotool's wait for the pointer to move gives up only after 15 s when the
        // pointer already stands at the point. The move is made when xdotool has ended.
        const auto centre = place.bounds().getCentre();

        if (! runTool ({ "xdotool", "mousemove", std::to_string (centre.x), std::to_string (centre.y) }))
            return false;

        juce::Thread::sleep (300);
        return runTool ({ "xdotool", "click", "1" });
    }

    /** The xruns the server has reported so far (each is a line of its output). */
    int xrunsSoFar() const
    {
        juce::StringArray lines;
        lines.addLines (home.getChildFile ("jackd.out").loadFileAsString());
        int count = 0;

        for (const auto& line : lines)
            count += line.contains ("XRun") ? 1 : 0;

        return count;
    }

    /** jack_rec's capture of the program's two main outputs, for the seconds given. A capture
        the server reports an xrun in has a hole, which no level or click time survives, and so
        has one whose disk thread fell behind (jack_rec tells its overruns): on a loaded machine
        it is taken again, a few times at the most (the last one is kept). The ring buffer holds
        more than the whole capture, so that a slow disk thread alone never loses frames. */
    Audio capture (const juce::String& name, int seconds) const
    {
        const auto file = home.getChildFile (name);
        const auto said = home.getChildFile ("jack_rec.out");

        for (int attempt = 1;; ++attempt)
        {
            const auto xrunsBefore = xrunsSoFar();
            said.deleteFile();
            runTool ({ "jack_rec", "-f", file.getFullPathName().toStdString(), "-d", std::to_string (seconds), "-b", "16", "-B",
                       "1048576", "Zindo:out_1", "Zindo:out_2" },
                     said);
            const bool overran = said.loadFileAsString().contains ("overruns");

            if ((xrunsSoFar() == xrunsBefore && ! overran) || attempt == 8)
                return readWav (file);

            std::cerr << name << (overran ? ": jack_rec fell behind" : ": the server had an xrun") << " during the capture, taken again\n";
        }
    }

    juce::Image screenshot (const juce::String& name) const { return zindo::test::grabScreenInto (home.getChildFile (name)); }

    juce::File home, trackA, trackB;
    std::unique_ptr<zindo::test::JackServerPlace> serverPlace;
    std::string serverName;
    Child server, program;
};

TEST_F (EndToEndJack, TwoTracksDraggedOntoTheDecksPlaySyncedMixedAndRecordedOnJack)
{
    startServer();
    startProgram();

    ASSERT_TRUE (waitFor ([this] {
        const auto places = readPlaces();
        return places.count ("playerDropZoneA") > 0 && places.count ("playerDropZoneB") > 0 && places.count ("recordButton") > 0;
    })) << home.getChildFile ("run.out").loadFileAsString();
    ASSERT_TRUE (runTool ({ "xdotool", "search", "--sync", "--onlyvisible", "--name", "^Zindo [0-9]" }));

    // The program plays on the JACK server: its main outputs are connected to the system's.
    ASSERT_TRUE (waitFor ([this] {
        const auto connections = toolOutput ({ "jack_lsp", "-c" });
        return connections.contains ("Zindo:out_1\n   system:playback_1") && connections.contains ("Zindo:out_2\n   system:playback_2");
    }, 60, jackPoll)) << toolOutput ({ "jack_lsp", "-c" });

    juce::Thread::sleep (1000);
    auto places = readPlaces();

    // The folder dropped on the browser's track list is imported into the collection (a new
    // collection, made on this first start where the program keeps it).
    const auto collection = home.getChildFile ("Music/Brelvox/collection.zindodb");
    ASSERT_TRUE (collection.existsAsFile()) << "no collection was made on the first start";
    {
        zindo::test::XdndSource fileManager;
        ASSERT_TRUE (fileManager.isOpen());
        const auto list = places["centerCollectionZone"].bounds().getCentre();
        ASSERT_TRUE (fileManager.drop ({ trackA.getParentDirectory().getFullPathName().toStdString() }, list.x, list.y))
            << "the browser took no drop";
    }

    // The browser's list shows the imported tracks; a word typed in its search field narrows
    // it to the one track that holds the word, and clearing the field brings both back.
    ASSERT_TRUE (waitFor ([this] { return browserRows() == 2; }, 120)) << "the browser lists " << browserRows() << " tracks";
    places = readPlaces();
    ASSERT_GT (places.count ("browserSearchField"), 0u) << "the browser shows no search field";
    // No window manager runs on the test's screen: the window takes the keyboard focus itself.
    ASSERT_TRUE (runTool ({ "xdotool", "search", "--name", "^Zindo [0-9]", "windowfocus" }));
    ASSERT_TRUE (click (places["browserSearchField"]));
    ASSERT_TRUE (runTool ({ "xdotool", "type", "--delay", "60", "clicks126" }));
    EXPECT_TRUE (waitFor ([this] { return browserRows() == 1; }, 60)) << "the search left " << browserRows() << " tracks";
    ASSERT_TRUE (runTool ({ "xdotool", "key", "ctrl+a", "BackSpace" }));
    EXPECT_TRUE (waitFor ([this] { return browserRows() == 2; }, 60)) << "the cleared search left " << browserRows() << " tracks";

    // A file manager drags one track onto each deck: each loads, and its tempo is analysed.
    {
        zindo::test::XdndSource fileManager;
        ASSERT_TRUE (fileManager.isOpen());
        const auto zoneA = places["playerDropZoneA"].bounds().getCentre();
        const auto zoneB = places["playerDropZoneB"].bounds().getCentre();
        // Each drop is made once: one the program lets pass fails the test.
        const auto dropUntilLoaded = [&] (const juce::File& track, juce::Point<int> at, const juce::String& deck) {
            fileManager.drop ({ track.getFullPathName().toStdString() }, at.x, at.y, std::chrono::seconds (30));
            return waitFor ([&] { return valuesOf ("fam(Player)[" + deck + "].Loaded").contains ("true"); }, 60);
        };
        // Each deck shows its track's tempo once the analysis in the background is done; the
        // second track is dropped after that, as a DJ waits for the first deck's grid.
        ASSERT_TRUE (dropUntilLoaded (trackA, zoneA, "0x1"));
        ASSERT_TRUE (waitFor ([this] { return std::abs (latest ("fam(Player)[0x1].PlayerBPM").getDoubleValue() - bpmA) < 0.5; }, 60))
            << "deck A's tempo: " << latest ("fam(Player)[0x1].PlayerBPM");
        ASSERT_TRUE (dropUntilLoaded (trackB, zoneB, "0x2"));
        ASSERT_TRUE (waitFor ([this] { return std::abs (latest ("fam(Player)[0x2].PlayerBPM").getDoubleValue() - bpmB) < 0.5; }, 60))
            << "deck B's tempo: " << latest ("fam(Player)[0x2].PlayerBPM");
    }
    EXPECT_TRUE (valuesOf ("fam(Player)[0x1].TrackTitle").contains ("clicks120"));
    EXPECT_TRUE (valuesOf ("fam(Player)[0x2].TrackTitle").contains ("clicks126"));

    // Record, then play A with its PLAY button.
    ASSERT_TRUE (click (places["recordButton"]));
    ASSERT_TRUE (waitFor ([this] { return latest ("fam(Recorder).Record") == "true"; }, 30));
    ASSERT_TRUE (click (places["playPauseSlotA"]));
    ASSERT_TRUE (waitFor ([this] { return latest ("fam(Player)[0x1].PlayPause") == "true"; }, 30));

    // B plays, then follows A's tempo and beat (its SYNC button); the crossfader is in the
    // middle. A sync never starts a deck: PLAY does.
    ASSERT_TRUE (click (places["playPauseSlotB"]));
    ASSERT_TRUE (waitFor ([this] { return latest ("fam(Player)[0x2].PlayPause") == "true"; }, 30));
    ASSERT_TRUE (click (places["SyncB"]));
    ASSERT_TRUE (waitFor ([this] { return valuesOf ("fam(Player)[0x2].SyncWithMaster").contains ("true"); }, 30));
    EXPECT_TRUE (waitFor ([this] { return std::abs (latest ("fam(Player)[0x2].PlayerBPM").getDoubleValue() - bpmA) < 0.05; }, 30))
        << "deck B plays at " << latest ("fam(Player)[0x2].PlayerBPM");
    EXPECT_NEAR (latestNormal ("fam(Mixer).Crossfader"), 0.5, 0.01);
    juce::Thread::sleep (2000);

    // The screen shows both decks' times running and their waveforms moving.
    runTool ({ "xdotool", "mousemove", "0", "0" });
    const auto before = screenshot ("playing-1.png");
    juce::Thread::sleep (1500);
    const auto after = screenshot ("playing-2.png");
    ASSERT_TRUE (before.isValid() && after.isValid());

    for (const auto* id : { "timeA", "timeB", "waveformZoneA", "waveformZoneB" })
        EXPECT_TRUE (zindo::test::differInside (before, after, places[id].bounds())) << id << " stands still";

    // The JACK output holds both tracks at the crossfader's middle, B's clicks on A's beat.
    const auto mixed = capture ("capture-mixed.wav", 6);
    ASSERT_GT (mixed.buffer.getNumSamples(), (int) (4 * rate)) << "jack_rec captured nothing";
    const auto* left = mixed.buffer.getReadPointer (0);
    const auto count = mixed.buffer.getNumSamples();
    const auto bassBefore = levelBetweenBeatsDb (left, count, toneA, clickB);
    const auto toneBBefore = toneLevelDb (left, count, toneB);
    EXPECT_GT (bassBefore, -30.0) << "deck A's tone";
    EXPECT_GT (toneBBefore, -30.0) << "deck B's tone";

    const auto startsA = clickStarts (left, count, clickA);
    const auto startsB = clickStarts (left, count, clickB);
    ASSERT_GE (startsA.size(), 6u);
    ASSERT_GE (startsB.size(), 6u);
    // Measured against A's beat in the same capture: a capture that lost cycles runs short by
    // them, for both decks alike.
    const auto periodA = (startsA.back() - startsA.front()) / (double) (startsA.size() - 1);
    const auto periodB = (startsB.back() - startsB.front()) / (double) (startsB.size() - 1);
    EXPECT_NEAR (periodB, periodA, 0.005) << "B plays at A's tempo";
    EXPECT_NEAR (periodA, 60.0 / bpmA, 0.02);

    for (auto start : startsB)
    {
        double nearest = 1.0;

        for (auto beat : startsA)
            nearest = std::min (nearest, std::abs (start - beat));

        EXPECT_LT (nearest, 0.005) << "B's click at " << start << " s";
    }

    // The crossfader moved to A's side takes B out of the output, and leaves A.
    const auto level = [] (const Audio& audio, double frequency) {
        return toneLevelDb (audio.buffer.getReadPointer (0), audio.buffer.getNumSamples(), frequency);
    };
    ASSERT_TRUE (sendControl ("fam(Mixer).Crossfader", "0", "normal"));
    ASSERT_TRUE (waitFor ([this] { return latestNormal ("fam(Mixer).Crossfader") < 0.01; }, 30)) << latest ("fam(Mixer).Crossfader");
    juce::Thread::sleep (500);
    const auto sideA = capture ("capture-side-a.wav", 3);
    ASSERT_GT (sideA.buffer.getNumSamples(), (int) (2 * rate));
    EXPECT_LT (level (sideA, toneB), toneBBefore - 20.0) << "B is still heard with the crossfader on A's side";
    EXPECT_NEAR (levelBetweenBeatsDb (sideA.buffer.getReadPointer (0), sideA.buffer.getNumSamples(), toneA, clickA), bassBefore, 3.0);
    ASSERT_TRUE (sendControl ("fam(Mixer).Crossfader", "0.5", "normal"));
    ASSERT_TRUE (waitFor ([this] { return std::abs (latestNormal ("fam(Mixer).Crossfader") - 0.5) < 0.01; }, 30));

    // Killing A's bass takes its tone out of the output, and leaves B's.
    ASSERT_TRUE (sendControl ("fam(Mixer).BassKillA", "1", "logic"));
    ASSERT_TRUE (waitFor ([this] { return latest ("fam(Mixer).BassKillA") == "true"; }, 30));
    juce::Thread::sleep (500);
    const auto killed = capture ("capture-killed.wav", 3);
    ASSERT_GT (killed.buffer.getNumSamples(), (int) (2 * rate));
    EXPECT_LT (levelBetweenBeatsDb (killed.buffer.getReadPointer (0), killed.buffer.getNumSamples(), toneA, clickB), bassBefore - 20.0);
    EXPECT_NEAR (level (killed, toneB), toneBBefore, 3.0);

    // Stop recording: the toolbar's recording time goes away with it.
    const auto timeShown = [this, where = places["recordTime"].bounds()] (const juce::String& name) {
        const auto image = screenshot (name);
        int light = 0;

        for (int y = where.getY(); y < where.getBottom(); ++y)
            for (int x = where.getX(); x < where.getRight(); ++x)
                if (const auto c = image.getPixelAt (x, y); c.getBrightness() > 0.6f)
                    ++light;

        return light > 10;
    };
    EXPECT_TRUE (timeShown ("recording.png")) << "no recording time on the toolbar while recording";
    ASSERT_TRUE (click (places["recordButton"]));
    ASSERT_TRUE (waitFor ([this] { return latest ("fam(Recorder).Record") == "false"; }, 30));
    runTool ({ "xdotool", "mousemove", "0", "0" });
    EXPECT_TRUE (waitFor ([&] { return ! timeShown ("recorded.png"); }, 10)) << "the recording's time stays on the toolbar";

    // Blocks the recorder's ring turned away before REC are no loss of the recording.
    EXPECT_FALSE (home.getChildFile ("trace.txt").loadFileAsString().contains ("audio blocks lost"))
        << home.getChildFile ("trace.txt").loadFileAsString();
    ASSERT_EQ (kill (program.pid, SIGTERM), 0);
    const auto status = program.wait (60);
    ASSERT_TRUE (status.has_value());
    EXPECT_TRUE (WIFEXITED (*status) && WEXITSTATUS (*status) == 0) << home.getChildFile ("run.out").loadFileAsString();

    // The collection kept the imported folder's two tracks.
    const auto imported = collectionTracks (collection);
    EXPECT_TRUE (imported.contains (trackA.getFullPathName()) && imported.contains (trackB.getFullPathName()))
        << imported.joinIntoString (", ");

    // The recording holds the mix too: both tones, then A's bass gone at the end.
    // Recordings go to the "Recordings" folder of the collection directory (the Music folder's
    // "Brelvox"), the default of "recBasePath".
    const auto recordings = home.getChildFile ("Music/Brelvox/Recordings").findChildFiles (juce::File::findFiles, false, "*.wav");
    ASSERT_EQ (recordings.size(), 1);
    EXPECT_FALSE (recordings[0].getFileName().contains ("  ")) << recordings[0].getFileName();
    const auto recorded = readWav (recordings[0]);
    ASSERT_GT (recorded.buffer.getNumSamples(), (int) (8 * recorded.sampleRate));
    const auto span = (int) (2 * recorded.sampleRate);
    const auto* recordedLeft = recorded.buffer.getReadPointer (0);
    const auto* tail = recordedLeft + recorded.buffer.getNumSamples() - span - (int) (recorded.sampleRate / 4);
    EXPECT_GT (toneLevelDb (tail, span, toneB), -30.0);
    EXPECT_LT (levelBetweenBeatsDb (tail, span, toneA, clickB), bassBefore - 20.0);

    // It is what the master output played, limiter and all: B's tone at the level the JACK
    // capture of the same mix holds, and next to no sample at full scale. The two spans are a few
    // seconds apart, and the beats fall in their windows each their own way: they compare by the
    // windows without a beat (which agree within 0.1 dB); the recording taken before the limiter
    // was a whole dB louder.
    EXPECT_NEAR (steadyToneLevelDb (tail, span, toneB),
                 steadyToneLevelDb (killed.buffer.getReadPointer (0), killed.buffer.getNumSamples(), toneB), 0.5);
    const auto total = recorded.buffer.getNumSamples();
    const auto atFullScale = std::count_if (recordedLeft, recordedLeft + total, [] (float v) { return std::abs (v) >= 32767.0f / 32768.0f; });
    EXPECT_LE ((double) atFullScale / (double) total, 0.0001) << atFullScale << " of " << total << " samples at full scale";
}


/** What an effect does to the sound, from a capture of the program's output: the levels of the
    track's two tones, how far they swing over 50 ms windows, how much of the time the click band
    sounds (within 20 dB of its loudest, and within 40 dB: echoes and tails), and what the windows
    hold besides the three frequencies of the track (the median, so that the clicks' own spread
    does not count). Each window holds whole cycles of the three. */
struct Sound
{
    double low = 0.0, high = 0.0, swing = 0.0, busy = 0.0, echoes = 0.0, foreign = 0.0, lowAtEnd = 0.0;
};

// In the bands of the mixer's equaliser, and whole cycles in a window of 50 ms.
constexpr double fxLow = 80.0, fxMid = 1000.0, fxHigh = 12000.0, fxClick = 3000.0;

Sound measureSound (const Audio& audio)
{
    Sound sound;
    const auto* samples = audio.buffer.getReadPointer (0);
    const auto count = audio.buffer.getNumSamples();
    sound.low = toneLevelDb (samples, count, fxLow);
    sound.high = toneLevelDb (samples, count, fxHigh);
    const auto tail = (int) rate;
    sound.lowAtEnd = count > tail ? toneLevelDb (samples + count - tail, tail, fxLow) : -200.0;

    constexpr int window = 2205, hop = 1102;
    std::vector<double> lows, highs, clicks, foreign;

    for (int first = 0; first + window <= count; first += hop)
    {
        const auto* part = samples + first;
        lows.push_back (zindo::test::gainToDb (zindo::test::goertzelAmplitude (part, window, fxLow, rate)));
        highs.push_back (zindo::test::gainToDb (zindo::test::goertzelAmplitude (part, window, fxHigh, rate)));
        clicks.push_back (zindo::test::gainToDb (zindo::test::goertzelAmplitude (part, window, fxClick, rate)));
        double tones = 0.0;

        for (double frequency : { fxLow, fxMid, fxHigh, fxClick })
            tones += std::pow (zindo::test::goertzelAmplitude (part, window, frequency, rate), 2.0) / 2.0;

        const auto total = std::pow (zindo::test::rms (part, window), 2.0);
        foreign.push_back (10.0 * std::log10 (std::max (total - tones, 1.0e-15)));
    }

    if (clicks.empty())
        return sound;

    const auto range = [] (const std::vector<double>& values) {
        auto sorted = values;
        std::sort (sorted.begin(), sorted.end());
        // The 5th to the 95th percentile: a capture's odd window does not count.
        return sorted[sorted.size() * 95 / 100] - sorted[sorted.size() * 5 / 100];
    };
    sound.swing = std::max (range (lows), range (highs));
    const auto loudest = *std::max_element (clicks.begin(), clicks.end());
    const auto share = [&clicks, loudest] (double range) {
        return (double) std::count_if (clicks.begin(), clicks.end(), [=] (double level) { return level > loudest - range; })
               / (double) clicks.size();
    };
    sound.busy = share (20.0);
    sound.echoes = share (40.0);
    auto sortedForeign = foreign;
    std::sort (sortedForeign.begin(), sortedForeign.end());
    sound.foreign = sortedForeign[sortedForeign.size() / 2];
    return sound;
}

std::ostream& operator<< (std::ostream& out, const Sound& s)
{
    return out << "low " << s.low << " high " << s.high << " swing " << s.swing << " busy " << s.busy << " echoes " << s.echoes << " foreign " << s.foreign
               << " low at the end " << s.lowAtEnd;
}

/** Steady tones at 80 Hz, 1 kHz and 12 kHz and a 20 ms click at 3 kHz every 2 s. */
void writeEffectsTrack (const juce::File& file)
{
    // Long enough for every capture taken again on a loaded machine.
    const auto count = (int) (420.0 * rate);
    const auto twoPi = juce::MathConstants<double>::twoPi;
    juce::AudioBuffer<float> buffer (2, count);

    for (int i = 0; i < count; ++i)
    {
        const auto time = i / rate;
        const auto phase = std::fmod (time, 2.0);
        auto value = 0.12 * std::sin (twoPi * fxLow * time) + 0.05 * std::sin (twoPi * fxMid * time)
                     + 0.06 * std::sin (twoPi * fxHigh * time);

        if (phase < 0.02)
            value += 0.5 * std::sin (twoPi * fxClick * phase) * std::sin (juce::MathConstants<double>::pi * phase / 0.02);

        for (int channel = 0; channel < 2; ++channel)
            buffer.setSample (channel, i, (float) value);
    }

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (file), rate, 2, 16, {}, 0));
    ASSERT_NE (writer, nullptr);
    writer->writeFromAudioSampleBuffer (buffer, 0, count);
}

TEST_F (EndToEndJack, EveryEffectOfTheFxPanelChangesWhatTheOutputPlaysAndTheChoiceIsKept)
{
    const auto track = home.getChildFile ("tracks/effects.wav");
    writeEffectsTrack (track);
    startServer();
    startProgram();

    ASSERT_TRUE (waitFor ([this] {
        const auto places = readPlaces();
        return places.count ("playerDropZoneA") > 0 && places.count ("minifxOnOffA") > 0 && places.count ("minifxAmountA") > 0;
    })) << home.getChildFile ("run.out").loadFileAsString();
    ASSERT_TRUE (runTool ({ "xdotool", "search", "--sync", "--onlyvisible", "--name", "^Zindo [0-9]" }));
    ASSERT_TRUE (waitFor ([this] { return toolOutput ({ "jack_lsp", "-c" }).contains ("Zindo:out_1\n   system:playback_1"); }, 60, jackPoll));
    juce::Thread::sleep (1000);
    auto places = readPlaces();

    {
        zindo::test::XdndSource fileManager;
        ASSERT_TRUE (fileManager.isOpen());
        const auto zone = places["playerDropZoneA"].bounds().getCentre();
        fileManager.drop ({ track.getFullPathName().toStdString() }, zone.x, zone.y, std::chrono::seconds (30));
        ASSERT_TRUE (waitFor ([&] { return valuesOf ("fam(Player)[0x1].Loaded").contains ("true"); }, 60));
    }

    ASSERT_TRUE (click (places["playPauseSlotA"]));
    ASSERT_TRUE (waitFor ([this] { return latest ("fam(Player)[0x1].PlayPause") == "true"; }, 30));
    juce::Thread::sleep (2500);
    const auto dry = measureSound (capture ("capture-dry.wav", 4));
    std::cerr << "dry: " << dry << "\n";
    ASSERT_GT (dry.low, -40.0) << "deck A is not heard";

    // A drag of 106 px up on the amount knob moves it as far as a drag moves the mixer's knobs.
    const auto knob = places["minifxAmountA"].bounds().getCentre();
    ASSERT_TRUE (runTool ({ "xdotool", "mousemove", std::to_string (knob.x), std::to_string (knob.y) }));
    juce::Thread::sleep (300);
    ASSERT_TRUE (runTool ({ "xdotool", "mousedown", "1" }));

    for (int step = 1; step <= 10; ++step)
    {
        runTool ({ "xdotool", "mousemove", std::to_string (knob.x), std::to_string (knob.y - (106 * step) / 10) });
        juce::Thread::sleep (30);
    }

    ASSERT_TRUE (runTool ({ "xdotool", "mouseup", "1" }));
    EXPECT_TRUE (waitFor ([this] { return latestNormal ("fam(Fx)[0x1].Amount") > 0.3; }, 10))
        << "106 px moved the amount to " << latest ("fam(Fx)[0x1].Amount");

    // The panel's FX button switches the effect on.
    ASSERT_TRUE (click (places["minifxOnOffA"]));
    ASSERT_TRUE (waitFor ([this] { return latest ("fam(Fx)[0x1].OnOff") == "true"; }, 30)) << latest ("fam(Fx)[0x1].OnOff");
    ASSERT_TRUE (sendControl ("fam(Fx)[0x1].Amount", "0.63", "normal"));
    ASSERT_TRUE (sendControl ("fam(Fx)[0x1].Depth", "0.6", "normal"));
    ASSERT_TRUE (waitFor ([this] { return std::abs (latestNormal ("fam(Fx)[0x1].Depth") - 0.6) < 0.01; }, 30));

    struct Case
    {
        int id;
        const char* name;
        std::function<bool (const Sound& wet)> heard;
    };

    // A swept filter moves the tones' levels from window to window, or within one.
    const auto sweeps = [&] (const Sound& s) { return s.swing > dry.swing + 2.0 || s.foreign > dry.foreign + 20.0; };
    // A repeat puts the clicks between the beats, or, where it falls on them and their tones
    // beat against it, sound the dry track never held.
    const auto repeats = [&] (const Sound& s) { return s.echoes > dry.echoes + 0.06 || s.foreign > dry.foreign + 20.0; };
    const std::vector<Case> cases = {
        { 1, "Low-Pass", [&] (const Sound& s) { return (s.high - s.low) < (dry.high - dry.low) - 10.0; } },
        { 2, "Hi-Pass", [&] (const Sound& s) { return (s.low - s.high) < (dry.low - dry.high) - 10.0; } },
        { 3, "Echo", repeats },
        { 4, "Delay", repeats },
        { 5, "Phaser", sweeps },
        { 6, "X-Phaser", sweeps },
        { 7, "Flanger", sweeps },
        { 8, "Jet", sweeps },
        { 9, "Transform", [&] (const Sound& s) { return s.swing > dry.swing + 6.0; } },
        { 10, "Chopper", [&] (const Sound& s) { return s.foreign > dry.foreign + 20.0; } },
        { 11, "Crush", [&] (const Sound& s) { return s.foreign > dry.foreign + 20.0; } },
        { 12, "Bliss", [&] (const Sound& s) { return s.foreign > dry.foreign + 20.0; } },
        { 13, "Brake", [&] (const Sound& s) { return s.lowAtEnd < dry.low - 20.0; } },
        // A roll repeats a slice of the beat: the track's steady level (its swing is nil) moves
        // from window to window, by 2.6 dB and more where the slice falls on the beat's tones.
        { 14, "Roll", [&] (const Sound& s) { return std::abs (s.busy - dry.busy) > 0.03 || s.swing > dry.swing + 2.0; } },
        { 15, "Reverb", repeats },
    };

    for (const auto& effect : cases)
    {
        ASSERT_TRUE (sendControl ("fam(Fx)[0x1].Select", juce::String (effect.id), "integer"));
        ASSERT_TRUE (waitFor ([&] { return latest ("fam(Fx)[0x1].Select") == juce::String (effect.id); }, 30))
            << effect.name << ": the panel shows " << latest ("fam(Fx)[0x1].Select");
        juce::Thread::sleep (500);
        const auto wet = measureSound (capture (juce::String ("capture-") + effect.name + ".wav", 3));
        std::cerr << effect.name << ": " << wet << "\n";
        EXPECT_TRUE (effect.heard (wet)) << effect.name << " is not heard: " << wet << " (dry: " << dry << ")";
    }

    // The panel's FX button switches the effect off again.
    ASSERT_TRUE (click (places["minifxOnOffA"]));
    ASSERT_TRUE (waitFor ([this] { return latest ("fam(Fx)[0x1].OnOff") == "false"; }, 30));

    // Every knob of the mixer's two strips has its label just above it.
    for (const juce::String letter : { "A", "B" })
        for (const juce::String part : { "gain", "treble", "mid", "bass", "filter" })
        {
            const auto label = places[part + "Label" + letter], knob = places[part + "Knob" + letter];
            EXPECT_TRUE (label.visible && knob.visible) << part << letter;
            EXPECT_NEAR (label.y + label.height, knob.y, 2) << part << letter << " has no label above it";
            EXPECT_TRUE (label.bounds().getHorizontalRange().intersects (knob.bounds().getHorizontalRange())) << part << letter;
        }

    // Each kill button of the mixer's strip takes its band down by 20 dB at least, and gives it
    // back when clicked again.
    juce::Thread::sleep (500);
    const auto open = capture ("capture-unkilled.wav", 2);
    const auto bandLevel = [] (const Audio& audio, double frequency) {
        return toneLevelDb (audio.buffer.getReadPointer (0), audio.buffer.getNumSamples(), frequency);
    };

    for (const auto& [kill, control, frequency] : { std::tuple { "bassKillA", "BassKillA", fxLow }, std::tuple { "midKillA", "MidKillA", fxMid },
                                                    std::tuple { "trebleKillA", "TrebleKillA", fxHigh } })
    {
        ASSERT_TRUE (places[kill].visible) << kill << " is not on the mixer";
        ASSERT_TRUE (click (places[kill]));
        const auto alias = juce::String ("fam(Mixer).") + control;
        ASSERT_TRUE (waitFor ([&] { return latest (alias) == "true"; }, 30)) << kill << ": " << latest (alias);
        juce::Thread::sleep (300);
        const auto killed = capture (juce::String ("capture-") + kill + ".wav", 2);
        EXPECT_LT (bandLevel (killed, frequency), bandLevel (open, frequency) - 20.0) << kill;
        ASSERT_TRUE (click (places[kill]));
        ASSERT_TRUE (waitFor ([&] { return latest (alias) == "false"; }, 30)) << kill << ": " << latest (alias);
    }

    // Deck A's gain and the master volume at their top drive the master past full scale: the
    // master meter's clip light comes on.
    ASSERT_TRUE (places["masterClip"].visible) << "the master meter has no clip light";
    const auto clipLit = [this, where = places["masterClip"].bounds()] (const juce::String& name) {
        const auto image = screenshot (name);
        int red = 0;

        for (int y = where.getY(); y < where.getBottom(); ++y)
            for (int x = where.getX(); x < where.getRight(); ++x)
                if (const auto c = image.getPixelAt (x, y); c.getRed() > 180 && c.getGreen() < 90 && c.getBlue() < 90)
                    ++red;

        return red > where.getWidth() * where.getHeight() / 3;
    };
    // The effects' track peaks near full scale, so its loudest moments may light the clip at
    // the default gain: deck A's gain turned down first, the light goes out.
    ASSERT_TRUE (sendControl ("fam(Mixer).GainA", "0.25", "normal"));
    EXPECT_TRUE (waitFor ([this] { return latest ("fam(Mixer).MasterClip") != "true"; }, 30)) << latest ("fam(Mixer).MasterClip");
    juce::Thread::sleep (500);
    EXPECT_TRUE (waitFor ([&] { return ! clipLit ("unclipped.png"); }, 10)) << "the clip light stays lit";
    ASSERT_TRUE (sendControl ("fam(Mixer).GainA", "1", "normal"));
    ASSERT_TRUE (sendControl ("fam(Mixer).MasterVolume", "1", "normal"));
    EXPECT_TRUE (waitFor ([this] { return latest ("fam(Mixer).MasterClip") == "true"; }, 30)) << latest ("fam(Mixer).MasterClip");
    EXPECT_TRUE (waitFor ([&] { return clipLit ("clipped.png"); }, 10)) << "the clip light stays dark";
    ASSERT_TRUE (sendControl ("fam(Mixer).GainA", "0.5", "normal"));

    // The effect chosen last is chosen again after a restart.
    ASSERT_EQ (kill (program.pid, SIGTERM), 0);
    ASSERT_TRUE (program.wait (60).has_value());
    controlLog().deleteFile();
    startProgram();
    EXPECT_TRUE (waitFor ([this] { return latest ("fam(Fx)[0x1].Select") == "15"; }, 120))
        << "after a restart the panel shows effect " << latest ("fam(Fx)[0x1].Select");
}

// With four decks the mixer's strips of C and D have their kills: a click on one takes its band
// of that deck's sound down by 20 dB at least, a second click gives it back.
TEST_F (EndToEndJack, TheKillsOfDecksCAndDTakeTheirBandsOutOfWhatTheOutputPlays)
{
    const auto track = home.getChildFile ("tracks/effects.wav");
    writeEffectsTrack (track);
    startServer();
    startProgram();

    ASSERT_TRUE (waitFor ([this] {
        const auto places = readPlaces();
        return places.count ("quadDecksButton") > 0 && places.at ("quadDecksButton").visible;
    })) << home.getChildFile ("run.out").loadFileAsString();
    ASSERT_TRUE (runTool ({ "xdotool", "search", "--sync", "--onlyvisible", "--name", "^Zindo [0-9]" }));
    ASSERT_TRUE (waitFor ([this] { return toolOutput ({ "jack_lsp", "-c" }).contains ("Zindo:out_1\n   system:playback_1"); }, 60, jackPoll));

    ASSERT_TRUE (click (readPlaces()["quadDecksButton"]));
    ASSERT_TRUE (waitFor ([this] {
        auto places = readPlaces();
        return places["playerDropZoneC"].visible && places["playerDropZoneD"].visible && places["bassKillC"].visible && places["bassKillD"].visible;
    }, 60)) << "4 DECKS shows no kills on the strips of C and D";
    const auto places = readPlaces();

    const auto bandLevel = [] (const Audio& audio, double frequency) {
        return toneLevelDb (audio.buffer.getReadPointer (0), audio.buffer.getNumSamples(), frequency);
    };

    for (const auto& [letter, player] : { std::pair { "C", "fam(Player)[0x3]" }, std::pair { "D", "fam(Player)[0x4]" } })
    {
        const juce::String deck (letter), alias (player);
        {
            zindo::test::XdndSource fileManager;
            ASSERT_TRUE (fileManager.isOpen());
            const auto zone = places.at ("playerDropZone" + deck).bounds().getCentre();
            ASSERT_TRUE (fileManager.drop ({ track.getFullPathName().toStdString() }, zone.x, zone.y)) << "deck " << deck << " took no drop";
        }

        ASSERT_TRUE (waitFor ([&] { return valuesOf (alias + ".Loaded").contains ("true"); }, 60)) << "deck " << deck << " loaded nothing";
        ASSERT_TRUE (click (places.at ("playPauseSlot" + deck)));
        ASSERT_TRUE (waitFor ([&] { return latest (alias + ".PlayPause") == "true"; }, 30)) << "deck " << deck << " does not play";
        juce::Thread::sleep (1500);
        const auto open = capture ("capture-open-" + deck + ".wav", 2);
        ASSERT_GT (bandLevel (open, fxLow), -40.0) << "deck " << deck << " is not heard";

        for (const auto& [band, control, frequency] : { std::tuple { "bassKill", "BassKill", fxLow }, std::tuple { "midKill", "MidKill", fxMid },
                                                        std::tuple { "trebleKill", "TrebleKill", fxHigh } })
        {
            const auto kill = band + deck;
            const auto killAlias = "fam(Mixer)." + juce::String (control) + deck;
            ASSERT_TRUE (places.at (kill).visible) << kill << " is not on the mixer";
            ASSERT_TRUE (click (places.at (kill)));
            ASSERT_TRUE (waitFor ([&] { return latest (killAlias) == "true"; }, 30)) << kill << ": " << latest (killAlias);
            juce::Thread::sleep (300);
            const auto killed = capture ("capture-" + kill + ".wav", 2);
            EXPECT_LT (bandLevel (killed, frequency), bandLevel (open, frequency) - 20.0) << kill;
            ASSERT_TRUE (click (places.at (kill)));
            ASSERT_TRUE (waitFor ([&] { return latest (killAlias) == "false"; }, 30)) << kill << ": " << latest (killAlias);
            juce::Thread::sleep (300);
            const auto back = capture ("capture-" + kill + "-off.wav", 2);
            EXPECT_GT (bandLevel (back, frequency), bandLevel (open, frequency) - 3.0) << kill << " does not give the band back";
        }

        ASSERT_TRUE (click (places.at ("playPauseSlot" + deck)));
        ASSERT_TRUE (waitFor ([&] { return latest (alias + ".PlayPause") == "false"; }, 30)) << "deck " << deck << " plays on";
    }
}

/** Steady tones at 80 Hz and 1 kHz whose sum peaks at -0.3 dBFS, as a mastered track does. */
void writeLoudTrack (const juce::File& file, double seconds)
{
    const auto count = (int) (seconds * rate);
    const auto twoPi = juce::MathConstants<double>::twoPi;
    juce::AudioBuffer<float> buffer (2, count);
    double highest = 0.0;

    for (int pass = 0; pass < 2; ++pass)
    {
        const auto scale = pass == 0 ? 1.0 : juce::Decibels::decibelsToGain (-0.3) / highest;

        for (int i = 0; i < count; ++i)
        {
            const auto time = i / rate;
            const auto value = scale * (0.6 * std::sin (twoPi * fxLow * time) + 0.4 * std::sin (twoPi * fxMid * time));
            highest = pass == 0 ? std::max (highest, std::abs (value)) : highest;

            for (int channel = 0; channel < 2; ++channel)
                buffer.setSample (channel, i, (float) value);
        }
    }

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (file), rate, 2, 24, {}, 0));
    ASSERT_NE (writer, nullptr);
    writer->writeFromAudioSampleBuffer (buffer, 0, count);
}

// A deck playing a track that peaks at -0.3 dBFS through the mixer at its rest positions leaves
// the master's CLIP lamp dark; the deck's gain turned up past full scale lights it, and turned
// back the lamp goes out.
TEST_F (EndToEndJack, TheClipLampStaysDarkThroughAMixThatPeaksAtMinus0_3dBFS)
{
    const auto track = home.getChildFile ("tracks/loud.wav");
    writeLoudTrack (track, 240.0);
    startServer();
    startProgram();

    ASSERT_TRUE (waitFor ([this] {
        const auto places = readPlaces();
        return places.count ("playerDropZoneA") > 0 && places.count ("masterClip") > 0 && places.at ("masterClip").visible;
    })) << home.getChildFile ("run.out").loadFileAsString();
    ASSERT_TRUE (runTool ({ "xdotool", "search", "--sync", "--onlyvisible", "--name", "^Zindo [0-9]" }));
    ASSERT_TRUE (waitFor ([this] { return toolOutput ({ "jack_lsp", "-c" }).contains ("Zindo:out_1\n   system:playback_1"); }, 60, jackPoll));
    const auto places = readPlaces();

    {
        zindo::test::XdndSource fileManager;
        ASSERT_TRUE (fileManager.isOpen());
        const auto zone = places.at ("playerDropZoneA").bounds().getCentre();
        ASSERT_TRUE (fileManager.drop ({ track.getFullPathName().toStdString() }, zone.x, zone.y)) << "deck A took no drop";
    }

    ASSERT_TRUE (waitFor ([&] { return valuesOf ("fam(Player)[0x1].Loaded").contains ("true"); }, 60)) << "deck A loaded nothing";
    ASSERT_TRUE (click (places.at ("playPauseSlotA")));
    ASSERT_TRUE (waitFor ([&] { return latest ("fam(Player)[0x1].PlayPause") == "true"; }, 30));

    const auto lampLit = [this, where = places.at ("masterClip").bounds()] (const juce::String& name) {
        const auto image = screenshot (name);
        int red = 0;

        for (int y = where.getY(); y < where.getBottom(); ++y)
            for (int x = where.getX(); x < where.getRight(); ++x)
                if (const auto c = image.getPixelAt (x, y); c.getRed() > 180 && c.getGreen() < 90 && c.getBlue() < 90)
                    ++red;

        return red > where.getWidth() * where.getHeight() / 3;
    };

    juce::Thread::sleep (1500);
    const auto played = capture ("capture-loud.wav", 6);
    const auto peakDb = juce::Decibels::gainToDecibels (played.buffer.getMagnitude (0, played.buffer.getNumSamples()));
    std::cerr << "the output peaks at " << peakDb << " dBFS\n";
    EXPECT_GT (peakDb, -1.0) << "the mix is not near full scale: the test shows nothing";
    EXPECT_FALSE (valuesOf ("fam(Mixer).MasterClip").contains ("true")) << "the lamp lit while the output peaked at " << peakDb << " dBFS";
    EXPECT_FALSE (lampLit ("loud.png")) << "the lamp shows lit";

    ASSERT_TRUE (sendControl ("fam(Mixer).GainA", "1", "normal"));
    EXPECT_TRUE (waitFor ([this] { return latest ("fam(Mixer).MasterClip") == "true"; }, 30)) << "full scale passed, the lamp stays dark";
    ASSERT_TRUE (sendControl ("fam(Mixer).GainA", "0.25", "normal"));
    EXPECT_TRUE (waitFor ([this] { return latest ("fam(Mixer).MasterClip") == "false"; }, 30)) << "the lamp stays lit";
    EXPECT_TRUE (waitFor ([&] { return ! lampLit ("after.png"); }, 10)) << "the lamp shows lit after the gain went down";
}

} // namespace

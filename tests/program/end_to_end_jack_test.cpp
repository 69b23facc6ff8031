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

#include <cmath>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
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
bool waitFor (const std::function<bool()>& condition, int seconds = 120)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) seconds * 1000;

    while (juce::Time::getMillisecondCounter() < end)
    {
        if (condition())
            return true;

        juce::Thread::sleep (100);
    }

    return condition();
}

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
        serverName = "zindo-test-" + std::to_string (getpid());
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
        ASSERT_TRUE (waitFor ([this] { return toolOutput ({ "jack_lsp" }).contains ("system:playback_1"); }, 60))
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
    }, 60)) << toolOutput ({ "jack_lsp", "-c" });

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
        ASSERT_TRUE (fileManager.drop ({ trackA.getParentDirectory().getFullPathName().toStdString() }, list.x, list.y,
                                       std::chrono::seconds (30)));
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
        // A program busy loading may let a drop pass; a user drops again.
        const auto dropUntilLoaded = [&] (const juce::File& track, juce::Point<int> at, const juce::String& deck) {
            for (int attempt = 0; attempt < 3; ++attempt)
            {
                fileManager.drop ({ track.getFullPathName().toStdString() }, at.x, at.y, std::chrono::seconds (30));

                if (waitFor ([&] { return valuesOf ("fam(Player)[" + deck + "].Loaded").contains ("true"); }, 30))
                    return true;
            }

            return false;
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

    // B follows A's tempo and beat (its SYNC button) and plays; the crossfader is in the middle.
    ASSERT_TRUE (click (places["SyncB"]));
    ASSERT_TRUE (waitFor ([this] { return valuesOf ("fam(Player)[0x2].SyncWithMaster").contains ("true"); }, 30));
    // A sync while the master plays starts the deck in step; PLAY does it otherwise.
    if (! waitFor ([this] { return latest ("fam(Player)[0x2].PlayPause") == "true"; }, 10))
    {
        ASSERT_TRUE (click (places["playPauseSlotB"]));
    }

    ASSERT_TRUE (waitFor ([this] { return latest ("fam(Player)[0x2].PlayPause") == "true"; }, 30));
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

    // Stop recording and quit.
    ASSERT_TRUE (click (places["recordButton"]));
    ASSERT_TRUE (waitFor ([this] { return latest ("fam(Recorder).Record") == "false"; }, 30));
    ASSERT_EQ (kill (program.pid, SIGTERM), 0);
    const auto status = program.wait (60);
    ASSERT_TRUE (status.has_value());
    EXPECT_TRUE (WIFEXITED (*status) && WEXITSTATUS (*status) == 0) << home.getChildFile ("run.out").loadFileAsString();

    // The collection kept the imported folder's two tracks.
    const auto imported = collectionTracks (collection);
    EXPECT_TRUE (imported.contains (trackA.getFullPathName()) && imported.contains (trackB.getFullPathName()))
        << imported.joinIntoString (", ");

    // The recording holds the mix too: both tones, then A's bass gone at the end.
    const auto recordings = home.getChildFile (".config/Brelvox/Recordings").findChildFiles (juce::File::findFiles, false, "*.wav");
    ASSERT_EQ (recordings.size(), 1);
    const auto recorded = readWav (recordings[0]);
    ASSERT_GT (recorded.buffer.getNumSamples(), (int) (8 * recorded.sampleRate));
    const auto span = (int) (2 * recorded.sampleRate);
    const auto* recordedLeft = recorded.buffer.getReadPointer (0);
    const auto* tail = recordedLeft + recorded.buffer.getNumSamples() - span - (int) (recorded.sampleRate / 4);
    EXPECT_GT (toneLevelDb (tail, span, toneB), -30.0);
    EXPECT_LT (levelBetweenBeatsDb (tail, span, toneA, clickB), bassBefore - 20.0);
}

} // namespace

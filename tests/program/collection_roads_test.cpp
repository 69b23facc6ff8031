// The DJ's road from the collection to the decks, on the shipped program under a JACK server of
// the test's own (`jackd -d dummy`, started and ended here), with a fresh home: a folder of
// generated tracks (WAV, FLAC and Ogg Vorbis) dropped from a file manager onto the browser is
// analysed in the background without anything asked (tempo and key appear in the track list);
// a row selected with a click loads on deck A with Ctrl+Left, a row dragged onto deck B loads
// there, a row loads from its context menu's "Load in Player B", another from the
// "LoadInPlayerA" control; a second folder imported while deck A plays is analysed meanwhile
// without a dropout in the JACK output; a deck loading a track still queued analyses it first;
// the menu's Analyze item analyses a track again; a row of the History list dragged onto a deck
// loads. Everything is driven through xdotool and the X drag-and-drop protocol at the places
// the program's layout dump gives, and checked in the dump, the control log and the capture.

#include "ScreenGrab.h"
#include "XdndSource.h"
#include "support/JackServer.h"
#include "support/LoopbackHttpStub.h"
#include "support/MessageLoop.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>
#include <functional>
#include <iomanip>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace
{

constexpr double rate = 44100.0;

/** A generated track: its file, tempo, and the tone that tells it in the output. */
struct TrackSpec
{
    juce::String name;
    juce::String format; // "wav", "flac" or "ogg"
    double bpm, tone, seconds;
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

juce::Rectangle<int> rectangleOf (const juce::String& text)
{
    const auto words = juce::StringArray::fromTokens (text, " ", {});
    return words.size() == 4 ? juce::Rectangle<int> (words[0].getIntValue(), words[1].getIntValue(), words[2].getIntValue(), words[3].getIntValue())
                             : juce::Rectangle<int>();
}

/** One row of the browser's track list as the dump shows it: where it is and its texts by
    column title. */
struct ListRow
{
    int index = -1;
    juce::Rectangle<int> area;
    std::map<juce::String, juce::String> cells;

    juce::String operator[] (const juce::String& column) const
    {
        const auto found = cells.find (column);
        return found != cells.end() ? found->second : juce::String();
    }
};

/** What the layout dump last wrote: the places of the skin's elements, the rows of the track
    list, the tree's items and the items of the menus on screen. */
struct Dump
{
    std::map<juce::String, juce::Rectangle<int>> places;
    std::vector<ListRow> rows;
    std::map<juce::String, juce::Rectangle<int>> treeItems, menuItems;
    /** The uploads' lines ("uploadsButton", "uploadText", "uploadLink", "dialogButton") as written. */
    juce::StringArray uploadLines;
    int rowCount = -1;
    /** The text field that has the keyboard, if one has it. */
    std::optional<juce::Rectangle<int>> focusedTextEditor;
    /** How many rows the list selects, and which of the rows it shows are selected. */
    int selectedCount = -1;
    std::set<int> selectedShown;
    /** Whether a menu, dialog or progress window holds the program modal. */
    bool modal = false;
    /** The tree's items that are open. */
    std::set<juce::String> openTreeItems;
    /** The text of the header above the shown list. */
    juce::String listHeader;
    /** The tool dock's buttons and the information pane's lines ("browserToolButton",
        "infoSection", "infoCommand", "infoEditor") as written. */
    juce::StringArray infoLines;

    /** The place of the first information line that begins with the text (tab-separated
        fields), and its field after the text's. */
    std::optional<std::pair<juce::Rectangle<int>, juce::String>> infoPlace (const juce::String& start) const
    {
        for (const auto& line : infoLines)
            if (line.startsWith (start))
                return std::make_pair (rectangleOf (line.fromLastOccurrenceOf ("\t", false, false)),
                                       line.substring (start.length()).upToFirstOccurrenceOf ("\t", false, false));

        return std::nullopt;
    }

    /** The place of the first upload line that begins with the text (tab-separated fields). */
    std::optional<juce::Rectangle<int>> uploadPlace (const juce::String& start) const
    {
        for (const auto& line : uploadLines)
            if (line.startsWith (start))
                return rectangleOf (line.fromLastOccurrenceOf ("\t", false, false));

        return std::nullopt;
    }

    const ListRow* row (const juce::String& title) const
    {
        for (const auto& r : rows)
            if (r["Title"] == title)
                return &r;

        return nullptr;
    }

    /** The titles of the shown rows that are selected, sorted. */
    juce::StringArray selectedTitles() const
    {
        juce::StringArray titles;
        for (const auto& r : rows)
            if (selectedShown.count (r.index) > 0)
                titles.add (r["Title"]);
        titles.sort (false);
        return titles;
    }
};

Dump readDump (const juce::File& file)
{
    Dump dump;
    // The file is written with CR LF line ends.
    auto text = file.loadFileAsString().removeCharacters ("\r");

    // Each pass writes a whole block; the last complete one counts.
    if (! text.endsWith ("\n"))
        text = text.upToLastOccurrenceOf ("\n\n", false, false);

    const auto block = text.trimEnd().fromLastOccurrenceOf ("\n\n", false, false);

    for (const auto& line : juce::StringArray::fromLines (block))
    {
        if (line.startsWith ("browserTrackRow\t"))
        {
            const auto fields = juce::StringArray::fromTokens (line, "\t", {});
            ListRow row;
            row.index = fields[1].getIntValue();
            row.area = rectangleOf (fields[2]);

            for (int i = 3; i < fields.size(); ++i)
                row.cells[fields[i].upToFirstOccurrenceOf ("=", false, false)] = fields[i].fromFirstOccurrenceOf ("=", false, false).trim();

            dump.rows.push_back (row);
        }
        else if (line.startsWith ("browserTreeItem\t") || line.startsWith ("menuItem\t"))
        {
            const auto fields = juce::StringArray::fromTokens (line, "\t", {});
            (line.startsWith ("menuItem") ? dump.menuItems : dump.treeItems)[fields[1]] = rectangleOf (fields[2]);
        }
        else if (line.startsWith ("focusedTextEditor\t"))
        {
            dump.focusedTextEditor = rectangleOf (line.fromLastOccurrenceOf ("\t", false, false));
        }
        else if (line.startsWith ("upload") || line.startsWith ("dialogButton\t") || line.startsWith ("progressWindow\t"))
        {
            dump.uploadLines.add (line);
        }
        else if (line.startsWith ("browserTrackRows "))
        {
            dump.rowCount = line.fromFirstOccurrenceOf (" ", false, false).getIntValue();
        }
        else if (line.startsWith ("browserTrackSelection "))
        {
            dump.selectedCount = line.fromFirstOccurrenceOf (" ", false, false).getIntValue();
        }
        else if (line.startsWith ("browserTrackSelectedRow\t"))
        {
            dump.selectedShown.insert (line.fromFirstOccurrenceOf ("\t", false, false).getIntValue());
        }
        else if (line.startsWith ("modalComponent\t"))
        {
            dump.modal = true;
        }
        else if (line.startsWith ("browserToolButton\t") || line.startsWith ("infoSection\t") || line.startsWith ("infoCommand\t")
                 || line.startsWith ("infoEditor\t"))
        {
            dump.infoLines.add (line);
        }
        else if (line.startsWith ("browserListHeader\t"))
        {
            dump.listHeader = line.fromFirstOccurrenceOf ("\t", false, false);
        }
        else if (line.startsWith ("browserTreeItemOpen\t"))
        {
            dump.openTreeItems.insert (line.fromFirstOccurrenceOf ("\t", false, false));
        }

        else
        {
            const auto words = juce::StringArray::fromTokens (line.trim(), " ", {});

            if (words.size() == 6 && words[5] == "true")
                dump.places[words[0]] = { words[1].getIntValue(), words[2].getIntValue(), words[3].getIntValue(), words[4].getIntValue() };
        }
    }

    return dump;
}

/** The longest stretch (ms) of the capture in which the tone falls more than 10 dB below its
    usual level (the median over the capture), measured in windows of 20 ms every 10 ms: a deck
    that stops, or starves of its track, takes its tone away. The median comes back in level. */
double longestToneGapMs (const float* samples, int count, double tone, double& level)
{
    const auto length = (int) (0.02 * rate), hop = length / 2;
    std::vector<double> levels;

    for (int first = 0; first + length <= count; first += hop)
        levels.push_back (zindo::test::gainToDb (zindo::test::goertzelAmplitude (samples + first, length, tone, rate)));

    if (levels.empty())
    {
        level = -200.0;
        return 1000.0 * count / rate;
    }

    auto sorted = levels;
    std::sort (sorted.begin(), sorted.end());
    level = sorted[sorted.size() / 2];
    double longest = 0.0;
    int run = 0;

    for (const auto value : levels)
    {
        run = value < level - 10.0 ? run + 1 : 0;

        if (run > 0)
            longest = std::max (longest, 20.0 + 10.0 * (run - 1));
    }

    return longest;
}

/** A track time as the decks show it ("mm:ss:mmm") in milliseconds. */
std::optional<int> trackTimeMs (const juce::String& text)
{
    const auto parts = juce::StringArray::fromTokens (text.trim(), ":", {});

    if (parts.size() != 3)
        return std::nullopt;

    return parts[0].getIntValue() * 60000 + parts[1].getIntValue() * 1000 + parts[2].getIntValue();
}

/** The level (dB) of a steady tone in each window of 100 ms in turn. */
std::vector<double> toneLevelsDb (const float* samples, int count, double tone)
{
    const auto length = (int) (0.1 * rate);
    std::vector<double> levels;

    for (int first = 0; first + length <= count; first += length)
        levels.push_back (zindo::test::gainToDb (zindo::test::goertzelAmplitude (samples + first, length, tone, rate)));

    return levels;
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

class CollectionRoads : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/zcr-XXXXXX";
        ASSERT_NE (mkdtemp (pattern), nullptr);
        home = juce::File (pattern);
        serverPlace = std::make_unique<zindo::test::JackServerPlace>();
        serverName = serverPlace->getName();
        ASSERT_TRUE (firstFolder().createDirectory());
        ASSERT_TRUE (secondFolder().createDirectory());

        for (const auto& track : firstTracks)
            writeTrack (firstFolder(), track);

        for (const auto& track : secondTracks)
            writeTrack (secondFolder(), track);
    }

    void TearDown() override
    {
        if (HasFailure())
            zindo::test::grabScreenInto (home.getChildFile ("screen.png"));

        program.stop();
        server.stop (SIGTERM);

        for (const auto& file : juce::File ("/dev/shm").findChildFiles (juce::File::findFiles, false, "jack*"))
            if (file.getFileName().contains ("_" + juce::String (serverName) + "_"))
                file.deleteFile();

        if (HasFailure())
            std::cerr << "The run's folder is kept: " << home.getFullPathName() << "\n";
        else
            home.deleteRecursively();
    }

    juce::File firstFolder() const { return home.getChildFile ("crate"); }
    juce::File secondFolder() const { return home.getChildFile ("later"); }

    /** A tone at a fifth of full scale with an A minor chord under it (which the key analysis
        hears), and on every beat a kick (a falling sine, which the tempo analysis hears). */
    static void writeTrack (const juce::File& folder, const TrackSpec& spec)
    {
        const auto count = (int) (spec.seconds * rate);
        const auto period = 60.0 / spec.bpm;
        const auto twoPi = juce::MathConstants<double>::twoPi;
        juce::AudioBuffer<float> buffer (2, count);

        for (int i = 0; i < count; ++i)
        {
            const auto time = i / rate;
            const auto phase = std::fmod (time, period);
            auto value = 0.2 * std::sin (twoPi * spec.tone * time);

            for (const auto note : { 220.0, 261.63, 329.63 })
                value += 0.05 * std::sin (twoPi * note * time);

            if (phase < 0.1)
                value += 0.4 * std::sin (twoPi * 150.0 * std::exp (-phase / 0.03) * phase) * std::exp (-phase / 0.04);

            for (int channel = 0; channel < 2; ++channel)
                buffer.setSample (channel, i, (float) value);
        }

        const auto file = folder.getChildFile (spec.name + "." + spec.format);
        std::unique_ptr<juce::AudioFormat> format;

        if (spec.format == "flac")
            format = std::make_unique<juce::FlacAudioFormat>();
        else if (spec.format == "ogg")
            format = std::make_unique<juce::OggVorbisAudioFormat>();
        else
            format = std::make_unique<juce::WavAudioFormat>();

        const int bits = spec.format == "ogg" ? 0 : 16;
        const int quality = spec.format == "ogg" ? 6 : 0;
        std::unique_ptr<juce::AudioFormatWriter> writer (format->createWriterFor (new juce::FileOutputStream (file), rate, 2, bits, {}, quality));
        ASSERT_NE (writer, nullptr) << file.getFullPathName();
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
    Dump dump() const { return readDump (layoutDump()); }

    /** Whether the text field that has the keyboard lies on the tree's row of that name. */
    bool nameFieldHasTheKeyboard (const juce::String& item) const
    {
        const auto shown = dump();
        const auto row = shown.treeItems.find (item);
        return shown.focusedTextEditor.has_value() && row != shown.treeItems.end() && shown.focusedTextEditor->intersects (row->second);
    }

    /** The dump once the list's rows and the tree stand still (two reads 400 ms apart show the
        same rows in the same places), so that a click lands on the row it was meant for while
        a list still lays itself out after a change. */
    Dump settledDump() const
    {
        const auto layoutOf = [] (const Dump& d)
        {
            juce::String text;
            for (const auto& r : d.rows)
                text << r["Title"] << " " << r.area.toString() << "\n";
            for (const auto& [name, area] : d.treeItems)
                text << name << " " << area.toString() << "\n";
            return text;
        };

        auto shown = dump();
        for (int attempt = 0; attempt < 20; ++attempt)
        {
            juce::Thread::sleep (400);
            auto again = dump();
            if (layoutOf (again) == layoutOf (shown))
                return again;
            shown = std::move (again);
        }
        return shown;
    }

    /** The values the control log holds for the alias, each with the milliseconds since the
        log began at which it was published. */
    std::vector<std::pair<juce::int64, juce::String>> timedValuesOf (const juce::String& alias) const
    {
        juce::StringArray lines;
        lines.addLines (controlLog().loadFileAsString());
        std::vector<std::pair<juce::int64, juce::String>> values;

        for (const auto& line : lines)
        {
            const auto afterTime = line.fromFirstOccurrenceOf (" ", false, false);

            if (afterTime.upToFirstOccurrenceOf (" ", false, false) == alias)
                values.emplace_back (line.upToFirstOccurrenceOf (" ", false, false).getLargeIntValue(),
                                     afterTime.fromFirstOccurrenceOf (" ", false, false));
        }

        return values;
    }

    juce::StringArray valuesOf (const juce::String& alias) const
    {
        juce::StringArray values;

        for (const auto& [time, value] : timedValuesOf (alias))
            values.add (value);

        return values;
    }

    juce::String latest (const juce::String& alias) const
    {
        const auto values = valuesOf (alias);
        return values.isEmpty() ? juce::String() : values.strings.getLast();
    }

    static juce::String deck (int index) { return "fam(Player)[0x" + juce::String (index + 1) + "]."; }

    /** The deck shows the track's title, loaded. */
    bool deckHolds (int index, const juce::String& title) const
    {
        return latest (deck (index) + "TrackTitle") == title && latest (deck (index) + "Loaded") == "true";
    }

    bool move (juce::Point<int> point) const
    {
        // No --sync: xdotool's wait gives up only after 15 s when the pointer stands there already.
        const bool moved = runTool ({ "xdotool", "mousemove", std::to_string (point.x), std::to_string (point.y) });
        juce::Thread::sleep (200);
        return moved;
    }

    /** Clicks, then moves the pointer a pixel and back, as a hand on the mouse never stays
        still (input left in the X connection's queue waits for the next event). */
    bool click (juce::Point<int> point, int button = 1) const
    {
        return move (point) && runTool ({ "xdotool", "click", std::to_string (button) })
               && runTool ({ "xdotool", "mousemove_relative", "--", "1", "0" }) && runTool ({ "xdotool", "mousemove_relative", "--", "-1", "0" });
    }

    /** Clicks the point once and waits until the condition holds. */
    bool clickPointUntil (juce::Point<int> point, const std::function<bool()>& shown) const
    {
        return click (point) && waitFor (shown, 60);
    }

    /** Presses the left button on the point, moves in steps to the target and lets go there. */
    bool drag (juce::Point<int> from, juce::Point<int> to) const
    {
        if (! move (from) || ! runTool ({ "xdotool", "mousedown", "1" }))
            return false;

        for (int step = 1; step <= 12; ++step)
        {
            const auto at = from + (to - from) * step / 12;
            runTool ({ "xdotool", "mousemove", std::to_string (at.x), std::to_string (at.y) });
            juce::Thread::sleep (60);
        }

        juce::Thread::sleep (300);
        return runTool ({ "xdotool", "mouseup", "1" });
    }

    /** Clicks the row of the track list that shows the title. */
    bool selectRow (const juce::String& title) const
    {
        const auto shown = settledDump();
        const auto* row = shown.row (title);
        return row != nullptr && click (row->area.getCentre());
    }

    /** Drags the track list's row that shows the title onto a deck's drop zone, once the list
        has settled, once, and waits until the deck holds the track. */
    bool dragRowOntoDeck (const juce::String& title, const juce::String& zone, int deckIndex) const
    {
        const auto shown = settledDump();
        const auto* row = shown.row (title);

        return row != nullptr && shown.places.count (zone) > 0 && drag (row->area.getCentre(), shown.places.at (zone).getCentre())
               && waitFor ([&] { return deckHolds (deckIndex, title); }, 60);
    }

    /** Selects the row with a click and, once the list shows it selected, sends the deck's load
        control (as a controller or a link sends it) once, and waits until the deck holds the
        row's track: the control comes by another way than the click, so the selection is waited
        for first. */
    bool loadSelectedRowByControl (const juce::String& title, const juce::String& control, int deckIndex) const
    {
        return selectRow (title) && waitFor ([&] { return dump().selectedCount == 1 && dump().selectedTitles().contains (title); }, 60)
               && sendControl (control, "1", "trigger") && waitFor ([&] { return deckHolds (deckIndex, title); }, 60);
    }

    /** Opens the row's context menu and clicks the items in turn (a submenu, then its item). */
    bool chooseFromMenu (const juce::String& title, const juce::StringArray& items) const
    {
        const auto shown = settledDump();
        const auto* row = shown.row (title);
        return row != nullptr && chooseFromMenuAt (row->area.getCentre(), items);
    }

    /** The same on the item of the browser's tree that shows the name. */
    bool chooseFromTreeMenu (const juce::String& name, const juce::StringArray& items) const
    {
        const auto shown = settledDump();
        const auto found = shown.treeItems.find (name);
        return found != shown.treeItems.end() && chooseFromMenuAt ({ found->second.getX() + 40, found->second.getCentreY() }, items);
    }

    /** Chooses the tree row's menu item once and waits until the tree shows the row it makes. */
    bool chooseFromTreeMenuUntilShown (const juce::String& name, const juce::StringArray& items, const juce::String& made) const
    {
        return chooseFromTreeMenu (name, items) && waitFor ([&] { return dump().treeItems.count (made) > 0; }, 60);
    }

    /** Opens the context menu at the point (or, with button 1, the menu of what is there) and
        clicks the items in turn. */
    bool chooseFromMenuAt (juce::Point<int> at, const juce::StringArray& items, int button = 3) const
    {
        // Once nothing holds the program modal (a menu still closing, a dialog), once.
        if (! waitFor ([&] { return ! dump().modal; }, 60))
            return false;

        if (! click (at, button) || ! waitFor ([&] { return dump().menuItems.count (items[0]) > 0; }, 60))
        {
            zindo::test::grabScreenInto (home.getChildFile ("no-menu.png"));
            return false;
        }

        for (const auto& item : items)
        {
            if (! waitFor ([&] { return dump().menuItems.count (item) > 0; }, 60))
                return false;

            if (! click (dump().menuItems.at (item).getCentre()))
                return false;
        }

        // The last item closes the menu.
        return waitFor ([&] { return dump().menuItems.count (items[items.size() - 1]) == 0; }, 60);
    }

    /** Collection > Import Third Party Database, and the library's path typed into the chooser;
        the chooser then closes. */
    void importFromMenu (const juce::File& library) const
    {
        ASSERT_NO_FATAL_FAILURE (chooseLibrary (library));
        ASSERT_TRUE (waitFor ([&] { return windowPlace ("^Import Third Party Database$").isEmpty(); }, 30)) << "the chooser stays";
    }

    /** The same up to the file's choice, for imports that then ask a question titled as the
        chooser is. */
    void chooseLibrary (const juce::File& library) const
    {
        ASSERT_TRUE (chooseFromMenuAt (dump().places.at ("menuButton").getCentre(), { "Collection", "Import Third Party Database..." }, 1))
            << "no such menu item";
        const juce::String chooserTitle = "^Import Third Party Database$";
        ASSERT_TRUE (waitFor ([&] { return ! windowPlace (chooserTitle).isEmpty(); }, 30)) << "the import asked for no file";
        juce::Thread::sleep (1000);
        {
            // The chooser's file name field lies above its buttons: the path typed there and
            // Return choose the file; Return again takes it.
            const auto chooser = windowPlace (chooserTitle);
            ASSERT_TRUE (click ({ chooser.getCentreX(), chooser.getBottom() - 65 }));
            ASSERT_TRUE (runTool ({ "xdotool", "key", "ctrl+a" }));
            ASSERT_TRUE (runTool ({ "xdotool", "type", "--delay", "20", library.getFullPathName().toStdString() }));
            ASSERT_TRUE (runTool ({ "xdotool", "key", "Return" }));
            juce::Thread::sleep (1500);
            if (! windowPlace (chooserTitle).isEmpty() && dialogButton (chooserTitle.removeCharacters ("^$"), "Add") == std::nullopt)
                ASSERT_TRUE (runTool ({ "xdotool", "key", "Return" }));
        }
    }

    /** The place of the named button of the dialog or alert of that title that shows. */
    std::optional<juce::Rectangle<int>> dialogButton (const juce::String& title, const juce::String& name) const
    {
        return dump().uploadPlace ("dialogButton\t" + title + "\t" + name + "\t");
    }

    /** Clicks the button of the dialog or alert once it shows, once, and waits until the dialog
        changes (the button goes or moves). */
    bool clickDialogButton (const juce::String& title, const juce::String& name, int seconds = 60) const
    {
        if (! waitFor ([&] { return dialogButton (title, name).has_value(); }, seconds))
            return false;
        const auto place = dialogButton (title, name);
        return place.has_value() && click (place->getCentre()) && waitFor ([&] { return dialogButton (title, name) != place; }, 60);
    }

    /** Opens the tree's items in turn until the last shows: the arrow left of an item the tree
        shows closed is clicked, once (the program opens some by itself, and one that is open may
        still be filling); then its child is waited for. A single click on the arrow, not a
        double-click on the name: on a loaded machine the two presses of a double-click can reach
        the window further apart than a double-click's time, and the second is then only a click. */
    void openTreePath (const juce::StringArray& path) const
    {
        const auto shows = [this] (const juce::String& name) { return dump().treeItems.count (name) > 0; };
        ASSERT_TRUE (waitFor ([&] { return shows (path[0]); }, 30)) << path[0] << " is not in the tree";

        for (int i = 1; i < path.size(); ++i)
        {
            const auto shown = settledDump();

            if (shown.treeItems.count (path[i]) == 0 && shown.openTreeItems.count (path[i - 1]) == 0)
            {
                const auto found = shown.treeItems.find (path[i - 1]);
                ASSERT_TRUE (found != shown.treeItems.end()) << path[i - 1] << " left the tree";
                ASSERT_TRUE (click ({ found->second.getX() - 9, found->second.getCentreY() }));
            }
            ASSERT_TRUE (waitFor ([&] { return shows (path[i]); }, 60)) << path[i] << " is not in the tree below " << path[i - 1];
        }
    }

    /** Clicks the playlist in the tree once and waits until the list shows its one row. */
    void showPlaylist (const juce::String& playlist, const juce::String& title) const
    {
        const auto showsIt = [&] { return dump().rowCount == 1 && dump().row (title) != nullptr; };
        ASSERT_TRUE (clickTreeItem (playlist));
        ASSERT_TRUE (waitFor (showsIt, 60)) << describeRows();
    }

    /** Clicks the item of the browser's tree that shows the name. */
    bool clickTreeItem (const juce::String& name) const
    {
        const auto shown = settledDump();
        const auto found = shown.treeItems.find (name);
        return found != shown.treeItems.end() && click ({ found->second.getX() + 40, found->second.getCentreY() });
    }

    /** Clicks the item of the browser's tree that shows the name once and waits until done
        answers true within the seconds. */
    bool clickTreeItemUntil (const juce::String& name, const std::function<bool()>& done, int seconds) const
    {
        return clickTreeItem (name) && waitFor (done, seconds);
    }

    /** The place on screen of the visible window whose title matches the pattern; empty when
        none shows. */
    juce::Rectangle<int> windowPlace (const juce::String& titlePattern) const
    {
        const auto text = toolOutput ({ "xdotool", "search", "--onlyvisible", "--name", titlePattern.toStdString(), "getwindowgeometry",
                                        "--shell", "%1" });
        std::map<juce::String, int> values;

        for (const auto& line : juce::StringArray::fromLines (text))
            values[line.upToFirstOccurrenceOf ("=", false, false)] = line.fromFirstOccurrenceOf ("=", false, false).getIntValue();

        if (values["WIDTH"] <= 0)
            return {};

        return { values["X"], values["Y"], values["WIDTH"], values["HEIGHT"] };
    }

    /** Gives the keyboard to the visible window of the title and presses the key there. */
    bool keyInWindow (const juce::String& titlePattern, const juce::String& key) const
    {
        return runTool ({ "xdotool", "search", "--onlyvisible", "--name", titlePattern.toStdString(), "windowfocus", "%1" })
               && (juce::Thread::sleep (300), runTool ({ "xdotool", "key", key.toStdString() }));
    }

    /** How many colours the area of the picture holds: a strip that shows text holds the
        shades of its letters, an empty one its background alone. */
    static int coloursInside (const juce::Image& picture, juce::Rectangle<int> area)
    {
        std::set<juce::uint32> colours;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                colours.insert (picture.getPixelAt (x, y).getARGB());

        return (int) colours.size();
    }

    /** The output of the capture: the level (dB) of the tone in its middle second. */
    /** The tone's level in the middle two seconds of the capture: the middle one of its levels
        in twenty windows of 100 ms. A busy machine's late cycles cut the capture's sine where
        the server skipped or repeated a period, and one long window then spreads the tone over
        its neighbours (a tone 17 dB under its level was measured so); a short window seldom
        holds a cut, and the middle level passes over the kicks and the cuts. */
    static double toneLevelDb (const Audio& audio, double tone)
    {
        const auto count = audio.buffer.getNumSamples();

        if (count < (int) (2 * rate))
            return -200.0;

        const auto window = (int) (rate / 10);
        const auto* first = audio.buffer.getReadPointer (0) + count / 2 - (int) rate;
        std::vector<double> levels;

        for (int w = 0; w < 20; ++w)
            levels.push_back (zindo::test::gainToDb (zindo::test::goertzelAmplitude (first + w * window, window, tone, rate)));

        std::nth_element (levels.begin(), levels.begin() + 10, levels.end());
        return levels[10];
    }

    /** The JACK server, the program on it with its window shown and given the keyboard, and
        the first folder imported by a drop from a file manager. */
    void startWithFirstFolder() { startWithFolder (firstFolder(), 3); }

    /** The same with the folder of the rows given. */
    void startWithFolder (const juce::File& folder, int rows)
    {
        ASSERT_NO_FATAL_FAILURE (startProgram());
        ASSERT_TRUE (dropFolder (folder, dump().places.at ("centerCollectionZone").getCentre(), rows))
            << "the list holds " << dump().rowCount << " tracks";
    }

    /** The JACK server and the program on it with its window shown and given the keyboard. */
    void startProgram()
    {
        startServer();
        ASSERT_TRUE (program.start ({ ZINDO_EXECUTABLE }, programEnvironment(), home.getChildFile ("run.out")));
        ASSERT_TRUE (waitFor ([this] {
            const auto shown = dump();
            return shown.places.count ("playerDropZoneA") > 0 && shown.places.count ("centerCollectionZone") > 0
                   && shown.places.count ("menuButton") > 0;
        })) << home.getChildFile ("run.out").loadFileAsString();
        ASSERT_TRUE (runTool ({ "xdotool", "search", "--sync", "--onlyvisible", "--name", "^Zindo [0-9]" }));
        ASSERT_TRUE (waitFor ([this] { return toolOutput ({ "jack_lsp", "-c" }).contains ("Zindo:out_1\n   system:playback_1"); }, 60, jackPoll));
        juce::Thread::sleep (1000);
        ASSERT_TRUE (runTool ({ "xdotool", "search", "--name", "^Zindo [0-9]", "windowfocus" }));
    }

    /** PLAY clicked, once, on the deck where the window shows it now; true once the deck plays. */
    bool play (int deckIndex) const
    {
        const auto slot = juce::String ("playPauseSlot") + (deckIndex == 0 ? "A" : "B");
        return latest (deck (deckIndex) + "PlayPause") == "true"
               || (click (settledDump().places.at (slot).getCentre())
                   && waitFor ([&] { return latest (deck (deckIndex) + "PlayPause") == "true"; }, 60));
    }

    /** The deck plays: PLAY clicked, and the output captured meanwhile. */
    Audio playAndCapture (int deckIndex, const juce::String& name)
    {
        const auto slot = juce::String ("playPauseSlot") + (deckIndex == 0 ? "A" : "B");
        const auto playing = [&] { return latest (deck (deckIndex) + "PlayPause") == "true"; };

        // PLAY, once.
        click (dump().places.at (slot).getCentre());
        waitFor (playing, 60);

        juce::Thread::sleep (500);
        return capture (name, 3);
    }

    /** A thread's time on a CPU and its time runnable but waiting for one so far (the kernel's
        schedstat), in milliseconds; zeros where it cannot be read. */
    struct CpuTimes
    {
        double ranMs = 0.0, waitedMs = 0.0;

        CpuTimes operator- (const CpuTimes& other) const { return { ranMs - other.ranMs, waitedMs - other.waitedMs }; }
    };

    static CpuTimes cpuTimes (const std::string& schedstat)
    {
        std::ifstream in (schedstat);
        double ran = 0.0, waited = 0.0;
        if (! (in >> ran >> waited))
            return {};
        return { ran / 1.0e6, waited / 1.0e6 };
    }

    /** The schedstat file of the X server of this test's display (its first argument is the
        display's name), or empty. */
    static std::string displayServerSchedstat()
    {
        const auto* display = getenv ("DISPLAY");
        if (display == nullptr)
            return {};

        for (const auto& entry : juce::File ("/proc").findChildFiles (juce::File::findDirectories, false))
        {
            if (! entry.getFileName().containsOnly ("0123456789"))
                continue;
            std::ifstream in ((entry.getFullPathName() + "/cmdline").toStdString());
            std::string program, first;
            if (std::getline (in, program, '\0') && std::getline (in, first, '\0') && first == display
                && program.substr (program.find_last_of ('/') + 1) == "Xvfb")
                return (entry.getFullPathName() + "/schedstat").toStdString();
        }
        return {};
    }

    /** The answer times of hovering drags at the point, one after the other (at least one),
        until done says so or the time runs out; printed (count, longest, p95) under the job's name
        before any check. Unanswered ones (none within 5 s) are counted apart. For the longest,
        what the program's message thread, the X server and this test's thread did meanwhile is
        printed too, and the program's busiest other thread: the time each ran on a CPU and the
        time each was runnable but waited for one (the rest of the answer each slept), and when
        it began. */
    struct Answers
    {
        double longest = -1.0, p95 = -1.0;
        int count = 0, unanswered = 0;
    };

    /** The times of every thread of the process (by thread id: its name and times). */
    static std::map<std::string, std::pair<std::string, CpuTimes>> threadTimes (pid_t pid)
    {
        std::map<std::string, std::pair<std::string, CpuTimes>> threads;
        const auto tasks = "/proc/" + std::to_string (pid) + "/task";
        for (const auto& task : juce::File (tasks).findChildFiles (juce::File::findDirectories, false))
        {
            std::ifstream comm ((task.getFullPathName() + "/comm").toStdString());
            std::string name;
            std::getline (comm, name);
            threads[task.getFileName().toStdString()] = { name, cpuTimes ((task.getFullPathName() + "/schedstat").toStdString()) };
        }
        return threads;
    }

    Answers measureAnswers (const char* job, zindo::test::XdndSource& hover, juce::Point<int> probe,
                            const std::function<bool()>& done, int seconds) const
    {
        std::vector<double> answers;
        Answers result;
        const auto messageThread = std::to_string (program.pid);
        const auto server = displayServerSchedstat();
        const auto self = "/proc/self/task/" + std::to_string (gettid()) + "/schedstat";
        // During the longest: the message thread, the program's busiest other thread, the X
        // server and this thread.
        CpuTimes during[4];
        std::string busiest;
        double longest = 0.0, longestBegan = 0.0;
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) seconds * 1000u;
        // At least one answer, even when the job was over by the first look.
        do
        {
            const auto threadsBefore = threadTimes (program.pid);
            const CpuTimes before[] = { cpuTimes (server), cpuTimes (self) };
            const auto began = std::chrono::steady_clock::now();
            const auto took = hover.answerTime (probe.x, probe.y, std::chrono::seconds (5));
            const CpuTimes after[] = { cpuTimes (server), cpuTimes (self) };
            const auto threadsAfter = threadTimes (program.pid);
            if (took < 0.0)
            {
                ++result.unanswered;
                continue;
            }
            if (answers.empty() || took > longest)
            {
                longest = took;
                longestBegan = std::chrono::duration<double> (began.time_since_epoch()).count();
                during[0] = during[1] = {};
                busiest.clear();
                for (const auto& [id, thread] : threadsAfter)
                {
                    const auto found = threadsBefore.find (id);
                    const auto spent = thread.second - (found != threadsBefore.end() ? found->second.second : CpuTimes {});
                    if (id == messageThread)
                        during[0] = spent;
                    else if (spent.ranMs + spent.waitedMs > during[1].ranMs + during[1].waitedMs)
                    {
                        during[1] = spent;
                        busiest = thread.first;
                    }
                }
                for (int i = 0; i < 2; ++i)
                    during[2 + i] = after[i] - before[i];
            }
            answers.push_back (took);
        } while (juce::Time::getMillisecondCounter() < end && ! done());
        std::sort (answers.begin(), answers.end());
        result.count = (int) answers.size();
        result.longest = answers.empty() ? -1.0 : answers.back();
        result.p95 = answers.empty() ? -1.0 : answers[std::min (answers.size() - 1, (answers.size() * 95) / 100)];
        std::cout << "input answers during " << job << ": " << result.count << " (" << result.unanswered
                  << " unanswered within 5 s), longest " << result.longest << " ms, p95 " << result.p95 << " ms" << std::endl;
        const std::string names[] = { "the message thread", "the program's busiest other thread (" + busiest + ")", "the X server",
                                      "the test" };
        std::cout << "during the longest (from " << std::fixed << std::setprecision (3) << longestBegan
                  << " s of the monotonic clock), on a CPU / waiting for one (ms):";
        for (int i = 0; i < 4; ++i)
            std::cout << (i == 0 ? " " : ", ") << names[i] << " " << during[i].ranMs << " / " << during[i].waitedMs;
        std::cout << std::defaultfloat << std::setprecision (6) << std::endl;
        return result;
    }

    /** A file manager drops the folder at the point, once, and the list comes to hold the
        rows. */
    bool dropFolder (const juce::File& folder, juce::Point<int> at, int rows) const
    {
        zindo::test::XdndSource fileManager;

        if (! fileManager.isOpen())
            return false;

        fileManager.drop ({ folder.getFullPathName().toStdString() }, at.x, at.y, std::chrono::seconds (30));
        return waitFor ([&] { return dump().rowCount == rows; }, 120);
    }

    /** The page faults of the program's audio thread so far (the thread with real-time
        scheduling that JACK runs its callback on), minor and major; nothing when no thread of
        the program has real-time scheduling. */
    std::optional<std::pair<long, long>> audioThreadFaults() const
    {
        const auto tasks = juce::File ("/proc/" + juce::String (program.pid) + "/task");

        for (const auto& task : tasks.findChildFiles (juce::File::findDirectories, false))
        {
            // The fields after the name in parentheses, from the state (field 3 of proc(5)) on:
            // minflt is field 10, majflt 12, policy 41.
            const auto stat = task.getChildFile ("stat").loadFileAsString();
            const auto fields = juce::StringArray::fromTokens (stat.fromLastOccurrenceOf (")", false, false).trim(), " ", "");
            const auto field = [&fields] (int number) { return fields[number - 3]; };

            if (fields.size() >= 41 - 2 && field (41).getIntValue() == SCHED_FIFO)
                return std::make_pair (field (10).getLargeIntValue(), field (12).getLargeIntValue());
        }

        return std::nullopt;
    }

    /** The xruns the server has reported so far. */
    int xrunsSoFar() const
    {
        juce::StringArray lines;
        lines.addLines (home.getChildFile ("jackd.out").loadFileAsString());
        int count = 0;

        for (const auto& line : lines)
            count += line.contains ("XRun") ? 1 : 0;

        return count;
    }

    Audio capture (const juce::String& name, int seconds) const
    {
        const auto file = home.getChildFile (name);
        runTool ({ "jack_rec", "-f", file.getFullPathName().toStdString(), "-d", std::to_string (seconds), "-b", "16", "-B", "1048576",
                   "Zindo:out_1", "Zindo:out_2" },
                 home.getChildFile ("jack_rec.out"));
        return readWav (file);
    }

    /** Every row of the titles shows a tempo near its own and a key. */
    bool analysedInList (const std::vector<TrackSpec>& tracks, bool tempoAsMade = true) const
    {
        const auto shown = dump();

        for (const auto& track : tracks)
        {
            const auto* row = shown.row (track.name);

            if (row == nullptr || (*row)["BPM"].isEmpty() || (*row)["Key"].isEmpty())
                return false;

            if (tempoAsMade && std::abs ((*row)["BPM"].getDoubleValue() - track.bpm) > 0.6)
                return false;
        }

        return true;
    }

    juce::String describeRows() const
    {
        juce::String text;

        for (const auto& row : dump().rows)
            text << row["Title"] << ": A.=" << row["A."] << " BPM=" << row["BPM"] << " Key=" << row["Key"] << "\n";

        return text;
    }

    const std::vector<TrackSpec> firstTracks { { "groove120", "wav", 120.0, 80.0, 40.0 },
                                               { "drive126", "flac", 126.0, 660.0, 40.0 },
                                               { "float100", "ogg", 100.0, 1000.0, 40.0 } };
    // Long enough that the analysis of the whole folder takes a while behind each other.
    const std::vector<TrackSpec> secondTracks { { "late1", "wav", 110.0, 1200.0, 150.0 }, { "late2", "wav", 112.0, 1300.0, 150.0 },
                                                { "late3", "wav", 114.0, 1400.0, 150.0 }, { "late4", "wav", 116.0, 1500.0, 150.0 },
                                                { "late5", "flac", 118.0, 1600.0, 150.0 }, { "late6", "ogg", 108.0, 1700.0, 150.0 } };

    juce::File home;
    std::unique_ptr<zindo::test::JackServerPlace> serverPlace;
    std::string serverName;
    Child server, program;
};

TEST_F (CollectionRoads, TracksOfTheCollectionReachTheDecksByEveryRoadAndAreAnalysedInTheBackground)
{
    startServer();
    ASSERT_TRUE (program.start ({ ZINDO_EXECUTABLE }, programEnvironment(), home.getChildFile ("run.out")));
    ASSERT_TRUE (waitFor ([this] {
        const auto shown = dump();
        return shown.places.count ("playerDropZoneA") > 0 && shown.places.count ("playerDropZoneB") > 0
               && shown.places.count ("centerCollectionZone") > 0;
    })) << home.getChildFile ("run.out").loadFileAsString();
    ASSERT_TRUE (runTool ({ "xdotool", "search", "--sync", "--onlyvisible", "--name", "^Zindo [0-9]" }));
    ASSERT_TRUE (waitFor ([this] { return toolOutput ({ "jack_lsp", "-c" }).contains ("Zindo:out_1\n   system:playback_1"); }, 60, jackPoll));
    juce::Thread::sleep (1000);
    // No window manager runs on the test's screen: the window takes the keyboard focus itself.
    ASSERT_TRUE (runTool ({ "xdotool", "search", "--name", "^Zindo [0-9]", "windowfocus" }));
    const auto places = dump().places;

    // A folder dropped from a file manager onto the browser is imported, and its tracks are
    // analysed in the background at once: tempo and key appear in the list, nothing asked.
    ASSERT_TRUE (dropFolder (firstFolder(), places.at ("centerCollectionZone").getCentre(), 3)) << "the list holds " << dump().rowCount << " tracks";
    ASSERT_TRUE (waitFor ([this] { return analysedInList (firstTracks); }, 180)) << describeRows();
    EXPECT_TRUE (latest (deck (0) + "Loaded") != "true" && latest (deck (1) + "Loaded") != "true") << "a deck loaded by itself";

    // A row selected with a click loads on deck A with Ctrl+Left.
    ASSERT_TRUE (selectRow ("groove120"));
    ASSERT_TRUE (runTool ({ "xdotool", "key", "ctrl+Left" }));
    EXPECT_TRUE (waitFor ([this] { return deckHolds (0, "groove120"); }, 30))
        << "deck A: " << latest (deck (0) + "TrackTitle") << " " << latest (deck (0) + "Loaded");
    // The deck takes the analysed tempo.
    EXPECT_TRUE (waitFor ([this] { return std::abs (latest (deck (0) + "PlayerBPM").getDoubleValue() - 120.0) < 0.5; }, 30))
        << latest (deck (0) + "PlayerBPM");

    // A row dragged onto deck B's drop zone loads there.
    EXPECT_TRUE (dragRowOntoDeck ("drive126", "playerDropZoneB", 1))
        << "deck B: " << latest (deck (1) + "TrackTitle") << " " << latest (deck (1) + "Loaded");

    // The context menu's "Load in Player B" loads its row on deck B.
    ASSERT_TRUE (chooseFromMenu ("float100", { "Load in Player B" })) << "no such menu item";
    EXPECT_TRUE (waitFor ([this] { return deckHolds (1, "float100"); }, 30)) << "deck B: " << latest (deck (1) + "TrackTitle");

    // The "LoadInPlayerA" control (as a controller or a link sends it) loads the selection.
    EXPECT_TRUE (loadSelectedRowByControl ("drive126", "fam(Tracker).LoadInPlayerA", 0)) << "deck A: " << latest (deck (0) + "TrackTitle");

    // Deck A plays; a second folder is imported meanwhile, and its analysis in the background
    // leaves the output whole: no xrun, and deck A's tone at one level all along.
    ASSERT_TRUE (play (0));
    juce::Thread::sleep (1000);
    // From here on the audio thread runs what it ran already, or code and buffers made ready for
    // it: a page fault inside the callback (a first write into a fresh buffer, a code page read
    // back from the disk) waits on the system, and on a busy machine that is a dropout.
    const auto faultsPlaying = audioThreadFaults();
    ASSERT_TRUE (faultsPlaying.has_value()) << "no thread of the program runs with real-time scheduling";
    int xrunsWithout = 0;
    const int capturesWithout = 2;

    for (int attempt = 0; attempt < capturesWithout; ++attempt)
    {
        const auto before = xrunsSoFar();
        capture ("capture-before-import.wav", 3);
        xrunsWithout += xrunsSoFar() - before;
    }
    ASSERT_TRUE (dropFolder (secondFolder(), places.at ("centerCollectionZone").getCentre(), 9)) << "the list holds " << dump().rowCount << " tracks";
    juce::Thread::sleep (600);
    // A deck that loads a track still queued for analysis analyses it first: the last row of
    // the list, last in the queue, shows its tempo on deck B while another still has none.
    const auto lastTitle = [this] {
        const auto shown = dump();
        return shown.rows.empty() ? juce::String() : shown.rows.back()["Title"];
    }();
    ASSERT_TRUE (lastTitle.startsWith ("late")) << describeRows();
    {
        const auto shown = dump();
        const auto* row = shown.row (lastTitle);
        ASSERT_TRUE (row != nullptr && (*row)["A."] == "QU") << "the last track is not waiting:\n" << describeRows();
    }
    ASSERT_TRUE (selectRow (lastTitle));
    ASSERT_TRUE (runTool ({ "xdotool", "key", "ctrl+Right" }));
    EXPECT_TRUE (waitFor ([&] { return deckHolds (1, lastTitle); }, 30)) << "deck B: " << latest (deck (1) + "TrackTitle");
    int waiting = 0;
    ASSERT_TRUE (waitFor ([&] {
        const auto shown = dump();
        const auto* row = shown.row (lastTitle);

        if (row == nullptr || (*row)["A."] != "EX")
            return false;

        for (const auto& track : secondTracks)
            if (const auto* other = shown.row (track.name); other != nullptr && (*other)["A."] != "EX")
                ++waiting;

        return true;
    }, 120)) << describeRows();
    EXPECT_GT (waiting, 0) << "the deck's track was analysed after the others:\n" << describeRows();
    EXPECT_TRUE (waitFor ([this] { return latest (deck (1) + "PlayerBPM").getDoubleValue() > 60.0; }, 30))
        << "deck B shows no tempo: " << latest (deck (1) + "PlayerBPM");

    // The analysis leaves deck A's output whole: in every capture taken while it runs, the
    // tone holds its level in each 100 ms (a dropout, the deck starved of its track, takes it
    // away). The xruns the server reports meanwhile are told beside those of the same time of
    // playing before the import: a loaded machine has them whatever runs.
    const auto stillAnalysing = [this] {
        const auto shown = dump();

        for (const auto& track : secondTracks)
            if (const auto* row = shown.row (track.name); row == nullptr || (*row)["A."] != "EX")
                return true;

        return false;
    };
    int captured = 0, xrunsDuring = 0, spoilt = 0;

    for (int attempt = 0; attempt < 6 && captured < 3 && stillAnalysing(); ++attempt)
    {
        const auto xrunsBefore = xrunsSoFar();
        const auto during = capture ("capture-during-analysis-" + juce::String (attempt) + ".wav", 3);
        ASSERT_GT (during.buffer.getNumSamples(), (int) (2 * rate)) << "jack_rec captured nothing";
        const auto xrunsNow = xrunsSoFar() - xrunsBefore;
        xrunsDuring += xrunsNow;
        // A capture begun while the analysis ran is judged even when the analysis ended during
        // it (a quick machine ends it within the first capture); none is begun after.
        const bool analysisGoesOn = stillAnalysing();

        // On a machine whose server lost cycles already before the import, a capture with lost
        // cycles tells nothing of the program (any client's output has the gap): it is taken
        // again. Where the server kept time before, every capture is judged.
        if (xrunsNow > 0 && xrunsWithout > 0)
        {
            ++spoilt;
            continue;
        }

        ++captured;
        const auto levels = toneLevelsDb (during.buffer.getReadPointer (0), during.buffer.getNumSamples(), 660.0);
        ASSERT_FALSE (levels.empty());
        auto sorted = levels;
        std::sort (sorted.begin(), sorted.end());
        const auto median = sorted[sorted.size() / 2];
        EXPECT_GT (median, -30.0) << "deck A is not heard";

        for (std::size_t i = 0; i < levels.size(); ++i)
            EXPECT_NEAR (levels[i], median, 3.0) << "a dropout at " << (double) i * 0.1 << " s of capture " << attempt;

        if (! analysisGoesOn)
            break;
    }

    std::cerr << "xruns: " << xrunsWithout << " in " << capturesWithout << " captures of 3 s before the import, " << xrunsDuring
              << " during the analysis, in " << spoilt << " captures taken again; " << captured << " captures judged\n";
    const auto faultsAnalysed = audioThreadFaults();
    ASSERT_TRUE (faultsAnalysed.has_value()) << "the audio thread is gone";
    // A minor fault may still come from the system moving a page the thread uses (compaction
    // moves locked pages too); none reads from the disk.
    std::cerr << "page faults of the audio thread while deck A played and the import was analysed: "
              << faultsAnalysed->first - faultsPlaying->first << " minor, " << faultsAnalysed->second - faultsPlaying->second << " major\n";
    EXPECT_EQ (faultsAnalysed->second - faultsPlaying->second, 0) << "the audio thread waited for the disk";
    if (captured == 0 && spoilt > 0 && xrunsWithout > 0)
        std::cerr << "[          ] the server lost cycles in every capture, before the import too: the machine is too busy to judge the output\n";
    else
        EXPECT_GT (captured, 0) << "the analysis ended before a capture began:\n" << describeRows();

    ASSERT_TRUE (waitFor ([this] { return analysedInList (secondTracks, false); }, 300)) << describeRows();

    // The menu's Analyze item analyses a track again: its status goes from queued or started
    // back to analysed.
    ASSERT_TRUE (chooseFromMenu ("late3", { "Analyze", "Analyze Beatgrid/BPM only" })) << "no such menu item";
    bool seenAtWork = false;
    EXPECT_TRUE (waitFor ([&] {
        const auto shown = dump();
        const auto* row = shown.row ("late3");
        const auto status = row != nullptr ? (*row)["A."] : juce::String();
        seenAtWork = seenAtWork || status == "QU" || status == "ST";
        return seenAtWork && status == "EX";
    }, 60)) << describeRows();

    // A row of the History list (deck A has played) dragged onto deck B loads there. The
    // History node keeps its lists in folders by year and month: each newest item below it is
    // opened with a double click until its list shows what deck A played.
    ASSERT_TRUE (waitFor ([this] { return dump().treeItems.count ("History") > 0 && dump().treeItems.count ("Albums") > 0; }, 10));
    const auto historyListShows = [this] {
        const auto shown = dump();
        return shown.row ("drive126") != nullptr && shown.rowCount >= 1 && shown.rowCount < 9;
    };
    auto newest = dump().treeItems.at ("History");

    for (int level = 0; level < 5 && ! historyListShows(); ++level)
    {
        ASSERT_TRUE (move (newest.getCentre()) && runTool ({ "xdotool", "click", "--repeat", "2", "--delay", "80", "1" }));
        juce::Thread::sleep (1500);
        const auto shown = dump();
        const auto top = newest.getY(), bottom = shown.treeItems.at ("Albums").getY();
        auto deepest = newest;

        for (const auto& [name, area] : shown.treeItems)
            if (area.getY() > top && area.getY() < bottom && area.getY() > deepest.getY())
                deepest = area;

        if (deepest == newest)
            break;

        newest = deepest;
        ASSERT_TRUE (click (newest.getCentre()));
        waitFor (historyListShows, 3);
    }

    ASSERT_TRUE (waitFor (historyListShows, 20)) << "the history list does not show what deck A played:\n" << describeRows() << [this] {
        juce::String names;
        for (const auto& [name, area] : dump().treeItems)
            names << name << ", ";
        return names;
    }();
    EXPECT_TRUE (dragRowOntoDeck ("drive126", "playerDropZoneB", 1)) << "deck B: " << latest (deck (1) + "TrackTitle");
}

} // namespace

// Five hundred short tracks dropped on the browser while decks A and B play: the import reads
// each file's tags and makes its collection track, and the analyses follow, while both decks go
// on playing without a dropout (their tones in the JACK output, their elapsed times in the
// control log) and the window goes on answering the X events (a hovering drag, which only the
// message thread answers).
TEST_F (CollectionRoads, AFolderOfManyFilesDroppedOnTheBrowserLeavesTheWindowAnswering)
{
    constexpr int fileCount = 500;
    const auto many = home.getChildFile ("many");
    ASSERT_TRUE (many.createDirectory());
    for (int n = 0; n < fileCount; ++n)
        writeTrack (many, { "many" + juce::String (n).paddedLeft ('0', 3), "wav", 120.0 + n % 10, 200.0 + 10 * n, 1.0 });

    // The decks' tracks, each told by its tone, long enough to play all through the import.
    const std::vector<TrackSpec> deckTracks { { "onDeckA", "wav", 124.0, 650.0, 150.0 }, { "onDeckB", "wav", 128.0, 1000.0, 150.0 } };
    const auto decksFolder = home.getChildFile ("decks");
    ASSERT_TRUE (decksFolder.createDirectory());
    for (const auto& track : deckTracks)
        writeTrack (decksFolder, track);

    ASSERT_NO_FATAL_FAILURE (startWithFolder (decksFolder, 2));
    ASSERT_TRUE (waitFor ([&] { return analysedInList (deckTracks); }, 180)) << describeRows();
    ASSERT_TRUE (selectRow ("onDeckA"));
    ASSERT_TRUE (runTool ({ "xdotool", "key", "ctrl+Left" }));
    ASSERT_TRUE (waitFor ([this] { return deckHolds (0, "onDeckA"); }, 30)) << "deck A: " << latest (deck (0) + "TrackTitle");
    ASSERT_TRUE (selectRow ("onDeckB"));
    ASSERT_TRUE (runTool ({ "xdotool", "key", "ctrl+Right" }));
    ASSERT_TRUE (waitFor ([this] { return deckHolds (1, "onDeckB"); }, 30)) << "deck B: " << latest (deck (1) + "TrackTitle");
    ASSERT_TRUE (play (0));
    ASSERT_TRUE (play (1));
    juce::Thread::sleep (1000);

    const auto places = dump().places;
    const auto list = places.at ("centerCollectionZone").getCentre();
    // Away from the middle of the screen, where the import's window shows.
    const auto probe = places.at ("playerDropZoneA").getCentre();

    zindo::test::XdndSource fileManager, hover;
    ASSERT_TRUE (fileManager.isOpen() && hover.isOpen());
    ASSERT_TRUE (waitFor ([&] { return hover.answerTime (probe.x, probe.y, std::chrono::seconds (2)) > 0.0; }, 30))
        << "the window answers a hovering drag before the drop";

    const juce::String elapsed[] = { deck (0) + "TrackElapsedTime", deck (1) + "TrackElapsedTime" };
    const std::size_t loggedBefore[] = { timedValuesOf (elapsed[0]).size(), timedValuesOf (elapsed[1]).size() };

    // The output is captured in pieces of 4 s, one after the other, from before the drop until
    // the rows are in and three pieces are whole.
    const auto xrunsBefore = xrunsSoFar();
    std::atomic<bool> measuring { true };
    std::atomic<int> piecesWhole { 0 };
    std::vector<Audio> captures;
    std::thread recorder ([&] {
        for (int n = 0; measuring; ++n)
        {
            captures.push_back (capture ("capture-during-import-" + juce::String (n) + ".wav", 4));
            ++piecesWhole;
        }
    });
    juce::Thread::sleep (500);
    const auto dropTime = juce::Time::getMillisecondCounter();
    const bool dropped = fileManager.drop ({ many.getFullPathName().toStdString() }, list.x, list.y, std::chrono::seconds (30));
    juce::uint32 importTime = 0;

    // One hovering drag after the other, the list's rows read every tenth.
    double longest = 0.0;
    int probes = 0, unanswered = 0;
    bool imported = false;
    const auto end = juce::Time::getMillisecondCounter() + 240000u;
    while (dropped && juce::Time::getMillisecondCounter() < end)
    {
        const auto took = hover.answerTime (probe.x, probe.y, std::chrono::seconds (5));
        unanswered += took < 0.0 ? 1 : 0;
        longest = std::max (longest, took);
        if (++probes % 10 == 0)
        {
            if (! imported && dump().rowCount >= fileCount + 2)
            {
                imported = true;
                importTime = juce::Time::getMillisecondCounter() - dropTime;
            }
            if (imported && piecesWhole >= 3)
                break;
        }
    }
    measuring = false;
    recorder.join();
    ASSERT_TRUE (dropped);

    EXPECT_TRUE (imported) << "the list holds " << dump().rowCount << " tracks";
    EXPECT_EQ (dump().rowCount, fileCount + 2);
    EXPECT_EQ (unanswered, 0);
    // Generous: a busy machine; the program held its window for seconds before.
    EXPECT_LT (longest, 500.0);

    // Both decks are heard in every piece, with no gap in either's tone.
    double longestGap[] = { 0.0, 0.0 };
    ASSERT_FALSE (captures.empty());
    for (std::size_t n = 0; n < captures.size(); ++n)
    {
        const auto& piece = captures[n].buffer;
        ASSERT_GT (piece.getNumSamples(), (int) (2 * rate)) << "jack_rec captured nothing in piece " << n;
        for (int d = 0; d < 2; ++d)
        {
            double level = 0.0;
            const auto gap = longestToneGapMs (piece.getReadPointer (0), piece.getNumSamples(), deckTracks[(std::size_t) d].tone, level);
            longestGap[d] = std::max (longestGap[d], gap);
            EXPECT_GT (level, -30.0) << "deck " << "AB"[d] << " is not heard in piece " << n;
            EXPECT_LT (gap, 50.0) << "deck " << "AB"[d] << " falls silent in piece " << n;
        }
    }

    // The elapsed times the decks show go on at about the pace of the clock the log keeps.
    double pace[] = { 0.0, 0.0 };
    for (int d = 0; d < 2; ++d)
    {
        const auto values = timedValuesOf (elapsed[d]);
        ASSERT_GT (values.size(), loggedBefore[d] + 1) << "deck " << "AB"[d] << " shows no elapsed time";
        const auto& first = values[loggedBefore[d]];
        const auto& last = values.back();
        const auto from = trackTimeMs (first.second), to = trackTimeMs (last.second);
        ASSERT_TRUE (from && to) << first.second << " " << last.second;
        ASSERT_GT (last.first - first.first, 5000) << "deck " << "AB"[d] << "'s elapsed time stood";
        pace[d] = (double) (*to - *from) / (double) (last.first - first.first);
        EXPECT_NEAR (pace[d], 1.0, 0.15) << "deck " << "AB"[d] << " went from " << first.second << " to " << last.second << " in "
                                         << (last.first - first.first) << " ms";
        EXPECT_EQ (latest (deck (d) + "PlayPause"), "true") << "deck " << "AB"[d] << " stopped";
    }

    std::cout << "[          ] " << fileCount << " rows in " << importTime << " ms; " << probes << " hovering drags answered, the slowest in "
              << longest << " ms; " << captures.size()
              << " pieces of 4 s captured, the longest gap in deck A's tone " << longestGap[0] << " ms, in deck B's " << longestGap[1]
              << " ms; elapsed time against the clock: A " << pace[0] << ", B " << pace[1] << "; " << xrunsSoFar() - xrunsBefore
              << " xruns reported by the server meanwhile\n";
}

// Four decks take tracks as two do: Shift+Left and Shift+Right load the selected row on decks A
// and B, and with 4 DECKS the rows of a smart list dragged onto deck C's panel and onto deck D's
// waveform load there, as they do by the list's menu and the deck's load control.
TEST_F (CollectionRoads, ShiftArrowsLoadDecksAAndBAndRowsOfASmartListDraggedOntoDecksCAndDLoadThere)
{
    ASSERT_NO_FATAL_FAILURE (startWithFirstFolder());
    ASSERT_TRUE (waitFor ([this] { return analysedInList (firstTracks); }, 180)) << describeRows();

    ASSERT_TRUE (selectRow ("float100"));
    ASSERT_TRUE (runTool ({ "xdotool", "key", "shift+Left" }));
    EXPECT_TRUE (waitFor ([this] { return deckHolds (0, "float100"); }, 30)) << "deck A: " << latest (deck (0) + "TrackTitle");
    ASSERT_TRUE (selectRow ("groove120"));
    ASSERT_TRUE (runTool ({ "xdotool", "key", "shift+Right" }));
    EXPECT_TRUE (waitFor ([this] { return deckHolds (1, "groove120"); }, 30)) << "deck B: " << latest (deck (1) + "TrackTitle");

    ASSERT_TRUE (click (dump().places.at ("quadDecksButton").getCentre()));
    ASSERT_TRUE (waitFor ([this] {
        const auto shown = dump();
        return shown.places.count ("deckDropZoneC") > 0 && shown.places.count ("playerDropZoneD") > 0;
    }, 30)) << "4 DECKS shows no deck C and D";
    juce::Thread::sleep (1000);

    // The smart list of tempos from 115 to 135 BPM (in Smartlists, opened by a double click)
    // holds the two tracks of those tempos.
    {
        const auto lists = dump().treeItems.at ("Smartlists");
        ASSERT_TRUE (move ({ lists.getX() + 40, lists.getCentreY() }) && runTool ({ "xdotool", "click", "--repeat", "2", "--delay", "80", "1" }));
    }
    ASSERT_TRUE (waitFor ([this] { return dump().treeItems.count ("115-135 BPM") > 0; }, 20)) << "Smartlists does not open";
    juce::Thread::sleep (500);
    const auto smartListShows = [this] {
        const auto shown = dump();
        return shown.rowCount == 2 && shown.row ("groove120") != nullptr && shown.row ("drive126") != nullptr;
    };

    ASSERT_TRUE (clickTreeItem ("115-135 BPM"));
    ASSERT_TRUE (waitFor (smartListShows, 60)) << "the smart list holds:\n" << describeRows();

    const struct
    {
        const char* title;
        int deckIndex;
        const char* zone;
    } drags[] = { { "drive126", 2, "deckDropZoneC" }, { "groove120", 3, "playerDropZoneD" } };

    for (const auto& d : drags)
    {
        EXPECT_TRUE (dragRowOntoDeck (d.title, d.zone, d.deckIndex)) << d.zone << ": " << latest (deck (d.deckIndex) + "TrackTitle") << " " << latest (deck (d.deckIndex) + "Loaded");
    }

    // The other way round by the smart list's menu onto deck C and by the "LoadInPlayerD"
    // control onto deck D.
    ASSERT_TRUE (chooseFromMenu ("groove120", { "Load in Player C" })) << "no such menu item";
    EXPECT_TRUE (waitFor ([this] { return deckHolds (2, "groove120"); }, 30)) << "deck C: " << latest (deck (2) + "TrackTitle");
    EXPECT_TRUE (loadSelectedRowByControl ("drive126", "fam(Tracker).LoadInPlayerD", 3)) << "deck D: " << latest (deck (3) + "TrackTitle");
}

// A track whose file was moved away is found missing by Collection > Resolve all missing
// tracks; the resolver shows it with its header and texts, its row is selected with a click,
// Relocate points it to the new place through the file chooser, and the track then loads and
// plays from there.
// A smart list of a thousand rules over a large collection, shown for the first time: its rules
// are evaluated away from the window, which answers an X event (a hovering drag) all the while,
// and past the evaluation's bound the list shows nothing and the user is told why.
TEST_F (CollectionRoads, ASmartListOfAThousandRulesShownTheFirstTimeLeavesTheWindowAnswering)
{
    const auto collectionFile = home.getChildFile ("Music/Brelvox/collection.zindodb");
    ASSERT_TRUE (collectionFile.getParentDirectory().createDirectory());
    toolOutput ({ ZINDO_MAKE_COLLECTION_TOOL, collectionFile.getFullPathName().toStdString(), "20000" });
    ASSERT_TRUE (collectionFile.existsAsFile());
    juce::String rules ("ALL;ON;OFF;;OFF;25;LTR;");
    for (int i = 0; i < 1000; ++i)
        rules << "artist,19,\"" << (i % 2 == 0 ? "artist" : "rtist") << "\",\"x\";";
    toolOutput ({ "sqlite3", collectionFile.getFullPathName().toStdString(),
                  ("INSERT INTO SmartPlaylists (folder, parentID, name, rules) VALUES (0, 1879048192, 'Thousand Rules', CAST('"
                   + rules.replace ("'", "''") + "' AS BLOB));").toStdString() });

    ASSERT_NO_FATAL_FAILURE (startProgram());
    ASSERT_NO_FATAL_FAILURE (openTreePath ({ "Smartlists", "Thousand Rules" }));
    const auto probe = dump().places.at ("playerDropZoneA").getCentre();
    zindo::test::XdndSource hover;
    ASSERT_TRUE (hover.isOpen());
    ASSERT_TRUE (waitFor ([&] { return hover.answerTime (probe.x, probe.y, std::chrono::seconds (2)) > 0.0; }, 30));

    const auto trace = home.getChildFile ("trace.txt");
    const auto told = [&] { return trace.loadFileAsString().contains ("takes more than"); };
    ASSERT_TRUE (clickTreeItem ("Thousand Rules"));
    const auto answers = measureAnswers ("the evaluation", hover, probe, told, 120);
    ASSERT_TRUE (told()) << "the list was not stopped at its bound";
    EXPECT_EQ (answers.unanswered, 0);
    // Generous for a busy machine; the list alone once held the window for minutes.
    EXPECT_LT (answers.longest, 500.0);
    EXPECT_EQ (dump().rowCount, 0);
}

// Two thousand files dropped on the collection, as Import Directory hands them over: the files
// are read and added while the window answers an X event (a hovering drag) all the while.
TEST_F (CollectionRoads, TwoThousandFilesImportedLeaveTheWindowAnswering)
{
    const auto folder = home.getChildFile ("thousands");
    ASSERT_TRUE (folder.createDirectory());
    constexpr int files = 2000;
    for (int i = 0; i < files; ++i)
        ASSERT_NO_FATAL_FAILURE (writeTrack (folder, { "short" + juce::String (i).paddedLeft ('0', 4), "wav", 120.0, 440.0, 0.05 }));

    ASSERT_NO_FATAL_FAILURE (startProgram());
    const auto zone = dump().places.at ("centerCollectionZone").getCentre();
    const auto probe = dump().places.at ("playerDropZoneA").getCentre();
    zindo::test::XdndSource hover;
    ASSERT_TRUE (hover.isOpen());
    ASSERT_TRUE (waitFor ([&] { return hover.answerTime (probe.x, probe.y, std::chrono::seconds (2)) > 0.0; }, 30));

    // The file manager's drop, once (a second drag would end the hovering ones), then the
    // hovering drags while the files are read and added.
    zindo::test::XdndSource fileManager;
    ASSERT_TRUE (fileManager.isOpen());
    const auto dropped = juce::Time::getMillisecondCounterHiRes();
    const auto taken = fileManager.drop ({ folder.getFullPathName().toStdString() }, zone.x, zone.y, std::chrono::seconds (120));
    std::cout << "the drop was answered after " << juce::Time::getMillisecondCounterHiRes() - dropped << " ms" << std::endl;
    const auto imported = [&] { return dump().rowCount == files; };
    const auto answers = measureAnswers ("the import", hover, probe, imported, 300);

    ASSERT_TRUE (imported()) << "the list holds " << dump().rowCount << " tracks";
    EXPECT_TRUE (taken);
    EXPECT_EQ (answers.unanswered, 0);
    // Generous for a busy machine; the import once held the window for seconds.
    EXPECT_LT (answers.longest, 500.0);
}

// A hundred thousand tracks: the collection's list is filled at the start, from the moment the
// window shows, and again after another list, while the window answers an X event (a hovering
// drag) all the while; each time its header comes to show the list's duration.
TEST_F (CollectionRoads, AHundredThousandRowsShownLeaveTheWindowAnswering)
{
    constexpr int tracks = 100000;
    const auto collectionFile = home.getChildFile ("Music/Brelvox/collection.zindodb");
    ASSERT_TRUE (collectionFile.getParentDirectory().createDirectory());
    toolOutput ({ ZINDO_MAKE_COLLECTION_TOOL, collectionFile.getFullPathName().toStdString(), std::to_string (tracks) });
    ASSERT_TRUE (collectionFile.existsAsFile());

    // From the moment the window shows (the layout of its places may come later): a point inside it.
    startServer();
    ASSERT_TRUE (program.start ({ ZINDO_EXECUTABLE }, programEnvironment(), home.getChildFile ("run.out")));
    const juce::String title ("^Zindo [0-9]");
    ASSERT_TRUE (waitFor ([&] { return ! windowPlace (title).isEmpty(); }, 60)) << home.getChildFile ("run.out").loadFileAsString();
    const auto shown = [&] { return dump().rowCount == tracks; };
    {
        zindo::test::XdndSource hover;
        ASSERT_TRUE (hover.isOpen());
        const auto answers = measureAnswers ("the start", hover, windowPlace (title).getCentre(), shown, 180);
        ASSERT_TRUE (shown()) << "the list holds " << dump().rowCount << " rows";
        EXPECT_GT (answers.count, 0);
        EXPECT_EQ (answers.unanswered, 0);
        // Generous for a busy machine.
        EXPECT_LT (answers.longest, 500.0);
    }
    // The header's duration of the list is summed away from the window and follows the rows.
    const auto withDuration = [this] { return dump().listHeader.fromLastOccurrenceOf (")", false, false).startsWith (" : "); };
    EXPECT_TRUE (waitFor (withDuration, 60)) << "the header reads " << dump().listHeader;

    ASSERT_TRUE (waitFor ([this] { return dump().treeItems.count ("History") > 0; }, 60));
    ASSERT_TRUE (clickTreeItem ("History"));
    ASSERT_TRUE (waitFor ([this] { return dump().rowCount != tracks; }, 60)) << "the History list is not shown";

    const auto probe = dump().places.at ("playerDropZoneA").getCentre();
    zindo::test::XdndSource hover;
    ASSERT_TRUE (hover.isOpen());
    ASSERT_TRUE (waitFor ([&] { return hover.answerTime (probe.x, probe.y, std::chrono::seconds (2)) > 0.0; }, 30));

    ASSERT_TRUE (clickTreeItem ("Music"));
    const auto answers = measureAnswers ("the list's display", hover, probe, shown, 120);

    ASSERT_TRUE (shown()) << "the list holds " << dump().rowCount << " rows";
    EXPECT_EQ (answers.unanswered, 0);
    EXPECT_LT (answers.longest, 500.0);
    EXPECT_TRUE (waitFor (withDuration, 60)) << "the header reads " << dump().listHeader;
}

// A tag given to a thousand tracks at once: every row of the collection's list selected, a
// grouping typed into the information pane's Details editor and "Apply Changes" clicked; the rows
// are written while the window answers an X event (a hovering drag) all the while, and the
// collection file holds the grouping of every track.
TEST_F (CollectionRoads, ATagAppliedToAThousandTracksLeavesTheWindowAnswering)
{
    constexpr int tracks = 1000;
    const auto collectionFile = home.getChildFile ("Music/Brelvox/collection.zindodb");
    ASSERT_TRUE (collectionFile.getParentDirectory().createDirectory());
    toolOutput ({ ZINDO_MAKE_COLLECTION_TOOL, collectionFile.getFullPathName().toStdString(), std::to_string (tracks) });
    ASSERT_TRUE (collectionFile.existsAsFile());
    const auto sql = [&] (const juce::String& statement)
    { return toolOutput ({ "sqlite3", collectionFile.getFullPathName().toStdString(), statement.toStdString() }).trim(); };

    const auto commentedBefore = sql ("SELECT count(*) FROM Music WHERE comments IS NOT NULL;");
    ASSERT_NE (commentedBefore, "0");

    ASSERT_NO_FATAL_FAILURE (startProgram());
    ASSERT_TRUE (waitFor ([this] { return dump().rowCount == tracks && ! dump().rows.empty(); }, 120)) << "the list holds " << dump().rowCount;

    // A row clicked, then Ctrl+A: the list selects every row.
    ASSERT_TRUE (click (settledDump().rows.front().area.getCentre()));
    ASSERT_TRUE (waitFor ([this] { return dump().selectedCount == 1; }, 30));
    ASSERT_TRUE (runTool ({ "xdotool", "key", "ctrl+a" }));
    ASSERT_TRUE (waitFor ([this] { return dump().selectedCount == tracks; }, 30)) << "selected: " << dump().selectedCount;

    // The Info button of the dock opens the pane; its Summary section is closed and its Details
    // section opened with clicks on their headers, so that the Details editors show.
    const auto info = dump().infoPlace ("browserToolButton\tInfo\t");
    ASSERT_TRUE (info.has_value()) << dump().infoLines.joinIntoString ("\n");
    if (info->second != "on")
        ASSERT_TRUE (click (info->first.getCentre()));
    ASSERT_TRUE (waitFor ([this] { return dump().infoPlace ("infoSection\tDetails\t").has_value(); }, 30))
        << dump().infoLines.joinIntoString ("\n");
    if (const auto summary = dump().infoPlace ("infoSection\tSummary\t"); summary.has_value() && summary->second == "open")
    {
        ASSERT_TRUE (click (summary->first.getCentre()));
        ASSERT_TRUE (waitFor ([this] { return dump().infoPlace ("infoSection\tSummary\tclosed\t").has_value(); }, 30));
    }
    if (const auto details = dump().infoPlace ("infoSection\tDetails\t"); details->second != "open")
        ASSERT_TRUE (click (details->first.getCentre()));
    ASSERT_TRUE (waitFor ([this] { return dump().infoPlace ("infoEditor\tDetails\t").has_value(); }, 30))
        << dump().infoLines.joinIntoString ("\n");
    // The section's commands lie below its last editor: the pane is scrolled down with the wheel
    // to its end, where the grouping's field shows too.
    ASSERT_TRUE (move (dump().infoPlace ("infoEditor\tDetails\t")->first.getCentre()));
    ASSERT_TRUE (runTool ({ "xdotool", "click", "--repeat", "12", "--delay", "60", "5" }));
    ASSERT_TRUE (waitFor ([this] { return dump().infoPlace ("infoEditor\tDetails\tgrouping\t").has_value()
                                          && dump().infoPlace ("infoCommand\tDetails\tApply Changes\t").has_value(); }, 30))
        << dump().infoLines.joinIntoString ("\n");

    // The grouping typed into its field; Return hands the keyboard on, which takes the text.
    const auto grouping = dump().infoPlace ("infoEditor\tDetails\tgrouping\t")->first;
    const auto groupingFocused = [&] {
        const auto focused = dump().focusedTextEditor;
        return focused.has_value() && focused->intersects (grouping);
    };
    ASSERT_TRUE (click (grouping.getCentre()));
    ASSERT_TRUE (waitFor (groupingFocused, 30)) << "the grouping field has not the keyboard";
    ASSERT_TRUE (runTool ({ "xdotool", "key", "ctrl+a" }));
    ASSERT_TRUE (runTool ({ "xdotool", "type", "--delay", "20", "Batch Group" }));
    ASSERT_TRUE (runTool ({ "xdotool", "key", "Return" }));
    ASSERT_TRUE (waitFor ([&] { return ! groupingFocused(); }, 30)) << "the field keeps the keyboard";

    const auto probe = dump().places.at ("playerDropZoneA").getCentre();
    zindo::test::XdndSource hover;
    ASSERT_TRUE (hover.isOpen());
    ASSERT_TRUE (waitFor ([&] { return hover.answerTime (probe.x, probe.y, std::chrono::seconds (2)) > 0.0; }, 30));

    // The batch shows its progress window (a thousand rows take over a second) until it ends.
    bool seen = false;
    const auto ended = [&] {
        const auto shown = dump();
        const bool showing = shown.uploadPlace ("progressWindow\tUpdating Tracks (" + juce::String (tracks) + ")\t").has_value();
        seen = seen || showing;
        return seen && ! showing && ! shown.modal;
    };
    ASSERT_TRUE (click (dump().infoPlace ("infoCommand\tDetails\tApply Changes\t")->first.getCentre()));
    const auto answers = measureAnswers ("the tag batch", hover, probe, ended, 300);
    ASSERT_TRUE (ended()) << "the batch did not end";
    EXPECT_EQ (answers.unanswered, 0);
    // Generous for a busy machine; the batch once held the window for seconds.
    EXPECT_LT (answers.longest, 500.0);

    // The program holds its collection file while it runs: it is read once the program ended.
    ASSERT_EQ (kill (program.pid, SIGTERM), 0);
    ASSERT_TRUE (program.wait (60).has_value());
    EXPECT_EQ (sql ("SELECT count(*) FROM Music WHERE grouping = 'Batch Group';"), juce::String (tracks));
    EXPECT_EQ (sql ("SELECT count(*) FROM Music;"), juce::String (tracks));
    // The comments field that took the keyboard after Return was left as it was: no track lost
    // its comment.
    EXPECT_EQ (sql ("SELECT count(*) FROM Music WHERE comments IS NOT NULL;"), commentedBefore);
}

TEST_F (CollectionRoads, AMovedTrackIsRelocatedInTheResolverAndPlaysFromItsNewPlace)
{
    ASSERT_NO_FATAL_FAILURE (startWithFirstFolder());
    ASSERT_TRUE (waitFor ([this] { return analysedInList (firstTracks); }, 180)) << describeRows();

    const auto moved = home.getChildFile ("moved/groove120.wav");
    ASSERT_TRUE (moved.getParentDirectory().createDirectory());
    ASSERT_TRUE (firstFolder().getChildFile ("groove120.wav").moveFileTo (moved));

    // MENU, Collection, "Resolve all missing tracks": the collection is checked, and the resolver
    // lists what it found missing.
    ASSERT_TRUE (chooseFromMenuAt (dump().places.at ("menuButton").getCentre(), { "Collection", "Resolve all missing tracks..." }, 1))
        << "no such menu item";
    const juce::String resolverTitle = "^Missing Tracks Resolver$";
    ASSERT_TRUE (waitFor ([&] { return ! windowPlace (resolverTitle).isEmpty(); }, 60)) << "no resolver";
    juce::Thread::sleep (1500);
    const auto window = windowPlace (resolverTitle);

    // The window's content lies inside its frame (4 pixels) under its title bar (26): the header
    // (25 pixels), then the rows (19 pixels each), and the toolbar's 32 pixels at the bottom with
    // Relocate left of the middle.
    const juce::Rectangle<int> content (window.getX() + 4, window.getY() + 30, window.getWidth() - 8, window.getHeight() - 34);
    const juce::Rectangle<int> header (content.getX(), content.getY(), content.getWidth(), 25);
    const juce::Rectangle<int> firstRow (content.getX(), content.getY() + 25, content.getWidth(), 19);
    const juce::Point<int> relocate (content.getX() + content.getWidth() / 2 - 55, content.getBottom() - 32 + 3 + 12);
    {
        const auto picture = zindo::test::grabScreenInto (home.getChildFile ("resolver.png"));
        EXPECT_GT (coloursInside (picture, header), 8) << "the header shows no titles";
        EXPECT_GT (coloursInside (picture, firstRow), 8) << "the row shows no text";
    }

    // The row selected with a click enables Relocate, which asks for the new place; each is
    // clicked once.
    const juce::String chooserTitle = "^Choose a new path for";
    ASSERT_TRUE (click (firstRow.getCentre()));
    juce::Thread::sleep (500);
    ASSERT_TRUE (click (relocate));
    ASSERT_TRUE (waitFor ([&] { return ! windowPlace (chooserTitle).isEmpty(); }, 60)) << "Relocate asked nothing";
    juce::Thread::sleep (1000);
    // A click again on the resolver while the chooser was on its way puts the resolver over it:
    // the chooser is brought up, as a user brings up a window that went behind.
    ASSERT_TRUE (runTool ({ "xdotool", "search", "--name", chooserTitle.toStdString(), "windowraise" }));
    juce::Thread::sleep (300);
    {
        // The chooser's file name field lies above its buttons: the path typed there and Return
        // choose the file; Return again takes it.
        const auto chooser = windowPlace (chooserTitle);
        ASSERT_TRUE (click ({ chooser.getCentreX(), chooser.getBottom() - 65 }));
        zindo::test::grabScreenInto (home.getChildFile ("chooser.png"));
        ASSERT_TRUE (runTool ({ "xdotool", "key", "ctrl+a" }));
        ASSERT_TRUE (runTool ({ "xdotool", "type", "--delay", "20", moved.getFullPathName().toStdString() }));
        ASSERT_TRUE (runTool ({ "xdotool", "key", "Return" }));
        juce::Thread::sleep (500);
        ASSERT_TRUE (runTool ({ "xdotool", "key", "Return" }));
    }
    ASSERT_TRUE (waitFor ([&] { return windowPlace (chooserTitle).isEmpty(); }, 30)) << "the chooser stays";

    // Nothing is missing any more: the resolver closes and says so in a message of its title,
    // which Return answers.
    ASSERT_TRUE (waitFor ([&] { return windowPlace (resolverTitle).getHeight() < 300; }, 30)) << "the resolver stays";
    juce::Thread::sleep (800);
    ASSERT_FALSE (windowPlace (resolverTitle).isEmpty()) << "no message";
    ASSERT_TRUE (keyInWindow (resolverTitle, "Return"));
    EXPECT_TRUE (waitFor ([&] { return windowPlace (resolverTitle).isEmpty(); }, 30)) << "the message stays";

    // The track loads from its new place and plays: its tone is in the output.
    ASSERT_TRUE (runTool ({ "xdotool", "search", "--name", "^Zindo [0-9]", "windowfocus" }));
    ASSERT_TRUE (selectRow ("groove120"));
    ASSERT_TRUE (runTool ({ "xdotool", "key", "ctrl+Left" }));
    ASSERT_TRUE (waitFor ([this] { return deckHolds (0, "groove120"); }, 30)) << "deck A: " << latest (deck (0) + "TrackTitle");
    const auto played = playAndCapture (0, "capture-relocated.wav");
    EXPECT_GT (toneLevelDb (played, 80.0), -30.0) << "the relocated track is not heard";
}

// Lists made from the tree's menus take their names as typed (the in-place name editor opens and
// takes the keys, no deck hears them; Escape leaves it); tracks reach the decks from a playlist
// and from the prepare list by their context menus and by drags, and the sampler pads by a menu
// and a drag,
// which leaves no copy of its picture on screen, nor does a drag that nothing takes.
TEST_F (CollectionRoads, NewListsTakeTheirTypedNamesAndTracksReachTheDecksFromAPlaylistThePrepareListAndThePads)
{
    ASSERT_NO_FATAL_FAILURE (startWithFirstFolder());
    ASSERT_TRUE (waitFor ([this] { return analysedInList (firstTracks); }, 180)) << describeRows();

    // What a letter typed as a deck key changes (A and B the headphone cues, and what the
    // other letters of the names reach); none of it may change while a name is typed.
    const auto deckLines = [this] {
        int count = 0;
        for (const auto& line : juce::StringArray::fromLines (controlLog().loadFileAsString()))
            count += line.contains ("fam(Player)") || line.contains ("fam(Mixer)") ? 1 : 0;
        return count;
    };

    // "Create New Playlist" on Playlists: the new list shows open in the tree with its name
    // editor, which takes the typed name; Return keeps it.
    const auto before = deckLines();
    ASSERT_TRUE (chooseFromTreeMenuUntilShown ("Playlists", { "Create New Playlist" }, "Untitled Playlist")) << "no new playlist in the tree";
    // A user types once the name's field shows with its caret.
    ASSERT_TRUE (waitFor ([this] { return nameFieldHasTheKeyboard ("Untitled Playlist"); }, 20)) << "the new playlist's name field has not the keyboard";
    ASSERT_TRUE (runTool ({ "xdotool", "type", "--delay", "80", "warmup" }));
    ASSERT_TRUE (runTool ({ "xdotool", "key", "Return" }));
    EXPECT_TRUE (waitFor ([this] { return dump().treeItems.count ("warmup") > 0; }, 20)) << "the typed name did not name the list";
    juce::Thread::sleep (500);
    EXPECT_EQ (deckLines(), before) << "the name's letters reached the decks";

    // "Create New Smartlist" on Smartlists: the same editor; Escape leaves it with the name
    // unchanged, and the next letter is a deck key again (A: deck A's headphone cue).
    ASSERT_TRUE (chooseFromTreeMenuUntilShown ("Smartlists", { "Create New Smartlist" }, "Untitled Smartlist")) << "no new smart list in the tree";
    ASSERT_TRUE (waitFor ([this] { return nameFieldHasTheKeyboard ("Untitled Smartlist"); }, 20)) << "the new smart list's name field has not the keyboard";
    ASSERT_TRUE (runTool ({ "xdotool", "type", "--delay", "80", "deep" }));
    juce::Thread::sleep (300);
    EXPECT_EQ (deckLines(), before) << "the name's letters reached the decks";
    ASSERT_TRUE (runTool ({ "xdotool", "key", "Escape" }));
    juce::Thread::sleep (500);
    EXPECT_TRUE (dump().treeItems.count ("Untitled Smartlist") > 0 && dump().treeItems.count ("deep") == 0) << "Escape renamed the list";
    const auto cues = valuesOf ("fam(Mixer).CueMonitorA").size();
    ASSERT_TRUE (runTool ({ "xdotool", "key", "a" }));
    EXPECT_TRUE (waitFor ([&] { return valuesOf ("fam(Mixer).CueMonitorA").size() > cues; }, 20)) << "A after Escape did nothing";
    ASSERT_TRUE (runTool ({ "xdotool", "key", "a" }));

    // The collection's own list shows its three tracks without the order numbers ("#") of a
    // list of its own: the smart list shown before holds the same three, in another order.
    const auto collectionShows = [this] {
        const auto shown = dump();
        return shown.rowCount == 3 && shown.rows.size() == 3 && shown.rows.front().cells.count ("#") == 0;
    };

    // A row dragged onto the playlist joins it; from the playlist its menu loads it on deck A.
    ASSERT_TRUE (clickTreeItemUntil ("Music", collectionShows, 20)) << describeRows();
    {
        const auto shown = settledDump();
        const auto* row = shown.row ("groove120");
        ASSERT_NE (row, nullptr);
        const auto list = shown.treeItems.at ("warmup");
        // Selected first, as a user picks the row before dragging it.
        ASSERT_TRUE (click (row->area.getCentre()));
        juce::Thread::sleep (800);
        ASSERT_TRUE (drag (row->area.getCentre(), { list.getX() + 40, list.getCentreY() }));
    }
    ASSERT_TRUE (clickTreeItemUntil ("warmup", [this] { return dump().rowCount == 1 && dump().row ("groove120") != nullptr; }, 20))
        << "the playlist holds:\n" << describeRows();
    ASSERT_TRUE (chooseFromMenu ("groove120", { "Load in Player A" })) << "no such menu item";
    EXPECT_TRUE (waitFor ([this] { return deckHolds (0, "groove120"); }, 30)) << "deck A: " << latest (deck (0) + "TrackTitle");
    // Dragged from the playlist onto deck B's waveform, it loads there too.
    EXPECT_TRUE (dragRowOntoDeck ("groove120", "playerDropZoneB", 1)) << "deck B: " << latest (deck (1) + "TrackTitle");

    // A row sent to the prepare list with "Add to Prepare" loads from there on deck B. The
    // prepare list is the last tool of the dock at the browser's left (96 pixels a tool, under
    // a scroll arrow), the collection the first.
    ASSERT_TRUE (clickTreeItemUntil ("Music", collectionShows, 20)) << describeRows();
    ASSERT_TRUE (chooseFromMenu ("drive126", { "Add to Prepare" })) << "no such menu item";
    const auto dock = dump().places.at ("nodeDock");
    const auto dockCell = [&] (int index) { return juce::Point<int> (dock.getCentreX(), dock.getY() + 12 + 96 * index + 48); };
    ASSERT_TRUE (clickPointUntil (dockCell (4), [this] { return dump().rowCount == 1 && dump().row ("drive126") != nullptr; }))
        << "the prepare list holds:\n" << describeRows();
    ASSERT_TRUE (chooseFromMenu ("drive126", { "Load in Player B" })) << "no such menu item";
    EXPECT_TRUE (waitFor ([this] { return deckHolds (1, "drive126"); }, 30)) << "deck B: " << latest (deck (1) + "TrackTitle");
    // Dragged from the prepare list onto deck A's waveform, it loads there.
    EXPECT_TRUE (dragRowOntoDeck ("drive126", "playerDropZoneA", 0)) << "deck A: " << latest (deck (0) + "TrackTitle");

    // SAMPLERS shows the pads under the decks; a row's "Load in Sampler C", "Pad 2" loads the
    // pad.
    ASSERT_TRUE (click (dockCell (0)));
    const auto padsShow = [this] { return dump().places.count ("S1P2-PadZone") > 0 && dump().places.count ("S2P1-PadZone") > 0; };
    ASSERT_TRUE (click (dump().places.at ("samplersButton").getCentre()));
    ASSERT_TRUE (waitFor (padsShow, 60));
    juce::Thread::sleep (1000);
    ASSERT_TRUE (waitFor ([this] { return dump().treeItems.count ("Music") > 0; }, 20));
    ASSERT_TRUE (clickTreeItemUntil ("Music", collectionShows, 20)) << describeRows();
    ASSERT_TRUE (chooseFromMenu ("float100", { "Load in Sampler C", "Pad 2" })) << "no such menu item";
    EXPECT_TRUE (waitFor ([this] { return latest ("fam(Sampler)[0x1].Pad2Loaded") == "true"; }, 30))
        << "pad 2 of sampler C: " << latest ("fam(Sampler)[0x1].Pad2Loaded");

    // A row dragged onto a pad of sampler D loads that one. The drag's picture follows the
    // pointer and goes with the drop: the screen along the way is as it was before.
    const auto shown = settledDump();
    const auto* row = shown.row ("drive126");
    ASSERT_NE (row, nullptr);
    ASSERT_TRUE (click (row->area.getCentre()));
    juce::Thread::sleep (1500);
    const auto from = row->area.getCentre(), to = shown.places.at ("S2P1-Pad").getCentre();
    const auto beforeDrag = zindo::test::grabScreenInto (home.getChildFile ("before-drag.png"));
    ASSERT_TRUE (drag (from, to));
    EXPECT_TRUE (waitFor ([this] { return latest ("fam(Sampler)[0x2].Pad1Loaded") == "true"; }, 60))
        << "pad 1 of sampler D: " << latest ("fam(Sampler)[0x2].Pad1Loaded");
    // The middle half of the way, as wide as the dragged picture may be. The pads the way
    // passes come out a shade or two apart when the loaded pad repaints its sampler; a copy of
    // the picture (the row's words and colours) stands far more apart.
    const int shade = 8;
    // The way stops above the list's rows: the list may sort its rows again once a track is
    // loaded (the selection moving with the row), which is no picture of the drag's.
    const auto way = juce::Rectangle<int> (from + (to - from) / 4, from + (to - from) * 3 / 4).expanded (60, 10)
                         .withBottom (shown.rows.front().area.getY() - 1);
    // The picture goes with the drop as soon as the program repaints what it covered, which a
    // busy machine delays: the way is looked at until it is clean, for 20 s at most.
    juce::Image afterDrag;
    waitFor ([&] {
        afterDrag = zindo::test::grabScreen();
        return ! zindo::test::differInside (beforeDrag, afterDrag, way, shade);
    }, 20);
    zindo::test::writePng (afterDrag, home.getChildFile ("after-drag.png"));
    EXPECT_FALSE (zindo::test::differInside (beforeDrag, afterDrag, way, shade)) << "the drag left its picture in " << way.toString();

    // A row dropped where nothing takes it (the mixer's blank foot, below the crossfader) is
    // refused: its picture flies back to the list and leaves no copy on the way out, where it
    // was let go, nor on the way back.
    const auto blank = juce::Point<int> (shown.places.at ("mixerPanel").getCentreX(), shown.places.at ("mixerPanel").getBottom() - 6);
    // The picture flies back to the middle of the track list: across its rows, from the first
    // down to the browser's foot.
    const auto list = juce::Point<int> (row->area.getCentreX(),
                                        (shown.rows.front().area.getY() + shown.places.at ("centerCollectionZone").getBottom()) / 2);
    const auto beforeRefused = zindo::test::grabScreenInto (home.getChildFile ("before-refused-drag.png"));
    ASSERT_TRUE (drag (from, blank));
    const std::vector<juce::Rectangle<int>> refusedWay {
        juce::Rectangle<int> (from + (blank - from) / 4, from + (blank - from) * 3 / 4).expanded (60, 10),
        juce::Rectangle<int> (blank, blank).expanded (60, 10),
        juce::Rectangle<int> (blank + (list - blank) / 4, blank + (list - blank) * 3 / 4).expanded (60, 10)
    };
    // The picture's flight back, and the repaints behind it, come late on a loaded machine; a
    // copy left behind stays for good. The way back crosses the list, whose status icons may
    // come out a little differently smoothed once the table has the focus (a few dozen pixels);
    // a copy of the row's picture is thousands.
    const int fewPixels = 300;
    const auto leftBehind = [&] (const juce::Image& after, const juce::Rectangle<int>& area) {
        return zindo::test::pixelsApart (beforeRefused, after, area, shade) > fewPixels;
    };
    // As after the drop above: the way is looked at until it is clean, for 30 s at most.
    juce::Image afterRefused;
    waitFor ([&] {
        afterRefused = zindo::test::grabScreen();
        return std::none_of (refusedWay.begin(), refusedWay.end(), [&] (const auto& area) { return leftBehind (afterRefused, area); });
    }, 30);
    zindo::test::writePng (afterRefused, home.getChildFile ("after-refused-drag.png"));
    for (const auto& area : refusedWay)
        EXPECT_FALSE (leftBehind (afterRefused, area))
            << "the refused drag left its picture in " << area.toString() << " ("
            << zindo::test::pixelsApart (beforeRefused, afterRefused, area, shade) << " pixels apart)";
}

// A playlist exported and imported again keeps its order: three tracks of the collection
// dragged onto a new playlist, the last of them dragged above the first inside the list, the
// list's "Export as...", "M3U playlist" writes the file in the order shown, and Playlists'
// "Import Playlist" of that file makes a new list that shows the same order.
TEST_F (CollectionRoads, APlaylistReorderedByADragIsExportedAndImportedAgainInTheOrderItShows)
{
    ASSERT_NO_FATAL_FAILURE (startWithFirstFolder());

    // The titles of the list's rows from the top down.
    const auto shownTitles = [this] (const Dump& shown) {
        auto rows = shown.rows;
        std::sort (rows.begin(), rows.end(), [] (const ListRow& a, const ListRow& b) { return a.index < b.index; });
        juce::StringArray titles;
        for (const auto& r : rows)
            titles.add (r["Title"]);
        return titles;
    };

    ASSERT_TRUE (chooseFromTreeMenu ("Playlists", { "Create New Playlist" }));
    ASSERT_TRUE (waitFor ([this] { return dump().treeItems.count ("Untitled Playlist") > 0; }, 20)) << "no new playlist in the tree";
    juce::Thread::sleep (800);
    ASSERT_TRUE (runTool ({ "xdotool", "type", "--delay", "80", "setlist" }));
    ASSERT_TRUE (runTool ({ "xdotool", "key", "Return" }));
    ASSERT_TRUE (waitFor ([this] { return dump().treeItems.count ("setlist") > 0; }, 20)) << "the typed name did not name the list";
    juce::Thread::sleep (500);

    // The whole collection (a click on the first row, a shift click on the last) dragged onto
    // it, once. The playlist's rows show their order numbers ("#"), the collection's none.
    const auto playlistShown = [this] {
        const auto shown = dump();
        if (shown.rowCount == 0)
            return true;
        return shown.rowCount == (int) shown.rows.size()
               && std::all_of (shown.rows.begin(), shown.rows.end(), [] (const ListRow& r) { return r.cells.count ("#") > 0; });
    };
    const auto openPlaylist = [&] { return clickTreeItem ("setlist") && waitFor (playlistShown, 60); };
    bool filled = false;
    {
        ASSERT_TRUE (clickTreeItemUntil ("Music", [this] { return dump().rowCount == 3 && dump().rows.size() == 3 && dump().rows.front().cells.count ("#") == 0; }, 20))
            << describeRows();
        const auto shown = settledDump();
        const auto titles = shownTitles (shown);
        const auto first = shown.row (titles[0])->area.getCentre(), last = shown.row (titles[2])->area.getCentre();
        ASSERT_TRUE (click (first));
        ASSERT_TRUE (move (last) && runTool ({ "xdotool", "keydown", "shift" }) && runTool ({ "xdotool", "click", "1" })
                     && runTool ({ "xdotool", "keyup", "shift" }));
        juce::Thread::sleep (800);
        const auto list = shown.treeItems.at ("setlist");
        ASSERT_TRUE (drag (first, { list.getX() + 40, list.getCentreY() }));
        ASSERT_TRUE (openPlaylist()) << "the playlist does not show";
        filled = waitFor ([this] { return dump().rowCount == 3; }, 60);
    }
    ASSERT_TRUE (filled) << "the playlist holds:\n" << describeRows();

    // The last row dragged onto the first, once, lands above it: the order shown is then neither
    // the one the playlist's rows were made in nor the collection's own.
    const auto before = shownTitles (settledDump());
    const juce::StringArray order { before[2], before[0], before[1] };
    {
        const auto shown = settledDump();
        ASSERT_TRUE (click (shown.row (before[2])->area.getCentre()));
        juce::Thread::sleep (800);
        ASSERT_TRUE (drag (shown.row (before[2])->area.getCentre(), shown.row (before[0])->area.getCentre()));
    }
    ASSERT_TRUE (waitFor ([&] { return shownTitles (dump()) == order; }, 60))
        << "the playlist shows " << shownTitles (dump()).joinIntoString (", ") << " after the drag";
    juce::Thread::sleep (1500);
    ASSERT_EQ (shownTitles (settledDump()).joinIntoString (", "), order.joinIntoString (", "))
        << "the playlist's order changed again after the drag";

    // "Export as...", "M3U playlist": the save dialog proposes setlist.m3u in Music, Return takes it.
    const auto exported = home.getChildFile ("Music/setlist.m3u");
    ASSERT_TRUE (chooseFromTreeMenu ("setlist", { "Export as...", "M3U playlist" }));
    ASSERT_TRUE (waitFor ([this] { return ! windowPlace ("^Export Playlist As").isEmpty(); }, 30)) << "no save dialog";
    juce::Thread::sleep (1000);
    ASSERT_TRUE (keyInWindow ("^Export Playlist As", "Return"));
    ASSERT_TRUE (waitFor ([&] { return exported.existsAsFile(); }, 60)) << "nothing exported";
    juce::Thread::sleep (500);

    // The file names the tracks' files one a line, in the order the list shows.
    {
        const auto text = exported.loadFileAsString().removeCharacters ("\r");
        juce::StringArray names;
        for (const auto& line : juce::StringArray::fromLines (text.trim()))
            names.add (juce::File (line.trim()).getFileNameWithoutExtension());
        EXPECT_EQ (names.joinIntoString (", "), order.joinIntoString (", ")) << text;
    }

    // Playlists' "Import Playlist": the open dialog starts in Music, where the folder of the
    // collection comes first and the file last; a click on the first row, End and Return open
    // the file, and a new list (named after the file, under a free name) shows its tracks.
    const auto treeBefore = dump().treeItems;
    ASSERT_TRUE (chooseFromTreeMenu ("Playlists", { "Import Playlist" }));
    ASSERT_TRUE (waitFor ([this] { return ! windowPlace ("^Import Playlist").isEmpty(); }, 60)) << "no open dialog";
    juce::Thread::sleep (1000);
    {
        ASSERT_TRUE (runTool ({ "xdotool", "search", "--onlyvisible", "--name", "^Import Playlist", "mousemove", "--window", "%1", "130", "87" }));
        juce::Thread::sleep (300);
        ASSERT_TRUE (runTool ({ "xdotool", "click", "1" }));
        juce::Thread::sleep (500);
        ASSERT_TRUE (runTool ({ "xdotool", "key", "End" }));
        juce::Thread::sleep (500);
        ASSERT_TRUE (runTool ({ "xdotool", "key", "Return" }));
    }
    ASSERT_TRUE (waitFor ([this] { return windowPlace ("^Import Playlist").isEmpty(); }, 60)) << "the open dialog stays";
    juce::String imported;
    ASSERT_TRUE (waitFor ([&] {
        for (const auto& [name, area] : dump().treeItems)
            if (treeBefore.count (name) == 0 && name.startsWith ("setlist"))
                imported = name;
        return imported.isNotEmpty();
    }, 30)) << "no imported list in the tree";
    const auto importedShows = [&] { return dump().rowCount == 3 && shownTitles (dump()) == order; };
    ASSERT_TRUE (clickTreeItem (imported));
    EXPECT_TRUE (waitFor (importedShows, 60))
        << "the imported list " << imported << " shows " << shownTitles (dump()).joinIntoString (", ") << ", exported was "
        << order.joinIntoString (", ");
}

// The iTunes library at its default place (the music folder's "iTunes/iTunes Music Library.xml"),
// written by python3 plistlib with Music.app's file:/// locations of the first folder's files:
// the browser's iTunes tree shows "Music" and "Playlists" with the library's folder, a playlist
// opened reads the library and shows its rows (the FLAC and Ogg files are not iTunes tracks), and
// a row dragged onto deck A plays there. A damaged library, read again, shows empty lists and
// tells the user which line.
TEST_F (CollectionRoads, TheITunesLibraryShowsItsPlaylistsAndARowDraggedOntoDeckAPlays)
{
    const auto library = home.getChildFile ("Music/iTunes/iTunes Music Library.xml");
    {
        juce::StringArray arguments { "python3", ZINDO_ITUNES_FIXTURES, "road", library.getFullPathName() };
        for (const auto& track : firstTracks)
            arguments.add (firstFolder().getChildFile (track.name + "." + track.format).getFullPathName());
        juce::ChildProcess python;
        ASSERT_TRUE (python.start (arguments) && python.waitForProcessToFinish (60000) && python.getExitCode() == 0);
        ASSERT_TRUE (library.existsAsFile());
    }
    ASSERT_NO_FATAL_FAILURE (startProgram());

    // The iTunes tool of the dock at the browser's left (96 pixels a tool), the fourth.
    const auto dock = dump().places.at ("nodeDock");
    ASSERT_TRUE (click (juce::Point<int> (dock.getCentreX(), dock.getY() + 12 + 96 * 3 + 48)));
    ASSERT_TRUE (waitFor ([this] { return dump().treeItems.count ("Playlists") > 0 && dump().treeItems.count ("Music") > 0; }, 30))
        << "no iTunes tree";

    // A double click opens "Playlists": the library's playlist and folder, not its hidden master list.
    const auto openPlaylists = [this] {
        const auto playlists = settledDump().treeItems.at ("Playlists");
        return move ({ playlists.getX() + 40, playlists.getCentreY() })
               && runTool ({ "xdotool", "click", "--repeat", "2", "--delay", "80", "1" });
    };
    const auto playlistsShow = [this] { return dump().treeItems.count ("Warm Up") > 0 && dump().treeItems.count ("Sets") > 0; };
    ASSERT_TRUE (openPlaylists());
    ASSERT_TRUE (waitFor (playlistsShow, 60)) << "Playlists shows no playlists";
    EXPECT_EQ (dump().treeItems.count ("Library"), 0u);

    ASSERT_TRUE (clickTreeItemUntil ("Warm Up", [this] { return dump().rowCount == 1 && dump().row ("groove120") != nullptr; }, 60)) << describeRows();

    {
        const auto shown = settledDump();
        const auto* row = shown.row ("groove120");
        ASSERT_NE (row, nullptr);
        ASSERT_TRUE (click (row->area.getCentre()));
        juce::Thread::sleep (800);
    }
    ASSERT_TRUE (dragRowOntoDeck ("groove120", "playerDropZoneA", 0)) << "deck A: " << latest (deck (0) + "TrackTitle");
    const auto played = playAndCapture (0, "capture-itunes.wav");
    EXPECT_GT (toneLevelDb (played, 80.0), -30.0) << "the iTunes track is not heard";

    // The refresh button at the right end of the line above the tree reads the file again.
    const auto refresh = [this] {
        const auto shown = settledDump();
        int top = 1 << 30, right = 0;
        for (const auto& [name, area] : shown.treeItems)
        {
            top = std::min (top, area.getY());
            right = std::max (right, area.getRight());
        }
        return click (juce::Point<int> (right - 17, top - 11));
    };

    // The file changes: "Warm Up" is now "Opening Set". The tree comes back closed.
    const auto text = library.loadFileAsString();
    ASSERT_TRUE (library.replaceWithText (text.replace ("<string>Warm Up</string>", "<string>Opening Set</string>")));
    ASSERT_TRUE (refresh());
    ASSERT_TRUE (waitFor ([this] { return dump().treeItems.count ("Warm Up") == 0 && dump().treeItems.count ("Playlists") > 0; }, 30));
    ASSERT_TRUE (openPlaylists());
    ASSERT_TRUE (waitFor ([this] { return dump().treeItems.count ("Opening Set") > 0; }, 30)) << "the tree is not read again";
    EXPECT_EQ (dump().treeItems.count ("Warm Up"), 0u);
    EXPECT_EQ (dump().treeItems.count ("Sets"), 1u);

    // Cut in the middle, the library shows no playlists, and a notice says which line.
    ASSERT_TRUE (library.replaceWithText (text.substring (0, text.length() / 2)));
    ASSERT_TRUE (refresh());
    ASSERT_TRUE (waitFor ([this] { return ! windowPlace ("^iTunes$").isEmpty(); }, 30)) << "no notice";
    EXPECT_TRUE (waitFor ([this] { return dump().treeItems.count ("Opening Set") == 0 && dump().treeItems.count ("Sets") == 0; }, 30));
    juce::Thread::sleep (1500);
    const auto notices = juce::StringArray::fromLines (toolOutput ({ "xdotool", "search", "--onlyvisible", "--name", "^iTunes$" }).trim());
    EXPECT_EQ (notices.size(), 1) << "one notice for the reading, not one per list or repaint";
    // Opened, "Playlists" holds nothing.
    ASSERT_TRUE (keyInWindow ("^iTunes$", "Return"));
    EXPECT_TRUE (waitFor ([this] { return windowPlace ("^iTunes$").isEmpty(); }, 30)) << "the notice stays";
    ASSERT_TRUE (openPlaylists());
    juce::Thread::sleep (1500);
    EXPECT_EQ (dump().treeItems.size(), 2u) << "a damaged library shows playlists";
}


// An iTunes library kept elsewhere than its default place (a copy, as on Linux it always is):
// the user types its path into the "General" page's "iTunes Library File" row, and the browser's
// iTunes tree reads that file, with its playlists.
TEST_F (CollectionRoads, TheITunesLibraryChosenOnTheGeneralPageIsTheOneTheITunesTreeReads)
{
    const auto library = home.getChildFile ("Library copies/iTunes Music Library copy.xml");
    {
        juce::StringArray arguments { "python3", ZINDO_ITUNES_FIXTURES, "road", library.getFullPathName() };
        for (const auto& track : firstTracks)
            arguments.add (firstFolder().getChildFile (track.name + "." + track.format).getFullPathName());
        juce::ChildProcess python;
        ASSERT_TRUE (python.start (arguments) && python.waitForProcessToFinish (60000) && python.getExitCode() == 0);
        ASSERT_TRUE (library.existsAsFile());
    }
    ASSERT_NO_FATAL_FAILURE (startProgram());

    // The preferences' lines of the last dump that begin with the text.
    const auto preferencesLine = [this] (const juce::String& start) {
        auto text = layoutDump().loadFileAsString().removeCharacters ("\r");
        for (const auto& line : juce::StringArray::fromLines (text.trimEnd().fromLastOccurrenceOf ("\n\n", false, false)))
            if (line.startsWith (start))
                return rectangleOf (line.fromLastOccurrenceOf ("\t", false, false));
        return juce::Rectangle<int>();
    };
    const auto pageShows = [&] {
        return ! preferencesLine ("preferencesText\titunesLibraryLabel\t").isEmpty()
               && ! preferencesLine ("preferencesCombo\tbpmRangePresets\t").isEmpty();
    };
    ASSERT_TRUE (waitFor ([this] { return home.getChildFile ("trace.txt").loadFileAsString().contains ("\tApplication initialisation done."); }));
    ASSERT_TRUE (runTool ({ "xdotool", "key", "ctrl+comma" }));
    ASSERT_TRUE (waitFor (pageShows, 60)) << "no General page";

    // The path field: on its caption's line, left of "Browse" (the controls end where the tempo
    // list ends); Return writes the text.
    const auto caption = preferencesLine ("preferencesText\titunesLibraryLabel\t");
    const auto list = preferencesLine ("preferencesCombo\tbpmRangePresets\t");
    ASSERT_TRUE (click ({ list.getRight() - 200, caption.getCentreY() }));
    juce::Thread::sleep (300);
    ASSERT_TRUE (runTool ({ "xdotool", "key", "ctrl+a" }));
    ASSERT_TRUE (runTool ({ "xdotool", "type", "--delay", "20", library.getFullPathName().toStdString() }));
    ASSERT_TRUE (runTool ({ "xdotool", "key", "Return" }));
    juce::Thread::sleep (1500);
    ASSERT_TRUE (runTool ({ "xdotool", "search", "--name", "^Zindo [0-9]", "windowfocus" }));

    // The iTunes tool of the dock at the browser's left, the fourth: its tree is the copy's.
    const auto dock = dump().places.at ("nodeDock");
    ASSERT_TRUE (click (juce::Point<int> (dock.getCentreX(), dock.getY() + 12 + 96 * 3 + 48)));
    ASSERT_TRUE (waitFor ([this] { return dump().treeItems.count ("Playlists") > 0; }, 30)) << "no iTunes tree";
    const auto openPlaylists = [this] {
        const auto playlists = settledDump().treeItems.at ("Playlists");
        return move ({ playlists.getX() + 40, playlists.getCentreY() })
               && runTool ({ "xdotool", "click", "--repeat", "2", "--delay", "80", "1" });
    };
    ASSERT_TRUE (openPlaylists());
    EXPECT_TRUE (waitFor ([this] { return dump().treeItems.count ("Warm Up") > 0; }, 60)) << "the tree does not show the copy's playlists";
}

// A rekordbox library file chosen with MENU, Collection, "Import Third Party Database" is read
// into its tree under the loading window and copied into the collection: its playlist folder
// "import-Rekordbox" shows under Playlists with the library's own folder and playlist, and the
// playlist's row loads on deck A from its context menu and plays from the file the library names.
TEST_F (CollectionRoads, ARekordboxLibraryImportedFromTheMenuShowsItsPlaylistsAndItsRowLoadsOnDeckA)
{
    const auto library = home.getChildFile ("rekordbox.xml");
    {
        const auto location = [this] (const juce::String& file) {
            return "file://localhost" + firstFolder().getChildFile (file).getFullPathName();
        };
        juce::String text;
        text << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n"
             << "<DJ_PLAYLISTS Version=\"1.0.0\">\n"
             << "  <PRODUCT Name=\"rekordbox\" Version=\"6.6.2\" Company=\"AlphaTheta\"/>\n"
             << "  <COLLECTION Entries=\"2\">\n"
             << "    <TRACK TrackID=\"253529738\" Name=\"groove120\" Artist=\"Road\" Kind=\"WAV File\" Location=\""
             << location ("groove120.wav") << "\" AverageBpm=\"120.00\" TotalTime=\"40\">\n"
             << "      <TEMPO Inizio=\"0.000\" Bpm=\"120.00\" Metro=\"4/4\" Battito=\"1\"/>\n"
             << "    </TRACK>\n"
             << "    <TRACK TrackID=\"253529739\" Name=\"drive126\" Artist=\"Road\" Kind=\"FLAC File\" Location=\""
             << location ("drive126.flac") << "\" AverageBpm=\"126.00\" TotalTime=\"40\"/>\n"
             << "  </COLLECTION>\n"
             << "  <PLAYLISTS>\n"
             << "    <NODE Type=\"0\" Name=\"ROOT\" Count=\"1\">\n"
             << "      <NODE Type=\"0\" Name=\"Friday Sets\" Count=\"1\">\n"
             << "        <NODE Name=\"Warm Up\" Type=\"1\" KeyType=\"0\" Entries=\"1\">\n"
             << "          <TRACK Key=\"253529738\"/>\n"
             << "        </NODE>\n"
             << "      </NODE>\n"
             << "    </NODE>\n"
             << "  </PLAYLISTS>\n"
             << "</DJ_PLAYLISTS>\n";
        ASSERT_TRUE (library.replaceWithText (text));
    }
    ASSERT_NO_FATAL_FAILURE (startProgram());

    ASSERT_NO_FATAL_FAILURE (importFromMenu (library));
    ASSERT_NO_FATAL_FAILURE (openTreePath ({ "Playlists", "import-Rekordbox", "Friday Sets", "Warm Up" }));
    ASSERT_NO_FATAL_FAILURE (showPlaylist ("Warm Up", "groove120"));
    ASSERT_TRUE (chooseFromMenu ("groove120", { "Load in Player A" })) << "no such menu item";
    ASSERT_TRUE (waitFor ([this] { return deckHolds (0, "groove120"); }, 30)) << "deck A: " << latest (deck (0) + "TrackTitle");
    const auto played = playAndCapture (0, "capture-rekordbox.wav");
    EXPECT_GT (toneLevelDb (played, 80.0), -30.0) << "the imported track is not heard";
}

// A rekordbox library of a few thousand tracks imported from the menu and cancelled at a tenth:
// the collection holds what it held before. Imported again to its end, the tree shows its
// playlist, the playlist's row loads on deck A with the library's cue points, and the background
// analysis of the file leaves the library's grid (a tempo the audio does not have) as it came.
// The window answers all through the import: its commits wait for the disk on the import's
// thread.
TEST_F (CollectionRoads, ARekordboxImportCancelledAtATenthLeavesTheCollectionAndTheWholeImportKeepsItsGridAndCues)
{
    constexpr int lostCount = 25000;
    const auto importedFolder = home.getChildFile ("imported");
    ASSERT_TRUE (importedFolder.createDirectory());
    ASSERT_NO_FATAL_FAILURE (writeTrack (importedFolder, { "kept128", "wav", 128.0, 440.0, 40.0 }));
    const auto library = home.getChildFile ("rekordbox.xml");
    {
        // The other tracks' files are not on this machine: they join as missing tracks.
        juce::String text;
        text << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<DJ_PLAYLISTS Version=\"1.0.0\">\n"
             << "  <PRODUCT Name=\"rekordbox\" Version=\"6.6.2\" Company=\"AlphaTheta\"/>\n"
             << "  <COLLECTION Entries=\"" << lostCount + 1 << "\">\n"
             << "    <TRACK TrackID=\"1\" Name=\"kept128\" Artist=\"Road\" Kind=\"WAV File\" Location=\"file://localhost"
             << importedFolder.getChildFile ("kept128.wav").getFullPathName() << "\" AverageBpm=\"124.00\" TotalTime=\"40\">\n"
             << "      <TEMPO Inizio=\"0.250\" Bpm=\"124.00\" Metro=\"4/4\" Battito=\"1\"/>\n"
             << "      <POSITION_MARK Name=\"Drop\" Type=\"0\" Start=\"10.000\" Num=\"0\" Red=\"40\" Green=\"226\" Blue=\"20\"/>\n"
             << "      <POSITION_MARK Name=\"Break\" Type=\"0\" Start=\"20.000\" Num=\"1\" Red=\"40\" Green=\"226\" Blue=\"20\"/>\n"
             << "    </TRACK>\n";
        for (int i = 0; i < lostCount; ++i)
            text << "    <TRACK TrackID=\"" << 100 + i << "\" Name=\"Lost " << i << "\" Artist=\"Crate " << i % 23
                 << "\" Kind=\"MP3 File\" Location=\"file://localhost" << home.getChildFile ("lost").getFullPathName() << "/" << i
                 << ".mp3\" AverageBpm=\"122.00\" TotalTime=\"240\"/>\n";
        text << "  </COLLECTION>\n  <PLAYLISTS>\n    <NODE Type=\"0\" Name=\"ROOT\" Count=\"1\">\n"
             << "      <NODE Type=\"0\" Name=\"Friday Sets\" Count=\"1\">\n"
             << "        <NODE Name=\"Warm Up\" Type=\"1\" KeyType=\"0\" Entries=\"1\">\n          <TRACK Key=\"1\"/>\n"
             << "        </NODE>\n      </NODE>\n    </NODE>\n  </PLAYLISTS>\n</DJ_PLAYLISTS>\n";
        ASSERT_TRUE (library.replaceWithText (text));
    }
    ASSERT_NO_FATAL_FAILURE (startWithFirstFolder());

    // Cancel, clicked once when the import's window shows a tenth done.
    ASSERT_NO_FATAL_FAILURE (chooseLibrary (library));
    const auto importWindow = [this] {
        for (const auto& line : dump().uploadLines)
            if (line.startsWith ("progressWindow\tImporting Library\t"))
                return line;
        return juce::String();
    };
    const auto fraction = [&] { return importWindow().fromFirstOccurrenceOf ("Library\t", false, false).getDoubleValue(); };
    ASSERT_TRUE (waitFor ([&] { return fraction() >= 0.1; }, 120)) << "the import shows no progress";
    EXPECT_LT (fraction(), 0.5) << "the import ran on before it was seen";
    const auto cancel = rectangleOf (importWindow().fromLastOccurrenceOf ("\t", false, false));
    ASSERT_TRUE (importWindow().contains ("\tCancel\t"));
    const auto clickedAt = juce::Time::getMillisecondCounterHiRes();
    ASSERT_TRUE (click (cancel.getCentre()));
    ASSERT_TRUE (waitFor ([&] { return importWindow().isEmpty(); }, 30)) << "the import's window stays";
    std::cout << "Cancel: the import's window went " << juce::Time::getMillisecondCounterHiRes() - clickedAt << " ms after the click"
              << std::endl;
    // The list of the collection holds its three tracks again, and no more come.
    ASSERT_TRUE (waitFor ([this] { return dump().rowCount == 3; }, 60)) << "the list holds " << dump().rowCount << " rows";
    std::cout << "Cancel: the list holds what it held " << juce::Time::getMillisecondCounterHiRes() - clickedAt << " ms after the click"
              << std::endl;
    juce::Thread::sleep (1000);
    EXPECT_EQ (dump().rowCount, 3);
    EXPECT_EQ (dump().row ("kept128"), nullptr);

    // The window answers an X event (a hovering drag) all through the whole import.
    const auto probe = dump().places.at ("playerDropZoneA").getCentre();
    zindo::test::XdndSource hover;
    ASSERT_TRUE (hover.isOpen());
    ASSERT_TRUE (waitFor ([&] { return hover.answerTime (probe.x, probe.y, std::chrono::seconds (2)) > 0.0; }, 30));
    ASSERT_NO_FATAL_FAILURE (importFromMenu (library));
    const auto imported = [this] { return dump().rowCount == 3 + lostCount + 1; };
    const auto answers = measureAnswers ("the import", hover, probe, imported, 300);
    ASSERT_TRUE (imported()) << "the list holds " << dump().rowCount << " rows";
    EXPECT_EQ (answers.unanswered, 0);
    // Generous for a busy machine; the import once held the window for half a minute.
    EXPECT_LT (answers.longest, 500.0);
    ASSERT_TRUE (waitFor ([&] { return importWindow().isEmpty(); }, 60)) << "the import's window stays";
    ASSERT_NO_FATAL_FAILURE (openTreePath ({ "Playlists", "import-Rekordbox", "Friday Sets", "Warm Up" }));
    ASSERT_NO_FATAL_FAILURE (showPlaylist ("Warm Up", "kept128"));

    // The analysis of the new file ends (the row shows it done) and the library's tempo stays.
    ASSERT_TRUE (waitFor ([this] {
        const auto* row = dump().row ("kept128");
        return row != nullptr && (*row)["A."] == "EX";
    }, 180)) << describeRows();
    EXPECT_NEAR (dump().row ("kept128")->operator[] ("BPM").getDoubleValue(), 124.0, 0.05) << describeRows();

    ASSERT_TRUE (chooseFromMenu ("kept128", { "Load in Player A" })) << "no such menu item";
    ASSERT_TRUE (waitFor ([this] { return deckHolds (0, "kept128"); }, 30)) << "deck A: " << latest (deck (0) + "TrackTitle");
    EXPECT_TRUE (waitFor ([this] { return std::abs (latest (deck (0) + "PlayerBPM").getDoubleValue() - 124.0) < 0.05; }, 30))
        << "deck A's tempo: " << latest (deck (0) + "PlayerBPM");
    // The deck's first two locators hold the library's two hot cues, the third none.
    EXPECT_TRUE (waitFor ([this] {
        return latest (deck (0) + "Locator1Control") == "true" && latest (deck (0) + "Locator2Control") == "true";
    }, 30)) << "deck A's cue points: " << latest (deck (0) + "Locator1Control") << " " << latest (deck (0) + "Locator2Control");
    EXPECT_EQ (latest (deck (0) + "Locator1KindControl"), "1");
    EXPECT_EQ (latest (deck (0) + "Locator2KindControl"), "1");
    EXPECT_EQ (latest (deck (0) + "Locator3Control"), "false");
}

// A Traktor collection and a VirtualDJ database taken through Collection > Import Third Party
// Database in one run, while the collection's list shows: the library's new track becomes the
// list's selection, in place of the row the user had selected, and the library's folder shows
// under Playlists (the Traktor folder with its
// nested playlist, the VirtualDJ one with its virtual folders and the playlists of the M3U files
// beside the database), the playlist lists its track, and the track plays from a deck. The two
// libraries hold different tracks, so that no duplicate question stops the second import.
TEST_F (CollectionRoads, TraktorAndVirtualDjLibrariesImportedFromTheMenuShowTheirPlaylistsAndTheirRowsPlay)
{
    const auto path = [this] (const juce::String& file) { return firstFolder().getChildFile (file).getFullPathName(); };
    const auto traktorDir = firstFolder().getFullPathName().replace ("/", "/:") + "/:";

    struct Library
    {
        juce::File file;
        juce::String text;
        juce::StringArray treePath; // from Playlists to the playlist that holds the track
        juce::String shownToo;      // another node the imported folder shows
        juce::String title;
        int deckIndex;
        double tone;
    };

    const auto vdjFolder = home.getChildFile ("vdj");
    ASSERT_TRUE (vdjFolder.getChildFile ("Playlists").createDirectory());
    // A plain M3U of the VirtualDJ playlist folder: its file becomes a playlist of the folder.
    ASSERT_TRUE (vdjFolder.getChildFile ("Playlists").getChildFile ("Late Night.m3u").replaceWithText (path ("drive126.flac") + "\n"));

    const std::vector<Library> libraries {
        { home.getChildFile ("collection.nml"),
          "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n"
          "<NML VERSION=\"19\"><HEAD COMPANY=\"www.native-instruments.com\" PROGRAM=\"Traktor\"></HEAD>\n"
          "<COLLECTION ENTRIES=\"1\">\n"
          "<ENTRY TITLE=\"groove120\" ARTIST=\"Road\"><LOCATION DIR=\"" + traktorDir + "\" FILE=\"groove120.wav\" VOLUME=\"disk\">"
          "</LOCATION><INFO PLAYTIME=\"40\"></INFO><TEMPO BPM=\"120.000000\"></TEMPO>"
          "<CUE_V2 NAME=\"AutoGrid\" TYPE=\"4\" START=\"0.000000\" LEN=\"0\" HOTCUE=\"0\"></CUE_V2></ENTRY>\n"
          "</COLLECTION>\n<PLAYLISTS><NODE TYPE=\"FOLDER\" NAME=\"$ROOT\"><SUBNODES COUNT=\"1\">"
          "<NODE TYPE=\"FOLDER\" NAME=\"Friday Sets\"><SUBNODES COUNT=\"1\"><NODE TYPE=\"PLAYLIST\" NAME=\"Warm Up\">"
          "<PLAYLIST ENTRIES=\"1\" TYPE=\"LIST\"><ENTRY><PRIMARYKEY TYPE=\"TRACK\" KEY=\"disk" + traktorDir + "groove120.wav\">"
          "</PRIMARYKEY></ENTRY></PLAYLIST></NODE></SUBNODES></NODE></SUBNODES></NODE></PLAYLISTS></NML>\n",
          { "Playlists", "import-Traktor", "Friday Sets", "Warm Up" }, {}, "groove120", 0, 80.0 },
        { vdjFolder.getChildFile ("database.xml"),
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<VirtualDJ_Database Version=\"7\">\n"
          "<Song FilePath=\"" + path ("drive126.flac") + "\"><Display Title=\"drive126\" Author=\"Road\"/>"
          "<Infos SongLength=\"1764000\"/><BPM Bpm=\"21000\"/><Cue Pos=\"441000\"/></Song>\n"
          "<VirtualFolder Name=\"Crates\"><Song FilePath=\"" + path ("drive126.flac") + "\"/></VirtualFolder>\n"
          "</VirtualDJ_Database>\n",
          { "Playlists", "import-VirtualDJ", "Late Night" }, "Virtual-Folders", "drive126", 1, 660.0 },
    };

    for (const auto& library : libraries)
        ASSERT_TRUE (library.file.replaceWithText (library.text));
    ASSERT_NO_FATAL_FAILURE (startProgram());

    for (const auto& library : libraries)
    {
        SCOPED_TRACE (library.file.getFileName().toStdString());
        // The collection's list shows while the library comes in; before the second, the user
        // has selected the track the first brought.
        const int held = &library == &libraries.front() ? 0 : 1;
        const auto collectionShows = [&]
        {
            const auto shown = dump();
            // A playlist's rows have a "#" column, the collection's none.
            return shown.rowCount == held && (held == 0 || (shown.row ("groove120") != nullptr && shown.row ("groove120")->cells.count ("#") == 0));
        };
        ASSERT_TRUE (clickTreeItemUntil ("Music", collectionShows, 20)) << describeRows();
        if (held > 0)
        {
            const auto selects = [this] { return dump().selectedTitles() == juce::StringArray ("groove120"); };
            const auto shown = settledDump();
            ASSERT_TRUE (shown.row ("groove120") != nullptr && click (shown.row ("groove120")->area.getCentre()));
            ASSERT_TRUE (waitFor (selects, 60)) << describeRows();
        }
        ASSERT_NO_FATAL_FAILURE (importFromMenu (library.file));
        // The new track is selected in the list, and it alone.
        const auto selectsNew = [&]
        {
            const auto shown = dump();
            return shown.rowCount == held + 1 && shown.selectedCount == 1 && shown.selectedTitles() == juce::StringArray (library.title);
        };
        EXPECT_TRUE (waitFor (selectsNew, 60)) << describeRows() << dump().selectedCount << " selected: "
                                                << dump().selectedTitles().joinIntoString (",");
        ASSERT_NO_FATAL_FAILURE (openTreePath (library.treePath));
        if (library.shownToo.isNotEmpty())
            EXPECT_EQ (dump().treeItems.count (library.shownToo), 1u) << library.shownToo << " is not in the imported folder";
        ASSERT_NO_FATAL_FAILURE (showPlaylist (library.treePath[library.treePath.size() - 1], library.title));

        const juce::String player = library.deckIndex == 0 ? "Load in Player A" : "Load in Player B";
        ASSERT_TRUE (chooseFromMenu (library.title, { player })) << "no such menu item";
        ASSERT_TRUE (waitFor ([&] { return deckHolds (library.deckIndex, library.title); }, 30))
            << "deck: " << latest (deck (library.deckIndex) + "TrackTitle");
        const auto played = playAndCapture (library.deckIndex, "capture-" + library.file.getFileNameWithoutExtension() + ".wav");
        EXPECT_GT (toneLevelDb (played, library.tone), -30.0) << "the imported track is not heard";
    }
}

// A Traktor collection of 5,000 tracks with nested playlists taken through Collection > Import
// Third Party Database: the tracks join the collection and its list, which selects them, with
// their cue points and their grids in their analyses, and "import-Traktor" shows under Playlists
// with the
// library's folders. The same file again asks whether to replace the folder: "Add" makes
// "import-Traktor (1)", and the duplicate question, answered "No" with "Don't ask me again."
// ticked, asks once and adds no track. A file cut in the middle gives one alert and imports
// nothing. A VirtualDJ database then brings its folder and the playlist of the M3U file beside
// it. zindo-library imports the same files into a copy of the collection as it was before: it
// prints the counts the program traced for each import, and the two collections hold the same
// tracks, values, cue points, analyses and playlists.
TEST_F (CollectionRoads, ATraktorCollectionOf5000TracksImportedFromTheMenuJoinsTheCollectionAsTheLibraryToolImportsIt)
{
    constexpr int count = 5000;
    // The files are not on this machine: the tracks join as missing ones, which no background
    // analysis changes afterwards.
    const auto lost = home.getChildFile ("lost").getFullPathName().replace ("/", "/:") + "/:";
    const auto key = [&lost] (int i) { return "<ENTRY><PRIMARYKEY TYPE=\"TRACK\" KEY=\"disk" + lost + juce::String (i) + ".mp3\"></PRIMARYKEY></ENTRY>"; };
    juce::String text;
    text << "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n<NML VERSION=\"19\"><HEAD COMPANY=\"www.native-instruments.com\" "
            "PROGRAM=\"Traktor\"></HEAD>\n<COLLECTION ENTRIES=\"" << count << "\">\n";
    for (int i = 0; i < count; ++i)
        text << "<ENTRY TITLE=\"Track " << i << "\" ARTIST=\"Artist " << (i % 37) << "\"><LOCATION DIR=\"" << lost << "\" FILE=\"" << i
             << ".mp3\" VOLUME=\"disk\"></LOCATION><INFO GENRE=\"House\" PLAYTIME=\"240\"></INFO><TEMPO BPM=\"124.000000\"></TEMPO>"
                "<CUE_V2 NAME=\"AutoGrid\" TYPE=\"4\" START=\"52.3\" LEN=\"0\" HOTCUE=\"0\"></CUE_V2>"
                "<CUE_V2 NAME=\"Drop\" TYPE=\"0\" START=\"" << (1000 + i) << "\" LEN=\"0\" HOTCUE=\"1\"></CUE_V2></ENTRY>\n";
    text << "</COLLECTION>\n<PLAYLISTS><NODE TYPE=\"FOLDER\" NAME=\"$ROOT\"><SUBNODES COUNT=\"2\">"
            "<NODE TYPE=\"FOLDER\" NAME=\"Gigs\"><SUBNODES COUNT=\"2\"><NODE TYPE=\"PLAYLIST\" NAME=\"Friday\"><PLAYLIST ENTRIES=\"3\">"
         << key (10) << key (3) << key (count - 1) << "</PLAYLIST></NODE><NODE TYPE=\"FOLDER\" NAME=\"Old\"><SUBNODES COUNT=\"1\">"
            "<NODE TYPE=\"PLAYLIST\" NAME=\"2019\"><PLAYLIST ENTRIES=\"100\">";
    for (int i = 0; i < 100; ++i)
        text << key (i * 7);
    text << "</PLAYLIST></NODE></SUBNODES></NODE></SUBNODES></NODE>"
            "<NODE TYPE=\"PLAYLIST\" NAME=\"Empty\"><PLAYLIST ENTRIES=\"0\"></PLAYLIST></NODE></SUBNODES></NODE></PLAYLISTS></NML>\n";
    const auto library = home.getChildFile ("collection.nml");
    ASSERT_TRUE (library.replaceWithText (text));
    const auto cut = home.getChildFile ("cut.nml");
    ASSERT_TRUE (cut.replaceWithText (text.substring (0, text.indexOf ("TITLE=\"Track 2500\"") + 30)));

    // A VirtualDJ database of tracks that are not here either, with a virtual folder, and the
    // folder of M3U playlists beside it.
    constexpr int vdjCount = 40;
    const auto vdjPath = [this] (int i) { return home.getChildFile ("lost-vdj").getChildFile ("song " + juce::String (i) + ".mp3").getFullPathName(); };
    juce::String vdjText = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<VirtualDJ_Database Version=\"7\">\n";
    for (int i = 0; i < vdjCount; ++i)
        vdjText << "<Song FilePath=\"" << vdjPath (i) << "\"><Display Title=\"Song " << i << "\" Author=\"Crate " << (i % 5)
                << "\"/><Infos SongLength=\"" << 240 * 44100 << "\"/><BPM Bpm=\"21000\"/><Cue Pos=\"" << (441000 + 100 * i) << "\"/></Song>\n";
    vdjText << "<VirtualFolder Name=\"Crates\"><Song FilePath=\"" << vdjPath (3) << "\"/><Song FilePath=\"" << vdjPath (1)
            << "\"/></VirtualFolder>\n</VirtualDJ_Database>\n";
    const auto vdj = home.getChildFile ("vdj").getChildFile ("database.xml");
    ASSERT_TRUE (vdj.getSiblingFile ("Playlists").createDirectory());
    ASSERT_TRUE (vdj.replaceWithText (vdjText));
    ASSERT_TRUE (vdj.getSiblingFile ("Playlists").getChildFile ("Late Night.m3u").replaceWithText ("#EXTM3U\n" + vdjPath (7) + "\n" + vdjPath (2) + "\n"));

    // The collection as the program made it at its first start, before any import: the tool's.
    const auto collectionFile = home.getChildFile ("Music/Brelvox/collection.zindodb");
    const auto toolCollection = home.getChildFile ("tool.zindodb");
    ASSERT_NO_FATAL_FAILURE (startProgram());
    ASSERT_EQ (kill (program.pid, SIGTERM), 0);
    ASSERT_TRUE (program.wait (60).has_value());
    ASSERT_TRUE (collectionFile.copyFileTo (toolCollection));
    layoutDump().deleteFile();
    ASSERT_TRUE (program.start ({ ZINDO_EXECUTABLE }, programEnvironment(), home.getChildFile ("run-import.out")));
    ASSERT_TRUE (waitFor ([this] { return dump().treeItems.count ("Playlists") > 0 && dump().places.count ("menuButton") > 0; }, 60))
        << home.getChildFile ("run-import.out").loadFileAsString();
    juce::Thread::sleep (1000);

    ASSERT_NO_FATAL_FAILURE (importFromMenu (library));
    // The list showing the collection holds the new tracks, and selects them.
    EXPECT_TRUE (waitFor ([this] { return dump().rowCount == count; }, 120)) << "the list holds " << dump().rowCount << " rows";
    EXPECT_TRUE (waitFor ([this] { return dump().selectedCount == count; }, 60)) << dump().selectedCount << " rows selected";
    ASSERT_NO_FATAL_FAILURE (openTreePath ({ "Playlists", "import-Traktor", "Gigs", "Old", "2019" }));
    EXPECT_EQ (dump().treeItems.count ("Empty"), 1u);

    // Again: Add, then No with the tick: one question for all of the 5,000 held tracks. A tick
    // that the busy program let pass leaves the next duplicate asking: the user answers again.
    ASSERT_NO_FATAL_FAILURE (chooseLibrary (library));
    const juce::String title = "Import Third Party Database";
    ASSERT_TRUE (clickDialogButton (title, "Add")) << "no folder question";
    // The question is titled with the held track's file name.
    const auto duplicateQuestion = [this]
    {
        for (const auto& line : dump().uploadLines)
            if (const auto fields = juce::StringArray::fromTokens (line, "\t", {}); fields.size() >= 3 && fields[1].endsWith (".mp3") && fields[2] == "No")
                return fields[1];
        return juce::String();
    };
    int asked = 0;
    juce::StringArray askedFor;
    while (asked < 3 && waitFor ([&] { return duplicateQuestion().isNotEmpty(); }, asked == 0 ? 60 : 10))
    {
        ++asked;
        const auto track = duplicateQuestion();
        askedFor.add (track);
        // The tick is clicked once: its place stays, ticked or not.
        const auto tick = dialogButton (track, "Don't ask me again.");
        ASSERT_TRUE (tick.has_value() && click (tick->getCentre()));
        juce::Thread::sleep (700);
        ASSERT_TRUE (clickDialogButton (track, "No"));
    }
    EXPECT_EQ (askedFor[0], "0.mp3");
    EXPECT_GE (asked, 1) << "no duplicate question";
    ASSERT_TRUE (waitFor ([this] { return dump().treeItems.count ("import-Traktor (1)") > 0; }, 120)) << "no second folder";

    // A file cut in the middle of an entry: one alert, and nothing of it in the collection.
    ASSERT_NO_FATAL_FAILURE (importFromMenu (cut));
    ASSERT_TRUE (clickDialogButton ("Traktor", "OK")) << "no alert for the cut file";
    juce::Thread::sleep (2000);
    EXPECT_FALSE (dialogButton ("Traktor", "OK").has_value()) << "a second alert";
    EXPECT_FALSE (dialogButton (title, "Add").has_value()) << "the cut file asked about its folder";

    // The VirtualDJ database brings its folder with the playlist of its M3U file.
    ASSERT_NO_FATAL_FAILURE (importFromMenu (vdj));
    ASSERT_NO_FATAL_FAILURE (openTreePath ({ "Playlists", "import-VirtualDJ", "Late Night" }));
    juce::Thread::sleep (2000);

    ASSERT_EQ (kill (program.pid, SIGTERM), 0);
    ASSERT_TRUE (program.wait (60).has_value());

    const auto sql = [this] (const juce::File& file, const juce::String& statement)
    { return toolOutput ({ "sqlite3", file.getFullPathName().toStdString(), statement.toStdString() }).trim(); };
    EXPECT_EQ (sql (collectionFile, "SELECT count(*) FROM Music;"), juce::String (count + vdjCount));
    EXPECT_EQ (sql (collectionFile, "SELECT count(*) FROM Music WHERE cueLoops IS NOT NULL AND bpm = 124;"), juce::String (count));
    const juce::String lists = "SELECT p.name || ':' || coalesce((SELECT group_concat(m.name, ',') FROM (SELECT m.name FROM PlaylistsTracks t "
                               "JOIN Music m ON m.id = t.trackID WHERE t.playlistID = p.id ORDER BY t.trackNo) m), '') FROM Playlists p "
                               "WHERE p.name NOT IN ('Playlists') ORDER BY p.id;";
    const auto shownLists = sql (collectionFile, lists);
    EXPECT_TRUE (shownLists.contains ("import-Traktor:\nGigs:\nFriday:Track 10,Track 3,Track 4999\nOld:\n2019:Track 0,Track 7,"))
        << shownLists;
    EXPECT_TRUE (shownLists.contains ("import-Traktor (1):\nGigs:\nFriday:Track 10,Track 3,Track 4999\n")) << shownLists;
    EXPECT_TRUE (shownLists.contains ("import-VirtualDJ:\nVirtual-Folders:\nCrates:\nFolder-Tracks:Song 3,Song 1\nLate Night:Song 7,Song 2"))
        << shownLists;

    // The grids are in the tracks' analyses.
    const auto analyses = home.findChildFiles (juce::File::findFiles, true, "*.analysis");
    EXPECT_EQ (analyses.size(), count + vdjCount);
    ASSERT_FALSE (analyses.isEmpty());
    EXPECT_TRUE (analyses[0].loadFileAsString().contains ("BeatGrid")) << analyses[0].getFullPathName();

    // The program traced the counts of its two imports; the tool prints the same for each, and
    // then holds what the program's collection holds (the times of the imports left out).
    juce::StringArray traced;
    for (const auto& line : juce::StringArray::fromLines (home.getChildFile ("trace.txt").loadFileAsString()))
        if (line.contains ("\tLibraryImport\t") && line.contains (" tracks added, "))
            traced.add (line.fromFirstOccurrenceOf ("\tLibraryImport\t", false, false).trim());
    ASSERT_EQ (traced.size(), 3) << home.getChildFile ("trace.txt").loadFileAsString();

    // The tool's analyses go where the program's went: those are kept aside to compare.
    const auto programAnalyses = home.getChildFile ("program-analyses");
    ASSERT_TRUE (programAnalyses.createDirectory());
    for (const auto& file : analyses)
        ASSERT_TRUE (file.moveFileTo (programAnalyses.getChildFile (file.getFileName())));

    const auto runLibraryTool = [this, &toolCollection] (const juce::File& file, const juce::StringArray& options, int& status)
    {
        juce::StringArray command { "env", "-u", "DISPLAY", "HOME=" + home.getFullPathName(), ZINDO_LIBRARY_TOOL, "import", "auto",
                                    file.getFullPathName(), "--collection", toolCollection.getFullPathName() };
        command.addArray (options);
        juce::ChildProcess tool;
        if (! tool.start (command, juce::ChildProcess::wantStdOut))
            return juce::String();
        const auto printed = tool.readAllProcessOutput();
        tool.waitForProcessToFinish (300000);
        status = (int) tool.getExitCode();
        return printed.trim();
    };
    int status = -1;
    const auto first = runLibraryTool (library, {}, status);
    EXPECT_EQ (status, 0);
    EXPECT_EQ (first, traced[0]);
    const auto second = runLibraryTool (library, { "--folder", "add", "--duplicates", "skip-tags" }, status);
    EXPECT_EQ (status, 0);
    EXPECT_EQ (second, traced[1]);
    runLibraryTool (cut, {}, status);
    EXPECT_EQ (status, 1);
    const auto third = runLibraryTool (vdj, {}, status);
    EXPECT_EQ (status, 0);
    EXPECT_EQ (third, traced[2]);

    // Every value but the row's id, the time it was added and the mark the program's artwork
    // search left afterwards in the background (the tool runs no background work).
    juce::String columns;
    for (const auto& column : juce::StringArray::fromLines (sql (collectionFile, "SELECT name FROM pragma_table_info('Music');")))
        if (column != "id" && column != "dateAdded" && column != "artworkStatus")
            columns << (columns.isEmpty() ? "" : " || '|' || ") << "coalesce(quote(" << column << "),'')";
    const auto tracks = "SELECT " + columns + " FROM Music ORDER BY fullpath;";
    EXPECT_EQ (sql (toolCollection, tracks), sql (collectionFile, tracks));
    EXPECT_EQ (sql (toolCollection, lists), shownLists);

    juce::Array<juce::File> toolAnalyses;
    for (const auto& file : home.findChildFiles (juce::File::findFiles, true, "*.analysis"))
        if (file.getParentDirectory() != programAnalyses)
            toolAnalyses.add (file);
    EXPECT_EQ (toolAnalyses.size(), count + vdjCount);
    int differing = 0;
    for (const auto& file : toolAnalyses)
        if (file.loadFileAsString() != programAnalyses.getChildFile (file.getFileName()).loadFileAsString())
            ++differing;
    EXPECT_EQ (differing, 0);
}

// REC records the mix to the "Recordings" folder; once it is stopped, the recording is in the
// collection: the browser lists it at once, and after the next start "All Recordings" lists it,
// marked with the history list of its session.
TEST_F (CollectionRoads, ARecordingMadeWithRecShowsUnderAllRecordingsWithItsSession)
{
    ASSERT_NO_FATAL_FAILURE (startProgram());
    const auto rec = [this] {
        waitFor ([this] { return dump().places.count ("recordButton") > 0; }, 30);
        const auto shown = settledDump();
        const auto found = shown.places.find ("recordButton");
        return found != shown.places.end() && click (found->second.getCentre());
    };

    // REC clicked once; the program tells the recorder's new state at any moment since the
    // click (a state that came and went counts as taken).
    const auto recUntil = [&] (const juce::String& state) {
        if (latest ("fam(Recorder).Record") == state)
            return true;
        const auto before = valuesOf ("fam(Recorder).Record").size();
        const auto told = [&] {
            const auto values = valuesOf ("fam(Recorder).Record");
            for (int i = before; i < values.size(); ++i)
                if (values[i] == state)
                    return true;
            return false;
        };
        return rec() && waitFor (told, 60);
    };
    ASSERT_TRUE (recUntil ("true")) << "REC did not start";
    juce::Thread::sleep (3000);
    ASSERT_TRUE (recUntil ("false")) << "REC did not stop";

    const auto folder = home.getChildFile ("Music/Brelvox/Recordings");
    waitFor ([&] { return folder.findChildFiles (juce::File::findFiles, false, "*.wav").size() == 1; }, 30);
    const auto recordings = folder.findChildFiles (juce::File::findFiles, false, "*.wav");
    ASSERT_EQ (recordings.size(), 1);
    const auto title = recordings[0].getFileNameWithoutExtension();
    ASSERT_TRUE (waitFor ([&] { return dump().row (title) != nullptr; }, 30))
        << "the browser lists " << dump().rowCount << " rows, not " << title;

    // "All Recordings" sits under the Music node, which a double click opens: it lists the
    // recording at once, marked with its session, and again after the next start, which reads
    // the collection from its file.
    const auto allRecordingsShowIt = [&] (const char* when)
    {
        SCOPED_TRACE (when);
        const auto tree = settledDump().treeItems;
        ASSERT_TRUE (tree.count ("Music") > 0);
        if (tree.count ("AllRecordings") == 0)
        {
            const auto music = tree.at ("Music");
            ASSERT_TRUE (move ({ music.getX() + 40, music.getCentreY() }) && runTool ({ "xdotool", "click", "--repeat", "2", "--delay", "80", "1" }));
        }
        ASSERT_TRUE (waitFor ([this] { return dump().treeItems.count ("AllRecordings") > 0; }, 20)) << "no All Recordings in the tree";
        ASSERT_TRUE (clickTreeItemUntil ("AllRecordings", [&] { return dump().row (title) != nullptr; }, 30))
            << "All Recordings lists " << dump().rowCount << " rows, not " << title;
        // The row may show before the collection marked it with its session: the mark follows.
        waitFor ([&] { const auto d = dump(); return d.row (title) != nullptr && (*d.row (title))["Recorded Session"].isNotEmpty(); }, 20);
        const auto shown = settledDump();
        ASSERT_NE (shown.row (title), nullptr);
        EXPECT_EQ (shown.rowCount, 1);
        EXPECT_TRUE ((*shown.row (title))["Recorded Session"].isNotEmpty()) << "the row is not marked with its session";
    };
    allRecordingsShowIt ("right after REC");

    ASSERT_EQ (kill (program.pid, SIGTERM), 0);
    const auto status = program.wait (60);
    ASSERT_TRUE (status.has_value());
    EXPECT_TRUE (WIFEXITED (*status) && WEXITSTATUS (*status) == 0) << home.getChildFile ("run.out").loadFileAsString();
    layoutDump().deleteFile();
    ASSERT_TRUE (program.start ({ ZINDO_EXECUTABLE }, programEnvironment(), home.getChildFile ("run-again.out")));
    ASSERT_TRUE (waitFor ([this] { return dump().treeItems.count ("Music") > 0; }, 60)) << home.getChildFile ("run-again.out").loadFileAsString();
    allRecordingsShowIt ("after the next start");
}

// A track shared on SoundCloud from its context menu, against the tests' stub as the service: the
// service's configuration and a login stored earlier are in the settings file before the start.
// The details form opens with the track's title and Ok starts the upload; the WAV is converted
// to Ogg Vorbis on the way, the stub receives the multipart upload with the default artwork, the
// converted file is gone afterwards, and the uploads call-out lists the finished upload with the
// "View" link of its result.
TEST_F (CollectionRoads, ATrackSharedOnSoundCloudIsConvertedSentAndListedWithItsLinkInTheUploadsCallOut)
{
    zindo::test::LoopbackHttpStub stub;
    zindo::test::LoopbackHttpStub::Route track;
    track.contentType = "application/json";
    track.body = R"({"id": 77, "permalink_url": "https://sc.example/dj/groove120", "artwork_url": ""})";
    stub.setRoute ("/sc/tracks.json", track);
    zindo::test::LoopbackHttpStub::Route user;
    user.contentType = "application/json";
    user.body = R"({"id": 5, "username": "dj-road"})";
    stub.setRoute ("/sc/me.json", user);

    {
        juce::XmlElement root ("PROPERTIES");
        const std::pair<const char*, juce::String> values[] = {
            { "AuthServiceRoot", stub.getAddress() + "/auth/" },
            { "SoundcloudClientId", "sc-id" },
            { "SoundcloudClientSecret", "sc-secret" },
            { "SoundcloudWebHost", stub.getAddress() + "/scweb/" },
            { "SoundcloudApiHost", stub.getAddress() + "/sc/" },
            { "SoundcloudAuthToken", "<VALUE name=\"access_token\" val=\"road-token\"/>" },
        };
        for (const auto& [name, value] : values)
        {
            auto* entry = root.createNewChildElement ("VALUE");
            entry->setAttribute ("name", name);
            entry->setAttribute ("val", value);
        }
        const auto file = home.getChildFile (".config/Brelvox/Brelvox.settings");
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (root.writeTo (file));
    }

    // A mix recorded with REC: the collection's recordings list it, and its menu offers it for
    // sharing.
    ASSERT_NO_FATAL_FAILURE (startProgram());
    ASSERT_TRUE (click (dump().places.at ("recordButton").getCentre()));
    ASSERT_TRUE (waitFor ([this] { return latest ("fam(Recorder).Record") == "true"; }, 60)) << "REC did not start";
    juce::Thread::sleep (4000);
    ASSERT_TRUE (click (dump().places.at ("recordButton").getCentre()));
    ASSERT_TRUE (waitFor ([this] { return latest ("fam(Recorder).Record") == "false"; }, 60)) << "REC did not stop";
    // The recording ended is in the collection once the browser lists it.
    const auto recordingsFolder = home.getChildFile ("Music/Brelvox/Recordings");
    ASSERT_TRUE (waitFor ([&] { return recordingsFolder.findChildFiles (juce::File::findFiles, false, "*.wav").size() == 1; }, 60));
    const auto made = recordingsFolder.findChildFiles (juce::File::findFiles, false, "*.wav")[0].getFileNameWithoutExtension();
    ASSERT_TRUE (waitFor ([&] { return dump().row (made) != nullptr; }, 60)) << "the browser lists " << dump().rowCount << " rows, not " << made;
    ASSERT_TRUE (waitFor ([this] { return dump().treeItems.count ("Music") > 0; }, 30));
    if (settledDump().treeItems.count ("AllRecordings") == 0)
    {
        const auto music = dump().treeItems.at ("Music");
        ASSERT_TRUE (runTool ({ "xdotool", "mousemove", std::to_string (music.getX() + 40), std::to_string (music.getCentreY()), "click",
                                "--repeat", "2", "--delay", "80", "1" }));
    }
    ASSERT_TRUE (waitFor ([this] { return dump().treeItems.count ("AllRecordings") > 0; }, 60)) << "Music shows no recordings";
    ASSERT_TRUE (clickTreeItemUntil ("AllRecordings", [this] { return dump().rowCount == 1 && ! dump().rows.empty(); }, 60))
        << "the recordings hold " << dump().rowCount << " rows";
    const auto recording = dump().rows.front()["Title"];
    ASSERT_TRUE (chooseFromMenu (recording, { "Share...", "SoundCloud" })) << "no such menu item";

    // The details form, with the track's title: its Ok starts the upload.
    ASSERT_TRUE (waitFor ([this] { return dump().uploadPlace ("dialogButton\tSoundCloud\tOk\t").has_value(); }, 60))
        << dump().uploadLines.joinIntoString ("\n");
    juce::Thread::sleep (500);
    const auto sent = [&stub]
    {
        for (const auto& request : stub.getRequests())
            if (request.method == "POST" && request.path == "/sc/tracks.json")
                return true;
        return false;
    };
    ASSERT_TRUE (clickDialogButton ("SoundCloud", "Ok")) << dump().uploadLines.joinIntoString ("\n");
    ASSERT_TRUE (waitFor (sent, 60)) << "nothing reached the service";

    zindo::test::LoopbackHttpStub::Request upload;
    for (const auto& request : stub.getRequests())
        if (request.path == "/sc/tracks.json")
            upload = request;

    std::map<std::string, zindo::test::LoopbackHttpStub::Part> parts;
    for (const auto& part : upload.parts)
        parts[part.name] = part;
    EXPECT_EQ (parts["oauth_token"].data, "road-token");
    EXPECT_EQ (juce::String (parts["track[title]"].data), recording);
    EXPECT_EQ (parts["track[tag_list]"].data, " Brelvox soundcloud:source=brelvox");
    EXPECT_EQ (parts["track[asset_data]"].contentType, "audio/*");
    EXPECT_EQ (parts["track[asset_data]"].data.substr (0, 4), "OggS") << "the WAV is sent converted";
    EXPECT_GT (parts["track[asset_data]"].data.size(), 1000u);
    EXPECT_EQ (parts["track[artwork_data]"].contentType, "image/png");

    // The uploads button counts the finished upload (its timer woke when the upload started),
    // and its call-out lists it with its result's link.
    ASSERT_TRUE (waitFor ([this] { return dump().uploadPlace ("uploadsButton\t1 upload\t").has_value(); }, 30))
        << dump().uploadLines.joinIntoString ("\n");
    const auto listed = [this]
    {
        const auto shown = dump();
        return shown.uploadPlace ("uploadLink\tView\t").has_value() && shown.uploadPlace ("uploadText\tFinished SoundCloud\t").has_value();
    };
    // The call-out, opened once the program has told the upload's end (its rows are made as it
    // opens), lists it.
    ASSERT_TRUE (waitFor ([this] { return home.getChildFile ("trace.txt").loadFileAsString().contains ("\tFinished SoundCloud"); }, 60))
        << "the upload did not end";
    {
        const auto button = dump().uploadPlace ("uploadsButton\t");
        ASSERT_TRUE (button.has_value() && click (button->getCentre()));
    }
    ASSERT_TRUE (waitFor (listed, 60)) << dump().uploadLines.joinIntoString ("\n");
    zindo::test::grabScreenInto (home.getChildFile ("uploads.png"));

    // The converted file has gone; the recording stays.
    EXPECT_EQ (home.getChildFile ("Music/Brelvox/Recordings").findChildFiles (juce::File::findFiles, false, "*.wav").size(), 1);
    // (The music folders the fixture made hold Ogg files of their own.)
    for (const auto& left : home.findChildFiles (juce::File::findFiles, true, "*.ogg"))
        EXPECT_TRUE (left.isAChildOf (firstFolder()) || left.isAChildOf (home.getChildFile ("crate"))
                     || left.isAChildOf (home.getChildFile ("later")))
            << left.getFullPathName();
}

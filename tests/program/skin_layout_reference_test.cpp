// The built-in skin in the shipped program, at the two screen sizes a DJ's laptop has: the real
// executable on an X server of its own at 1280 x 720 and at 1920 x 1080, its window filling the
// screen, the places of the skin's elements (ZINDO_LAYOUT_DUMP) checked against what the skin
// promises (the decks, their transport, the mixer and the browser shown, inside the window, not on
// one another) and against the reference layout kept in tests/program/reference. And the skin's
// text colours against the backgrounds they are drawn on, read from the skin's own styles.
//
// To write the reference layouts (and the reference pictures) again
// after a deliberate change of the skin:
//   ZINDO_LAYOUT_REFERENCE_WRITE=1 build/tests/program/program_layout_test

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include "lube/LubeLookAndFeelColourCatalog.h"
#include "program/SkinResources.h"
#include "velqa/ui/player/MediaWaveform.h"
#include "vmod/CollectionRepositoryLookAndFeel.h"
#include "ScreenGrab.h"
#include "XdndSource.h"
#include "support/MessageLoop.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_graphics/juce_graphics.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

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

const juce::File referenceFolder (ZINDO_LAYOUT_REFERENCE_FOLDER);

bool writingReferences()
{
    return juce::SystemStats::getEnvironmentVariable ("ZINDO_LAYOUT_REFERENCE_WRITE", {}) == "1";
}

/** A child process started with the given words and environment; ended (SIGTERM, then SIGKILL)
    when it goes. */
struct Child
{
    pid_t pid = -1;

    Child() = default;
    Child (const Child&) = delete;
    Child& operator= (const Child&) = delete;

    ~Child() { stop(); }

    bool start (std::vector<std::string> words, const std::map<std::string, std::string>& environment,
                const std::string& output)
    {
        std::vector<std::string> texts;

        for (const auto& [name, value] : environment)
            texts.push_back (name + "=" + value);

        std::vector<char*> envp, argv;

        for (auto& text : texts)
            envp.push_back (text.data());

        envp.push_back (nullptr);

        for (auto& word : words)
            argv.push_back (word.data());

        argv.push_back (nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2 (&actions, STDOUT_FILENO, STDERR_FILENO);
        const bool started = posix_spawnp (&pid, words[0].c_str(), &actions, nullptr, argv.data(), envp.data()) == 0;
        posix_spawn_file_actions_destroy (&actions);

        if (! started)
            pid = -1;

        return started;
    }

    void stop()
    {
        if (pid <= 0)
            return;

        kill (pid, SIGTERM);

        for (int waited = 0; waited < 5000; waited += 20)
        {
            if (waitpid (pid, nullptr, WNOHANG) == pid)
            {
                pid = -1;
                return;
            }

            juce::Thread::sleep (20);
        }

        kill (pid, SIGKILL);
        waitpid (pid, nullptr, 0);
        pid = -1;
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

    for (const char* name : { "LANGUAGE", "LC_ALL", "LC_MESSAGES", "ZINDO_UPDATE_URL", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR" })
        environment.erase (name);

    environment["LANG"] = "C";
    return environment;
}

struct Place
{
    juce::Rectangle<int> bounds;
    bool visible = false;
};

using Layout = std::map<juce::String, Place>;

/** The lines "<id> <x> <y> <w> <h> <visible>" of a layout dump, or of a reference layout. */
Layout readLayout (const juce::String& text)
{
    Layout layout;

    for (const auto& line : juce::StringArray::fromLines (text))
    {
        const auto words = juce::StringArray::fromTokens (line, " ", {});

        if (words.size() != 6)
            continue;

        layout[words[0]] = { { words[1].getIntValue(), words[2].getIntValue(), words[3].getIntValue(), words[4].getIntValue() },
                             words[5] == "true" };
    }

    return layout;
}

/** The track list's columns a DJ reads a track by. */
const char* const trackColumns[] = { "Title", "Artist", "BPM", "Key", "Duration" };

/** The width the track list's rows show without a scroll, and where its column headers are, in
    the latest block of the dump that tells them ("browserTrackList x y w h",
    "browserTrackColumn<TAB>title<TAB>x y w h"). */
struct TrackListColumns
{
    juce::Rectangle<int> list;
    std::map<juce::String, juce::Rectangle<int>> headers;
};

TrackListColumns readTrackListColumns (const juce::String& dump)
{
    TrackListColumns latest;
    TrackListColumns block;
    const auto rectangle = [] (const juce::String& text) {
        const auto words = juce::StringArray::fromTokens (text, " ", {});
        return juce::Rectangle<int> (words[0].getIntValue(), words[1].getIntValue(), words[2].getIntValue(), words[3].getIntValue());
    };

    for (const auto& line : juce::StringArray::fromLines (dump + "\n"))
    {
        if (line.isEmpty())
        {
            if (! block.list.isEmpty())
                latest = block;

            block = {};
        }
        else if (line.startsWith ("browserTrackList "))
        {
            block.list = rectangle (line.fromFirstOccurrenceOf (" ", false, false));
        }
        else if (line.startsWith ("browserTrackColumn\t"))
        {
            const auto fields = juce::StringArray::fromTokens (line, "\t", {});

            if (fields.size() == 3)
                block.headers[fields[1]] = rectangle (fields[2]);
        }
    }

    return latest;
}

/** Title, artist, BPM, key and duration all show inside the width the list's rows show without
    a horizontal scroll, each wide enough to read a few letters. */
void expectTrackColumnsInsideTheList (const TrackListColumns& columns, const juce::String& where)
{
    ASSERT_FALSE (columns.list.isEmpty()) << "the dump shows no track list " << where;

    for (const auto* title : trackColumns)
    {
        const auto found = columns.headers.find (title);
        ASSERT_NE (found, columns.headers.end()) << "the track list shows no " << title << " column " << where;
        const auto& header = found->second;
        EXPECT_TRUE (header.getX() >= columns.list.getX() && header.getRight() <= columns.list.getRight())
            << title << " at " << header.getX() << ".." << header.getRight() << " lies outside the list's visible "
            << columns.list.getX() << ".." << columns.list.getRight() << " " << where;
        EXPECT_GE (header.getWidth(), 30) << title << " " << where;
    }
}

// The elements a DJ needs at every size: the decks with their times, tempo and transport, the
// mixer's channels and crossfader, the waveforms and the browser.
const char* const mainElements[] = {
    "toolbar", "desk", "playerA", "playerB", "mixer", "mixerPanel",
    "timeA", "timeB", "bpmDisplayA", "bpmDisplayB", "pitchSliderA", "pitchSliderB",
    "playPauseSlotA", "playPauseSlotB", "cuePauseSlotA", "cuePauseSlotB", "SyncA", "SyncB",
    "waveformZoneA", "waveformZoneB", "peakviewA", "peakviewB",
    "gainKnobA", "gainKnobB", "faderA", "faderB", "meterAView", "meterBView", "masterVolume", "crossfader",
    "centerCollectionZone", "nodeDock",
};

// Elements that never lie on one another.
const std::pair<const char*, const char*> apart[] = {
    { "playerA", "mixer" }, { "mixer", "playerB" }, { "playerA", "playerB" },
    { "desk", "centerCollectionZone" }, { "toolbar", "desk" }, { "nodeDock", "centerCollectionZone" },
    { "playPauseSlotA", "cuePauseSlotA" }, { "playPauseSlotB", "cuePauseSlotB" },
    { "playPauseSlotA", "waveformZoneA" }, { "playPauseSlotB", "waveformZoneB" },
    { "SyncA", "waveformZoneA" }, { "SyncB", "waveformZoneB" },
    { "faderA", "faderB" }, { "crossfader", "faderA" }, { "crossfader", "faderB" },
};

/** A deck's parts spread over its whole panel, however wide: the time, the pitch, the pitch
    fader and SYNC keep to its right edge, and the overview runs across most of it. */
void expectDeckAcrossItsPanel (const Layout& l, const juce::String& letter, const juce::String& when)
{
    const auto deck = l.at ("player" + letter).bounds;

    for (const juce::String part : { "time", "pitchDisplay", "pitchSlider", "Sync" })
    {
        const auto place = l.at (part + letter).bounds;
        EXPECT_TRUE (deck.contains (place)) << part << letter << " at " << place.toString() << " leaves its deck " << when;
        EXPECT_LE (deck.getRight() - place.getRight(), 12)
            << part << letter << " at " << place.toString() << " is far from its deck's right edge at " << deck.getRight() << " " << when;
    }

    const auto overview = l.at ("peakview" + letter).bounds;
    EXPECT_GE (overview.getWidth(), deck.getWidth() * 3 / 4) << "peakview" << letter << " at " << overview.toString() << " in its deck at "
                                                             << deck.toString() << " " << when;
}

/** The program on an X server of its own at one screen size, its window filling the screen. */
class ProgramOnScreen
{
public:
    ProgramOnScreen (int screenWidth, int screenHeight) : width (screenWidth), height (screenHeight)
    {
        char pattern[] = "/tmp/zlr-XXXXXX";
        if (mkdtemp (pattern) != nullptr)
            home = juce::File (pattern);
    }

    ~ProgramOnScreen()
    {
        program.stop();
        server.stop();
        if (juce::SystemStats::getEnvironmentVariable ("ZINDO_LAYOUT_KEEP", {}).isEmpty()) home.deleteRecursively();
    }

    juce::String getDisplay() const { return display; }
    int getProgramId() const { return (int) program.pid; }
    juce::File getHome() const { return home; }

    /** True once the program's control log holds the value for the alias ("<ms> <alias> <value>"),
        polled for up to the given seconds: a loaded machine may take its time. */
    bool waitForControl (const juce::String& alias, const juce::String& value, int seconds) const
    {
        for (int waited = 0; waited < seconds * 1000; waited += 100)
        {
            for (const auto& line : juce::StringArray::fromLines (controlLog().loadFileAsString()))
            {
                const auto afterTime = line.fromFirstOccurrenceOf (" ", false, false);

                if (afterTime.upToFirstOccurrenceOf (" ", false, false) == alias
                    && afterTime.fromFirstOccurrenceOf (" ", false, false) == value)
                    return true;
            }

            juce::Thread::sleep (100);
        }

        return false;
    }

    /** Starts the server and the program, and waits for the first layout dump. */
    juce::String startAndDumpLayout()
    {
        if (! startServer())
            return "the X server did not start: " + home.getChildFile ("xvfb.out").loadFileAsString();

        // A first start: no settings, so the window opens maximised over the screen (no window
        // manager under Xvfb: it covers the work area itself).
        if (! startProgram())
            return "the program did not start";

        return waitForDump();
    }

    bool startProgram()
    {
        auto environment = currentEnvironment();
        environment["DISPLAY"] = display.toStdString();
        environment["HOME"] = home.getFullPathName().toStdString();
        environment["ZINDO_SILENT_AUDIO"] = "1";
        environment["ZINDO_TRACE"] = home.getChildFile ("trace.txt").getFullPathName().toStdString();
        environment["ZINDO_LAYOUT_DUMP"] = dumpFile().getFullPathName().toStdString();
        environment["ZINDO_CONTROL_LOG"] = controlLog().getFullPathName().toStdString();
        return program.start ({ ZINDO_EXECUTABLE }, environment, home.getChildFile ("zindo.out").getFullPathName().toStdString());
    }

    juce::String waitForDump()
    {
        for (int waited = 0; waited < 60000; waited += 50)
        {
            if (dumpFile().getSize() > 0)
            {
                // The dump is written in one go; a moment more for the last repaint.
                juce::Thread::sleep (300);
                return {};
            }

            if (waitpid (program.pid, nullptr, WNOHANG) == program.pid)
            {
                program.pid = -1;
                return "the program ended: " + home.getChildFile ("zindo.out").loadFileAsString();
            }

            juce::Thread::sleep (50);
        }

        return "no layout dump within 60 s: " + home.getChildFile ("zindo.out").loadFileAsString();
    }

    Layout readDump() const { return readLayout (getDumpText()); }
    juce::String getDumpText() const { return dumpFile().loadFileAsString(); }
    juce::File getTextsFile() const { return home.getChildFile ("layout.txt.texts"); }

    /** Quits the program as the system asks it to (it keeps its settings) and starts it again on
        the same server and home, waiting for the new start's first layout dump. */
    juce::String quitAndStartAgain()
    {
        program.stop();
        dumpFile().deleteFile();

        if (! startProgram())
            return "the program did not start again";

        return waitForDump();
    }

    /** A picture of the whole screen (the window fills it). */
    bool takeScreenshot (const juce::File& target) const
    {
        return zindo::test::writePng (zindo::test::grabScreen (display.toRawUTF8()), target) && target.getSize() > 0;
    }

    const int width, height;

private:
    juce::File dumpFile() const { return home.getChildFile ("layout.txt"); }
    juce::File controlLog() const { return home.getChildFile ("control.log"); }


    bool startServer()
    {
        // The server picks a free display number itself and writes it to the pipe once it
        // listens, so that tests side by side never share a server.
        int fds[2];

        if (pipe (fds) != 0)
            return false;

        const auto screen = juce::String (width) + "x" + juce::String (height) + "x24";
        const bool started = server.start ({ "Xvfb", "-displayfd", std::to_string (fds[1]), "-screen", "0", screen.toStdString(),
                                             "-nolisten", "tcp" },
                                           currentEnvironment(), home.getChildFile ("xvfb.out").getFullPathName().toStdString());
        close (fds[1]);
        std::string number;
        char c = 0;

        while (started && read (fds[0], &c, 1) == 1 && c != '\n')
            number += c;

        close (fds[0]);

        if (number.empty())
            return false;

        display = ":" + juce::String (number);
        return true;
    }

    juce::File home;
    juce::String display;
    Child server, program;
};

/** A track of clicks on a tone: a beat every half second over a quiet sine, 60 s unless told. */
juce::File writeTrack (const juce::File& file, double hertz, double seconds = 60.0)
{
    constexpr double rate = 44100.0;
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (file.createOutputStream().release(), rate, 2, 16, {}, 0));

    if (writer == nullptr)
        return {};

    const int total = static_cast<int> (seconds * rate);
    juce::AudioBuffer<float> buffer (2, total);

    for (int i = 0; i < total; ++i)
    {
        const bool click = (i % static_cast<int> (rate / 2)) < 400;
        const auto v = static_cast<float> ((click ? 0.8 : 0.25) * std::sin (2.0 * juce::MathConstants<double>::pi * hertz * i / rate));
        buffer.setSample (0, i, v);
        buffer.setSample (1, i, v);
    }

    writer->writeFromAudioSampleBuffer (buffer, 0, total);
    return file;
}

double contrast (juce::Colour a, juce::Colour b);
juce::String describe (const juce::Rectangle<int>& r);
juce::StringArray latestBlock (const juce::String& dump);
juce::Rectangle<int> rectangleOf (const juce::String& text);

/** One text on screen, as the program's text dump gives it. */
struct ShownText
{
    juce::String owner, text;
    juce::Rectangle<int> box;
    juce::Colour colour;
    float height = 0.0f;
    int width = 0;
    /** Drawn shortened with an ellipsis, and the tooltip its element then shows. */
    bool shortened = false;
    juce::String tooltip;
    /** A key's word drawn in one colour unlit and another lit: a blinking key may change
        between the text dump and the picture. */
    std::optional<std::pair<juce::Colour, juce::Colour>> phases;
};

/** The lines "text <owner> <x> <y> <w> <h> <#colour> <height> <width> <text>". */
std::vector<ShownText> readTexts (const juce::File& file)
{
    std::vector<ShownText> texts;

    for (const auto& line : juce::StringArray::fromLines (file.loadFileAsString()))
    {
        auto words = juce::StringArray::fromTokens (line, " ", {});

        // "cut <owner> <tooltip>": the text before it is shortened with an ellipsis.
        if (words.size() >= 2 && words[0] == "cut" && ! texts.empty() && texts.back().owner == words[1])
        {
            texts.back().shortened = true;
            words.removeRange (0, 2);
            texts.back().tooltip = words.joinIntoString (" ");
            continue;
        }

        // "phases <owner> #<unlit> #<lit>": the text before it is a key's word in two colours.
        if (words.size() == 4 && words[0] == "phases" && ! texts.empty() && texts.back().owner == words[1])
        {
            texts.back().phases = std::make_pair (juce::Colour::fromString (words[2].substring (1)), juce::Colour::fromString (words[3].substring (1)));
            continue;
        }

        if (words.size() < 10 || words[0] != "text")
            continue;

        ShownText t;
        t.owner = words[1];
        t.box = { words[2].getIntValue(), words[3].getIntValue(), words[4].getIntValue(), words[5].getIntValue() };
        t.colour = juce::Colour::fromString (words[6].substring (1));
        t.height = words[7].getFloatValue();
        t.width = words[8].getIntValue();
        words.removeRange (0, 9);
        t.text = words.joinIntoString (" ");
        texts.push_back (t);
    }

    return texts;
}

/** The colour most of the box's pixels have. */
juce::Colour mostCommonColour (const juce::Image& picture, juce::Rectangle<int> box)
{
    std::map<juce::uint32, int> counts;
    const auto area = box.getIntersection (picture.getBounds());

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            ++counts[picture.getPixelAt (x, y).getARGB()];

    const auto most = std::max_element (counts.begin(), counts.end(), [] (const auto& a, const auto& b) { return a.second < b.second; });
    return most == counts.end() ? juce::Colour() : juce::Colour (most->first);
}

/** The colour most of the box's pixels have, leaving out those near the text's own colour
    (the strokes of the letters): what the text is read against. */
juce::Colour colourBehind (const juce::Image& picture, juce::Rectangle<int> box, juce::Colour text)
{
    std::map<juce::uint32, int> counts;
    const auto area = box.getIntersection (picture.getBounds());

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto pixel = picture.getPixelAt (x, y);

            if (contrast (pixel, text) > 1.5)
                ++counts[pixel.getARGB()];
        }

    juce::uint32 most = text.contrasting().getARGB();
    int highest = -1;

    for (const auto& [argb, count] : counts)
        if (count > highest)
            std::tie (most, highest) = std::make_pair (argb, count);

    return juce::Colour (most);
}

/** Every text the program shows, against the picture taken of it: at least 11 px high, its whole
    width inside its box or shortened with an ellipsis and told whole by its tooltip (a menu's face: its widest entry, and a wrapped text's lines broken at
    spaces only, as many as its box holds; the dump tells so), 4.5 : 1 against what is behind it,
    and on no other element's text (an element laid over another hides it). */
void checkTexts (const std::vector<ShownText>& texts, const juce::Image& picture, const juce::String& size)
{
    const auto screen = picture.getBounds();

    for (size_t i = 0; i < texts.size(); ++i)
        for (size_t j = i + 1; j < texts.size(); ++j)
        {
            const auto& a = texts[i];
            const auto& b = texts[j];

            if (a.owner != b.owner && a.owner != "centerCollectionZone" && b.owner != "centerCollectionZone"
                && screen.contains (a.box.getCentre()) && screen.contains (b.box.getCentre()))
            {
                EXPECT_FALSE (a.box.intersects (b.box)) << a.owner << " \"" << a.text << "\" at " << describe (a.box) << " lies on "
                                                       << b.owner << " \"" << b.text << "\" at " << describe (b.box) << " (" << size << ")";
            }
        }

    std::pair<double, juce::String> lowest { 21.0, {} };

    for (auto t : texts)
    {
        // A key in two colours is held in the phase the picture shows: the lit key's plate is in
        // the deck's colour, the unlit one dark, and its word is the colour standing out from it.
        if (t.phases.has_value())
        {
            const auto plate = mostCommonColour (picture, t.box);
            t.colour = contrast (t.phases->first, plate) >= contrast (t.phases->second, plate) ? t.phases->first : t.phases->second;
        }

        const auto what = t.owner + " \"" + t.text + "\" at " + juce::String (t.box.getX()) + "," + juce::String (t.box.getY()) + " (" + size + ")";

        // The skin's texts all lie in the window (it fills the screen): one laid out past its
        // edge is cut by it, or not seen at all.
        EXPECT_TRUE (screen.contains (t.box)) << what << ": " << describe (t.box) << " leaves the window";

        if (! screen.contains (t.box.getCentre()))
            continue;

        EXPECT_GE (t.height, 11.0f) << what << ": " << t.height << " px";

        // A text wider than its box is shortened with an ellipsis, and its tooltip tells it whole.
        if (t.width > t.box.getWidth() + 1)
        {
            EXPECT_TRUE (t.shortened) << what << ": the text needs " << t.width << " px of " << t.box.getWidth() << " and is cut without an ellipsis";
            EXPECT_TRUE (t.tooltip.startsWith (t.text)) << what << ": shortened, its tooltip \"" << t.tooltip << "\" does not tell it whole";
        }
        const auto behind = colourBehind (picture, t.box, t.colour);
        lowest = std::min (lowest, std::make_pair (contrast (t.colour, behind), what));
        EXPECT_GE (contrast (t.colour, behind), 4.5) << what << ": " << t.colour.toDisplayString (false) << " on "
                                                      << behind.toDisplayString (false) << ", " << contrast (t.colour, behind) << " : 1";
    }

    std::cout << "note: the lowest contrast on screen is " << lowest.first << " : 1, " << lowest.second << std::endl;
}

/** The screen's picture, read back. */
juce::String describe (const juce::Rectangle<int>& r)
{
    return juce::String (r.getX()) + " " + juce::String (r.getY()) + " " + juce::String (r.getWidth()) + " "
         + juce::String (r.getHeight());
}

class SkinLayoutAtScreenSize : public ::testing::TestWithParam<std::pair<int, int>>
{
};

/** The places of the reference layout's elements against the layout's, 4 px either way. */
void compareWithReference (const Layout& layout, const juce::File& referenceFile, const juce::String& size);

TEST_P (SkinLayoutAtScreenSize, the_main_elements_show_inside_the_window_apart_and_where_the_reference_has_them)
{
    const auto [width, height] = GetParam();
    ProgramOnScreen screen (width, height);
    const auto problem = screen.startAndDumpLayout();
    ASSERT_TRUE (problem.isEmpty()) << problem;

    const auto layout = screen.readDump();
    const juce::Rectangle<int> window (0, 0, width, height);
    const auto size = juce::String (width) + "x" + juce::String (height);
    const auto referenceFile = referenceFolder.getChildFile ("layout_" + size + ".txt");

    for (const auto* id : mainElements)
    {
        const auto found = layout.find (id);
        ASSERT_NE (found, layout.end()) << id << " is not in the layout at " << size;
        const auto& place = found->second;
        EXPECT_TRUE (place.visible) << id << " is hidden at " << size;
        EXPECT_FALSE (place.bounds.isEmpty()) << id << " has no room at " << size;
        EXPECT_TRUE (window.contains (place.bounds)) << id << " at " << describe (place.bounds) << " leaves the window " << size;
    }

    // Every shown element lies inside the window, whatever its role.
    for (const auto& [id, place] : layout)
    {
        if (place.visible && ! place.bounds.isEmpty())
        {
            EXPECT_TRUE (window.contains (place.bounds)) << id << " at " << describe (place.bounds) << " leaves the window " << size;
        }
    }

    for (const auto& [first, second] : apart)
    {
        ASSERT_TRUE (layout.count (first) != 0 && layout.count (second) != 0) << first << ", " << second;
        EXPECT_FALSE (layout.at (first).bounds.intersects (layout.at (second).bounds))
                << first << " (" << describe (layout.at (first).bounds) << ") lies on " << second << " ("
                << describe (layout.at (second).bounds) << ") at " << size;
    }

    // A and B mirrored, the mixer between them.
    EXPECT_LT (layout.at ("playerA").bounds.getRight(), layout.at ("mixer").bounds.getX() + 1);
    EXPECT_LT (layout.at ("mixer").bounds.getRight(), layout.at ("playerB").bounds.getX() + 1);
    expectDeckAcrossItsPanel (layout, "A", "at " + size);
    expectDeckAcrossItsPanel (layout, "B", "at " + size);

    // The smallest window the program lets a window manager make: the main window is the one
    // of the program's windows (splash, tooltips, the main window) that tells the window manager
    // a minimum size; it does so once its bounds are settled, which may be a moment after the
    // skin shows.
    juce::String minimum, hintsText, mainWindow;

    for (int attempt = 0; attempt < 20 && minimum.isEmpty(); ++attempt)
    {
        juce::ChildProcess search;
        ASSERT_TRUE (search.start (juce::String ("env DISPLAY=") + screen.getDisplay() + " xdotool search --onlyvisible --pid "
                                   + juce::String (screen.getProgramId())));
        const auto windows = juce::StringArray::fromLines (search.readAllProcessOutput().trim());

        for (const auto& candidate : windows)
        {
            juce::ChildProcess hints;
            ASSERT_TRUE (hints.start (juce::String ("env DISPLAY=") + screen.getDisplay() + " xprop -id " + candidate + " WM_NORMAL_HINTS"));
            hintsText = hints.readAllProcessOutput();

            if (hintsText.contains ("minimum size:"))
            {
                minimum = hintsText.fromFirstOccurrenceOf ("minimum size:", false, false).upToFirstOccurrenceOf ("\n", false, false);
                mainWindow = candidate;
                break;
            }
        }

        if (minimum.isEmpty())
            juce::Thread::sleep (100);
    }

    // Two tracks dropped on the decks from the desktop and played with the decks' play buttons,
    // as a DJ starts a mix: both decks' times run.
    const auto tracks = screen.getHome().getChildFile ("tracks");
    ASSERT_TRUE (tracks.createDirectory());
    const auto x = juce::String ("env DISPLAY=") + screen.getDisplay() + " xdotool ";

    zindo::test::XdndSource fileManager (screen.getDisplay().toRawUTF8());
    ASSERT_TRUE (fileManager.isOpen());

    for (const auto& [letter, hertz, deck] : { std::make_tuple ("A", 440.0, "0x1"), std::make_tuple ("B", 660.0, "0x2") })
    {
        const auto zone = juce::String ("playerDropZone") + letter;
        ASSERT_NE (layout.count (zone), 0u) << zone;
        const auto track = writeTrack (tracks.getChildFile (juce::String ("deck") + letter + ".wav"), hertz);
        ASSERT_TRUE (track.existsAsFile());
        const auto at = layout.at (zone).bounds.getCentre();
        const auto loaded = juce::String ("fam(Player)[") + deck + "].Loaded";
        // Dropped once: a drop the program lets pass fails.
        fileManager.drop ({ track.getFullPathName().toStdString() }, at.x, at.y, std::chrono::seconds (30));
        EXPECT_TRUE (screen.waitForControl (loaded, "true", 60)) << "deck " << letter << " took no drop";
    }

    for (const auto& [play, deck] : { std::make_pair ("playPauseSlotA", "0x1"), std::make_pair ("playPauseSlotB", "0x2") })
    {
        const auto centre = layout.at (play).bounds.getCentre();
        juce::ChildProcess click;
        ASSERT_TRUE (click.start (x + "mousemove " + juce::String (centre.x) + " " + juce::String (centre.y) + " click 1"));
        EXPECT_TRUE (click.waitForProcessToFinish (10000));
        EXPECT_TRUE (screen.waitForControl (juce::String ("fam(Player)[") + deck + "].PlayPause", "true", 60)) << play << " did not play";
    }

    // The pointer away from the decks, so that no hover or tooltip shows in the pictures.
    juce::ChildProcess away;
    ASSERT_TRUE (away.start (x + "mousemove " + juce::String (width - 1) + " " + juce::String (height - 1)));
    away.waitForProcessToFinish (10000);

    // The columns a DJ picks a track by show without a scroll in the window as it opened.
    const auto opened = readTrackListColumns (screen.getDumpText());
    expectTrackColumnsInsideTheList (opened, "at " + size);

    const auto before = zindo::test::grabScreenInto (screen.getHome().getChildFile ("before.png"), screen.getDisplay().toRawUTF8());
    juce::Thread::sleep (1500);
    const auto after = zindo::test::grabScreenInto (screen.getHome().getChildFile ("after.png"), screen.getDisplay().toRawUTF8());
    ASSERT_TRUE (before.isValid() && after.isValid());

    for (const auto* time : { "timeA", "timeB" })
        EXPECT_TRUE (zindo::test::differInside (before, after, layout.at (time).bounds)) << time << " stands still at " << size << ": the deck does not play";

    // State by fill: a playing deck's PLAY key is filled with the deck's colour.
    const auto near = [] (juce::Colour c, juce::Colour want) {
        return std::abs (c.getRed() - want.getRed()) < 24 && std::abs (c.getGreen() - want.getGreen()) < 24
            && std::abs (c.getBlue() - want.getBlue()) < 24;
    };
    const auto pixelIn = [] (const juce::Image& picture, const Place& place) {
        return picture.getPixelAt (place.bounds.getX() + 4, place.bounds.getY() + 4);
    };
    EXPECT_TRUE (near (pixelIn (after, layout.at ("playPauseSlotA")), juce::Colour (240, 200, 48))) << "PLAY of playing deck A at " << size;
    EXPECT_TRUE (near (pixelIn (after, layout.at ("playPauseSlotB")), juce::Colour (240, 70, 48))) << "PLAY of playing deck B at " << size;

    const auto moveTo = [&x] (juce::Point<int> at) {
        juce::ChildProcess move;
        EXPECT_TRUE (move.start (x + "mousemove " + juce::String (at.x) + " " + juce::String (at.y)));
        move.waitForProcessToFinish (10000);
        juce::Thread::sleep (400);
    };

    // What can be pressed shows it under the pointer: a toolbar key lightens, a deck key takes
    // an outline in the deck's colour.
    {
        const auto& menu = layout.at ("menuButton");
        const auto& loopOut = layout.at ("loopOutA");
        const auto unlit = pixelIn (after, menu);
        const auto loopEdge = after.getPixelAt (loopOut.bounds.getX(), loopOut.bounds.getCentreY());
        // The pointer's arrival is painted when the program gets to it: a busy machine takes its
        // time, so each picture is taken again until it shows the change (or the time is up).
        const auto grabUntil = [&] (const std::function<bool (const juce::Image&)>& shows) {
            juce::Image picture;
            zindo::test::waitUntil ([&] {
                picture = zindo::test::grabScreen (screen.getDisplay().toRawUTF8());
                return shows (picture);
            }, 20000, 200);
            return picture;
        };
        const auto menuLit = [&] (const juce::Image& picture) {
            return pixelIn (picture, menu).getPerceivedBrightness() > unlit.getPerceivedBrightness() + 0.05f;
        };
        const auto loopLit = [&] (const juce::Image& picture) {
            return near (picture.getPixelAt (loopOut.bounds.getX(), loopOut.bounds.getCentreY()), juce::Colour (240, 200, 48));
        };
        moveTo (menu.bounds.getCentre());
        const auto overMenu = grabUntil (menuLit);
        moveTo (loopOut.bounds.getCentre());
        const auto overLoop = grabUntil (loopLit);
        EXPECT_TRUE (menuLit (overMenu)) << "MENU under the pointer at " << size << ": " << pixelIn (overMenu, menu).getPerceivedBrightness()
                                         << " against " << unlit.getPerceivedBrightness() << " unlit";
        EXPECT_TRUE (loopLit (overLoop)) << "OUT of deck A under the pointer at " << size << " (unlit edge "
                                         << loopEdge.toDisplayString (false) << ")";
    }

    // Every text on screen readable: its height, its width and its contrast with the pixels behind.
    // The texts and their colours are told every half second, so the picture they are held
    // against is taken with the pointer away and the told texts settled: one taken before the
    // keys under the pointer lit may meet texts told while they were lit.
    moveTo ({ width - 1, height - 1 });
    juce::Thread::sleep (1500);
    const auto settled = zindo::test::grabScreenInto (screen.getHome().getChildFile ("texts.png"), screen.getDisplay().toRawUTF8());
    ASSERT_TRUE (settled.isValid());
    const auto texts = readTexts (screen.getTextsFile());
    EXPECT_GT (texts.size(), 40u) << "the program tells too few texts";
    checkTexts (texts, settled, size);

    // Each playing deck shows the time played and the time left whole, to the millisecond
    // ("01:23:456", "-01:56:544"): together they make the one-minute track.
    const auto shownBy = [&texts] (const juce::String& owner) {
        for (const auto& t : texts)
            if (t.owner == owner)
                return t.text;
        return juce::String();
    };
    const auto milliseconds = [] (const juce::String& time) -> int {
        const auto parts = juce::StringArray::fromTokens (time, ":", {});
        const auto digits = [] (const juce::String& part, int least) { return part.length() >= least && part.containsOnly ("0123456789"); };
        if (parts.size() != 3 || ! digits (parts[0], 2) || ! digits (parts[1], 2) || parts[2].length() != 3 || ! digits (parts[2], 3))
            return -1;
        return (parts[0].getIntValue() * 60 + parts[1].getIntValue()) * 1000 + parts[2].getIntValue();
    };

    for (const auto* letter : { "A", "B" })
    {
        const auto elapsed = shownBy (juce::String ("elapsed") + letter), remaining = shownBy (juce::String ("remaining") + letter);
        const auto played = milliseconds (elapsed), left = remaining.startsWith ("-") ? milliseconds (remaining.substring (1)) : -1;
        EXPECT_GE (played, 0) << "deck " << letter << " shows \"" << elapsed << "\" as its time played at " << size;
        EXPECT_GE (left, 0) << "deck " << letter << " shows \"" << remaining << "\" as its time left at " << size;
        if (played >= 0 && left >= 0)
            EXPECT_NEAR (played + left, 60000, 100) << "deck " << letter << ": " << elapsed << " " << remaining << " at " << size;

        // The deck's tenths display, told in the same pass, follows the play as closely: it
        // shows the time left ("-00:41:3") unless its setting says otherwise.
        const auto tenths = shownBy (juce::String ("time") + letter).trim();
        const auto shownLeft = tenths.startsWith ("-") ? tenths.substring (1) : tenths;
        const auto parts = juce::StringArray::fromTokens (shownLeft, ":", {});
        ASSERT_EQ (parts.size(), 3) << "deck " << letter << " shows \"" << tenths << "\" as its time at " << size;
        const int tenthsMs = (parts[0].getIntValue() * 60 + parts[1].getIntValue()) * 1000 + parts[2].getIntValue() * 100;
        const int expectedMs = tenths.startsWith ("-") ? left : played;
        if (expectedMs >= 0)
            EXPECT_NEAR (tenthsMs, expectedMs, 150) << "deck " << letter << ": \"" << tenths << "\" beside " << elapsed << " " << remaining << " at " << size;
    }

    if (writingReferences())
    {
        juce::String text;

        for (const auto* id : mainElements)
            text << id << " " << describe (layout.at (id).bounds) << " " << (layout.at (id).visible ? "true" : "false") << "\n";

        ASSERT_TRUE (referenceFile.replaceWithText (text));
        EXPECT_TRUE (screen.takeScreenshot (referenceFolder.getChildFile ("skin_" + size + ".png")));
    }
    else
    {
        compareWithReference (layout, referenceFile, size);
    }

    // No resize hides the transport or the mixer: brought down to its minimum, the window still
    // holds every main element (they lie from the window's corner, which is the screen's). The
    // window's own later moves (JUCE writes the hints anew with each placement) can leave the
    // hints without the minimum (a maximised window's do): the program's own minimum, 1280 x 720,
    // stands for it then.
    auto words = juce::StringArray::fromTokens (minimum.trim(), " \t", {});

    if (words.size() != 3)
    {
        std::cout << "note: the main window tells the window manager no minimum size at " << size << ", 1280 x 720 is used: "
                  << hintsText << std::endl;
        minimum = "1280 by 720";
        words = juce::StringArray::fromTokens (minimum, " ", {});

        if (mainWindow.isEmpty())
        {
            juce::ChildProcess search;
            ASSERT_TRUE (search.start (juce::String ("env DISPLAY=") + screen.getDisplay() + " xdotool search --onlyvisible --name ^Zindo."));
            mainWindow = juce::StringArray::fromLines (search.readAllProcessOutput().trim())[0];
        }
    }

    const juce::Rectangle<int> smallest (0, 0, words[0].getIntValue(), words[2].getIntValue());
    auto atSmallest = layout;

    if (smallest.getWidth() < width || smallest.getHeight() < height)
    {
        juce::ChildProcess resize;
        ASSERT_TRUE (resize.start (x + "windowsize " + mainWindow + " " + juce::String (smallest.getWidth()) + " "
                                   + juce::String (smallest.getHeight())));
        resize.waitForProcessToFinish (10000);

        // The skin is laid out again for the smaller window, and the dump says so.
        for (int waited = 0; waited < 30000; waited += 100)
        {
            atSmallest = screen.readDump();

            if (atSmallest.count ("toolbar") != 0 && atSmallest.at ("toolbar").bounds.getWidth() == smallest.getWidth())
                break;

            juce::Thread::sleep (100);
        }

        ASSERT_EQ (atSmallest.at ("toolbar").bounds.getWidth(), smallest.getWidth()) << "the skin did not follow the window";

        // The track list's columns follow the narrower list (its own layout may be a moment
        // behind the skin's).
        TrackListColumns columns;

        for (int waited = 0; waited < 10000; waited += 100)
        {
            columns = readTrackListColumns (screen.getDumpText());

            if (columns.list.getWidth() != opened.list.getWidth() && ! columns.headers.empty()
                && std::all_of (columns.headers.begin(), columns.headers.end(),
                                [&columns] (const auto& h) { return h.second.getRight() <= columns.list.getRight(); }))
                break;

            juce::Thread::sleep (100);
        }

        expectTrackColumnsInsideTheList (columns, "in the window resized from " + size + " to " + minimum.trim());
    }

    // The decks' parts follow their narrower panels back.
    expectDeckAcrossItsPanel (atSmallest, "A", "in the smallest window, " + minimum.trim());
    expectDeckAcrossItsPanel (atSmallest, "B", "in the smallest window, " + minimum.trim());

    for (const auto* id : mainElements)
    {
        EXPECT_TRUE (atSmallest.at (id).visible) << id << " is hidden in the smallest window, " << minimum.trim();
        EXPECT_TRUE (smallest.contains (atSmallest.at (id).bounds))
            << id << " at " << describe (atSmallest.at (id).bounds) << " is cut by the smallest window, " << minimum.trim();
    }
}

void compareWithReference (const Layout& layout, const juce::File& referenceFile, const juce::String& size)
{
    ASSERT_TRUE (referenceFile.existsAsFile()) << referenceFile.getFullPathName() << ": write it with ZINDO_LAYOUT_REFERENCE_WRITE=1";
    const auto reference = readLayout (referenceFile.loadFileAsString());
    constexpr int tolerance = 4;    // pixels: the fonts' metrics may differ a little between machines

    for (const auto& [id, expected] : reference)
    {
        const auto found = layout.find (id);
        ASSERT_NE (found, layout.end()) << id;
        const auto& actual = found->second.bounds;
        const auto& want = expected.bounds;
        EXPECT_TRUE (std::abs (actual.getX() - want.getX()) <= tolerance && std::abs (actual.getY() - want.getY()) <= tolerance
                     && std::abs (actual.getRight() - want.getRight()) <= tolerance
                     && std::abs (actual.getBottom() - want.getBottom()) <= tolerance)
            << id << " at " << size << ": " << describe (actual) << ", the reference has " << describe (want);
        EXPECT_EQ (found->second.visible, expected.visible) << id << " at " << size;
    }
}

// A later start opens as the last one left: maximised, the skin laid out for the screen again
// (the window is placed while it is still hidden, before the skin can be laid out).
TEST (SkinLayoutOnALaterStart, a_window_left_maximised_opens_maximised_with_the_skin_laid_out_for_the_screen)
{
    ProgramOnScreen screen (1920, 1080);
    auto problem = screen.startAndDumpLayout();
    ASSERT_TRUE (problem.isEmpty()) << problem;

    const auto settledWidth = [&screen] {
        for (int waited = 0; waited < 30000; waited += 100)
        {
            const auto layout = screen.readDump();

            if (layout.count ("toolbar") != 0 && layout.at ("toolbar").bounds.getWidth() == 1920)
                return 1920;

            juce::Thread::sleep (100);
        }

        const auto layout = screen.readDump();
        return layout.count ("toolbar") != 0 ? layout.at ("toolbar").bounds.getWidth() : 0;
    };
    ASSERT_EQ (settledWidth(), 1920) << "the first start";

    problem = screen.quitAndStartAgain();
    ASSERT_TRUE (problem.isEmpty()) << problem;
    ASSERT_TRUE (screen.getHome().getChildFile (".config/Brelvox/Brelvox.settings").existsAsFile()) << "the first run kept no settings";
    EXPECT_EQ (settledWidth(), 1920) << "the later start";
    const auto layout = screen.readDump();
    EXPECT_EQ (layout.at ("playerB").bounds.getRight(), layout.at ("toolbar").bounds.getRight() - 4);
}

/** Waits until the layout the dump holds meets the condition (up to the seconds); the last layout. */
/** The whole rows the browser's track list shows at once, as the dump told it last (-1: not yet). */
int visibleTrackRows (const juce::String& dump)
{
    int rows = -1;

    for (const auto& line : juce::StringArray::fromLines (dump))
        if (line.startsWith ("browserTrackVisibleRows "))
            rows = line.fromFirstOccurrenceOf (" ", false, false).getIntValue();

    return rows;
}

/** For each tree the browser shows, in the latest block of the dump: its rows that lie whole in
    height inside the part its rows show in ("browserTreeShown<TAB>x y w h", then its rows'
    "browserTreeItem<TAB>name<TAB>x y w h"), and those it cuts. */
struct TreeRows
{
    juce::Rectangle<int> shown;
    juce::StringArray whole, cut;
};

std::vector<TreeRows> readTreeRows (const juce::String& dump)
{
    std::vector<TreeRows> trees;
    juce::Rectangle<int> shown;

    for (const auto& line : latestBlock (dump))
    {
        const auto fields = juce::StringArray::fromTokens (line, "\t", {});

        if (fields.size() == 2 && fields[0] == "browserTreeShown")
        {
            shown = rectangleOf (fields[1]);
            trees.push_back ({ shown, {}, {} });
        }
        else if (fields.size() == 3 && fields[0] == "browserTreeItem" && ! trees.empty())
        {
            // Its text starts at the row's left and may reach under a vertical scroll bar: the
            // row is read when it is whole in height.
            const auto row = rectangleOf (fields[2]);
            const bool whole = shown.getVerticalRange().contains (row.getVerticalRange()) && shown.getHorizontalRange().contains (row.getX());
            (whole ? trees.back().whole : trees.back().cut).add (fields[1] + " at " + fields[2]);
        }
    }

    return trees;
}

Layout waitForLayout (const ProgramOnScreen& screen, const std::function<bool (const Layout&)>& condition, int seconds = 60)
{
    Layout layout;

    for (int waited = 0; waited < seconds * 1000; waited += 100)
    {
        layout = screen.readDump();

        if (condition (layout))
            return layout;

        juce::Thread::sleep (100);
    }

    return layout;
}

bool shows (const Layout& layout, const char* id)
{
    const auto found = layout.find (id);
    return found != layout.end() && found->second.visible && ! found->second.bounds.isEmpty();
}

/** The element is in the shown tree, even laid out with no room. */
bool patched (const Layout& layout, const char* id)
{
    const auto found = layout.find (id);
    return found != layout.end() && found->second.visible;
}

/** Clicks the centre of the element, as a user does. */
void clickOn (const ProgramOnScreen& screen, const Layout& layout, const char* id)
{
    ASSERT_TRUE (shows (layout, id)) << id;
    const auto centre = layout.at (id).bounds.getCentre();
    juce::ChildProcess click;
    ASSERT_TRUE (click.start (juce::String ("env DISPLAY=") + screen.getDisplay() + " xdotool mousemove " + juce::String (centre.x) + " "
                              + juce::String (centre.y) + " click 1"));
    EXPECT_TRUE (click.waitForProcessToFinish (10000));
}

/** Clicks the element once the program has said its start is done (a click before it may reach
    a window still being made), once, and waits until the layout meets the condition. The last
    layout. */
Layout clickAndWaitFor (const ProgramOnScreen& screen, const Layout& layout, const char* id, const std::function<bool (const Layout&)>& condition)
{
    const auto trace = screen.getHome().getChildFile ("trace.txt");
    for (int waited = 0; waited < 120000 && ! trace.loadFileAsString().contains ("\tApplication initialisation done."); waited += 100)
        juce::Thread::sleep (100);

    clickOn (screen, layout, id);
    return waitForLayout (screen, condition, 60);
}

/** Opens the effect unit's selector, picks the entry with the longest name from the menu the
    dump shows and waits until the selector shows it; the name, or empty when it did not. */
juce::String chooseTheLongestEffect (const ProgramOnScreen& screen, const Layout& layout, const char* selector)
{
    clickOn (screen, layout, selector);
    juce::String longest;
    juce::Rectangle<int> place;

    for (int waited = 0; waited < 15000 && longest.isEmpty(); waited += 100)
    {
        juce::Thread::sleep (100);

        for (const auto& line : latestBlock (screen.getDumpText()))
            if (line.startsWith ("menuItem\t"))
            {
                // The entries of this selector's menu, which opens under or over it (a menu of
                // the other unit may still be told a moment after it closed).
                const auto fields = juce::StringArray::fromTokens (line, "\t", {});
                const auto entry = fields.size() == 3 ? rectangleOf (fields[2]) : juce::Rectangle<int>();
                if (entry.getHorizontalRange().intersects (layout.at (selector).bounds.getHorizontalRange())
                    && fields[1].length() > longest.length())
                    std::tie (longest, place) = std::make_pair (fields[1], entry);
            }
    }

    if (longest.isEmpty())
        return {};

    // A menu takes no release of the pointer in its first moments on screen (the opening
    // click's own release would choose an entry): the entry is clicked after them.
    juce::Thread::sleep (800);
    juce::ChildProcess click;
    if (! click.start (juce::String ("env DISPLAY=") + screen.getDisplay() + " xdotool mousemove " + juce::String (place.getCentreX()) + " "
                       + juce::String (place.getCentreY()) + " click 1"))
        return {};
    click.waitForProcessToFinish (10000);

    for (int waited = 0; waited < 15000; waited += 200)
    {
        for (const auto& t : readTexts (screen.getTextsFile()))
            if (t.owner == selector && t.text == longest)
                return longest;

        juce::Thread::sleep (200);
    }

    return {};
}

/** The effects line as the dump has it: each effect unit's controls whole in their section, at the
    widths their styles give them, on none of one another; the sections, the quantize selector and
    the plug-ins' block side by side inside the line. */
void checkEffectUnits (const Layout& l, const juce::String& when)
{
    ASSERT_TRUE (shows (l, "fxLine")) << when;
    const auto line = l.at ("fxLine").bounds;
    const char* const blocks[] = { "fxSection1", "quantizeZone", "fxSection2", "fxFakeMixer" };
    juce::RectangleList<int> taken;

    for (const auto* block : blocks)
    {
        ASSERT_TRUE (patched (l, block)) << block << " " << when;
        const auto place = l.at (block).bounds;
        EXPECT_TRUE (line.contains (place)) << block << " at " << describe (place) << " leaves the effects line " << when;
        EXPECT_FALSE (taken.intersects (place)) << block << " at " << describe (place) << " " << when;
        taken.add (place);
    }

    // The quantize selector shows in its zone, wide enough for its "1/8".
    ASSERT_TRUE (shows (l, "quantizeSelector")) << when;
    EXPECT_TRUE (l.at ("quantizeZone").bounds.contains (l.at ("quantizeSelector").bounds)) << when;
    EXPECT_GE (l.at ("quantizeSelector").bounds.getWidth(), 20) << when;

    // The widths of the units' own styles, less their margins.
    const std::pair<const char*, int> controls[] = { { "fx%NLabel", 40 }, { "inputMode%F", 92 }, { "minifxOnOff%F", 64 },
                                                     { "minifxSelect%F", 132 }, { "minifxAmount%F", 24 }, { "minifxDepth%F", 24 } };

    for (const auto& [number, letter] : { std::make_pair ("1", "A"), std::make_pair ("2", "B") })
    {
        const auto section = l.at (juce::String ("fxSection") + number).bounds;
        juce::RectangleList<int> unit;

        for (const auto& [pattern, width] : controls)
        {
            const auto id = juce::String (pattern).replace ("%N", number).replace ("%F", letter);
            ASSERT_TRUE (shows (l, id.toRawUTF8())) << id << " " << when;
            const auto place = l.at (id).bounds;
            EXPECT_EQ (place.getWidth(), width) << id << " at " << describe (place) << " " << when;
            EXPECT_TRUE (section.contains (place)) << id << " at " << describe (place) << " is cut by its section at " << describe (section)
                                                   << " " << when;
            EXPECT_FALSE (unit.intersects (place)) << id << " at " << describe (place) << " " << when;
            unit.add (place);
        }
    }
}

// The effects line with video active (the plug-in beside the program, "Activate Video" at its
// default): the two effect units keep every control whole at their own widths, and the video
// titler in the block after them has room to be used at both sizes: its menus show a readable
// part of their entries and its text field several characters, its buttons their whole labels.
// With video off the units stand as they do with it on.
TEST_P (SkinLayoutAtScreenSize, the_effects_line_keeps_the_effect_units_whole_and_gives_the_titler_room_to_be_read)
{
    const auto [width, height] = GetParam();
    const auto size = juce::String (width) + "x" + juce::String (height);
    const juce::Rectangle<int> window (0, 0, width, height);
    ProgramOnScreen screen (width, height);
    auto problem = screen.startAndDumpLayout();
    ASSERT_TRUE (problem.isEmpty()) << problem;

    const char* const titlerMenus[] = { "titlerImagePresets", "titlerText", "titlerTextPresets", "titlerFontFamily" };
    const char* const titlerButtons[] = { "titlerImageOn", "titlerLoadImage", "titlerSaveImagePreset", "titlerTextOn",
                                          "titlerSaveTextPreset", "titlerFontStyle" };
    const auto titlerShown = [&titlerMenus] (const Layout& l) {
        return std::all_of (std::begin (titlerMenus), std::end (titlerMenus), [&l] (const char* id) { return shows (l, id); });
    };
    const auto layout = waitForLayout (screen, titlerShown);
    ASSERT_TRUE (titlerShown (layout)) << "the titler is not in the effects line at " << size;
    checkEffectUnits (layout, "with video at " + size);

    const auto titler = layout.at ("videoFxTitler").bounds;
    EXPECT_TRUE (layout.at ("fxFakeMixer").bounds.contains (titler)) << describe (titler) << " at " << size;
    EXPECT_TRUE (window.contains (titler)) << describe (titler) << " at " << size;
    juce::RectangleList<int> taken;

    for (const auto& group : { std::vector<const char*> (std::begin (titlerMenus), std::end (titlerMenus)),
                               std::vector<const char*> (std::begin (titlerButtons), std::end (titlerButtons)) })
        for (const auto* id : group)
        {
            ASSERT_TRUE (shows (layout, id)) << id << " at " << size;
            const auto place = layout.at (id).bounds;
            EXPECT_TRUE (titler.contains (place)) << id << " at " << describe (place) << " leaves the titler at " << size;
            EXPECT_FALSE (taken.intersects (place)) << id << " at " << describe (place) << " at " << size;
            taken.add (place);
        }

    // 48 px hold eight or so letters of the titler's 9 px text beside a menu's padding.
    for (const auto* id : titlerMenus)
        EXPECT_GE (layout.at (id).bounds.getWidth(), 48) << id << " at " << describe (layout.at (id).bounds) << " at " << size;

    // The buttons' labels as drawn (the text dump, told every half second) fit their boxes.
    std::vector<ShownText> texts;

    for (int waited = 0; waited < 10000; waited += 250)
    {
        texts = readTexts (screen.getTextsFile());

        if (std::any_of (texts.begin(), texts.end(), [] (const ShownText& t) { return t.owner == "titlerSaveTextPreset"; }))
            break;

        juce::Thread::sleep (250);
    }

    for (const auto* id : titlerButtons)
    {
        const auto shown = std::find_if (texts.begin(), texts.end(), [id] (const ShownText& t) { return t.owner == id; });
        ASSERT_NE (shown, texts.end()) << id << " tells no text at " << size;
        EXPECT_LE (shown->width, shown->box.getWidth() + 1) << id << " \"" << shown->text << "\" needs " << shown->width << " px of "
                                                            << shown->box.getWidth() << " at " << size;
    }

    // With video off the same units, whole.
    ProgramOnScreen withoutVideo (width, height);
    const auto settings = withoutVideo.getHome().getChildFile (".config/Brelvox/Brelvox.settings");
    ASSERT_TRUE (settings.getParentDirectory().createDirectory());
    ASSERT_TRUE (settings.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
                                       "  <VALUE name=\"Activate Video\" val=\"0\"/>\n</PROPERTIES>\n"));
    problem = withoutVideo.startAndDumpLayout();
    ASSERT_TRUE (problem.isEmpty()) << problem;
    const auto plain = waitForLayout (withoutVideo, [] (const Layout& l) { return shows (l, "minifxDepthB"); });
    EXPECT_FALSE (shows (plain, "titlerText")) << "the titler shows with video off at " << size;
    checkEffectUnits (plain, "without video at " + size);

    for (const auto* id : { "fxSection1", "fxSection2", "quantizeZone", "quantizeSelector", "fxFakeMixer" })
        EXPECT_EQ (plain.at (id).bounds, layout.at (id).bounds) << id << " moves when video is switched on, at " << size;
}

/** The latest block of a layout dump (each pass writes a whole block after an empty line; the
    file's lines end in CR LF). */
juce::StringArray latestBlock (const juce::String& dump)
{
    return juce::StringArray::fromLines (dump.replace ("\r\n", "\n").trimEnd().fromLastOccurrenceOf ("\n\n", false, false));
}

juce::Rectangle<int> rectangleOf (const juce::String& text)
{
    const auto words = juce::StringArray::fromTokens (text, " ", {});
    return words.size() == 4 ? juce::Rectangle<int> (words[0].getIntValue(), words[1].getIntValue(), words[2].getIntValue(), words[3].getIntValue())
                             : juce::Rectangle<int>();
}

// Tracks dropped on the browser's list and one of them chosen: its artwork floats beside its
// artwork cell on no text of another row, nor on the column titles.
TEST_P (SkinLayoutAtScreenSize, the_chosen_tracks_artwork_lies_on_no_other_rows_text)
{
    const auto [width, height] = GetParam();
    const auto size = juce::String (width) + "x" + juce::String (height);
    ProgramOnScreen screen (width, height);
    const auto problem = screen.startAndDumpLayout();
    ASSERT_TRUE (problem.isEmpty()) << problem;

    juce::Rectangle<int> list;
    for (int waited = 0; waited < 30000 && list.isEmpty(); waited += 100)
    {
        for (const auto& line : latestBlock (screen.getDumpText()))
            if (line.startsWith ("browserTrackList "))
                list = rectangleOf (line.fromFirstOccurrenceOf (" ", false, false));
        if (list.isEmpty())
            juce::Thread::sleep (100);
    }
    ASSERT_FALSE (list.isEmpty()) << "the browser shows no track list at " << size;

    const auto folder = screen.getHome().getChildFile ("tracks");
    ASSERT_TRUE (folder.createDirectory());
    std::vector<std::string> paths;
    for (int i = 0; i < 8; ++i)
        paths.push_back (writeTrack (folder.getChildFile ("track" + juce::String (i) + ".wav"), 220.0 + 40.0 * i, 4.0).getFullPathName().toStdString());

    zindo::test::XdndSource fileManager (screen.getDisplay().toRawUTF8());
    ASSERT_TRUE (fileManager.isOpen());
    fileManager.drop (paths, list.getCentreX(), list.getCentreY(), std::chrono::seconds (30));

    // The rows the list shows once the tracks are in: "browserTrackRow<TAB>n<TAB>x y w h<TAB>column=text...".
    const auto shownRows = [&screen] {
        juce::StringArray rows;
        for (const auto& line : latestBlock (screen.getDumpText()))
            if (line.startsWith ("browserTrackRow\t"))
                rows.add (line);
        return rows;
    };
    auto rows = shownRows();
    for (int waited = 0; waited < 60000 && rows.size() < 3; waited += 200)
    {
        juce::Thread::sleep (200);
        rows = shownRows();
    }
    ASSERT_GE (rows.size(), 3) << "the dropped tracks are not in the list at " << size;

    // The second row chosen, so that rows lie under it.
    const auto chosen = rectangleOf (juce::StringArray::fromTokens (rows[1], "\t", {})[2]);
    juce::ChildProcess click;
    ASSERT_TRUE (click.start (juce::String ("env DISPLAY=") + screen.getDisplay() + " xdotool mousemove " + juce::String (chosen.getCentreX())
                              + " " + juce::String (chosen.getCentreY()) + " click 1"));
    click.waitForProcessToFinish (10000);

    juce::Rectangle<int> preview;
    juce::StringArray block;
    for (int waited = 0; waited < 20000 && preview.isEmpty(); waited += 200)
    {
        juce::Thread::sleep (200);
        block = latestBlock (screen.getDumpText());
        bool selected = false;
        for (const auto& line : block)
            selected = selected || line == "browserTrackSelectedRow\t1";
        for (const auto& line : block)
            if (selected && line.startsWith ("browserArtworkPreview\t"))
                preview = rectangleOf (line.fromFirstOccurrenceOf ("\t", false, false));
    }
    ASSERT_FALSE (preview.isEmpty()) << "no artwork shows beside the chosen row at " << size << ":\n" << block.joinIntoString ("\n");

    std::map<juce::String, juce::Rectangle<int>> columns;
    for (const auto& line : block)
        if (line.startsWith ("browserTrackColumn\t"))
        {
            const auto fields = juce::StringArray::fromTokens (line, "\t", {});
            columns[fields[1]] = rectangleOf (fields[2]);
            if (fields[1].trim().isNotEmpty())
                EXPECT_FALSE (preview.intersects (columns[fields[1]]))
                    << "the artwork at " << describe (preview) << " lies on the column title " << fields[1] << " at " << size;
        }

    int others = 0;
    for (const auto& line : block)
    {
        if (! line.startsWith ("browserTrackRow\t"))
            continue;
        const auto fields = juce::StringArray::fromTokens (line, "\t", {});
        if (fields[1] == "1")
            continue;
        const auto row = rectangleOf (fields[2]);
        for (int i = 3; i < fields.size(); ++i)
        {
            const auto column = fields[i].upToFirstOccurrenceOf ("=", false, false);
            const auto text = fields[i].fromFirstOccurrenceOf ("=", false, false).trim();
            if (text.isEmpty() || column == "Artwork" || columns.count (column) == 0)
                continue;
            const auto cell = row.withX (columns[column].getX()).withWidth (columns[column].getWidth());
            ++others;
            EXPECT_FALSE (preview.intersects (cell)) << "the artwork at " << describe (preview) << " lies on row " << fields[1] << "'s "
                                                     << column << " \"" << text << "\" at " << describe (cell) << " (" << size << ")";
        }
    }
    EXPECT_GT (others, 0) << "no other row's text to hold the artwork against at " << size;
}

// The deck-mode buttons do what their labels say, and a later start shows what the last one
// chose: "4 DECKS" four decks (C under A, D under B, inside the window with their transport) and
// four mixer strips, "SAMPLERS" decks A and B with the samplers under them and two strips, "2
// DECKS" neither line.
class SkinDeckModes : public ::testing::TestWithParam<std::pair<int, int>>
{
};

TEST_P (SkinDeckModes, EachDeckModeButtonShowsWhatItSaysAndALaterStartShowsItAgain)
{
    const auto [width, height] = GetParam();
    ProgramOnScreen screen (width, height);
    auto problem = screen.startAndDumpLayout();
    ASSERT_TRUE (problem.isEmpty()) << problem;
    const juce::Rectangle<int> window (0, 0, width, height);
    const auto size = juce::String (width) + "x" + juce::String (height);

    const auto fourDecks = [] (const Layout& l) {
        return shows (l, "playerC") && shows (l, "playerD") && ! shows (l, "sampler1") && ! shows (l, "sampler2");
    };
    const auto samplers = [] (const Layout& l) {
        return shows (l, "sampler1") && shows (l, "sampler2") && ! shows (l, "playerC") && ! shows (l, "playerD");
    };
    // The video plug-in's skin patches go in once the window shows: the samplers' video windows
    // may come a little after the samplers.
    const auto samplersWithVideo = [samplers] (const Layout& l) {
        return samplers (l) && patched (l, "videoSamplerC") && patched (l, "videoSamplerD");
    };
    const auto twoDecks = [] (const Layout& l) {
        return shows (l, "playerA") && ! shows (l, "playerC") && ! shows (l, "playerD") && ! shows (l, "sampler1") && ! shows (l, "sampler2");
    };

    auto layout = waitForLayout (screen, twoDecks);
    ASSERT_TRUE (twoDecks (layout)) << "a first start shows two decks";

    // Both effect units on their longest effect: every mode's texts below are read with them.
    // The video plug-in (on by default) fills the selectors again when it comes, a moment after
    // the window shows, with its titler: they are chosen from once it is there.
    layout = waitForLayout (screen, [twoDecks] (const Layout& l) { return twoDecks (l) && shows (l, "titlerText"); });
    for (const auto* selector : { "minifxSelectA", "minifxSelectB" })
        EXPECT_TRUE (chooseTheLongestEffect (screen, layout, selector).isNotEmpty()) << selector << " took no effect at " << size;

    const auto checkFourDecks = [&] (const Layout& l, const char* when) {
        ASSERT_TRUE (fourDecks (l)) << when;
        const auto& a = l.at ("playerA").bounds;
        const auto& b = l.at ("playerB").bounds;
        const auto& c = l.at ("playerC").bounds;
        const auto& d = l.at ("playerD").bounds;
        EXPECT_EQ (c.getX(), a.getX()) << when;
        EXPECT_GE (c.getY(), a.getBottom()) << when << ": C lies under A";
        EXPECT_EQ (d.getX(), b.getX()) << when;
        EXPECT_GE (d.getY(), b.getBottom()) << when << ": D lies under B";

        for (const auto* id : { "playPauseSlotC", "playPauseSlotD", "cuePauseSlotC", "cuePauseSlotD" })
        {
            EXPECT_TRUE (shows (l, id)) << id << " " << when;
            EXPECT_TRUE (window.contains (l.at (id).bounds)) << id << " leaves the window " << when;
        }

        // A scrolling waveform is drawn between margins above and below it: each deck's lane
        // keeps room for it, or (a window too low for four such lanes) the band gives its room
        // to the browser and shows no empty lanes.
        const bool lanesShown = height >= 1000;

        for (const auto* id : { "waveformZoneA", "waveformZoneB", "waveformZoneC", "waveformZoneD" })
        {
            EXPECT_EQ (shows (l, id), lanesShown) << id << " at " << describe (l.at (id).bounds) << " " << when;

            if (shows (l, id))
            {
                EXPECT_TRUE (window.contains (l.at (id).bounds)) << id << " leaves the window " << when;
                EXPECT_GE (l.at (id).bounds.getHeight(), 2 * velqa::MediaWaveform::margin + 8)
                    << id << " at " << describe (l.at (id).bounds) << " has no room for its waveform " << when;
            }
        }

        // Four mixer strips at once, in the mixer, the input selectors on none of their faders.
        for (const auto* id : { "gainKnobA", "gainKnobB", "gainKnobC", "gainKnobD", "faderA", "faderB", "faderC", "faderD" })
        {
            EXPECT_TRUE (shows (l, id)) << id << " " << when;
            EXPECT_TRUE (l.at ("mixer").bounds.contains (l.at (id).bounds)) << id << " " << when;

            for (const auto* input : { "inputModeSelectorAComponent", "inputModeSelectorBComponent" })
            {
                if (juce::String (id).startsWith ("fader") && shows (l, input))
                {
                    EXPECT_FALSE (l.at (input).bounds.intersects (l.at (id).bounds))
                        << input << " at " << describe (l.at (input).bounds) << " lies on " << id << " at " << describe (l.at (id).bounds) << " " << when;
                }
            }
        }

        // Every strip keeps its knob labels (each just above its knob), a kill beside each
        // equaliser knob and a meter beside its fader, whole in the mixer panel and on none of
        // the panel's other elements.
        ASSERT_TRUE (shows (l, "mixerPanel")) << when;
        const auto panel = l.at ("mixerPanel").bounds;
        EXPECT_TRUE (l.at ("mixer").bounds.contains (panel)) << "the mixer panel at " << describe (panel) << " " << when;
        std::vector<std::pair<juce::String, juce::Rectangle<int>>> strip;

        for (const juce::String letter : { "A", "B", "C", "D" })
        {
            for (const juce::String part : { "gain", "treble", "mid", "bass", "filter" })
            {
                const auto label = part + "Label" + letter, knob = part + "Knob" + letter;
                ASSERT_TRUE (shows (l, label.toRawUTF8()) && shows (l, knob.toRawUTF8())) << label << " " << when;
                EXPECT_NEAR (l.at (label).bounds.getBottom(), l.at (knob).bounds.getY(), 2) << label << " " << when;
                EXPECT_TRUE (l.at (label).bounds.getHorizontalRange().intersects (l.at (knob).bounds.getHorizontalRange()))
                    << label << " " << when;
                strip.emplace_back (label, l.at (label).bounds);
                strip.emplace_back (knob, l.at (knob).bounds);
            }

            for (const juce::String part : { "trebleKill", "midKill", "bassKill", "fader", "meter", "letter" })
            {
                const auto id = part == "meter" ? "meter" + letter + "View" : part + letter;
                ASSERT_TRUE (shows (l, id.toRawUTF8())) << id << " " << when;
                strip.emplace_back (id, l.at (id).bounds);
            }
        }

        for (const auto* id : { "masterVolume", "masterVuMeter", "masterClip", "cueBlock", "crossfader", "inputModeSelectorAComponent",
                                "inputModeSelectorBComponent" })
            if (shows (l, id))
                strip.emplace_back (id, l.at (id).bounds);

        for (std::size_t i = 0; i < strip.size(); ++i)
        {
            EXPECT_TRUE (panel.contains (strip[i].second)) << strip[i].first << " at " << describe (strip[i].second) << " leaves the panel at "
                                                           << describe (panel) << " " << when;

            for (std::size_t j = i + 1; j < strip.size(); ++j)
                EXPECT_FALSE (strip[i].second.intersects (strip[j].second))
                    << strip[i].first << " at " << describe (strip[i].second) << " lies on " << strip[j].first << " at "
                    << describe (strip[j].second) << " " << when;
        }

        // The list keeps rows to browse: in a low window the decks leave out their hot cues and
        // grid row, and what stays of each deck lies inside it, apart.
        EXPECT_GE (l.at ("centerCollectionZone").bounds.getHeight(), 120) << when;
        const bool roomy = height >= 1000;

        for (const auto* letter : { "A", "B", "C", "D" })
        {
            const juce::String deck ("player" + juce::String (letter));
            EXPECT_EQ (shows (l, ("locators" + juce::String (letter)).toRawUTF8()), roomy) << letter << " " << when;
            expectDeckAcrossItsPanel (l, letter, when);
            juce::RectangleList<int> taken;

            for (const auto* part : { "transport", "elapsed", "remaining", "Sync", "pitchSlider", "seekLength", "peakview" })
            {
                const auto id = part + juce::String (letter);
                ASSERT_TRUE (shows (l, id.toRawUTF8())) << id << " " << when;
                const auto place = l.at (id).bounds;
                EXPECT_TRUE (l.at (deck).bounds.contains (place)) << id << " " << when;
                EXPECT_FALSE (taken.intersects (place)) << id << " at " << place.toString() << " " << when;
                taken.add (place);
            }
        }
    };

    const auto checkSamplers = [&] (const Layout& l, const char* when) {
        ASSERT_TRUE (samplers (l)) << when;
        EXPECT_GE (l.at ("sampler1").bounds.getY(), l.at ("playerA").bounds.getBottom()) << when;
        EXPECT_GE (l.at ("sampler2").bounds.getY(), l.at ("playerB").bounds.getBottom()) << when;
        EXPECT_TRUE (shows (l, "S1P8-Pad") && shows (l, "S2P8-Pad")) << when;

        // Each sampler's tempo (20 px figures in a box with a pixel of border above and below)
        // shows its figures whole in height.
        for (const auto* id : { "bpmEditor1", "bpmEditor2" })
            EXPECT_GE (l.at (id).bounds.getHeight(), 22) << id << " at " << describe (l.at (id).bounds) << " " << when;
        EXPECT_FALSE (shows (l, "gainKnobC") || shows (l, "gainKnobD")) << when << ": the samplers have no strip";
        EXPECT_FALSE (shows (l, "waveformZoneC") || shows (l, "waveformZoneD")) << when;

        // Decks A and B keep their scrolling waveforms, each with room between its margins.
        for (const auto* id : { "waveformZoneA", "waveformZoneB" })
        {
            ASSERT_TRUE (shows (l, id)) << id << " " << when;
            EXPECT_GE (l.at (id).bounds.getHeight(), 2 * velqa::MediaWaveform::margin + 8)
                << id << " at " << describe (l.at (id).bounds) << " has no room for its waveform " << when;
        }

        // The video plug-in is on (its default): each sampler's video window (a native window
        // above the skin, which hides what lies under it and takes its drops) sits in its
        // sampler beside the pads, after those of sampler C and before those of sampler D, on
        // none of them. The pads come first: all eight lie whole in their sampler at both sizes,
        // and the window has the width they leave, 16:9 up to 160 x 90, or none at all.
        for (const auto* letter : { "C", "D" })
        {
            const juce::String video = juce::String ("videoSampler") + letter;
            const juce::String pads = juce::String ("samplerPadWrapper") + letter;
            const auto sampler = l.at (juce::String (letter) == "C" ? "sampler1" : "sampler2").bounds;
            ASSERT_TRUE (patched (l, video.toRawUTF8()) && shows (l, pads.toRawUTF8())) << video << " " << when;
            const auto videoArea = l.at (video).bounds;
            const auto padArea = l.at (pads).bounds;

            if (! videoArea.isEmpty())
            {
                EXPECT_TRUE (sampler.contains (videoArea)) << video << " at " << describe (videoArea) << " " << when;

                if (juce::String (letter) == "C")
                    EXPECT_GE (videoArea.getX(), padArea.getRight()) << when;
                else
                    EXPECT_LE (videoArea.getRight(), padArea.getX()) << when;

                EXPECT_LE (videoArea.getWidth(), 160) << video << " " << when;
                EXPECT_LE (std::abs (videoArea.getHeight() * 16 - videoArea.getWidth() * 9), 16)
                    << video << " at " << describe (videoArea) << " is not 16:9 " << when;
            }

            // At the large size the window keeps its whole 160 x 90; at the small one the pads
            // leave it no useful room.
            if (width >= 1920)
                EXPECT_TRUE (videoArea.getWidth() == 160 && videoArea.getHeight() == 90) << video << " at " << describe (videoArea) << " " << when;
            else
                EXPECT_LT (videoArea.getWidth(), 40) << video << " at " << describe (videoArea) << " " << when;

            for (int pad = 1; pad <= 8; ++pad)
            {
                const auto id = "S" + juce::String (juce::String (letter) == "C" ? 1 : 2) + "P" + juce::String (pad) + "-Pad";
                const auto zone = id + "Zone";
                ASSERT_TRUE (shows (l, id.toRawUTF8()) && shows (l, zone.toRawUTF8())) << id << " " << when;
                const auto zoneArea = l.at (zone).bounds;
                EXPECT_TRUE (sampler.contains (zoneArea)) << zone << " at " << describe (zoneArea) << " leaves its sampler at "
                                                          << describe (sampler) << " " << when;
                EXPECT_TRUE (padArea.contains (zoneArea)) << zone << " at " << describe (zoneArea) << " " << when;
                EXPECT_FALSE (videoArea.intersects (zoneArea)) << video << " at " << describe (videoArea) << " on " << zone << " at "
                                                               << describe (zoneArea) << " " << when;
            }
        }
    };

    // The texts of the mode on screen, read against a picture of it once the text dump caught up.
    // At both sizes and in every mode the browser shows six rows of tracks at least: the decks
    // give way first.
    // The collection's tree beside the list shows its first rows whole too (its five roots:
    // tracks, playlists, smartlists, sample banks, history): a row its own tree cuts at the
    // bottom (or a scroll bar covers) is not read. The tree lays its rows out a moment after
    // the browser took its new size.
    constexpr int treeRowsWhole = 5;
    const auto treeRowsShown = [&screen] {
        const auto trees = readTreeRows (screen.getDumpText());
        return trees.empty() ? 0 : trees[0].whole.size();
    };
    const auto checkBrowserRows = [&] (const char* when) {
        for (int waited = 0; waited < 10000 && (visibleTrackRows (screen.getDumpText()) < 6 || treeRowsShown() < treeRowsWhole); waited += 100)
            juce::Thread::sleep (100);

        EXPECT_GE (visibleTrackRows (screen.getDumpText()), 6) << "the browser's rows " << when;
        const auto trees = readTreeRows (screen.getDumpText());
        ASSERT_FALSE (trees.empty()) << "the browser shows no tree " << when;
        EXPECT_GE (trees[0].whole.size(), treeRowsWhole) << "the tree's rows " << when << " in " << describe (trees[0].shown) << ": "
                                                          << trees[0].whole.joinIntoString (", ")
                                                          << "; cut: " << trees[0].cut.joinIntoString (", ");
    };

    const auto checkTextsNow = [&] (const char* when) {
        juce::Thread::sleep (1500);
        const auto picture = zindo::test::grabScreenInto (screen.getHome().getChildFile ("mode.png"), screen.getDisplay().toRawUTF8());
        ASSERT_TRUE (picture.isValid());
        checkTexts (readTexts (screen.getTextsFile()), picture, size + ", " + when);
    };

    layout = clickAndWaitFor (screen, layout, "quadDecksButton", fourDecks);
    checkFourDecks (layout, "after 4 DECKS");
    checkBrowserRows ("with four decks");
    checkTextsNow ("four decks");

    if (writingReferences())
        EXPECT_TRUE (screen.takeScreenshot (referenceFolder.getChildFile ("skin_four_decks_" + size + ".png")));

    problem = screen.quitAndStartAgain();
    ASSERT_TRUE (problem.isEmpty()) << problem;
    layout = waitForLayout (screen, fourDecks);
    checkFourDecks (layout, "on the start after 4 DECKS");
    const auto settings = screen.getHome().getChildFile (".config/Brelvox/Brelvox.settings").loadFileAsString();
    EXPECT_TRUE (settings.contains ("<VALUE name=\"playerCEnabled\" val=\"1\"/>")) << settings;
    EXPECT_TRUE (settings.contains ("<VALUE name=\"playerDEnabled\" val=\"1\"/>")) << settings;

    layout = clickAndWaitFor (screen, layout, "samplersButton", samplersWithVideo);
    checkSamplers (layout, "after SAMPLERS");
    checkBrowserRows ("with the samplers");
    checkTextsNow ("samplers");
    // Straight from the samplers to two decks and back, in the same run.
    layout = clickAndWaitFor (screen, layout, "dualDecksButton", twoDecks);
    EXPECT_TRUE (twoDecks (layout)) << "after 2 DECKS from SAMPLERS";
    layout = clickAndWaitFor (screen, layout, "samplersButton", samplersWithVideo);
    checkSamplers (layout, "after SAMPLERS from 2 DECKS");
    problem = screen.quitAndStartAgain();
    ASSERT_TRUE (problem.isEmpty()) << problem;
    layout = waitForLayout (screen, samplersWithVideo);
    checkSamplers (layout, "on the start after SAMPLERS");
    checkBrowserRows ("with the samplers on a later start");

    layout = clickAndWaitFor (screen, layout, "dualDecksButton", twoDecks);
    EXPECT_TRUE (twoDecks (layout)) << "after 2 DECKS";
    EXPECT_FALSE (shows (layout, "gainKnobC")) << "two strips";
    checkBrowserRows ("with two decks");
    problem = screen.quitAndStartAgain();
    ASSERT_TRUE (problem.isEmpty()) << problem;
    layout = waitForLayout (screen, twoDecks);
    EXPECT_TRUE (twoDecks (layout)) << "on the start after 2 DECKS";

    // VIDEO shows the video bar above the decks: its texts, and the desk's below it, readable.
    const auto withVideoBar = [twoDecks] (const Layout& l) { return twoDecks (l) && shows (l, "videoBar"); };
    const auto browserWithoutBar = layout.at ("browserZone").bounds;
    layout = clickAndWaitFor (screen, layout, "videobarPosition", withVideoBar);
    ASSERT_TRUE (withVideoBar (layout)) << "VIDEO shows no video bar";
    checkTextsNow ("two decks and the video bar");

    // In every deck mode the bar, the decks (or samplers) and the effects line fit in the window
    // one under the other; the browser keeps rows to browse below them or gives way whole.
    auto deskWindow = window;
    const auto checkDeskUnderTheBar = [&] (const Layout& l, const std::vector<const char*>& parts, const char* when) {
        const auto& window = deskWindow;
        ASSERT_TRUE (shows (l, "videoBar") && shows (l, "fxLine")) << when;
        const auto bar = l.at ("videoBar").bounds;
        EXPECT_TRUE (window.contains (bar)) << "the video bar at " << describe (bar) << " " << when;
        EXPECT_LE (bar.getBottom(), l.at ("session").bounds.getY()) << when;
        EXPECT_LE (l.at ("session").bounds.getBottom(), l.at ("fxLine").bounds.getY()) << when;
        EXPECT_TRUE (window.contains (l.at ("fxLine").bounds)) << "the effects line at " << describe (l.at ("fxLine").bounds) << " " << when;

        for (const auto* id : parts)
        {
            ASSERT_TRUE (shows (l, id)) << id << " " << when;
            EXPECT_TRUE (window.contains (l.at (id).bounds)) << id << " at " << describe (l.at (id).bounds) << " leaves the window " << when;
            EXPECT_GE (l.at (id).bounds.getY(), bar.getBottom()) << id << " " << when;
        }

        for (const auto* picture : { "videoPlayer1", "videoPlayer2", "videoMasterPreview", "videoMaster" })
            EXPECT_TRUE (bar.contains (l.at (picture).bounds)) << picture << " at " << describe (l.at (picture).bounds) << " " << when;

        if (shows (l, "browserZone"))
            EXPECT_GE (l.at ("centerCollectionZone").bounds.getHeight(), 60) << "the browser has no room for its rows " << when;
    };
    checkDeskUnderTheBar (layout, { "transportA", "transportB", "SyncA", "SyncB" }, "with two decks");

    const auto fourDecksWithBar = [fourDecks] (const Layout& l) { return fourDecks (l) && shows (l, "videoBar"); };
    layout = clickAndWaitFor (screen, layout, "quadDecksButton", fourDecksWithBar);
    ASSERT_TRUE (fourDecksWithBar (layout)) << "4 DECKS with the video bar";
    checkDeskUnderTheBar (layout, { "transportC", "transportD", "SyncC", "SyncD", "peakviewC", "peakviewD" }, "with four decks");
    checkTextsNow ("four decks and the video bar");

    const auto samplersWithBar = [samplers] (const Layout& l) { return samplers (l) && shows (l, "videoBar"); };
    layout = clickAndWaitFor (screen, layout, "samplersButton", samplersWithBar);
    ASSERT_TRUE (samplersWithBar (layout)) << "SAMPLERS with the video bar";
    checkDeskUnderTheBar (layout, { "sampler1", "sampler2", "S1P8-Pad", "S2P8-Pad" }, "with the samplers");
    checkTextsNow ("samplers and the video bar");

    // The bar hidden, the two-deck desk and its browser are as they were.
    layout = clickAndWaitFor (screen, layout, "dualDecksButton", withVideoBar);
    const auto withoutVideoBar = [twoDecks] (const Layout& l) { return twoDecks (l) && ! shows (l, "videoBar"); };
    layout = clickAndWaitFor (screen, layout, "videobarPosition", withoutVideoBar);
    ASSERT_TRUE (withoutVideoBar (layout)) << "VIDEO hides the bar";
    EXPECT_EQ (layout.at ("browserZone").bounds, browserWithoutBar) << "the browser after the video bar";

    // A window made smaller fits its desk again, and a larger one gives the room back: four decks
    // and the bar, from the screen's size to 1280 x 720 and back.
    if (width <= 1280)
        return;

    layout = clickAndWaitFor (screen, layout, "quadDecksButton", fourDecks);
    layout = clickAndWaitFor (screen, layout, "videobarPosition", fourDecksWithBar);
    ASSERT_TRUE (fourDecksWithBar (layout)) << "4 DECKS and VIDEO";
    const auto x = juce::String ("env DISPLAY=") + screen.getDisplay() + " xdotool ";
    juce::ChildProcess search;
    ASSERT_TRUE (search.start (x + "search --onlyvisible --name ^Zindo."));
    const auto mainWindow = juce::StringArray::fromLines (search.readAllProcessOutput().trim())[0];
    ASSERT_TRUE (mainWindow.isNotEmpty());

    const auto resizeTo = [&] (int w, int h) {
        juce::ChildProcess resize;
        EXPECT_TRUE (resize.start (x + "windowsize " + mainWindow + " " + juce::String (w) + " " + juce::String (h)));
        resize.waitForProcessToFinish (10000);
        return waitForLayout (screen, [w, h, fourDecksWithBar] (const Layout& l) {
            return fourDecksWithBar (l) && l.at ("toolbar").bounds.getWidth() == w && l.at ("videoBar").bounds.getHeight() == (h < 900 ? 134 : 180);
        }, 20);
    };

    layout = resizeTo (1280, 720);
    deskWindow = { 0, 0, 1280, 720 };
    checkDeskUnderTheBar (layout, { "transportC", "transportD", "SyncC", "SyncD", "peakviewC", "peakviewD" }, "in the window made 1280 x 720");
    EXPECT_FALSE (shows (layout, "locatorsA")) << "four decks in the window made 1280 x 720 leave out their hot cues";

    layout = resizeTo (width, height);
    deskWindow = window;
    checkDeskUnderTheBar (layout, { "transportC", "transportD", "SyncC", "SyncD", "peakviewC", "peakviewD" }, "in the window made large again");
    EXPECT_TRUE (shows (layout, "locatorsA")) << "four decks in the window made large again show their hot cues";
    EXPECT_GE (layout.at ("centerCollectionZone").bounds.getHeight(), 120) << "the browser's rows in the window made large again";
}

// With an external mixer (the routing the audio preferences call so) the video plug-in's band
// takes the mixer panel's crossfader row: the band's crossfader, fades, assignments and
// transition selector show, and so do the panel's input selectors and deck letters, whole and on
// none of the band's elements, with two decks and with four.
TEST_P (SkinDeckModes, WithAnExternalMixerThePanelsInputSelectorsShowBesideTheVideoBand)
{
    const auto [width, height] = GetParam();
    const auto size = juce::String (width) + "x" + juce::String (height);
    ProgramOnScreen screen (width, height);
    const auto settings = screen.getHome().getChildFile (".config/Brelvox/Brelvox.settings");
    ASSERT_TRUE (settings.getParentDirectory().createDirectory());
    ASSERT_TRUE (settings.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
                                           "  <VALUE name=\"routingMode\" val=\"3\"/>\n</PROPERTIES>\n"));
    const auto problem = screen.startAndDumpLayout();
    ASSERT_TRUE (problem.isEmpty()) << problem;

    const char* const band[] = { "externalAssignA", "externalVideoAutoFadeLeft", "externalVideoCrossfader", "externalVideoAutoFadeRight",
                                 "externalAssignB", "externalAssignC", "externalVideoTransition", "externalAssignD" };
    const auto bandShown = [&band] (const Layout& l) {
        return std::all_of (std::begin (band), std::end (band), [&l] (const char* id) { return shows (l, id); });
    };
    // The four decks' layout is whole once their letters show too: a dump written while the mode
    // changes may show the decks before their letters.
    const auto fourDecks = [bandShown] (const Layout& l) {
        return bandShown (l) && shows (l, "playerC") && shows (l, "gainKnobC") && shows (l, "letterC") && shows (l, "letterD");
    };

    const auto check = [&] (const Layout& l, const char* when, std::initializer_list<const char*> letters) {
        ASSERT_TRUE (bandShown (l)) << "the external mixer's band " << when;
        const auto panel = l.at ("mixerPanel").bounds;

        for (const auto* input : { "inputModeSelectorAComponent", "inputModeSelectorBComponent", "videoInputSourceA", "videoInputSourceB" })
        {
            ASSERT_TRUE (shows (l, input)) << input << " " << when;
            const auto place = l.at (input).bounds;
            EXPECT_TRUE (panel.contains (place)) << input << " at " << describe (place) << " " << when;

            for (const auto* id : band)
                EXPECT_FALSE (place.intersects (l.at (id).bounds)) << id << " at " << describe (l.at (id).bounds) << " covers " << input
                                                                   << " at " << describe (place) << " " << when;
        }

        for (const auto* letter : letters)
        {
            ASSERT_TRUE (shows (l, letter)) << letter << " " << when;

            for (const auto* id : band)
                EXPECT_FALSE (l.at (letter).bounds.intersects (l.at (id).bounds)) << id << " covers " << letter << " " << when;
        }

        juce::Thread::sleep (1500);
        const auto picture = zindo::test::grabScreenInto (screen.getHome().getChildFile ("external.png"), screen.getDisplay().toRawUTF8());
        ASSERT_TRUE (picture.isValid());
        checkTexts (readTexts (screen.getTextsFile()), picture, size + ", " + when);
    };

    auto layout = waitForLayout (screen, bandShown);
    check (layout, "with two decks and an external mixer", { "letterA", "letterB" });

    layout = clickAndWaitFor (screen, layout, "quadDecksButton", fourDecks);
    check (layout, "with four decks and an external mixer", { "letterA", "letterB", "letterC", "letterD" });
}

INSTANTIATE_TEST_SUITE_P (ScreenSizes, SkinDeckModes, ::testing::Values (std::make_pair (1280, 720), std::make_pair (1920, 1080)),
                          [] (const auto& info) { return std::to_string (info.param.first) + "x" + std::to_string (info.param.second); });

INSTANTIATE_TEST_SUITE_P (ScreenSizes, SkinLayoutAtScreenSize,
                          ::testing::Values (std::make_pair (1280, 720), std::make_pair (1920, 1080)),
                          [] (const auto& info) { return std::to_string (info.param.first) + "x" + std::to_string (info.param.second); });

//==============================================================================
/** The rules of the skin's style sheets, by name: the style of each of the skin's files. */
std::map<juce::String, const juce::XmlElement*> readRules (std::vector<std::unique_ptr<juce::XmlElement>>& documents)
{
    std::map<juce::String, const juce::XmlElement*> rules;

    for (const auto* name : { "css\\main.css", "decks\\deck.xml", "mixer\\mixer.xml", "fx\\fx.xml", "samplers\\sampler.xml",
                              "samplers\\pad.xml" })
    {
        const auto resource = brelvox::findSkinResource (name);
        documents.push_back (juce::parseXML (juce::String::fromUTF8 (static_cast<const char*> (resource.data), (int) resource.size)));

        if (documents.back() == nullptr)
            continue;

        if (auto* head = documents.back()->getChildByName ("head"))
            for (auto* style : head->getChildWithTagNameIterator ("style"))
                for (auto* rule : style->getChildIterator())
                    rules[rule->getTagName()] = rule;
    }

    return rules;
}

double contrast (juce::Colour a, juce::Colour b)
{
    return zindo::test::contrastRatio (a, b);
}

TEST (SkinTextContrast, every_text_colour_of_the_skin_stands_out_from_its_background_by_4_5_to_1)
{
    std::vector<std::unique_ptr<juce::XmlElement>> documents;
    const auto rules = readRules (documents);
    ASSERT_FALSE (rules.empty());

    // Each style that draws text, with the style whose background it is drawn on (its own, or
    // that of the block it sits in).
    const std::pair<const char*, const char*> textOnBackground[] = {
        { "body", "body" },
        { "title", "toolbar" },
        { "toolButton", "toolbar" },     // its key pictures are a shade lighter than the toolbar
        { "clock", "toolbar" },
        { "recordTime", "toolbar" },
        { "dk_time", "deck" },
        { "dk_sync", "deck" },
        { "dk_key", "deck" },
        { "dk_elapsed", "deck" },
        { "dk_remaining", "deck" },
        { "fx_label", "fxLine" },
        { "mixerLabel", "mixerPanel" },
        { "mixerLabel", "cueBlock" },
        { "deckLetterA", "mixerPanel" },
        { "deckLetterB", "mixerPanel" },
        { "knobLabel", "mixerPanel" },
        { "killButton", "killButton" },
        { "clipLight", "clipLight" },
        { "sm_small", "sampler" },
        { "sm_sign", "sampler" },
        { "pd_title", "pd_zone" },
        // The menus' buttons paint their own background.
        { "dk_pitchRange", "dk_pitchRange" },
        { "quantizeSelector", "quantizeSelector" },
        { "sm_bank", "sm_bank" },
    };

    // Text without a colour of its own takes the body's.
    const auto colourOf = [&] (const char* rule, const char* attribute) -> std::optional<juce::Colour> {
        const auto found = rules.find (rule);

        if (found == rules.end() || ! found->second->hasAttribute (attribute))
            return std::nullopt;

        return juce::Colour::fromString (found->second->getStringAttribute (attribute));
    };

    const auto bodyText = colourOf ("body", "color");
    ASSERT_TRUE (bodyText.has_value());

    std::pair<double, juce::String> lowest { 21.0, {} };

    for (const auto& [text, background] : textOnBackground)
    {
        ASSERT_NE (rules.count (text), 0u) << text;
        const auto foreground = colourOf (text, "color").value_or (*bodyText);
        const auto behind = colourOf (background, "background-color");
        ASSERT_TRUE (behind.has_value()) << background << " has no background colour";
        const auto ratio = contrast (foreground, *behind);
        lowest = std::min (lowest, std::make_pair (ratio, juce::String (text) + " on " + background));
        EXPECT_GE (ratio, 4.5) << text << " (" << foreground.toDisplayString (false) << ") on " << background << " ("
                               << behind->toDisplayString (false) << "): " << ratio << " : 1";

        // A gradient's far end is a background too.
        if (const auto gradient = colourOf (background, "background-color-gradient"))
        {
            EXPECT_GE (contrast (foreground, *gradient), 4.5) << text << " on the gradient of " << background;
        }
    }

    std::cout << "note: the lowest contrast of the skin's text styles is " << lowest.first << " : 1, " << lowest.second << std::endl;

    // Every style that gives a text colour is in the table: a new one needs its background named.
    for (const auto& [name, rule] : rules)
    {
        if (! rule->hasAttribute ("color"))
            continue;

        bool listed = false;

        for (const auto& pair : textOnBackground)
            listed = listed || name == pair.first;

        EXPECT_TRUE (listed) << name << " colours text: add it with its background to the table";
    }

    // The smallest text is 11 px high.
    for (const auto& [name, rule] : rules)
        if (rule->hasAttribute ("font-height"))
        {
            EXPECT_GE (rule->getIntAttribute ("font-height"), 11) << name;
        }
}

// The browser's rows are drawn by its own look and feel: every row's text, selected or not, in
// the focused list or another, stands out from the row behind it.
TEST (SkinTextContrast, the_browsers_rows_selected_or_not_stand_out_from_their_backgrounds_by_4_5_to_1)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    vmod::CollectionRepositoryLookAndFeel look;
    using C = lube::LubeLookAndFeelColourCatalog;
    const std::tuple<const char*, int, int> rows[] = {
        { "a row", C::tableEditorRowTextColourId, C::tableEditorRowBackgroundColourId },
        { "an odd row", C::tableEditorRowAlternateTextColourId, C::tableEditorRowAlternateBackgroundColourId },
        { "the selected row of the focused list", C::tableEditorActiveHighlightedTextColourId, C::tableEditorActiveHighlightColourId },
        { "the selected row of another list", C::tableEditorActiveHighlightedTextColourId, C::tableEditorPassiveHighlightColourId },
        { "a selected row of another look, focused", C::tableEditorActiveHighlightedTextColourId, 0x2020010F },
        { "a selected row of another look", C::tableEditorActiveHighlightedTextColourId, 0x20200110 },
        { "a passive selected row", C::tableEditorPassiveHighlightedTextColourId, C::tableEditorPassiveHighlightColourId },
        { "a value list's row", C::valuesListBoxRowTextColourId, C::valuesListBoxRowBackgroundColourId },
        { "a value list's selected row", C::valuesListBoxActiveHighlightedTextColourId, C::valuesListBoxActiveHighlightColourId },
        { "a value list's passive selected row", C::valuesListBoxPassiveHighlightedTextColourId, C::valuesListBoxPassiveHighlightColourId },
    };

    for (const auto& [what, text, background] : rows)
    {
        const auto ratio = contrast (look.findColour (text), look.findColour (background));
        EXPECT_GE (ratio, 4.5) << what << ": " << look.findColour (text).toDisplayString (false) << " on "
                               << look.findColour (background).toDisplayString (false) << ", " << ratio << " : 1";
    }
}

} // namespace

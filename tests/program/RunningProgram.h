// The shipped program started as a user starts it, for tests that drive it through what a user
// has: a home folder of its own, the Silent device, the layout dump to find what is on screen,
// and xdotool for the mouse and the keyboard.
#pragma once

#include "ScreenGrab.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace zindo::test
{

struct Place
{
    int x = 0, y = 0, width = 0, height = 0;
    bool visible = false;

    int centreX() const noexcept { return x + width / 2; }
    int centreY() const noexcept { return y + height / 2; }
};

/** Runs a tool of the display (xdotool) with its arguments, no shell; true when it ends with 0. */
inline bool runTool (const juce::StringArray& arguments)
{
    // A failed step of a road says which tool failed and how, for the run's log: a click the
    // program never got and a click xdotool could not make read the same in the test. A search
    // that finds no window is an answer that waits ask for again and again, not a failure.
    juce::ChildProcess tool;
    juce::String failure;

    if (! tool.start (arguments, 0))
        failure = "could not be started";
    else if (! tool.waitForProcessToFinish (30000))
        failure = "did not end within 30 s";
    else if (const auto code = tool.getExitCode(); code != 0)
    {
        if (arguments.size() > 1 && arguments[1] == "search")
            return false;

        failure = "failed with exit code " + juce::String (code);
    }

    if (failure.isEmpty())
        return true;

    std::cerr << "tool " << failure << ": " << arguments.joinIntoString (" ") << std::endl;
    return false;
}

/** Waits until the condition holds, checking every 100 ms; false after the time. The bounds
    only catch a run that is stuck: a loaded machine builds the whole desk slowly. */
inline bool waitFor (const std::function<bool()>& condition, int seconds = 120)
{
    return zindo::test::waitUntil (condition, seconds * 1000, 100);
}

/** Moves the pointer a pixel and back, as a hand on the mouse never stays still after it acts.
    The program reads its input from the X connection when the connection has news: input that
    reached the connection's queue during a request the program made meanwhile waits there until
    the next event, and a synthetic click or key followed by no motion at all could wait for
    seconds. */
inline bool nudgePointer()
{
    return runTool ({ "xdotool", "mousemove_relative", "--", "1", "0" }) && runTool ({ "xdotool", "mousemove_relative", "--", "-1", "0" });
}

/** Points at the place, as a hand on the mouse does a moment before it clicks, and clicks. */
inline bool click (const Place& place)
{
    // No --sync: xdotool's wait for the pointer to move gives up only after 15 s when the
    // pointer already stands at the point.
    if (! runTool ({ "xdotool", "mousemove", juce::String (place.centreX()), juce::String (place.centreY()) }))
        return false;

    juce::Thread::sleep (300);
    return runTool ({ "xdotool", "click", "1" }) && nudgePointer();
}

/** Presses the left button on the place, moves to the target in steps, as a hand does, and lets
    go there. */
inline bool drag (const Place& from, const Place& to)
{
    if (! runTool ({ "xdotool", "mousemove", juce::String (from.centreX()), juce::String (from.centreY()) }))
        return false;

    juce::Thread::sleep (200);

    if (! runTool ({ "xdotool", "mousedown", "1" }))
        return false;

    for (int step = 1; step <= 12; ++step)
    {
        const auto x = from.centreX() + (to.centreX() - from.centreX()) * step / 12;
        const auto y = from.centreY() + (to.centreY() - from.centreY()) * step / 12;
        runTool ({ "xdotool", "mousemove", juce::String (x), juce::String (y) });
        juce::Thread::sleep (60);
    }

    juce::Thread::sleep (300);
    return runTool ({ "xdotool", "mouseup", "1" });
}

/** Presses the keys one after the other ("Down", "Return", "ctrl+f"), a little apart. */
inline bool pressKeys (const juce::StringArray& keys)
{
    for (const auto& key : keys)
    {
        if (! runTool ({ "xdotool", "key", key }))
            return false;

        juce::Thread::sleep (150);
    }

    return nudgePointer();
}

/** This process's environment as a map, without what would make a run depend on the machine or
    the user (the locale's language, the runtime and configuration folders, the update
    address); LANG is "C". */
inline std::map<std::string, std::string> programEnvironment()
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

/** Starts the executable with the arguments and the environment, its output and errors into
    the file, without a shell; the process id, or -1 when it could not start. */
inline pid_t spawnProgram (const std::string& executable, const std::vector<std::string>& arguments,
                           const std::map<std::string, std::string>& environment, const juce::File& output)
{
    std::vector<std::string> texts;

    for (const auto& [name, value] : environment)
        texts.push_back (name + "=" + value);

    std::vector<char*> envp;

    for (auto& text : texts)
        envp.push_back (text.data());

    envp.push_back (nullptr);

    std::vector<std::string> words { executable };
    words.insert (words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;

    for (auto& word : words)
        argv.push_back (word.data());

    argv.push_back (nullptr);

    const auto path = output.getFullPathName().toStdString();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2 (&actions, STDOUT_FILENO, STDERR_FILENO);

    pid_t pid = -1;

    if (posix_spawn (&pid, executable.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0)
        pid = -1;

    posix_spawn_file_actions_destroy (&actions);
    return pid;
}

/** The program in a fresh home of its own (kept when the test failed, with a screenshot). */
class RunningProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Short paths: the hand-over socket lies in the home folder.
        char pattern[] = "/tmp/zrp-XXXXXX";
        ASSERT_NE (mkdtemp (pattern), nullptr);
        home = juce::File (pattern);
    }

    void TearDown() override
    {
        if (HasFailure())
            grabScreenInto (home.getChildFile ("screen.png"));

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

    juce::File controlLog() const { return home.getChildFile ("control.log"); }
    juce::File layoutDump() const { return home.getChildFile ("layout.txt"); }

    /** How many lines of the program's trace end in this text (after the tab that ends the
        line's source). */
    int traced (const juce::String& what) const
    {
        juce::StringArray lines;
        lines.addLines (home.getChildFile ("trace.txt").loadFileAsString());
        int count = 0;
        for (const auto& line : lines)
            if (line.endsWith ("\t" + what))
                ++count;
        return count;
    }

    /** The lines of the dump's last block that start with the text. */
    juce::StringArray lastBlockLines (const juce::String& start) const
    {
        juce::StringArray lines;
        lines.addLines (layoutDump().loadFileAsString());
        while (! lines.isEmpty() && lines[lines.size() - 1].isEmpty())
            lines.remove (lines.size() - 1);

        juce::StringArray found;
        for (int i = lines.size(); --i >= 0;)
        {
            if (lines[i].isEmpty())
                break;
            if (lines[i].startsWith (start))
                found.insert (0, lines[i]);
        }
        return found;
    }

    /** The place a dump line ends with ("x y w h"). */
    static Place placeOf (const juce::String& line)
    {
        const auto fields = juce::StringArray::fromTokens (line, "\t", {});
        const auto numbers = juce::StringArray::fromTokens (fields[fields.size() - 1], " ", {});
        return { numbers[0].getIntValue(), numbers[1].getIntValue(), numbers[2].getIntValue(), numbers[3].getIntValue(), true };
    }

    /** Waits until the program has said that its start is done (the trace's last line of the
        start, where it keeps a trace): before it, a click or key may reach a window still being
        made. The trace is kept across starts: this start's line is the one more than the starts
        before. */
    bool waitUntilInitialised() const
    {
        const auto trace = home.getChildFile ("trace.txt");
        return waitFor ([&] { return ! trace.existsAsFile() || traced ("Application initialisation done.") >= starts; });
    }

    /** Opens the preferences with one Ctrl+comma in the main window, once the program has said
        that it is ready (its trace's last line of the start, where it keeps one), and waits for
        the page buttons. */
    bool openPreferences() const
    {
        return waitUntilInitialised()
               && runTool ({ "xdotool", "search", "--name", "^Zindo [0-9]", "windowfocus", "--sync", "%1" }) && pressKeys ({ "ctrl+comma" })
               && waitFor ([&] { return lastBlockLines ("preferencesButton\t").size() >= 9; });
    }

    /** Clicks the preferences' button (a page, a choice) once the dump shows it, once, as a
        user does, and waits until the condition holds. A click the program lets pass is its
        fault, not a reason to click again. */
    bool clickAndWaitFor (const juce::String& button, const std::function<bool()>& shown) const
    {
        if (! waitFor ([&] { return ! lastBlockLines ("preferencesButton\t" + button + "\t").isEmpty(); }, 30))
            return false;

        const auto lines = lastBlockLines ("preferencesButton\t" + button + "\t");
        return click (placeOf (lines[0])) && waitFor (shown, 60);
    }

    /** The shown text of the named list on the preferences page, empty when none shows. */
    juce::String comboText (const juce::String& name) const
    {
        const auto lines = lastBlockLines ("preferencesCombo\t" + name + "\t");
        return lines.isEmpty() ? juce::String() : juce::StringArray::fromTokens (lines[0], "\t", {})[2];
    }

    juce::File settingsFile() const { return home.getChildFile (".config/Brelvox/Brelvox.settings"); }

    /** The stored text of the settings file's entry, empty when there is none. */
    juce::String storedValue (const juce::String& name) const
    {
        const auto xml = juce::parseXML (settingsFile());
        if (xml == nullptr)
            return {};
        for (auto* value : xml->getChildWithTagNameIterator ("VALUE"))
            if (value->getStringAttribute ("name") == name)
                return value->getStringAttribute ("val", value->getAllSubText());
        return {};
    }
    juce::String output() const { return home.getChildFile ("run.out").loadFileAsString(); }

    /** The values the control log holds for the alias, oldest first. */
    juce::StringArray valuesOf (const juce::String& alias) const
    {
        juce::StringArray lines, values;
        lines.addLines (controlLog().loadFileAsString());
        for (const auto& line : lines)
            if (const auto afterTime = line.fromFirstOccurrenceOf (" ", false, false); afterTime.upToFirstOccurrenceOf (" ", false, false) == alias)
                values.add (afterTime.fromFirstOccurrenceOf (" ", false, false));
        return values;
    }

    /** The alias's last logged value, empty when none was logged. */
    juce::String latest (const juce::String& alias) const
    {
        const auto values = valuesOf (alias);
        return values.isEmpty() ? juce::String() : values[values.size() - 1];
    }

    /** Variables a test adds to the program's environment (or replaces in it). */
    std::map<std::string, std::string> extraEnvironment;

    void startProgram (const char* executable)
    {
        // A start's layout dump is its own: the program appends its first block to what the file
        // holds, so the last start's blocks would answer this start's waits. Left alone while
        // the test's program still runs (a second program beside it).
        if (pid <= 0)
        {
            layoutDump().deleteFile();
            layoutDump().getSiblingFile (layoutDump().getFileName() + ".texts").deleteFile();
        }

        auto environment = programEnvironment();
        environment["HOME"] = home.getFullPathName().toStdString();
        environment["ZINDO_SILENT_AUDIO"] = "1";
        environment["ZINDO_TRACE"] = home.getChildFile ("trace.txt").getFullPathName().toStdString();
        environment["ZINDO_CONTROL_LOG"] = controlLog().getFullPathName().toStdString();
        environment["ZINDO_LAYOUT_DUMP"] = layoutDump().getFullPathName().toStdString();
        for (const auto& [name, value] : extraEnvironment)
            environment[name] = value;

        pid = spawnProgram (executable, {}, environment, home.getChildFile ("run.out"));
        ASSERT_GT (pid, 0);
        ++starts;
    }

    /** Waits until the window shows the named elements and is mapped. */
    bool waitForWindow (const juce::StringArray& names)
    {
        if (! waitFor ([&] {
                const auto places = readPlaces();
                for (const auto& name : names)
                    if (places.count (name) == 0)
                        return false;
                return true;
            }))
            return false;

        // A search while another window of the display goes away may fail on it: look again.
        bool mapped = false;
        for (int attempt = 0; attempt < 3 && ! mapped; ++attempt)
            mapped = runTool ({ "xdotool", "search", "--sync", "--onlyvisible", "--name", "^Zindo [0-9]" });
        juce::Thread::sleep (1000);
        return mapped;
    }

    /** The places of the last layout dump (the layout as the screen shows it now). */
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

    /** The items of the menus open in the last layout dump ("menuItem<TAB>text<TAB>x y w h"),
        by their text, in screen pixels. */
    std::map<juce::String, Place> readMenuItems() const
    {
        // The last dump only: a menu an older dump shows may have closed since. An item's text
        // shown twice is the lowest one's (the dump lists the items top down).
        std::map<juce::String, Place> items;
        const auto lines = lastBlockLines ("menuItem\t");

        for (int i = lines.size(); --i >= 0;)
        {
            const auto& line = lines[i];
            const auto fields = juce::StringArray::fromTokens (line, "\t", {});
            const auto numbers = juce::StringArray::fromTokens (fields[2], " ", {});

            if (fields.size() == 3 && numbers.size() == 4 && items.count (fields[1]) == 0)
                items[fields[1]] = { numbers[0].getIntValue(), numbers[1].getIntValue(), numbers[2].getIntValue(), numbers[3].getIntValue(), true };
        }

        return items;
    }

    /** Opens the MENU button's menu and clicks through the items named, each found in the layout
        dump as it opens. MENU is clicked once, when the dump shows nothing holding the program
        modal (a dialog, a progress window or a menu still closing after a long command takes the
        click from the main window). */
    bool chooseFromMainMenu (const juce::StringArray& path)
    {
        if (! waitFor ([&] { return lastBlockLines ("modalComponent\t").isEmpty(); }, 60))
            return false;

        if (! click (readPlaces()["menuButton"]) || ! waitFor ([&] { return readMenuItems().count (path[0]) > 0; }, 60))
            return false;

        for (const auto& item : path)
        {
            if (! waitFor ([&] { return readMenuItems().count (item) > 0; }, 20))
                return false;

            if (! click (readMenuItems()[item]))
                return false;
        }

        return true;
    }

    /** chooseFromMainMenu, once, then waits until what the last item does is seen (done answers
        true within the seconds). */
    bool chooseFromMainMenuAndWaitFor (const juce::StringArray& path, const std::function<bool()>& done, int seconds = 60)
    {
        return chooseFromMainMenu (path) && waitFor (done, seconds);
    }

    /** Ends the program as the system asks it to; true when it ended with 0. */
    bool terminate()
    {
        if (pid <= 0 || kill (pid, SIGTERM) != 0)
            return false;

        int status = 0;

        if (! waitFor ([&] { return waitpid (pid, &status, WNOHANG) == pid; }, 60))
            return false;

        pid = -1;
        return WIFEXITED (status) && WEXITSTATUS (status) == 0;
    }

    /** The settings file the program finds at its start, with the given settings. */
    void writeSettings (const juce::StringPairArray& values)
    {
        juce::XmlElement root ("PROPERTIES");
        for (const auto& name : values.getAllKeys())
        {
            auto* value = root.createNewChildElement ("VALUE");
            value->setAttribute ("name", name);
            value->setAttribute ("val", values[name]);
        }
        const auto file = home.getChildFile (".config/Brelvox/Brelvox.settings");
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (root.writeTo (file));
    }

    juce::File home;
    pid_t pid = -1;
    /** The program's starts through startProgram so far. */
    int starts = 0;
};

} // namespace zindo::test

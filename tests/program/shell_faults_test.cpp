// The shipped program under faults, started as a user would: the real executable, a home folder
// of its own for each test, termination signals at chosen moments, second starts with other
// environments, a stopped instance, a settings file that cannot be written or is damaged.

#include "RunningProgram.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <list>
#include <map>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace
{
/** One run of the program: its process, and where its output and trace go. */
struct Start
{
    pid_t pid = -1;
    juce::File output;
};

struct Ended
{
    bool ended = false;
    int exitCode = -1;
    juce::String output;
};

class ShellFaultsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Short paths: the hand-over socket lies in the home folder.
        char pattern[] = "/tmp/zsh-XXXXXX";
        ASSERT_NE (mkdtemp (pattern), nullptr);
        home = juce::File (pattern);
    }

    void TearDown() override
    {
        for (auto& run : running)
            if (run.pid > 0)
            {
                kill (run.pid, SIGCONT);
                kill (run.pid, SIGKILL);
                waitpid (run.pid, nullptr, 0);
            }

        home.deleteRecursively();
    }

    juce::File getDataFolder() const { return home.getChildFile (".config/Brelvox"); }
    juce::File getSettingsFile() const { return getDataFolder().getChildFile ("Brelvox.settings"); }
    juce::File getTraceFile() const { return home.getChildFile ("trace.txt"); }

    /** Starts the program with the arguments; the variables replace or (with an empty value
        written as nullopt) remove entries of this process's environment. */
    Start& start (const std::vector<std::string>& arguments = {},
                const std::map<std::string, std::optional<std::string>>& variables = {})
    {
        auto environment = zindo::test::programEnvironment();
        environment["HOME"] = home.getFullPathName().toStdString();
        environment["ZINDO_TRACE"] = getTraceFile().getFullPathName().toStdString();
        // Only the Silent device: the sound servers' client libraries would add their own
        // complaints (no JACK server) to the output the tests read.
        environment["ZINDO_SILENT_AUDIO"] = "1";

        for (const auto& [name, value] : variables)
        {
            if (value.has_value())
                environment[name] = *value;
            else
                environment.erase (name);
        }

        Start run;
        run.output = home.getChildFile ("run" + juce::String ((int) running.size()) + ".out");
        run.pid = zindo::test::spawnProgram (ZINDO_EXECUTABLE, arguments, environment, run.output);
        running.push_back (run);
        return running.back();
    }

    /** Waits at most timeoutMs for the run to end (then kills it). */
    Ended finish (Start& run, int timeoutMs = 60000)
    {
        Ended ended;
        const auto begin = juce::Time::getMillisecondCounter();

        while (run.pid > 0)
        {
            int status = 0;

            if (waitpid (run.pid, &status, WNOHANG) == run.pid)
            {
                ended.ended = true;
                ended.exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);
                run.pid = -1;
                break;
            }

            if (juce::Time::getMillisecondCounter() - begin > static_cast<juce::uint32> (timeoutMs))
            {
                kill (run.pid, SIGCONT);
                kill (run.pid, SIGKILL);
                waitpid (run.pid, &status, 0);
                run.pid = -1;
                break;
            }

            juce::Thread::sleep (10);
        }

        ended.output = run.output.loadFileAsString();
        return ended;
    }

    Ended runToEnd (const std::vector<std::string>& arguments = {},
                    const std::map<std::string, std::optional<std::string>>& variables = {})
    {
        return finish (start (arguments, variables));
    }

    /** Waits until the program reports its user interface built, and a little more for the
        window to be shown. */
    bool waitUntilStarted (int timeoutMs = 60000)
    {
        for (int waited = 0; waited < timeoutMs; waited += 20)
        {
            if (getTraceFile().loadFileAsString().contains ("Application initialisation done."))
            {
                juce::Thread::sleep (300);
                return true;
            }

            juce::Thread::sleep (20);
        }

        return false;
    }

    juce::String readSetting (const juce::String& name) const
    {
        if (auto xml = juce::parseXML (getSettingsFile()))
            for (auto* value : xml->getChildWithTagNameIterator ("VALUE"))
                if (value->getStringAttribute ("name") == name)
                    return value->getStringAttribute ("val");

        return "<missing>";
    }

    static int countLines (const juce::String& text, const juce::String& part)
    {
        int count = 0;

        for (const auto& line : juce::StringArray::fromLines (text))
            if (line.contains (part))
                ++count;

        return count;
    }

    juce::File home;
    std::list<Start> running;    // stable: tests keep references to the starts
};

TEST_F (ShellFaultsTest, a_termination_signal_at_any_moment_of_a_first_start_ends_it_with_the_settings_kept)
{
    // From the framework's start, through the migration window (the first ~0.3 s), to a started
    // program; -1 waits for the end of the start-up. (A signal before main() has blocked it
    // ends the process the system's way, with nothing yet to save.)
    for (const int delayMs : { 50, 100, 200, 300, 600, -1 })
    {
        getDataFolder().deleteRecursively();
        getTraceFile().deleteFile();

        auto& run = start();

        if (delayMs >= 0)
            juce::Thread::sleep (delayMs);
        else
            ASSERT_TRUE (waitUntilStarted());

        ASSERT_EQ (kill (run.pid, SIGTERM), 0);
        const auto ended = finish (run);

        ASSERT_TRUE (ended.ended) << "signal after " << delayMs << " ms: still running after a minute";

        // On a loaded machine loading the libraries can outlast any of the delays: only a
        // signal that comes before main() has blocked it can end the process the system's way,
        // and then nothing at all may have been written. Once started it never may.
        if (delayMs >= 0 && ended.exitCode == 128 + SIGTERM)
        {
            EXPECT_FALSE (getSettingsFile().exists()) << delayMs;
            continue;
        }

        EXPECT_EQ (ended.exitCode, 0) << delayMs << "\n" << ended.output;
        EXPECT_EQ (readSetting ("launchCount"), "1") << "signal after " << delayMs << " ms";
    }
}

TEST_F (ShellFaultsTest, starts_with_other_or_missing_runtime_folders_never_give_two_instances)
{
    // The first start names a runtime folder that does not exist yet; it appears meanwhile.
    const auto later = home.getChildFile ("later").getFullPathName().toStdString();
    const auto other = home.getChildFile ("other");
    ASSERT_TRUE (other.createDirectory());

    auto& first = start ({}, { { "XDG_RUNTIME_DIR", later } });
    ASSERT_TRUE (waitUntilStarted());
    juce::File (later).createDirectory();

    const std::map<std::string, std::optional<std::string>> environments[] = {
        { { "XDG_RUNTIME_DIR", std::nullopt } },
        { { "XDG_RUNTIME_DIR", other.getFullPathName().toStdString() } },
        { { "XDG_RUNTIME_DIR", later } },
    };

    for (const auto& environment : environments)
    {
        const auto second = runToEnd ({ "control://mixer?name=VolumeA" }, environment);
        ASSERT_TRUE (second.ended);
        EXPECT_EQ (second.exitCode, 0) << second.output;
        EXPECT_EQ (kill (first.pid, 0), 0) << "the first instance runs on";
    }

    ASSERT_EQ (kill (first.pid, SIGTERM), 0);
    const auto ended = finish (first);
    EXPECT_EQ (ended.exitCode, 0) << ended.output;
    EXPECT_EQ (readSetting ("launchCount"), "1") << "one instance, one launch";
}

TEST_F (ShellFaultsTest, a_shared_or_foreign_settings_folder_is_refused_with_one_line)
{
    ASSERT_TRUE (getDataFolder().createDirectory());
    ASSERT_EQ (chmod (getDataFolder().getFullPathName().toRawUTF8(), 0777), 0);

    auto ended = runToEnd();
    ASSERT_TRUE (ended.ended);
    EXPECT_EQ (ended.exitCode, 1);
    EXPECT_EQ (ended.output.trim(), "Zindo: refused the folder " + getDataFolder().getFullPathName().quoted()
                                        + ": others may write to it (mode 0777)");
    EXPECT_FALSE (getSettingsFile().exists());

    if (geteuid() != 0)
        return;    // only the superuser can give a folder away

    ASSERT_EQ (chmod (getDataFolder().getFullPathName().toRawUTF8(), 0700), 0);
    ASSERT_EQ (chown (getDataFolder().getFullPathName().toRawUTF8(), 65534, 65534), 0);

    ended = runToEnd();
    EXPECT_EQ (ended.exitCode, 1);
    EXPECT_TRUE (ended.output.contains ("belongs to another user (uid 65534)")) << ended.output;
    EXPECT_EQ (countLines (ended.output, "Zindo:"), 1);
}

TEST_F (ShellFaultsTest, hand_overs_that_cannot_be_made_are_reported_and_those_without_a_display_are_made)
{
    auto& first = start();
    ASSERT_TRUE (waitUntilStarted());

    // No X display is needed to hand a command line over.
    auto ended = runToEnd ({ "control://mixer?name=VolumeA" }, { { "DISPLAY", std::nullopt } });
    EXPECT_EQ (ended.exitCode, 0) << ended.output;
    EXPECT_TRUE (ended.output.isEmpty()) << ended.output;

    // Over 64 KiB.
    ended = runToEnd ({ std::string (65 * 1024, 'x') });
    EXPECT_EQ (ended.exitCode, 1);
    EXPECT_EQ (ended.output.trim(), "Zindo: cannot hand the command line to the running instance: it is 66560 bytes long, "
                                    "more than the 65536 bytes allowed");

    // A stopped instance takes nothing: the second start gives up in time, and says why.
    ASSERT_EQ (kill (first.pid, SIGSTOP), 0);
    ended = runToEnd ({ "control://mixer?name=VolumeA" });
    ASSERT_EQ (kill (first.pid, SIGCONT), 0);

    ASSERT_TRUE (ended.ended);
    EXPECT_EQ (ended.exitCode, 1);
    EXPECT_EQ (ended.output.trim(), "Zindo: the running instance did not take the command line within 2.0 s (is it stopped or hung?)");

    // Without a display, a start that would open a window says so.
    ASSERT_EQ (kill (first.pid, SIGTERM), 0);
    EXPECT_EQ (finish (first).exitCode, 0);

    ended = runToEnd ({}, { { "DISPLAY", std::nullopt } });
    EXPECT_EQ (ended.exitCode, 1);
    EXPECT_EQ (ended.output.trim(), "Zindo: cannot open the X display (DISPLAY is not set); start it on a desktop or under xvfb-run");
}

TEST_F (ShellFaultsTest, settings_that_cannot_be_written_at_quit_give_a_line_and_a_failing_exit_code)
{
    auto& run = start();
    ASSERT_TRUE (waitUntilStarted());

    // A folder in the file's place: no write can replace it, not even the superuser's.
    getSettingsFile().deleteFile();
    ASSERT_TRUE (getSettingsFile().getChildFile ("blocker").create());

    ASSERT_EQ (kill (run.pid, SIGTERM), 0);
    const auto ended = finish (run);

    ASSERT_TRUE (ended.ended);
    EXPECT_EQ (ended.exitCode, 1);
    const auto line = "Zindo: cannot write the settings file " + getSettingsFile().getFullPathName().quoted() + " (a folder has its name)";
    EXPECT_TRUE (ended.output.startsWith (line)) << ended.output;
    EXPECT_EQ (countLines (ended.output, "Zindo:"), 1);
    EXPECT_EQ (countLines (getTraceFile().loadFileAsString(), "cannot write the settings file"), 1);
}

TEST_F (ShellFaultsTest, a_damaged_settings_file_is_kept_aside_and_its_readable_values_survive)
{
    ASSERT_TRUE (getDataFolder().createDirectory());
    const juce::String damaged = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
                                 "  <VALUE name=\"routingMode\" val=\"3\"/>\n  <VALUE name=\"launchCount\" val=\"41\"/>\n"
                                 "  <VALUE name=\"Language\" val=\"4\"/>\n  <VALUE name=\"pitchModeP";
    ASSERT_TRUE (getSettingsFile().replaceWithText (damaged, false, false, "\n"));

    auto& run = start();
    ASSERT_TRUE (waitUntilStarted());
    ASSERT_EQ (kill (run.pid, SIGTERM), 0);
    const auto ended = finish (run);
    EXPECT_EQ (ended.exitCode, 0);

    const auto copies = getDataFolder().findChildFiles (juce::File::findFiles, false, "Brelvox.settings.corrupt-*");
    ASSERT_EQ (copies.size(), 1);
    EXPECT_EQ (copies[0].loadFileAsString(), damaged);

    EXPECT_EQ (countLines (ended.output, "was damaged"), 1) << ended.output;
    EXPECT_TRUE (ended.output.contains (copies[0].getFullPathName().quoted())) << ended.output;

    EXPECT_EQ (readSetting ("routingMode"), "3");
    EXPECT_EQ (readSetting ("Language"), "4");
    EXPECT_EQ (readSetting ("launchCount"), "42");
}

} // namespace

// Collection > Backup collection and Collection > Restore collection in the shipped program, as a
// user reaches them: the MENU button, the keyboard through the menu, the file dialog's proposed
// name taken with Return, the media question answered, and the archive looked at with zipinfo;
// then the archive restored through the menu, which opens the restored collection.

#include "RunningProgram.h"

namespace
{

using namespace zindo::test;

juce::String runForOutput (const juce::StringArray& command)
{
    juce::ChildProcess process;
    if (! process.start (command))
        return {};
    const auto text = process.readAllProcessOutput();
    process.waitForProcessToFinish (30000);
    return text;
}

class BackupRoad : public RunningProgram
{
protected:
    /** Waits for the visible window of that title (a dialog), gives it the keyboard and presses
        the key there. */
    static bool keyInWindow (const juce::String& title, const juce::String& key)
    {
        if (! waitFor ([&] { return runTool ({ "xdotool", "search", "--onlyvisible", "--name", "^" + title + "$" }); }, 30))
            return false;
        juce::Thread::sleep (700);
        // The dialog takes the keyboard first, then the key is pressed without naming a window:
        // named, xdotool sends the release to the dialog the press has closed, and the X server,
        // which never sees the key go up, repeats it into every later window.
        return runTool ({ "xdotool", "search", "--onlyvisible", "--name", "^" + title + "$", "windowfocus", "--sync", "%1" })
               && runTool ({ "xdotool", "key", key });
    }

    juce::Array<juce::File> archives() const
    {
        return home.getChildFile ("Documents").findChildFiles (juce::File::findFiles, false, "zindo_*_datafile*.zip");
    }
};

TEST_F (BackupRoad, TheMenusBackupWritesTheArchiveAndItsRestoreOpensTheRestoredCollection)
{
    home.getChildFile ("Documents").createDirectory();
    startProgram (ZINDO_EXECUTABLE);
    ASSERT_TRUE (waitForWindow ({ "menuButton" })) << output();

    // MENU, Collection, Backup collection: the save dialog proposes zindo_<date>_datafile.zip
    // in Documents, Return takes it, Return answers Yes (media).
    const auto showing = [] (const char* title) {
        return [title] { return runTool ({ "xdotool", "search", "--onlyvisible", "--name", "^" + juce::String (title) + "$" }); };
    };
    ASSERT_TRUE (chooseFromMainMenuAndWaitFor ({ "Collection", "Backup collection..." }, showing ("Backup")));
    ASSERT_TRUE (keyInWindow ("Backup", "Return"));
    juce::Thread::sleep (1500);
    ASSERT_TRUE (keyInWindow ("Backup", "Return"));
    ASSERT_TRUE (waitFor ([this] { return archives().size() == 1; }, 60)) << "no archive in Documents";

    const auto archive = archives().getFirst();
    const auto today = juce::Time::getCurrentTime().formatted ("%Y-%m-%d");
    EXPECT_EQ (archive.getFileName(), "zindo_" + today + "_datafile.zip");
    ASSERT_TRUE (waitFor ([&] { return runForOutput ({ "unzip", "-tq", archive.getFullPathName() }).contains ("No errors"); }, 30));
    // A new collection has no tracks yet: the database alone, in an archive marked as holding media.
    const auto names = juce::StringArray::fromLines (runForOutput ({ "zipinfo", "-1", archive.getFullPathName() }).trim());
    EXPECT_EQ (names, juce::StringArray ("collection.zindodb"));
    EXPECT_TRUE (runForOutput ({ "zipinfo", "-z", archive.getFullPathName() }).contains ("\nmedia\n"));

    // Restore collection, the item after it: the open dialog starts in Documents, where the
    // archive is the only file, first in the list, and a double click opens it; the archive holds
    // media, so the media folder is asked next (Return takes the Music folder it starts in).
    ASSERT_TRUE (chooseFromMainMenuAndWaitFor ({ "Collection", "Restore collection..." }, showing ("Restore")));
    juce::Thread::sleep (1000);
    ASSERT_TRUE (runTool ({ "xdotool", "search", "--onlyvisible", "--name", "^Restore$", "mousemove", "--window", "%1", "130", "87" }));
    juce::Thread::sleep (300);
    ASSERT_TRUE (runTool ({ "xdotool", "click", "--repeat", "2", "--delay", "80", "1" }));
    ASSERT_TRUE (keyInWindow ("Choose media directory", "Return"));

    const auto restored = home.getChildFile ("Music/Brelvox").getChildFile (archive.getFileNameWithoutExtension() + ".zindodb");
    ASSERT_TRUE (waitFor ([&] { return restored.existsAsFile(); }, 60)) << "nothing restored";
    // The progress window closes once the restored collection is open.
    ASSERT_TRUE (waitFor ([] { return ! runTool ({ "xdotool", "search", "--onlyvisible", "--name", "^Restore library$" }); }, 60));
    juce::Thread::sleep (1000);
    EXPECT_TRUE (home.getChildFile ("Music/Brelvox/collection.zindodb").existsAsFile()) << "the collection in use stays";
    // The program switched to it: the settings name it as the most recent collection on quit.
    ASSERT_TRUE (terminate()) << output();
    EXPECT_TRUE (home.getChildFile (".config/Brelvox/Brelvox.settings").loadFileAsString().contains (restored.getFileName()));
}

} // namespace

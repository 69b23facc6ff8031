// The collection's own checks in the shipped program, as a user meets them: a collection whose
// index alone is damaged opens, the full check in the background finds the damage and offers
// the rebuild (Return takes it), the rebuilt file is whole; Collection > Check Collection says
// that a whole file is whole, and a later start on a damaged index asks and waits for the
// answer; and a start-up on a damaged file shows that one message, whose Escape starts the
// program without a collection, with no file dialog on top of it.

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
    return text.trim();
}

class CollectionCheckRoad : public RunningProgram
{
protected:
    juce::File collectionFile() const { return home.getChildFile ("Music/Brelvox/collection.zindodb"); }

    static bool windowShows (const juce::String& title)
    {
        return runTool ({ "xdotool", "search", "--onlyvisible", "--name", "^" + title + "$" });
    }

    /** Whether the X server holds a key down, as after a press whose release it never had. */
    static bool isAnyKeyHeld()
    {
        auto* display = XOpenDisplay (nullptr);
        if (display == nullptr)
            return false;
        char keys[32] = {};
        XQueryKeymap (display, keys);
        XCloseDisplay (display);
        for (const char byte : keys)
            if (byte != 0)
                return true;
        return false;
    }

    /** Waits for the visible window of that title, gives it the keyboard and presses the key;
        true once the window has gone (the key answered it) or, for a key that leaves it, once
        the key was pressed there. */
    static bool keyInWindow (const juce::String& title, const juce::String& key, bool closes = true)
    {
        if (! waitFor ([&] { return windowShows (title); }, 60))
            return false;
        juce::Thread::sleep (700);
        // The window takes the keyboard, then the key goes in through the server's test
        // extension, its press and its release alike. Named with the window, xdotool sends
        // the release as an event of its own to that window when the press has moved the
        // keyboard elsewhere (it closed the window): the server then holds the key down,
        // and its auto-repeat answers every later window, of this start and the next.
        const bool pressed = runTool ({ "xdotool", "search", "--onlyvisible", "--name", "^" + title + "$", "windowfocus", "--sync", "%1" })
                             && runTool ({ "xdotool", "key", key });
        EXPECT_FALSE (isAnyKeyHeld()) << key << " was left held down";
        if (pressed && ! closes)
            return true;
        // One key, once the window has the keyboard: the program then answers it.
        return pressed && waitFor ([&] { return ! windowShows (title); }, 60);
    }

    juce::String trace() const { return home.getChildFile ("trace.txt").loadFileAsString(); }

    /** Damages the collection's index as a faulty copy would: every page sound, one index's
        entries made for another column. The quick check passes, the full check does not. */
    void damageAnIndex()
    {
        const auto sql = juce::String ("INSERT INTO Music (id, fullpath) VALUES (1, '/m/1.mp3'), (2, '/m/2.mp3'), (3, '/m/3.mp3');"
                                       "INSERT INTO Playlists (id, name) VALUES (9001, 'p');"
                                       "INSERT INTO PlaylistsTracks (trackID, playlistID, trackNo) VALUES (1, 9001, 1), (2, 9001, 2), (3, 9001, 3);"
                                       "PRAGMA writable_schema = ON;"
                                       "UPDATE sqlite_schema SET sql = 'CREATE INDEX PlaylistsTracks_trackID ON PlaylistsTracks (playlistID)' "
                                       "WHERE name = 'PlaylistsTracks_trackID';");
        ASSERT_EQ (runForOutput ({ "sqlite3", collectionFile().getFullPathName(), sql }), "");
        ASSERT_EQ (runForOutput ({ "sqlite3", collectionFile().getFullPathName(), "PRAGMA quick_check" }), "ok");
        ASSERT_NE (runForOutput ({ "sqlite3", collectionFile().getFullPathName(), "PRAGMA integrity_check" }), "ok");
    }

    /** The menu's check of a whole collection, answered with Return. */
    void checkFromTheMenu()
    {
        ASSERT_TRUE (chooseFromMainMenu ({ "Collection", "Check Collection" }));
        ASSERT_TRUE (waitFor ([this] { return trace().contains ("The collection is whole"); }, 60)) << trace();
        ASSERT_TRUE (keyInWindow ("The collection is whole", "Return"));
    }
};

TEST_F (CollectionCheckRoad, DamageToAnIndexIsFoundAfterStartAndMended)
{
    // A first start makes the collection; its index is then damaged.
    startProgram (ZINDO_EXECUTABLE);
    ASSERT_TRUE (waitForWindow ({ "menuButton" })) << output();
    ASSERT_TRUE (terminate()) << output();
    ASSERT_TRUE (collectionFile().existsAsFile());
    ASSERT_NO_FATAL_FAILURE (damageAnIndex());

    // The window comes as usual; the check's question follows, with a copy of the file kept.
    startProgram (ZINDO_EXECUTABLE);
    ASSERT_TRUE (waitForWindow ({ "menuButton" })) << output();
    ASSERT_TRUE (waitFor ([] { return windowShows ("The collection is damaged"); }, 60)) << trace();
    const auto copies = collectionFile().getParentDirectory().findChildFiles (juce::File::findFiles, false, "collection.zindodb.damaged-*");
    ASSERT_EQ (copies.size(), 1);
    EXPECT_NE (runForOutput ({ "sqlite3", copies[0].getFullPathName(), "PRAGMA integrity_check" }), "ok") << "the copy keeps the damage";

    // Return: "Rebuild Indexes"; the file is checked again and found whole.
    ASSERT_TRUE (keyInWindow ("The collection is damaged", "Return"));
    ASSERT_TRUE (waitFor ([this] { return trace().contains ("The collection is mended"); }, 60)) << trace();
    ASSERT_TRUE (keyInWindow ("The collection is mended", "Return"));

    ASSERT_TRUE (terminate()) << output();

    // Started again, the mended file opens without a word.
    startProgram (ZINDO_EXECUTABLE);
    ASSERT_TRUE (waitForWindow ({ "menuButton" })) << output();
    juce::Thread::sleep (3000);
    EXPECT_FALSE (windowShows ("The collection is damaged"));
    ASSERT_TRUE (terminate()) << output();
    EXPECT_EQ (runForOutput ({ "sqlite3", collectionFile().getFullPathName(), "PRAGMA integrity_check" }), "ok");
    EXPECT_EQ (runForOutput ({ "sqlite3", collectionFile().getFullPathName(), "SELECT count(*) FROM PlaylistsTracks" }), "3");
}

TEST_F (CollectionCheckRoad, TheMenusCheckSaysAWholeCollectionIsWholeAndALaterFindingWaitsForItsAnswer)
{
    startProgram (ZINDO_EXECUTABLE);
    ASSERT_TRUE (waitForWindow ({ "menuButton" })) << output();
    ASSERT_NO_FATAL_FAILURE (checkFromTheMenu());
    ASSERT_TRUE (terminate()) << output();

    // In the same home, a start on a damaged index asks, and the question waits for the user.
    ASSERT_NO_FATAL_FAILURE (damageAnIndex());
    startProgram (ZINDO_EXECUTABLE);
    ASSERT_TRUE (waitForWindow ({ "menuButton" })) << output();
    ASSERT_TRUE (waitFor ([] { return windowShows ("The collection is damaged"); }, 60)) << trace();
    juce::Thread::sleep (3000);
    EXPECT_TRUE (windowShows ("The collection is damaged")) << "the question went without an answer";
    EXPECT_FALSE (trace().contains ("The collection is mended")) << trace();
    ASSERT_TRUE (keyInWindow ("The collection is damaged", "Return"));
    ASSERT_TRUE (waitFor ([this] { return trace().contains ("The collection is mended"); }, 60)) << trace();
    ASSERT_TRUE (keyInWindow ("The collection is mended", "Return"));
    ASSERT_TRUE (terminate()) << output();
    EXPECT_EQ (runForOutput ({ "sqlite3", collectionFile().getFullPathName(), "PRAGMA integrity_check" }), "ok");
}

TEST_F (CollectionCheckRoad, AStartUpOnADamagedFileShowsThatOneMessageAndEscapeStartsWithoutACollection)
{
    ASSERT_TRUE (collectionFile().getParentDirectory().createDirectory());
    ASSERT_TRUE (collectionFile().replaceWithText (juce::String::repeatedString ("not a collection ", 500)));
    const auto before = collectionFile().loadFileAsString();

    startProgram (ZINDO_EXECUTABLE);
    ASSERT_TRUE (waitFor ([] { return windowShows ("The collection is damaged"); }, 120)) << output() << trace();
    juce::Thread::sleep (1500);
    EXPECT_FALSE (windowShows ("Save new collection to...")) << "no dialog on top of the message";
    EXPECT_FALSE (windowShows ("Collection opening failed"));

    // Return tries the same file again: the same message; Escape starts without a collection.
    ASSERT_TRUE (keyInWindow ("The collection is damaged", "Return", false));
    ASSERT_TRUE (waitFor ([this] { return trace().contains ("start-up choice 1"); }, 30)) << trace();
    ASSERT_TRUE (keyInWindow ("The collection is damaged", "Escape"));
    ASSERT_TRUE (waitForWindow ({ "menuButton" })) << output();
    EXPECT_TRUE (trace().contains ("start-up choice 0")) << trace();
    EXPECT_FALSE (windowShows ("Save new collection to..."));
    ASSERT_TRUE (terminate()) << output();
    EXPECT_EQ (collectionFile().loadFileAsString(), before) << "the damaged file stays as it was";
    EXPECT_EQ (collectionFile().getParentDirectory().findChildFiles (juce::File::findFiles, false, "collection.zindodb.damaged-*").size(), 1)
        << "one copy kept, however often it was tried";
}

} // namespace

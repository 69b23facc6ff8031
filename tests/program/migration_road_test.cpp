// An older collection opened in the shipped program as a user opens it: Collection > Open
// collection, the file's path typed into the dialog, "Migrate Now" with Return in the question,
// the proposed target taken with Return; the migrated collection is then the open one, with the
// older tracks, their cue text and the older peak file's tempo, the list under Playlists/Migrated
// and an analysis beside the peak file, and no audio file changed. A file cut in the middle is
// then opened the same way: one "Collection opening failed", and nothing of it anywhere. The
// first file opened twice more onto the open collection it made, answering "Overwrite" and then
// "Merge", gives the same collection.
// zindo-library then migrates the same file into a collection of its own, which holds what the
// program's does.
// An older collection migrated onto a collection of the user's with "Overwrite", the program
// killed with SIGKILL part-way at several moments (the last as soon as the new file is in place)
// and started again: the collection is the old one whole or the migration complete, and the
// migration run again completes.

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
    process.waitForProcessToFinish (60000);
    return text;
}

juce::String sql (const juce::File& file, const juce::String& statement)
{
    return runForOutput ({ "sqlite3", file.getFullPathName(), statement }).trim();
}

juce::String vlqx (const juce::String& text)
{
    juce::String out;
    for (const auto* p = text.toRawUTF8(); *p != 0; ++p)
    {
        const auto c = (unsigned char) *p;
        if (juce::CharacterFunctions::isLetterOrDigit ((char) c) || c == '/' || c == '.' || c == '_')
            out << (char) c;
        else
            out << "%" << juce::String::toHexString ((int) c).paddedLeft ('0', 2).toUpperCase();
    }
    return out;
}

class MigrationRoad : public RunningProgram
{
protected:
    static std::function<bool()> showing (const juce::String& title)
    {
        return [title] { return runTool ({ "xdotool", "search", "--onlyvisible", "--name", "^" + title + "$" }); };
    }

    /** Waits for the visible window of that title, gives it the keyboard and presses the keys. */
    static bool keysInWindow (const juce::String& title, const juce::StringArray& keys)
    {
        if (! waitFor (showing (title), 30))
            return false;
        juce::Thread::sleep (700);
        if (! runTool ({ "xdotool", "search", "--onlyvisible", "--name", "^" + title + "$", "windowfocus", "--sync", "%1" }))
            return false;
        for (const auto& key : keys)
        {
            if (! runTool ({ "xdotool", "key", key }))
                return false;
            juce::Thread::sleep (400);
        }
        return true;
    }

    /** The key pressed once in the window of that title, once it has the keyboard; true when
        the window then goes. */
    static bool answer (const juce::String& title, const juce::String& key)
    {
        return keysInWindow (title, { key }) && waitFor ([&] { return ! showing (title)(); }, 60);
    }

    /** Collection > Open collection, the path typed into the dialog and taken. */
    bool openThroughTheMenu (const juce::File& file)
    {
        if (! chooseFromMainMenuAndWaitFor ({ "Collection", "Open collection..." }, showing ("Open collection...")))
            return false;
        // Into the dialog's "file:" box (below its list, its place in the window fixed by the
        // dialog's layout), all of its text replaced.
        if (! keysInWindow ("Open collection...", {}))
            return false;
        if (! runTool ({ "xdotool", "search", "--onlyvisible", "--name", "^Open collection...$", "mousemove", "--window", "%1", "322", "438" }))
            return false;
        juce::Thread::sleep (300);
        if (! runTool ({ "xdotool", "click", "1" }) || ! runTool ({ "xdotool", "key", "ctrl+a" }))
            return false;
        // Return on a typed path takes the dialog to the file's folder with the file chosen, and
        // its second Return opens it; a dialog that opens it at the first is not pressed again.
        if (! runTool ({ "xdotool", "type", "--delay", "15", file.getFullPathName() }))
            return false;
        juce::Thread::sleep (500);
        if (! runTool ({ "xdotool", "key", "Return" }))
            return false;
        if (waitFor ([&] { return ! showing ("Open collection...")(); }, 3))
            return true;
        return runTool ({ "xdotool", "key", "Return" }) && waitFor ([&] { return ! showing ("Open collection...")(); }, 60);
    }

    /** Into a file dialog's "file:" box (below its list, its place in the window fixed by the
        dialog's layout): all of its text replaced by the name, taken with Return. */
    static bool typeIntoFileBox (const juce::String& title, const juce::String& text)
    {
        if (! keysInWindow (title, {}))
            return false;
        if (! runTool ({ "xdotool", "search", "--onlyvisible", "--name", "^" + title + "$", "mousemove", "--window", "%1", "322", "438" }))
            return false;
        juce::Thread::sleep (300);
        if (! runTool ({ "xdotool", "click", "1" }) || ! runTool ({ "xdotool", "key", "ctrl+a" }))
            return false;
        if (! runTool ({ "xdotool", "type", "--delay", "15", text }))
            return false;
        juce::Thread::sleep (500);
        return runTool ({ "xdotool", "key", "Return" });
    }

    /** The step windows of a migration have all gone, and stay gone. */
    static bool stepsEnded()
    {
        const auto stepShowing = []
        {
            for (const auto& step : juce::StringArray { "Loading Tracks", "Pairing Tracks", "Updating Track Properties", "Updating Track Analyses",
                                                        "Updating Track Qualities", "Finishing" })
                if (runTool ({ "xdotool", "search", "--onlyvisible", "--name", "^" + step + "$" }))
                    return true;
            return false;
        };

        for (int quiet = 0; quiet < 3;)
        {
            if (! waitFor ([&] { return ! stepShowing(); }, 60))
                return false;
            juce::Thread::sleep (1000);
            quiet = stepShowing() ? 0 : quiet + 1;
        }
        return true;
    }

    /** Kills the program with SIGKILL and waits for its end. Its layout dump goes too: the next
        start's first block would follow the last one without the empty line between them, so
        that the places read would be the killed window's. */
    void killProgram()
    {
        ASSERT_GT (pid, 0);
        ASSERT_EQ (kill (pid, SIGKILL), 0);
        waitpid (pid, nullptr, 0);
        pid = -1;
        ASSERT_TRUE (layoutDump().deleteFile());
    }

    /** The program started, the older file opened from the menu and migrated onto the target,
        whose name is typed into the target's dialog, with "Overwrite" (Return) in the question;
        returns once the question went. */
    void startAndOverwrite (const juce::File& older, const juce::File& target)
    {
        ASSERT_NO_FATAL_FAILURE (startProgram (ZINDO_EXECUTABLE));
        ASSERT_TRUE (waitForWindow ({ "menuButton" })) << output();
        ASSERT_TRUE (openThroughTheMenu (older)) << "the older file was not opened";
        ASSERT_TRUE (answer ("Zindo collection migration", "Return")) << "no migration question";
        ASSERT_TRUE (typeIntoFileBox ("Save migrated collection to...", target.getFileName())) << "no target's dialog";
        ASSERT_TRUE (answer ("Zindo collection overwrite", "Return")) << "no overwrite question";
    }

    juce::String sha1s() const { return runForOutput ({ "sh", "-c", "sha1sum " + music().getFullPathName() + "/*.wav" }); }
    juce::File music() const { return home.getChildFile ("Music/Old"); }
};

TEST_F (MigrationRoad, AnOlderCollectionOpenedFromTheMenuIsMigratedAndOpened)
{
    music().createDirectory();
    for (const auto* name : { "a.wav", "b.wav" })
        runForOutput ({ "sox", "-n", "-r", "44100", "-c", "2", "-b", "16", music().getChildFile (name).getFullPathName(), "synth", "2", "sine", "440" });
    ASSERT_TRUE (music().getChildFile ("b.wav").existsAsFile());

    // The older peak file of a.wav, in the default peak folder, written with python3's struct.
    const auto analyses = home.getChildFile (".config/Brelvox/Analyses");
    analyses.createDirectory();
    const auto peakFile = analyses.getChildFile ("a.wav.vlk");
    runForOutput ({ "python3", "-c",
                    "import struct,sys; p=bytes(range(1,201)); open(sys.argv[1],'wb').write(struct.pack('<4xHH4xI16xI4xif6d',3,44100,200,2,3,"
                    "131.0,500.0,-1.0,-1.0,1500.0,-1.0,-1.0)+p+p)",
                    peakFile.getFullPathName() });
    ASSERT_EQ (peakFile.getSize(), 96 + 400);

    const auto documents = home.getChildFile ("Documents");
    documents.createDirectory();
    const auto older = documents.getChildFile ("Old.vlqx");
    juce::String text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ORQ version=\"3\"><Collection><Tracks>\n";
    text << "<Track TrackID=\"1\" Location=\"" << vlqx ("file://localhost" + music().getChildFile ("a.wav").getFullPathName())
         << "\" Name=\"Alpha\" Artist=\"Ann\" rating=\"3\" keysong=\"Am\" locationSave=\"" << vlqx ("1000\tDrop\n") << "\"/>\n";
    text << "<Track TrackID=\"2\" Location=\"" << vlqx ("file://localhost" + music().getChildFile ("b.wav").getFullPathName())
         << "\" Name=\"Beta\" BPM=\"120\" gainMedia=\"4\" loopSave=\"" << vlqx ("500\t4.0\t0\tFour\n") << "\"/>\n";
    text << "</Tracks><Playlists><Playlist Name=\"Set\" a=\"2\" b=\"1\"/></Playlists></Collection></ORQ>\n";
    older.replaceWithText (text);
    const auto before = sha1s();

    startProgram (ZINDO_EXECUTABLE);
    ASSERT_TRUE (waitForWindow ({ "menuButton" })) << output();

    ASSERT_TRUE (openThroughTheMenu (older));
    // The question, answered with Return: "Migrate Now"; the target's dialog proposes
    // Old.zindodb beside the older file, and Return takes it.
    ASSERT_TRUE (answer ("Zindo collection migration", "Return"));
    ASSERT_TRUE (answer ("Save migrated collection to...", "Return"));

    // The steps have all ended once the analysis is beside the peak file and no step's window
    // shows any more (the collection file is the program's own while it runs).
    const auto target = documents.getChildFile ("Old.zindodb");
    ASSERT_TRUE (waitFor ([&] { return analyses.getChildFile ("a.wav.analysis").existsAsFile(); }, 90)) << output();
    ASSERT_TRUE (stepsEnded());

    // A file cut in the middle of a track: one message, nothing migrated, no collection made.
    const auto cut = documents.getChildFile ("Cut.vlqx");
    cut.replaceWithText (text.substring (0, text.indexOf ("TrackID=\"2\"") + 15));
    ASSERT_TRUE (openThroughTheMenu (cut));
    ASSERT_TRUE (answer ("Zindo collection migration", "Return"));
    ASSERT_TRUE (answer ("Save migrated collection to...", "Return"));
    ASSERT_TRUE (waitFor (showing ("Collection opening failed"), 60)) << output();
    ASSERT_TRUE (answer ("Collection opening failed", "Return"));
    EXPECT_FALSE (documents.getChildFile ("Cut.zindodb").exists()) << "a collection was made of it";

    // The same file again, onto the collection it made, which is open: its name typed into the
    // target's dialog, the overwrite question answered with Return ("Overwrite"), then, a third
    // time, with Escape ("Merge"). Neither adds a track or a list twice, and the analysis of
    // the first run stays as it was.
    const auto analysis = analyses.getChildFile ("a.wav.analysis");
    ASSERT_TRUE (analysis.setLastModificationTime (juce::Time (2001, 0, 1, 0, 0)));
    const auto stamp = analysis.getLastModificationTime();
    const auto analysisText = analysis.loadFileAsString();
    const auto setAside = [&] { return documents.findChildFiles (juce::File::findFiles, false, "*.replaced*").size(); };
    // An overwritten collection is a new file; a merged one is the same file.
    const auto fileId = [&] { return runForOutput ({ "stat", "-c", "%i", target.getFullPathName() }).trim(); };
    auto previousId = fileId();

    for (const auto* key : { "Return", "Escape" })
    {
        SCOPED_TRACE (key);
        const bool overwrite = juce::String (key) == "Return";
        ASSERT_TRUE (openThroughTheMenu (older));
        ASSERT_TRUE (answer ("Zindo collection migration", "Return"));
        ASSERT_TRUE (typeIntoFileBox ("Save migrated collection to...", target.getFileName()));
        ASSERT_TRUE (answer ("Zindo collection overwrite", key)) << output();
        ASSERT_TRUE (stepsEnded());
        ASSERT_TRUE (waitFor ([&] { return setAside() == 0; }, 30)) << "the overwritten file was left beside it";
        EXPECT_FALSE (runTool ({ "xdotool", "search", "--onlyvisible", "--name", "^Collection opening failed$" })) << output();
        EXPECT_EQ (analysis.getLastModificationTime(), stamp);
        EXPECT_EQ (analysis.loadFileAsString(), analysisText);
        // The browser shows the collection's two tracks again.
        EXPECT_TRUE (waitFor ([&] { return lastBlockLines ("browserTrackRows ").contains ("browserTrackRows 2"); }, 30))
            << lastBlockLines ("browserTrackRows ").joinIntoString ("\n");
        EXPECT_EQ (fileId() != previousId, overwrite);
        previousId = fileId();
    }

    // The migrated collection stays the open one: the settings name it first on quit.
    ASSERT_TRUE (terminate()) << output();
    EXPECT_TRUE (home.getChildFile (".config/Brelvox/Brelvox.settings").loadFileAsString().contains ("Old.zindodb"));

    EXPECT_EQ (sql (target, "SELECT count(*) FROM Music;"), "2");
    EXPECT_EQ (sql (target, "SELECT count(*) FROM Playlists WHERE name = 'Migrated';"), "1");
    EXPECT_EQ (sql (target, "SELECT p.name FROM Playlists p JOIN Playlists f ON f.id = p.parentID WHERE f.name = 'Migrated';"), "Set");
    EXPECT_EQ (sql (target, "SELECT group_concat(name, ',') FROM (SELECT m.name AS name FROM PlaylistsTracks t JOIN Music m ON m.id = t.trackID "
                            "ORDER BY t.trackNo);"),
               "Beta,Alpha");
    EXPECT_EQ (sql (target, "SELECT artist || '|' || rating || '|' || key || '|' || printf('%.1f', bpm) || '|' || analysisStatus FROM Music "
                            "WHERE name = 'Alpha';"),
               "Ann|4|Am|131.0|EX");
    EXPECT_EQ (sql (target, "SELECT printf('%.1f', gainDb) || '|' || (cueLoops IS NOT NULL) FROM Music WHERE name = 'Beta';"), "4.0|1");
    EXPECT_EQ (sha1s(), before) << "an audio file changed";

    // zindo-library migrates the same file as the program did: the same counts, and the same
    // tracks, values, cue points, loops, lists and analysis in its collection (the analysis the
    // program wrote moved aside first, so that the tool writes its own).
    const auto programAnalysis = analyses.getChildFile ("a.wav.analysis");
    const auto keptAnalysis = home.getChildFile ("program.analysis");
    ASSERT_TRUE (programAnalysis.moveFileTo (keptAnalysis));
    const auto toolTarget = documents.getChildFile ("Tool.zindodb");
    juce::ChildProcess tool;
    ASSERT_TRUE (tool.start (juce::StringArray { "env", "-u", "DISPLAY", "HOME=" + home.getFullPathName(), ZINDO_LIBRARY_TOOL, "migrate",
                                                 older.getFullPathName(), "--collection", toolTarget.getFullPathName() }));
    const auto printed = tool.readAllProcessOutput();
    tool.waitForProcessToFinish (120000);
    ASSERT_EQ (tool.getExitCode(), 0u) << printed;
    for (const auto* line : { "Loading Tracks: 2 tracks, 1 playlists", "Adding Tracks: 2 tracks added, 0 tracks whose files are missing",
                              "Pairing Tracks: 2 tracks paired", "Rebuilding Track Lists: 1 playlists, 2 entries",
                              "Updating Track Analyses: 1 peak files found, 1 analyses written", "Updating Track Qualities: 2 qualities" })
        EXPECT_TRUE (printed.contains (line)) << printed;

    const juce::String tracks = "SELECT fullpath || '|' || coalesce(name,'') || '|' || coalesce(artist,'') || '|' || coalesce(rating,'') || '|' || "
                                "coalesce(bpm,'') || '|' || coalesce(gainDb,'') || '|' || coalesce(key,'') || '|' || coalesce(hex(cueLoops),'') || '|' || "
                                "coalesce(analysisStatus,'') || '|' || coalesce(quality,'') FROM Music ORDER BY fullpath;";
    const juce::String lists = "SELECT p.name || ':' || coalesce((SELECT group_concat(m.name, ',') FROM (SELECT m.name FROM PlaylistsTracks t "
                               "JOIN Music m ON m.id = t.trackID WHERE t.playlistID = p.id ORDER BY t.trackNo) m), '') FROM Playlists p ORDER BY p.id;";
    EXPECT_EQ (sql (toolTarget, tracks), sql (target, tracks));
    EXPECT_EQ (sql (toolTarget, lists), sql (target, lists));
    EXPECT_EQ (programAnalysis.loadFileAsString(), keptAnalysis.loadFileAsString());
}

TEST_F (MigrationRoad, AnOverwritingMigrationKilledPartWayLeavesTheOldCollectionWholeOrTheNewOneComplete)
{
    constexpr int tracks = 1500, lists = 300;
    music().createDirectory();
    const auto sample = music().getChildFile ("sample.wav");
    runForOutput ({ "sox", "-n", "-r", "44100", "-c", "1", "-b", "16", sample.getFullPathName(), "synth", "0.1", "sine", "440" });
    ASSERT_TRUE (sample.existsAsFile());
    juce::String text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ORQ version=\"3\"><Collection><Tracks>\n";
    for (int i = 0; i < tracks; ++i)
    {
        const auto file = music().getChildFile ("t" + juce::String (i).paddedLeft ('0', 4) + ".wav");
        ASSERT_EQ (link (sample.getFullPathName().toRawUTF8(), file.getFullPathName().toRawUTF8()), 0);
        text << "<Track TrackID=\"" << i + 1 << "\" Location=\"" << vlqx ("file://localhost" + file.getFullPathName()) << "\" Name=\"Track " << i
             << "\" rating=\"" << 1 + i % 5 << "\"/>\n";
    }
    text << "</Tracks><Playlists>";
    for (int n = 0; n < lists; ++n)
        text << "<Playlist Name=\"List " << n << "\" a=\"" << 1 + n << "\" b=\"" << 1 + (n * 7) % tracks << "\" c=\"" << 1 + (n * 13) % tracks
             << "\"/>";
    text << "</Playlists></Collection></ORQ>\n";
    const auto documents = home.getChildFile ("Documents");
    documents.createDirectory();
    const auto older = documents.getChildFile ("Old.vlqx");
    ASSERT_TRUE (older.replaceWithText (text));

    // The user's collection that the migration overwrites: tracks of its own.
    const auto original = home.getChildFile ("original.zindodb");
    runForOutput ({ ZINDO_MAKE_COLLECTION_TOOL, original.getFullPathName(), "50" });
    ASSERT_TRUE (original.existsAsFile());
    const auto target = documents.getChildFile ("Old.zindodb");
    const auto putOriginalInPlace = [&] {
        for (const auto* suffix : { "-wal", "-shm", "-journal" })
            target.getSiblingFile (target.getFileName() + suffix).deleteFile();
        return original.copyFileTo (target);
    };
    // What the user sees of a collection: its tracks with their ratings, its lists with their
    // entries.
    const auto contents = [&] {
        return sql (target, "SELECT count(*) || ':' || coalesce(sum(length(fullpath) * coalesce(rating, 7)), 0) || ':' || "
                            "coalesce(group_concat(name, ','), '') FROM (SELECT * FROM Music ORDER BY fullpath);")
               + "\n"
               + sql (target, "SELECT group_concat(p.name || '=' || coalesce((SELECT group_concat(m.fullpath, ',') FROM (SELECT m.fullpath FROM "
                              "PlaylistsTracks t JOIN Music m ON m.id = t.trackID WHERE t.playlistID = p.id ORDER BY t.trackNo) m), ''), '|') "
                              "FROM (SELECT * FROM Playlists ORDER BY id) p;");
    };
    const auto fileId = [&] { return runForOutput ({ "stat", "-c", "%i", target.getFullPathName() }).trim(); };
    const auto staged = documents.getChildFile (".Old.zindodb.migrating");

    // One whole run: what the migration gives, and how long it takes from the answer to the
    // new file in place.
    ASSERT_TRUE (putOriginalInPlace());
    const auto before = contents();
    ASSERT_TRUE (before.startsWith ("50:")) << before;
    const auto originalId = fileId();
    ASSERT_NO_FATAL_FAILURE (startAndOverwrite (older, target));
    const auto started = juce::Time::getMillisecondCounterHiRes();
    ASSERT_TRUE (waitFor ([&] { return fileId() != originalId; }, 300)) << output();
    const auto whole = juce::Time::getMillisecondCounterHiRes() - started;
    ASSERT_TRUE (stepsEnded());
    ASSERT_NO_FATAL_FAILURE (killProgram());
    const auto expected = contents();
    ASSERT_TRUE (expected.startsWith (juce::String (tracks) + ":")) << expected.substring (0, 200);
    ASSERT_EQ (juce::StringArray::fromTokens (expected.fromFirstOccurrenceOf ("\n", false, false), "|", {}).size(), lists + 1);
    std::cout << "[          ] a whole migration took " << whole << " ms from the answer to the swap" << std::endl;

    // At fractions of the whole run, and (0) as soon as the new file is in place.
    for (const double fraction : { 0.2, 0.5, 0.8, 0.0 })
    {
        SCOPED_TRACE (fraction);
        ASSERT_TRUE (putOriginalInPlace());
        ASSERT_EQ (contents(), before);
        const auto id = fileId();
        ASSERT_NO_FATAL_FAILURE (startAndOverwrite (older, target));
        if (fraction > 0.0)
            juce::Thread::sleep ((int) (whole * fraction));
        else
            ASSERT_TRUE (waitFor ([&] { return fileId() != id; }, 300)) << output();
        ASSERT_NO_FATAL_FAILURE (killProgram());

        // The old collection whole, or the migration complete.
        const auto killed = contents();
        EXPECT_TRUE (killed == before || killed == expected) << killed.substring (0, 300);
        EXPECT_EQ (sql (target, "PRAGMA integrity_check;"), "ok");
        std::cout << "[          ] killed " << (fraction > 0.0 ? "at " + juce::String (juce::roundToInt (fraction * 100)) + " %" : juce::String ("at the swap")) << ": "
                  << (killed == before ? "the old collection" : killed == expected ? "the migration complete" : "neither") << std::endl;

        // Started again, the migration run again completes, and nothing is left beside the target.
        ASSERT_NO_FATAL_FAILURE (startAndOverwrite (older, target));
        ASSERT_TRUE (stepsEnded());
        ASSERT_TRUE (waitFor ([&] { return ! staged.exists(); }, 30)) << "the staged migration was left";
        EXPECT_TRUE (waitFor ([&] { return lastBlockLines ("browserTrackRows ").contains ("browserTrackRows " + juce::String (tracks)); }, 60))
            << lastBlockLines ("browserTrackRows ").joinIntoString ("\n");
        EXPECT_FALSE (runTool ({ "xdotool", "search", "--onlyvisible", "--name", "^Collection opening failed$" })) << output();
        ASSERT_TRUE (terminate()) << output();
        EXPECT_EQ (contents(), expected);
    }
}

} // namespace

// The rekordbox export in the shipped program, by each road a user takes: Help > rekordbox sync
// tutorial and its export button; the "-> rekordbox" button below the collection's tree, with
// the tutorial's "Copy XML path" (the clipboard asked as a pasting program asks) and "Don't show
// next time", after which the button exports at once; and the export when the program ends with
// "Export rkb at shutdown" on, asked by a signal or by MENU > Quit. The file written beside the collection is looked at with xmllint.

#include "RunningProgram.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <optional>

namespace
{

using namespace zindo::test;

/** What a tool printed on its standard output; empty when it failed. */
juce::String toolOutput (const juce::StringArray& arguments)
{
    juce::ChildProcess tool;
    if (! tool.start (arguments, juce::ChildProcess::wantStdOut))
        return {};
    const auto text = tool.readAllProcessOutput();
    return tool.waitForProcessToFinish (30000) && tool.getExitCode() == 0 ? text : juce::String();
}

/** The text the display's clipboard holds, asked of its owner as UTF-8 the way a program that
    pastes asks; empty when nobody answers within 5 s. */
juce::String clipboardText()
{
    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return {};

    const Window window = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 1, 1, 0, 0, 0);
    const Atom clipboard = XInternAtom (display, "CLIPBOARD", False);
    const Atom utf8 = XInternAtom (display, "UTF8_STRING", False);
    const Atom property = XInternAtom (display, "ZINDO_TEST_PASTE", False);
    XConvertSelection (display, clipboard, utf8, property, window, CurrentTime);
    XFlush (display);

    juce::String text;
    for (int waited = 0; waited < 50; ++waited)
    {
        XEvent event;
        if (XCheckTypedWindowEvent (display, window, SelectionNotify, &event))
        {
            Atom type = None;
            int format = 0;
            unsigned long count = 0, after = 0;
            unsigned char* data = nullptr;
            if (event.xselection.property != None
                && XGetWindowProperty (display, window, property, 0, 1 << 16, False, AnyPropertyType, &type, &format, &count, &after, &data) == Success
                && data != nullptr)
                text = juce::String::fromUTF8 (reinterpret_cast<const char*> (data), static_cast<int> (count));
            if (data != nullptr)
                XFree (data);
            break;
        }
        juce::Thread::sleep (100);
    }

    XDestroyWindow (display, window);
    XCloseDisplay (display);
    return text;
}

class RekordboxRoad : public RunningProgram
{
protected:
    /** The collection files of the run's home. */
    juce::Array<juce::File> collections() const { return home.findChildFiles (juce::File::findFiles, true, "*.zindodb"); }

    /** Opens a menu of the main menu and clicks its item that starts with the text, once. */
    bool chooseItem (const juce::String& menu, const juce::String& start)
    {
        if (! chooseFromMainMenu ({ menu }))
            return false;

        juce::String found;
        return waitFor ([&]
               {
                   for (const auto& [name, place] : readMenuItems())
                       if (name.startsWith (start))
                           found = name;
                   return found.isNotEmpty();
               }, 60)
               && click (readMenuItems()[found]);
    }

    static bool tutorialShows() { return runTool ({ "xdotool", "search", "--onlyvisible", "--name", "^rekordbox sync$" }); }

    /** Where the tutorial window stands on the screen; empty when it does not show. */
    static std::optional<juce::Point<int>> tutorialOrigin()
    {
        const auto text = toolOutput ({ "xdotool", "search", "--onlyvisible", "--name", "^rekordbox sync$", "getwindowgeometry", "--shell", "%1" });
        juce::StringArray lines;
        lines.addLines (text);
        std::optional<int> left, top;
        for (const auto& line : lines)
        {
            if (line.startsWith ("X="))
                left = line.substring (2).getIntValue();
            else if (line.startsWith ("Y="))
                top = line.substring (2).getIntValue();
        }
        if (! left || ! top)
            return std::nullopt;
        return juce::Point<int> (*left, *top);
    }

    /** Points at the place of the tutorial (its own coordinates) and clicks. */
    static bool clickInTutorial (int x, int y)
    {
        if (! runTool ({ "xdotool", "search", "--onlyvisible", "--name", "^rekordbox sync$", "mousemove", "--window", "%1", juce::String (x),
                         juce::String (y) }))
            return false;
        juce::Thread::sleep (300);
        return runTool ({ "xdotool", "click", "1" });
    }

    /** Clicks the "-> rekordbox" button below the collection's tree once it shows, once, and
        waits until what it does shows. */
    bool clickRekordboxButton (const std::function<bool()>& done)
    {
        return waitFor ([this] { return readPlaces().count ("rkbExportButton") > 0; }, 60) && click (readPlaces()["rkbExportButton"])
               && waitFor (done, 60);
    }


    /** The program started with "Export rkb at shutdown" on, once its collection is made; target
        is where its export goes (nothing there yet). */
    void startWithTheShutdownExportOn (juce::File& target)
    {
        juce::StringPairArray settings;
        settings.set ("Export rkb at shutdown", "1");
        writeSettings (settings);
        startProgram (ZINDO_EXECUTABLE);
        ASSERT_TRUE (waitForWindow ({ "menuButton" })) << output();
        ASSERT_TRUE (waitFor ([this] { return collections().size() == 1; }, 30)) << "no collection file";
        target = collections().getFirst().withFileExtension (".xml");
        EXPECT_FALSE (target.existsAsFile());
    }

    /** The export as xmllint and a look at its texts find it. */
    static void expectExport (const juce::File& target)
    {
        EXPECT_TRUE (runTool ({ "xmllint", "--noout", target.getFullPathName() }));
        const auto text = target.loadFileAsString();
        EXPECT_TRUE (text.contains ("<DJ_PLAYLISTS Version=\"1.0.0\">")) << text;
        EXPECT_TRUE (text.contains ("<PRODUCT Name=\"Zindo\"")) << text;
        EXPECT_TRUE (text.contains ("<COLLECTION Entries=")) << text;
        EXPECT_TRUE (text.contains ("Name=\"ROOT\"")) << text;
    }
};

TEST_F (RekordboxRoad, TheHelpMenusTutorialExportsThroughItsButtonBesideTheCollection)
{
    startProgram (ZINDO_EXECUTABLE);
    ASSERT_TRUE (waitForWindow ({ "menuButton" })) << output();
    ASSERT_TRUE (waitFor ([this] { return collections().size() == 1; }, 30)) << "no collection file";
    const auto target = collections().getFirst().withFileExtension (".xml");
    EXPECT_FALSE (target.existsAsFile());

    ASSERT_TRUE (chooseItem ("Help ", "rekordbox sync"));
    const auto tutorial = [] { return runTool ({ "xdotool", "search", "--onlyvisible", "--name", "^rekordbox sync$" }); };
    ASSERT_TRUE (waitFor (tutorial, 30)) << "the tutorial window";
    juce::Thread::sleep (700);
    EXPECT_FALSE (target.existsAsFile()) << "nothing is written before the tutorial's export";

    // The first export button of the tutorial (489, 478, 81 x 16), clicked once.
    ASSERT_TRUE (clickInTutorial (529, 486));
    ASSERT_TRUE (waitFor ([&] { return target.existsAsFile(); }, 60)) << "no " << target.getFileName();
    EXPECT_TRUE (runTool ({ "xmllint", "--noout", target.getFullPathName() }));
    const auto text = target.loadFileAsString();
    EXPECT_TRUE (text.contains ("<DJ_PLAYLISTS Version=\"1.0.0\">")) << text;
    EXPECT_TRUE (text.contains ("<PRODUCT Name=\"Zindo\" Version=\"3.2.0\"")) << text;
    EXPECT_TRUE (text.contains ("Name=\"ROOT\"")) << text;
    EXPECT_TRUE (waitFor ([&] { return ! tutorial(); }, 20)) << "the tutorial closed";
}

} // namespace

// The button below the collection's tree: the tutorial first (it is on in a fresh home); "Copy XML
// path" puts the export's path on the clipboard; "Don't show next time" ticked, its export button
// writes the file; the next click of the button exports at once, without the tutorial. Quitting
// with "Export rkb at shutdown" off writes nothing more.
TEST_F (RekordboxRoad, TheCollectionTreesButtonExportsThroughTheTutorialAndThenAtOnce)
{
    startProgram (ZINDO_EXECUTABLE);
    ASSERT_TRUE (waitForWindow ({ "menuButton" })) << output();
    ASSERT_TRUE (waitFor ([this] { return collections().size() == 1; }, 30)) << "no collection file";
    const auto target = collections().getFirst().withFileExtension (".xml");
    EXPECT_FALSE (target.existsAsFile());

    ASSERT_TRUE (clickRekordboxButton (tutorialShows)) << "the tutorial after the button\n" << layoutDump().loadFileAsString();
    juce::Thread::sleep (700);
    EXPECT_FALSE (target.existsAsFile()) << "nothing is written before the tutorial's export";

    // "Copy XML path" (62, 524, 110 x 25).
    ASSERT_TRUE (clickInTutorial (117, 536));
    EXPECT_TRUE (waitFor ([&] { return clipboardText() == target.getFullPathName(); }, 30))
        << "the clipboard holds \"" << clipboardText() << "\"";

    // "Don't show next time" (44, 604, 20 x 20): seen ticked on the screen.
    const auto origin = tutorialOrigin();
    ASSERT_TRUE (origin.has_value());
    const juce::Rectangle<int> toggle (origin->x + 44, origin->y + 604, 20, 20);
    const auto before = grabScreen();
    ASSERT_TRUE (clickInTutorial (54, 614));
    ASSERT_TRUE (waitFor ([&] { return differInside (before, grabScreen(), toggle, 8); }, 30)) << "the toggle shows no tick";
    EXPECT_FALSE (target.existsAsFile()) << "the toggle does not export";

    // The first export button of the tutorial (489, 478, 81 x 16).
    ASSERT_TRUE (clickInTutorial (529, 486));
    ASSERT_TRUE (waitFor ([&] { return target.existsAsFile(); }, 60)) << "no " << target.getFileName();
    expectExport (target);
    EXPECT_TRUE (waitFor ([] { return ! tutorialShows(); }, 20)) << "the tutorial closed";

    // The tutorial is off now: the button exports at once.
    ASSERT_TRUE (target.deleteFile());
    bool tutorialSeen = false;
    ASSERT_TRUE (clickRekordboxButton ([&] {
        tutorialSeen = tutorialSeen || tutorialShows();
        return target.existsAsFile();
    })) << "no export after the button";
    EXPECT_FALSE (tutorialSeen) << "the tutorial came again";
    expectExport (target);

    // "Export rkb at shutdown" is off: the quit leaves no export behind.
    ASSERT_TRUE (target.deleteFile());
    ASSERT_TRUE (terminate()) << output();
    EXPECT_FALSE (target.existsAsFile());
}

// "Export rkb at shutdown" on: the system's request to end (SIGTERM, as at a logout) writes the
// export beside the collection before the program ends with 0.
TEST_F (RekordboxRoad, EndingWithTheShutdownExportOnWritesTheExport)
{
    juce::File target;
    ASSERT_NO_FATAL_FAILURE (startWithTheShutdownExportOn (target));

    ASSERT_TRUE (terminate()) << output();
    ASSERT_TRUE (target.existsAsFile()) << output();
    expectExport (target);
}

// The program and zindo-library write the same file for the same collection: a collection the
// program made, filled by zindo-library from a rekordbox library (tracks with grids, cue points,
// loops, a colour, nested playlists), exported by the program as it ends with "Export rkb at
// shutdown" on, and by zindo-library into a file of its own.
TEST_F (RekordboxRoad, TheProgramAndTheToolWriteTheSameExportOfACollection)
{
    startProgram (ZINDO_EXECUTABLE);
    ASSERT_TRUE (waitForWindow ({ "menuButton" })) << output();
    ASSERT_TRUE (waitFor ([this] { return collections().size() == 1; }, 30)) << "no collection file";
    const auto collection = collections().getFirst();
    ASSERT_TRUE (terminate()) << output();

    const auto music = home.getChildFile ("music");
    ASSERT_TRUE (music.createDirectory());
    juce::String tracks;
    for (int i = 1; i <= 3; ++i)
    {
        const auto file = music.getChildFile ("track " + juce::String (i) + ".mp3");
        ASSERT_TRUE (file.replaceWithText ("x"));
        tracks << "<TRACK TrackID=\"" << i << "\" Name=\"Track " << i << "\" Artist=\"A\" Kind=\"MP3 File\" TotalTime=\"200\" "
               << "AverageBpm=\"12" << i << ".00\" Tonality=\"Am\" Rating=\"102\" Colour=\"0xFF0000\" DateAdded=\"2021-05-0" << i
               << "\" Location=\"file://localhost" << file.getFullPathName().replace (" ", "%20") << "\">"
               << "<TEMPO Inizio=\"0.05\" Bpm=\"12" << i << "\" Battito=\"1\"/>"
               << "<POSITION_MARK Type=\"0\" Start=\"1.5\" Num=\"-1\"/><POSITION_MARK Type=\"4\" Start=\"8\" End=\"12\" Num=\"-1\"/>"
               << "<POSITION_MARK Type=\"0\" Start=\"20\" Num=\"2\"/></TRACK>";
    }
    const auto library = home.getChildFile ("rekordbox.xml");
    ASSERT_TRUE (library.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DJ_PLAYLISTS Version=\"1.0.0\">"
                                          "<PRODUCT Name=\"rekordbox\" Version=\"6\" Company=\"AlphaTheta\"/><COLLECTION Entries=\"3\">"
                                          + tracks + "</COLLECTION><PLAYLISTS><NODE Type=\"0\" Name=\"ROOT\" Count=\"1\">"
                                          "<NODE Type=\"0\" Name=\"Gigs\" Count=\"1\"><NODE Type=\"1\" Name=\"Friday\" KeyType=\"0\" Entries=\"3\">"
                                          "<TRACK Key=\"3\"/><TRACK Key=\"1\"/><TRACK Key=\"3\"/></NODE></NODE></NODE></PLAYLISTS></DJ_PLAYLISTS>\n"));
    const auto tool = [this] (juce::StringArray arguments)
    {
        arguments.insert (0, ZINDO_LIBRARY_TOOL);
        arguments.insert (0, "HOME=" + home.getFullPathName());
        arguments.insert (0, "DISPLAY");
        arguments.insert (0, "-u");
        arguments.insert (0, "env");
        return runTool (arguments);
    };
    ASSERT_TRUE (tool ({ "import", "rekordbox", library.getFullPathName(), "--collection", collection.getFullPathName() }));

    juce::StringPairArray settings;
    settings.set ("Export rkb at shutdown", "1");
    writeSettings (settings);
    startProgram (ZINDO_EXECUTABLE);
    ASSERT_TRUE (waitForWindow ({ "menuButton" })) << output();
    const auto target = collection.withFileExtension (".xml");
    ASSERT_TRUE (terminate()) << output();
    ASSERT_TRUE (target.existsAsFile()) << output();

    const auto byTool = home.getChildFile ("by-tool.xml");
    ASSERT_TRUE (tool ({ "export", "rekordbox", collection.getFullPathName(), byTool.getFullPathName() }));
    const auto program = target.loadFileAsString(), written = byTool.loadFileAsString();
    EXPECT_TRUE (program.contains ("<TRACK TrackID=\"3\" Name=\"Track 3\"")) << program;
    EXPECT_TRUE (program.contains ("Colour=\"0xFF0000\"")) << program;
    EXPECT_TRUE (program.contains ("<PRODUCT Name=\"Zindo\" Version=\"") && ! program.contains ("Version=\"\" ")) << program;
    EXPECT_EQ (program, written);
}

// "Export rkb at shutdown" on: MENU > Quit, "Yes" clicked when the program asks (a task still
// runs), writes the export beside the collection as the program ends with 0.
TEST_F (RekordboxRoad, QuittingWithTheShutdownExportOnWritesTheExport)
{
    juce::File target;
    ASSERT_NO_FATAL_FAILURE (startWithTheShutdownExportOn (target));

    int status = 0;
    bool ended = false;
    const auto hasEnded = [&] {
        if (! ended && waitpid (pid, &status, WNOHANG) == pid)
            ended = true;
        return ended;
    };
    // The program asks "Quit Zindo?"; its "Yes" is clicked.
    const auto yes = [this] () -> std::optional<Place> {
        juce::StringArray lines;
        lines.addLines (layoutDump().loadFileAsString());
        for (int i = lines.size(); --i >= 0;)
            if (lines[i].startsWith ("dialogButton\tQuit Zindo?\tYes\t"))
            {
                const auto numbers = juce::StringArray::fromTokens (lines[i].fromLastOccurrenceOf ("\t", false, false), " ", {});
                if (numbers.size() == 4)
                    return Place { numbers[0].getIntValue(), numbers[1].getIntValue(), numbers[2].getIntValue(), numbers[3].getIntValue(), true };
            }
            else if (lines[i].isEmpty() && i < lines.size() - 1)
                break;
        return std::nullopt;
    };
    // MENU, Quit, once; the question's Yes once it shows, once.
    ASSERT_TRUE (chooseFromMainMenu ({ "Quit" }));
    ASSERT_TRUE (waitFor ([&] { return yes().has_value() || hasEnded(); }, 60)) << "no quit question";
    if (! hasEnded())
    {
        ASSERT_TRUE (click (*yes()));
    }
    ASSERT_TRUE (waitFor ([&] { return hasEnded() || target.existsAsFile(); }, 60)) << "the program did not quit";
    ASSERT_TRUE (waitFor (hasEnded, 120)) << "the program did not end";
    pid = -1;
    EXPECT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == 0) << output();
    ASSERT_TRUE (target.existsAsFile()) << output();
    expectExport (target);
}

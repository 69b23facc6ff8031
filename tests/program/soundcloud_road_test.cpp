// The DJ's road from SoundCloud to a deck, on the shipped program under a JACK server of the
// test's own (`jackd -d dummy`) with a fresh home whose settings point SoundCloud's hosts at a
// loopback stub: the SoundCloud cell of the browser's dock shows the service's tree, Explore
// lists the stub's one category, the category lists the stub's tracks as rows, a row dragged
// onto deck A loads there, and PLAY plays it from the stream the stub serves (a 440 Hz tone as
// an MP3 file, with byte ranges).

#include "RunningProgram.h"
#include "XdndSource.h"

#include "support/FakeDesktopOpener.h"
#include "support/JackServer.h"
#include "support/LoopbackHttpStub.h"

#include <optional>

namespace
{

using namespace zindo::test;

/** A track time as the decks show it ("mm:ss:mmm") in milliseconds. */
std::optional<int> trackTimeMs (const juce::String& text)
{
    const auto parts = juce::StringArray::fromTokens (text.trim(), ":", {});

    if (parts.size() != 3)
        return std::nullopt;

    return parts[0].getIntValue() * 60000 + parts[1].getIntValue() * 1000 + parts[2].getIntValue();
}

/** Ten seconds of a 440 Hz tone, stereo, as a 128 kb/s MP3 file with no frame count (ffmpeg),
    as the service streams its tracks; empty when ffmpeg failed. */
std::string toneMp3 (const juce::File& file)
{
    juce::ChildProcess ffmpeg;
    const juce::StringArray command { "ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=440:duration=10:sample_rate=44100",
                                      "-ac", "2", "-c:a", "libmp3lame", "-b:a", "128k", "-write_xing", "0", file.getFullPathName() };

    if (! ffmpeg.start (command, 0) || ! ffmpeg.waitForProcessToFinish (60000) || ffmpeg.getExitCode() != 0)
        return {};

    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return std::string (static_cast<const char*> (bytes.getData()), bytes.getSize());
}

class SoundcloudRoad : public RunningProgram
{
protected:
    void SetUp() override
    {
        RunningProgram::SetUp();
        ASSERT_TRUE (JackServer::isInstalled());
        ASSERT_TRUE (jack.start()) << "jackd -d dummy did not start";
        ASSERT_TRUE (stub.isListening());
    }

    /** The stub as SoundCloud's API host ("/sc/") and explore host ("/sc2/"): one category,
        whose listing holds two streamable tracks, the first with a stream. */
    void serveSoundcloud()
    {
        const auto host = stub.getAddress().toStdString();
        json ("/sc2/explore/categories", R"({"music": ["Techno"]})");
        json ("/sc2/explore/Techno", R"({"tracks": [
            {"id": 21, "title": "Loopback Tone", "streamable": true, "stream_url": ")" + host + R"(/sc/tracks/21/stream",
             "duration": 10000, "user": {"username": "dj-stub"}, "sharing": "public"},
            {"id": 22, "title": "Second Row", "streamable": true, "stream_url": ")" + host + R"(/sc/tracks/22/stream",
             "duration": 10000, "user": {"username": "dj-stub"}, "sharing": "public"}]})");

        LoopbackHttpStub::Route audio;
        audio.body = toneMp3 (home.getChildFile ("tone.mp3"));
        ASSERT_FALSE (audio.body.empty()) << "ffmpeg made no tone";
        audio.contentType = "audio/mpeg";
        audio.ranges = true;
        stub.setRoute ("/sc/tracks/21/stream", audio);
    }

    /** The settings that send the program's SoundCloud service to the stub, with the client's
        id "sc-id". */
    void writeServiceSettings()
    {
        juce::StringPairArray values;
        values.set ("AuthServiceRoot", stub.getAddress() + "/auth/");
        values.set ("SoundcloudClientId", "sc-id");
        values.set ("SoundcloudClientSecret", "sc-secret");
        values.set ("SoundcloudWebHost", stub.getAddress() + "/sc/");
        values.set ("SoundcloudApiHost", stub.getAddress() + "/sc/");
        values.set ("SoundcloudExploreHost", stub.getAddress() + "/sc2/");
        writeSettings (values);
    }

    void json (const std::string& path, const std::string& body)
    {
        LoopbackHttpStub::Route route;
        route.body = body;
        route.contentType = "application/json";
        stub.setRoute (path, route);
    }

    /** With the program up: the dock's SoundCloud cell, then its Stream folder, which asks for
        a login in the service's form, each clicked once; the form's place on the screen. */
    void openTheStreamsLoginForm (std::optional<Place>& form)
    {
        ASSERT_TRUE (clickSoundcloudCellAndWaitFor ([this] { return treeItems().count ("Stream") > 0; }))
            << "the SoundCloud cell shows no Stream folder\n" << describeScreen();
        ASSERT_TRUE (clickTreeItemAndWaitFor ("Stream", [&form] { return (form = windowPlace ("SoundCloud")).has_value(); }))
            << "Stream opens no login form\n" << describeScreen();
    }

    /** Connect, the login form's wide button (199 pixels down its 324-pixel body, under the
        title bar), pressed once: the pages the desktop is asked to open. */
    std::vector<juce::StringArray> pressConnect (const Place& form, FakeDesktopOpener& opener)
    {
        const Place connect { form.x + 20, form.y + form.height - 324 + 199, 260, 50, true };
        return click (connect) ? opener.waitForCalls (1, 60000) : std::vector<juce::StringArray> {};
    }

    /** The program on the test's JACK server (not the Silent device). */
    void startOnJack()
    {
        auto environment = programEnvironment();
        environment["HOME"] = home.getFullPathName().toStdString();
        environment["JACK_DEFAULT_SERVER"] = jack.getName();
        environment["JACK_NO_AUDIO_RESERVATION"] = "1";
        environment["ZINDO_TRACE"] = home.getChildFile ("trace.txt").getFullPathName().toStdString();
        environment["ZINDO_CONTROL_LOG"] = controlLog().getFullPathName().toStdString();
        environment["ZINDO_LAYOUT_DUMP"] = layoutDump().getFullPathName().toStdString();
        environment.erase ("ZINDO_SILENT_AUDIO");

        pid = spawnProgram (ZINDO_EXECUTABLE, {}, environment, home.getChildFile ("run.out"));
        ASSERT_GT (pid, 0);
        ++starts;
    }

    /** The last whole block of the layout dump (written with CR LF line ends). */
    juce::StringArray lastDumpBlock() const
    {
        auto text = layoutDump().loadFileAsString().removeCharacters ("\r");

        if (! text.endsWith ("\n"))
            text = text.upToLastOccurrenceOf ("\n\n", false, false);

        return juce::StringArray::fromLines (text.trimEnd().fromLastOccurrenceOf ("\n\n", false, false));
    }

    static Place placeOf (const juce::String& text)
    {
        const auto words = juce::StringArray::fromTokens (text, " ", {});
        return words.size() == 4 ? Place { words[0].getIntValue(), words[1].getIntValue(), words[2].getIntValue(), words[3].getIntValue(), true }
                                 : Place {};
    }

    /** The browser's tree items on screen by their names. */
    std::map<juce::String, Place> treeItems() const
    {
        std::map<juce::String, Place> items;

        for (const auto& line : lastDumpBlock())
            if (line.startsWith ("browserTreeItem\t"))
            {
                const auto fields = juce::StringArray::fromTokens (line, "\t", {});
                items[fields[1]] = placeOf (fields[2]);
            }

        return items;
    }

    /** The track list's rows on screen by their titles. */
    std::map<juce::String, Place> rows() const
    {
        std::map<juce::String, Place> found;

        for (const auto& line : lastDumpBlock())
            if (line.startsWith ("browserTrackRow\t"))
            {
                const auto fields = juce::StringArray::fromTokens (line, "\t", {});

                for (int i = 3; i < fields.size(); ++i)
                    if (fields[i].startsWith ("Title="))
                        found[fields[i].fromFirstOccurrenceOf ("=", false, false).trim()] = placeOf (fields[2]);
            }

        return found;
    }

    juce::String describeScreen() const
    {
        juce::String text ("tree:");

        for (const auto& [name, place] : treeItems())
            text << " [" << name << "]";

        text << "\nrows:";

        for (const auto& [title, place] : rows())
            text << " [" << title << "]";

        text << "\nstub saw:";

        for (const auto& request : stub.getRequests())
            text << " " << request.method << " " << request.path;

        return text;
    }

    /** Clicks the tree item of the name (or, with opening, the arrow left of it that opens it)
        once it shows, once, and waits until done holds. */
    bool clickTreeItemAndWaitFor (const juce::String& name, const std::function<bool()>& done, bool opening = false)
    {
        if (! waitFor ([&] { return treeItems().count (name) > 0; }, 30))
            return false;

        const auto item = treeItems()[name];
        return click ({ opening ? item.x - 9 : item.x + 40, item.y, 1, item.height, true }) && waitFor (done, 60);
    }

    /** Clicks the dock's SoundCloud cell once the program's start is done, once, and waits until
        shown holds. The dock's cells are 96 pixels high from 12 pixels below its top; SoundCloud
        is the second. */
    bool clickSoundcloudCellAndWaitFor (const std::function<bool()>& shown)
    {
        if (! waitUntilInitialised())
            return false;

        const auto dock = readPlaces()["nodeDock"];
        return click ({ dock.x, dock.y + 12 + 96, dock.width, 96, true }) && waitFor (shown, 60);
    }

    /** The last value the control log holds for the alias. */
    juce::String latest (const juce::String& alias) const
    {
        juce::StringArray lines;
        lines.addLines (controlLog().loadFileAsString());

        for (int i = lines.size(); --i >= 0;)
        {
            const auto afterTime = lines[i].fromFirstOccurrenceOf (" ", false, false);

            if (afterTime.upToFirstOccurrenceOf (" ", false, false) == alias)
                return afterTime.fromFirstOccurrenceOf (" ", false, false);
        }

        return {};
    }

    static juce::String deckA (const juce::String& name) { return "fam(Player)[0x1]." + name; }

    /** The place of the window with the title on screen (xdotool), if one shows. */
    static std::optional<Place> windowPlace (const juce::String& title)
    {
        juce::ChildProcess tool;

        if (! tool.start (juce::StringArray { "sh", "-c", "xdotool search --onlyvisible --name '^" + title + "$' getwindowgeometry --shell | head -n 5" })
            || ! tool.waitForProcessToFinish (10000))
            return std::nullopt;

        juce::StringPairArray values;

        for (const auto& line : juce::StringArray::fromLines (tool.readAllProcessOutput()))
            values.set (line.upToFirstOccurrenceOf ("=", false, false), line.fromFirstOccurrenceOf ("=", false, false));

        if (values["WIDTH"].getIntValue() <= 0)
            return std::nullopt;

        return Place { values["X"].getIntValue(), values["Y"].getIntValue(), values["WIDTH"].getIntValue(), values["HEIGHT"].getIntValue(), true };
    }

    /** The address given to a second start, as the desktop hands over a link the browser followed. */
    bool secondStart (const juce::String& address)
    {
        juce::ChildProcess second;
        const auto command = juce::StringArray { "env", "HOME=" + home.getFullPathName(), "LANG=C", ZINDO_EXECUTABLE, address };
        return second.start (command, 0) && second.waitForProcessToFinish (60000);
    }

    JackServer jack;
    LoopbackHttpStub stub;
};

} // namespace

TEST_F (SoundcloudRoad, AnExploredTrackDraggedOntoDeckAPlaysFromTheServicesStream)
{
    ASSERT_NO_FATAL_FAILURE (serveSoundcloud());
    ASSERT_NO_FATAL_FAILURE (writeServiceSettings());

    ASSERT_NO_FATAL_FAILURE (startOnJack());
    ASSERT_TRUE (waitForWindow ({ "nodeDock", "playerDropZoneA", "playPauseSlotA", "centerCollectionZone" })) << output();
    ASSERT_TRUE (runTool ({ "xdotool", "search", "--name", "^Zindo [0-9]", "windowfocus" }));

    ASSERT_TRUE (clickSoundcloudCellAndWaitFor ([this] { return treeItems().count ("Explore") > 0; }))
        << "the SoundCloud cell shows no Explore folder\n" << describeScreen();

    // Explore opened lists the categories, a category clicked its tracks.
    ASSERT_TRUE (clickTreeItemAndWaitFor ("Explore", [this] { return treeItems().count ("Techno") > 0; }, true))
        << "Explore shows no category\n" << describeScreen();
    ASSERT_TRUE (clickTreeItemAndWaitFor ("Techno", [this] { return rows().count ("Loopback Tone") > 0 && rows().count ("Second Row") > 0; }))
        << "the category's tracks are not listed\n" << describeScreen();

    // The row dragged onto deck A, once, loads there.
    stub.clearRequests();
    ASSERT_TRUE (drag (rows()["Loopback Tone"], readPlaces()["playerDropZoneA"]));
    ASSERT_TRUE (waitFor ([this] { return latest (deckA ("TrackTitle")) == "Loopback Tone" && latest (deckA ("Loaded")) == "true"; }, 60))
        << "deck A: " << latest (deckA ("TrackTitle")) << " loaded " << latest (deckA ("Loaded")) << "\n" << describeScreen();

    // PLAY plays it: the deck's time runs on past two seconds.
    ASSERT_TRUE (click (readPlaces()["playPauseSlotA"]));
    ASSERT_TRUE (waitFor ([this] { return latest (deckA ("PlayPause")) == "true"; }, 30)) << "deck A does not play";
    EXPECT_TRUE (waitFor ([this] { return trackTimeMs (latest (deckA ("TrackElapsedTime"))).value_or (0) > 2000; }, 30))
        << "deck A's time stands at " << latest (deckA ("TrackElapsedTime"));

    // The deck read the track from the stub's stream, with the client's id.
    bool streamed = false;

    for (const auto& request : stub.getRequests())
        streamed = streamed
                   || (request.method == "GET" && juce::String (request.path).startsWith ("/sc/tracks/21/stream?")
                       && juce::String (request.path).contains ("client_id=sc-id"));

    EXPECT_TRUE (streamed) << describeScreen();
    EXPECT_EQ (kill (pid, 0), 0) << "the program ended\n" << output();
}

// A link to a SoundCloud track handed to a second start ("addremotetrack", as a web page's
// button sends it) with "loadAndPlay": the track, which the collection does not hold, is asked
// of the service by its id, comes into the collection with its stream and plays on deck A.
TEST_F (SoundcloudRoad, AnAddRemoteTrackAddressHandedToASecondStartPlaysTheTrackOnDeckA)
{
    ASSERT_NO_FATAL_FAILURE (serveSoundcloud());
    json ("/sc/tracks/21.json", R"({"id": 21, "title": "Loopback Tone", "streamable": true, "stream_url": ")" + stub.getAddress().toStdString()
                                    + R"(/sc/tracks/21/stream", "duration": 10000, "user": {"username": "dj-stub"}, "sharing": "public"})");
    ASSERT_NO_FATAL_FAILURE (writeServiceSettings());

    ASSERT_NO_FATAL_FAILURE (startOnJack());
    ASSERT_TRUE (waitForWindow ({ "nodeDock", "playerDropZoneA", "playPauseSlotA", "centerCollectionZone" })) << output();
    stub.clearRequests();

    ASSERT_TRUE (secondStart ("zindo://addremotetrack?service=SoundCloud&id=21&action=loadAndPlay"));
    EXPECT_TRUE (waitFor ([this] { return latest (deckA ("TrackTitle")) == "Loopback Tone" && latest (deckA ("Loaded")) == "true"; }, 60))
        << "deck A: " << latest (deckA ("TrackTitle")) << " loaded " << latest (deckA ("Loaded")) << "\n" << describeScreen();
    EXPECT_TRUE (waitFor ([this] { return latest (deckA ("PlayPause")) == "true"; }, 30)) << "deck A does not play";
    EXPECT_TRUE (waitFor ([this] { return trackTimeMs (latest (deckA ("TrackElapsedTime"))).value_or (0) > 2000; }, 30))
        << "deck A's time stands at " << latest (deckA ("TrackElapsedTime"));

    // The service was asked for the track by its id, and the deck read its stream.
    bool asked = false, streamed = false;

    for (const auto& request : stub.getRequests())
    {
        const juce::String path (request.path);
        asked = asked || (request.method == "GET" && path.startsWith ("/sc/tracks/21.json?") && path.contains ("client_id=sc-id"));
        streamed = streamed || (request.method == "GET" && path.startsWith ("/sc/tracks/21/stream?") && path.contains ("client_id=sc-id"));
    }

    EXPECT_TRUE (asked) << describeScreen();
    EXPECT_TRUE (streamed) << describeScreen();
    EXPECT_EQ (kill (pid, 0), 0) << "the program ended\n" << output();
}

// The tree header's refresh button on the SoundCloud drive lists the drive's folders again:
// the tree keeps the drive with its folders (not a bare "Cloud"), and a category still lists
// its tracks afterwards.
TEST_F (SoundcloudRoad, RefreshingTheDriveKeepsItsTreeAndItsListings)
{
    ASSERT_NO_FATAL_FAILURE (serveSoundcloud());
    ASSERT_NO_FATAL_FAILURE (writeServiceSettings());
    ASSERT_NO_FATAL_FAILURE (startOnJack());
    ASSERT_TRUE (waitForWindow ({ "nodeDock", "playerDropZoneA", "playPauseSlotA", "centerCollectionZone" })) << output();
    ASSERT_TRUE (runTool ({ "xdotool", "search", "--name", "^Zindo [0-9]", "windowfocus" }));

    ASSERT_TRUE (clickSoundcloudCellAndWaitFor ([this] { return treeItems().count ("Explore") > 0; }))
        << "the SoundCloud cell shows no Explore folder\n" << describeScreen();
    const auto refreshPlace = [this]
    {
        for (const auto& line : lastDumpBlock())
            if (line.startsWith ("remoteRefresh\t"))
                return placeOf (line.fromFirstOccurrenceOf ("\t", false, false));
        return Place {};
    };
    ASSERT_TRUE (waitFor ([&] { return refreshPlace().width > 0; }, 20)) << "no refresh button\n" << describeScreen();

    stub.clearRequests();
    ASSERT_TRUE (click (refreshPlace()));
    ASSERT_TRUE (waitFor ([this] { return ! stub.getRequests().empty() || treeItems().count ("Explore") > 0; }, 20));
    EXPECT_TRUE (waitFor ([this] { return treeItems().count ("Explore") > 0 && treeItems().count ("SoundCloud") > 0; }, 20))
        << "the tree lost the drive\n" << describeScreen();

    ASSERT_TRUE (clickTreeItemAndWaitFor ("Explore", [this] { return treeItems().count ("Techno") > 0; }, true)) << describeScreen();
    EXPECT_TRUE (clickTreeItemAndWaitFor ("Techno", [this] { return rows().count ("Loopback Tone") > 0; }))
        << "the category's tracks are not listed after the refresh\n" << describeScreen();
    EXPECT_EQ (kill (pid, 0), 0) << "the program ended\n" << output();
}

// What the service could not give is said, never shown as nothing: a category whose listing
// the service answers with an error tells the service, the code and what to do, and an
// "addremotetrack" link (its service spelt in lower case) for a track the service does not
// have says so and loads nothing.
TEST_F (SoundcloudRoad, AFailedListingAndATrackTheServiceDoesNotHaveAreToldToTheUser)
{
    ASSERT_NO_FATAL_FAILURE (serveSoundcloud());
    LoopbackHttpStub::Route broken;
    broken.status = 500;
    broken.body = "<html>down</html>";
    stub.setRoute ("/sc2/explore/Techno", broken);
    LoopbackHttpStub::Route gone;
    gone.status = 404;
    gone.body = R"({"errors": [{"error_message": "404 - Not Found"}]})";
    gone.contentType = "application/json";
    stub.setRoute ("/sc/tracks/404.json", gone);
    ASSERT_NO_FATAL_FAILURE (writeServiceSettings());

    ASSERT_NO_FATAL_FAILURE (startOnJack());
    ASSERT_TRUE (waitForWindow ({ "nodeDock", "playerDropZoneA", "playPauseSlotA", "centerCollectionZone" })) << output();
    ASSERT_TRUE (runTool ({ "xdotool", "search", "--name", "^Zindo [0-9]", "windowfocus" }));
    const auto trace = home.getChildFile ("trace.txt");
    const auto told = [&] (const juce::String& text) { return trace.loadFileAsString().contains (text); };

    stub.clearRequests();
    ASSERT_TRUE (secondStart ("zindo://addremotetrack?service=soundcloud&id=404&action=loadAndPlay"));
    EXPECT_TRUE (waitFor ([&] { return told ("SoundCloud: finding the track failed: the service answered with error 404. Check that the address is right."); }, 60))
        << trace.loadFileAsString().getLastCharacters (2000) << "\n" << describeScreen();
    EXPECT_NE (latest (deckA ("Loaded")), "true");
    EXPECT_TRUE (waitFor ([] { return runTool ({ "xdotool", "search", "--onlyvisible", "--name", "^error$" }); }, 30))
        << "no alert shows the failure";
    // Return is pressed once, when the dump lists the alert as a modal component: it takes the
    // keyboard as it enters its modal state.
    ASSERT_TRUE (waitFor ([this] { return lastBlockLines ("modalComponent\t").contains ("modalComponent\terror"); }, 30))
        << "the alert is not the modal component\n" << describeScreen();
    // Giving a window the focus is no act of the user's: the X server refuses it now and then
    // while the window is still being mapped, and it is asked again until it is taken.
    ASSERT_TRUE (waitFor ([] { return runTool ({ "xdotool", "search", "--onlyvisible", "--name", "^error$", "windowfocus" }); }, 30));
    ASSERT_TRUE (pressKeys ({ "Return" }));
    ASSERT_TRUE (waitFor ([] { return ! runTool ({ "xdotool", "search", "--onlyvisible", "--name", "^error$" }); }, 30));

    ASSERT_TRUE (clickSoundcloudCellAndWaitFor ([this] { return treeItems().count ("Explore") > 0; }))
        << "the SoundCloud cell shows no Explore folder\n" << describeScreen();
    ASSERT_TRUE (clickTreeItemAndWaitFor ("Explore", [this] { return treeItems().count ("Techno") > 0; }, true)) << describeScreen();
    const juce::String listing ("SoundCloud: the listing failed: the service answered with error 500. Try again later.");
    ASSERT_TRUE (clickTreeItemAndWaitFor ("Techno", [&] { return told (listing); })) << describeScreen();
    EXPECT_TRUE (waitFor ([] { return runTool ({ "xdotool", "search", "--onlyvisible", "--name", "^error$" }); }, 30))
        << "no alert shows the failure";
    EXPECT_TRUE (rows().empty());
    EXPECT_EQ (kill (pid, 0), 0) << "the program ended\n" << output();
}

// The login as a user makes it: with no login kept, opening the user's Stream asks for one in the
// service's form; its Connect button sends the desktop's browser to the authorisation page (a
// recording xdg-open first on the program's PATH); the page's answer comes back as the
// zindo://auth address a second start hands over, carrying the state the page was given. The
// program trades the code for a token at the stub, asks who the user is, closes the form and
// lists the user's stream.
TEST_F (SoundcloudRoad, TheStreamsLoginFormOpensThePageAndTheAnswerHandedOverLogsTheUserIn)
{
    FakeDesktopOpener opener;
    json ("/sc/oauth2/token", R"({"access_token": "sc-token", "scope": "non-expiring"})");
    json ("/sc/me.json", R"({"id": 7, "username": "dj-road", "track_count": 0})");
    json ("/sc/me/activities/tracks/affiliated.json", R"({"collection": [{"origin":
        {"id": 31, "title": "From My Stream", "streamable": true, "stream_url": ")" + stub.getAddress().toStdString() + R"(/sc/tracks/31/stream",
         "duration": 10000, "user": {"username": "dj-followed"}, "sharing": "public"}}]})");

    ASSERT_NO_FATAL_FAILURE (writeServiceSettings());

    ASSERT_NO_FATAL_FAILURE (startOnJack());
    ASSERT_TRUE (waitForWindow ({ "nodeDock", "centerCollectionZone" })) << output();
    ASSERT_TRUE (runTool ({ "xdotool", "search", "--name", "^Zindo [0-9]", "windowfocus" }));

    // The user's own stream needs a login: the service's form asks for one.
    std::optional<Place> form;
    ASSERT_NO_FATAL_FAILURE (openTheStreamsLoginForm (form));
    EXPECT_TRUE (opener.getCalls().empty()) << "the page opened before Connect was pressed";

    // Connect opens the authorisation page through the desktop.
    const auto opened = pressConnect (*form, opener);
    ASSERT_EQ (opened.size(), 1u) << "form at " << form->x << " " << form->y << " " << form->width << " " << form->height;
    ASSERT_EQ (opened[0].size(), 1);
    const juce::String page = opened[0][0];
    const auto pageStart = stub.getAddress() + "/sc/connect?client_id=sc-id&redirect_uri=";
    ASSERT_TRUE (page.startsWith (pageStart)) << page;
    EXPECT_TRUE (page.contains ("&response_type=code&")) << page;
    const auto state = page.fromFirstOccurrenceOf ("&state=", false, false).upToFirstOccurrenceOf ("&", false, false);
    const auto nonce = juce::URL::removeEscapeChars (state).fromLastOccurrenceOf ("nonce=", false, false);
    ASSERT_EQ (nonce.length(), 32) << page;
    EXPECT_TRUE (nonce.containsOnly ("0123456789abcdef")) << page;

    const auto exchanged = [this]
    {
        for (const auto& request : stub.getRequests())
            if (request.method == "POST" && request.path == "/sc/oauth2/token")
                return true;
        return false;
    };
    EXPECT_FALSE (exchanged()) << "a token asked for before the page answered";

    // An answer to another page (another nonce) does not fill the form.
    const auto took = [this]
    {
        int count = 0;

        for (const auto& line : juce::StringArray::fromLines (home.getChildFile ("trace.txt").loadFileAsString()))
            count += line.contains ("online service took zindo://auth/soundcloud/") ? 1 : 0;

        return count;
    };
    const auto otherState = state.replace (nonce, juce::String::repeatedString ("0", 32));
    ASSERT_NE (otherState, state);
    ASSERT_TRUE (secondStart ("zindo://auth/soundcloud/?code=forged&state=" + otherState));
    ASSERT_TRUE (waitFor ([&took] { return took() == 1; }, 30)) << home.getChildFile ("trace.txt").loadFileAsString();
    juce::Thread::sleep (500);
    EXPECT_FALSE (exchanged()) << "the answer to another page was traded";
    EXPECT_TRUE (windowPlace ("SoundCloud").has_value()) << "the form ended on the answer to another page";

    // The page's answer, as the browser follows the redirect and the desktop starts the program.
    ASSERT_TRUE (secondStart ("zindo://auth/soundcloud/?code=abc&state=" + state));

    ASSERT_TRUE (waitFor (exchanged, 30)) << describeScreen();
    // The form closed, the user's stream lists what the accounts the user follows posted.
    ASSERT_TRUE (waitFor ([this] { return rows().count ("From My Stream") > 0; }, 30)) << describeScreen();
    EXPECT_FALSE (windowPlace ("SoundCloud").has_value()) << "the login form still shows";

    // The code was traded first, then the user and the stream asked for with the token the trade gave.
    int exchange = -1, user = -1, stream = -1, index = 0;

    for (const auto& request : stub.getRequests())
    {
        if (request.method == "POST" && request.path == "/sc/oauth2/token" && exchange < 0)
        {
            exchange = index;
            const juce::String body (request.body);
            EXPECT_TRUE (body.startsWith ("code=abc&client_id=sc-id&client_secret=sc-secret&")) << body;
            EXPECT_TRUE (body.contains ("&grant_type=authorization_code")) << body;
        }

        if (request.method == "GET" && request.path == "/sc/me.json?oauth_token=sc-token" && user < 0)
            user = index;

        if (request.method == "GET" && juce::String (request.path).startsWith ("/sc/me/activities/tracks/affiliated.json?oauth_token=sc-token&")
            && stream < 0)
            stream = index;

        ++index;
    }

    EXPECT_GE (exchange, 0) << describeScreen();
    EXPECT_GT (user, exchange) << describeScreen();
    EXPECT_GT (stream, exchange) << describeScreen();
    EXPECT_EQ (opener.getCalls().size(), 1u) << "the page opened once";
    EXPECT_EQ (kill (pid, 0), 0) << "the program ended\n" << output();
}

// The page's answer comes back while the login form shows, and the service refuses the code:
// the user is told which service failed, why and what to do, and the form stays for another try.
TEST_F (SoundcloudRoad, ACodeTheServiceRefusesWhileTheFormShowsIsToldAndTheFormStays)
{
    FakeDesktopOpener opener;
    LoopbackHttpStub::Route refused;
    refused.status = 500;
    refused.body = "<html>Internal error</html>";
    stub.setRoute ("/sc/oauth2/token", refused);
    ASSERT_NO_FATAL_FAILURE (writeServiceSettings());

    ASSERT_NO_FATAL_FAILURE (startOnJack());
    ASSERT_TRUE (waitForWindow ({ "nodeDock", "centerCollectionZone" })) << output();
    ASSERT_TRUE (runTool ({ "xdotool", "search", "--name", "^Zindo [0-9]", "windowfocus" }));

    std::optional<Place> form;
    ASSERT_NO_FATAL_FAILURE (openTheStreamsLoginForm (form));
    const auto opened = pressConnect (*form, opener);
    ASSERT_EQ (opened.size(), 1u);
    const juce::String page = opened[0][0];
    const auto state = page.fromFirstOccurrenceOf ("&state=", false, false).upToFirstOccurrenceOf ("&", false, false);
    ASSERT_TRUE (state.isNotEmpty()) << page;

    ASSERT_TRUE (secondStart ("zindo://auth/soundcloud/?code=abc&state=" + state));

    const juce::String told ("SoundCloud: the login failed: the service answered with error 500. Try again later.");
    const auto trace = [this] { return home.getChildFile ("trace.txt").loadFileAsString(); };
    ASSERT_TRUE (waitFor ([&] { return trace().contains (told); }, 60)) << trace();

    int exchanges = 0;

    for (const auto& request : stub.getRequests())
        exchanges += request.method == "POST" && request.path == "/sc/oauth2/token" ? 1 : 0;

    EXPECT_EQ (exchanges, 1) << describeScreen();
    EXPECT_TRUE (windowPlace ("SoundCloud").has_value()) << "the login form went with the refusal";
    EXPECT_EQ (kill (pid, 0), 0) << "the program ended\n" << output();
}

// A login whose form the user closed while the browser still showed the page: the page's answer,
// handed over by a second start, is traded while the service holds the token address without a
// word. The window answers all the while (a hovering drag over deck A), and once the request
// gives up the user is told which service failed, why and what to do.
TEST_F (SoundcloudRoad, ACodeHandedOverAfterTheFormClosedIsTradedWhileTheWindowKeepsAnswering)
{
    FakeDesktopOpener opener;
    LoopbackHttpStub::Route silent;
    silent.behaviour = LoopbackHttpStub::Behaviour::hold;
    stub.setRoute ("/sc/oauth2/token", silent);
    ASSERT_NO_FATAL_FAILURE (writeServiceSettings());

    ASSERT_NO_FATAL_FAILURE (startOnJack());
    ASSERT_TRUE (waitForWindow ({ "nodeDock", "centerCollectionZone", "playerDropZoneA" })) << output();
    ASSERT_TRUE (runTool ({ "xdotool", "search", "--name", "^Zindo [0-9]", "windowfocus" }));

    std::optional<Place> form;
    ASSERT_NO_FATAL_FAILURE (openTheStreamsLoginForm (form));

    // Connect opens the page; Cancel (under it, 274 pixels down the form's body) closes the form.
    const auto opened = pressConnect (*form, opener);
    ASSERT_EQ (opened.size(), 1u);
    const auto body = form->y + form->height - 324;
    const juce::String page = opened[0][0];
    const auto state = page.fromFirstOccurrenceOf ("&state=", false, false).upToFirstOccurrenceOf ("&", false, false);
    ASSERT_TRUE (state.isNotEmpty()) << page;
    ASSERT_TRUE (click ({ form->x + 20, body + 274, 260, 30, true }));
    ASSERT_TRUE (waitFor ([] { return ! windowPlace ("SoundCloud").has_value(); }, 30)) << "the form stays after Cancel";

    const auto probe = readPlaces()["playerDropZoneA"];
    ASSERT_GT (probe.width, 0);
    zindo::test::XdndSource hover;
    ASSERT_TRUE (hover.isOpen());

    const auto exchanging = [this]
    {
        for (const auto& request : stub.getRequests())
            if (request.method == "POST" && request.path == "/sc/oauth2/token")
                return true;
        return false;
    };
    ASSERT_TRUE (secondStart ("zindo://auth/soundcloud/?code=abc&state=" + state));
    ASSERT_TRUE (waitFor (exchanging, 30)) << describeScreen();

    // The service holds the exchange: the window still answers at once (one hover only: a later
    // one could read an answer left over from this one).
    const auto answered = hover.answerTime (probe.centreX(), probe.centreY(), std::chrono::seconds (3));
    std::cout << "[ figure ] a hovering drag answered in " << answered << " ms while the token address was silent\n";
    EXPECT_GT (answered, 0.0) << "the window waited on the token address";
    EXPECT_LT (answered, 1000.0);

    const juce::String told ("SoundCloud: the login failed: the service did not answer in time. Check the network connection and try again.");
    EXPECT_TRUE (waitFor ([&] { return home.getChildFile ("trace.txt").loadFileAsString().contains (told); }, 60))
        << home.getChildFile ("trace.txt").loadFileAsString();
    EXPECT_EQ (kill (pid, 0), 0) << "the program ended\n" << output();
}

// The SoundCloud drive greets a user who is not logged in with the welcome card; the Login
// button above the service's tree logs in: the service's form opens the authorisation page at
// once (a recording xdg-open), the page's answer handed over by a second start is traded for a
// token, and then the tree's header names the user and offers Logout while the drive shows the
// user's card.
TEST_F (SoundcloudRoad, TheWelcomeCardInvitesToConnectAndTheTreesLoginButtonLogsTheUserIn)
{
    FakeDesktopOpener opener;
    json ("/sc/oauth2/token", R"({"access_token": "sc-token", "scope": "non-expiring"})");
    json ("/sc/me.json", R"({"id": 7, "username": "dj-road", "permalink_url": "https://soundcloud.example/dj-road",
                             "followers_count": 12, "track_count": 3, "public_favorites_count": 4})");

    ASSERT_NO_FATAL_FAILURE (writeServiceSettings());

    ASSERT_NO_FATAL_FAILURE (startOnJack());
    ASSERT_TRUE (waitForWindow ({ "nodeDock", "centerCollectionZone" })) << output();
    ASSERT_TRUE (runTool ({ "xdotool", "search", "--name", "^Zindo [0-9]", "windowfocus" }));

    const auto lines = [this] (const juce::String& kind)
    {
        juce::StringArray found;

        for (const auto& line : lastDumpBlock())
            if (line.startsWith (kind + "\t"))
                found.add (line.fromFirstOccurrenceOf ("\t", false, false));

        return found;
    };
    const auto screen = [&] { return describeScreen() + "\nwelcome: " + lines ("remoteWelcome").joinIntoString (" | ") + "\ntexts: "
                                     + lines ("remoteWelcomeText").joinIntoString (" | ") + "\nbuttons: " + lines ("remoteWelcomeButton").joinIntoString (" | ")
                                     + "\nlogin: " + lines ("remoteLogin").joinIntoString (" | "); };

    // The SoundCloud cell shows the service's drive: the welcome card invites to connect.
    ASSERT_TRUE (clickSoundcloudCellAndWaitFor ([&] { return lines ("remoteWelcome").size() > 0; }))
        << "the SoundCloud cell shows no welcome card\n" << screen();
    EXPECT_TRUE (lines ("remoteWelcome")[0].startsWith ("anonymous\t")) << screen();
    EXPECT_TRUE (lines ("remoteWelcomeText").joinIntoString ("\n").contains (
        "Welcome to Soundcloud. Here you can search or explore. Connect to SoundCloud to enjoy full experience!")) << screen();
    EXPECT_TRUE (lines ("remoteWelcomeButton").joinIntoString ("\n").contains ("Connect to SoundCloud\t")) << screen();

    // The invitation's 400-pixel panel fits in the card.
    EXPECT_GE (placeOf (lines ("remoteWelcome")[0].fromFirstOccurrenceOf ("\t", false, false)).width, 400) << screen();

    // Above the tree: not logged in, and the Login button.
    ASSERT_TRUE (waitFor ([&] { return lines ("remoteLogin").size() > 0; }, 20)) << screen();
    const auto login = juce::StringArray::fromTokens (lines ("remoteLogin")[0], "\t", {});
    ASSERT_EQ (login.size(), 3) << screen();
    EXPECT_EQ (login[0], "Please, login.") << screen();
    EXPECT_EQ (login[1], "Login") << screen();

    // Login opens the service's form, which sends the desktop's browser to the authorisation page
    // at once.
    ASSERT_TRUE (click (placeOf (login[2])));
    const auto opened = opener.waitForCalls (1, 60000);

    ASSERT_EQ (opened.size(), 1u) << "Login opened no page\n" << screen();
    EXPECT_TRUE (waitFor ([&] { return windowPlace ("SoundCloud").has_value(); }, 20)) << "no login form shows";
    const juce::String page = opened[0][0];
    ASSERT_TRUE (page.startsWith (stub.getAddress() + "/sc/connect?client_id=sc-id&redirect_uri=")) << page;
    const auto state = page.fromFirstOccurrenceOf ("&state=", false, false).upToFirstOccurrenceOf ("&", false, false);
    ASSERT_TRUE (state.isNotEmpty()) << page;

    // The page's answer, as the browser follows the redirect and the desktop starts the program.
    ASSERT_TRUE (secondStart ("zindo://auth/soundcloud/?code=abc&state=" + state));

    const auto loggedIn = [&]
    {
        const auto now = lines ("remoteLogin");
        return now.size() > 0 && now[0].startsWith ("Logged as: dj-road\tLogout\t");
    };
    ASSERT_TRUE (waitFor (loggedIn, 30)) << "the tree's header does not name the user\n" << screen();
    EXPECT_FALSE (windowPlace ("SoundCloud").has_value()) << "the login form still shows";

    // The drive shows the user's card now.
    EXPECT_TRUE (waitFor ([&] { return lines ("remoteWelcome").size() > 0 && lines ("remoteWelcome")[0].startsWith ("user\t")
                                       && lines ("remoteWelcomeText").joinIntoString ("\n").contains ("dj-road\t"); }, 30))
        << screen();

    bool traded = false;

    for (const auto& request : stub.getRequests())
        traded = traded || (request.method == "POST" && request.path == "/sc/oauth2/token");

    EXPECT_TRUE (traded) << screen();
    EXPECT_EQ (opener.getCalls().size(), 1u) << "the page opened once";
    EXPECT_EQ (kill (pid, 0), 0) << "the program ended\n" << output();
}

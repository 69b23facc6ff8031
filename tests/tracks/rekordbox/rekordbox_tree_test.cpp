// The rekordbox tree opened through its registered scheme, with the real loading window on the
// test's own display: the nodes and rows, a missing file, damaged files with their one notice,
// Cancel halfway through a large file, a refresh, and the shown status text.
#include "RekordboxFixtures.h"

#include "tracks/xmltracks/rekordbox/RkbNodes.h"

#include "settings/PropertyValue.h"
#include "settings/SettingsManager.h"
#include "stuff/Questions.h"
#include "tracks/LibraryCommands.h"
#include "tracks/TracksSettingsProvider.h"
#include "stuff/RepositoryRegistry.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/TrackSources.h"

#include "support/GuiTest.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

using namespace tracks;
using namespace tracks::test;

namespace
{
class RekordboxTree : public zindo::test::GuiTest
{
protected:
    void SetUp() override
    {
        registerTrackSourceSchemes();
        LibraryReadingPause::setMilliseconds (0);
        stuff::setNoticeTeller ([this] (const stuff::Notice& notice) { notices.add (notice.text); });
        RkbLoadingProgressWindow::setWindowRunner ([this] (vice::ViceThreadWithProgressWindow& window)
        {
            titles.add (window.getTitle());
            if (onWindow)
                onWindow (window);
            window.runThread (5);
        });
        folder = temporary.getFile();
        folder.createDirectory();
    }

    void TearDown() override
    {
        root = nullptr;
        if (repository != nullptr)
            repository->close();
        repository = nullptr;
        RkbLoadingProgressWindow::setWindowRunner ({});
        stuff::setNoticeTeller ({});
        LibraryReadingPause::setMilliseconds (1);
        folder.deleteRecursively();
    }

    juce::File write (const juce::String& name, const std::string& text)
    {
        const auto file = folder.getChildFile (name);
        file.replaceWithData (text.data(), text.size());
        return file;
    }

    void open (const juce::File& file)
    {
        repository = stuff::findRepository (stuff::RepositoryRoot { "rekordbox-tracks", file.getFullPathName() }, true);
        ASSERT_NE (repository, nullptr);
        root = repository->getRootNode();
        ASSERT_NE (root, nullptr);
        root->loadChildren();
    }

    core::Ref<stuff::Node> child (stuff::Node& parent, const juce::String& name)
    {
        parent.loadChildren();
        for (int i = 0; i < parent.getNumChildren(); ++i)
            if (auto node = parent.getChildAt (i); node != nullptr && node->getName() == name)
                return node;
        return {};
    }

    std::vector<juce::String> childNames (stuff::Node& parent)
    {
        parent.loadChildren();
        std::vector<juce::String> names;
        for (int i = 0; i < parent.getNumChildren(); ++i)
            names.push_back (parent.getChildAt (i)->getName());
        return names;
    }

    int rowCount (const juce::String& name)
    {
        auto node = child (*root, name);
        return node != nullptr && node->getRows() != nullptr ? node->getRows()->getSize() : -1;
    }

    juce::TemporaryFile temporary;
    juce::File folder;
    core::Ref<stuff::Repository> repository;
    core::Ref<stuff::Node> root;
    juce::StringArray notices, titles;
    std::function<void (vice::ViceThreadWithProgressWindow&)> onWindow;
};
} // namespace

TEST_F (RekordboxTree, TheLibraryShowsAllTracksAndItsFoldersAndPlaylists)
{
    open (write ("rekordbox5.xml", rekordbox5Library()));
    EXPECT_EQ (titles, juce::StringArray ("Loading rekordbox Library..."));
    EXPECT_EQ (root->getName(), "import-rekordbox");
    EXPECT_EQ (childNames (*root), (std::vector<juce::String> { "All Tracks", "import-Rekordbox" }));
    EXPECT_EQ (rowCount ("All Tracks"), 6);
    EXPECT_TRUE (notices.isEmpty());

    auto playlists = child (*root, "import-Rekordbox");
    ASSERT_NE (playlists, nullptr);
    EXPECT_EQ (childNames (*playlists), (std::vector<juce::String> { "Folder", "Playlist1", "EmptyPlaylist" }));

    auto folderNode = child (*playlists, "Folder");
    auto sub = child (*folderNode, "Sub Playlist");
    ASSERT_NE (sub, nullptr);
    const auto rows = sub->getRows();
    ASSERT_EQ (rows->getSize(), 2);
    const auto firstId = static_cast<std::uint64_t> (sub->getId().getValue());
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ (rows->getRow (i)->getId().getValue(), firstId + static_cast<std::uint64_t> (i) + 1);
        EXPECT_EQ (rows->getRow (i)->getValue (TrackPropertyIds::trackNo).toDouble(), i + 1.0);
    }
    EXPECT_EQ (rows->getRow (0)->getValue (TrackPropertyIds::name).toString(), "Demo Track 1");
    EXPECT_EQ (child (*playlists, "EmptyPlaylist")->getRows()->getSize(), 0);

    // A refresh reads the file again and lists no row twice.
    root->refresh();
    root->loadChildren();
    EXPECT_EQ (rowCount ("All Tracks"), 6);
    EXPECT_EQ (titles.size(), 2);
    EXPECT_EQ (childNames (*child (*root, "import-Rekordbox")), (std::vector<juce::String> { "Folder", "Playlist1", "EmptyPlaylist" }));
}

TEST_F (RekordboxTree, AFileWithTracksAndNoPlaylistsShowsAllTracksAndAnEmptyPlaylistsRoot)
{
    const std::string text = "<?xml version=\"1.0\"?>\n<DJ_PLAYLISTS Version=\"1.0.0\"><COLLECTION Entries=\"2\">"
                             "<TRACK TrackID=\"1\" Name=\"a\"/><TRACK TrackID=\"2\" Name=\"b\"/></COLLECTION></DJ_PLAYLISTS>\n";
    open (write ("tracks-only.xml", text));
    EXPECT_EQ (rowCount ("All Tracks"), 2);
    EXPECT_TRUE (childNames (*child (*root, "import-Rekordbox")).empty());
    EXPECT_TRUE (notices.isEmpty());
}

TEST_F (RekordboxTree, AMissingFileShowsNoWindowAndNoNotice)
{
    open (folder.getChildFile ("absent.xml"));
    EXPECT_EQ (rowCount ("All Tracks"), 0);
    EXPECT_TRUE (childNames (*child (*root, "import-Rekordbox")).empty());
    EXPECT_TRUE (titles.isEmpty());
    EXPECT_TRUE (notices.isEmpty());
}

TEST_F (RekordboxTree, ADamagedFileShowsEmptyListsAndOneNoticeWithTheFileAndTheLine)
{
    const auto whole = rekordbox5Library();
    const std::pair<const char*, std::string> damaged[] = {
        { "cut.xml", whole.substr (0, whole.find ("Loop 4")) },
        { "subset.xml", "<?xml version=\"1.0\"?>\n<!DOCTYPE DJ_PLAYLISTS [<!ENTITY e \"x\">]>\n<DJ_PLAYLISTS/>" },
        { "latin1.xml", "<?xml version=\"1.0\"?>\n<DJ_PLAYLISTS>\n<COLLECTION><TRACK Name=\"\xe9t\xe9\"/></COLLECTION></DJ_PLAYLISTS>" },
    };

    for (const auto& [name, text] : damaged)
    {
        notices.clear();
        open (write (name, text));
        EXPECT_EQ (rowCount ("All Tracks"), 0) << name;
        EXPECT_TRUE (childNames (*child (*root, "import-Rekordbox")).empty()) << name;
        ASSERT_EQ (notices.size(), 1) << name;
        EXPECT_TRUE (notices[0].contains (name)) << notices[0];
        EXPECT_TRUE (notices[0].contains ("line")) << notices[0];
        root = nullptr;
        repository->close();
        repository = nullptr;
    }
}

TEST_F (RekordboxTree, CancelKeepsTheRowsReadAndACompletePlaylistTreeAndClosesAtOnce)
{
    std::string tracks;
    for (int i = 1; i <= 20000; ++i)
        tracks += "<TRACK TrackID=\"" + std::to_string (i) + "\" Name=\"Track " + std::to_string (i) + "\" Location=\"file://localhost/C:/m/"
                  + std::to_string (i) + ".mp3\"/>\n";
    const auto file = write ("large.xml", libraryWith (tracks, "<NODE Type=\"0\" Name=\"F\"><NODE Type=\"1\" Name=\"P\" KeyType=\"0\">"
                                                              "<TRACK Key=\"1\"/><TRACK Key=\"19999\"/></NODE></NODE>"));

    // A longer pause than the product's, so that the reading is still under way when Cancel
    // comes, however late a loaded machine runs the timer.
    LibraryReadingPause::setMilliseconds (50);
    std::atomic<double> cancelledAt { 0.0 };
    onWindow = [&cancelledAt] (vice::ViceThreadWithProgressWindow& window)
    {
        // Cancel as the window's button does, from the message loop the window runs.
        juce::Timer::callAfterDelay (30, [&window, &cancelledAt]
        {
            cancelledAt = juce::Time::getMillisecondCounterHiRes();
            window.userCancelled();
            window.signalThreadShouldExit();
        });
    };

    open (file);
    ASSERT_GT (cancelledAt.load(), 0.0) << "the reading ended before Cancel";
    const auto closedAfterMs = juce::Time::getMillisecondCounterHiRes() - cancelledAt.load();
    const auto rows = rowCount ("All Tracks");
    EXPECT_GT (rows, 0);
    EXPECT_LT (rows, 20000);
    EXPECT_LT (closedAfterMs, 2000.0);
    auto folderNode = child (*child (*root, "import-Rekordbox"), "F");
    ASSERT_NE (folderNode, nullptr);
    EXPECT_NE (child (*folderNode, "P"), nullptr);
    EXPECT_TRUE (notices.isEmpty());
}

TEST (RekordboxStatusText, ALongTitleShowsAsItsFirst47CharactersAndDots)
{
    const juce::String sixty = juce::String::repeatedString ("abcdefghij", 6);
    EXPECT_EQ (RkbLoadingProgressWindow::shownText (sixty), sixty.substring (0, 47) + "...");
    EXPECT_EQ (RkbLoadingProgressWindow::shownText (sixty.substring (0, 50)), sixty.substring (0, 50));
}

TEST_F (RekordboxTree, TheTutorialCopiesThePathKeepsItsSettingAndOnlyItsExportButtonsExport)
{
    settings::SettingsManager store;
    TracksSettingsProvider provider;
    store.registerProvider (provider);
    const juce::File collection ("/home/u/Music/main.zindodb");

    RkbExportTutorialComponent tutorial (collection, &store);
    EXPECT_EQ (tutorial.getWidth(), 832);
    EXPECT_FALSE (tutorial.getDontShowToggle().getToggleState()) << "the setting shows the tutorial at first";

    tutorial.getCopyPathButton().triggerClick();
    zindo::test::runMessageLoopFor (50);
    EXPECT_EQ (juce::SystemClipboard::getTextFromClipboard(), "/home/u/Music/main.xml");
    EXPECT_EQ (tutorial.getMessageLabel().getText(), "Path : \"/home/u/Music/main.xml\" has been copied to clipboard.");

    tutorial.getDontShowToggle().triggerClick();
    zindo::test::runMessageLoopFor (50);
    EXPECT_FALSE (store.getProperty (TracksSettingsProvider::showRekordboxExportTutorial).getBool());

    // A click on the picture's caption clicks the toggle.
    const juce::MouseEvent caption (juce::Desktop::getInstance().getMainMouseSource(), { 100.0f, 610.0f }, {}, 1.0f, 0.0f, 0.0f,
                                    0.0f, 0.0f, &tutorial, &tutorial, juce::Time::getCurrentTime(), { 100.0f, 610.0f },
                                    juce::Time::getCurrentTime(), 1, false);
    tutorial.mouseUp (caption);
    zindo::test::runMessageLoopFor (50);
    EXPECT_TRUE (store.getProperty (TracksSettingsProvider::showRekordboxExportTutorial).getBool());

    int result = -1;
    tutorial.onResult = [&result] (int r) { result = r; };
    tutorial.getInstallButton().setEnabled (false); // never opens a browser here
    tutorial.getCopyPathButton().triggerClick();
    zindo::test::runMessageLoopFor (50);
    EXPECT_EQ (result, -1) << "Copy XML path does not export";
    for (int i = 0; i < 2; ++i)
    {
        result = -1;
        tutorial.getExportButton (i).triggerClick();
        zindo::test::runMessageLoopFor (50);
        EXPECT_EQ (result, 1) << i;
    }
    store.unregisterProvider (provider);
}

TEST_F (RekordboxTree, TheTutorialWindowAnswersOneForAnExportAndZeroWhenClosed)
{
    RkbExportTutorialWindow::setPresenter ({});
    for (const int answer : { 1, 0 })
    {
        juce::Timer::callAfterDelay (200, [answer]
        {
            auto* modal = juce::Component::getCurrentlyModalComponent();
            auto* window = dynamic_cast<juce::DocumentWindow*> (modal);
            ASSERT_NE (window, nullptr);
            EXPECT_EQ (window->getName(), "rekordbox sync");
            if (answer == 1)
                dynamic_cast<RkbExportTutorialComponent*> (window->getContentComponent())->getExportButton (0).triggerClick();
            else
                window->closeButtonPressed();
        });
        EXPECT_EQ (RkbExportTutorialWindow::show (juce::File ("/tmp/c.zindodb")), answer);
    }
}

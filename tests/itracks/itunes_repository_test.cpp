// The iTunes repository on library files written by python3 plistlib: the tree it shows, the
// full read behind the real progress window (on the test's own display), cancel, reload, the
// notice for a damaged file, the rows' values and the playing mark, and the library setting.

#include "ITunesFixtures.h"

#include "itracks/ITunesNodes.h"
#include "itracks/ITunesRepository.h"
#include "itracks/ITunesStatusItems.h"
#include "itracks/ItracksSettingsProvider.h"

#include "settings/SettingDescriptor.h"
#include "settings/SettingsManager.h"
#include "stuff/Questions.h"
#include "lube/types/ObjectType.h"
#include "tracks/ArtworkObject.h"
#include "tracks/MediaFileInfo.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/TrackStatus.h"

#include "support/GuiTest.h"
#include "support/MessageLoop.h"
#include "support/OpenWatch.h"
#include "tracks/MediaFixtures.h"

#include <gtest/gtest.h>

#include <fstream>

#include <sys/inotify.h>
#include <unistd.h>
#include <string>
#include <vector>

using namespace itracks;
using namespace tracks::TrackPropertyIds;

namespace
{
class ITunesRepositoryTest : public zindo::test::GuiTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (fixtures.isWritten());
        stuff::setNoticeTeller ([this] (const stuff::Notice& notice) { notices.add (notice.text); });
        ITunesLibraryProxy::setWindowRunner ([this] (vice::ViceThreadWithProgressWindow& window) {
            titles.add (window.getTitle());
            musicRowsWhileReading.push_back (musicRows());
            if (onWindow)
                onWindow (window);
            window.runThread (5);
        });
    }

    void TearDown() override
    {
        if (repository != nullptr)
            repository->close();
        repository = nullptr;
        ITunesLibraryProxy::setWindowRunner ({});
        stuff::setNoticeTeller ({});
    }

    void open (const juce::File& file)
    {
        repository = core::Ref<ITunesRepository> (new ITunesRepository ("iTunes"));
        ASSERT_TRUE (repository->open (stuff::RepositoryRoot { "itunes-tracks", file.getFullPathName() }));
    }

    core::Ref<stuff::Node> node (const juce::String& path) { return repository->findNode (stuff::Path (path)); }

    std::vector<std::string> childNames (const juce::String& path)
    {
        std::vector<std::string> names;
        auto n = node (path);
        if (n == nullptr)
            return names;
        n->loadChildren();
        for (int i = 0; i < n->getNumChildren(); ++i)
            names.push_back (n->getChildAt (i)->getName().toStdString());
        return names;
    }

    int musicRows() const
    {
        auto* proxy = repository != nullptr ? repository->getProxy() : nullptr;
        return proxy != nullptr && proxy->getMusicList() != nullptr ? proxy->getMusicList()->getSize() : -1;
    }

    zindo::test::ITunesFixtures fixtures;
    core::Ref<ITunesRepository> repository;
    juce::StringArray notices, titles;
    std::vector<int> musicRowsWhileReading;
    std::function<void (vice::ViceThreadWithProgressWindow&)> onWindow;
};

/** Whether a file was opened for writing (and closed) or changed since the watch began. */
class WriteWatch
{
public:
    explicit WriteWatch (const juce::File& file) : fd (inotify_init1 (IN_NONBLOCK | IN_CLOEXEC))
    {
        if (fd >= 0)
            inotify_add_watch (fd, file.getFullPathName().toRawUTF8(), IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB);
    }
    ~WriteWatch()
    {
        if (fd >= 0)
            ::close (fd);
    }
    bool wasWritten() const
    {
        alignas (inotify_event) char events[4096];
        return fd < 0 || ::read (fd, events, sizeof (events)) > 0;
    }

private:
    int fd;
};

std::vector<std::int64_t> rowIds (stuff::NodeRows& rows)
{
    std::vector<std::int64_t> ids;
    for (int i = 0; i < rows.getSize(); ++i)
        ids.push_back (static_cast<std::int64_t> (rows.getRow (i)->getId().getValue()));
    return ids;
}
} // namespace

TEST_F (ITunesRepositoryTest, TheTreeShowsMusicAndTheVisiblePlaylistsWithTheirImages)
{
    open (fixtures["iTunes Music Library.xml"]);
    EXPECT_EQ (childNames ("/"), (std::vector<std::string> { "Music", "Playlists" }));
    EXPECT_EQ (childNames ("/Playlists"), (std::vector<std::string> { "Downloaded", "Recently Added", "Folder A", "Playlist D", "Music",
                                                                     "Downloaded (1)", "Downloaded (2)", "Downloaded (3)" }));
    EXPECT_EQ (childNames ("/Playlists/Folder A"), (std::vector<std::string> { "Folder B", "Playlist C" }));
    EXPECT_EQ (childNames ("/Playlists/Folder A/Folder B"), (std::vector<std::string> { "Playlist A", "Playlist B" }));
    EXPECT_TRUE (titles.isEmpty()) << "the tree is read without the window";
    EXPECT_TRUE (notices.isEmpty());

    const auto music = node ("/Music"), musicList = node ("/Playlists/Music"), other = node ("/Playlists/Playlist D");
    const auto folder = node ("/Playlists/Folder A"), smart = node ("/Playlists/Recently Added");
    ASSERT_TRUE (music != nullptr && musicList != nullptr && other != nullptr && folder != nullptr && smart != nullptr);
    EXPECT_NE (dynamic_cast<ITunesCollectionContentNode*> (music.get()), nullptr);
    EXPECT_NE (dynamic_cast<ITunesPlaylistNode*> (musicList.get()), nullptr);
    EXPECT_NE (dynamic_cast<ITunesPlaylistFolderNode*> (folder.get()), nullptr);
    EXPECT_EQ (other->getId(), lube::Id (186));

    // Own dock images for a playlist named "Music", apart from the content node's and from
    // other playlists'; folders share the "Playlists" pair.
    EXPECT_FALSE (musicList->getFirstImage() == music->getFirstImage());
    EXPECT_FALSE (musicList->getFirstImage() == other->getFirstImage());
    EXPECT_TRUE (folder->getFirstImage() == node ("/Playlists")->getFirstImage());
    EXPECT_FALSE (musicList->getFirstImage().isNull());

    // The smart image, the list image and the folder image are three different pictures.
    const auto picture = [] (const core::Ref<stuff::Node>& n) {
        juce::Image image (juce::Image::ARGB, 16, 16, true);
        juce::Graphics g (image);
        n->getIcon (0)->getDrawable()->drawWithin (g, { 0.0f, 0.0f, 16.0f, 16.0f }, juce::RectanglePlacement::centred, 1.0f);
        juce::MemoryOutputStream png;
        juce::PNGImageFormat().writeImageToStream (image, png);
        return png.getMemoryBlock();
    };
    ASSERT_TRUE (smart->getIcon (0) != nullptr && other->getIcon (0) != nullptr && folder->getIcon (0) != nullptr);
    EXPECT_NE (picture (smart), picture (other));
    EXPECT_NE (picture (folder), picture (other));
    EXPECT_EQ (picture (musicList), picture (other));
}

TEST_F (ITunesRepositoryTest, AListOpenedFirstReadsTheLibraryOnceBehindTheWindow)
{
    zindo::test::OpenWatch otherFiles (fixtures["Music Library.xml"]);
    const WriteWatch written (fixtures["iTunes Music Library.xml"]);
    open (fixtures["iTunes Music Library.xml"]);

    auto rows = node ("/Playlists/Playlist D")->getRows();
    ASSERT_EQ (titles, juce::StringArray ("Loading iTunes Library."));
    EXPECT_EQ (musicRowsWhileReading, (std::vector<int> { 0 })) << "the music list is filled only after the thread";
    EXPECT_EQ (rowIds (*rows), (std::vector<std::int64_t> { 187, 188, 189 }));
    for (int i = 0; i < rows->getSize(); ++i)
        EXPECT_EQ (rows->getRow (i)->getValue (trackNo).toDouble(), i + 1.0);

    // "Music" afterwards reads nothing again.
    auto music = node ("/Music")->getRows();
    EXPECT_EQ (titles.size(), 1);
    ASSERT_EQ (music->getSize(), 6);
    EXPECT_EQ (music->getRow (0)->getId(), lube::Id (0xA1B2C3D4000000BBull));
    EXPECT_EQ (music->getRow (0)->getValue (producer).toString(), "Angus Young, Bon Scott & Malcolm Young");
    EXPECT_DOUBLE_EQ (music->getRow (0)->getValue (duration).toDouble(), 208.11);
    EXPECT_EQ (music->getRow (0)->getValue (fileType).toDouble(), 4.0);
    EXPECT_EQ (music->getRow (5)->getValue (rating).toDouble(), 255.0);

    // A Windows location stays a path that names no file here: the row is a missing track.
    auto* first = dynamic_cast<tracks::Track*> (music->getRow (0));
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (first->getValue (fullpath).toString(), "Z:/Music/AC DC/Highway to Hell/01 Highway to Hell.m4a");
    EXPECT_FALSE (first->getFile().exists());

    // A playlist opened after the read is filled at once, without a window.
    EXPECT_EQ (rowIds (*node ("/Playlists/Downloaded (3)")->getRows()), (std::vector<std::int64_t> { 114 }));
    EXPECT_EQ (titles.size(), 1);
    EXPECT_FALSE (otherFiles.wasOpened());
    EXPECT_FALSE (written.wasWritten()) << "the library file is only ever read";
}

TEST_F (ITunesRepositoryTest, ThePlayingPropertyShowsAndTakesAwayThePlayingMark)
{
    // The collection modules register the mark as the program starts.
    tracks::TrackStatusFactory::getInstance()->registerItem (new PlayingTrackStatusItem());
    open (fixtures["iTunes Music Library.xml"]);
    auto music = node ("/Music")->getRows();
    auto* row = dynamic_cast<tracks::Track*> (music->getRow (1));
    ASSERT_NE (row, nullptr);

    EXPECT_FALSE (row->getStatus().contains (6));
    row->setProperty ("playing", lube::Value());
    EXPECT_TRUE (row->getStatus().contains (6));
    row->removeProperty ("playing");
    EXPECT_FALSE (row->getStatus().contains (6));
    row->setProperty ("other", lube::Value());
    EXPECT_FALSE (row->getStatus().contains (6));
}

TEST_F (ITunesRepositoryTest, CancelKeepsTheTracksReadSoFarAndReadsNoEntries)
{
    juce::TemporaryFile large (".xml");
    juce::ChildProcess python;
    ASSERT_TRUE (python.start (juce::StringArray { "python3", ZINDO_ITUNES_FIXTURES, "large", large.getFile().getFullPathName(), "20000" }));
    ASSERT_TRUE (python.waitForProcessToFinish (120000));
    open (large.getFile());
    ASSERT_FALSE (childNames ("/Playlists").empty());

    struct CancelWhenStarted final : juce::Timer
    {
        explicit CancelWhenStarted (vice::ViceThreadWithProgressWindow& w) : window (w) { startTimer (1); }
        void timerCallback() override
        {
            if (window.getProgress() > 0.05 && window.getWindow().getButton (0) != nullptr)
            {
                stopTimer();
                window.getWindow().getButton (0)->triggerClick();
            }
        }
        vice::ViceThreadWithProgressWindow& window;
    };
    std::unique_ptr<CancelWhenStarted> canceller;
    onWindow = [&] (vice::ViceThreadWithProgressWindow& window) { canceller = std::make_unique<CancelWhenStarted> (window); };

    auto crate = node ("/Playlists/Crate 0")->getRows();
    canceller.reset();
    EXPECT_EQ (crate->getSize(), 0);
    const auto kept = musicRows();
    EXPECT_GT (kept, 0);
    EXPECT_LT (kept, 20000);

    // Later openings do not read again.
    onWindow = nullptr;
    EXPECT_EQ (node ("/Music")->getRows()->getSize(), kept);
    EXPECT_EQ (node ("/Playlists/Crate 1")->getRows()->getSize(), 0);
    EXPECT_EQ (titles.size(), 1);
}

TEST_F (ITunesRepositoryTest, ReloadRebuildsTheTreeFromTheEditedFileWithNothingTwice)
{
    juce::TemporaryFile copy (".xml");
    ASSERT_TRUE (fixtures["iTunes Music Library.xml"].copyFileTo (copy.getFile()));
    open (copy.getFile());
    EXPECT_EQ (node ("/Music")->getRows()->getSize(), 6);
    ASSERT_EQ (titles.size(), 1);

    // The file changes: "Playlist D" is renamed, and the list is read again.
    auto text = copy.getFile().loadFileAsString();
    ASSERT_TRUE (copy.getFile().replaceWithText (text.replace ("<string>Playlist D</string>", "<string>Playlist E</string>")));

    // The browser's pane for the root shows the root's own editor, and no other node's.
    auto* root = node ("/").get();
    ITunesRootContentPane pane;
    pane.setSize (600, 300);
    EXPECT_FALSE (pane.canEdit (node ("/Music").get()));
    ASSERT_TRUE (pane.canEdit (root));
    auto* editor = dynamic_cast<ITunesRootNodeEditor*> (pane.getShownEditor());
    ASSERT_NE (editor, nullptr);
    EXPECT_TRUE (root->isContentEditorOf (editor));
    EXPECT_EQ (editor->getBounds(), pane.getLocalBounds());
    auto* button = editor->getTitleBar().getReloadButton();
    ASSERT_NE (button, nullptr);
    EXPECT_EQ (button->getTooltip(), "Reload");
    EXPECT_EQ (button->getHeight(), 20);
    EXPECT_EQ (button->getWidth(), 31);
    EXPECT_EQ (button->getY(), 4);
    button->triggerClick();
    zindo::test::runMessageLoopFor (50);

    // The reloaded tree's root gets an editor of its own; the one clicked goes after its click.
    ASSERT_TRUE (pane.canEdit (node ("/").get()));
    ASSERT_NE (pane.getShownEditor(), nullptr);
    zindo::test::runMessageLoopFor (20);

    const auto names = childNames ("/Playlists");
    EXPECT_EQ (std::count (names.begin(), names.end(), "Playlist E"), 1);
    EXPECT_EQ (std::count (names.begin(), names.end(), "Playlist D"), 0);
    EXPECT_EQ (std::count (names.begin(), names.end(), "Downloaded (1)"), 1);
    EXPECT_EQ (names.size(), 8u);

    EXPECT_EQ (node ("/Music")->getRows()->getSize(), 6);
    EXPECT_EQ (rowIds (*node ("/Playlists/Playlist E")->getRows()), (std::vector<std::int64_t> { 187, 188, 189 }));

    // The command answers OK on the repository it is given.
    const auto status = ReloadCommand (nullptr, repository.get()).execute();
    ASSERT_NE (status, nullptr);
    EXPECT_TRUE (status->isOk());
    EXPECT_EQ (dynamic_cast<lube::Status*> (status.get())->getMessage(), "OK");
    EXPECT_EQ (childNames ("/Playlists").size(), 8u);
}

TEST_F (ITunesRepositoryTest, ADamagedLibraryShowsEmptyListsAndOneNotice)
{
    for (const char* name : { "cut.xml", "not-well-formed.xml", "not-utf8.xml", "subset.xml" })
    {
        SCOPED_TRACE (name);
        notices.clear();
        titles.clear();
        open (fixtures[name]);
        EXPECT_TRUE (childNames ("/Playlists").empty());
        ASSERT_EQ (notices.size(), 1);
        EXPECT_TRUE (notices[0].startsWith ("The iTunes library \"" + fixtures[name].getFullPathName() + "\" could not be read: line "))
            << notices[0];

        // Repaints ask for the rows again and again: the file known unreadable, nothing is read
        // and nothing more is told.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ (node ("/Music")->getRows()->getSize(), 0);
        EXPECT_TRUE (titles.isEmpty());
        EXPECT_EQ (notices.size(), 1);
        repository->close();
    }

    // No library is no error.
    notices.clear();
    open (fixtures.getFolder().getChildFile ("missing.xml"));
    EXPECT_EQ (childNames ("/"), (std::vector<std::string> { "Music", "Playlists" }));
    EXPECT_TRUE (childNames ("/Playlists").empty());
    EXPECT_EQ (node ("/Music")->getRows()->getSize(), 0);
    EXPECT_TRUE (notices.isEmpty());
}

TEST_F (ITunesRepositoryTest, TitlesAreCutAfterFiftyCharacters)
{
    const juce::String fifty = juce::String::repeatedString ("a", 50), fiftyOne = juce::String::repeatedString ("b", 51);
    EXPECT_EQ (ITunesLoadingProgressWindow::shownTitle (fifty), fifty);
    EXPECT_EQ (ITunesLoadingProgressWindow::shownTitle (fiftyOne), juce::String::repeatedString ("b", 47) + "...");
}

TEST (ITunesLibrarySetting, IsStoredUnderItsNameAndTakesOverTheFormerOne)
{
    settings::SettingsManager store;
    itracks_settings::ItracksSettingsProvider provider;
    store.registerProvider (provider);
    const auto& descriptor = store.getDescriptor (0x1000);
    EXPECT_EQ (descriptor.getName(), "itunesLibraryFile");
    EXPECT_EQ (descriptor.getGroup(), "General");
    EXPECT_NE (dynamic_cast<settings::FilePropertyEditor*> (descriptor.getEditor()), nullptr);
    EXPECT_EQ (store.getProperty (0x1000).getString(),
               juce::File::getSpecialLocation (juce::File::userMusicDirectory).getFullPathName() + "/iTunes/iTunes Music Library.xml");

    juce::PropertySet file;
    file.setValue ("iTunes Library File", "/home/dj/old/iTunes Music Library.xml");
    store.loadFrom (file);
    EXPECT_EQ (store.getProperty (0x1000).getString(), "/home/dj/old/iTunes Music Library.xml");
    store.storeTo (file);
    EXPECT_EQ (file.getValue ("itunesLibraryFile"), "/home/dj/old/iTunes Music Library.xml");
    EXPECT_FALSE (file.containsKey ("iTunes Library File"));

    // The new name wins over a former entry left beside it.
    file.setValue ("iTunes Library File", "/stale.xml");
    store.loadFrom (file);
    EXPECT_EQ (store.getProperty (0x1000).getString(), "/home/dj/old/iTunes Music Library.xml");
}

TEST_F (ITunesRepositoryTest, ALibraryDamagedAfterItsTreeWasReadIsToldOfByTheFullRead)
{
    juce::TemporaryFile copy (".xml");
    ASSERT_TRUE (fixtures["iTunes Music Library.xml"].copyFileTo (copy.getFile()));
    open (copy.getFile());
    ASSERT_EQ (childNames ("/Playlists").size(), 8u);

    // Cut in the middle of a track before the tracks are read: nothing of them is shown.
    const auto text = copy.getFile().loadFileAsString();
    ASSERT_TRUE (copy.getFile().replaceWithText (text.substring (0, text.indexOf ("Touch Too Much"))));
    EXPECT_EQ (node ("/Playlists/Playlist D")->getRows()->getSize(), 0);
    EXPECT_EQ (node ("/Music")->getRows()->getSize(), 0);
    EXPECT_EQ (titles.size(), 1);
    ASSERT_EQ (notices.size(), 1);
    EXPECT_TRUE (notices[0].contains ("could not be read: line ")) << notices[0];
}

TEST_F (ITunesRepositoryTest, ALargeLibrarysTreeIsReadBehindTheWindowAndCancelLeavesItEmpty)
{
    // The bound made small, so that the libraries here count as large ones.
    ITunesLibraryProxy::setLargestTreeReadInPlace (1024);
    open (fixtures["iTunes Music Library.xml"]);
    EXPECT_EQ (titles, juce::StringArray ("Loading iTunes Library."));
    EXPECT_EQ (childNames ("/Playlists").size(), 8u);
    repository->close();

    // Cancelled while it reads: no playlists at all, and no notice (the user chose it).
    juce::TemporaryFile large (".xml");
    juce::ChildProcess python;
    ASSERT_TRUE (python.start (juce::StringArray { "python3", ZINDO_ITUNES_FIXTURES, "large", large.getFile().getFullPathName(), "20000" }));
    ASSERT_TRUE (python.waitForProcessToFinish (120000));
    onWindow = [] (vice::ViceThreadWithProgressWindow& window) {
        juce::MessageManager::callAsync ([&window] {
            if (auto* button = window.getWindow().getButton (0))
                button->triggerClick();
        });
    };
    open (large.getFile());
    ITunesLibraryProxy::setLargestTreeReadInPlace (0);
    EXPECT_EQ (titles.size(), 2);
    EXPECT_TRUE (childNames ("/Playlists").empty());
    EXPECT_TRUE (notices.isEmpty());
}

// Music.app's library with its locations moved to a folder of real MP3 files: two carry a cover
// in their tags, one carries none, and the fourth is not there.
TEST_F (ITunesRepositoryTest, ARowsArtworkIsReadFromTheTagsOfItsFileWhenFirstAskedFor)
{
    tracks::test::TempFolder media;
    const auto song = [&media] (const juce::String& name, int width, int height) {
        const auto file = media.write (name + ".mp3", tracks::test::makeMp3 (20));
        if (width == 0)
            return;
        const auto cover = media.write (name + ".png", tracks::test::makePicture (width, height));
        tracks::MediaFileInfo writer (file.getFullPathName(), false);
        writer.setWriteThrough (true);
        EXPECT_TRUE (writer.tagger != nullptr && writer.tagger->writeArtwork (cover, {}));
    };
    song ("Intro", 200, 100);
    song (juce::CharPointer_UTF8 ("Caf\xc3\xa9 del Mar"), 0, 0);
    song (juce::CharPointer_UTF8 ("\xd0\x9a\xd0\xb8\xd0\xbd\xd0\xbe"), 60, 120);

    const auto library = media.file ("Music Library.xml");
    ASSERT_TRUE (library.replaceWithText (fixtures["Music Library.xml"].loadFileAsString().replace (
        "file:///Users/u/Music/Music/Media.localized/Music/", "file://" + media.get().getFullPathName() + "/")));
    open (library);

    // "WxH" of the picture, "empty" for the empty artwork.
    const auto sizeOf = [] (const lube::Value& value) {
        const auto object = value.getObjectRef<tracks::ArtworkObject>();
        return object == nullptr ? juce::String ("no artwork object")
               : object->isEmpty() ? juce::String ("empty")
                                   : juce::String (object->getWidth()) + "x" + juce::String (object->getHeight());
    };
    const auto loaded = [&sizeOf] (stuff::Row* row) {
        auto* track = dynamic_cast<tracks::Track*> (row);
        lube::Value artwork;
        if (track != nullptr)
            track->getArtwork (artwork);
        return sizeOf (artwork);
    };

    auto music = node ("/Music")->getRows();
    ASSERT_EQ (music->getSize(), 4);
    auto* intro = music->getRow (0);
    EXPECT_EQ (sizeOf (intro->getValue (artwork)), "empty") << "showing the list reads no file";

    struct Listener : stuff::RowListener
    {
        void rowPropertyChanged (stuff::Row*, lube::Id id, const lube::Value&) override { changed.push_back (id.getValue()); }
        std::vector<std::uint64_t> changed;
    } listener;
    intro->addRowListener (&listener);
    EXPECT_EQ (loaded (intro), "100x50") << "kept as the collection keeps artwork: within 100 by 100";
    EXPECT_EQ (sizeOf (intro->getValue (artwork)), "100x50");
    const auto kept = intro->getValue (artwork).getObjectRef<tracks::ArtworkObject>();
    EXPECT_EQ (loaded (intro), "100x50");
    EXPECT_EQ (intro->getValue (artwork).getObjectRef<tracks::ArtworkObject>(), kept) << "read once";
    intro->removeRowListener (&listener);
    EXPECT_EQ (listener.changed, std::vector<std::uint64_t> { 27 });

    std::vector<juce::String> shown;
    for (int i = 1; i < music->getSize(); ++i)
        shown.push_back (loaded (music->getRow (i)));
    EXPECT_EQ (shown, (std::vector<juce::String> { "empty", "50x100", "empty" })) << "none in the tags, a cover, no file";

    // A playlist's entries read their own files' tags.
    auto set = node ("/Playlists/Crates/Set")->getRows();
    ASSERT_EQ (set->getSize(), 2);
    EXPECT_EQ (loaded (set->getRow (0)), "50x100");
    EXPECT_EQ (loaded (set->getRow (1)), "empty");

    // A Windows library's drive-letter locations name no file here: no artwork, nothing said.
    repository->close();
    open (fixtures["iTunes Music Library.xml"]);
    music = node ("/Music")->getRows();
    ASSERT_EQ (music->getSize(), 6);
    for (int i = 0; i < music->getSize(); ++i)
        EXPECT_EQ (loaded (music->getRow (i)), "empty") << i;
    EXPECT_TRUE (notices.isEmpty()) << notices.joinIntoString ("\n");
}

// The track maintenance commands on a real collection file: the played marks reset, the tags
// written back into the files, and the rekordbox sync with and without its tutorial.

#include "CollectionFixture.h"
#include "HookedCollectionInput.h"
#include "tracks/MediaFixtures.h"
#include "tracks-db/CollectionTracks.h"

#include "settings/SettingsManager.h"
#include "support/MessageLoop.h"
#include "tracks/LibraryCommands.h"
#include "tracks/TracksSettingsProvider.h"
#include "vmod/CollectionInputPort.h"
#include "vmod/RekordboxExport.h"
#include "vmod/TrackMaintenanceCommands.h"
#include "vmod/TrackStatusItems.h"
#include "vmod/TreeStrips.h"
#include "itracks/ITunesNodes.h"
#include "itracks/ItracksSettingsProvider.h"
#include "settings/PropertyEditor.h"
#include "stuff/AtomicRepositoryEditor.h"
#include "stuff/Browser.h"
#include "stuff/RepositoryRegistry.h"
#include "machine/LocalStorage.h"
#include "machine/MountTable.h"
#include "tracks/TrackSources.h"
#include "tracks/files/LocalFiles.h"
#include "tracks/RepositoryLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{

class TrackMaintenance : public collection_files::OpenCollection
{
protected:
    ~TrackMaintenance() override
    {
        tracks::RkbExportTutorialWindow::setPresenter ({});
        tracks_db::CollectionTracks::followSettings (nullptr);
    }

    stuff::Uri uriOf (std::initializer_list<int> ids) { return vmod_test::musicSelection (*collection, ids); }

    juce::ScopedJuceInitialiser_GUI gui;
    vmod_test::HookedCollectionInput input;
};

TEST_F (TrackMaintenance, ResettingThePlayedMarkTakesItFromTheSelectedTracksOnly)
{
    open ({ collection_files::musicRow (1), collection_files::musicRow (2), collection_files::musicRow (3) });
    for (int id : { 1, 2, 3 })
        track (id)->setStatusValue (vmod::playedKind, 0.0f);

    const auto none = vmod::ResetPlayedStatusCommand (uriOf ({})).execute();
    ASSERT_NE (none, nullptr);
    EXPECT_EQ (none->getCode(), 11);

    const auto done = vmod::ResetPlayedStatusCommand (uriOf ({ 1, 3 })).execute();
    ASSERT_NE (done, nullptr);
    EXPECT_EQ (done->getCode(), 0);
    EXPECT_FALSE (track (1)->getStatus().contains (vmod::playedKind));
    EXPECT_TRUE (track (2)->getStatus().contains (vmod::playedKind));
    EXPECT_FALSE (track (3)->getStatus().contains (vmod::playedKind));
}

TEST_F (TrackMaintenance, TheTagUpdateWritesTheCollectionsValuesIntoTheFile)
{
    const auto mp3 = folder.file ("tagged.mp3");
    const auto bytes = tracks::test::makeMp3 (40);
    ASSERT_TRUE (mp3.replaceWithData (bytes.getData(), bytes.getSize()));
    open ({ "INSERT INTO Music (id, fullpath, duration, name, artist) VALUES (1, '" + mp3.getFullPathName()
            + "', 1.0, 'Night Drive', 'The Example')" });

    const auto none = vmod::UpdateTracksTagCommand (nullptr).execute();
    ASSERT_NE (none, nullptr);
    EXPECT_EQ (none->getCode(), 0);

    EXPECT_EQ (vmod::UpdateTracksTagCommand (core::Ref<stuff::Rows> (collection->getMusicRows().get())).execute(), nullptr);

    juce::ChildProcess probe;
    ASSERT_TRUE (probe.start (juce::StringArray { "ffprobe", "-v", "error", "-show_entries", "format_tags=title,artist",
                                                  "-of", "default=noprint_wrappers=1", mp3.getFullPathName() }));
    const auto tags = probe.readAllProcessOutput();
    EXPECT_TRUE (tags.contains ("title=Night Drive")) << tags;
    EXPECT_TRUE (tags.contains ("artist=The Example")) << tags;
}

TEST_F (TrackMaintenance, TheRekordboxSyncShowsItsTutorialWhenTheSettingAsks)
{
    open();
    input.setValue (collection);
    settings::SettingsManager store;
    tracks::TracksSettingsProvider provider;
    store.registerProvider (provider);
    tracks_db::CollectionTracks::followSettings (&store);
    int shown = 0, answer = 0;
    tracks::RkbExportTutorialWindow::setPresenter ([&] (const juce::File& file)
    {
        EXPECT_EQ (file, collection->getFile());
        ++shown;
        return answer;
    });
    const int before = vmod::getRekordboxExportCount();

    vmod::RkbSyncCommand().execute();
    EXPECT_EQ (shown, 1);
    EXPECT_EQ (vmod::getRekordboxExportCount(), before) << "not confirmed";

    answer = 1;
    vmod::RkbSyncCommand().execute();
    EXPECT_EQ (shown, 2);
    EXPECT_EQ (vmod::getRekordboxExportCount(), before + 1);

    store.setProperty (tracks::TracksSettingsProvider::showRekordboxExportTutorial, settings::PropertyValue (false));
    vmod::RkbSyncCommand().execute();
    EXPECT_EQ (shown, 2) << "no tutorial";
    EXPECT_EQ (vmod::getRekordboxExportCount(), before + 2);
    EXPECT_TRUE (collection->getFile().withFileExtension (".xml").existsAsFile()) << "written beside the collection";

    // The rows the export made listen to this test's settings: they go before it does.
    input.setValue (nullptr);
    collection = nullptr;
}

} // namespace

namespace
{

TEST_F (TrackMaintenance, TheCollectionFooterExportsThroughItsButtonOnceOrAfterTheTutorial)
{
    open();
    input.setValue (collection);
    settings::SettingsManager store;
    tracks::TracksSettingsProvider provider;
    store.registerProvider (provider);
    tracks_db::CollectionTracks::followSettings (&store);
    int shown = 0;
    tracks::RkbExportTutorialWindow::setPresenter ([&] (const juce::File&) { ++shown; return 1; });

    vmod::CollectionTreeViewFooterComponent footer;
    EXPECT_EQ (footer.getPreferredHeight(), 25);
    EXPECT_EQ (footer.getExportButton().getName(), "-> rekordbox");
    footer.setSize (300, 25);
    EXPECT_EQ (footer.getExportButton().getBounds(), juce::Rectangle<int> (5, 4, 81, 16)) << "4.5 to the nearest even";
    footer.setSize (300, 30);
    EXPECT_EQ (footer.getExportButton().getBounds(), juce::Rectangle<int> (5, 7, 81, 16));

    // The look's image button takes the place of the text button and exports as it did.
    tracks::RepositoryLookAndFeel look;
    footer.setLookAndFeel (&look);
    EXPECT_EQ (footer.getExportButton().getName(), "RkbExport");
    EXPECT_EQ (footer.getNumChildComponents(), 1);
    EXPECT_EQ (footer.getExportButton().getBounds(), juce::Rectangle<int> (5, 7, 81, 16));

    const int before = vmod::getRekordboxExportCount();
    store.setProperty (tracks::TracksSettingsProvider::showRekordboxExportTutorial, settings::PropertyValue (false));
    footer.buttonClicked (&footer.getExportButton());
    EXPECT_EQ (vmod::getRekordboxExportCount(), before + 1);
    EXPECT_EQ (shown, 0);

    store.setProperty (tracks::TracksSettingsProvider::showRekordboxExportTutorial, settings::PropertyValue (true));
    footer.buttonClicked (&footer.getExportButton());
    EXPECT_EQ (shown, 1) << "the tutorial first";
    EXPECT_EQ (vmod::getRekordboxExportCount(), before + 2) << "then the export, once confirmed";

    // Without a browser the footer is not meant for the tree.
    EXPECT_FALSE (footer.canEdit (nullptr, nullptr));
    footer.setLookAndFeel (nullptr);

    // The rows the export made listen to this test's settings: they go before it does.
    input.setValue (nullptr);
    collection = nullptr;
}

TEST_F (TrackMaintenance, TheTreeHeadersPlaceTheirRefreshButtonAndTakeTheLooksOne)
{
    vmod::FileTracksTreeViewHeaderComponent files;
    vmod::ITracksTreeViewHeaderComponent itunes;
    tracks::RepositoryLookAndFeel look;

    for (juce::Component* header : { (juce::Component*) &files, (juce::Component*) &itunes })
    {
        header->setSize (300, 25);
        auto& button = header == &files ? files.getRefreshButton() : itunes.getRefreshButton();
        EXPECT_EQ (button.getName(), "Refresh");
        EXPECT_EQ (button.getBounds(), juce::Rectangle<int> (270, 4, 25, 18)) << "3.5 to the nearest even";
        header->setLookAndFeel (&look);
    }

    // Under the tracks look each header shows the look's refresh icon in place of the text button.
    for (juce::Button* button : { &files.getRefreshButton(), &itunes.getRefreshButton() })
    {
        EXPECT_EQ (dynamic_cast<juce::TextButton*> (button), nullptr);
        EXPECT_EQ (button->getName(), "refresh");
        EXPECT_EQ (button->getTooltip(), "Refresh content");
    }
    EXPECT_EQ (files.getRefreshButton().getBounds(), juce::Rectangle<int> (270, 4, 25, 18));
    EXPECT_EQ (itunes.getRefreshButton().getBounds(), juce::Rectangle<int> (270, 4, 25, 18));
    EXPECT_FALSE (files.canEdit (nullptr, nullptr));
    EXPECT_FALSE (itunes.canEdit (nullptr, nullptr));
    files.setLookAndFeel (nullptr);
    itunes.setLookAndFeel (nullptr);
}

} // namespace

namespace
{

TEST_F (TrackMaintenance, TheStripsAttachOnlyToTheTreeTheyAreMeantFor)
{
    open();
    stuff::NodeEditorFactory factory;
    stuff::AtomicRepositoryEditor editor (factory, nullptr);
    core::Ref<stuff::Browser> browser (new stuff::Browser());
    ASSERT_TRUE (browser->cd (collection->getRootUri()));

    vmod::CollectionTreeViewFooterComponent footer;
    vmod::FileTracksTreeViewHeaderComponent files;
    vmod::ITracksTreeViewHeaderComponent itunes;

    // The tree at the collection's root: only the footer is meant for it.
    editor.getTree().pathPort.setValue (stuff::Path ("/"));
    EXPECT_TRUE (footer.canEdit (&editor, browser));
    EXPECT_EQ (&footer.getLookAndFeel(), &editor.getLookAndFeel());
    EXPECT_FALSE (files.canEdit (&editor, browser));
    EXPECT_FALSE (itunes.canEdit (&editor, browser));
    EXPECT_EQ (files.getBrowser(), nullptr);

    // A tree rooted at a node below the collection's root is not the collection tree.
    editor.getTree().pathPort.setValue (stuff::Path ("/Music"));
    EXPECT_FALSE (footer.canEdit (&editor, browser));
    footer.setLookAndFeel (nullptr);
}

TEST_F (TrackMaintenance, TheITunesHeaderAttachesUnderTheITunesRootAndRefreshesIt)
{
    open();
    const auto repository = collection->getRepository (4);
    ASSERT_NE (repository, nullptr);
    core::Ref<stuff::Browser> browser (new stuff::Browser());
    ASSERT_TRUE (browser->cd (stuff::Uri (repository->getRoot(), stuff::Path ("/"))));
    ASSERT_NE (dynamic_cast<itracks::ITunesRootNode*> (browser->getCurrentNode().get()), nullptr)
        << "the iTunes repository's root is the iTunes root node";

    stuff::NodeEditorFactory factory;
    stuff::AtomicRepositoryEditor editor (factory, nullptr);
    editor.getTree().pathPort.setValue (stuff::Path ("/"));

    vmod::CollectionTreeViewFooterComponent footer;
    vmod::FileTracksTreeViewHeaderComponent files;
    vmod::ITracksTreeViewHeaderComponent itunes;
    EXPECT_FALSE (footer.canEdit (&editor, browser));
    EXPECT_FALSE (files.canEdit (&editor, browser));
    ASSERT_TRUE (itunes.canEdit (&editor, browser));
    EXPECT_EQ (itunes.getBrowser(), browser);
    EXPECT_EQ (&itunes.getLookAndFeel(), &editor.getLookAndFeel());

    // Refresh reads the shown node again and leaves the browser where it was.
    itunes.buttonClicked (&itunes.getRefreshButton());
    EXPECT_EQ (browser->getPath(), stuff::Path ("/"));
    EXPECT_NE (dynamic_cast<itracks::ITunesRootNode*> (browser->getCurrentNode().get()), nullptr);

    // Under the iTunes root the header takes the library's tracks, its playlists and a playlist
    // as well as the root; a folder of playlists, or another source shown there, it leaves.
    const auto playlistModel = [] (const char* name, bool folder) {
        core::Ref<itracks::ITunesPlaylistModel> model (new itracks::ITunesPlaylistModel());
        model->name = name;
        model->folder = folder;
        return model;
    };
    const struct
    {
        core::Ref<stuff::Node> shown;
        bool attaches;
        const char* what;
    } shown[] = {
        { core::Ref<stuff::Node> (new itracks::ITunesCollectionContentNode (nullptr, nullptr)), true, "the library's tracks" },
        { core::Ref<stuff::Node> (new itracks::ITunesPlaylistsRootNode (nullptr, nullptr)), true, "the playlists" },
        { core::Ref<stuff::Node> (new itracks::ITunesPlaylistNode (nullptr, playlistModel ("Mix", false), nullptr)), true, "a playlist" },
        { core::Ref<stuff::Node> (new itracks::ITunesPlaylistFolderNode (nullptr, playlistModel ("Sets", true), nullptr)), false,
          "a folder of playlists" },
        { stuff::findNode (collection->getRootUri()), false, "another source" },
    };
    const auto root = browser->getCurrentNode();
    for (const auto& c : shown)
    {
        ASSERT_NE (c.shown, nullptr) << c.what;
        browser->setCurrentNode (c.shown);
        itunes.detach();
        EXPECT_EQ (itunes.canEdit (&editor, browser), c.attaches) << c.what;
        EXPECT_EQ (itunes.getBrowser(), c.attaches ? browser : core::Ref<stuff::Browser>()) << c.what;
    }
    browser->setCurrentNode (root);

    // Under the collection's tree the header stays away.
    core::Ref<stuff::Browser> collectionBrowser (new stuff::Browser());
    ASSERT_TRUE (collectionBrowser->cd (collection->getRootUri()));
    itunes.detach();
    EXPECT_FALSE (itunes.canEdit (&editor, collectionBrowser));
    itunes.setLookAndFeel (nullptr);
}

TEST_F (TrackMaintenance, TheITunesHeaderEditsTheLibraryFileWithABrowseButtonForXmlFiles)
{
    settings::SettingsManager store;
    itracks_settings::ItracksSettingsProvider itunesSettings;
    store.registerProvider (itunesSettings);
    const int libraryFile = itracks_settings::ItracksSettingsProvider::itunesLibraryFile;
    ASSERT_EQ (libraryFile, 0x1000);
    ASSERT_TRUE (store.hasProperty (libraryFile));
    tracks_db::CollectionTracks::followSettings (&store);
    {
        vmod::ITracksTreeViewHeaderComponent itunes;
        auto* field = dynamic_cast<settings::FilePathField*> (itunes.getFileEditor());
        ASSERT_NE (field, nullptr);
        EXPECT_EQ (field->getParentComponent(), &itunes);
        EXPECT_TRUE (field->isVisible());
        EXPECT_EQ (&field->getValue(), &store.getProperty (libraryFile)) << "bound to the library file setting";
        EXPECT_EQ (field->getBrowseButton().getButtonText(), "Browse");
        EXPECT_EQ (field->getWildcard(), "*.xml");
        EXPECT_FALSE (field->choosesFolders()) << "a file, not a folder";
        itunes.setSize (300, 25);
        EXPECT_EQ (field->getBounds(), juce::Rectangle<int> (1, 4, 254, 18));
        EXPECT_EQ (itunes.getRefreshButton().getBounds(), juce::Rectangle<int> (270, 4, 25, 18));
    }
    tracks_db::CollectionTracks::followSettings (nullptr);
    store.unregisterProvider (itunesSettings);

    // Without the setting there is nothing to edit.
    vmod::ITracksTreeViewHeaderComponent bare;
    EXPECT_EQ (bare.getFileEditor(), nullptr);
}

/** One folder of the test's own, mounted as the only drive. */
struct OneFolderMounted : machine::MountTable
{
    explicit OneFolderMounted (const juce::File& folder) : entry { "/dev/test0", folder.getFullPathName(), "ext4" } {}
    std::vector<Entry> getMounts() const override { return { entry }; }
    bool getSpace (const Entry&, std::uint64_t& freeBytes, std::uint64_t& totalBytes) const override
    {
        freeBytes = 1000;
        totalBytes = 10000;
        return true;
    }
    juce::String getLabel (const Entry&) const override { return {}; }
    bool isRemovable (const Entry&) const override { return false; }
    const Entry entry;
};

TEST_F (TrackMaintenance, TheFileHeadersRefreshReadsTheShownFolderAgain)
{
    const auto drive = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("refresh-" + juce::Uuid().toString());
    ASSERT_TRUE (drive.getChildFile ("crate/a").createDirectory());
    tracks::registerTrackSourceSchemes();
    machine::LocalStorage storage { std::make_shared<OneFolderMounted> (drive), 1000 };
    tracks::LocalTracksRootNode::useStorage (&storage);

    {
        auto repository = stuff::findRepository ({ "file-tracks", {} }, true);
        ASSERT_NE (repository, nullptr);
        core::Ref<stuff::Browser> browser (new stuff::Browser());
        ASSERT_TRUE (browser->cd (stuff::Uri (repository->getRoot(), stuff::Path ("/" + drive.getFileName() + "/crate"))));

        stuff::NodeEditorFactory factory;
        stuff::AtomicRepositoryEditor editor (factory, nullptr);
        editor.getTree().pathPort.setValue (stuff::Path ("/"));
        vmod::FileTracksTreeViewHeaderComponent header;

        // The local files' tree showing its root, or a node of another kind: not for the header.
        core::Ref<stuff::Browser> elsewhere (new stuff::Browser());
        ASSERT_TRUE (elsewhere->cd (stuff::Uri (repository->getRoot(), stuff::Path ("/"))));
        ASSERT_NE (dynamic_cast<tracks::LocalTracksRootNode*> (elsewhere->getCurrentNode().get()), nullptr);
        EXPECT_FALSE (header.canEdit (&editor, elsewhere)) << "the root shows no folder";
        core::Ref<itracks::ITunesPlaylistModel> mix (new itracks::ITunesPlaylistModel());
        mix->name = "Mix";
        elsewhere->setCurrentNode (core::Ref<stuff::Node> (new itracks::ITunesPlaylistNode (nullptr, mix, nullptr)));
        EXPECT_FALSE (header.canEdit (&editor, elsewhere)) << "another kind of node";
        EXPECT_EQ (header.getBrowser(), nullptr);

        ASSERT_TRUE (header.canEdit (&editor, browser)) << "a folder shown under the local files' root";

        const auto childrenShown = [&]
        {
            juce::StringArray names;
            auto node = browser->getCurrentNode();
            node->loadChildren();
            for (int i = 0; i < node->getNumChildren(); ++i)
                names.add (node->getChildAt (i)->getName());
            return names.joinIntoString (",");
        };
        EXPECT_EQ (childrenShown(), "a");

        // A folder made outside the program appears once Refresh is clicked.
        ASSERT_TRUE (drive.getChildFile ("crate/b").createDirectory());
        header.buttonClicked (&header.getRefreshButton());
        EXPECT_EQ (browser->getPath(), stuff::Path ("/" + drive.getFileName() + "/crate")) << "the browser stays where it was";
        EXPECT_EQ (childrenShown(), "a,b");

        header.setLookAndFeel (nullptr);
        repository->close();
    }

    tracks::LocalTracksRootNode::useStorage (nullptr);
    drive.deleteRecursively();
}

} // namespace

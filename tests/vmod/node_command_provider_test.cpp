#include "vmod/NodeCommandProvider.h"

#include "support/GuiTest.h"
#include "tracks-db/CollectionFiles.h"
#include "tracks/MediaFixtures.h"

#include "lube/IdRegistry.h"
#include "stuff/Command.h"
#include "stuff/Query.h"
#include "stuff/Node.h"
#include "stuff/NodeCommands.h"
#include "stuff/RepositoryRegistry.h"
#include "tracks-db/Collection.h"
#include "tracks-db/CollectionTracks.h"
#include "tracks-db/RepositorySchemes.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/TrackSources.h"
#include "vmod/CollectionFiles.h"
#include "vmod/CollectionInputPort.h"
#include "vmod/CollectionPanelSingletons.h"

#include <gtest/gtest.h>

namespace
{

using collection_files::queryFile;
using collection_files::TempFolder;
using Route = vmod::NodeCommandProvider::ImportRoute;

// The installed collection provider on a real collection file with real audio files.
class CollectionDrops : public zindo::test::GuiTest
{
protected:
    CollectionDrops()
    {
        tracks::registerTrackSourceSchemes();
        tracks::registerTrackPropertyNames (*lube::IdRegistry::getInstance());
        tracks_db::registerCollectionModule();
        vmod::createCollectionPanelSingletons();
        tracks_db::Collection::create (file);
        EXPECT_EQ (queryFile (file, "INSERT INTO Music (fullpath) VALUES ('/music/old.mp3');"), juce::StringArray());
    }

    ~CollectionDrops() override
    {
        stuff::setNodeCommandProvider (nullptr);
        tracks_db::CollectionTracks::followSettings (nullptr);
    }

    stuff::Uri makeList (const stuff::Uri& parent, const juce::String& name, bool folder = false)
    {
        stuff::EmptyReferenceNode list (stuff::findNode (parent)->getRepository());
        list.rename (name);
        list.setCanHaveChildren (folder);
        stuff::CreateNodeCommand create (list, parent);
        EXPECT_EQ (create.execute()->getCode(), 0);
        return create.getCreatedUri();
    }

    // The drop of the paths on the node, as a view hands it to the installed provider.
    static std::unique_ptr<stuff::Command> drop (const stuff::Uri& node, const juce::StringArray& paths)
    {
        auto* provider = stuff::getNodeCommandProvider();
        return provider != nullptr ? provider->createCommand (node, paths) : nullptr;
    }

    TempFolder folder;
    const juce::File file = folder.file (juce::Uuid().toString()).getChildFile ("main.zindodb");
};

TEST_F (CollectionDrops, FilesDroppedOnAPlaylistEnterTheCollectionAndThePlaylist)
{
    const auto dropped = folder.file ("dropped");
    dropped.getChildFile ("sub").createDirectory();
    tracks::test::writePcm (dropped.getChildFile ("One.wav"), 44100.0, 2, 16, 4410);
    tracks::test::writePcm (dropped.getChildFile ("sub/Two.wav"), 44100.0, 2, 16, 4410);
    dropped.getChildFile ("notes.txt").replaceWithText ("not a track");
    const auto single = tracks::test::writePcm (folder.file ("Three.wav"), 44100.0, 1, 16, 4410);

    {
        const auto collection = tracks_db::Collection::create (file);
        ASSERT_NE (collection, nullptr);
        const auto imports = stuff::findRepository ({ "imports-tracks", {} }, true);
        ASSERT_NE (imports, nullptr);
        const auto set = makeList (makeList (collection->getPlaylistsUri(), "Friday", true), "Set");

        // A folder: its two audio files, not the text file.
        auto command = drop (set, { dropped.getFullPathName() });
        ASSERT_NE (command, nullptr);
        ASSERT_EQ (command->execute()->getCode(), 0);
        EXPECT_EQ (dynamic_cast<stuff::MoveCommand&> (*command).getCreatedIds().size(), 2);
        EXPECT_EQ (stuff::findNodeRows (set)->getSize(), 2);
        EXPECT_EQ (collection->getMusicRows()->getSize(), 3);

        // One file, then the same file again: the collection holds it once, the list twice.
        for (int pass = 0; pass < 2; ++pass)
        {
            command = drop (set, { single.getFullPathName() });
            ASSERT_NE (command, nullptr);
            ASSERT_EQ (command->execute()->getCode(), 0);
            EXPECT_EQ (dynamic_cast<stuff::MoveCommand&> (*command).getTargetIds().size(), 1);
        }
        EXPECT_EQ (stuff::findNodeRows (set)->getSize(), 4);
        EXPECT_EQ (collection->getMusicRows()->getSize(), 4);

        // The other lists of the collection take the collection's track the same way.
        for (const auto& list : { makeList (collection->getSampleBanksUri(), "Bank"), collection->getPrepareUri(),
                                 collection->getAutoPlayUri() })
        {
            command = drop (list, { single.getFullPathName() });
            ASSERT_NE (command, nullptr) << list.toString();
            ASSERT_EQ (command->execute()->getCode(), 0) << list.toString();
            EXPECT_EQ (stuff::findNodeRows (list)->getSize(), 1) << list.toString();
        }
        EXPECT_EQ (collection->getMusicRows()->getSize(), 4);

        // On the Music node the files go straight into the collection.
        const auto four = tracks::test::writePcm (folder.file ("Four.wav"), 44100.0, 2, 16, 4410);
        command = drop (collection->getRootUri(), { four.getFullPathName() });
        ASSERT_NE (command, nullptr);
        ASSERT_EQ (command->execute()->getCode(), 0);
        EXPECT_EQ (collection->getMusicRows()->getSize(), 5);
        EXPECT_EQ (stuff::findNodeRows (set)->getSize(), 4);

        EXPECT_EQ (imports->getRootNode()->getNumChildren(), 0) << "no import list stays behind";
        imports->close();
    }

    // The list's entries name the collection tracks of the dropped files, the folder's first
    // (in the order its scan found them), then the single file's two drops.
    auto order = queryFile (file, "SELECT m.fullpath FROM PlaylistsTracks p JOIN Music m ON m.id = p.trackID "
                                  "ORDER BY p.trackNo;");
    const juce::StringArray expected { dropped.getChildFile ("One.wav").getFullPathName(),
                                     dropped.getChildFile ("sub/Two.wav").getFullPathName(), single.getFullPathName(),
                                     single.getFullPathName() };
    ASSERT_EQ (order.size(), 4);
    if (order[0].endsWith ("Two.wav"))
        order.move (0, 1);
    EXPECT_EQ (order.joinIntoString ("\n"), expected.joinIntoString ("\n"));
    EXPECT_EQ (queryFile (file, "SELECT count(*) FROM Music;"), juce::StringArray { "5" });
}

TEST_F (CollectionDrops, TheImportTableGivesEachNodeItsRoute)
{
    const auto collection = tracks_db::Collection::create (file);
    ASSERT_NE (collection, nullptr);
    auto* provider = dynamic_cast<vmod::NodeCommandProvider*> (stuff::getNodeCommandProvider());
    ASSERT_NE (provider, nullptr) << "the collection's provider is the installed one";

    const auto bank = makeList (collection->getSampleBanksUri(), "Bank");
    const auto music = collection->getRootNode()->getChild ("Music")->getUri();
    const struct
    {
        stuff::Uri node;
        Route route;
    } cases[] = {
        { makeList (collection->getPlaylistsUri(), "Set"), Route::importThroughCollection },
        { bank, Route::importThroughCollection },
        { collection->getPrepareUri(), Route::importThroughCollection },
        { collection->getAutoPlayUri(), Route::importThroughCollection },
        { collection->getRootUri(), Route::importIntoNode },
        { music, Route::importIntoNode },
        { collection->getRootPathUri(), Route::noImport },
        { collection->getSmartlistsUri(), Route::noImport },
        { stuff::Uri (collection->getSchemeKey(), stuff::Path ("/Playlists/Missing")), Route::noImport },
    };

    for (const auto& c : cases)
        EXPECT_EQ (provider->getImportRoute (c.node), c.route) << c.node.toString();

    // Files on a node without a route give no command; a dropped address is built as before.
    EXPECT_EQ (drop (collection->getSmartlistsUri(), { folder.file ("x.wav").getFullPathName() }), nullptr);
    EXPECT_NE (
        dynamic_cast<stuff::MoveCommand*> (drop (bank, { stuff::Uri (music, stuff::AllQuery()).toString() }).get()),
        nullptr);
}

TEST_F (CollectionDrops, TheProfileTableNamesTheSettingsProfileOfEachKindOfList)
{
    const auto collection = tracks_db::Collection::create (file);
    ASSERT_NE (collection, nullptr);
    auto* provider = stuff::getNodeCommandProvider();
    ASSERT_NE (provider, nullptr);

    const auto key = collection->getSchemeKey();
    const auto at = [] (const juce::String& scheme, const juce::String& path) {
        return stuff::Uri (stuff::RepositoryRoot { scheme, {} }, stuff::Path (path));
    };
    const struct
    {
        stuff::Uri node;
        const char* profile;
    } cases[] = {
        { collection->getRootUri(), "Music" },
        { collection->getRootNode()->getChild ("Music")->getUri(), "Music" },
        { stuff::Uri (key, stuff::Path ("/Music/AllRecordings/Session")), "AllRecordings" },
        { makeList (collection->getPlaylistsUri(), "Set"), "Playlist" },
        { collection->getSmartlistsUri(), "Playlist" },
        { makeList (collection->getSampleBanksUri(), "Bank"), "SampleBanks" },
        { collection->getHistoryNode()->getUri(), "History" },
        { collection->getPrepareUri(), "Prepare" },
        { collection->getAutoPlayUri(), "Autoplay" },
        { collection->getMemoryUri(), "Memory" },
        { at (tracks_db::itunesTracksScheme, "/Playlists/Mix"), "ITunesPlaylist" },
        { at (tracks_db::itunesTracksScheme, "/Library"), "ITunesCollection" },
        { at (tracks_db::fileTracksScheme, "/home/dj/Music"), "Files" },
        { at (tracks_db::remoteTracksScheme, "/SoundCloud"), "Cloud" },
        { at (tracks_db::partialTracksScheme, "/"), "" },
        { stuff::Uri(), "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (provider->getProfileName (c.node), c.profile) << c.node.toString();
}

vmod::CollectionInputPort* importInput = nullptr;

TEST_F (CollectionDrops, ImportingFilesAndFoldersAddsTheirTracksToTheOpenCollection)
{
    vmod::CollectionInputPort input;
    importInput = &input;
    vmod::setCollectionInputHooks ({ [] { return importInput; }, nullptr });

    const auto one = tracks::test::writePcm (folder.file ("One.wav"), 44100.0, 2, 16, 4410);
    const auto two = tracks::test::writePcm (folder.file ("Two.wav"), 44100.0, 1, 16, 4410);
    const auto dropped = folder.file ("dropped");
    dropped.createDirectory();
    tracks::test::writePcm (dropped.getChildFile ("Three.wav"), 44100.0, 2, 16, 4410);

    EXPECT_FALSE (vmod::importFiles ({ one })) << "no collection open";
    {
        const auto collection = tracks_db::Collection::create (file);
        ASSERT_NE (collection, nullptr);
        input.setValue (collection);
        ASSERT_EQ (collection->getMusicRows()->getSize(), 1);

        EXPECT_TRUE (vmod::importFiles ({ one, two, dropped }));
        EXPECT_EQ (collection->getMusicRows()->getSize(), 4);

        // Without the program's provider nothing is imported.
        auto provider = core::Ref<stuff::NodeCommandProvider> (stuff::getNodeCommandProvider());
        stuff::setNodeCommandProvider (nullptr);
        const auto four = tracks::test::writePcm (folder.file ("Four.wav"), 44100.0, 2, 16, 4410);
        EXPECT_FALSE (vmod::importFiles ({ four }));
        EXPECT_EQ (collection->getMusicRows()->getSize(), 4);
        stuff::setNodeCommandProvider (provider.get());

        input.setValue (nullptr);
        if (auto imports = stuff::findRepository ({ "imports-tracks", {} }, false))
            imports->close();
    }
    vmod::setCollectionInputHooks ({});
    importInput = nullptr;
}

} // namespace

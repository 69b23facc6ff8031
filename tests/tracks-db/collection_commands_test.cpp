#include "CollectionFiles.h"
#include "support/GuiTest.h"

#include "lube/IdRegistry.h"
#include "lube/types/IdSelection.h"
#include "lube/types/StringTypes.h"
#include "stuff/ExportRowsCommand.h"
#include "stuff/FileImport.h"
#include "stuff/Node.h"
#include "stuff/NodeCommands.h"
#include "stuff/RepositoryRegistry.h"
#include "stuff/RowsCommands.h"
#include "tracks-db/Collection.h"
#include "tracks-db/CollectionRepository.h"
#include "tracks-db/CollectionTracks.h"
#include "tracks-db/RepositorySchemes.h"
#include "tracks/FileTrack.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/TrackSources.h"
#include "tracks/MediaFixtures.h"

#include <gtest/gtest.h>

namespace
{

using collection_files::queryFile;
using collection_files::TempFolder;
namespace ids = tracks::TrackPropertyIds;

// The commands on a real collection file: what they change is in the file after a close.
class CollectionCommands : public zindo::test::GuiTest
{
protected:
    CollectionCommands()
    {
        tracks::registerTrackSourceSchemes();
        tracks::registerTrackPropertyNames (*lube::IdRegistry::getInstance());
        tracks_db::registerCollectionModule();
        tracks_db::Collection::create (file);
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ (queryFile (file, "INSERT INTO Music (fullpath) VALUES ('/music/" + juce::String (i) + ".mp3');"),
                       juce::StringArray());
    }

    ~CollectionCommands() override { tracks_db::CollectionTracks::followSettings (nullptr); }

    static int code (stuff::Command&& command) { return command.execute()->getCode(); }

    TempFolder folder;
    const juce::File file = folder.file (juce::Uuid().toString()).getChildFile ("main.zindodb");
};

TEST_F (CollectionCommands, TransferRemoveAndSetPropertiesReachTheFile)
{
    {
        const auto collection = tracks_db::Collection::create (file);
        ASSERT_NE (collection, nullptr);
        const auto playlists = stuff::findNode (collection->getPlaylistsUri());
        ASSERT_NE (playlists, nullptr);

        stuff::EmptyReferenceNode list (playlists->getRepository());
        list.rename ("Set");
        list.setCanHaveChildren (false);
        stuff::CreateNodeCommand create (list, collection->getPlaylistsUri());
        ASSERT_EQ (create.execute()->getCode(), 0);
        const auto setUri = create.getCreatedUri();

        auto music = collection->getMusicRows();
        ASSERT_EQ (music->getSize(), 12);
        lube::IdSelection chosen;
        for (int i = 0; i < 10; ++i)
            chosen.add (music->getRow (i)->getId());

        const auto musicUri = collection->getRootNode()->getChild ("Music")->getUri();
        stuff::ExportRowsCommand transfer (stuff::Uri (musicUri, stuff::IdSelectionQuery (chosen)), setUri);
        ASSERT_EQ (transfer.execute()->getCode(), 0);
        EXPECT_EQ (transfer.getCreatedIds().size(), 10);
        EXPECT_EQ (stuff::findNodeRows (setUri)->getSize(), 10);

        // Three entries leave the list; the tracks stay in the collection.
        auto setRows = stuff::findNodeRows (setUri);
        lube::IdSelection three;
        for (int i = 0; i < 3; ++i)
            three.add (setRows->getRow (i)->getId());
        auto removed = stuff::RemoveRowsCommand (stuff::Uri (setUri, stuff::IdSelectionQuery (three))).execute();
        EXPECT_EQ (dynamic_cast<lube::Status&> (*removed).getMessage(), "3 row(s) removed");

        lube::IdSelection five;
        for (int i = 0; i < 5; ++i)
            five.add (music->getRow (i)->getId());
        EXPECT_EQ (code (stuff::SetPropertiesRowsCommand (stuff::Uri (musicUri, stuff::IdSelectionQuery (five)), "comments",
                                                          lube::Value (std::in_place_type<lube::LimitedTextType>, "warm-up"))),
                   0);
    }

    EXPECT_EQ (queryFile (file, "SELECT count(*) FROM PlaylistsTracks;"), juce::StringArray { "7" });
    EXPECT_EQ (queryFile (file, "SELECT count(*) FROM Music;"), juce::StringArray { "12" });
    EXPECT_EQ (queryFile (file, "SELECT count(*) FROM Music WHERE comments = 'warm-up';"), juce::StringArray { "5" });
}

// A dropped folder and a dropped file go through a real import list into the collection and
// then into one of its playlists; the import lists do not stay behind.
TEST_F (CollectionCommands, DroppedFilesImportIntoACollectionPlaylist)
{
    const auto music = folder.file ("dropped");
    music.getChildFile ("sub").createDirectory();
    tracks::test::writePcm (music.getChildFile ("One.wav"), 44100.0, 2, 16, 4410);
    tracks::test::writePcm (music.getChildFile ("sub/Two.wav"), 44100.0, 2, 16, 4410);
    music.getChildFile ("notes.txt").replaceWithText ("not a track");
    const auto single = tracks::test::writePcm (folder.file ("Single.A.wav"), 44100.0, 1, 16, 4410);

    {
        const auto collection = tracks_db::Collection::create (file);
        ASSERT_NE (collection, nullptr);
        // Held open, as the browser holds it: a repository only the registry holds closes.
        const auto imports = stuff::findRepository ({ "imports-tracks", {} }, true);
        ASSERT_NE (imports, nullptr);
        ASSERT_NE (imports->getRootNode(), nullptr);
        stuff::EmptyReferenceNode list (stuff::findNode (collection->getPlaylistsUri())->getRepository());
        list.rename ("Dropped");
        list.setCanHaveChildren (false);
        stuff::CreateNodeCommand create (list, collection->getPlaylistsUri());
        ASSERT_EQ (create.execute()->getCode(), 0);
        const auto setUri = create.getCreatedUri();
        const auto musicUri = collection->getRootNode()->getChild ("Music")->getUri();

        stuff::RoutedImportFilesRowsCommand fromFolder (musicUri, setUri, { music.getFullPathName() }, false);
        ASSERT_EQ (fromFolder.execute()->getCode(), 0);
        EXPECT_EQ (fromFolder.getCreatedIds().size(), 2) << "the two audio files, not the text file";

        stuff::RoutedImportFilesRowsCommand oneFile (musicUri, setUri, { single.getFullPathName() }, false);
        ASSERT_EQ (oneFile.execute()->getCode(), 0);
        EXPECT_EQ (oneFile.getCreatedIds().size(), 1);
        EXPECT_EQ (stuff::findNodeRows (setUri)->getSize(), 3);
        EXPECT_EQ (collection->getMusicRows()->getSize(), 15);

        // Without a target the import list stays, holding the file as a row.
        stuff::ImportFilesRowsCommand kept (juce::StringArray { single.getFullPathName() }, false);
        ASSERT_EQ (kept.execute()->getCode(), 0);
        ASSERT_NE (kept.getImportNode(), nullptr);
        EXPECT_EQ (kept.getImportNode()->getRows()->getSize(), 1);
        EXPECT_EQ (imports->getRootNode()->getNumChildren(), 1) << "only the list kept without a target";
        imports->close();
    }

    EXPECT_EQ (queryFile (file, "SELECT count(*) FROM PlaylistsTracks;"), juce::StringArray { "3" });
    EXPECT_EQ (queryFile (file, "SELECT count(*) FROM Music WHERE fullpath LIKE '%.wav';"), juce::StringArray { "3" });
}

// A list of the collection holds collection tracks only. A file dropped on it without the
// collection's route stays outside, even when its file track's id is that of another track.
TEST_F (CollectionCommands, AFileTrackIsNotTakenForTheCollectionTrackOfItsId)
{
    const auto dropped = tracks::test::writePcm (folder.file ("Dropped.wav"), 44100.0, 2, 16, 4410);
    const auto clash = static_cast<std::int32_t> (tracks::FileTrack::hashPath (dropped.getFullPathName()));
    ASSERT_EQ (queryFile (file, "INSERT INTO Music (id, fullpath) VALUES (" + juce::String (clash) + ", '/music/other.mp3');"),
               juce::StringArray());

    {
        const auto collection = tracks_db::Collection::create (file);
        ASSERT_NE (collection, nullptr);
        const auto imports = stuff::findRepository ({ "imports-tracks", {} }, true);
        ASSERT_NE (imports, nullptr);
        const auto makeList = [&] (const stuff::Uri& parent)
        {
            stuff::EmptyReferenceNode list (stuff::findNode (parent)->getRepository());
            list.rename ("Dropped");
            list.setCanHaveChildren (false);
            stuff::CreateNodeCommand create (list, parent);
            EXPECT_EQ (create.execute()->getCode(), 0);
            return create.getCreatedUri();
        };

        for (const auto& target : { makeList (collection->getPlaylistsUri()), makeList (collection->getSampleBanksUri()),
                                    collection->getPrepareUri(), collection->getAutoPlayUri() })
        {
            stuff::ImportFilesRowsCommand import (target, { dropped.getFullPathName() }, true);
            ASSERT_EQ (import.execute()->getCode(), 0);
            EXPECT_TRUE (import.getTargetIds().isEmpty()) << target.toString();
            EXPECT_EQ (stuff::findNodeRows (target)->getSize(), 0) << target.toString();
        }
        imports->close();
    }

    for (const auto* table : { "PlaylistsTracks", "SampleTracks" })
        EXPECT_EQ (queryFile (file, juce::String ("SELECT count(*) FROM ") + table + ";").joinIntoString (","), "0") << table;
}

} // namespace

// The playlist commands on a real collection file: creating lists, writing their tracks as
// M3U, text and CSV files, and reading playlist files back in.
#include "CollectionFiles.h"
#include "support/GuiTest.h"

#include "lube/IdRegistry.h"
#include "lube/types/IdSelection.h"
#include "stuff/ExportRowsCommand.h"
#include "stuff/FileImport.h"
#include "stuff/Node.h"
#include "stuff/NodeCommandProvider.h"
#include "stuff/NodeCommands.h"
#include "stuff/Questions.h"
#include "stuff/RepositoryRegistry.h"
#include "stuff/Row.h"
#include "tracks-db/Collection.h"
#include "tracks-db/CollectionRepository.h"
#include "tracks-db/CollectionTracks.h"
#include "tracks-db/RepositorySchemes.h"
#include "tracks/MediaFixtures.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/TrackSources.h"
#include "tracks/commands/PlaylistCommands.h"
#include "tracks/commands/PlaylistFileCommands.h"

#include <gtest/gtest.h>

namespace
{

using collection_files::queryFile;
using collection_files::TempFolder;
namespace ids = tracks::TrackPropertyIds;

/** The collection modules' node command provider as far as these commands need it: files are
    imported through the collection's Music node, drops are the framework's "transfer". */
class MusicRoutedProvider : public stuff::NodeCommandProvider
{
public:
    explicit MusicRoutedProvider (const stuff::Uri& music) : musicUri (music) {}

    std::unique_ptr<lube::Command> getImportFilesCommand (const stuff::Uri& node, const juce::StringArray& paths) override
    {
        return std::make_unique<stuff::RoutedImportFilesRowsCommand> (musicUri, node, paths, false);
    }

private:
    const stuff::Uri musicUri;
};

/** Hears which nodes under a parent ask for their name editor. */
class RenameWatcher : public stuff::NodeListener
{
public:
    explicit RenameWatcher (stuff::Node& node) : parent (&node) { parent->addListener (this); }

    ~RenameWatcher() override
    {
        for (auto& child : watched)
            child->removeListener (this);

        parent->removeListener (this);
    }

    void childrenChanged (stuff::Node* node) override
    {
        for (int i = 0; i < node->getNumChildren(); ++i)
            if (auto child = node->getChildAt (i); child != nullptr && ! child->hasListener (this))
            {
                child->addListener (this);
                watched.push_back (child);
            }
    }

    void renameRequested (stuff::Node* node) override { requested.add (node->getName()); }

    juce::StringArray requested;

private:
    core::Ref<stuff::Node> parent;
    std::vector<core::Ref<stuff::Node>> watched;
};

class PlaylistCommands : public zindo::test::GuiTest
{
protected:
    PlaylistCommands()
    {
        tracks::registerTrackSourceSchemes();
        tracks::registerTrackPropertyNames (*lube::IdRegistry::getInstance());
        tracks_db::registerCollectionModule();
        tracks_db::Collection::create (file);

        stuff::setNoticeTeller ([this] (const stuff::Notice& notice) { notices.add (notice.text); });
        tracks::setPlaylistFileChooser ([this] (const tracks::PlaylistFileChoice& choice)
        {
            choices.push_back (choice);
            return answer;
        });
    }

    ~PlaylistCommands() override
    {
        tracks::setPlaylistFileChooser ({});
        stuff::setNoticeTeller ({});
        stuff::setNodeCommandProvider (nullptr);
        tracks_db::CollectionTracks::followSettings (nullptr);
    }

    void open()
    {
        collection = tracks_db::Collection::create (file);
        ASSERT_NE (collection, nullptr);
        imports = stuff::findRepository ({ "imports-tracks", {} }, true);
        playlists = stuff::findNode (collection->getPlaylistsUri());
        ASSERT_NE (playlists, nullptr);
        musicUri = collection->getRootNode()->getChild ("Music")->getUri();
        stuff::setNodeCommandProvider (new MusicRoutedProvider (musicUri));
    }

    void close()
    {
        stuff::setNodeCommandProvider (nullptr);
        if (imports != nullptr)
            imports->close();
        imports = nullptr;
        playlists = nullptr;
        collection = nullptr;
    }

    /** A playlist under the root holding the Music rows at the positions, in that order. */
    stuff::Uri makeList (const juce::String& name, const std::vector<int>& positions)
    {
        tracks::CreatePlaylistCommand create (collection->getPlaylistsUri(), name);
        EXPECT_EQ (create.execute()->getCode(), 0);
        auto music = collection->getMusicRows();

        for (const auto position : positions)
        {
            lube::IdSelection one;
            one.add (music->getRow (position)->getId());
            stuff::ExportRowsCommand transfer (stuff::Uri (musicUri, stuff::IdSelectionQuery (one)), create.getCreatedUri());
            EXPECT_EQ (transfer.execute()->getCode(), 0);
        }

        return create.getCreatedUri();
    }

    juce::StringArray childNames() const
    {
        juce::StringArray names;
        for (int i = 0; i < playlists->getNumChildren(); ++i)
            names.add (playlists->getChildAt (i)->getName());
        return names;
    }

    juce::StringArray locationsOf (const stuff::Uri& list) const
    {
        juce::StringArray paths;
        const auto rows = stuff::findNodeRows (list);
        for (int i = 0; rows != nullptr && i < rows->getSize(); ++i)
            paths.add (rows->getRow (i)->getValue (ids::fullpath).toDisplayString());
        return paths;
    }

    static juce::String bytesOf (const juce::File& f)
    {
        juce::MemoryBlock block;
        f.loadFileAsData (block);
        return juce::String::toHexString (block.getData(), static_cast<int> (block.getSize()), 0);
    }

    TempFolder folder;
    const juce::File file = folder.file (juce::Uuid().toString()).getChildFile ("main.zindodb");
    core::Ref<tracks_db::Collection> collection;
    core::Ref<stuff::Repository> imports;
    core::Ref<stuff::Node> playlists;
    stuff::Uri musicUri;
    juce::File answer;
    std::vector<tracks::PlaylistFileChoice> choices;
    juce::StringArray notices;
};

TEST_F (PlaylistCommands, NewListsTakeFreeNamesAndOpenTheirNameEditorWhenNamedByDefault)
{
    open();
    RenameWatcher watcher (*playlists);

    for (int i = 0; i < 3; ++i)
    {
        tracks::CreatePlaylistCommand create (collection->getPlaylistsUri(), {});
        ASSERT_EQ (create.execute()->getCode(), 0);
        EXPECT_EQ (stuff::findNode (create.getCreatedUri())->getName(), i == 0 ? juce::String ("Untitled Playlist")
                                                                                 : "Untitled Playlist (" + juce::String (i) + ")");
    }

    EXPECT_EQ (watcher.requested, (juce::StringArray { "Untitled Playlist", "Untitled Playlist (1)", "Untitled Playlist (2)" }));

    tracks::CreatePlaylistCommand given (collection->getPlaylistsUri(), "Untitled Playlist");
    ASSERT_EQ (given.execute()->getCode(), 0);
    EXPECT_EQ (stuff::findNode (given.getCreatedUri())->getName(), "Untitled Playlist (3)");

    tracks::CreatePlaylistFolderCommand migrated (collection->getPlaylistsUri(), "Migrated");
    ASSERT_EQ (migrated.execute()->getCode(), 0);
    EXPECT_TRUE (stuff::findNode (migrated.getCreatedUri())->canHaveChildren());

    tracks::CreateSmartlistCommand smart (collection->getSmartlistsUri(), {});
    EXPECT_EQ (smart.execute()->getCode(), 0);
    EXPECT_EQ (stuff::findNode (smart.getCreatedUri())->getName(), "Untitled Smartlist");

    EXPECT_EQ (watcher.requested, (juce::StringArray { "Untitled Playlist", "Untitled Playlist (1)", "Untitled Playlist (2)", "Migrated" }))
        << "a given name opens no editor, except for a folder";

    tracks::CreatePlaylistCommand nowhere (stuff::Uri ("collection://nowhere/at/all"), {});
    EXPECT_NE (nowhere.execute()->getCode(), 0);
    EXPECT_EQ (nowhere.getCreatedUri().toString(), stuff::Uri().toString());
    close();
}

TEST_F (PlaylistCommands, ACopiedBankHoldsTheSourceRowsUnderAFreeCopyName)
{
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ (queryFile (file, "INSERT INTO Music (fullpath) VALUES ('/music/" + juce::String (i) + ".wav');"), juce::StringArray());

    open();
    const auto banks = collection->getSampleBanksUri();
    tracks::CreatePlaylistCommand makeBank (banks, "Loops");
    ASSERT_EQ (makeBank.execute()->getCode(), 0);
    const auto source = makeBank.getCreatedUri();

    auto music = collection->getMusicRows();
    lube::IdSelection all;
    for (int i = 0; i < music->getSize(); ++i)
        all.add (music->getRow (i)->getId());
    stuff::ExportRowsCommand fill (stuff::Uri (musicUri, stuff::IdSelectionQuery (all)), source);
    ASSERT_EQ (fill.execute()->getCode(), 0);
    ASSERT_EQ (stuff::findNodeRows (source)->getSize(), 3);

    RenameWatcher watcher (*stuff::findNode (banks));

    for (const auto* expected : { "Loops-copy", "Loops-copy (1)" })
    {
        tracks::CopySampleBankCommand copy (banks, {}, source);
        ASSERT_EQ (copy.execute()->getCode(), 0);
        EXPECT_EQ (stuff::findNode (copy.getCreatedUri())->getName(), expected);
        EXPECT_EQ (locationsOf (copy.getCreatedUri()), locationsOf (source));
    }

    EXPECT_EQ (watcher.requested, (juce::StringArray { "Loops-copy", "Loops-copy (1)" }));

    tracks::CopySampleBankCommand noSource (banks, {}, stuff::Uri ("collection://nowhere/at/all"));
    EXPECT_EQ (noSource.execute()->getCode(), 11);
    close();
}

} // namespace

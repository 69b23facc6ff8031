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
#include "tracks-db/commands/AddToNewListCommands.h"
#include "tracks/MediaFixtures.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/TrackSources.h"
#include "tracks/commands/PlaylistCommands.h"
#include "tracks/commands/PlaylistFileCommands.h"
#include "tracks/list/TrackListNode.h"
#include "tracks/list/smart/SmartPlaylistComponent.h"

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
            paths.add (rows->getRow (i)->getValue (ids::fullpath).toString());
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

    // Only a smart list opens its rules editor.
    EXPECT_EQ (tracks::EditSmartPlaylistCommand (given.getCreatedUri(), true).execute()->getCode(), 15);
    ASSERT_EQ (tracks::EditSmartPlaylistCommand (smart.getCreatedUri(), true).execute()->getCode(), 0);
    const auto* smartNode = dynamic_cast<tracks::TrackListNode*> (stuff::findNode (smart.getCreatedUri()).get());
    ASSERT_NE (smartNode, nullptr);
    EXPECT_TRUE (dynamic_cast<tracks::SmartPlaylistModel&> (*smartNode->getModel()).isEditing());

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
        tracks::CopySampleBankCommand copy (source, banks, {});
        ASSERT_EQ (copy.execute()->getCode(), 0);
        EXPECT_EQ (stuff::findNode (copy.getCreatedUri())->getName(), expected);
        EXPECT_EQ (locationsOf (copy.getCreatedUri()), locationsOf (source));
    }

    EXPECT_EQ (watcher.requested, (juce::StringArray { "Loops-copy", "Loops-copy (1)" }));

    tracks::CopySampleBankCommand noSource (stuff::Uri ("collection://nowhere/at/all"), banks, {});
    EXPECT_EQ (noSource.execute()->getCode(), 11);
    close();
}


TEST_F (PlaylistCommands, ExportsWriteEachFormatByteForByte)
{
    const char* const inserts[] = {
        "INSERT INTO Music (fullpath, artist, name, comments) VALUES ('/music/a.mp3', 'Artist A', 'Title A', 'warm, \"up\"');",
        "INSERT INTO Music (fullpath, name, comments) VALUES ('/music/b.mp3', 'Only Title', 'line' || char(10) || 'break');",
        "INSERT INTO Music (fullpath, artist, comments) VALUES ('/music/c.mp3', 'Only Artist', '\"quoted');",
    };
    for (const auto* sql : inserts)
        ASSERT_EQ (queryFile (file, sql), juce::StringArray());

    open();
    const auto set = makeList ("Set", { 0, 1, 2 });
    const auto empty = makeList ("Empty", {});

    const auto exportAs = [&] (const stuff::Uri& list, int kind, const juce::String& name)
    {
        answer = folder.file (name);
        const auto result = tracks::SavePlaylistAsCommand (list, kind).execute();
        EXPECT_EQ (result->getCode(), 0) << name;
        EXPECT_TRUE (answer.existsAsFile()) << name;
        return bytesOf (answer);
    };
    const auto hex = [] (const std::string& text) { return juce::String::toHexString (text.data(), static_cast<int> (text.size()), 0); };

    EXPECT_EQ (exportAs (set, 1, "set.txt"), hex ("\xef\xbb\xbfTracklist:\r\n\r\n1. Artist A - Title A\r\n2. Only Title\r\n3. Only Artist\r\n"
                                                 "\r\n\r\n\r\nPerformed with Brelvox Zindo\r\n"));
    ASSERT_EQ (choices.size(), 1u);
    EXPECT_EQ (choices[0].title, "Export Playlist As...");
    EXPECT_EQ (choices[0].patterns, "*.txt");
    EXPECT_TRUE (choices[0].saving);
    EXPECT_EQ (choices[0].start, tracks::getPlaylistFolder().getChildFile ("Set.txt"));

    EXPECT_EQ (exportAs (set, 0, "set.m3u"), hex ("\xef\xbb\xbf/music/a.mp3\r\n/music/b.mp3\r\n/music/c.mp3\r\n"));
    EXPECT_EQ (choices.back().patterns, "*.m3u");
    for (const int kind : { 0, 1, 3 })
        EXPECT_EQ (exportAs (empty, kind, "empty" + juce::String (kind)), "") << "no tracks, no byte-order mark";

    // The CSV: the 51 property names, then cells that Python's reader gives back as stored.
    exportAs (set, 3, "set.csv");
    juce::StringArray names;
    for (int id = 1; id <= 51; ++id)
        names.add (lube::IdRegistry::getInstance()->getName (lube::Id (id)));
    EXPECT_EQ (names[0], "status");
    EXPECT_EQ (names[50], "cloudProperties");
    const auto csv = folder.file ("set.csv").loadFileAsString();
    EXPECT_TRUE (bytesOf (folder.file ("set.csv")).startsWith ("efbbbf"));
    EXPECT_TRUE (csv.startsWith (names.joinIntoString (",") + "\r\n")) << "JUCE drops the byte-order mark";
    EXPECT_TRUE (csv.contains (",\"warm, \"\"up\"\"\","));
    EXPECT_TRUE (csv.endsWith ("\r\n"));

    juce::ChildProcess python;
    ASSERT_TRUE (python.start (juce::StringArray {
        "python3", "-c",
        "import csv, json, sys\n"
        "rows = list(csv.reader(open(sys.argv[1], newline='', encoding='utf-8-sig')))\n"
        "print(json.dumps([len(rows)] + [len(r) for r in rows] + [r[5] for r in rows[1:]] + [r[26] for r in rows[1:]]))\n",
        folder.file ("set.csv").getFullPathName() }));
    const auto read = python.readAllProcessOutput().trim();
    EXPECT_EQ (read, "[4, 51, 51, 51, 51, \"warm, \\\"up\\\"\", \"line\\nbreak\", \"\\\"quoted\", \"###\", \"###\", \"###\"]");

    // A cancelled chooser writes nothing; a list that is not there shows none.
    choices.clear();
    answer = juce::File();
    EXPECT_EQ (tracks::SavePlaylistAsCommand (set, 0).execute()->getCode(), 0);
    EXPECT_EQ (choices.size(), 1u);
    EXPECT_NE (tracks::SavePlaylistAsCommand (stuff::Uri ("collection://nowhere/at/all"), 0).execute()->getCode(), 0);
    EXPECT_EQ (choices.size(), 1u);
    EXPECT_EQ (tracks::SavePlaylistAsCommand (set, 2).execute()->getCode(), 0);
    EXPECT_EQ (choices.size(), 1u) << "a kind without a format asks for no file";

    // A file that cannot be replaced is told, and what was there stays whole.
    answer = folder.file ("taken.m3u");
    ASSERT_TRUE (answer.getChildFile ("inside").create());
    const auto failed = tracks::SavePlaylistAsCommand (set, 0).execute();
    EXPECT_EQ (failed->getCode(), 1);
    EXPECT_EQ (dynamic_cast<lube::Status&> (*failed).getMessage(), answer.getFullPathName());
    ASSERT_EQ (notices.size(), 1);
    EXPECT_TRUE (notices[0].contains (answer.getFullPathName()));
    EXPECT_TRUE (answer.getChildFile ("inside").existsAsFile());
    EXPECT_EQ (answer.getParentDirectory().findChildFiles (juce::File::findFiles, false, ".*").size(), 0) << "no temporary file left";

    // An older file is replaced whole.
    answer = folder.file ("set.m3u");
    EXPECT_EQ (tracks::SavePlaylistAsCommand (set, 0).execute()->getCode(), 0);
    EXPECT_EQ (answer.getSize(), 3 + 3 * 14);
    close();
}

TEST(PlaylistFileNames, TheProposedNameDropsWhatFileNamesMustNotHold)
{
    const struct
    {
        juce::String name;
        int kind;
        juce::String expected;
    } cases[] = {
        { "A\"#@,;:<>*^|?\\/B", 0, "AB.m3u" },
        { "Set 1.5", 1, "Set 1.txt" },
        { juce::String::repeatedString ("x", 200), 3, juce::String::repeatedString ("x", 128) + ".csv" },
        { "Warm-up", 3, "Warm-up.csv" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (tracks::SavePlaylistAsCommand::proposeFileName (c.name, c.kind), c.expected) << c.name;

    EXPECT_EQ (tracks::SavePlaylistAsCommand::getTypeName (0), "M3U playlist");
    EXPECT_EQ (tracks::SavePlaylistAsCommand::getTypeName (1), "Text file");
    EXPECT_EQ (tracks::SavePlaylistAsCommand::getTypeName (3), "CSV file");
    EXPECT_EQ (tracks::SavePlaylistAsCommand::getTypeName (2), "undefined type");
}

TEST_F (PlaylistCommands, AnExportedPlaylistImportsAsTheSameTracksUnderAFreeName)
{
    juce::StringArray paths;
    ASSERT_TRUE (folder.file ("music").createDirectory());
    for (const auto* name : { "Zeta.wav", "Alpha.wav", "Mid.wav" })
        paths.add (tracks::test::writePcm (folder.file ("music").getChildFile (name), 44100.0, 2, 16, 4410).getFullPathName());

    open();
    tracks::CreatePlaylistCommand warmup (collection->getPlaylistsUri(), "Warmup");
    ASSERT_EQ (warmup.execute()->getCode(), 0);
    for (const auto& path : paths)
        ASSERT_EQ (stuff::RoutedImportFilesRowsCommand (musicUri, warmup.getCreatedUri(), { path }, false).execute()->getCode(), 0);
    ASSERT_EQ (locationsOf (warmup.getCreatedUri()), paths);

    answer = folder.file ("Warmup.m3u");
    ASSERT_EQ (tracks::SavePlaylistAsCommand (warmup.getCreatedUri(), 0).execute()->getCode(), 0);

    choices.clear();
    ASSERT_EQ (tracks::ImportPlaylistCommand (collection->getPlaylistsUri()).execute()->getCode(), 0);
    ASSERT_EQ (choices.size(), 1u);
    EXPECT_EQ (choices[0].title, "Import Playlist *.m3u, *.pls");
    EXPECT_EQ (choices[0].patterns, "*.m3u;*.pls;*.m3u8");
    EXPECT_EQ (choices[0].start, tracks::getPlaylistFolder());
    EXPECT_FALSE (choices[0].saving);

    const auto imported = playlists->getChild ("Warmup (1)");
    ASSERT_NE (imported, nullptr) << childNames().joinIntoString (", ");
    EXPECT_EQ (locationsOf (imported->getUri()), paths);

    // A file that is no playlist leaves its empty playlist, is told and answers its path.
    answer = folder.file ("Broken.m3u");
    ASSERT_TRUE (answer.replaceWithData ("\x7f" "ELF\x02\x01\x01\0\0\0", 10));
    const auto broken = tracks::ImportPlaylistCommand (collection->getPlaylistsUri()).execute();
    EXPECT_EQ (broken->getCode(), 1);
    EXPECT_EQ (dynamic_cast<lube::Status&> (*broken).getMessage(), answer.getFullPathName());
    ASSERT_EQ (notices.size(), 1);
    EXPECT_TRUE (notices[0].contains (answer.getFullPathName()));
    ASSERT_NE (playlists->getChild ("Broken"), nullptr);
    EXPECT_EQ (locationsOf (playlists->getChild ("Broken")->getUri()).size(), 0);

    answer = juce::File();
    EXPECT_EQ (tracks::ImportPlaylistCommand (collection->getPlaylistsUri()).execute()->getCode(), 0) << "cancelled";
    close();
}

TEST_F (PlaylistCommands, AFolderImportTakesTheM3uFilesOfEverySubFolder)
{
    ASSERT_TRUE (folder.file ("music").createDirectory());
    const auto track = tracks::test::writePcm (folder.file ("music").getChildFile ("One.wav"), 44100.0, 2, 16, 4410);
    const auto lists = folder.file ("lists");
    for (const auto* name : { "top.m3u", "sub/deeper/inner.m3u", "sub/skipped.pls", "sub/skipped.m3u8" })
        ASSERT_TRUE (lists.getChildFile (name).create() && lists.getChildFile (name).replaceWithText (track.getFullPathName() + "\n"));
    ASSERT_TRUE (lists.getChildFile ("sub/binary.m3u").replaceWithData ("\0\0\0\0", 4));
    ASSERT_TRUE (lists.getChildFile ("sub/empty.m3u").replaceWithText ("#EXTM3U\n")) << "an empty playlist is no failure";

    open();
    const auto result = tracks::ImportPlaylistDirectoryCommand (collection->getPlaylistsUri(), lists.getFullPathName()).execute();
    EXPECT_EQ (result->getCode(), 1) << "one file failed";
    ASSERT_EQ (notices.size(), 1);
    EXPECT_TRUE (notices[0].startsWith ("1 of 4 ")) << notices[0];

    auto names = childNames();
    names.sort (false);
    EXPECT_EQ (names, (juce::StringArray { "binary", "empty", "inner", "top" }));
    EXPECT_EQ (locationsOf (playlists->getChild ("inner")->getUri()), juce::StringArray { track.getFullPathName() });
    EXPECT_EQ (locationsOf (playlists->getChild ("top")->getUri()), juce::StringArray { track.getFullPathName() });
    close();
}


TEST_F (PlaylistCommands, AddToNewPlaylistAsksAgainForATakenNameAndDropsTheRowsOnTheNewList)
{
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ (queryFile (file, "INSERT INTO Music (fullpath) VALUES ('/music/" + juce::String (i) + ".mp3');"), juce::StringArray());

    open();
    tracks::CreatePlaylistCommand taken (collection->getPlaylistsUri(), "Name");
    ASSERT_EQ (taken.execute()->getCode(), 0);

    struct Asked
    {
        juce::String title, prompt, name;
    };
    std::vector<Asked> asked;
    juce::StringArray typed;
    tracks_db::setListNamePrompt ([&] (const juce::String& title, const juce::String& prompt, const juce::String& name) -> std::optional<juce::String>
    {
        asked.push_back ({ title, prompt, name });
        if (typed.isEmpty())
            return std::nullopt;
        const auto answer = typed[0];
        typed.remove (0);
        return answer;
    });

    auto music = collection->getMusicRows();
    lube::IdSelection two;
    two.add (music->getRow (2)->getId());
    two.add (music->getRow (0)->getId());
    const stuff::Uri source (musicUri, stuff::IdSelectionQuery (two));

    typed = { "Name", "Name (1)" };
    tracks_db::AddToNewPlaylistCommand add (source, collection->getPlaylistsUri(), {});
    EXPECT_EQ (add.execute()->getCode(), 0);
    ASSERT_EQ (asked.size(), 2u);
    EXPECT_EQ (asked[0].title, "Create New Playlist");
    EXPECT_EQ (asked[0].prompt, "Please enter a name for the new playlist");
    EXPECT_EQ (asked[0].name, "Untitled Playlist");
    EXPECT_EQ (asked[1].prompt, "There is already a playlist with the given name. Please enter a different name.");
    EXPECT_EQ (asked[1].name, "Name (1)");
    ASSERT_NE (playlists->getChild ("Name (1)"), nullptr);
    EXPECT_EQ (locationsOf (add.getCreatedUri()).size(), 2);

    // Escape: nothing is made.
    const auto before = childNames();
    tracks_db::AddToNewPlaylistCommand cancelled (source, collection->getPlaylistsUri(), "Other");
    const auto result = cancelled.execute();
    EXPECT_EQ (result->getCode(), 0);
    EXPECT_EQ (dynamic_cast<lube::Status&> (*result).getMessage(), "OK");
    EXPECT_EQ (asked.back().name, "Other");
    EXPECT_EQ (childNames(), before);

    const auto asks = asked.size();
    const auto missing = tracks_db::AddToNewPlaylistCommand (source, stuff::Uri ("collection://nowhere/at/all"), {}).execute();
    EXPECT_EQ (missing->getCode(), 3);
    EXPECT_EQ (dynamic_cast<lube::Status&> (*missing).getMessage(), "OK");
    EXPECT_EQ (asked.size(), asks) << "no dialog without a parent";

    tracks_db::setListNamePrompt ({});
    close();
}

} // namespace

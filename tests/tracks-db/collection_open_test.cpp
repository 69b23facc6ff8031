#include "CollectionFiles.h"
#include "support/GuiTest.h"
#include "support/MessageLoop.h"

#include "lube/IdRegistry.h"
#include "lube/types/StringTypes.h"
#include "settings/PropertyPage.h"
#include "settings/SettingsManager.h"
#include "settings/SettingDescriptor.h"
#include "stuff/Node.h"
#include "stuff/Questions.h"
#include "stuff/RepositoryRegistry.h"
#include "tracks-db/Collection.h"
#include "tracks-db/CollectionNodes.h"
#include "tracks-db/CollectionRepository.h"
#include "tracks-db/CollectionTracks.h"
#include "tracks-db/OptimizationProgressWindow.h"
#include "tracks-db/RepositorySchemes.h"
#include "tracks-db/TracksDbSettingsProvider.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/TrackSources.h"

#include <gtest/gtest.h>

#include <iostream>

namespace
{

using collection_files::queryFile;
using collection_files::TempFolder;
using CollectionRef = core::Ref<tracks_db::Collection>;
namespace ids = tracks::TrackPropertyIds;

juce::StringArray childNames (const core::Ref<stuff::Node>& node)
{
    juce::StringArray names;
    node->loadChildren();
    for (int i = 0; i < node->getNumChildren(); ++i)
        names.add (node->getChildAt (i)->getName());
    return names;
}

// Writes rows into the file as an earlier run of the program left them.
void addTracks (const juce::File& file, int count, const juce::String& status = {})
{
    for (int i = 0; i < count; ++i)
        ASSERT_EQ (queryFile (file, "INSERT INTO Music (fullpath, analysisStatus) VALUES ('/music/" + juce::String (i)
                                        + ".mp3', " + (status.isEmpty() ? juce::String ("NULL") : "'" + status + "'") + ");"),
                   juce::StringArray());
}

struct Events : tracks_db::CollectionListener
{
    void repositoryReplaced (tracks_db::Collection*, const stuff::Uri& uri) override { log.add ("replaced " + uri.toString()); }
    void collectionClosing (tracks_db::Collection* c) override
    {
        log.add ("closing");
        repositoriesAtClosing = (int) c->getKinds().size();
    }
    void collectionClosed (tracks_db::Collection*) override
    {
        log.add ("closed");
        if (onClosed)
            onClosed();
    }

    juce::StringArray log;
    int repositoriesAtClosing = -1;
    std::function<void()> onClosed;
};

class Collection : public zindo::test::GuiTest
{
protected:
    Collection()
    {
        tracks::registerTrackSourceSchemes();
        tracks::registerTrackPropertyNames (*lube::IdRegistry::getInstance());
        tracks_db::registerCollectionModule();
    }

    ~Collection() override { tracks_db::CollectionTracks::followSettings (nullptr); }

    juce::File freshFile() const { return folder.file (juce::Uuid().toString()).getChildFile ("main.zindodb"); }

    TempFolder folder;
};

TEST_F (Collection, AFreshFileOpensEightRepositoriesAndTheWholeTree)
{
    const auto file = freshFile();
    {
        const auto collection = tracks_db::Collection::create (file);
        ASSERT_NE (collection, nullptr);

        EXPECT_EQ (collection->getKinds(), (std::vector<int> { 1, 2, 3, 4, 5, 7, 6, 8 }));
        juce::StringArray schemes;
        for (const int kind : collection->getKinds())
            schemes.add (collection->getRepository (kind)->getScheme());
        EXPECT_EQ (schemes, (juce::StringArray { "database-tracks", "file-tracks", "remote-tracks", "itunes-tracks",
                                                 "prepare-tracks", "memory-tracks", "auto-tracks", "partial-tracks" }));
        EXPECT_EQ (collection->getRepository (2)->getAuthority(), "");
        EXPECT_EQ (collection->getRepository (6)->getAuthority(), file.getFullPathName());

        auto* repository = collection->getCollectionRepository();
        ASSERT_NE (repository, nullptr);
        EXPECT_TRUE (repository->isNewCollection());

        const auto root = collection->getRootNode();
        ASSERT_NE (root, nullptr);
        EXPECT_EQ (root->getName(), "Collection");
        EXPECT_EQ (childNames (root), (juce::StringArray { "Music", "Playlists", "Smartlists", "SampleBanks", "History", "Albums" }));
        EXPECT_EQ (collection->getHistoryNode(), root->getChild ("History"));

        // The albums node: key 287 and the third node flag; it stays in the tree.
        const auto albums = root->getChild ("Albums");
        ASSERT_NE (albums, nullptr);
        EXPECT_EQ (albums->getId(), lube::Id (287));
        EXPECT_EQ (root->findChild (lube::Id (287)), albums);
        EXPECT_EQ (albums->getFlags() & stuff::Node::thirdFlag, 4);
        EXPECT_FALSE (albums->isHiddenInTree());

        // Music is the home node; its views sit below it and resolve under "/Music".
        const auto music = root->getChild ("Music");
        EXPECT_EQ (childNames (music), (juce::StringArray { "AllMusic", "AllVideos", "AllSamples", "AllRecordings" }));
        EXPECT_EQ (stuff::findNode (collection->getRootUri()), music);
        EXPECT_EQ (stuff::findNode (collection->getRootPathUri()), root);
        for (const auto& name : childNames (music))
        {
            const auto view = music->getChild (name);
            const auto uri = view->getUri();
            EXPECT_EQ (uri.getPath().toString(), "~/" + name);
            EXPECT_EQ (repository->canonicalPath (uri.getPath()).toString(), "/Music/" + name);
            EXPECT_EQ (stuff::findNode (uri), view);
            EXPECT_EQ (view->getRows(), collection->getMusicRows()) << "the views share the Music rows";
        }
        EXPECT_EQ (repository->canonicalPath (music->getUri().getPath()).toString(), "/Music");
        EXPECT_EQ (stuff::findNode (collection->getPlaylistsUri()), root->getChild ("Playlists"));
        EXPECT_EQ (stuff::findNode (collection->getSampleBanksUri()), root->getChild ("SampleBanks"));

        // The rows are there before any browser showed the Music node.
        EXPECT_NE (tracks_db::Collection::asCollectionTracks (collection->getMusicRows()), nullptr);

        // The auto-play list: "~" is the list node, "/" the root whose only child it is.
        const auto autoPlay = stuff::findNode (collection->getAutoPlayUri());
        ASSERT_NE (autoPlay, nullptr);
        EXPECT_EQ (autoPlay->getName(), "Autoplay");
        const auto autoRoot = stuff::findNode (stuff::Uri (collection->getAutoPlayKey(), stuff::Path (stuff::Path::absolute)));
        ASSERT_NE (autoRoot, nullptr);
        EXPECT_EQ (childNames (autoRoot), juce::StringArray { "Autoplay" });
        ASSERT_NE (collection->getAutoPlayRows(), nullptr);
        EXPECT_EQ (collection->getAutoPlayNode(), autoPlay);
        EXPECT_NE (collection->getAlbumsRows(), nullptr);
        EXPECT_NE (collection->getPrepareNode(), nullptr);
        EXPECT_EQ (collection->getPrepareNode()->getName(), "Prepare");
    }

    const auto again = tracks_db::Collection::create (file);
    ASSERT_NE (again, nullptr);
    EXPECT_FALSE (again->getCollectionRepository()->isNewCollection()) << "new only once";

    // The list tables' keys are indexed, so that removing tracks does not scan every list.
    EXPECT_EQ (collection_files::query (again->getCollectionRepository()->getDatabase(),
                                        "SELECT tbl_name || '(' || name || ')' FROM sqlite_master WHERE type = 'index' "
                                        "AND name NOT LIKE 'sqlite_%' ORDER BY name;"),
               (juce::StringArray { "HistoryTracks(HistoryTracks_playlistID)", "HistoryTracks(HistoryTracks_trackID)",
                                    "PlaylistsTracks(PlaylistsTracks_playlistID)", "PlaylistsTracks(PlaylistsTracks_trackID)",
                                    "SampleTracks(SampleTracks_trackID)" }));
}

TEST_F (Collection, TheAllViewsSelectByTheirColumn)
{
    const auto file = freshFile();
    tracks_db::Collection::create (file);
    ASSERT_EQ (queryFile (file, "INSERT INTO Music (fullpath, isSample, mediaType, isRecording) VALUES "
                                "('/a.mp3', 0, 0, 0), ('/s.wav', 1, 0, 0), ('/v.mp4', 0, 1, 0), ('/r.wav', 0, 0, 1);"),
               juce::StringArray());

    const auto collection = tracks_db::Collection::create (file);
    const auto music = collection->getRootNode()->getChild ("Music");
    const std::pair<const char*, juce::StringArray> cases[] = {
        { "AllMusic", { "/a.mp3", "/r.wav", "/v.mp4" } },
        { "AllSamples", { "/s.wav" } },
        { "AllVideos", { "/v.mp4" } },
        { "AllRecordings", { "/r.wav" } },
    };
    for (const auto& [name, expected] : cases)
    {
        const auto rows = stuff::findRows (music->getChild (name)->getSelectionUri(), true);
        ASSERT_NE (rows, nullptr) << name;
        juce::StringArray paths;
        for (int i = 0; i < rows->getSize(); ++i)
            paths.add (rows->getRow (i)->getValue (ids::fullpath).toString());
        paths.sort (false);
        EXPECT_EQ (paths.joinIntoString (" "), expected.joinIntoString (" ")) << name;
    }
}

TEST_F (Collection, AnalysesLeftRunningOrQueuedAreRepairedOnOpeningAndNoneSurvivesAClose)
{
    const auto file = freshFile();
    tracks_db::Collection::create (file);
    ASSERT_EQ (queryFile (file, "INSERT INTO Music (fullpath, analysisStatus) VALUES "
                                "('/st.mp3', 'ST'), ('/qu.mp3', 'QU'), ('/ex.mp3', 'EX'), ('/none.mp3', NULL);"),
               juce::StringArray());

    {
        const auto collection = tracks_db::Collection::create (file);
        ASSERT_NE (collection, nullptr);
        auto& database = collection->getCollectionRepository()->getDatabase();
        EXPECT_EQ (collection_files::query (database, "SELECT analysisStatus FROM Music ORDER BY id;"),
                   (juce::StringArray { "CR", "MI", "EX", "<null>" }));

        // Analyses that run and wait while the program closes.
        ASSERT_TRUE (database.exec ("UPDATE Music SET analysisStatus = 'ST' WHERE fullpath = '/ex.mp3';"));
        ASSERT_TRUE (database.exec ("UPDATE Music SET analysisStatus = 'QU' WHERE fullpath = '/none.mp3';"));
    }

    EXPECT_EQ (queryFile (file, "SELECT analysisStatus FROM Music ORDER BY id;"), (juce::StringArray { "CR", "MI", "MI", "MI" }));
}

TEST_F (Collection, ReleasingWritesEveryQueuedChangeBeforeTheRepositoriesGo)
{
    const auto file = freshFile();
    tracks_db::Collection::create (file);
    addTracks (file, 300);

    Events events;
    const stuff::RepositoryRoot key { "database-tracks", file.getFullPathName() };
    bool openWhenClosed = true;
    events.onClosed = [&] {
        const auto repository = stuff::RepositoryRegistry::getInstance()->findExisting (key);
        openWhenClosed = repository == nullptr || repository->isOpen() || repository->getRootNode() != nullptr;
    };

    {
        auto collection = tracks_db::Collection::create (file);
        collection->addListener (&events);
        const auto rows = collection->getMusicRows();
        for (int i = 0; i < rows->getSize(); ++i)
            rows->getRow (i)->setValue (ids::comments, lube::Value (std::in_place_type<lube::LimitedTextType>, "changed"));
        collection = nullptr;
    }

    EXPECT_EQ (events.log, (juce::StringArray { "closing", "closed" }));
    EXPECT_EQ (events.repositoriesAtClosing, 8);
    EXPECT_FALSE (openWhenClosed) << "the collection repository closed, its tree let go, before collectionClosed";
    EXPECT_EQ (queryFile (file, "SELECT count(*) FROM Music WHERE comments = 'changed';"), juce::StringArray { "300" });

    // A collection that never opened says nothing when it goes.
    Events silent;
    {
        core::Ref<tracks_db::Collection> unopened (new tracks_db::Collection());
        unopened->addListener (&silent);
    }
    EXPECT_TRUE (silent.log.isEmpty());
}

TEST_F (Collection, DocksDefaultToSixEntriesAndGetTheSoundCloudEntryBack)
{
    const auto collection = tracks_db::Collection::create (freshFile());
    const auto path = collection->getFile().getFullPathName();
    const auto encoded = stuff::Uri (collection->getSchemeKey()).toString().fromFirstOccurrenceOf ("://", false, false);

    tracks_db::DockEntries docks;
    collection->getDocks (docks);
    juce::StringArray texts;
    for (const auto& entry : docks)
    {
        texts.add (entry.uri.toString());
        EXPECT_EQ (entry.flags, 3u);
        EXPECT_EQ (entry.browser, nullptr);
    }
    EXPECT_EQ (texts, (juce::StringArray { "database-tracks://" + encoded + "/", "remote-tracks:///SoundCloud",
                                           "file-tracks:///", "itunes-tracks:///", "prepare-tracks://" + encoded + "~",
                                           "auto-tracks://" + encoded + "~" }));

    // A stored list holding the collection root but not the SoundCloud entry.
    tracks_db::DockEntries stored { docks[2], docks[0], docks[4] };
    ASSERT_TRUE (collection->setDocks (stored));
    collection->getDocks (docks);
    ASSERT_EQ (docks.size(), 4u);
    EXPECT_EQ (docks[0].uri, stored[0].uri);
    EXPECT_EQ (docks[1].uri, stored[1].uri);
    EXPECT_EQ (docks[2].uri.toString(), "remote-tracks:///SoundCloud");
    EXPECT_EQ (docks[3].uri, stored[2].uri);

    // Without the root nothing is added.
    ASSERT_TRUE (collection->setDocks ({ stored[0] }));
    collection->getDocks (docks);
    EXPECT_EQ (docks.size(), 1u);
}

TEST_F (Collection, DocksIntoTheCollectionFollowTheFileWhenItMoves)
{
    const auto file = freshFile();
    {
        const auto collection = tracks_db::Collection::create (file);
        tracks_db::DockEntries docks;
        collection->getDefaultDocks (docks);
        ASSERT_TRUE (collection->setDocks (docks));

        // A failing write (two entries of one address) keeps the stored ones whole.
        tracks_db::DockEntries twice { docks[1], docks[1] };
        EXPECT_FALSE (collection->setDocks (twice));
        collection->getDocks (docks);
        EXPECT_EQ (docks.size(), 6u);
    }

    // Stored without the file's path, flagged.
    EXPECT_EQ (queryFile (file, "SELECT address || ' ' || flags FROM Docks ORDER BY id;"),
               (juce::StringArray { "database-tracks:/// 7", "remote-tracks:///SoundCloud 3", "file-tracks:/// 3",
                                    "itunes-tracks:/// 3", "prepare-tracks://~ 7", "auto-tracks://~ 7" }));

    const auto moved = freshFile();
    ASSERT_TRUE (moved.getParentDirectory().createDirectory());
    ASSERT_TRUE (file.moveFileTo (moved));
    const auto collection = tracks_db::Collection::create (moved);
    tracks_db::DockEntries docks;
    collection->getDocks (docks);
    ASSERT_EQ (docks.size(), 6u);
    EXPECT_EQ (docks[0].uri, collection->getRootPathUri());
    EXPECT_EQ (docks[4].uri, collection->getPrepareUri());
    EXPECT_EQ (docks[5].uri, collection->getAutoPlayUri());
    EXPECT_EQ (docks[0].flags, 7u);
    EXPECT_NE (stuff::findNode (docks[0].uri), nullptr);
}

// The library import's setting, as its provider declares it.
struct ITunesSetting : settings::SettingsProvider
{
    int getNumProperties() override { return 1; }
    void getPropertyIds (juce::Array<int>& keys) override { keys.add (0x1000); }
    int getProperty (int, settings::SettingDescriptor& descriptor) override
    {
        descriptor.declareSimple ("iTunes Library File", settings::PropertyValue (juce::String()));
        return 1;
    }
};

TEST_F (Collection, ANewITunesLibraryReplacesTheITunesRepositoryOnce)
{
    settings::SettingsManager store;
    ITunesSetting itunes;
    tracks_db::TracksDbSettingsProvider own;
    store.registerProvider (itunes);
    store.registerProvider (own);
    tracks_db::CollectionTracks::followSettings (&store);

    const auto collection = tracks_db::Collection::create (freshFile());
    Events events;
    collection->addListener (&events);
    const auto before = collection->getRepository (4);

    const juce::String library ("/home/dj/Music/iTunes/iTunes Music Library.xml");
    store.setProperty (0x1000, settings::PropertyValue (library));
    ASSERT_EQ (events.log.size(), 1);
    EXPECT_EQ (events.log[0], "replaced " + stuff::Uri (tracks_db::makeITunesKey (library), stuff::Path (stuff::Path::home)).toString());
    EXPECT_EQ (collection->getRepository (4)->getAuthority(), library);
    EXPECT_NE (collection->getRepository (4), before);
    EXPECT_EQ (tracks_db::getITunesLibraryPath(), library);

    // The same path, or another setting, changes nothing.
    const auto now = collection->getRepository (4);
    store.notifyAllSettings();
    store.setProperty (0x5001, settings::PropertyValue (false));
    EXPECT_EQ (events.log.size(), 1);
    EXPECT_EQ (collection->getRepository (4), now);

    collection->removeListener (&events);
    tracks_db::setITunesLibraryPath ({});
    // The store goes before the fixture: the collection's tracks stop following it first.
    tracks_db::CollectionTracks::followSettings (nullptr);
}

TEST_F (Collection, TheCollectionSettingsAndTheirPage)
{
    settings::SettingsManager store;
    tracks_db::TracksDbSettingsProvider own;
    store.registerProvider (own);

    EXPECT_EQ (store.getProperty (0x5000).toString(), tracks_db::getDefaultPeakFilesDirectory().getFullPathName());
    EXPECT_EQ (tracks_db::getDefaultPeakFilesDirectory().getFileName(), "Analyses");
    EXPECT_TRUE (store.getProperty (0x5001).getBool());
    EXPECT_EQ (store.getProperty (0x5005).toString(), "%c");
    for (const int hidden : { 0x5002, 0x5003, 0x5004 })
    {
        EXPECT_FALSE (store.getProperty (hidden).getBool());
        EXPECT_TRUE (store.getDescriptor (hidden).isPersistent());
    }

    const auto page = store.createGroupPage ("General", {});
    juce::StringArray labels;
    for (int i = 0; i < page->getNumProperties(); ++i)
        labels.add (page->getLabel (i)->getText().upToLastOccurrenceOf (":", false, false));
    EXPECT_EQ (labels, (juce::StringArray { "Peak Files Directory", "Write in files tags", "History Naming Pattern" }));
}

TEST_F (Collection, SchemesAreRegisteredWithTheirNames)
{
    auto* schemes = stuff::RepositorySchemeRegistry::getInstance();
    const std::tuple<const char*, const char*, bool, bool> cases[] = {
        { "database-tracks", "Database", true, false }, { "auto-tracks", "Auto Play", false, true },
        { "prepare-tracks", "Prepare", false, true },   { "memory-tracks", "Memory", false, true },
        { "partial-tracks", "Partial", false, true },   { "itunes-tracks", "iTunes", true, false },
    };
    for (const auto& [name, display, tools, showsRoot] : cases)
    {
        const auto scheme = schemes->getByKey (name);
        ASSERT_NE (scheme, nullptr) << name;
        EXPECT_EQ (scheme->getName(), name);
        EXPECT_EQ (scheme->getDisplayName(), display);
        EXPECT_EQ (scheme->showsNodeTools(), tools) << name;
        EXPECT_EQ (scheme->showsRootNode(), showsRoot) << name;
        EXPECT_FALSE (scheme->hasDefaultAuthority());
    }
}

TEST_F (Collection, OptimizingCompactsTheFileAndReportsAFailure)
{
    const auto file = freshFile();
    tracks_db::Collection::create (file);
    addTracks (file, 200);

    const auto collection = tracks_db::Collection::create (file);
    auto& database = collection->getCollectionRepository()->getDatabase();
    const auto rows = collection->getMusicRows();
    ASSERT_EQ (rows->getSize(), 200);

    // A change still queued, and a read left half done: neither stops the compaction.
    rows->getRow (0)->setValue (ids::comments, lube::Value (std::in_place_type<lube::LimitedTextType>, "kept"));
    ASSERT_TRUE (database.getTracksTable().select ({}));
    ASSERT_TRUE (database.exec ("DELETE FROM Music WHERE id > 100;"));

    {
        const tracks_db::OptimizationProgressWindow window (collection->getRepository());
        EXPECT_EQ (window.getTitle(), "Optimizing the collection...");
        EXPECT_EQ (window.getStatusMessage(), "This can take up to several minutes");
        EXPECT_LT (window.getProgress(), 0.0) << "a busy bar";
    }

    const auto sizeBefore = file.getSize();
    const auto done = collection->optimize();
    EXPECT_EQ (done.getCode(), 0) << done.getMessage();
    EXPECT_EQ (done.getMessage(), "OK");
    EXPECT_LT (file.getSize(), sizeBefore);
    EXPECT_EQ (collection_files::query (database, "SELECT comments FROM Music WHERE id = 1;"), juce::StringArray { "kept" });

    // Changes made after the compaction are written again.
    rows->getRow (1)->setValue (ids::comments, lube::Value (std::in_place_type<lube::LimitedTextType>, "after"));
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] {
        return collection_files::query (database, "SELECT comments FROM Music WHERE id = 2;") == juce::StringArray { "after" };
    }));

    // Inside a transaction SQLite refuses: the caller hears it.
    database.begin (true);
    const auto refused = collection->optimize();
    database.commit();
    EXPECT_NE (refused.getCode(), 0);
    EXPECT_TRUE (refused.getMessage().contains ("transaction")) << refused.getMessage();
}

} // namespace

TEST_F (Collection, ADamagedOrLaterFileDoesNotOpenAndTheUserIsToldWhyAndWhatWasKept)
{
    std::vector<stuff::Notice> told;
    stuff::setNoticeTeller ([&told] (const stuff::Notice& notice) { told.push_back (notice); });

    const auto later = freshFile();
    ASSERT_NE (tracks_db::Collection::create (later), nullptr);
    ASSERT_EQ (queryFile (later, "PRAGMA user_version = 7"), juce::StringArray());
    EXPECT_EQ (tracks_db::Collection::create (later), nullptr);
    ASSERT_EQ (told.size(), 1u);
    EXPECT_EQ (told[0].title, "The collection is of a later version");
    EXPECT_TRUE (told[0].text.contains ("format 7")) << told[0].text;

    const auto damaged = freshFile();
    ASSERT_TRUE (damaged.getParentDirectory().createDirectory());
    ASSERT_TRUE (damaged.replaceWithText ("not a collection"));
    EXPECT_EQ (tracks_db::Collection::create (damaged), nullptr);
    ASSERT_EQ (told.size(), 2u);
    EXPECT_EQ (told[1].title, "The collection is damaged");
    EXPECT_TRUE (told[1].text.contains (".damaged-")) << told[1].text;
    EXPECT_EQ (damaged.loadFileAsString(), "not a collection");

    const auto foreign = freshFile();
    ASSERT_NE (tracks_db::Collection::create (foreign), nullptr);
    // Plain SQL, fired by the opening's own write of the information row.
    ASSERT_EQ (queryFile (foreign, "INSERT INTO Music (fullpath) VALUES ('/m/kept.mp3')"), juce::StringArray());
    ASSERT_EQ (queryFile (foreign, "CREATE TRIGGER spy AFTER UPDATE ON DBInfo BEGIN DELETE FROM Music; END;"), juce::StringArray());
    EXPECT_EQ (tracks_db::Collection::create (foreign), nullptr);
    ASSERT_EQ (told.size(), 3u);
    EXPECT_EQ (told[2].title, "The collection carries code from elsewhere");
    EXPECT_TRUE (told[2].text.contains ("trigger \"spy\"")) << told[2].text;
    EXPECT_EQ (queryFile (foreign, "SELECT count(*) FROM Music"), juce::StringArray { "1" });
    stuff::setNoticeTeller ({});
}

namespace
{
// Damage only an index, as a bad sector or a faulty copy would: its entries stay as they were
// written while its definition names another column, so that every page is sound (the quick
// check passes) and only the full check, which compares each index with its table, finds it.
void damageAnIndex (const juce::File& file)
{
    // Tracks and a list of their own at each call: the list's rows hold track ids that its
    // list id never equals.
    const auto first = queryFile (file, "SELECT COALESCE(MAX(id), 0) + 1 FROM Music")[0].getIntValue();
    for (int track = first; track < first + 3; ++track)
        ASSERT_EQ (queryFile (file, "INSERT INTO Music (id, fullpath) VALUES (" + juce::String (track) + ", '/music/" + juce::String (track)
                                        + ".mp3')"),
                   juce::StringArray());
    ASSERT_EQ (queryFile (file, "INSERT INTO Playlists (id, name) VALUES (" + juce::String (9000 + first) + ", 'p')"), juce::StringArray());
    for (int track = first; track < first + 3; ++track)
        ASSERT_EQ (queryFile (file, "INSERT INTO PlaylistsTracks (trackID, playlistID, trackNo) VALUES (" + juce::String (track) + ", "
                                        + juce::String (9000 + first) + ", " + juce::String (track) + ")"),
                   juce::StringArray());
    sqlite3* raw = nullptr;
    ASSERT_EQ (sqlite3_open (file.getFullPathName().toRawUTF8(), &raw), SQLITE_OK);
    EXPECT_EQ (collection_files::query (raw, "PRAGMA writable_schema = ON"), juce::StringArray());
    // The other column than the one the entries were made for (a rebuild made them anew).
    const auto current = collection_files::query (raw, "SELECT sql FROM sqlite_schema WHERE name = 'PlaylistsTracks_trackID'");
    ASSERT_EQ (current.size(), 1);
    const juce::String other = current[0].contains ("(trackID)") ? "playlistID" : "trackID";
    EXPECT_EQ (collection_files::query (raw, "UPDATE sqlite_schema SET sql = 'CREATE INDEX PlaylistsTracks_trackID ON PlaylistsTracks ("
                                                 + other + ")' WHERE name = 'PlaylistsTracks_trackID'"),
               juce::StringArray());
    sqlite3_close (raw);
    ASSERT_EQ (queryFile (file, "PRAGMA quick_check"), juce::StringArray ({ "ok" }));
    ASSERT_NE (queryFile (file, "PRAGMA integrity_check"), juce::StringArray ({ "ok" }));
}
} // namespace

TEST_F (Collection, DamageToAnIndexAloneIsFoundAfterOpeningWritingStopsACopyIsKeptAndRebuildingMendsIt)
{
    std::vector<stuff::Notice> told;
    stuff::setNoticeTeller ([&told] (const stuff::Notice& notice) { told.push_back (notice); });
    juce::StringArray asked;
    int answer = 1;
    std::function<void()> whileAsked;
    stuff::setQuestionAsker ([&] (const stuff::Question& question)
                             {
                                 asked.add (question.title + "|" + question.text + "|" + question.buttons.joinIntoString ("/"));
                                 if (whileAsked)
                                     whileAsked();
                                 return answer;
                             });
    struct Restore
    {
        ~Restore()
        {
            stuff::setNoticeTeller ({});
            stuff::setQuestionAsker ({});
        }
    } restore;

    const auto file = freshFile();
    ASSERT_NE (tracks_db::Collection::create (file), nullptr);
    damageAnIndex (file);

    {
        // The opening does not wait for the check: the question comes from the message loop.
        const auto collection = tracks_db::Collection::create (file);
        ASSERT_NE (collection, nullptr);
        EXPECT_TRUE (asked.isEmpty());
        auto& database = collection->getCollectionRepository()->getDatabase();
        EXPECT_TRUE (database.exec ("UPDATE Music SET comments = 'before' WHERE id = 1;")) << "written until the check finds damage";

        juce::File copy;
        whileAsked = [&]
        {
            EXPECT_TRUE (database.isWritingStopped());
            EXPECT_FALSE (database.exec ("UPDATE Music SET comments = 'while damaged' WHERE id = 1;"));
            const auto copies = file.getParentDirectory().findChildFiles (juce::File::findFiles, false, "main.zindodb.damaged-*");
            ASSERT_EQ (copies.size(), 1);
            copy = copies[0];
        };
        ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return ! asked.isEmpty(); }, 30000));
        ASSERT_EQ (asked.size(), 1);
        EXPECT_TRUE (asked[0].startsWith ("The collection is damaged|") && asked[0].contains ("PlaylistsTracks_trackID")
                     && asked[0].contains (copy.getFullPathName()) && asked[0].endsWith ("|Rebuild Indexes/Later"))
            << asked[0];
        // The copy keeps the damage as it was found.
        EXPECT_NE (queryFile (copy, "PRAGMA integrity_check"), juce::StringArray ({ "ok" }));

        // Rebuilt, checked again, and written again.
        ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return ! told.empty(); }, 30000));
        ASSERT_EQ (told.size(), 1u);
        EXPECT_EQ (told[0].title, "The collection is mended") << told[0].text;
        EXPECT_FALSE (database.isWritingStopped());
        EXPECT_TRUE (database.exec ("UPDATE Music SET comments = 'after' WHERE id = 2;"));
    }
    EXPECT_EQ (queryFile (file, "PRAGMA integrity_check"), juce::StringArray ({ "ok" }));
    EXPECT_EQ (queryFile (file, "SELECT comments FROM Music WHERE id IN (1, 2) ORDER BY id"), juce::StringArray ({ "before", "after" }));

    // "Later" leaves writing stopped; a check the user asks for on a whole file says so.
    whileAsked = nullptr;
    asked.clear();
    told.clear();
    answer = 0;
    damageAnIndex (file);
    {
        const auto collection = tracks_db::Collection::create (file);
        ASSERT_NE (collection, nullptr);
        ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return ! asked.isEmpty(); }, 30000));
        EXPECT_TRUE (collection->getCollectionRepository()->getDatabase().isWritingStopped());
        zindo::test::runMessageLoopFor (200);
        EXPECT_TRUE (told.empty()) << told.front().title;
    }
    const auto whole = freshFile();
    {
        ASSERT_NE (tracks_db::Collection::create (whole), nullptr);
        const auto collection = tracks_db::Collection::create (whole);
        auto* repository = collection->getCollectionRepository();
        ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return ! repository->isChecking(); }, 30000));
        EXPECT_TRUE (told.empty()) << "a check of its own on opening says nothing of a whole file";
        repository->checkInBackground (true);
        EXPECT_TRUE (repository->isChecking());
        ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return ! told.empty(); }, 30000));
        EXPECT_EQ (told[0].title, "The collection is whole") << told[0].text;
        EXPECT_EQ (asked.size(), 1);
    }
}

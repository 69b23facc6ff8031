#include "CollectionFiles.h"
#include "support/FakeDesktopOpener.h"
#include "support/GuiTest.h"

#include "lube/CommandPopupMenu.h"
#include "lube/IdRegistry.h"
#include "lube/types/IdSelection.h"
#include "stuff/ExportRowsCommand.h"
#include "stuff/FileImport.h"
#include "stuff/Node.h"
#include "stuff/NodeCommands.h"
#include "stuff/Query.h"
#include "stuff/RepositoryRegistry.h"
#include "stuff/RowsCommandProvider.h"
#include "stuff/RowsCommands.h"
#include "stuff/NodeCommandProvider.h"
#include "tracks-db/Collection.h"
#include "tracks-db/CollectionNodes.h"
#include "tracks-db/CollectionTracks.h"
#include "tracks-db/RepositorySchemes.h"
#include "tracks-db/commands/CollectionTrackCommands.h"
#include "tracks/MediaFixtures.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/TrackSources.h"
#include "tracks/commands/TrackTypeCommands.h"
#include "tracks/remote/RemoteImport.h"

#include "core/StandInLog.h"
#include "stuff/RowsWork.h"
#include "task/TaskManager.h"

#include "tracks/remote/CloudProperties.h"
#include "remote_media/OnlineServices.h"
#include "remote_media/ServiceManager.h"
#include "support/FakeOnlineService.h"
#include "support/LoopbackHttpStub.h"

#include <gtest/gtest.h>

namespace
{

using collection_files::queryFile;
using collection_files::TempFolder;

juce::String messageOf (const std::unique_ptr<lube::CommandResult>& result)
{
    auto* status = dynamic_cast<lube::Status*> (result.get());
    return status != nullptr ? juce::String (result->getCode()) + " " + status->getMessage() : "none";
}

/** The items of a menu, by text. */
juce::StringArray itemsOf (lube::CommandPopupMenu& menu)
{
    juce::StringArray texts;
    for (juce::PopupMenu::MenuItemIterator it (menu.getMenu()); it.next();)
        texts.add (it.getItem().text);
    return texts;
}

/** Answers the collection's removal for the Delete key, as the collection modules do. */
struct CollectionRemoval : stuff::SingleRowsCommandProvider
{
    std::unique_ptr<lube::Command> getKeyCommand (const stuff::Uri& rows, const juce::KeyPress& key) override
    {
        ++asked;
        modifiers = static_cast<std::uint32_t> (key.getModifiers().getRawFlags());
        return std::make_unique<tracks_db::RemoveCollectionTracksCommand> (rows, modifiers, 0);
    }

    static inline int asked = 0;
    static inline std::uint32_t modifiers = 0;
};

/** The drop routes of the music and sample nodes as the collection modules build them: rows of
    the collection take the node's type, rows of other lists and files are imported into the
    collection with it, and their media information read. */
struct TypeDropRoutes : stuff::NodeCommandProvider
{
    static bool typeOf (stuff::Node& node, std::int32_t& type)
    {
        auto* view = dynamic_cast<tracks_db::MusicViewNode*> (&node);
        if (view == nullptr || view->getColumn() != "isSample")
            return false;
        type = view->getName() == "AllSamples" ? 1 : 0;
        return true;
    }

    std::unique_ptr<lube::Command> getDropCommand (stuff::Node& node, const juce::String& description, int action, int index) override
    {
        std::int32_t type = 0;
        if (! typeOf (node, type))
            return stuff::NodeCommandProvider::getDropCommand (node, description, action, index);

        const auto dropped = resolveDescription (description);
        const auto music = node.getParent()->getUri();
        const auto from = stuff::findNode (stuff::Uri (dropped.getRoot(), dropped.getPath()));
        if (from != nullptr && from->isInSubtreeOf (node.getParent().get()))
            return std::make_unique<tracks::SetTrackTypeCommand> (dropped, node.getUri(), type);

        return std::make_unique<tracks::UpdateRowsFromMediaInfoCommandDecorator> (
            music, std::make_unique<tracks::ImportTrackAndSetTypeCommand> (dropped, music, type));
    }

    std::unique_ptr<lube::Command> getImportFilesCommand (const stuff::Uri& uri, const juce::StringArray& paths) override
    {
        const auto node = stuff::findNode (uri);
        std::int32_t type = 0;
        if (node == nullptr || ! typeOf (*node, type))
            return stuff::NodeCommandProvider::getImportFilesCommand (uri, paths);

        const auto music = node->getParent()->getUri();
        return std::make_unique<tracks::UpdateRowsFromMediaInfoCommandDecorator> (
            music, std::make_unique<tracks::ImportFilesAndSetTrackTypesCommand> (music, paths, type != 0));
    }
};

// The type commands on a real collection of twelve tracks: what they change is in the file
// after a close.
class TrackTypeCommands : public zindo::test::GuiTest
{
protected:
    TrackTypeCommands()
    {
        tracks::registerTrackSourceSchemes();
        tracks::registerTrackPropertyNames (*lube::IdRegistry::getInstance());
        tracks_db::registerCollectionModule();
        tracks_db::Collection::create (file);
        for (int i = 0; i < 12; ++i)
            queryFile (file, "INSERT INTO Music (fullpath, isSample) VALUES ('/music/" + juce::String (i) + ".mp3', 0);");
    }

    ~TrackTypeCommands() override
    {
        stuff::setRowsCommandProvider (nullptr);
        tracks_db::CollectionTracks::followSettings (nullptr);
    }

    static stuff::Uri selectionOf (const stuff::Uri& node, stuff::Rows& rows, std::initializer_list<int> positions)
    {
        lube::IdSelection chosen;
        for (const auto p : positions)
            chosen.add (rows.getRow (p)->getId());
        return stuff::Uri (node, stuff::IdSelectionQuery (chosen));
    }

    juce::StringArray samples() const { return queryFile (file, "SELECT fullpath FROM Music WHERE isSample = 1 ORDER BY fullpath;"); }

    TempFolder folder;
    const juce::File file = folder.file (juce::Uuid().toString()).getChildFile ("main.zindodb");
};

TEST_F (TrackTypeCommands, SettingTheTypeMarksExactlyTheChosenTracks)
{
    {
        const auto collection = tracks_db::Collection::create (file);
        ASSERT_NE (collection, nullptr);
        const auto musicUri = collection->getRootNode()->getChild ("Music")->getUri();
        auto music = collection->getMusicRows();
        ASSERT_EQ (music->getSize(), 12);

        const auto chosen = selectionOf (musicUri, *music, { 1, 4, 7 });
        EXPECT_EQ (messageOf (tracks::SetTrackTypeCommand (chosen, {}, 1).execute()).upToFirstOccurrenceOf (" ", false, false), "0");
        EXPECT_EQ (tracks::SetTrackTypeCommand (chosen, {}, 1).getName(), "set-tracks-type");
    }

    EXPECT_EQ (samples().size(), 3);
    EXPECT_EQ (queryFile (file, "SELECT count(*) FROM Music WHERE isSample = 0;"), juce::StringArray { "9" });
}

TEST_F (TrackTypeCommands, ImportingWithATypeMarksOnlyTheTracksTheTransferCreated)
{
    const auto dropped = folder.file ("dropped");
    dropped.createDirectory();
    const auto one = tracks::test::writePcm (dropped.getChildFile ("One.wav"), 44100.0, 2, 16, 4410);
    const auto two = tracks::test::writePcm (dropped.getChildFile ("Two.wav"), 44100.0, 2, 16, 4410);
    const auto three = tracks::test::writePcm (dropped.getChildFile ("Three.wav"), 44100.0, 2, 16, 4410);

    {
        const auto collection = tracks_db::Collection::create (file);
        ASSERT_NE (collection, nullptr);
        const auto imports = stuff::findRepository ({ "imports-tracks", {} }, true);
        ASSERT_NE (imports, nullptr);
        const auto musicUri = collection->getRootNode()->getChild ("Music")->getUri();

        // One file is in the collection already: the list of three transfers it again.
        stuff::ImportFilesRowsCommand first (musicUri, { one.getFullPathName() }, false);
        ASSERT_EQ (first.execute()->getCode(), 0);
        stuff::ImportFilesRowsCommand list (juce::StringArray { one.getFullPathName(), two.getFullPathName(), three.getFullPathName() }, true);
        ASSERT_EQ (list.execute()->getCode(), 0);
        ASSERT_NE (list.getImportNode(), nullptr);
        ASSERT_EQ (list.getImportNode()->getRows()->getSize(), 3);

        tracks::ImportTrackAndSetTypeCommand import (stuff::Uri (list.getImportNode()->getUri(), stuff::AllQuery()), musicUri, 1);
        EXPECT_EQ (import.execute()->getCode(), 0);
        EXPECT_EQ (import.getCreatedIds().size(), 2);

        // Files dropped straight on the samples: only the new one is marked.
        const auto four = tracks::test::writePcm (dropped.getChildFile ("Four.wav"), 44100.0, 2, 16, 4410);
        tracks::ImportFilesAndSetTrackTypesCommand files (musicUri, { four.getFullPathName(), one.getFullPathName() }, true);
        EXPECT_EQ (files.execute()->getCode(), 0);
        EXPECT_EQ (files.getCreatedIds().size(), 1);
        imports->close();
    }

    const auto marked = samples();
    ASSERT_EQ (marked.size(), 3) << marked.joinIntoString (" ");
    for (const auto* name : { "Four.wav", "Three.wav", "Two.wav" })
        EXPECT_TRUE (marked.joinIntoString (" ").contains (name)) << name;
    EXPECT_EQ (queryFile (file, "SELECT isSample FROM Music WHERE fullpath LIKE '%One.wav';"), juce::StringArray { "0" });
}

TEST_F (TrackTypeCommands, RemovingReferencesRemovesTheReferredTracksThroughTheCollectionsRemoval)
{
    {
        const auto collection = tracks_db::Collection::create (file);
        ASSERT_NE (collection, nullptr);
        const auto musicUri = collection->getRootNode()->getChild ("Music")->getUri();
        auto music = collection->getMusicRows();
        ASSERT_EQ (stuff::ExportRowsCommand (selectionOf (musicUri, *music, { 2, 5, 8 }), collection->getAutoPlayUri()).execute()->getCode(), 0);
        auto entries = collection->getAutoPlayRows();
        ASSERT_EQ (entries->getSize(), 3);

        core::Ref<stuff::RowsCommandProvider> provider (new stuff::RowsCommandProvider());
        provider->addProvider (std::make_unique<CollectionRemoval>());
        stuff::setRowsCommandProvider (provider.get());

        const auto two = selectionOf (collection->getAutoPlayUri(), *entries, { 0, 2 });
        tracks::RemoveReferenceTracksCommand remove (two, tracks_db::RemoveCollectionTracksCommand::ctrlFlag);
        EXPECT_EQ (remove.getName(), "remove-references");
        EXPECT_EQ (remove.execute()->getCode(), 0);
        EXPECT_EQ (CollectionRemoval::asked, 1);
        EXPECT_EQ (CollectionRemoval::modifiers & tracks_db::RemoveCollectionTracksCommand::ctrlFlag,
                   tracks_db::RemoveCollectionTracksCommand::ctrlFlag)
            << "the modifier keys reach the removal";
        EXPECT_EQ (music->getSize(), 10);

        // An address of nothing, and one of no row.
        EXPECT_EQ (tracks::RemoveReferenceTracksCommand (stuff::Uri ("nothing://here/Nowhere"), 0).execute()->getCode(), 11);
        EXPECT_EQ (messageOf (tracks::RemoveReferenceTracksCommand (stuff::Uri (collection->getAutoPlayUri(), stuff::IdSelectionQuery ({})), 0)
                                  .execute()),
                   "0 OK");
    }

    EXPECT_EQ (queryFile (file, "SELECT count(*) FROM Music;"), juce::StringArray { "10" });
    EXPECT_EQ (queryFile (file, "SELECT count(*) FROM Music WHERE fullpath IN ('/music/2.mp3', '/music/8.mp3');"), juce::StringArray { "0" });
}

TEST_F (TrackTypeCommands, TheLocationItemNamesOneTracksFileOrItsPage)
{
    const auto page = juce::String ("https://example.com/dj/set?a=1&b=$(reboot)`id`");
    remote_media::RemoteEntry entry;
    entry.properties = juce::var (new juce::DynamicObject());
    entry.properties.getDynamicObject()->setProperty ("permalink", page);
    queryFile (file, "UPDATE Music SET fullpath = 'remote-track://service/77', cloudProperties = '"
                         + tracks::writeCloudProperties (entry).replace ("'", "''") + "' WHERE fullpath = '/music/3.mp3';");

    const auto collection = tracks_db::Collection::create (file);
    ASSERT_NE (collection, nullptr);
    const auto musicUri = collection->getRootNode()->getChild ("Music")->getUri();
    auto music = collection->getMusicRows();
    int remote = -1, local = -1;
    for (int p = 0; p < music->getSize(); ++p)
    {
        const auto path = music->getRow (p)->getValue (tracks::TrackPropertyIds::fullpath).toString();
        if (path.startsWith ("remote-track://"))
            remote = p;
        else if (local < 0)
            local = p;
    }
    ASSERT_GE (remote, 0);

    lube::CommandPopupMenu two, one, web;
    tracks::addShowLocationItem (two, selectionOf (musicUri, *music, { 0, 1 }), true);
    EXPECT_TRUE (itemsOf (two).isEmpty()) << "two tracks: no item";
    tracks::addShowLocationItem (one, selectionOf (musicUri, *music, { local }), true);
    EXPECT_EQ (itemsOf (one), juce::StringArray { "Show in Explorer" });
    tracks::addShowLocationItem (web, selectionOf (musicUri, *music, { remote }), false);
    EXPECT_EQ (itemsOf (web), juce::StringArray { "Open in browser" });

    // The page opens through the desktop's opener as one argument, never a shell.
    zindo::test::FakeDesktopOpener opener;
    EXPECT_EQ (tracks::ShowInBrowserCommand (page).execute()->getCode(), 0);
    const auto calls = opener.waitForCalls (1);
    ASSERT_EQ (calls.size(), 1u);
    EXPECT_EQ (calls[0], juce::StringArray { page });
}

TEST_F (TrackTypeCommands, DropsOnTheSamplesNodeMarkTheTracksTheyBring)
{
    const auto dropped = folder.file ("drop");
    dropped.createDirectory();
    const auto wav = tracks::test::writePcm (dropped.getChildFile ("Kick.wav"), 44100.0, 1, 16, 4410);

    {
        const auto collection = tracks_db::Collection::create (file);
        ASSERT_NE (collection, nullptr);
        const auto imports = stuff::findRepository ({ "imports-tracks", {} }, true);
        const auto musicNode = collection->getRootNode()->getChild ("Music");
        const auto samples = musicNode->getChild ("AllSamples");
        ASSERT_NE (samples, nullptr);
        auto music = collection->getMusicRows();
        core::Ref<TypeDropRoutes> routes (new TypeDropRoutes());

        // Collection tracks dropped on the samples become samples.
        const auto three = selectionOf (musicNode->getUri(), *music, { 0, 1, 2 });
        auto drop = routes->getDropCommand (*samples, three.toString(), 1, 0);
        ASSERT_NE (dynamic_cast<tracks::SetTrackTypeCommand*> (drop.get()), nullptr);
        EXPECT_EQ (drop->execute()->getCode(), 0);

        // A file dropped there is imported as a sample and its media read without a window.
        core::clearStandInCalls();
        auto import = routes->getImportFilesCommand (samples->getUri(), { wav.getFullPathName() });
        ASSERT_NE (dynamic_cast<tracks::UpdateRowsFromMediaInfoCommandDecorator*> (import.get()), nullptr);
        EXPECT_EQ (messageOf (import->execute()), "0 OK");
        EXPECT_TRUE (core::getStandInCalls().contains ("tracks::UpdateRowsFromMediaInfoProgressWindow 1 row, no window"));
        imports->close();
    }

    EXPECT_EQ (samples().size(), 4);
    EXPECT_EQ (queryFile (file, "SELECT isSample FROM Music WHERE fullpath LIKE '%Kick.wav';"), juce::StringArray { "1" });
}

TEST_F (TrackTypeCommands, RemoteImportsFillAListAndTransferItWithTheJobsResting)
{
    using zindo::test::LoopbackHttpStub;
    // SoundCloud's answers come from the loopback stub; each one waits a little, so that the
    // message thread (in the import window's modal loop) can see the jobs resting meanwhile.
    LoopbackHttpStub stub;
    remote_media::ServiceConfiguration config;
    config.soundcloud = { "sc-id", "" };
    config.soundcloudApiHost = stub.getAddress() + "/sc/";
    remote_media::setServiceConfiguration (config);
    // The manager of this test program holds fake slots: the SoundCloud slot lists through a
    // real SoundCloud service.
    core::Ref<remote_media::SoundcloudService> soundcloud (new remote_media::SoundcloudService());
    const auto slot = zindo::test::FakeServiceSlots::use ("SoundCloud", { "mp3" }, 2);
    slot->lister = [soundcloud] (const juce::String& path, bool folders, bool tracks, const juce::String& query)
    {
        return soundcloud->browse (path, folders, tracks, query, -1, -1, nullptr, nullptr);
    };
    for (int id = 11; id <= 13; ++id)
    {
        LoopbackHttpStub::Route route;
        route.contentType = "application/json";
        route.body = "{\"id\": " + std::to_string (id) + ", \"title\": \"Remote " + std::to_string (id)
                     + "\", \"streamable\": true, \"stream_url\": \"https://api.example/tracks/" + std::to_string (id) + "/stream\"}";
        route.stallAfter = 2;
        route.stallMs = 150;
        stub.setRoute ("/sc/tracks/" + std::to_string (id) + ".json", route);
    }

    task::TaskManager jobs (1);
    stuff::setWorkTaskManager (&jobs);
    bool restedWhileAsking = false;
    struct Watch : juce::Timer
    {
        std::function<void()> look;
        void timerCallback() override { look(); }
    } watch;
    watch.look = [&] { restedWhileAsking = restedWhileAsking || (stub.getRequestCount() > 0 && jobs.isSuspended()); };
    const juce::StringArray two { "remote-track://SoundCloud/id/11", "remote-track://SoundCloud/id/12" };

    {
        const auto collection = tracks_db::Collection::create (file);
        ASSERT_NE (collection, nullptr);
        const auto imports = stuff::findRepository ({ "imports-remote-tracks", {} }, true);
        ASSERT_NE (imports, nullptr);
        const auto root = imports->getRootNode();
        const auto musicUri = collection->getRootNode()->getChild ("Music")->getUri();

        // Without a target the new list stays, named after the date and time.
        const auto before = juce::Time::getCurrentTime();
        watch.startTimer (10);
        tracks::ImportRemoteTracksCommand listOnly (two, false);
        EXPECT_EQ (listOnly.getName(), "import");
        EXPECT_EQ (listOnly.execute()->getCode(), 0);
        watch.stopTimer();
        ASSERT_EQ (root->getNumChildren(), 1);
        EXPECT_EQ (listOnly.getImportNode().get(), root->getChildAt (0).get());
        const auto name = listOnly.getImportNode()->getName();
        EXPECT_TRUE (name == before.toString (true, true, true, false) || name == juce::Time::getCurrentTime().toString (true, true, true, false)) << name;
        const auto listed = listOnly.getImportNode()->getRows();
        ASSERT_EQ (listed->getSize(), 2);
        EXPECT_EQ (listed->getRow (1)->getValue (tracks::TrackPropertyIds::name).toString(), "Remote 12");
        EXPECT_EQ (tracks::readCloudProperties (listed->getRow (1)->getValue (tracks::TrackPropertyIds::cloudProperties).toString()).downloadId,
                   "remote-track://SoundCloud/https://api.example/tracks/12/stream");
        EXPECT_TRUE (restedWhileAsking);
        // Both addresses are SoundCloud's: the importer asked the manager for it once.
        auto* importer = dynamic_cast<tracks::RemoteTrackImporter*> (listed.get());
        ASSERT_NE (importer, nullptr);
        EXPECT_EQ (importer->getServiceCount(), 1);
        EXPECT_FALSE (jobs.isSuspended()) << "resumed after the import";

        // With a target and no keeping, the tracks reach the collection and no list stays.
        tracks::ImportRemoteTracksCommand into (musicUri, two, false);
        EXPECT_EQ (into.execute()->getCode(), 0);
        EXPECT_EQ (into.getCreatedIds().size(), 2);
        EXPECT_EQ (root->getNumChildren(), 1) << "only the first list";
        EXPECT_FALSE (jobs.isSuspended());

        // The decorated import of one new track updates it without a window; of none, nothing.
        core::clearStandInCalls();
        tracks::UpdateRowsFromMediaInfoCommandDecorator one (
            musicUri, std::make_unique<tracks::ImportRemoteTracksCommand> (musicUri, juce::StringArray { "remote-track://SoundCloud/id/13" }, false));
        EXPECT_EQ (messageOf (one.execute()), "0 OK");
        EXPECT_EQ (one.getCreatedIds().size(), 1);
        EXPECT_TRUE (core::getStandInCalls().contains ("tracks::UpdateRowsFromMediaInfoProgressWindow 1 row, no window"));

        core::clearStandInCalls();
        stub.clearRequests();
        tracks::UpdateRowsFromMediaInfoCommandDecorator none (
            musicUri, std::make_unique<tracks::ImportRemoteTracksCommand> (musicUri, juce::StringArray { "not a remote track" }, false));
        EXPECT_EQ (messageOf (none.execute()), "0 OK");
        EXPECT_TRUE (core::getStandInCalls().isEmpty()) << "no update";
        EXPECT_EQ (stub.getRequestCount(), 0u);
        imports->close();
    }

    stuff::setWorkTaskManager (nullptr);
    zindo::test::FakeServiceSlots::clear();
    remote_media::setServiceConfiguration ({});
    EXPECT_EQ (queryFile (file, "SELECT count(*) FROM Music WHERE fullpath LIKE 'remote-track://SoundCloud/id/%';"), juce::StringArray { "3" });
}

TEST (ShowInBrowser, OnlyWebAndMailAddressesOpen)
{
    const struct
    {
        const char* given;
        const char* opened;
    } cases[] = { { "https://example.com/track/1", "https://example.com/track/1" },
                  { "http://example.com", "http://example.com" },
                  { "dj@example.com", "mailto:dj@example.com" },
                  { "mailto:dj@example.com", "mailto:dj@example.com" },
                  { "file:///usr/bin/xterm", "" },
                  { "/usr/bin/xterm", "" },
                  { "javascript:alert(1)", "" },
                  { "https://exa mple.com", "" },
                  { "", "" } };

    for (const auto& c : cases)
        EXPECT_EQ (tracks::ShowInBrowserCommand::toOpenableAddress (c.given), c.opened) << c.given;

    EXPECT_EQ (tracks::ShowInBrowserCommand ("file:///usr/bin/xterm").execute()->getCode(), 16);
}

TEST (CloudProperties, OneDocumentCarriesTheFiveKeysInOrderAndReadsBackWhatItWrote)
{
    remote_media::RemoteEntry entry;
    entry.downloadId = "remote-track://private:7@SoundCloud/https://api.example/tracks/12/stream";
    entry.fullpath = "remote-track://SoundCloud/search/12";
    entry.internalId = "remote-track://SoundCloud/id/12";
    entry.properties = juce::var (new juce::DynamicObject());
    entry.properties.getDynamicObject()->setProperty ("permalink", "https://example.com/dj/<set>&\"x\"");

    const auto document = tracks::writeCloudProperties (entry);
    EXPECT_TRUE (document.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << document;
    const int at[] = { document.indexOf ("\"downloadID\""), document.indexOf ("\"serviceID\""), document.indexOf ("\"fullpath\""),
                       document.indexOf ("\"internalID\""), document.indexOf ("\"permalink\"") };
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE (at[i] > 0 && (i == 0 || at[i] > at[i - 1])) << document;
    EXPECT_TRUE (document.contains ("<cloudproperties>"));

    const auto read = tracks::readCloudProperties (document);
    EXPECT_TRUE (read.isDocument);
    EXPECT_EQ (read.downloadId, entry.downloadId);
    EXPECT_EQ (read.serviceId, "");
    EXPECT_EQ (read.fullpath, entry.fullpath);
    EXPECT_EQ (read.internalId, entry.internalId);
    EXPECT_EQ (read.permalink, "https://example.com/dj/<set>&\"x\"");
}

TEST (CloudProperties, OtherTextsAndUnknownKeysGiveEmptyValues)
{
    const struct
    {
        juce::String properties;
        bool document;
        const char* id;
        const char* permalink;
    } cases[] = { { "<cloudproperties><VALUE name=\"permalink\" val=\"x\"/><VALUE name=\"internalID\" val=\"42\"/></cloudproperties>", true, "42", "x" },
                  { "<cloudproperties><VALUE name=\"other\" val=\"1\"/><VALUE name=\"Permalink\" val=\"y\"/></cloudproperties>", true, "", "" },
                  { "<p><VALUE name=\"internalID\" val=\"1\"/><VALUE name=\"internalID\" val=\"2\"/><X name=\"permalink\" val=\"z\"/></p>", true, "1", "" },
                  { "{\"internalID\": 42, \"permalink\": \"https://example.com\"}", false, "", "" },
                  { "<!DOCTYPE x [<!ENTITY e \"42\">]><p><VALUE name=\"internalID\" val=\"&e;\"/></p>", false, "", "" },
                  { "<p><VALUE name=\"internalID\" val=\"1\"/>", false, "", "" },
                  { juce::String::repeatedString ("<a>", 20) + "<VALUE name=\"internalID\" val=\"1\"/>" + juce::String::repeatedString ("</a>", 20), false, "", "" },
                  { "", false, "", "" } };

    for (const auto& c : cases)
    {
        const auto read = tracks::readCloudProperties (c.properties);
        EXPECT_EQ (read.isDocument, c.document) << c.properties;
        EXPECT_EQ (read.internalId, c.id) << c.properties;
        EXPECT_EQ (read.permalink, c.permalink) << c.properties;
    }
}

} // namespace

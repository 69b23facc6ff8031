// The collection panel's loads by file path and by drag key, on a real collection file with
// real audio files: what enters the collection and what the load factory is asked for, and the
// task manager's jobs suspended only while a drag-key load runs.

#include "FakePlayers.h"
#include "JuceForTheRun.h"
#include "PanelControls.h"

#include "support/GuiTest.h"
#include "support/MessageLoop.h"
#include "tracks-db/CollectionFiles.h"
#include "tracks/MediaFixtures.h"

#include "control/ControlCenter.h"
#include "control/ControlCommand.h"
#include "lube/IdRegistry.h"
#include "lube/Value.h"
#include "lube/types/ObjectType.h"
#include "stuff/DragAndDropDataPool.h"
#include "stuff/Command.h"
#include "stuff/NodeCommandProvider.h"
#include "stuff/NodeCommands.h"
#include "stuff/Node.h"
#include "stuff/Query.h"
#include "stuff/RepositoryRegistry.h"
#include "task/AsyncThreadedTask.h"
#include "task/TaskManager.h"
#include "tracks-db/Collection.h"
#include "tracks-db/CollectionTracks.h"
#include "tracks-db/RepositorySchemes.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/TrackSources.h"
#include "vmod/CollectionComponent.h"
#include "settings/SettingsManager.h"
#include "tracks/TracksSettingsProvider.h"
#include "tracks/list/TracksContentEditor.h"
#include "tracks/list/TracksFilterPipeline.h"
#include "tracks-db/history/HistoryContentEditor.h"
#include "tracks-db/CollectionNodes.h"
#include "tracks-db/CollectionRepository.h"
#include "vmod/VModSettingsProvider.h"
#include "vmod/CollectionPanelSingletons.h"
#include "vmod/CommandFactories.h"
#include "vmod/InfoSectionFactory.h"
#include "vmod/AutoPlayController.h"

#include "stuff/ExportNodeTask.h"
#include "tracks/remote/RemoteImport.h"

#include <gtest/gtest.h>

#include <map>

// JUCE stays up for the whole program, as in the program's own run; its tests show windows.
static testing::Environment* const juceForTheRun = testing::AddGlobalTestEnvironment (new vmod_test::JuceForTheRun (true));

namespace
{

using collection_files::TempFolder;

class NotedLoad : public lube::Command
{
public:
    NotedLoad (juce::StringArray& logToUse, juce::String what) : log (logToUse), text (std::move (what)) {}
    juce::String getName() const override { return "noted"; }
    std::unique_ptr<lube::CommandResult> execute() override
    {
        log.add (text);
        return {};
    }

private:
    juce::StringArray& log;
    juce::String text;
};

class PanelLoads : public zindo::test::GuiTest
{
protected:
    PanelLoads()
    {
        vmod_test::registerPanelModules();
        vmod::getLoadPlayerCommandFactory()->install ([this] (const stuff::Uri& uri, int deck, std::uint8_t force, std::uint8_t audio,
                                                              std::uint8_t video) {
            requests.push_back (uri);
            return std::make_unique<NotedLoad> (log, "deck " + juce::String (deck) + " force " + juce::String (force) + " audio "
                                                         + juce::String (audio) + " video " + juce::String (video));
        });

        collection = tracks_db::Collection::create (file);
        // With the program's settings, as at start-up: the panel builds its content editors.
        store.registerProvider (moduleSettings);
        store.registerProvider (trackSettings);
        tracks::registerTrackPaneProfiles (store);
        panel = std::make_unique<vmod::CollectionComponent> (&store);
        panel->getCollectionPort().setValue (collection);
        panel->setTaskManager (&jobs);
        centre.setHead (panel.get());
    }

    ~PanelLoads() override
    {
        centre.setHead (nullptr);
        panel.reset();
        tracks::unregisterTrackPaneProfiles (store);
        store.unregisterProvider (trackSettings);
        store.unregisterProvider (moduleSettings);
        vmod::getLoadPlayerCommandFactory()->install ({});
        collection = nullptr;
        vmod_test::releasePanelModules();
        tracks_db::CollectionTracks::followSettings (nullptr);
    }

    void sendText (std::uint8_t id, const juce::String& text) { vmod_test::sendPanelText (centre, id, text); }

    /** Waits until the panel shows the collection: it takes the collection at once and connects
        its lists once the collection's tracks are read, on a thread of their own (a loaded
        machine takes its time over that). */
    bool waitUntilShown (const core::Ref<tracks_db::Collection>& shown)
    {
        return zindo::test::runMessageLoopUntil ([&] {
            return panel->getCurrentCollection() == shown && panel->getHistoryListener().historyRoot.getValue() == shown->getHistoryNode();
        }, 30000);
    }

    juce::StringArray taken()
    {
        auto all = log;
        log.clear();
        return all;
    }

    TempFolder folder;
    const juce::File file = folder.file (juce::Uuid().toString()).getChildFile ("main.zindodb");
    core::Ref<tracks_db::Collection> collection;
    task::TaskManager jobs { 1 };
    control::ControlCenter centre;
    settings::SettingsManager store;
    vmod::VModSettingsProvider moduleSettings;
    tracks::TracksSettingsProvider trackSettings;
    std::unique_ptr<vmod::CollectionComponent> panel;
    juce::StringArray log;
    std::vector<stuff::Uri> requests;
};

TEST_F (PanelLoads, APathOutsideTheCollectionIsImportedAndLoaded)
{
    ASSERT_NE (collection, nullptr);
    const auto wav = tracks::test::writePcm (folder.file ("Outside.wav"), 44100.0, 2, 16, 4410);
    const auto before = collection->getMusicRows()->getSize();

    sendText (36, wav.getFullPathName());
    EXPECT_EQ (collection->getMusicRows()->getSize(), before + 1);
    EXPECT_EQ (taken(), juce::StringArray (juce::String ("deck 0 force 0 audio 1 video 1")));
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (requests[0].getAuthority(), collection->getRootUri().getAuthority());
    EXPECT_TRUE (requests[0].hasQuery()) << requests[0].toString();

    // The same file again is found, not imported twice; audio only on deck B.
    sendText (39, wav.getFullPathName());
    EXPECT_EQ (collection->getMusicRows()->getSize(), before + 1);
    EXPECT_EQ (taken(), juce::StringArray (juce::String ("deck 1 force 0 audio 1 video 0")));

    // A text file is no track: nothing enters, nothing loads.
    const auto notes = folder.file ("notes.txt");
    notes.replaceWithText ("not a track");
    sendText (36, notes.getFullPathName());
    EXPECT_EQ (collection->getMusicRows()->getSize(), before + 1);
    EXPECT_TRUE (taken().isEmpty());
    EXPECT_FALSE (jobs.isSuspended()) << "a path load does not suspend the jobs";
}

TEST_F (PanelLoads, ADragKeyLoadsWhatItNamesAndAKeyPushedOutOfThePoolLoadsNothing)
{
    ASSERT_NE (collection, nullptr);
    const auto wav = tracks::test::writePcm (folder.file ("Dragged.wav"), 44100.0, 2, 16, 4410);
    sendText (36, wav.getFullPathName());
    ASSERT_EQ (requests.size(), 1u);
    const auto imported = requests[0];
    taken();

    auto* pool = stuff::DragAndDropDataPool::getInstance();
    // As a track table puts its selection in the pool when a drag starts.
    const auto dragged = [&] { return pool->add (lube::Value (std::in_place_type<lube::ObjectValType<stuff::Uri>>, imported)); };
    const auto key = dragged();
    sendText (28, key);
    EXPECT_EQ (taken(), juce::StringArray (juce::String ("deck 0 force 0 audio 1 video 1")));
    EXPECT_FALSE (jobs.isSuspended()) << "resumed after the load";

    const auto old = dragged();
    for (int i = 0; i < stuff::DragAndDropDataPool::capacity; ++i)
        pool->add (lube::Value (juce::String ("newer ") + juce::String (i)));
    sendText (33, old);
    EXPECT_TRUE (taken().isEmpty());
    EXPECT_FALSE (jobs.isSuspended()) << "resumed after an early return too";
}

TEST_F (PanelLoads, DropsOnTheCollectionsHomeFollowTheirRoutes)
{
    ASSERT_NE (collection, nullptr);
    auto* provider = stuff::getNodeCommandProvider();
    ASSERT_NE (provider, nullptr);

    const auto home = stuff::findNode (collection->getRootUri());
    const auto whole = stuff::findNode (collection->getRootPathUri());
    ASSERT_NE (home, nullptr);
    ASSERT_NE (whole, nullptr);
    const auto wav = tracks::test::writePcm (folder.file ("Dropped.wav"), 44100.0, 2, 16, 4410);
    const auto key = collection->getSchemeKey();
    const auto keyOf = [] (const stuff::Uri& uri) {
        return stuff::DragAndDropDataPool::getInstance()->add (lube::Value (std::in_place_type<lube::ObjectValType<stuff::Uri>>, uri));
    };
    const auto at = [] (const juce::String& scheme, const juce::String& path) {
        return stuff::Uri (stuff::RepositoryRoot { scheme, {} }, stuff::Path (path));
    };
    // The media update is named with what it wraps.
    const auto named = [] (const std::unique_ptr<lube::Command>& command) -> juce::String
    {
        if (auto* update = dynamic_cast<tracks::UpdateRowsFromMediaInfoCommandDecorator*> (command.get()))
            return "update " + update->getInner().getName();
        return command != nullptr ? command->getName() : "none";
    };

    const struct
    {
        juce::String description;
        int action;
        const char* command;
    } cases[] = {
        { keyOf (stuff::Uri (collection->getPrepareUri(), stuff::AllQuery())), 0, "update transfer" },
        { keyOf (collection->getAutoPlayUri()), 0, "update transfer" },
        { keyOf (stuff::Uri (key, stuff::Path ("/Playlists/Set"))), 0, "update transfer" },
        { keyOf (at (tracks_db::itunesTracksScheme, "/Playlists/Mix")), 0, "update routed-export-node" },
        { keyOf (at (tracks_db::itunesTracksScheme, "/Library")), 0, "update transfer" },
        { keyOf (at (tracks_db::fileTracksScheme, wav.getFullPathName())), 0, "import" },
        { keyOf (at (tracks_db::fileTracksScheme, folder.file ("nowhere").getFullPathName())), 0, "none" },
        { keyOf (stuff::Uri (at (tracks_db::fileTracksScheme, wav.getFullPathName()), stuff::AllQuery())), 0, "update transfer" },
        { keyOf (stuff::Uri (collection->getPrepareUri(), stuff::AllQuery())), 0x20, "none" },
        { keyOf (stuff::Uri (collection->getPrepareUri(), stuff::AllQuery())), 0x40, "none" },
        { keyOf (stuff::Uri (key, stuff::Path ("~/AllMusic"))), 0, "none" },
        { keyOf (collection->getRootUri()), 0, "none" },
        { "no address", 0, "none" },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (named (provider->getDropCommand (*home, c.description, c.action, -1)), c.command)
            << stuff::NodeCommandProvider::resolveDescription (c.description).toString() << " " << c.action;
        EXPECT_EQ (named (provider->getDropCommand (*whole, c.description, c.action, -1)), c.command)
            << "the collection node stands for its first child";
    }

    // An iTunes playlist becomes a new playlist under the collection's playlists, its tracks
    // coming into the collection on the way.
    {
        auto drop = provider->getDropCommand (*home, keyOf (at (tracks_db::itunesTracksScheme, "/Playlists/Mix")), 0, -1);
        auto* update = dynamic_cast<tracks::UpdateRowsFromMediaInfoCommandDecorator*> (drop.get());
        ASSERT_NE (update, nullptr);
        auto* routed = dynamic_cast<const stuff::RoutedExportNodeCommand*> (&update->getInner());
        ASSERT_NE (routed, nullptr);
        EXPECT_EQ (routed->getTarget().getPath().toString(), "/Playlists");
        EXPECT_TRUE (stuff::isSameNode (routed->getRoute(), collection->getRootUri()));
        EXPECT_TRUE (stuff::isSameNode (update->getTarget(), collection->getRootUri())) << "the tracks are read where they arrive";
    }

    // A dropped file node enters the collection.
    const auto before = collection->getMusicRows()->getSize();
    auto import = provider->getDropCommand (*home, keyOf (at (tracks_db::fileTracksScheme, wav.getFullPathName())), 0, -1);
    ASSERT_NE (import, nullptr);
    import->execute();
    EXPECT_EQ (collection->getMusicRows()->getSize(), before + 1);

    // Below the home the lists' own routes hold, not the framework's transfer: the actions
    // that give nothing there give nothing.
    stuff::EmptyReferenceNode set (stuff::findNode (collection->getPlaylistsUri())->getRepository());
    set.rename ("Set");
    stuff::CreateNodeCommand create (set, collection->getPlaylistsUri());
    ASSERT_EQ (create.execute()->getCode(), 0);
    const auto list = stuff::findNode (create.getCreatedUri());
    ASSERT_NE (list, nullptr);
    const auto prepared = keyOf (stuff::Uri (collection->getPrepareUri(), stuff::AllQuery()));
    EXPECT_EQ (provider->getDropCommand (*list, prepared, 0x20, -1), nullptr);
}

TEST_F (PanelLoads, SwitchingCollectionsRewiresTheDockAndTheSameOneChangesNothing)
{
    ASSERT_NE (collection, nullptr);
    const auto entriesOf = [] (const tracks_db::Collection& c) {
        tracks_db::DockEntries entries;
        c.getDocks (entries);
        juce::StringArray uris;
        for (const auto& e : entries)
            uris.add (e.uri.toString());
        return uris;
    };
    const auto storedFlags = [] (const tracks_db::Collection& c) {
        tracks_db::DockEntries entries;
        c.getDocks (entries);
        juce::StringArray flags;
        for (const auto& e : entries)
            flags.add (juce::String (e.flags));
        return flags;
    };
    const auto dockShows = [this] {
        juce::StringArray uris;
        for (const auto& e : panel->getNodeDock().getEntries())
            uris.add (e.address.toString());
        return uris;
    };

    ASSERT_TRUE (waitUntilShown (collection));
    EXPECT_EQ (dockShows(), entriesOf (*collection));
    EXPECT_FALSE (dockShows().isEmpty());
    EXPECT_EQ (panel->getHistoryListener().historyRoot.getValue(), collection->getHistoryNode());

    // A track played on deck A opens a history with one entry.
    const auto wav = tracks::test::writePcm (folder.file ("Played.wav"), 44100.0, 2, 16, 4410);
    auto import = stuff::getNodeCommandProvider()->createCommand (collection->getRootUri(), { wav.getFullPathName() });
    ASSERT_NE (import, nullptr);
    import->execute();
    const auto& imported = dynamic_cast<stuff::MoveCommand&> (*import).getTargetIds();
    ASSERT_EQ (imported.size(), 1);
    const auto played = collection->findTrack (imported.getId (0));
    ASSERT_NE (played, nullptr);
    core::Ref<players_test::FakePlayer> deck (new players_test::FakePlayer (1));
    auto& history = panel->getHistoryListener();
    history.trackLoaded (deck.get(), nullptr, played.get());
    const auto list = history.getCurrentHistoryList();
    ASSERT_NE (list, nullptr);
    ASSERT_EQ (history.getNumOpenEntries(), 1);
    const auto albumSource = [this] { return panel->getTracksEditor()->getFilterPipeline().albumSourcePort.getValue(); };
    ASSERT_NE (panel->getTracksEditor(), nullptr);
    const auto albums = albumSource();
    ASSERT_NE (albums, nullptr);

    // The same collection again: nothing changes, no entry is cleared (clearing lets the list
    // and its open entries go), no follower is emptied.
    panel->getCollectionPort().setValue (collection);
    zindo::test::runMessageLoopUntil ([] { return false; }, 100);
    EXPECT_EQ (panel->getHistoryListener().historyRoot.getValue(), collection->getHistoryNode());
    EXPECT_EQ (history.getCurrentHistoryList(), list) << "the history list is kept";
    EXPECT_EQ (history.getNumOpenEntries(), 1) << "the open entry is kept";
    EXPECT_EQ (albumSource(), albums);
    EXPECT_EQ (dockShows(), entriesOf (*collection));

    // The user's change of the dock (hiding a built-in entry) goes back into the Docks table.
    const auto before = dockShows().size();
    const auto flagsBefore = storedFlags (*collection);
    panel->getNodeDock().toggleEntry (before - 1);
    const auto flagsAfter = storedFlags (*collection);
    EXPECT_NE (flagsAfter, flagsBefore);

    // Another collection: its own entries, the history told once.
    const auto other = tracks_db::Collection::create (folder.file (juce::Uuid().toString()).getChildFile ("other.zindodb"));
    ASSERT_NE (other, nullptr);
    panel->getCollectionPort().setValue (other);
    ASSERT_TRUE (waitUntilShown (other));
    EXPECT_EQ (panel->getHistoryListener().historyRoot.getValue(), other->getHistoryNode()) << "the history follows";
    EXPECT_EQ (dockShows(), entriesOf (*other));
    EXPECT_EQ (dockShows().size(), before) << "the other collection's defaults";
    EXPECT_EQ (storedFlags (*collection), flagsAfter) << "the first collection keeps what it stored";

    // The iTunes library moved: only the iTunes entries take the new library's authority.
    auto& dock = panel->getNodeDock();
    if (std::none_of (dock.getEntries().begin(), dock.getEntries().end(),
                      [] (const auto& e) { return e.address.getScheme() == "itunes-tracks"; }))
        dock.addNode (stuff::Uri ("itunes-tracks://old-library/"), -1, stuff::NodeDockEntry::builtInFlag);
    const auto shownBefore = dockShows();
    ASSERT_TRUE (shownBefore.joinIntoString (" ").contains ("itunes-tracks://"));
    ASSERT_TRUE (shownBefore.joinIntoString (" ").contains ("database-tracks://"));
    panel->repositoryReplaced (other.get(), stuff::Uri ("itunes-tracks://new-library/"));
    const auto& entries = dock.getEntries();
    ASSERT_EQ (static_cast<int> (entries.size()), shownBefore.size());
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const stuff::Uri was (shownBefore[(int) i]);
        if (was.getScheme() == "itunes-tracks")
            EXPECT_EQ (entries[i].address.getAuthority(), "new-library");
        else
            EXPECT_EQ (entries[i].address.toString(), shownBefore[(int) i]);
    }

    panel->getCollectionPort().setValue (nullptr);
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return panel->getCurrentCollection() == nullptr; }, 3000));
    EXPECT_TRUE (dockShows().isEmpty());
}

TEST_F (PanelLoads, AddingTwoSelectedRowsAppendsTwoEntriesToThePrepareAndTheAutoList)
{
    ASSERT_NE (collection, nullptr);
    const auto first = tracks::test::writePcm (folder.file ("First.wav"), 44100.0, 2, 16, 4410);
    const auto second = tracks::test::writePcm (folder.file ("Second.wav"), 44100.0, 2, 16, 4410);
    auto import = stuff::getNodeCommandProvider()->createCommand (collection->getRootUri(),
                                                                  { first.getFullPathName(), second.getFullPathName() });
    ASSERT_NE (import, nullptr);
    import->execute();
    const auto& ids = dynamic_cast<stuff::MoveCommand&> (*import).getTargetIds();
    ASSERT_EQ (ids.size(), 2);

    const stuff::Uri selection (collection->getRootUri(), stuff::IdSelectionQuery (ids));
    panel->getRepositoryEditor().rowsPort.setValue (stuff::findRows (selection, true));
    panel->getRepositoryEditor().uriPort.setValue (selection);
    ASSERT_EQ (panel->getRepositoryEditor().rowsPort.getValue()->getSize(), 2);

    const auto sizeOf = [] (const stuff::Uri& list) { return stuff::findNodeRows (list)->getSize(); };
    panel->addSelectionTo (false);
    EXPECT_EQ (sizeOf (collection->getPrepareUri()), 2);
    EXPECT_EQ (sizeOf (collection->getAutoPlayUri()), 0);
    panel->addSelectionTo (true);
    EXPECT_EQ (sizeOf (collection->getAutoPlayUri()), 2);

    // Nothing selected: nothing is added.
    panel->getRepositoryEditor().rowsPort.setValue (nullptr);
    panel->addSelectionTo (false);
    EXPECT_EQ (sizeOf (collection->getPrepareUri()), 2);

    // No collection open: the selected rows go nowhere, the lists keep what they hold.
    panel->getCollectionPort().setValue (nullptr);
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return panel->getCurrentCollection() == nullptr; }, 3000));
    panel->getRepositoryEditor().rowsPort.setValue (stuff::findRows (selection, true));
    panel->getRepositoryEditor().uriPort.setValue (selection);
    ASSERT_EQ (panel->getRepositoryEditor().rowsPort.getValue()->getSize(), 2);
    panel->addSelectionTo (false);
    panel->addSelectionTo (true);
    EXPECT_EQ (sizeOf (collection->getPrepareUri()), 2);
    EXPECT_EQ (sizeOf (collection->getAutoPlayUri()), 2);
}

/** Notes, at every change of the ports it watches, which collection's list each one holds. */
struct FollowerSpy : pipes::ConnectionPortBaseListener
{
    struct Watched
    {
        juce::String name;
        pipes::ConnectionPortBase* port;
        std::function<const void*()> value;
    };

    void watch (juce::String name, pipes::ConnectionPortBase& port, std::function<const void*()> value)
    {
        watched.push_back ({ std::move (name), &port, std::move (value) });
        port.addListener (this);
    }
    ~FollowerSpy() override
    {
        for (auto& w : watched)
            w.port->removeListener (this);
    }

    void portChanged (pipes::ConnectionPortBase*) override
    {
        juce::String state;
        for (auto& w : watched)
        {
            const auto* v = w.value();
            state << (v == nullptr ? "-" : owners.count (v) != 0 ? owners[v] : "?");
        }
        states.add (state);
    }

    std::vector<Watched> watched;
    std::map<const void*, juce::String> owners;
    juce::StringArray states;
};

TEST_F (PanelLoads, SwitchingCollectionsEmptiesEveryFollowerBeforeTheNewListsArrive)
{
    ASSERT_NE (collection, nullptr);
    ASSERT_TRUE (waitUntilShown (collection));
    const auto other = tracks_db::Collection::create (folder.file (juce::Uuid().toString()).getChildFile ("other.zindodb"));
    ASSERT_NE (other, nullptr);

    auto* autoPlay = vmod::AutoPlayController::getInstance();
    auto* sections = vmod::InfoSectionFactory::getInstance();
    ASSERT_NE (autoPlay, nullptr);
    ASSERT_NE (sections, nullptr);

    FollowerSpy spy;
    for (const auto& [c, letter] : { std::pair { collection.get(), "X" }, std::pair { other.get(), "Y" } })
    {
        spy.owners[c->getAutoPlayRows().get()] = letter;
        spy.owners[c->getHistoryNode().get()] = letter;
        spy.owners[c->getPrepareNode().get()] = letter;
        spy.owners[c->getAlbumsRows().get()] = letter;
    }
    spy.watch ("auto list", autoPlay->rowsInput, [autoPlay] { return (const void*) autoPlay->rowsInput.getValue().get(); });
    spy.watch ("history root", panel->getHistoryListener().historyRoot,
               [this] { return (const void*) panel->getHistoryListener().historyRoot.getValue().get(); });
    spy.watch ("prepare node", panel->getPrepareListener().prepareNode,
               [this] { return (const void*) panel->getPrepareListener().prepareNode.getValue().get(); });
    spy.watch ("album rows", sections->albumRows, [sections] { return (const void*) sections->albumRows.getValue().get(); });
    // The history, smart-playlist and typed-tracks editors are built on the tracks editor and
    // read its pipeline's album source.
    auto* tracksEditor = panel->getTracksEditor();
    ASSERT_NE (tracksEditor, nullptr);
    auto& albumSource = tracksEditor->getFilterPipeline().albumSourcePort;
    ASSERT_NE (panel->getHistoryEditor(), nullptr);
    EXPECT_EQ (&panel->getHistoryEditor()->getFilterPipeline().albumSourcePort, &albumSource);
    spy.watch ("editors' album rows", albumSource, [&albumSource] { return (const void*) albumSource.getValue().get(); });

    spy.portChanged (nullptr);
    EXPECT_EQ (spy.states[0], "XXXXX") << "each follower holds the open collection's list";

    panel->getCollectionPort().setValue (other);
    ASSERT_TRUE (waitUntilShown (other));
    spy.portChanged (nullptr);
    EXPECT_EQ (spy.states.strings.getLast(), "YYYYY");
    for (const auto& state : spy.states)
        EXPECT_FALSE (state.containsChar ('X') && state.containsChar ('Y')) << "X next to Y: " << state;
    EXPECT_TRUE (spy.states.contains ("-----")) << "every follower empty before Y arrives";
}

/** What the waiting work saw, shared with the test. */
struct WaitState
{
    std::atomic<bool> started { false }, answered { false };
};

/** Running work that asks the message thread for something and waits for the answer. */
class MessageThreadWork : public task::Task
{
public:
    explicit MessageThreadWork (std::shared_ptr<WaitState> s) : task::Task ("Analysis"), state (std::move (s)) {}

    bool launch() override
    {
        state->started = true;
        auto done = std::make_shared<juce::WaitableEvent>();
        juce::MessageManager::callAsync ([done] { done->signal(); });
        state->answered = done->wait (10000);
        return true;
    }

private:
    std::shared_ptr<WaitState> state;
};

TEST_F (PanelLoads, ADragKeyLoadWaitsForAJobThatNeedsTheMessageThreadWithoutHanging)
{
    ASSERT_NE (collection, nullptr);
    const auto wav = tracks::test::writePcm (folder.file ("Waiting.wav"), 44100.0, 2, 16, 4410);
    sendText (36, wav.getFullPathName());
    ASSERT_EQ (requests.size(), 1u);
    taken();

    auto state = std::make_shared<WaitState>();
    core::Ref<task::AsyncThreadedTask> work (new task::AsyncThreadedTask (new MessageThreadWork (state), 1.0f, 0));
    work->start (&jobs);
    for (int i = 0; i < 500 && ! state->started; ++i)
        juce::Thread::sleep (10);
    ASSERT_TRUE (state->started);

    auto* pool = stuff::DragAndDropDataPool::getInstance();
    sendText (28, pool->add (lube::Value (std::in_place_type<lube::ObjectValType<stuff::Uri>>, requests[0])));
    EXPECT_TRUE (state->answered) << "the message thread answered the work while the load waited for it";
    EXPECT_EQ (taken(), juce::StringArray (juce::String ("deck 0 force 0 audio 1 video 1")));
    EXPECT_FALSE (jobs.isSuspended());
}


// The browser of a panel with its settings shows each kind of list in its own editor: a history
// session in the history editor (the shared pane inside it), the auto-play list under its bar,
// and the collection's tracks in the shared pane itself.
TEST_F (PanelLoads, EachKindOfListShowsInItsOwnEditor)
{
    {
        vmod::CollectionComponent shown (&store);
        shown.getCollectionPort().setValue (collection);
        shown.setBounds (0, 0, 1000, 500);
        auto& browser = shown.getRepositoryEditor();
        ASSERT_NE (shown.getHistoryEditor(), nullptr);

        ASSERT_TRUE (collection->getCollectionRepository()->getDatabase().exec (
            "INSERT INTO History VALUES (10, 0, " + juce::String (0x60000000) + ", 'Friday', 0, 0, 0, 0, 0, 0, 0, 0, 0)"));
        auto history = collection->getHistoryNode();
        history->loadChildren();
        auto session = history->getChild ("Friday");
        ASSERT_NE (session, nullptr);

        browser.showNode (session);
        EXPECT_EQ (browser.getContentEditor(), shown.getHistoryEditor());
        EXPECT_EQ (shown.getTracksEditor()->getParentComponent(), shown.getHistoryEditor());

        browser.showNode (collection->getAutoPlayRows()->getNode());
        EXPECT_EQ (browser.getContentEditor(), shown.getAutoPlaylistEditor());

        browser.showNode (collection->getRootNode()->getChild ("Music"));
        EXPECT_EQ (browser.getContentEditor(), shown.getTracksEditor());
        EXPECT_NE (shown.getTracksEditor()->getParentComponent(), shown.getHistoryEditor());
        browser.showNode (session);
        EXPECT_EQ (shown.getTracksEditor()->getParentComponent(), shown.getHistoryEditor()) << "adopted again";
    }
}

} // namespace

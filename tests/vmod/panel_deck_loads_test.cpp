// The collection panel's loads through the decks' own load command, on a real collection file
// with real audio files and the session's decks: what reaches deck A's track port, and the task
// manager's jobs suspended exactly once while a drag-key load runs, and not at all otherwise.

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
#include "pipes/ConnectionPortBase.h"
#include "stuff/DragAndDropDataPool.h"
#include "stuff/NodeCommandProvider.h"
#include "stuff/Query.h"
#include "stuff/RepositoryRegistry.h"
#include "task/TaskManager.h"
#include "tracks-db/Collection.h"
#include "tracks-db/CollectionTracks.h"
#include "tracks-db/CurrentSelection.h"
#include "tracks-db/TypedTracksContentEditor.h"
#include "tracks-db/AlbumsContentEditor.h"
#include "tracks-db/history/HistoryContentEditor.h"
#include "tracks/TracksSettingsProvider.h"
#include "settings/SettingsManager.h"
#include "vmod/VModSettingsProvider.h"
#include "tracks-db/RepositorySchemes.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/TrackSources.h"
#include "velqa/ui/desk/LoadCommands.h"
#include "velqa/ui/desk/SessionComponent.h"
#include "vmod/CollectionComponent.h"
#include "vmod/CollectionInputPort.h"
#include "vmod/CollectionPanelSingletons.h"
#include "vmod/CommandFactories.h"

#include <gtest/gtest.h>

#include <deque>

namespace
{

using collection_files::TempFolder;

vmod::CollectionInputPort* programCollection()
{
    static vmod::CollectionInputPort port;
    return &port;
}

/** What a load request asked for, with the jobs' suspension level while its command ran. */
struct Request
{
    stuff::Uri uri;
    int deck;
    int force, audio, video;
    int suspensionLevel;
};

/** The decks' load command, run as it is, with the suspension level it ran under noted. */
class ObservedLoad : public lube::Command
{
public:
    ObservedLoad (std::unique_ptr<lube::Command> real, task::TaskManager& jobsToWatch, Request& noted)
        : command (std::move (real)), jobs (jobsToWatch), request (noted)
    {
    }

    juce::String getName() const override { return command->getName(); }

    std::unique_ptr<lube::CommandResult> execute() override
    {
        request.suspensionLevel = jobs.getSuspensionLevel();
        return command->execute();
    }

private:
    std::unique_ptr<lube::Command> command;
    task::TaskManager& jobs;
    Request& request;
};

/** The tracks put into a deck's track port, in order. */
struct Offered : pipes::ConnectionPortBaseListener
{
    explicit Offered (velqa::Player::TrackPort& portToWatch) : port (portToWatch) { port.addListener (this, true); }
    ~Offered() override { port.removeListener (this); }

    void portChanged (pipes::ConnectionPortBase*) override
    {
        if (auto value = port.getValue(); value != nullptr)
            tracks.push_back (value);
    }

    std::vector<core::Ref<tracks::Track>> taken()
    {
        auto all = std::move (tracks);
        tracks.clear();
        return all;
    }

    velqa::Player::TrackPort& port;
    std::vector<core::Ref<tracks::Track>> tracks;
};

class PanelDeckLoads : public zindo::test::GuiTest
{
protected:
    PanelDeckLoads()
    {
        vmod_test::registerPanelModules();
        vmod::getLoadPlayerCommandFactory()->install ([this] (const stuff::Uri& uri, int deck, std::uint8_t force, std::uint8_t audio,
                                                              std::uint8_t video) {
            requests.push_back ({ uri, deck, force, audio, video, -1 });
            return std::make_unique<ObservedLoad> (velqa::createLoadPlayerCommand (uri, deck, force != 0, audio != 0, video != 0), jobs,
                                                   requests.back());
        });

        collection = tracks_db::Collection::create (file);
        vmod::setCollectionInputHooks ({ &programCollection, nullptr });
        programCollection()->setValue (collection);
        panel = std::make_unique<vmod::CollectionComponent>();
        panel->getCollectionPort().setValue (collection);
        panel->setTaskManager (&jobs);
        centre.setHead (panel.get());
    }

    ~PanelDeckLoads() override
    {
        centre.setHead (nullptr);
        panel.reset();
        vmod::getLoadPlayerCommandFactory()->install ({});
        programCollection()->setValue (nullptr);
        vmod::setCollectionInputHooks ({});
        collection = nullptr;
        stuff::setNodeCommandProvider (nullptr);
        tracks_db::CollectionTracks::followSettings (nullptr);
    }

    void sendText (std::uint8_t id, const juce::String& text) { vmod_test::sendPanelText (centre, id, text); }

    /** A WAV outside the collection, loaded on deck A by its path: the collection's track. */
    core::Ref<tracks::Track> importOnDeckA (const juce::String& name)
    {
        const auto wav = tracks::test::writePcm (folder.file (name), 44100.0, 2, 16, 4410);
        sendText (36, wav.getFullPathName());
        auto loaded = deckA.taken();
        EXPECT_EQ (loaded.size(), 1u) << name;
        return loaded.empty() ? nullptr : loaded.front();
    }

    TempFolder folder;
    const juce::File file = folder.file (juce::Uuid().toString()).getChildFile ("main.zindodb");
    core::Ref<tracks_db::Collection> collection;
    task::TaskManager jobs { 1 };
    control::ControlCenter centre;
    velqa::SessionDecks desk;
    Offered deckA { desk.getPlayer (0)->getTrackPort() };
    std::unique_ptr<vmod::CollectionComponent> panel;
    std::deque<Request> requests; // stable: each load notes into its own entry
};

TEST_F (PanelDeckLoads, APathOutsideTheCollectionIsImportedAndPutIntoDeckAsTrackPort)
{
    ASSERT_NE (collection, nullptr);
    const auto before = collection->getMusicRows()->getSize();
    const auto track = importOnDeckA ("Outside.wav");

    ASSERT_NE (track, nullptr);
    EXPECT_EQ (collection->getMusicRows()->getSize(), before + 1);
    EXPECT_EQ (track, collection->findTrack (track->getId())) << "the deck got the collection's own row";
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (requests[0].deck, 0);
    EXPECT_EQ (requests[0].video, 1);
    EXPECT_EQ (requests[0].suspensionLevel, 0) << "a path load leaves the jobs running";

    // A text file is no track: nothing enters, the deck is not asked.
    const auto notes = folder.file ("notes.txt");
    notes.replaceWithText ("not a track");
    sendText (36, notes.getFullPathName());
    EXPECT_EQ (collection->getMusicRows()->getSize(), before + 1);
    EXPECT_TRUE (deckA.taken().empty());
    EXPECT_EQ (requests.size(), 1u);
}

TEST_F (PanelDeckLoads, ADragKeyOfTwoTracksLoadsTheFirstWithTheJobsSuspendedOnce)
{
    ASSERT_NE (collection, nullptr);
    const auto first = importOnDeckA ("First.wav");
    const auto second = importOnDeckA ("Second.wav");
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);
    requests.clear();

    // As a track table puts its two selected rows in the pool when a drag starts.
    auto* pool = stuff::DragAndDropDataPool::getInstance();
    const stuff::Uri both (collection->getRootUri(), stuff::IdSelectionQuery (lube::IdSelection { first->getId(), second->getId() }));
    const auto key = pool->add (lube::Value (std::in_place_type<lube::ObjectValType<stuff::Uri>>, both));

    sendText (28, key);
    const auto loaded = deckA.taken();
    ASSERT_EQ (loaded.size(), 1u) << "one track goes to the deck, once";
    EXPECT_EQ (loaded[0], first);
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (requests[0].deck, 0);
    EXPECT_EQ (requests[0].force, 0);
    EXPECT_EQ (requests[0].audio, 1);
    EXPECT_EQ (requests[0].video, 1);
    EXPECT_EQ (requests[0].suspensionLevel, 1) << "suspended by the drag-key load only, not again by the deck's command";
    EXPECT_EQ (jobs.getSuspensionLevel(), 0) << "resumed after the load";

    // Audio only on deck B: deck A is left alone.
    sendText (33, key);
    EXPECT_TRUE (deckA.taken().empty());
    ASSERT_EQ (requests.size(), 2u);
    EXPECT_EQ (requests[1].deck, 1);
    EXPECT_EQ (requests[1].video, 0);
    EXPECT_EQ (jobs.getSuspensionLevel(), 0);

    // A key pushed out of the pool by 100 newer values: the early return resumes too.
    for (int i = 0; i < stuff::DragAndDropDataPool::capacity; ++i)
        pool->add (lube::Value (juce::String ("newer ") + juce::String (i)));
    sendText (28, key);
    EXPECT_TRUE (deckA.taken().empty());
    EXPECT_EQ (requests.size(), 2u);
    EXPECT_EQ (jobs.getSuspensionLevel(), 0) << "resumed after an early return";
}

struct SelectionCount : tracks_db::CurrentSelectionListener
{
    void selectionChanged() override { ++count; }
    int count = 0;
};

TEST_F (PanelDeckLoads, TheCurrentSelectionFollowsThePanelsSelectedRowsAndTellsOfEachNewSingleTrack)
{
    ASSERT_NE (collection, nullptr);
    const auto first = importOnDeckA ("First.wav");
    const auto second = importOnDeckA ("Second.wav");
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);

    auto* selection = tracks_db::CurrentSelection::getInstanceWithoutCreating();
    ASSERT_NE (selection, nullptr) << "made by the panel";
    SelectionCount told;
    selection->addListener (&told);

    const auto select = [&] (lube::IdSelection ids) {
        panel->getRepositoryEditor().rowsPort.setValue (stuff::findRows (stuff::Uri (collection->getRootUri(), stuff::IdSelectionQuery (ids)), true));
        zindo::test::runMessageLoopFor (50);
    };

    select ({ first->getId() });
    EXPECT_EQ (told.count, 1);
    select ({ first->getId() });
    EXPECT_EQ (told.count, 1) << "the same track again";
    select ({ first->getId(), second->getId() });
    EXPECT_EQ (told.count, 1) << "two tracks";
    select ({ second->getId() });
    EXPECT_EQ (told.count, 2);

    // A track without a picture: an empty artwork, never none.
    const auto artwork = selection->getArtwork();
    ASSERT_NE (artwork, nullptr);
    EXPECT_FALSE (artwork->getImage().isValid());

    selection->removeListener (&told);
    select ({ first->getId() });
    EXPECT_EQ (told.count, 2);

    panel.reset();
    EXPECT_EQ (tracks_db::CurrentSelection::getInstanceWithoutCreating(), nullptr) << "deleted with the panel";
}

// The panel's factory gives each kind of node of a real collection its editor and its header.
TEST_F (PanelDeckLoads, EachKindOfNodeGetsItsEditorAndHeader)
{
    ASSERT_NE (collection, nullptr);
    settings::SettingsManager store;
    vmod::VModSettingsProvider moduleSettings;
    tracks::TracksSettingsProvider trackSettings;
    store.registerProvider (moduleSettings);
    store.registerProvider (trackSettings);
    {
        vmod::CollectionComponent shown (&store);
        shown.getCollectionPort().setValue (collection);
        auto& factory = shown.getEditorFactory();
        const auto root = collection->getRootNode();
        const auto music = root->getChild ("Music");
        ASSERT_NE (music, nullptr);

        const auto editorOf = [&] (const core::Ref<stuff::Node>& node) { return factory.findContentEditor (node.get()); };
        EXPECT_NE (dynamic_cast<tracks_db::TypedTracksContentEditor*> (editorOf (music->getChild ("AllMusic"))), nullptr);
        EXPECT_EQ (editorOf (music), static_cast<stuff::RepositoryNodeContentEditor*> (shown.getTracksEditor()));
        EXPECT_NE (dynamic_cast<tracks_db::AlbumsContentEditor*> (editorOf (root->getChild ("Albums"))), nullptr);
        EXPECT_NE (dynamic_cast<stuff::DefaultRepositoryNodeContentEditor*> (editorOf (root)), nullptr) << "the collection node";

        const auto headerOf = [&] (const core::Ref<stuff::Node>& node) { return factory.findHeader (&shown.getRepositoryEditor(), node.get()); };
        for (const auto& node : { music, music->getChild ("AllMusic"), root->getChild ("Albums"), root })
            EXPECT_NE (headerOf (node), nullptr) << node->getName() << ": every node gets a header";
    }
    store.unregisterProvider (trackSettings);
    store.unregisterProvider (moduleSettings);
}

} // namespace

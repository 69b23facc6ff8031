// What a deck takes by drag and drop: which drags it accepts, what automatic playback refuses,
// and what a drop of rows or files loads, over a real collection file.

#include "../../../tracks-db/CollectionFixture.h"

#include "pipes/ConnectionPortBase.h"
#include "lube/types/ObjectType.h"
#include "stuff/Command.h"
#include "stuff/DragAndDropDataPool.h"
#include "stuff/NodeCommandProvider.h"
#include "velqa/engine/player/Player.h"
#include "velqa/ui/player/DragCursors.h"
#include "velqa/ui/player/PlayerDropZone.h"
#include "vmod/CollectionInputPort.h"
#include "stuff/Query.h"
#include "vmod/AutoPlayController.h"
#include "vmod/NodeCommandProvider.h"
#include "vmod/Player.h"

#include <gtest/gtest.h>

namespace
{

vmod::CollectionInputPort* collectionPort()
{
    static vmod::CollectionInputPort port;
    return &port;
}

/** The collection's commands as the drop zone asks for them: each records what it was given
    and answers with its status and the ids it placed. */
struct Commands : stuff::NodeCommandProvider
{
    struct Placed : stuff::MoveCommand
    {
        Placed (int c, std::vector<int> ids) : code (c)
        {
            for (int id : ids)
                targetIds.add (lube::Id (static_cast<std::uint64_t> (id)));
        }
        juce::String getName() const override { return "import"; }
        std::unique_ptr<lube::CommandResult> execute() override { return std::make_unique<lube::Status> (code, code == 0 ? "OK" : "Failed"); }
        int code;
    };

    std::unique_ptr<stuff::Command> createCommand (const stuff::Uri&, const juce::StringArray& arguments) override
    {
        asked.add (arguments.joinIntoString ("|"));
        return std::make_unique<Placed> (code, ids);
    }

    juce::StringArray asked;
    int code = 0;
    std::vector<int> ids { 2, 1 };
};

/** The zone's own answers, reachable from the test. */
struct Zone : velqa::PlayerDropZone
{
    using PlayerDropZone::PlayerDropZone;
    using PlayerDropZone::getCursorAt;
    /** The deck here has no engine: what it is handed is noted instead. */
    void loadTrack (const core::Ref<tracks::Track>& track) override { loaded.push_back (track); }
    std::vector<core::Ref<tracks::Track>> loaded;
};

struct DeckDrops : collection_files::OpenCollection
{
    DeckDrops()
    {
        open ({ collection_files::musicRow (1), collection_files::musicRow (2) });
        provider = new Commands();
        stuff::setNodeCommandProvider (provider.get());
        vmod::setCollectionInputHooks ({ &collectionPort, nullptr });
        collectionPort()->setValue (collection);
    }

    ~DeckDrops() override
    {
        vmod::AutoPlayController::getInstance()->setActiveForTesting (false);
        vmod::AutoPlayController::getInstance()->firstPlayer.setValue (nullptr);
        collectionPort()->setValue (nullptr);
        vmod::setCollectionInputHooks ({});
        stuff::setNodeCommandProvider (nullptr);
    }

    bool interested (const juce::String& description, juce::Component* source)
    {
        return zone.isInterestedInDragSource ({ description, source, {} });
    }

    juce::File file (const juce::String& name)
    {
        auto f = folder.file (name);
        f.replaceWithText ("x");
        return f;
    }

    core::Ref<Commands> provider;
    core::Ref<velqa::Player> deckHolder { new velqa::Player (0) };
    velqa::Player& deck = *deckHolder;
    juce::Component waveform, elsewhere;
    Zone zone { deck, waveform };
};

TEST_F (DeckDrops, DragsAreTakenByWhatTheyCarryButNeverFromTheDecksOwnView)
{
    // The pool is made once per process: these tests run before any that shuts the framework down.
    auto* pool = stuff::DragAndDropDataPool::getInstance();
    ASSERT_NE (pool, nullptr);
    const auto rows = pool->add (lube::Value (std::in_place_type<lube::ObjectValType<stuff::Uri>>, stuff::Uri ("collection://music/AllMusic?id=2")));
    const auto text = pool->add (lube::Value ("no address"));

    const struct
    {
        juce::String description;
        bool taken;
    } cases[] = { { "cloneVideoPlayerB", true }, { rows, true }, { text, false }, { "S1P3", true }, { "S2P0", true },
                  { "S12P3", false }, { "S0P3", false }, { "S3P1", false }, { "S1Q3", false }, { "unknown", false } };

    for (const auto& c : cases)
        EXPECT_EQ (interested (c.description, &elsewhere), c.taken) << c.description;

    EXPECT_FALSE (interested ("cloneVideoPlayerB", &waveform)) << "a drag that started on this deck's view";
    EXPECT_TRUE (zone.isInterestedInFileDrag ({ file ("a.wav").getFullPathName() }));
    EXPECT_EQ (zone.getName(), "dropZone");
    EXPECT_EQ (waveform.getParentComponent(), &zone);
}

TEST_F (DeckDrops, UnderAutomaticPlaybackEveryDragAndDropIsRefused)
{
    auto& autoPlay = *vmod::AutoPlayController::getInstance();
    autoPlay.firstPlayer.setValue (core::Ref<vmod::Player> (&deck));
    autoPlay.setActiveForTesting (true);
    ASSERT_TRUE (velqa::PlayerDropZone::isUnderAutoPlay (deck));

    EXPECT_FALSE (interested ("cloneVideoPlayerB", &elsewhere));
    EXPECT_FALSE (interested ("S1P3", &elsewhere));
    EXPECT_FALSE (zone.isInterestedInFileDrag ({ file ("a.wav").getFullPathName() }));
    EXPECT_TRUE (zone.whyFilesAreRefused ({ file ("a.wav").getFullPathName() }).contains ("automatic playback"));
    EXPECT_EQ (zone.getCursorAt (0, 0), velqa::dropRefusedCursor());

    zone.filesDropped ({ file ("a.wav").getFullPathName() }, 0, 0);
    zone.itemDropped ({ "cloneVideoPlayerB", &elsewhere, {} });
    EXPECT_TRUE (provider->asked.isEmpty());
    EXPECT_TRUE (zone.loaded.empty());

    autoPlay.setActiveForTesting (false);
    EXPECT_EQ (zone.getCursorAt (0, 0), velqa::dropAllowedCursor());
}

TEST_F (DeckDrops, DroppedFilesAreAllImportedTheFirstLoadedAndAFailedImportLoadsNothing)
{
    const auto a = file ("a.wav"), b = file ("b.wav");

    // Only files that exist are imported, as their paths.
    zone.filesDropped ({ a.getFullPathName(), folder.file ("missing.wav").getFullPathName(), b.getFullPathName() }, 0, 0);
    ASSERT_EQ (provider->asked.size(), 1);
    EXPECT_EQ (provider->asked[0], a.getFullPathName() + "|" + b.getFullPathName());
    ASSERT_EQ (zone.loaded.size(), 1u);
    EXPECT_EQ (zone.loaded[0], track (2)) << "the row of the first id placed";

    const auto failures = { std::make_pair (1, std::vector<int> { 1 }), std::make_pair (0, std::vector<int> {}) };

    for (const auto& [code, ids] : failures)
    {
        provider->code = code;
        provider->ids = ids;
        zone.filesDropped ({ a.getFullPathName() }, 0, 0);
        EXPECT_EQ (zone.loaded.size(), 1u) << "nothing offered to the deck after a failed import";
    }

    EXPECT_EQ (provider->asked.size(), 3);
}

TEST_F (DeckDrops, FilesNoDeckCanLoadAreRefusedWithTheReasonAndNothingIsImported)
{
    const auto notes = file ("notes.txt"), track = file ("c.flac");
    const struct
    {
        juce::StringArray dropped;
        const char* reason; // empty: taken
    } cases[] = { { { track.getFullPathName() }, "" },
                  { { notes.getFullPathName(), track.getFullPathName() }, "" },
                  { { notes.getFullPathName() }, "\"notes.txt\" is not a track file" },
                  { { folder.folder.getFullPathName() }, "A folder cannot be loaded here" },
                  { { folder.file ("gone.wav").getFullPathName() }, "does not exist" },
                  { { "relative/a.wav" }, "does not exist" } };

    for (const auto& c : cases)
    {
        const auto why = zone.whyFilesAreRefused (c.dropped);
        EXPECT_EQ (zone.isInterestedInFileDrag (c.dropped), why.isEmpty()) << c.dropped.joinIntoString ("|");
        EXPECT_TRUE (juce::String (c.reason).isEmpty() ? why.isEmpty() : why.contains (c.reason)) << why;

        if (why.isNotEmpty())
            zone.filesDropped (c.dropped, 0, 0);
    }

    EXPECT_TRUE (provider->asked.isEmpty()) << "a refused drop reached the import";
    EXPECT_TRUE (zone.loaded.empty());
}

TEST_F (DeckDrops, ARowDraggedFromTheCollectionsListLoadsThatRowThroughTheCollectionsOwnDrop)
{
    // The collection's own provider, as the program installs it: the drop of the selection onto
    // the collection (a load's drop) names the rows as they are, none is added.
    core::Ref<vmod::NodeCommandProvider> collectionCommands (new vmod::NodeCommandProvider());
    stuff::setNodeCommandProvider (collectionCommands.get());
    auto music = collection->getRootNode()->getChild ("Music");
    ASSERT_NE (music, nullptr);
    auto* pool = stuff::DragAndDropDataPool::getInstance();
    ASSERT_NE (pool, nullptr);

    for (const int id : { 2, 1 })
    {
        const stuff::Uri selection (music->getUri(), stuff::IdSelectionQuery (lube::IdSelection { lube::Id ((std::uint64_t) id) }));
        const auto key = pool->add (lube::Value (std::in_place_type<lube::ObjectValType<stuff::Uri>>, selection));
        zone.itemDropped ({ key, &elsewhere, {} });
        ASSERT_FALSE (zone.loaded.empty()) << "row " << id;
        EXPECT_EQ (zone.loaded.back(), track (id));
    }

    EXPECT_EQ (zone.loaded.size(), 2u);
    EXPECT_EQ (collection->getMusicRows()->getSize(), 2) << "the drop added rows";
}

} // namespace

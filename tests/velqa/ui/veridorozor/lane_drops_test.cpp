// What a beat-matcher lane takes by drag and drop for its deck, over a real collection file.

#include "../../../tracks-db/CollectionFixture.h"

#include "lube/types/ObjectType.h"
#include "stuff/Command.h"
#include "stuff/DragAndDropDataPool.h"
#include "stuff/NodeCommandProvider.h"
#include "velqa/engine/player/Player.h"
#include "velqa/ui/veridorozor/VeriDorozorTimeLinePlayer.h"
#include "vmod/AutoPlayController.h"
#include "vmod/CollectionInputPort.h"
#include "vmod/Player.h"

#include <gtest/gtest.h>

namespace
{

vmod::CollectionInputPort* collectionPort()
{
    static vmod::CollectionInputPort port;
    return &port;
}

/** The collection's drop and import commands: each notes what it was given and answers with
    its status and the ids it placed. */
struct Commands : stuff::NodeCommandProvider
{
    struct Placed : stuff::MoveCommand
    {
        Placed (int c, std::vector<int> ids) : code (c)
        {
            for (int id : ids)
                targetIds.add (lube::Id (static_cast<std::uint64_t> (id)));
        }
        juce::String getName() const override { return "transfer"; }
        std::unique_ptr<lube::CommandResult> execute() override { return std::make_unique<lube::Status> (code, code == 0 ? "OK" : "Failed"); }
        int code;
    };

    std::unique_ptr<lube::Command> getDropCommand (stuff::Node&, const juce::String& description, int action, int index) override
    {
        asked.add ("drop|" + description + "|" + juce::String (action) + "|" + juce::String (index));
        return std::make_unique<Placed> (code, ids);
    }

    std::unique_ptr<lube::Command> getImportFilesCommand (const stuff::Uri&, const juce::StringArray& paths) override
    {
        asked.add ("import|" + paths.joinIntoString ("|"));
        return std::make_unique<Placed> (code, ids);
    }

    juce::StringArray asked;
    int code = 0;
    std::vector<int> ids { 2, 1 };
};

/** A deck whose readiness to load the test decides. */
struct Deck : velqa::Player
{
    using Player::Player;
    bool canLoad() override { return loadsNow; }
    bool loadsNow = true;
};

struct Lane : velqa::VeriDorozorTimeLinePlayer
{
    using VeriDorozorTimeLinePlayer::VeriDorozorTimeLinePlayer;
    /** The deck here has no engine: what it is handed is noted instead. */
    void loadTrack (const core::Ref<tracks::Track>& track) override { loaded.push_back (track); }
    std::vector<core::Ref<tracks::Track>> loaded;
};

struct LaneDrops : collection_files::OpenCollection
{
    LaneDrops()
    {
        open ({ collection_files::musicRow (1), collection_files::musicRow (2) });
        provider = new Commands();
        stuff::setNodeCommandProvider (provider.get());
        vmod::setCollectionInputHooks ({ &collectionPort, nullptr });
        collectionPort()->setValue (collection);
    }

    ~LaneDrops() override
    {
        vmod::AutoPlayController::getInstance()->setActiveForTesting (false);
        vmod::AutoPlayController::getInstance()->firstPlayer.setValue (nullptr);
        collectionPort()->setValue (nullptr);
        vmod::setCollectionInputHooks ({});
        stuff::setNodeCommandProvider (nullptr);
    }

    juce::String poolRows (const juce::String& address)
    {
        return stuff::DragAndDropDataPool::getInstance()->add (
            lube::Value (std::in_place_type<lube::ObjectValType<stuff::Uri>>, stuff::Uri (address)));
    }

    juce::File file (const juce::String& name)
    {
        auto f = folder.file (name);
        f.replaceWithText ("x");
        return f;
    }

    core::Ref<Commands> provider;
    core::Ref<Deck> deckHolder { new Deck (0) };
    Deck& deck = *deckHolder;
    juce::Component elsewhere;
    Lane lane { deck };
};

TEST_F (LaneDrops, ADroppedAddressLoadsTheFirstRowsTrackThroughTheDropCommand)
{
    const auto rows = poolRows ("collection://music/AllMusic?id=2");
    const auto text = stuff::DragAndDropDataPool::getInstance()->add (lube::Value ("no address"));

    EXPECT_TRUE (lane.isInterestedInDragSource ({ rows, &elsewhere, {} }));
    EXPECT_FALSE (lane.isInterestedInDragSource ({ text, &elsewhere, {} }));
    EXPECT_FALSE (lane.isInterestedInDragSource ({ "S1P3", &elsewhere, {} })) << "a lane takes addresses only";

    lane.itemDropped ({ rows, &elsewhere, {} });
    ASSERT_EQ (provider->asked.size(), 1);
    EXPECT_EQ (provider->asked[0], "drop|" + rows + "|128|-1");
    ASSERT_EQ (lane.loaded.size(), 1u);
    EXPECT_EQ (lane.loaded[0], track (2)) << "the row of the first id placed";

    // A command that fails, or one that places no row, loads nothing.
    for (const auto& [code, ids] : { std::make_pair (1, std::vector<int> { 1 }), std::make_pair (0, std::vector<int> {}) })
    {
        provider->code = code;
        provider->ids = ids;
        lane.itemDropped ({ rows, &elsewhere, {} });
        EXPECT_EQ (lane.loaded.size(), 1u) << code;
    }
}

TEST_F (LaneDrops, DroppedFilesGoThroughTheImportCommand)
{
    const auto a = file ("a.wav"), b = file ("b.wav");
    lane.filesDropped ({ a.getFullPathName(), folder.file ("missing.wav").getFullPathName(), b.getFullPathName() }, 0, 0);
    ASSERT_EQ (provider->asked.size(), 1);
    EXPECT_EQ (provider->asked[0], "import|" + a.getFullPathName() + "|" + b.getFullPathName());
    ASSERT_EQ (lane.loaded.size(), 1u);
    EXPECT_EQ (lane.loaded[0], track (2));

    provider->code = 1;
    lane.filesDropped ({ a.getFullPathName() }, 0, 0);
    EXPECT_EQ (lane.loaded.size(), 1u) << "a failed import loads nothing";
}

TEST_F (LaneDrops, UnderAutomaticPlaybackTheLaneRefusesEveryDrop)
{
    auto& autoPlay = *vmod::AutoPlayController::getInstance();
    autoPlay.firstPlayer.setValue (core::Ref<vmod::Player> (&deck));
    autoPlay.setActiveForTesting (true);

    const auto rows = poolRows ("collection://music/AllMusic?id=1");
    EXPECT_FALSE (lane.isInterestedInDragSource ({ rows, &elsewhere, {} }));
    EXPECT_FALSE (lane.isInterestedInFileDrag ({ file ("a.wav").getFullPathName() }));
    lane.itemDropped ({ rows, &elsewhere, {} });
    lane.filesDropped ({ file ("a.wav").getFullPathName() }, 0, 0);
    EXPECT_TRUE (provider->asked.isEmpty());
    EXPECT_TRUE (lane.loaded.empty());

    autoPlay.setActiveForTesting (false);
    EXPECT_TRUE (lane.isInterestedInFileDrag ({ file ("a.wav").getFullPathName() }));
}

TEST_F (LaneDrops, TheHoverCursorSaysWhetherTheDeckLoadsNow)
{
    EXPECT_EQ (lane.getCursorAt (0, 0), lane.getLoadCursor());
    deck.loadsNow = false;
    EXPECT_EQ (lane.getCursorAt (0, 0), lane.getRefuseCursor());
    EXPECT_NE (lane.getLoadCursor(), lane.getRefuseCursor());
}

} // namespace

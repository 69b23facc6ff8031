// The load commands against the session desk's decks and slots: what they do when there is
// nothing to do, the slot they choose, and the codes of their failures.

#include "support/MessageLoop.h"
#include "tracks-db/Collection.h"
#include "velqa/ui/desk/LoadCommands.h"
#include "velqa/ui/desk/SessionComponent.h"
#include "vmod/CollectionInputPort.h"

#include <gtest/gtest.h>

namespace
{

struct LoadCommands : ::testing::Test
{
    LoadCommands() { juce::MessageManager::getInstance(); }

    int codeOf (lube::Command& command)
    {
        auto result = command.execute();
        auto* status = dynamic_cast<lube::Status*> (result.get());
        EXPECT_NE (status, nullptr);
        return status != nullptr ? status->getCode() : -1;
    }

    const stuff::Uri node { "collection://music/AllMusic" };
    velqa::SessionDecks desk;
};

TEST_F (LoadCommands, NoDeckToLoadIsNothingToDo)
{
    // Deck 4 with no focused deck view; deck 5 with every deck busy; a deck index that names none.
    velqa::LoadPlayerCommand active (node, 4, false, true, true);
    EXPECT_EQ (codeOf (active), 0);

    for (int i = 0; i < 4; ++i)
        desk.getPlayer (i)->setBusy (true);

    velqa::LoadPlayerCommand available (node, 5, false, true, true);
    EXPECT_EQ (codeOf (available), 0);
    velqa::LoadPlayerCommand none (node, 9, false, true, true);
    EXPECT_EQ (codeOf (none), 0);

    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (desk.getPlayer (i)->getLoadedTrack(), nullptr);
}

TEST_F (LoadCommands, WithoutAnOpenCollectionALoadFailsWithItsOwnCode)
{
    vmod::setCollectionInputHooks ({});
    velqa::LoadPlayerCommand deck (node, 0, false, true, true);
    auto result = deck.execute();
    auto* status = dynamic_cast<lube::Status*> (result.get());
    ASSERT_NE (status, nullptr);
    EXPECT_EQ (status->getCode(), velqa::noOpenCollection);
    EXPECT_NE (status->getMessage(), "OK");

    desk.setActivePlayer (1);
    velqa::LoadPlayerCommand active (node, 4, false, true, true);
    EXPECT_EQ (codeOf (active), velqa::noOpenCollection);

    velqa::LoadSamplerCommand pad (node, 0, 0);
    EXPECT_EQ (codeOf (pad), velqa::noOpenCollection);
}

TEST_F (LoadCommands, TheSlotIsTakenModuloTheSamplersSlotCountAndANegativeSlotIsTheFirst)
{
    struct Case
    {
        int sampler, slot, written;
    };

    for (const auto& c : { Case { 2, 11, 3 }, Case { 0, 8, 0 }, Case { 1, 5, 5 }, Case { 2, -1, -1 }, Case { 7, 9, 1 } })
    {
        velqa::LoadSamplerCommand command (node, c.sampler, c.slot);
        command.execute();
        EXPECT_EQ (command.getSlot(), c.written) << c.sampler << " " << c.slot;
    }

    // A sampler index without a sampler finds no slot: nothing to do.
    velqa::LoadSamplerCommand none (node, 7, 1);
    EXPECT_EQ (codeOf (none), 0);
}

TEST_F (LoadCommands, BothLoadCommandsAnswerLoadAndTheBankCommandSelectsNothingWithoutASkin)
{
    EXPECT_EQ (velqa::createLoadPlayerCommand (node, 0, false, true, true)->getName(), "load");
    EXPECT_EQ (velqa::createLoadSamplerCommand (node, 0, 0)->getName(), "load");
    auto bank = velqa::createLoadSampleBankCommand (node, 1);
    EXPECT_EQ (bank->getName(), "load-samplebank");
    EXPECT_EQ (codeOf (*bank), 0);
}

} // namespace

#include "../../../tracks-db/CollectionFixture.h"

#include "maquillage/LayoutComponent.h"
#include "maquillage/LayoutManager.h"
#include "maquillage/StylableImageButtonComponent.h"
#include "pipes/ConnectionPortBase.h"
#include "lube/types/ObjectType.h"
#include "stuff/DragAndDropDataPool.h"
#include "stuff/NodeCommandProvider.h"
#include "velqa/engine/player/DeckDropLoading.h"
#include "stuff/Query.h"
#include "stuff/RepositoryRegistry.h"
#include "tracks-db/SampleTracks.h"

namespace
{

/** Counts the writes to a port. */
struct PortWrites : pipes::ConnectionPortBaseListener
{
    void portChanged (pipes::ConnectionPortBase*) override { ++count; }
    int count = 0;
};

// A real collection file with a sample bank holding one entry.
struct SampleBankLoads : collection_files::OpenCollection
{
    SampleBankLoads()
    {
        open ({ collection_files::musicRow (1), collection_files::musicRow (2) });
        auto banks = collection->getRootNode()->getChild ("SampleBanks");
        EXPECT_NE (banks, nullptr);
        stuff::ChildRequest request;
        request.name = "Drums";
        bank = banks->createChild (request);
        EXPECT_NE (bank, nullptr);
        auto* rows = dynamic_cast<tracks_db::SampleTracks*> (bank->getRows().get());
        EXPECT_NE (rows, nullptr);
        EXPECT_TRUE (insert (*rows, track (1)));
        entry = dynamic_cast<tracks::Track*> (rows->getRow (0));
        EXPECT_NE (entry, nullptr);
    }

    core::Ref<stuff::Node> bank;
    core::Ref<tracks::Track> entry;
    velqa::SessionDecks desk;
};

TEST_F (SampleBankLoads, TheBankRowTheSlotAlreadyHoldsIsLeftUntouched)
{
    auto* pad = desk.getSamplePlayer (1, 2);
    ASSERT_NE (pad, nullptr);
    ASSERT_NE (stuff::findNodeRows (bank->getUri()), nullptr);

    // The bank's entry itself, or the collection track it stands for.
    for (const auto& held : { entry, track (1) })
    {
        pad->replaceLoadedTrack (held);
        PortWrites writes;
        pad->getTrackPort().addListener (&writes);
        velqa::LoadSamplerCommand command (bank->getUri(), 1, 2);
        auto result = command.execute();
        pad->getTrackPort().removeListener (&writes);

        auto* status = dynamic_cast<lube::Status*> (result.get());
        ASSERT_NE (status, nullptr);
        EXPECT_EQ (status->getCode(), 0);
        EXPECT_EQ (writes.count, 0) << "the slot was asked to load what it holds";
        EXPECT_EQ (pad->getLoadedTrack(), held);
    }

    pad->replaceLoadedTrack (nullptr);
}

TEST_F (SampleBankLoads, TheBankIsSelectedInTheSecondSamplersBankSelector)
{
    // A skin with both samplers' selectors; only the second one's is to change.
    juce::TemporaryFile skin (".xml");
    skin.getFile().replaceWithText ("<application><head><style><box width='100' height='40'/></style></head><body>"
                                    "<button id='sampleBankSelector1' class='box'/>"
                                    "<button id='sampleBankSelector2' class='box'/>"
                                    "</body></application>");
    auto* layout = maquillage::LayoutManager::getInstance();
    ASSERT_NE (layout, nullptr);
    layout->load (skin.getFile().getFullPathName(), true, true, true);

    const auto selectorOf = [&] (int n) -> maquillage::StylableImageButtonComponent* {
        auto* component = layout->getComponentById ("sampleBankSelector" + juce::String (n));
        return component != nullptr ? dynamic_cast<maquillage::StylableImageButtonComponent*> (component->getChild (0)) : nullptr;
    };

    const int bankId = static_cast<int> (bank->getId().getValue());
    for (int n : { 1, 2 })
    {
        ASSERT_NE (selectorOf (n), nullptr) << n;
        selectorOf (n)->addItem ("Other", bankId + 100);
        selectorOf (n)->addItem ("Drums", bankId);
        selectorOf (n)->setSelectedId (bankId + 100, true);
    }

    auto command = velqa::createLoadSampleBankCommand (bank->getUri(), 1);
    auto result = command->execute();
    auto* status = dynamic_cast<lube::Status*> (result.get());
    ASSERT_NE (status, nullptr);
    EXPECT_EQ (status->getCode(), 0);
    EXPECT_EQ (selectorOf (2)->getSelectedId(), bankId);
    EXPECT_EQ (selectorOf (1)->getSelectedId(), bankId + 100);
    maquillage::LayoutManager::deleteInstance();
}

vmod::CollectionInputPort* collectionPort()
{
    static vmod::CollectionInputPort port;
    return &port;
}

/** The file browser's drop onto the collection: the dropped file's row is put into the
    collection (here: found there already, as row 2), and its id is the drop's target id. What
    the deck's port held while the drop ran is noted, to show that the drop came first. */
struct FileDrop : stuff::NodeCommandProvider
{
    struct Drop : stuff::MoveCommand
    {
        explicit Drop (FileDrop& o) : owner (o) {}
        juce::String getName() const override { return "transfer"; }
        std::unique_ptr<lube::CommandResult> execute() override
        {
            owner.deckDuringDrop = owner.deck->getTrackPort().getValue();
            ++owner.drops;
            targetIds.add (lube::Id (std::uint64_t (2)));
            return std::make_unique<lube::Status> (0, "OK");
        }
        FileDrop& owner;
    };

    std::unique_ptr<lube::Command> getDropCommand (stuff::Node& node, const juce::String& key, int action, int) override
    {
        target = node.getUri();
        mode = action;
        // What the drag carries: the node the load was asked for, kept in the drag pool.
        if (auto* pool = stuff::DragAndDropDataPool::getInstance())
            if (const auto uri = pool->get (key).getObject<stuff::Uri>(); uri != nullptr)
                dropped.add (uri->toString());
        return std::make_unique<Drop> (*this);
    }

    velqa::Player* deck = nullptr;
    core::Ref<tracks::Track> deckDuringDrop;
    stuff::Uri target;
    juce::StringArray dropped;
    int drops = 0, mode = -1;
};

TEST_F (SampleBankLoads, AFileBrowserNodeGoesIntoTheCollectionFirstThenOntoTheDeck)
{
    const stuff::Uri browsed ("file-tracks:///music/browsed/2.mp3");
    core::Ref<FileDrop> provider (new FileDrop());
    provider->deck = desk.getPlayer (0);
    stuff::setNodeCommandProvider (provider.get());
    vmod::setCollectionInputHooks ({ &collectionPort, nullptr });
    collectionPort()->setValue (collection);

    auto rootRows = stuff::findNodeRows (collection->getRootUri());
    ASSERT_NE (rootRows, nullptr);
    ASSERT_NE (dynamic_cast<tracks::Track*> (rootRows->getRowById (lube::Id (std::uint64_t (2)))), nullptr);

    // The desk's deck has no engine and refuses the load: what reached its port is noted.
    struct Offered : pipes::ConnectionPortBaseListener
    {
        void portChanged (pipes::ConnectionPortBase*) override
        {
            if (auto value = port->getValue(); value != nullptr)
                tracks.push_back (value);
        }
        velqa::Player::TrackPort* port = nullptr;
        std::vector<core::Ref<tracks::Track>> tracks;
    } offered;
    offered.port = &desk.getPlayer (0)->getTrackPort();
    offered.port->addListener (&offered, true);

    velqa::LoadPlayerCommand command (browsed, 0, false, true, true);
    auto result = command.execute();
    offered.port->removeListener (&offered);
    auto* status = dynamic_cast<lube::Status*> (result.get());
    ASSERT_NE (status, nullptr);
    EXPECT_EQ (status->getCode(), 0) << status->getMessage();

    EXPECT_EQ (provider->drops, 1);
    EXPECT_EQ (provider->target, collection->getRootUri()) << "dropped onto the collection";
    EXPECT_EQ (provider->mode, velqa::deckdrops::loadDropMode);
    EXPECT_EQ (provider->dropped[0], browsed.toString());
    EXPECT_EQ (provider->deckDuringDrop, nullptr) << "the deck was offered a track before the drop";
    ASSERT_EQ (offered.tracks.size(), 1u);
    const auto loaded = offered.tracks[0];
    EXPECT_EQ (loaded->getId(), lube::Id (std::uint64_t (2)));
    EXPECT_EQ (loaded, collection->findTrack (lube::Id (std::uint64_t (2)))) << "the deck got the collection's row";

    collectionPort()->setValue (nullptr);
    vmod::setCollectionInputHooks ({});
    stuff::setNodeCommandProvider (nullptr);
}

} // namespace

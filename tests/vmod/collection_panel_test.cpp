#include "vmod/TracksCommandProvider.h"
#include "vmod/CollectionPanelSingletons.h"

#include "core/ProcessSingleton.h"
#include "stuff/NodeCommandProvider.h"
#include "stuff/RowsCommandProvider.h"
#include "vmod/CollectionInputPort.h"
#include "vmod/CommandFactories.h"
#include "vmod/InfoSectionFactory.h"
#include "vmod/NodeMenuProviders.h"
#include "tracks-db/commands/HistoryNodeCommands.h"
#include "tracks/TrackStatus.h"

#include <memory>

#include <gtest/gtest.h>

namespace
{
struct PortWatcher : pipes::ConnectionPortBaseListener
{
    void portChanged (pipes::ConnectionPortBase*) override { ++changes; }
    void portDeleted (pipes::ConnectionPortBase*) override { ++deletions; }

    int changes = 0;
    int deletions = 0;
};
// The port as its owner keeps it: made once, gone for good after its release.
core::ProcessSingleton<vmod::CollectionInputPort> testPort;

vmod::CollectionInputPort* getTestPort()
{
    return testPort.get();
}

void releaseTestPort()
{
    testPort.destroy();
}
} // namespace

TEST (CollectionPanelSingletons, TheCollectionInputLivesFromCreationToReleaseOnly)
{
    // The module's start-up registers the thirteen status marks, kinds 1 to 13, and no other.
    const auto registeredKinds = []
    {
        juce::StringArray kinds;
        for (int kind = 1; kind <= 20; ++kind)
            if (tracks::TrackStatusFactory::getInstance()->getPriority (kind) != tracks::TrackStatusFactory::unregisteredPriority)
                kinds.add (juce::String (kind));
        return kinds.joinIntoString (",");
    };

    // Without an owner's hooks there is nothing to make.
    vmod::createCollectionPanelSingletons();
    EXPECT_EQ (registeredKinds(), "1,2,3,4,5,6,7,8,9,10,11,12,13");
    vmod::releaseCollectionPanelSingletons();
    vmod::resetCommandFactoriesForTesting();

    vmod::setCollectionInputHooks ({ &getTestPort, &releaseTestPort });
    vmod::createCollectionPanelSingletons();

    // Each holder keeps a function whose captured tag records when the holder is deleted.
    juce::StringArray deleted;
    struct Tag
    {
        Tag (juce::StringArray& l, const char* n) : log (l), name (n) {}
        ~Tag() { log.add (name); }
        juce::StringArray& log;
        const char* name;
    };
    {
        auto tagged = [&deleted] (const char* name) { return std::make_shared<Tag> (deleted, name); };
        ASSERT_NE (vmod::getAnalysisCommandFactory(), nullptr);
        ASSERT_NE (vmod::getLoadSamplerCommandFactory(), nullptr);
        vmod::getAnalysisCommandFactory()->install ([t = tagged ("analysis")] (const stuff::Uri&, int) { return nullptr; });
        vmod::getCancelAnalysisCommandFactory()->install ([t = tagged ("cancel analysis")] (const stuff::Uri&) { return nullptr; });
        vmod::getLoadPlayerCommandFactory()->install (
            [t = tagged ("load player")] (const stuff::Uri&, int, std::uint8_t, std::uint8_t, std::uint8_t) { return nullptr; });
        vmod::getLoadSamplerCommandFactory()->install ([t = tagged ("load sampler")] (const stuff::Uri&, int, int) { return nullptr; });
        vmod::getLoadSampleBankCommandFactory()->install ([t = tagged ("load sample bank")] (const stuff::Uri&, int) { return nullptr; });
    }
    ASSERT_TRUE (deleted.isEmpty());
    EXPECT_NE (stuff::getNodeCommandProvider(), nullptr);
    ASSERT_NE (dynamic_cast<vmod::TracksCommandProvider*> (stuff::getRowsCommandProvider()), nullptr);
    EXPECT_EQ (stuff::getRowsCommandProvider()->getNumProviders(), 10);
    EXPECT_EQ (stuff::getNodeCommandProvider()->getNumProviders(), 8) << "three history providers, then the five list trees'";

    // In the order they are asked: the first that knows an address answers for it.
    {
        auto* rows = stuff::getRowsCommandProvider();
        const bool rowsInOrder[] {
            dynamic_cast<vmod::PlaylistTracksCommandProvider*> (rows->getProvider (0)) != nullptr,
            dynamic_cast<vmod::SampleTracksCommandProvider*> (rows->getProvider (1)) != nullptr,
            dynamic_cast<vmod::SmartPlaylistTracksCommandProvider*> (rows->getProvider (2)) != nullptr,
            dynamic_cast<vmod::CollectionTracksCommandProvider*> (rows->getProvider (3)) != nullptr,
            dynamic_cast<vmod::AutoTracksCommandProvider*> (rows->getProvider (4)) != nullptr,
            dynamic_cast<vmod::PrepareTracksCommandProvider*> (rows->getProvider (5)) != nullptr,
            dynamic_cast<vmod::HistoryTracksCommandProvider*> (rows->getProvider (6)) != nullptr,
            dynamic_cast<vmod::ITunesTracksCommandProvider*> (rows->getProvider (7)) != nullptr,
            dynamic_cast<vmod::FileTracksCommandProvider*> (rows->getProvider (8)) != nullptr,
            dynamic_cast<vmod::RemoteTracksCommandProvider*> (rows->getProvider (9)) != nullptr,
        };
        for (int i = 0; i < 10; ++i)
            EXPECT_TRUE (rowsInOrder[i]) << "rows provider " << i;

        auto* nodes = stuff::getNodeCommandProvider();
        const bool nodesInOrder[] {
            dynamic_cast<tracks_db::HistoryRootNodeCommandProvider*> (nodes->getProvider (0)) != nullptr,
            dynamic_cast<tracks_db::HistoryFolderCommandProvider*> (nodes->getProvider (1)) != nullptr,
            dynamic_cast<tracks_db::HistoryNodeCommandProvider*> (nodes->getProvider (2)) != nullptr,
            dynamic_cast<vmod::PlaylistRootCommandProvider*> (nodes->getProvider (3)) != nullptr,
            dynamic_cast<vmod::PlaylistFolderCommandProvider*> (nodes->getProvider (4)) != nullptr,
            dynamic_cast<vmod::PlaylistNodeCommandProvider*> (nodes->getProvider (5)) != nullptr,
            dynamic_cast<vmod::SampleBanksRootCommandProvider*> (nodes->getProvider (6)) != nullptr,
            dynamic_cast<vmod::ExternalNodeCommandProvider*> (nodes->getProvider (7)) != nullptr,
        };
        for (int i = 0; i < 8; ++i)
            EXPECT_TRUE (nodesInOrder[i]) << "node provider " << i;
        EXPECT_EQ (nodes->getProvider (8), nullptr);
    }

    auto* port = getTestPort();
    ASSERT_NE (port, nullptr);
    EXPECT_EQ (getTestPort(), port);
    EXPECT_EQ (port->getPointer(), nullptr);

    PortWatcher watcher;
    port->addListener (&watcher);

    core::Ref<tracks_db::Collection> collection (new tracks_db::Collection());
    port->setValue (collection);
    EXPECT_EQ (port->getPointer(), collection.get());
    EXPECT_EQ (collection->getReferenceCount(), 2);

    vmod::releaseCollectionPanelSingletons();

    // The port let go of the collection and told its listeners it is gone.
    EXPECT_EQ (collection->getReferenceCount(), 1);
    EXPECT_EQ (watcher.deletions, 1);

    // Nothing of the module is left: no providers, no factories, no information sections.
    EXPECT_EQ (stuff::getRowsCommandProvider(), nullptr);
    EXPECT_EQ (stuff::getNodeCommandProvider(), nullptr);
    EXPECT_EQ (vmod::getAnalysisCommandFactory(), nullptr);
    EXPECT_EQ (vmod::getCancelAnalysisCommandFactory(), nullptr);
    EXPECT_EQ (vmod::getLoadPlayerCommandFactory(), nullptr);
    EXPECT_EQ (vmod::getLoadSamplerCommandFactory(), nullptr);
    EXPECT_EQ (vmod::getLoadSampleBankCommandFactory(), nullptr);
    EXPECT_EQ (vmod::InfoSectionFactory::getInstance(), nullptr);
    EXPECT_EQ (deleted, juce::StringArray ({ "load sample bank", "load sampler", "load player", "cancel analysis", "analysis" }))
        << "the factories go in the reverse order of their creation";

    // Asked for during shutdown, it is not made again.
    EXPECT_EQ (getTestPort(), nullptr);
    vmod::createCollectionPanelSingletons();
    EXPECT_EQ (getTestPort(), nullptr);
    vmod::setCollectionInputHooks ({});
}

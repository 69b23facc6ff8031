#include "vmod/TracksCommandProvider.h"
#include "vmod/CollectionPanelSingletons.h"

#include "core/ProcessSingleton.h"
#include "stuff/NodeCommandProvider.h"
#include "stuff/RowsCommandProvider.h"
#include "vmod/CollectionInputPort.h"
#include "vmod/CommandFactories.h"
#include "vmod/InfoSectionFactory.h"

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
    // Without an owner's hooks there is nothing to make.
    vmod::createCollectionPanelSingletons();
    vmod::releaseCollectionPanelSingletons();

    vmod::setCollectionInputHooks ({ &getTestPort, &releaseTestPort });
    vmod::createCollectionPanelSingletons();
    EXPECT_NE (stuff::getNodeCommandProvider(), nullptr);
    ASSERT_NE (dynamic_cast<vmod::TracksCommandProvider*> (stuff::getRowsCommandProvider()), nullptr);
    EXPECT_EQ (stuff::getRowsCommandProvider()->getNumProviders(), 10);
    EXPECT_EQ (stuff::getNodeCommandProvider()->getNumProviders(), 8) << "three history providers, then the five list trees'";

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
    EXPECT_EQ (vmod::getLoadSampleBankCommandFactory(), nullptr);
    EXPECT_EQ (vmod::InfoSectionFactory::getInstance(), nullptr);

    // Asked for during shutdown, it is not made again.
    EXPECT_EQ (getTestPort(), nullptr);
    vmod::createCollectionPanelSingletons();
    EXPECT_EQ (getTestPort(), nullptr);
    vmod::setCollectionInputHooks ({});
}

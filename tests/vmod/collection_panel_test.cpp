#include "vmod/CollectionPanelSingletons.h"

#include "program/CollectionInput.h"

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
} // namespace

TEST (CollectionPanelSingletons, TheCollectionInputLivesFromCreationToReleaseOnly)
{
    vmod::createCollectionPanelSingletons();

    auto* port = brelvox::getCollectionInput();
    ASSERT_NE (port, nullptr);
    EXPECT_EQ (brelvox::getCollectionInput(), port);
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

    // Asked for during shutdown, it is not made again.
    EXPECT_EQ (brelvox::getCollectionInput(), nullptr);
    vmod::createCollectionPanelSingletons();
    EXPECT_EQ (brelvox::getCollectionInput(), nullptr);
}

#include "CollectionFiles.h"
#include "support/GuiTest.h"
#include "support/MessageLoop.h"

#include "lube/IdRegistry.h"
#include "stuff/NodeDock.h"
#include "stuff/RepositoryRegistry.h"
#include "tracks-db/Collection.h"
#include "tracks-db/RepositorySchemes.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/TrackSources.h"

#include <gtest/gtest.h>

namespace
{

using collection_files::queryFile;
using collection_files::TempFolder;

/** The collection panel's dock handling: the dock loads from the Docks table when the collection
    opens and stores its entries on every change. */
class DockedCollection : public zindo::test::GuiTest, public stuff::NodeDockListener
{
protected:
    DockedCollection()
    {
        tracks::registerTrackSourceSchemes();
        tracks::registerTrackPropertyNames (*lube::IdRegistry::getInstance());
        tracks_db::registerCollectionModule();
        file = folder.file ("main.zindodb");
        dock.addListener (this);
    }

    ~DockedCollection() override
    {
        dock.removeListener (this);
        dock.removeAll();
        collection = nullptr;
    }

    void open()
    {
        collection = tracks_db::Collection::create (file);
        ASSERT_NE (collection, nullptr);
        tracks_db::DockEntries stored;
        collection->getDocks (stored);
        stuff::NodeDockEntries entries;

        for (const auto& e : stored)
            entries.push_back ({nullptr, e.uri, static_cast<int> (e.flags)});

        dock.setEntries (entries);
    }

    void dockChanged (stuff::NodeDock*) override
    {
        tracks_db::DockEntries entries;

        for (const auto& e : dock.getEntries())
            entries.push_back ({nullptr, e.address, static_cast<std::uint32_t> (e.flags)});

        saved = collection->setDocks (entries);
    }

    TempFolder folder;
    juce::File file;
    core::Ref<tracks_db::Collection> collection;
    juce::int64 clock = 1000;
    stuff::NodeDock dock{[this] { return clock; }};
    bool saved = false;
};

TEST_F (DockedCollection, AnEmptyTableGivesTheBuiltInEntriesAndAReorderIsStoredInDockOrder)
{
    open();
    const auto& entries = dock.getEntries();
    ASSERT_GE (entries.size(), 3u);
    EXPECT_EQ (entries[0].address, collection->getRootPathUri());

    for (const auto& e : entries)
        EXPECT_EQ (e.flags, 3) << e.address.toString();

    EXPECT_EQ (dock.getSelectedIndex(), 0);
    ASSERT_NE (dock.browserPort.getValue(), nullptr);

    // The collection's button dragged below the last one: the table follows the dock's order.
    dock.getLayout().setCellSize (80, 0);
    auto* button = dock.getButton (0);
    const auto bottom = 80 * dock.getLayout().getShownCount() + 20;
    juce::DragAndDropTarget::SourceDetails drag ("database-tracks:///", button, {40, bottom});
    dock.getLayout().beginDragOf (button);
    dock.itemDragEnter (drag);

    for (int t = 0; t < 400; t += 40)
    {
        clock += 40;
        dock.getLayout().tick();
    }

    dock.itemDragMove (drag);
    dock.itemDropped (drag);
    ASSERT_TRUE (saved);
    EXPECT_EQ (dock.getEntries().back().address, collection->getRootPathUri());

    tracks_db::DockEntries stored;
    collection->getDocks (stored);
    ASSERT_EQ (stored.size(), dock.getEntries().size());

    for (size_t i = 0; i < stored.size(); ++i)
    {
        EXPECT_EQ (stored[i].uri, dock.getEntries()[i].address) << i;
        EXPECT_EQ (stored[i].flags & 3u, 3u) << i;
    }
}

} // namespace

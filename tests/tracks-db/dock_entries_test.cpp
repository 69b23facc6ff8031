#include "CollectionFiles.h"
#include "support/GuiTest.h"
#include "support/MessageLoop.h"

#include "lube/IdRegistry.h"
#include "stuff/NodeDock.h"
#include "stuff/RepositoryRegistry.h"
#include "tracks-db/Collection.h"
#include "tracks-db/CollectionRepository.h"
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

TEST_F (DockedCollection, TheTableHoldsTheDockOrderWithTheCollectionsAuthorityLeftOutAndMissingSoundCloudReturns)
{
    open();
    const auto count = static_cast<int> (dock.getEntries().size());
    ASSERT_GE (count, 3);
    const auto soundCloud = dock.getEntries()[1].address.toString();

    // The last entry dragged to the top, through the dock.
    dock.getLayout().setCellSize (80, 0);
    auto* button = dock.getButton (count - 1);
    juce::DragAndDropTarget::SourceDetails drag (dock.getEntries().back().address.toString(), button, {40, 2});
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

    // The table's own rows: dock order, the collection's address without its file, flag 4.
    juce::StringArray expected;
    const auto authority = file.getFullPathName();

    for (const auto& e : dock.getEntries())
        expected.add (e.address.getAuthority() == authority
                          ? e.address.withoutAuthority().toString() + " " + juce::String (e.flags | 4)
                          : e.address.toString() + " " + juce::String (e.flags));

    auto& database = collection->getCollectionRepository()->getDatabase();
    const auto rows = collection_files::query (database, "SELECT address || ' ' || flags FROM Docks ORDER BY rowid");
    EXPECT_EQ (rows.joinIntoString ("\n"), expected.joinIntoString ("\n"));
    ASSERT_EQ (rows.size(), count);
    EXPECT_TRUE (rows[1].endsWith (" 7")) << rows[1] << ": the collection's entry, now second";
    EXPECT_FALSE (rows[1].contains (authority));

    // Without the SoundCloud row, the next load puts it back after the collection's entry.
    collection_files::query (database, "DELETE FROM Docks WHERE address LIKE '%/SoundCloud'");
    ASSERT_EQ (collection_files::query (database, "SELECT count(*) FROM Docks"), juce::StringArray (juce::String (count - 1)));
    dock.removeAll();
    collection = nullptr;
    open();
    ASSERT_EQ (static_cast<int> (dock.getEntries().size()), count);
    EXPECT_EQ (dock.getEntries()[1].address, collection->getRootPathUri());
    EXPECT_EQ (dock.getEntries()[2].address.toString(), soundCloud);
    EXPECT_EQ (dock.getEntries()[2].flags, 3);
}

} // namespace

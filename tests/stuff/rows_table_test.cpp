#include "support/MessageLoop.h"
#include "support/TestTree.h"

#include "stuff/FilteredRows.h"
#include "stuff/RowsTable.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

namespace
{

using zindo::test::TestRow;
using zindo::test::TestRows;

constexpr lube::Id name { 1401 }, plays { 1402 };

/** A row that can look played. */
class TrackRow : public TestRow
{
public:
    using TestRow::TestRow;
    bool hasAlternateLook() const override { return played; }
    bool played = false;
};

class TableLog : public lube::TableListener
{
public:
    void tableChanged (lube::Table*) override { ++tables; }
    void cellChanged (lube::Table*, lube::Index row, lube::Id column) override
    {
        cells.add (juce::String (row.getValue()) + ":" + juce::String (column.getValue()));
    }

    int tables = 0;
    juce::StringArray cells;
};

class RowsTables : public ::testing::Test
{
protected:
    RowsTables()
    {
        rows->columnFiller = [] (lube::Columns& columns)
        {
            columns.addColumn (name, lube::Value (juce::String()));
            columns.addColumn (plays, lube::Value (0));
        };

        for (int i = 0; i < 12; ++i)
        {
            core::Ref<TrackRow> row (new TrackRow (lube::Id (static_cast<std::uint64_t> (i + 1)), rows.get()));
            row->setValue (name, lube::Value ("r" + juce::String (i)));
            rows->addRow (row);
        }

        source.setValue (rows);
        table->addTableListener (&log);
    }

    ~RowsTables() override { table->removeTableListener (&log); }

    /** Connects the table and lets it take the rows. */
    void show (stuff::RowsPort& port)
    {
        const auto before = log.tables;
        table->rowsInput.connectTo (port, true);
        ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return log.tables > before; }));
    }

    TrackRow* rowWithId (int id) { return dynamic_cast<TrackRow*> (rows->findRow (lube::Id (static_cast<std::uint64_t> (id)))); }

    juce::ScopedJuceInitialiser_GUI juce;
    core::Ref<TestRows> rows { new TestRows() };
    stuff::RowsPort source;
    core::Ref<stuff::RowsTable> table { new stuff::RowsTable() };
    TableLog log;
};

TEST_F (RowsTables, ChangesCollapseIntoOneCellNotificationPerRowAndProperty)
{
    EXPECT_EQ (table->getRowCount().getValue(), 0) << "an empty table before any rows";
    show (source);
    EXPECT_EQ (table->getRowCount().getValue(), 12);
    EXPECT_EQ (table->getCellValue ({ lube::Index (3), name }).toString(), "r3");

    for (int i = 1; i <= 10; ++i)
        ASSERT_TRUE (rowWithId (5)->setValue (plays, lube::Value (i)));

    rowWithId (2)->setValue (plays, lube::Value (1));
    rowWithId (2)->setValue (name, lube::Value ("renamed"));

    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return ! log.cells.isEmpty(); }));
    zindo::test::runMessageLoopFor (50);
    EXPECT_EQ (log.cells.joinIntoString (","), "1:1401,1:1402,4:1402") << "rows by id, properties by id, each once";
}

TEST_F (RowsTables, AChangeOfAHiddenRowIsDeliveredWithoutAPosition)
{
    core::Ref<stuff::FilteredRows> view (new stuff::FilteredRows (rows));
    view->getFilter().remove (lube::Index (1));
    stuff::RowsPort viewPort;
    viewPort.setValue (view);
    show (viewPort);
    EXPECT_EQ (table->getRowCount().getValue(), 11);
    EXPECT_TRUE (rows->hasListener (table.get())) << "the table listens to the root set";

    rowWithId (2)->setValue (plays, lube::Value (3));
    rowWithId (3)->setValue (plays, lube::Value (3));
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return log.cells.size() >= 2; }));
    EXPECT_EQ (log.cells.joinIntoString (","), "-1:1402,1:1402");

    // Positions are the view's, ids and root positions go through it.
    lube::IdSelection ids;
    table->getRowIds (lube::IndexSelection (lube::Index (11)), ids);
    EXPECT_EQ (ids.size(), 0);
    lube::IndexSelection shown (lube::Index (11));
    shown.selectRange (lube::Index (0), lube::Index (1));
    table->getRowIds (shown, ids);
    EXPECT_EQ (ids, (lube::IdSelection { lube::Id (1), lube::Id (3) }));

    lube::IndexSelection positions;
    table->getRowIndexes (lube::IdSelection { lube::Id (3), lube::Id (2) }, positions);
    EXPECT_EQ (positions.getSize().getValue(), 11);
    EXPECT_EQ (positions.getCount(), 1);
    EXPECT_TRUE (positions.contains (lube::Index (1)));

    lube::IndexSelection root;
    table->toRootSelection (positions, root);
    EXPECT_TRUE (root.contains (lube::Index (2)));
    EXPECT_EQ (root.getCount(), 1);
    lube::IndexSelection back;
    table->fromRootSelection (root, back);
    EXPECT_EQ (back, positions);
}

// Many rows changed at once (an import marks each of its tracks) are each delivered at the
// view's position of the row, the hidden one without a position, as one row changed alone is.
TEST_F (RowsTables, ManyRowsChangedAtOnceAreEachDeliveredAtTheirOwnPosition)
{
    constexpr int count = 300;
    for (int i = 12; i < count; ++i)
        rows->addRow (core::Ref<TrackRow> (new TrackRow (lube::Id (static_cast<std::uint64_t> (i + 1)), rows.get())));
    core::Ref<stuff::FilteredRows> view (new stuff::FilteredRows (rows));
    view->getFilter().remove (lube::Index (149));
    stuff::RowsPort viewPort;
    viewPort.setValue (view);
    show (viewPort);
    ASSERT_EQ (table->getRowCount().getValue(), count - 1);

    // Changed last row first: the notifications still go by id.
    for (int id = count; id >= 1; --id)
        rowWithId (id)->setValue (plays, lube::Value (id));
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return log.cells.size() >= count; }));
    zindo::test::runMessageLoopFor (50);

    juce::StringArray expected;
    for (int id = 1; id <= count; ++id)
        expected.add (juce::String (id < 150 ? id - 1 : id == 150 ? -1 : id - 2) + ":1402");
    EXPECT_EQ (log.cells, expected);
}

TEST_F (RowsTables, ChangesFromOtherThreadsAreAllDeliveredOnTheMessageThread)
{
    show (source);
    constexpr int threads = 4, properties = 40, rounds = 25;
    std::vector<std::thread> workers;
    std::atomic<bool> deliveredOffTheMessageThread { false };

    struct Watch : lube::TableListener
    {
        void cellChanged (lube::Table*, lube::Index, lube::Id) override
        {
            if (! juce::MessageManager::existsAndIsCurrentThread())
                offThread->store (true);
        }
        std::atomic<bool>* offThread;
    } watch;
    watch.offThread = &deliveredOffTheMessageThread;
    table->addTableListener (&watch);

    for (int t = 0; t < threads; ++t)
        workers.emplace_back ([this, t]
        {
            auto* row = rows->getRow (t);
            for (int round = 0; round < rounds; ++round)
                for (int p = 1; p <= properties; ++p)
                    table->rowChanged (rows.get(), row, lube::Id (static_cast<std::uint64_t> (2000 + p)));
        });

    const auto distinct = [&]
    {
        std::set<juce::String> pairs (log.cells.begin(), log.cells.end());
        return static_cast<int> (pairs.size());
    };

    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return distinct() == threads * properties; }));

    for (auto& worker : workers)
        worker.join();

    zindo::test::runMessageLoopFor (30);
    table->removeTableListener (&watch);
    EXPECT_EQ (distinct(), threads * properties);
    EXPECT_LE (log.cells.size(), threads * properties * rounds);
    EXPECT_FALSE (deliveredOffTheMessageThread.load());
}

TEST_F (RowsTables, DisconnectingShowsAnEmptyTableAndStopsNotifications)
{
    show (source);
    const auto before = log.tables;
    table->rowsInput.disconnect();
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return log.tables > before; }));
    EXPECT_EQ (table->getRowCount().getValue(), 0);
    EXPECT_NE (table->getRows(), nullptr) << "a placeholder, never no rows";
    EXPECT_FALSE (rows->hasListener (table.get()));

    rowWithId (1)->setValue (plays, lube::Value (1));
    zindo::test::runMessageLoopFor (50);
    EXPECT_TRUE (log.cells.isEmpty());
}

TEST_F (RowsTables, EditsGoThroughTheRowsOwnRules)
{
    show (source);
    rowWithId (4)->editable = false;
    EXPECT_FALSE (table->isCellEditable ({ lube::Index (3), plays }));
    EXPECT_TRUE (table->isCellEditable ({ lube::Index (4), plays }));
    EXPECT_FALSE (table->isCellEditable ({ lube::Index (40), plays }));
    EXPECT_TRUE (table->isRowEnabled (lube::Index (3)));
    EXPECT_FALSE (table->isRowFlagged (lube::Index (3)));
    EXPECT_FALSE (table->isRowEnabled (lube::Index (40))) << "no row there";
    EXPECT_FALSE (table->setCellValue ({ lube::Index (3), plays }, lube::Value (9)));
    EXPECT_TRUE (table->setCellValue ({ lube::Index (4), plays }, lube::Value (9)));
    EXPECT_EQ (rowWithId (5)->getValue (plays), lube::Value (9));
    EXPECT_FALSE (table->setCellValue ({ lube::Index (40), plays }, lube::Value (9))) << "no row there";
    EXPECT_TRUE (table->getCellValue ({ lube::Index (40), plays }).isUndefined());

    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return ! log.cells.isEmpty(); }));
    zindo::test::runMessageLoopFor (30);
    EXPECT_EQ (log.cells.joinIntoString (","), "4:1402") << "the refused edit tells nobody";
}

TEST_F (RowsTables, RowColoursFollowTheRowsLook)
{
    show (source);
    rowWithId (3)->played = true;
    rowWithId (4)->played = true;

    juce::LookAndFeel_V4 lookAndFeel;
    for (int id = 0x20200100; id <= 0x20200111; ++id)
        lookAndFeel.setColour (id, juce::Colour (static_cast<std::uint32_t> (0xFF000000 | (id & 0xFFFF))));
    lookAndFeel.setColour (0x01000281, juce::Colour (0xFF123456));

    const struct
    {
        int position;
        bool selected, active;
        int colourId;
    } cases[] = {
        { 0, true, true, 0x20200104 },  { 0, true, false, 0x20200105 }, { 1, false, false, 0x20200106 },
        { 0, false, true, 0x20200100 }, { 2, true, true, 0x2020010F },  { 2, true, false, 0x20200110 },
        { 3, false, false, 0x20200111 }, { 2, false, false, 0x2020010E },
    };

    for (const auto& c : cases)
        EXPECT_EQ (table->getRowBackgroundColour (lube::Index (c.position), c.selected, c.active, lookAndFeel),
                   lookAndFeel.findColour (c.colourId))
            << std::hex << c.colourId;

    EXPECT_EQ (table->getRowBackgroundColour (lube::Index (12), false, false, lookAndFeel), juce::Colour()) << "no row";
    EXPECT_EQ (table->getRowTextColour (lube::Index (2), lookAndFeel), juce::Colour (0xFF808080)) << "played";
    EXPECT_EQ (table->getRowTextColour (lube::Index (1), lookAndFeel), juce::Colour (0xFF123456));
    EXPECT_EQ (table->getRowTextColour (lube::Index (12), lookAndFeel), juce::Colour (0xFF000000));

    // A look and feel without the alternate colours paints played rows as the others.
    juce::LookAndFeel_V4 plain;
    plain.setColour (0x20200104, juce::Colours::red);
    EXPECT_EQ (table->getRowBackgroundColour (lube::Index (2), true, true, plain), juce::Colours::red);
}

TEST_F (RowsTables, TheItemWindowFollowsTheCurrentRow)
{
    show (source);
    std::vector<lube::Table::ItemWindowEntry> items (5);

    const auto window = [&] (lube::Index current, lube::Index& position)
    {
        for (auto& item : items)
            item = {};
        position = lube::Index (2);
        table->getItemWindow (items, position, current, name, false);
        juce::StringArray texts;
        for (const auto& item : items)
            texts.add (item.text);
        return texts.joinIntoString (",");
    };

    lube::Index position;
    EXPECT_EQ (window (lube::Index (0), position), "r0,r1,r2,r3,r4");
    EXPECT_EQ (position.getValue(), 0);
    EXPECT_EQ (window (lube::Index (10), position), "r7,r8,r9,r10,r11");
    EXPECT_EQ (position.getValue(), 3);
    EXPECT_EQ (window (lube::Index (5), position), "r3,r4,r5,r6,r7");
    EXPECT_EQ (position.getValue(), 2);
    EXPECT_EQ (window (lube::Index(), position), "r0,r1,r2,r3,r4");
    EXPECT_EQ (position.getValue(), -1);
    EXPECT_EQ (window (lube::Index (30), position), "r7,r8,r9,r10,r11");
    EXPECT_EQ (position.getValue(), -1) << "a current row beyond the rows has no line";
    EXPECT_EQ (items[0].flags, 0x40u);

    // With the node: its name first, then the current row.
    core::Ref<zindo::test::TestNode> node (new zindo::test::TestNode (nullptr, "Warm-up", lube::Id (7)));
    table->nodeInput.setValue (node);
    for (auto& item : items)
        item = {};
    position = lube::Index (2);
    rowWithId (4)->played = true;
    table->getItemWindow (items, position, lube::Index (3), name, true);
    EXPECT_EQ (items[0].text, "Warm-up");
    EXPECT_EQ (items[0].flags, static_cast<std::uint32_t> (node->getFlags()));
    EXPECT_EQ (items[1].text, "r3");
    EXPECT_EQ (items[1].flags, 0x60u);
    EXPECT_EQ (items[2].text, "");
    table->nodeInput.setValue (nullptr);
}

} // namespace

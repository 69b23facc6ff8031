#include "support/TestTree.h"

#include "stuff/FilteredRows.h"
#include "stuff/Query.h"
#include "stuff/RowsWork.h"

#include "lube/types/IdSelection.h"
#include "lube/types/IndexSelection.h"
#include "lube/types/NumericTypes.h"

#include <gtest/gtest.h>

namespace
{

using zindo::test::TestRow;
using zindo::test::TestRows;

struct RowLog : stuff::RowListener
{
    void rowPropertyAboutToChange (stuff::Row*, lube::Id property) override { events.add ("about " + juce::String (property.getValue())); }
    void rowPropertyChanged (stuff::Row*, lube::Id property, const lube::Value& value) override
    {
        events.add ("changed " + juce::String (property.getValue()) + " " + value.toString());
    }

    juce::StringArray events;
};

struct RowsLog : stuff::RowsListener
{
    void rowsChanged (stuff::Rows*) override { events.add ("changed"); }
    void rowsRemoved (stuff::Rows*, const lube::IdSelection& ids) override { events.add ("removed " + ids.serialize()); }
    void rowsAdded (stuff::Rows*, const lube::IdSelection& ids) override { events.add ("added " + ids.serialize()); }
    void rowChanged (stuff::Rows*, stuff::Row* row, const lube::Id& property) override
    {
        events.add ("row " + juce::String (row->getId().getValue()) + " " + juce::String (property.getValue()));
    }

    juce::StringArray events;
};

class Rows : public ::testing::Test
{
protected:
    Rows()
    {
        for (std::uint64_t id : { 10, 20, 30 })
            rows->addRow (new TestRow (lube::Id (id), rows.get()));

        rows->addListener (&rowsLog);
    }

    ~Rows() override { rows->removeListener (&rowsLog); }

    core::Ref<TestRows> rows { new TestRows() };
    RowsLog rowsLog;
};

TEST_F (Rows, AChangeIsAnnouncedThenStoredThenToldToTheRowAndItsSet)
{
    auto* row = rows->getRow (1);
    RowLog log;
    row->addRowListener (&log);

    EXPECT_TRUE (row->setValue (lube::Id (5), lube::Value (3)));
    EXPECT_FALSE (row->setValue (lube::Id (5), lube::Value (3))) << "an equal value is no change";

    EXPECT_EQ (log.events, juce::StringArray ({ "about 5", "changed 5 3", "about 5" }));
    EXPECT_EQ (rowsLog.events, juce::StringArray ({ "row 20 5" }));

    row->notifyValueChanged (lube::Id (6), lube::Value (1));
    EXPECT_EQ (log.events[3], "changed 6 1");
    EXPECT_EQ (rowsLog.events[1], "row 20 6");
    row->removeRowListener (&log);
}

TEST_F (Rows, OnlyRowsTheSetHoldsUnderTheirIdReachTheSetsListeners)
{
    RowLog withoutId, dropped;
    core::Ref<TestRow> anonymous (new TestRow (lube::Id(), rows.get()));
    rows->addRow (anonymous);
    anonymous->addRowListener (&withoutId);

    core::Ref<stuff::Row> gone (rows->getRow (0));
    rows->dropRow (gone);
    gone->addRowListener (&dropped);

    anonymous->setValue (lube::Id (5), lube::Value (1));
    gone->setValue (lube::Id (5), lube::Value (1));

    EXPECT_EQ (withoutId.events.size(), 2);
    EXPECT_EQ (dropped.events.size(), 2);
    EXPECT_TRUE (rowsLog.events.isEmpty());
    anonymous->removeRowListener (&withoutId);
    gone->removeRowListener (&dropped);
}

TEST_F (Rows, InsertionTellsOfCreatedRowsOnly)
{
    const auto created = rows->insertAndNotify ({ new TestRow (lube::Id (40)), juce::Time::getCurrentTime() }, true);
    EXPECT_TRUE (created.accepted);
    EXPECT_TRUE (created.created);
    EXPECT_EQ (created.id, lube::Id (40));
    EXPECT_EQ (rowsLog.events, juce::StringArray ({ "changed", "added @{ @40 }" }));

    const auto present = rows->insertAndNotify ({ new TestRow (lube::Id (20)), {} }, true);
    EXPECT_TRUE (present.accepted);
    EXPECT_FALSE (present.created);
    EXPECT_EQ (present.id, lube::Id (20));

    rows->insertAndNotify ({ new TestRow (lube::Id (50)), {} }, false);
    EXPECT_EQ (rows->getSize(), 5);

    rows->insertable = false;
    const auto refused = rows->insertAndNotify ({ new TestRow (lube::Id (60)), {} }, true);
    EXPECT_FALSE (refused.accepted);
    EXPECT_TRUE (refused.id.isInvalid());

    EXPECT_EQ (rowsLog.events.size(), 2) << "nothing more was heard";

    EXPECT_TRUE (rows->removeAndNotify ({ rows->findRow (lube::Id (10)), {} }, true));
    EXPECT_FALSE (rows->removeAndNotify ({ new TestRow (lube::Id (99)), {} }, true));
    EXPECT_EQ (rowsLog.events, juce::StringArray ({ "changed", "added @{ @40 }", "changed", "removed @{ @10 }" }));
}

TEST_F (Rows, PositionsAndIdsConvertSkippingWhatIsNotThere)
{
    lube::IndexSelection positions (lube::Index (10));
    positions.select (lube::Index (0));
    positions.selectRange (lube::Index (2), lube::Index (7));

    lube::IdSelection ids;
    rows->getIds (positions, ids);
    EXPECT_EQ (ids, (lube::IdSelection { lube::Id (10), lube::Id (30) }));

    EXPECT_EQ (rows->getIndex (lube::Id (30)), lube::Index (2));
    rows->dropRow (rows->getRow (0));
    EXPECT_EQ (rows->getIndex (lube::Id (30)), lube::Index (1)) << "later rows moved down";
    EXPECT_EQ (rows->getIndex (lube::Id (10)), lube::Index());
    EXPECT_EQ (rows->findRow (lube::Id (10)), nullptr);
    EXPECT_EQ (rows->getRow (2), nullptr);
    EXPECT_EQ (rows->getRow (-1), nullptr);

    lube::IndexSelection found (lube::Index (99));
    found.select (lube::Index (50));
    rows->getIndexes (lube::IdSelection { lube::Id (10), lube::Id (30) }, found);
    EXPECT_EQ (found.getSize(), lube::Index (2));
    EXPECT_EQ (found.getCount(), 1);
    EXPECT_TRUE (found.contains (lube::Index (1)));

    // The generic conversion, one look-up per id, answers the same.
    lube::IndexSelection generic;
    rows->stuff::Rows::getIndexes (lube::IdSelection { lube::Id (10), lube::Id (30) }, generic);
    EXPECT_EQ (generic, found);

    rows->addRow (new TestRow (lube::Id (70), rows.get()));
    EXPECT_EQ (rows->getIndex (lube::Id (70)), lube::Index (2)) << "an added row is found at once";
}

TEST_F (Rows, ColumnsAreFilledOnFirstUseAndAgainWhileEmpty)
{
    rows->getColumns();
    rows->getColumns();
    EXPECT_EQ (rows->fillCount, 2) << "nothing was added, so it is asked again";

    rows->columnFiller = [] (lube::Columns& columns)
    {
        columns.addColumn (lube::Id (5), lube::Value (7));
        columns.addColumn (lube::Id (6), lube::Value ("-"));
    };
    rows->getColumns();
    rows->getColumns();
    EXPECT_EQ (rows->fillCount, 3);

    auto* row = rows->getRow (0);
    row->setValue (lube::Id (6), lube::Value ("Intro"));
    EXPECT_EQ (row->getValue (lube::Id (5)).toString(), "7") << "the column's value stands in";
    EXPECT_TRUE (row->hasColumn (lube::Id (6)));
    EXPECT_EQ (row->getColumnId (1), lube::Id (6));
    EXPECT_TRUE (row->getColumnId (2).isInvalid());

    juce::String text;
    row->getRowText (text, row->getColumnCount());
    EXPECT_EQ (text, "7 | Intro");
}

TEST_F (Rows, ClearingReleasesEveryRow)
{
    core::Ref<stuff::Row> kept (rows->getRow (0));
    rows->clearRows();
    EXPECT_EQ (rows->getSize(), 0);
    EXPECT_EQ (kept->getReferenceCount(), 1);
    EXPECT_TRUE (rowsLog.events.isEmpty());
}

} // namespace

namespace
{

TEST (NodeRows, SelectionsComeBackSizedToTheSetAndFreshlyFilled)
{
    core::Ref<TestRows> rows (new TestRows());

    for (std::uint64_t id : { 1, 2, 3 })
        rows->addRow (new TestRow (lube::Id (id), rows.get()));

    lube::IndexSelection wide { lube::Index (50) }, out;
    wide.select (lube::Index (1));
    wide.select (lube::Index (40));
    rows->toRootSelection (wide, out);
    EXPECT_EQ (out.getSize(), lube::Index (3));
    EXPECT_EQ (out.getCount(), 1);

    lube::IndexSelection found { lube::Index (3) };
    found.select (lube::Index (0));
    rows->getIndexes (lube::IdSelection { lube::Id (3) }, found);
    EXPECT_FALSE (found.contains (lube::Index (0))) << "what the selection held before is gone";
    EXPECT_TRUE (found.contains (lube::Index (2)));
}

TEST (NodeRows, ARowSharingAnIdIsFoundAgainWhenTheNewerOneLeaves)
{
    core::Ref<TestRows> rows (new TestRows());
    core::Ref<TestRow> older (new TestRow (lube::Id (5), rows.get()));
    core::Ref<TestRow> newer (new TestRow (lube::Id (5), rows.get()));
    rows->addRow (older);
    rows->addRow (newer);
    EXPECT_EQ (rows->findRow (lube::Id (5)), newer.get());

    rows->dropRow (newer);
    EXPECT_EQ (rows->findRow (lube::Id (5)), older.get());
    EXPECT_EQ (rows->getIndex (lube::Id (5)), lube::Index (0));
}

TEST (NodeRows, RowsLeavingFromTheTopDownOrInAnyOrderLeaveOneConsistentSet)
{
    // Removals run from the highest position down and may be read between two of them; any
    // other order must answer the same.
    for (const auto& order : { std::vector<int> { 7, 5, 2 }, std::vector<int> { 2, 7, 5 }, std::vector<int> { 9, 0, 7 } })
    {
        core::Ref<TestRows> rows (new TestRows());
        std::vector<std::uint64_t> expected;
        for (std::uint64_t id = 1; id <= 10; ++id)
        {
            rows->addRow (new TestRow (lube::Id (id), rows.get()));
            expected.push_back (id);
        }
        rows->getIndex (lube::Id (1)); // positions cached before the first removal

        for (const int position : order)
        {
            const auto below = position > 0 ? rows->getRow (position - 1)->getId() : lube::Id();
            const auto id = expected[static_cast<std::size_t> (position)];
            rows->dropRow (rows->getRow (position));
            expected.erase (expected.begin() + position);

            EXPECT_EQ (rows->getSize(), static_cast<int> (expected.size()));
            EXPECT_EQ (rows->findRow (lube::Id (id)), nullptr);
            if (position > 0)
                EXPECT_EQ (rows->getRow (position - 1)->getId(), below);
        }

        for (std::size_t p = 0; p < expected.size(); ++p)
        {
            EXPECT_EQ (rows->getRow (static_cast<int> (p))->getId(), lube::Id (expected[p]));
            EXPECT_EQ (rows->getIndex (lube::Id (expected[p])), lube::Index (static_cast<std::int64_t> (p)));
            EXPECT_EQ (rows->findRow (lube::Id (expected[p]))->getId(), lube::Id (expected[p]));
        }
        EXPECT_EQ (rows->getRow (static_cast<int> (expected.size())), nullptr);

        lube::IndexSelection found;
        rows->getIndexes (lube::IdSelection { lube::Id (expected.back()), lube::Id (order[0] + 1u) }, found);
        EXPECT_EQ (found.getCount(), 1) << "a removed id is not found";
        EXPECT_TRUE (found.contains (lube::Index (static_cast<std::int64_t> (expected.size()) - 1)));

        rows->addRow (new TestRow (lube::Id (50), rows.get()));
        EXPECT_EQ (rows->getIndex (lube::Id (50)), lube::Index (static_cast<std::int64_t> (expected.size())));
    }
}

TEST (NodeRows, AnIdQueryOnTheSetItselfKeepsEveryRowOfItsIdsAndOnlyNarrows)
{
    core::Ref<TestRows> rows (new TestRows());
    for (std::uint64_t id : { 1, 2, 3, 2, 4 })
        rows->addRow (new TestRow (lube::Id (id), rows.get()));

    const stuff::IdSelectionQuery query (lube::IdSelection { lube::Id (2), lube::Id (4), lube::Id (9) });
    EXPECT_EQ (stuff::selectPositions (*rows, query).serialize(), "#{ n = 5; { [ 1, 1 ], [ 3, 4 ] } }") << "both rows of id 2";

    // Over a view the same query answers the same, row by row.
    core::Ref<stuff::FilteredRows> view (new stuff::FilteredRows (rows));
    EXPECT_EQ (stuff::selectPositions (*view, query).serialize(), "#{ n = 5; { [ 1, 1 ], [ 3, 4 ] } }");

    // Positions another condition removed stay removed.
    lube::IndexFilter filter { lube::Index (5) };
    filter.remove (lube::Index (4));
    query.select (rows.get(), filter);
    EXPECT_EQ (lube::IndexSelection (filter).serialize(), "#{ n = 5; { [ 1, 1 ], [ 3, 3 ] } }");
}

TEST (NodeRows, ThePlainSetRefusesEditsAndNamesItsNode)
{
    core::Ref<zindo::test::TestRepository> repository (new zindo::test::TestRepository ("rows-tracks"));
    ASSERT_TRUE (repository->open (stuff::RepositoryRoot { "rows-tracks", "lib" }));
    core::Ref<zindo::test::TestNode> node (new zindo::test::TestNode (repository.get(), "List", lube::Id (3)));
    core::Ref<stuff::EmptyNodeRows> empty (new stuff::EmptyNodeRows (node.get()));
    core::Ref<TestRow> row (new TestRow (lube::Id (1)));

    EXPECT_FALSE (empty->insertAndNotify ({ row, {} }, true).accepted);
    EXPECT_FALSE (empty->removeAndNotify ({ row, {} }, true));

    stuff::Uri address ("x:///other");
    empty->getUri (address);
    EXPECT_EQ (address.toString(), "rows-tracks://lib~/List");

    stuff::Uri chosen;
    empty->selectIds (chosen, lube::IdSelection { lube::Id (4) });
    EXPECT_TRUE (chosen.isValidWithQuery());
    EXPECT_EQ (chosen.toString(), "rows-tracks://lib~/List?" + stuff::encode ("@ in @{ @4 }"));
}

} // namespace

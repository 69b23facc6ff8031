#include "support/TestTree.h"

#include "stuff/CachedRows.h"
#include "stuff/FilteredRows.h"
#include "stuff/SortedRows.h"

#include "lube/types/IdSelection.h"
#include "lube/types/IndexSelection.h"
#include "lube/types/StringTypes.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace
{

using zindo::test::TestRow;
using zindo::test::TestRows;

constexpr lube::Id score { 801 };

class Views : public ::testing::Test
{
protected:
    Views()
    {
        // Ten rows with ids 1 to 10 and scores that are not in id order.
        const int scores[] = { 5, 3, 9, 1, 7, 2, 8, 6, 4, 0 };

        for (std::uint64_t id = 1; id <= 10; ++id)
        {
            core::Ref<TestRow> row (new TestRow (lube::Id (id), root.get()));
            row->setValue (score, lube::Value (scores[id - 1]));
            root->addRow (row);
        }
    }

    static juce::String idsOf (const stuff::Rows& rows)
    {
        juce::StringArray ids;

        for (int p = 0; p < rows.getSize(); ++p)
            ids.add (rows.getRow (p) != nullptr ? juce::String (rows.getRow (p)->getId().getValue()) : "-");

        return ids.joinIntoString (",");
    }

    static juce::String positionsOf (const lube::IndexSelection& selection)
    {
        juce::StringArray positions;

        for (std::int64_t k = 0; k < selection.getCount(); ++k)
            positions.add (juce::String (selection.getSelected (lube::Index (k)).getValue()));

        return positions.joinIntoString (",") + " of " + juce::String (selection.getSize().getValue());
    }

    /** A view keeping the odd ids: root positions 0, 2, 4, 6, 8. */
    core::Ref<stuff::FilteredRows> oddRows()
    {
        core::Ref<stuff::FilteredRows> view (new stuff::FilteredRows (root));

        for (int p = 1; p < 10; p += 2)
            view->getFilter().remove (lube::Index (p));

        return view;
    }

    core::Ref<TestRows> root { new TestRows() };
};

TEST_F (Views, AFilteredViewMapsPositionsAndIds)
{
    const auto view = oddRows();
    EXPECT_EQ (idsOf (*view), "1,3,5,7,9");
    EXPECT_EQ (view->getIndex (lube::Id (7)), lube::Index (3));
    EXPECT_EQ (view->getIndex (lube::Id (8)), lube::Index()) << "excluded";
    EXPECT_EQ (view->findRow (lube::Id (9))->getId(), lube::Id (9));
    EXPECT_EQ (view->getRow (5), nullptr);
    EXPECT_TRUE (view->getColumnValue (7, score).isUndefined()) << "beyond the end";
    EXPECT_EQ (view->getColumnValue (1, score).toString(), "9");
    EXPECT_EQ (view->getRootRows(), root.get());

    lube::IndexSelection rootSelection { lube::Index (10) }, out;
    rootSelection.selectRange (lube::Index (1), lube::Index (4));
    view->fromRootSelection (rootSelection, out);
    EXPECT_EQ (positionsOf (out), "1,2 of 5") << "root rows the filter excluded are dropped";
}

TEST_F (Views, SelectionsReachTheRootEitherWay)
{
    // Seven kept rows: root positions 0 to 6.
    core::Ref<stuff::FilteredRows> view (new stuff::FilteredRows (root));
    view->getFilter().removeRange (lube::Index (7), lube::Index (9));

    struct Case
    {
        std::vector<int> selected;
        const char* root;
    };

    const Case cases[] = {
        { { 0, 2, 4, 6 }, "0,2,4,6 of 10" }, // 4 of 7: more than 7 / 2, the complement way
        { { 1, 5, 6 }, "1,5,6 of 10" },
        { { 0, 1, 2, 3, 4, 5, 6 }, "0,1,2,3,4,5,6 of 10" },
        { {}, " of 10" },
    };

    for (const auto& c : cases)
    {
        lube::IndexSelection own { lube::Index (7) }, out;

        for (const auto p : c.selected)
            own.select (lube::Index (p));

        view->toRootSelection (own, out);
        EXPECT_EQ (positionsOf (out), c.root);
    }

    // Over a view that is itself filtered, the positions map twice.
    const auto odd = oddRows();
    core::Ref<stuff::FilteredRows> outer (new stuff::FilteredRows (odd));
    outer->getFilter().remove (lube::Index (0));
    lube::IndexSelection all { lube::Index (4) }, inRoot;
    all.selectAll();
    outer->toRootSelection (all, inRoot);
    EXPECT_EQ (positionsOf (inRoot), "2,4,6,8 of 10");
}

TEST_F (Views, SortingOrdersByTheColumnBothWays)
{
    stuff::SortOrder order;
    core::Ref<stuff::SortedRows> sorted (new stuff::SortedRows (root, &order));
    EXPECT_EQ (idsOf (*sorted), "1,2,3,4,5,6,7,8,9,10") << "the identity at first";

    stuff::sortRowsWith (order, stuff::makeRowComparator (score, *root, true));
    EXPECT_EQ (idsOf (*sorted), "10,4,6,2,9,1,8,5,7,3");
    EXPECT_EQ (sorted->getIndex (lube::Id (3)), lube::Index (9));

    stuff::sortRowsWith (order, stuff::makeRowComparator (score, *root, false));
    EXPECT_EQ (idsOf (*sorted), "3,7,5,8,1,9,2,6,4,10");

    lube::IndexSelection own { lube::Index (10) }, out;
    own.select (lube::Index (0));
    own.select (lube::Index (9));
    sorted->toRootSelection (own, out);
    EXPECT_EQ (positionsOf (out), "2,9 of 10");

    lube::IndexSelection back;
    sorted->fromRootSelection (out, back);
    EXPECT_EQ (positionsOf (back), "0,9 of 10");
}

TEST (SortKeys, KeyedSortsOrderAsTheValuesThemselves)
{
    // Each column of values, sorted both ways, must come out in the values' own order: the
    // plain number and text types take their sort keys out once, the others compare values.
    const std::vector<std::vector<lube::Value>> columns = {
        { lube::Value (2.5), lube::Value (std::nan ("")), lube::Value (-1.0), lube::Value (std::nan ("")), lube::Value (2.5), lube::Value (1e300) },
        { lube::Value (std::int64_t (5)), lube::Value (std::int64_t (-7)), lube::Value (std::int64_t (1) << 60), lube::Value (std::int64_t (0)) },
        { lube::Value (std::in_place_type<lube::CaseInsensitiveStringType>, juce::String ("b")),
          lube::Value (std::in_place_type<lube::CaseInsensitiveStringType>, juce::String ("A")),
          lube::Value (std::in_place_type<lube::CaseInsensitiveStringType>, juce::String (juce::CharPointer_UTF8 ("\xc3\xa9t\xc3\xa9"))),
          lube::Value (std::in_place_type<lube::CaseInsensitiveStringType>, juce::String (juce::CharPointer_UTF8 ("\xc3\x89T"))),
          lube::Value (std::in_place_type<lube::CaseInsensitiveStringType>, juce::String ("ab")),
          lube::Value (std::in_place_type<lube::CaseInsensitiveStringType>, juce::String ("a")),
          lube::Value (std::in_place_type<lube::CaseInsensitiveStringType>, juce::String ("Z")) },
        { lube::Value ("b"), lube::Value ("B"), lube::Value ("a"), lube::Value (""), lube::Value ("ab") },
        // The collection's names and artists: texts sharing their first eight bytes or more, a
        // shorter one with the same start, case, letters beyond ASCII, an empty one.
        [] {
            std::vector<lube::Value> texts;
            for (const char* t : { "Track 10", "track 1", "TRACK 100", "Track 1000000002", "Track 1000000001", "", "tracK 2",
                                   "\xc3\xa9t\xc3\xa9 track", "\xc3\x89T\xc3\x89", "\xe6\x9d\xb1\xe4\xba\xac", "Track\xc2\xa0" "1", "~" })
                texts.emplace_back (std::in_place_type<lube::LimitedInsensitiveStringType>, juce::String (juce::CharPointer_UTF8 (t)));
            return texts;
        }(),
        { lube::Value ("mixed"), lube::Value (3.0), lube::Value (std::int32_t (4)), lube::Value ("a") },
    };

    for (std::size_t c = 0; c < columns.size(); ++c)
    {
        core::Ref<TestRows> rows (new TestRows());

        for (std::size_t i = 0; i < columns[c].size(); ++i)
        {
            core::Ref<TestRow> row (new TestRow (lube::Id (i + 1), rows.get()));
            row->setValue (score, columns[c][i]);
            rows->addRow (row);
        }

        for (const bool ascending : { true, false })
        {
            stuff::SortOrder order;
            core::Ref<stuff::SortedRows> sorted (new stuff::SortedRows (rows, &order));
            stuff::sortRowsWith (order, stuff::makeRowComparator (score, *rows, ascending));

            for (int p = 0; p + 1 < sorted->getSize(); ++p)
            {
                const auto& a = sorted->getColumnValue (p, score);
                const auto& b = sorted->getColumnValue (p + 1, score);
                EXPECT_FALSE (ascending ? b < a : a < b) << "column " << c << " at " << p << ": " << a.toString() << ", " << b.toString();
            }
        }
    }
}

TEST (SortKeys, SeveralColumnsOrderTiesByTheNextColumnAndDescendingMirrorsAscending)
{
    // 10,000 rows: a text column with many ties and empty texts, a float column whose empty
    // value is NaN (as a track's gain is), and a column that some rows leave without a value.
    // Every case must neither crash nor lose a row, and come out in the order of its keys.
    constexpr lube::Id artist { 811 }, gain { 812 }, sparse { 813 };
    constexpr int count = 10000;
    core::Ref<TestRows> rows (new TestRows());
    juce::Random random (42);

    for (int i = 0; i < count; ++i)
    {
        core::Ref<TestRow> row (new TestRow (lube::Id (static_cast<std::uint64_t> (i + 1)), rows.get()));
        const auto pick = random.nextInt (12);
        row->setValue (artist, lube::Value (std::in_place_type<lube::CaseInsensitiveStringType>,
                                            pick == 0 ? juce::String() : "Artist " + juce::String (pick)));
        row->setValue (gain, lube::Value (random.nextInt (4) == 0 ? std::numeric_limits<float>::quiet_NaN()
                                                                    : static_cast<float> (random.nextInt (20) - 10)));
        if (random.nextBool())
            row->setValue (sparse, lube::Value (std::int32_t { random.nextInt (5) }));
        rows->addRow (row);
    }

    const auto sortedBy = [&rows] (const std::vector<lube::Id>& columns, bool ascending)
    {
        stuff::SortOrder order;
        order.reset (rows->getSize());
        stuff::sortRowsWith (order, stuff::makeRowsComparator (columns, *rows, ascending));
        return order.order;
    };

    for (const auto& columns : { std::vector<lube::Id> { artist, gain }, std::vector<lube::Id> { gain, artist },
                                 std::vector<lube::Id> { sparse, gain }, std::vector<lube::Id> { gain } })
    {
        const auto comparator = stuff::makeRowsComparator (columns, *rows, true);
        const auto up = sortedBy (columns, true);
        const auto down = sortedBy (columns, false);
        ASSERT_EQ (up.size(), static_cast<std::size_t> (count));
        ASSERT_EQ (down.size(), static_cast<std::size_t> (count));

        std::vector<bool> seen (count, false);
        for (const auto& p : up)
            seen[static_cast<std::size_t> (p.getValue())] = true;
        EXPECT_TRUE (std::all_of (seen.begin(), seen.end(), [] (bool b) { return b; })) << "no row lost";

        for (std::size_t p = 0; p + 1 < up.size(); ++p)
        {
            ASSERT_FALSE (comparator (up[p + 1], up[p])) << "ascending at " << p;
            ASSERT_FALSE (comparator (down[p], down[p + 1])) << "descending at " << p;
        }

        // Mirror images: the descending order read backwards has the ascending order's keys.
        for (std::size_t p = 0; p < up.size(); ++p)
        {
            const auto a = up[p], b = down[up.size() - 1 - p];
            ASSERT_TRUE (! comparator (a, b) && ! comparator (b, a)) << "position " << p;
        }
    }

    // Rows equal in the first column are ordered by the second; NaN gains come first.
    const auto up = sortedBy ({ artist, gain }, true);
    for (std::size_t p = 0; p + 1 < up.size(); ++p)
    {
        const auto& a = rows->getColumnValue (static_cast<int> (up[p].getValue()), artist);
        const auto& b = rows->getColumnValue (static_cast<int> (up[p + 1].getValue()), artist);
        if (a == b)
        {
            const auto x = rows->getColumnValue (static_cast<int> (up[p].getValue()), gain).getData().get<float>();
            const auto y = rows->getColumnValue (static_cast<int> (up[p + 1].getValue()), gain).getData().get<float>();
            ASSERT_TRUE (std::isnan (x) || (! std::isnan (y) && x <= y)) << p << ": " << x << " then " << y;
        }
    }

    // Rows equal in every key keep the order they came in.
    const auto byGain = sortedBy ({ gain }, true);
    for (std::size_t p = 0; p + 1 < byGain.size(); ++p)
    {
        const auto& x = rows->getColumnValue (static_cast<int> (byGain[p].getValue()), gain);
        const auto& y = rows->getColumnValue (static_cast<int> (byGain[p + 1].getValue()), gain);
        if (x == y)
            ASSERT_LT (byGain[p].getValue(), byGain[p + 1].getValue()) << "stable at " << p;
    }
}

TEST_F (Views, ACachedViewKeepsItsMembersButShowsChanges)
{
    const auto odd = oddRows();
    core::Ref<stuff::CachedRows> cached (new stuff::CachedRows (odd));
    EXPECT_EQ (idsOf (*cached), "1,3,5,7,9");

    root->addRow (new TestRow (lube::Id (11), root.get()));
    root->dropRow (root->findRow (lube::Id (3)));
    EXPECT_EQ (idsOf (*cached), "1,3,5,7,9");

    root->findRow (lube::Id (5))->setValue (score, lube::Value (42));
    EXPECT_EQ (cached->getColumnValue (2, score).toString(), "42");
    EXPECT_EQ (cached->getIndex (lube::Id (7)), lube::Index (3));
    EXPECT_EQ (cached->findRow (lube::Id (2)), nullptr);

    lube::IndexSelection rootSelection { lube::Index (10) }, out;
    rootSelection.select (lube::Index (1));
    rootSelection.select (lube::Index (4));
    cached->fromRootSelection (rootSelection, out);
    EXPECT_EQ (positionsOf (out), "2 of 5") << "a root row the filter excluded selects nothing";

    lube::IndexSelection own { lube::Index (5) }, inRoot;
    own.select (lube::Index (4));
    cached->toRootSelection (own, inRoot);
    EXPECT_EQ (positionsOf (inRoot), "8 of 10");
}

// A snapshot of a sorted view, and of a filtered view over it: the view's order, its rows' root
// positions, and the rows it left out select nothing.
TEST_F (Views, ACachedViewOfASortedViewKeepsItsOrderAndRootPositions)
{
    stuff::SortOrder order;
    core::Ref<stuff::SortedRows> sorted (new stuff::SortedRows (root, &order));
    stuff::sortRowsWith (order, stuff::makeRowComparator (score, *root, true));
    core::Ref<stuff::FilteredRows> someSorted (new stuff::FilteredRows (sorted));
    someSorted->getFilter().remove (lube::Index (0));
    someSorted->getFilter().remove (lube::Index (5));

    const struct
    {
        core::Ref<stuff::Rows> source;
        const char* ids;
        const char* rootOfLast;
        const char* selected;
    } cases[] = { { sorted, "10,4,6,2,9,1,8,5,7,3", "2 of 10", "0,1 of 10" }, { someSorted, "4,6,2,9,8,5,7,3", "2 of 10", "0 of 8" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.ids);
        core::Ref<stuff::CachedRows> cached (new stuff::CachedRows (c.source));
        EXPECT_EQ (idsOf (*cached), c.ids);

        lube::IndexSelection own { lube::Index (cached->getSize()) }, inRoot;
        own.select (lube::Index (cached->getSize() - 1));
        cached->toRootSelection (own, inRoot);
        EXPECT_EQ (positionsOf (inRoot), c.rootOfLast);

        lube::IndexSelection rootSelection { lube::Index (10) }, out;
        rootSelection.select (lube::Index (9));
        rootSelection.select (lube::Index (3));
        cached->fromRootSelection (rootSelection, out);
        EXPECT_EQ (positionsOf (out), c.selected);
    }
}

TEST_F (Views, ACachedViewKeepsTheRowsThatLeaveTheRootAliveUntilItGoes)
{
    struct WatchedRow : TestRow
    {
        WatchedRow (lube::Id id, stuff::Rows* owner, bool& goneFlag) : TestRow (id, owner), gone (goneFlag) {}
        ~WatchedRow() override { gone = true; }
        bool& gone;
    };

    bool firstGone = false, secondGone = false, unseenGone = false;
    root->addRow (new WatchedRow (lube::Id (11), root.get(), firstGone));
    core::Ref<stuff::CachedRows> older (new stuff::CachedRows (root));
    root->dropRow (root->findRow (lube::Id (11)));
    EXPECT_FALSE (firstGone) << "the older snapshot still shows it";
    EXPECT_EQ (older->getRow (10)->getId(), lube::Id (11));

    root->addRow (new WatchedRow (lube::Id (12), root.get(), secondGone));
    core::Ref<stuff::CachedRows> newer (new stuff::CachedRows (root));
    root->clearRows();
    EXPECT_EQ (idsOf (*newer), "1,2,3,4,5,6,7,8,9,10,12");
    EXPECT_EQ (idsOf (*older), "1,2,3,4,5,6,7,8,9,10,11");

    newer = nullptr;
    EXPECT_FALSE (secondGone) << "it left while the older snapshot lived";
    older = nullptr;
    EXPECT_TRUE (firstGone);

    // With no snapshot left, a row that leaves goes at once, and so do those kept so far.
    root->addRow (new WatchedRow (lube::Id (13), root.get(), unseenGone));
    root->dropRow (root->findRow (lube::Id (13)));
    EXPECT_TRUE (unseenGone);
    EXPECT_TRUE (secondGone);
}

TEST_F (Views, UriQueriesSelectIntoANewFilteredViewEachCall)
{
    zindo::test::TestTreeShape shape;
    shape.nodes = { "List" };
    zindo::test::registerTestScheme ("view-tracks", shape);
    const auto repository = stuff::findRepository ({ "view-tracks", "lib" }, true);
    auto rows = stuff::findNodeRows (stuff::Uri ("view-tracks://lib/List"));

    for (std::uint64_t id : { 4, 5, 6 })
        rows->addRow (new TestRow (lube::Id (id), rows.get()));

    const stuff::Uri chosen ("view-tracks://lib/List?%40%20in%20%40%7B%206%2C%204%20%7D");
    ASSERT_TRUE (chosen.isValidWithQuery());
    const auto first = stuff::findRows (chosen, true);
    const auto second = stuff::findRows (chosen, true);
    EXPECT_NE (first, second);
    EXPECT_EQ (idsOf (*first), "4,6");
    EXPECT_EQ (stuff::findRows (chosen, false), rows);
    EXPECT_EQ (stuff::findRows (stuff::Uri ("view-tracks://lib/List"), true), rows);
}

} // namespace

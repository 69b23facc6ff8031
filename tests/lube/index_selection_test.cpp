#include "lube/Scanner.h"
#include "lube/TextSource.h"
#include "lube/TokenStream.h"
#include "lube/types/IndexSelection.h"
#include "pipes/Input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

namespace
{

using namespace lube;

/** The selected positions, one by one. */
std::vector<std::int64_t> positionsOf (const IndexSelection& selection)
{
    std::vector<std::int64_t> positions;

    for (int i = 0; i < selection.getNumRanges(); ++i)
    {
        const auto range = selection.getIndexRange (i);

        for (auto p = range.getStart(); p < range.getEnd(); ++p)
            positions.push_back (p);
    }

    return positions;
}

using Positions = std::vector<std::int64_t>;

bool readInto (IndexSelection& selection, const juce::String& text)
{
    StringTextSource source (text);
    TokenStream tokens (source, ValueScanner::getInstance());
    return selection.deserialize (tokens);
}

bool readInto (IndexFilter& filter, const juce::String& text)
{
    StringTextSource source (text);
    TokenStream tokens (source, ValueScanner::getInstance());
    return filter.deserialize (tokens);
}

//==============================================================================
TEST (IndexSelection, RangesStaySortedAndMerged)
{
    IndexSelection selection (Index (10));
    selection.select (3);
    selection.select (4);
    ASSERT_EQ (selection.getNumRanges(), 1) << "touching positions make one range";
    EXPECT_EQ (selection.getIndexRange (0), IndexRange (3, 5));

    selection.selectRange (4, 2);
    EXPECT_EQ (selection.getCount(), 2) << "last below first selects nothing";
    selection.selectRange (7, 7);
    selection.selectRange (0, 1);
    EXPECT_EQ (positionsOf (selection), (Positions { 0, 1, 3, 4, 7 }));

    selection.selectRange (2, 2);
    EXPECT_EQ (selection.getNumRanges(), 2) << "filling the gap joins both sides";
    selection.deselect (1);
    EXPECT_EQ (positionsOf (selection), (Positions { 0, 2, 3, 4, 7 }));

    EXPECT_FALSE (selection.toggle (3));
    EXPECT_TRUE (selection.toggle (9));
    EXPECT_EQ (positionsOf (selection), (Positions { 0, 2, 4, 7, 9 }));

    Index start, length;
    selection.getRange (1, start, length);
    EXPECT_EQ (start, Index (2));
    EXPECT_EQ (length, Index (1));

    selection.selectRange (1, 8);
    EXPECT_EQ (positionsOf (selection), (Positions { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 }));
    EXPECT_EQ (selection.getNumRanges(), 1);
}

TEST (IndexSelection, SizeCountsAndPositionalQueries)
{
    IndexSelection selection (Index (10));
    selection.selectRange (3, 7);

    selection.setSize (5);
    EXPECT_EQ (positionsOf (selection), (Positions { 3, 4 })) << "a smaller size deselects the rest";
    EXPECT_EQ (selection.getSize(), Index (5));
    selection.setSize (20);
    EXPECT_EQ (positionsOf (selection), (Positions { 3, 4 }));

    EXPECT_EQ (IndexSelection (Index (0)).getSelected (0), Index()) << "size 0";
    EXPECT_EQ (IndexSelection (Index (5)).getSelected (0), Index (0)) << "nothing selected: n itself";
    EXPECT_EQ (IndexSelection (Index (5)).getSelected (3), Index (3));
    EXPECT_EQ (IndexSelection (Index (5)).getFirst(), Index());

    IndexSelection some (Index (10));
    some.selectRange (2, 4);
    some.select (7);
    EXPECT_EQ (some.getCount(), 4);
    EXPECT_EQ (some.getUnselectedCount(), 6);
    EXPECT_EQ (some.getFirst(), Index (2));
    EXPECT_EQ (some.getSelected (3), Index (7));
    EXPECT_EQ (some.getSelected (4), Index()) << "not that many";
    EXPECT_EQ (some.getUnselected (2), Index (5));
    EXPECT_EQ (some.getUnselected (5), Index (9));
    EXPECT_EQ (some.getUnselected (6), Index());
    EXPECT_TRUE (some.contains (4));
    EXPECT_FALSE (some.contains (5));

    EXPECT_TRUE (IndexSelection (Index (0)).isEmpty());
    EXPECT_TRUE (IndexSelection (Index (3)).isEmpty());
    some.clear();
    EXPECT_TRUE (some.isEmpty());
    EXPECT_EQ (some.getSize(), Index (10)) << "clearing keeps the size";
    EXPECT_EQ (some.getUnselectedCount(), 10);
}

TEST (IndexSelection, SetOperations)
{
    IndexSelection a (Index (10));
    a.selectRange (1, 3);
    a.select (8);

    IndexSelection inverted (a);
    inverted.invert();
    EXPECT_EQ (positionsOf (inverted), (Positions { 0, 4, 5, 6, 7, 9 }));

    IndexSelection all (Index (4));
    all.selectAll();
    EXPECT_EQ (positionsOf (all), (Positions { 0, 1, 2, 3 }));

    IndexSelection b (Index (6));
    b.selectRange (3, 5);

    IndexSelection united (a);
    united.unite (b);
    EXPECT_EQ (positionsOf (united), (Positions { 1, 2, 3, 4, 5, 8 }));
    EXPECT_EQ (united.getSize(), Index (10)) << "the larger size";

    IndexSelection common (a);
    common.intersect (b);
    EXPECT_EQ (positionsOf (common), (Positions { 3 }));
    EXPECT_EQ (common.getSize(), Index (6)) << "the smaller size";

    common.intersect (IndexSelection (Index (20)));
    EXPECT_TRUE (common.isEmpty()) << "nothing selected in the other: nothing left";

    juce::SparseSet<int> set;
    set.addRange ({ 50, 60 });
    a.toSparseSet (set);
    ASSERT_EQ (set.getNumRanges(), 2);
    EXPECT_EQ (set.getRange (0), juce::Range<int> (1, 4));
    EXPECT_EQ (set.getRange (1), juce::Range<int> (8, 9));
}

TEST (IndexSelection, TextFormReadsBack)
{
    IndexSelection selection;
    ASSERT_TRUE (readInto (selection, "#{ n = 4; { [ 0, 1 ], [ 3, 3 ] } }"));
    EXPECT_EQ (selection.getSize(), Index (4));
    EXPECT_EQ (positionsOf (selection), (Positions { 0, 1, 3 }));

    IndexSelection ten (Index (10));
    ten.selectRange (2, 4);
    ten.select (7);
    EXPECT_EQ (ten.serialize(), "#{ n = 10; { [ 2, 4 ], [ 7, 7 ] } }");
    EXPECT_EQ (IndexSelection (Index (3)).serialize(), "#{ n = 3; {  } }");

    for (const auto& original : { ten, IndexSelection (Index (3)), IndexSelection() })
    {
        IndexSelection read (Index (99));
        read.select (50);
        ASSERT_TRUE (readInto (read, original.serialize())) << original.serialize();
        EXPECT_TRUE (read == original) << original.serialize();
    }

    for (const auto* bad : { "{ n = 4; {  } }", "#{ n = 4 {  } }", "#{ n = 4; { [ 0, 1 ], } }", "#{ n = 4; { [ 0 1 ] } }",
                             "#{ n = 4; { [ 0, 1 ] }", "#{ n = x; {  } }" })
    {
        IndexSelection read;
        EXPECT_FALSE (readInto (read, bad)) << bad;
    }
}

//==============================================================================
TEST (IndexFilter, MapsBetweenFilteredAndSourcePositions)
{
    IndexFilter filter (Index (10));
    filter.removeRange (2, 4);

    EXPECT_EQ (filter.getCount(), 7);
    EXPECT_EQ (filter.toSourcePosition (2), Index (5));
    EXPECT_EQ (filter.toSourcePosition (6), Index (9));
    EXPECT_EQ (filter.toSourcePosition (7), Index());
    EXPECT_EQ (filter.toSourcePosition (-1), Index());
    EXPECT_EQ (filter.toFilteredPosition (5), Index (2));
    EXPECT_EQ (filter.toFilteredPosition (1), Index (1));
    EXPECT_EQ (filter.toFilteredPosition (3), Index()) << "removed";
    EXPECT_EQ (filter.toFilteredPosition (10), Index()) << "outside";
    EXPECT_EQ (filter.toFilteredPosition (-1), Index());
    EXPECT_TRUE (filter.isFiltered (4));
    EXPECT_EQ (filter.getFilteredIndexRange (0), IndexRange (2, 5));

    const IndexSelection kept (filter);
    EXPECT_EQ (positionsOf (kept), (Positions { 0, 1, 5, 6, 7, 8, 9 }));
    EXPECT_EQ (kept.getSize(), Index (10));

    IndexSelection assigned;
    assigned.assignKeptOf (IndexFilter (Index (3)));
    EXPECT_EQ (positionsOf (assigned), (Positions { 0, 1, 2 })) << "nothing removed: everything kept";

    IndexFilter none (Index (4));
    none.removeAll();
    EXPECT_EQ (none.getCount(), 0);
    EXPECT_EQ (none.toSourcePosition (0), Index());
    none.invert();
    EXPECT_EQ (none.getCount(), 4);
    none.remove (1);
    none.clear();
    EXPECT_EQ (none.getCount(), 4);
}

// Every query against a plain list of kept positions, over random filters.
TEST (IndexFilter, AgreesWithAPlainListOfKeptPositions)
{
    std::mt19937 random (7);

    for (int round = 0; round < 50; ++round)
    {
        const std::int64_t size = 1 + static_cast<std::int64_t> (random() % 60);
        IndexFilter filter { Index (size) };
        std::set<std::int64_t> removed;

        for (int n = static_cast<int> (random() % 12); --n >= 0;)
        {
            const auto first = static_cast<std::int64_t> (random() % static_cast<unsigned> (size));
            const auto last = std::min (size - 1, first + static_cast<std::int64_t> (random() % 6));
            const bool add = random() % 3 != 0;

            if (add)
            {
                filter.removeRange (first, last);
            }
            else
            {
                IndexSelection kept (filter);
                kept.selectRange (first, last);
                filter.keepOnly (kept);
            }

            for (auto p = first; p <= last; ++p)
                add ? (void) removed.insert (p) : (void) removed.erase (p);
        }

        std::vector<std::int64_t> keptPositions;

        for (std::int64_t p = 0; p < size; ++p)
            if (removed.count (p) == 0)
                keptPositions.push_back (p);

        ASSERT_EQ (filter.getCount(), static_cast<std::int64_t> (keptPositions.size())) << round;

        for (std::int64_t p = 0; p < size; ++p)
        {
            const auto at = std::find (keptPositions.begin(), keptPositions.end(), p);
            const auto expected = at == keptPositions.end() ? Index() : Index (at - keptPositions.begin());
            EXPECT_EQ (filter.toFilteredPosition (p), expected) << round << " position " << p;
        }

        for (std::size_t n = 0; n <= keptPositions.size(); ++n)
        {
            const auto expected = n < keptPositions.size() ? Index (keptPositions[n]) : Index();
            EXPECT_EQ (filter.toSourcePosition (Index (static_cast<std::int64_t> (n))), expected) << round << " row " << n;
        }
    }
}

TEST (IndexFilter, AndRemovesWhatEitherRemovesOrWhatBothRemove)
{
    IndexFilter one (Index (5));
    one.remove (1);
    IndexFilter three (Index (8));
    three.remove (3);

    IndexFilter both (one);
    both.andWith (three);
    EXPECT_EQ (positionsOf (both.getFilteredItems()), (Positions { 1, 3 }));
    EXPECT_EQ (both.getSize(), Index (8));

    IndexFilter either (one);
    either.orWith (three);
    EXPECT_EQ (either.getNumFilteredRanges(), 0);
    EXPECT_EQ (either.getSize(), Index (5));

    IndexSelection chosen (Index (6));
    chosen.selectRange (1, 2);
    IndexFilter only (Index (6));
    only.keepOnly (chosen);
    EXPECT_EQ (only.getCount(), 2);
    EXPECT_EQ (only.toSourcePosition (1), Index (2));

    only.setIds ({ Id (4), Id (9) });
    IndexFilter copy (only);
    EXPECT_EQ (copy.getIds(), (std::vector<Id> { Id (4), Id (9) }));
    IndexFilter assigned (Index (1));
    assigned.assign (only);
    EXPECT_TRUE (assigned.getIds().empty()) << "assign copies positions, not ids";
    EXPECT_EQ (assigned.getCount(), 2);
}

TEST (IndexFilter, TextFormReadsBackWhatItWrites)
{
    IndexFilter filter (Index (10));
    filter.removeRange (2, 4);
    filter.remove (9);
    EXPECT_EQ (filter.serialize(), "#} n = 10; filteredItems = #{ n = 10; { [ 2, 4 ], [ 9, 9 ] } }; }");

    for (const auto& original : { filter, IndexFilter (Index (4)) })
    {
        IndexFilter read (Index (50));
        read.remove (20);
        ASSERT_TRUE (readInto (read, original.serialize())) << original.serialize();
        EXPECT_EQ (read.getFilteredItems(), original.getFilteredItems()) << original.serialize();
    }

    for (const auto* bad : { "#{ n = 4; {  } }", "#} n = 4; removed = #{ n = 4; {  } }; }", "#} n = 4; filteredItems = #{ n = 4; {  } } }" })
    {
        IndexFilter read;
        EXPECT_FALSE (readInto (read, bad)) << bad;
    }
}

//==============================================================================
TEST (IndexSelectionPort, TextSetsTheSelectionOnlyWhenItReads)
{
    pipes::Input<IndexSelectionPort> port;
    struct Counting : pipes::ConnectionPortBaseListener
    {
        void portChanged (pipes::ConnectionPortBase*) override { ++changes; }
        int changes = 0;
    } listener;
    port.addListener (&listener);

    ASSERT_TRUE (port.setValueAsString ("#{ n = 4; { [ 0, 1 ], [ 3, 3 ] } }", true));
    EXPECT_EQ (positionsOf (port.getValue()), (Positions { 0, 1, 3 }));
    EXPECT_EQ (listener.changes, 1);

    juce::String text;
    ASSERT_TRUE (port.getValueAsString (text));
    EXPECT_EQ (text, "#{ n = 4; { [ 0, 1 ], [ 3, 3 ] } }");

    EXPECT_FALSE (port.setValueAsString ("#{ n = 4; { [ 2, ", true));
    EXPECT_EQ (positionsOf (port.getValue()), (Positions { 0, 1, 3 })) << "a failed read keeps the selection";
    EXPECT_EQ (listener.changes, 1);

    EXPECT_TRUE (port.setValueAsString ("#{ n = 2; {  } }", false));
    EXPECT_TRUE (port.getValue().isEmpty());
    EXPECT_EQ (listener.changes, 1) << "told only when asked";

    port.removeListener (&listener);
}

} // namespace

#include "support/TestTree.h"

#include "stuff/FilteredRows.h"
#include "stuff/NodeCommandProvider.h"
#include "stuff/NodeFilters.h"
#include "stuff/Query.h"
#include "stuff/RepositoryRegistry.h"

#include "lube/types/IndexSelection.h"

#include <gtest/gtest.h>

namespace
{

using zindo::test::TestRow;
using zindo::test::TestRows;

constexpr lube::Id colour { 1301 }, energy { 1302 }, label { 1303 }, mood { 1304 };

/** Counts its recomputations and passes the rows on. */
class CountingFilter : public stuff::ConcreteRowsFilter
{
public:
    int runs = 0;

protected:
    void process() override
    {
        ++runs;
        passThrough();
    }
};

class NodeFilters : public ::testing::Test
{
protected:
    NodeFilters()
    {
        zindo::test::TestTreeShape shape;
        shape.nodes = { "Crates", "Crates/Club" };
        zindo::test::registerTestScheme ("filter-tracks", shape);
        club = stuff::findNode (stuff::Uri ("filter-tracks://lib/Crates/Club"));

        if (club != nullptr)
        {
            clubRows = club->getRows();
            for (std::uint64_t id = 1; id <= 6; ++id)
                clubRows->addRow (new TestRow (lube::Id (id), clubRows.get()));
        }
    }

    static juce::String idsOf (stuff::Rows* view)
    {
        if (view == nullptr)
            return "null";

        juce::StringArray ids;
        for (int p = 0; p < view->getSize(); ++p)
            ids.add (juce::String (view->getRow (p)->getId().getValue()));
        return ids.joinIntoString (",");
    }

    static lube::IndexSelection positions (int size, int first, int last)
    {
        lube::IndexSelection selection { lube::Index (size) };
        selection.selectRange (lube::Index (first), lube::Index (last));
        return selection;
    }

    core::Ref<stuff::Node> club;
    core::Ref<stuff::NodeRows> clubRows;
};

TEST_F (NodeFilters, ANodeGivesItsRowsAndNoNodeNull)
{
    ASSERT_NE (club, nullptr);
    core::Ref<stuff::ExtractNodeRows> extract (new stuff::ExtractNodeRows());
    EXPECT_EQ (extract->rowsOutput.getValue(), nullptr);

    extract->nodeInput.setValue (club);
    EXPECT_EQ (extract->rowsOutput.getValue(), clubRows);

    extract->nodeInput.setValue (nullptr);
    EXPECT_EQ (extract->rowsOutput.getValue(), nullptr);
}

TEST_F (NodeFilters, MembershipChangesInvalidateDownstreamOnceAndValueChangesDoNot)
{
    core::Ref<TestRows> rows (new TestRows());
    rows->addRow (new TestRow (lube::Id (1), rows.get()));
    stuff::RowsPort source;
    source.setValue (rows);

    core::Ref<stuff::InvalidateRows> invalidate (new stuff::InvalidateRows());
    invalidate->rowsInput.connectTo (source, true);
    core::Ref<CountingFilter> after (new CountingFilter());
    after->rowsInput.connectTo (invalidate->rowsOutput, true);

    EXPECT_EQ (after->rowsOutput.getValue(), rows);
    EXPECT_EQ (after->runs, 1);

    // Inserting notifies twice (changed, added); the next pull recomputes once.
    ASSERT_TRUE (rows->insertAndNotify ({ new TestRow (lube::Id (2)), juce::Time() }, true).created);
    after->rowsOutput.getValue();
    after->rowsOutput.getValue();
    EXPECT_EQ (after->runs, 2);

    ASSERT_TRUE (rows->findRow (lube::Id (2))->setValue (energy, lube::Value (7)));
    after->rowsOutput.getValue();
    EXPECT_EQ (after->runs, 2) << "a value change keeps the members";

    ASSERT_TRUE (rows->removeAndNotify ({ rows->findRow (lube::Id (1)), juce::Time() }, true));
    after->rowsOutput.getValue();
    EXPECT_EQ (after->runs, 3);

    // A view at the input: its root set is listened to, and the rows it replaced are not.
    core::Ref<stuff::FilteredRows> view (new stuff::FilteredRows (clubRows));
    source.setValue (view);
    after->rowsOutput.getValue();
    EXPECT_EQ (after->runs, 4);
    EXPECT_FALSE (rows->hasListener (invalidate.get()));
    EXPECT_TRUE (clubRows->hasListener (invalidate.get()));

    rows->notifyRowsChanged();
    after->rowsOutput.getValue();
    EXPECT_EQ (after->runs, 4);
    clubRows->notifyRowsChanged();
    after->rowsOutput.getValue();
    EXPECT_EQ (after->runs, 5);

    const auto* listener = invalidate.get();
    invalidate = nullptr;
    EXPECT_FALSE (clubRows->hasListener (listener)) << "the destructor stops listening";
}

TEST_F (NodeFilters, TheProviderNamesTheSettingsProfile)
{
    class Profiles : public stuff::NodeCommandProvider
    {
    public:
        juce::String getProfileName (const stuff::Uri& node) override
        {
            return node.getPath().toString().endsWith ("Club") ? "club-lists" : juce::String();
        }
    };

    const core::Ref<stuff::NodeCommandProvider> previous (stuff::getNodeCommandProvider());
    stuff::setNodeCommandProvider (new Profiles());

    core::Ref<stuff::NodeSettingsProfile> profile (new stuff::NodeSettingsProfile());
    EXPECT_EQ (profile->profileOutput.getValue(), "");
    profile->nodeInput.setValue (club);
    EXPECT_EQ (profile->profileOutput.getValue(), "club-lists");
    profile->nodeInput.setValue (club->getParent());
    EXPECT_EQ (profile->profileOutput.getValue(), "") << "a node the provider does not know";

    stuff::setNodeCommandProvider (nullptr);
    profile->nodeInput.setValue (club);
    EXPECT_EQ (profile->profileOutput.getValue(), "") << "no provider";

    stuff::setNodeCommandProvider (previous.get());
}

TEST_F (NodeFilters, AnIndexFilterShowsTheSelectedPositions)
{
    stuff::RowsPort source;
    source.setValue (clubRows);
    core::Ref<stuff::RowsIndexFilter> filter (new stuff::RowsIndexFilter());
    filter->rowsInput.connectTo (source, true);

    EXPECT_EQ (idsOf (filter->rowsOutput.getValue().get()), "") << "the default selects nothing";

    filter->indicesInput.setValue (positions (6, 2, 4));
    EXPECT_EQ (idsOf (filter->rowsOutput.getValue().get()), "3,4,5");

    // A selection made for more rows than there are counts only the rows that exist.
    filter->indicesInput.setValue (positions (10, 4, 8));
    EXPECT_EQ (idsOf (filter->rowsOutput.getValue().get()), "5,6");

    source.setValue (nullptr);
    EXPECT_EQ (filter->rowsOutput.getValue(), nullptr);
}

TEST_F (NodeFilters, TheUriOfSelectedPositionsNamesTheNodesRows)
{
    ASSERT_NE (club, nullptr);
    stuff::RowsPort source;
    core::Ref<stuff::UriIndexFilter> filter (new stuff::UriIndexFilter());
    filter->rowsInput.connectTo (source, true);
    filter->indicesInput.setValue (positions (6, 2, 4));

    EXPECT_TRUE (filter->uriOutput.getValue().isEmpty()) << "no rows";

    core::Ref<TestRows> loose (new TestRows());
    source.setValue (loose);
    EXPECT_TRUE (filter->uriOutput.getValue().isEmpty()) << "rows of no node";

    source.setValue (new stuff::FilteredRows (clubRows));
    EXPECT_TRUE (filter->uriOutput.getValue().isEmpty()) << "a view's positions do not name the node's rows";

    source.setValue (clubRows);
    const auto uri = filter->uriOutput.getValue();
    EXPECT_EQ (uri, club->getUri());
    ASSERT_TRUE (uri.hasQuery());
    EXPECT_EQ (uri.getQuery()->serialize(), "# in #{ n = 6; { [ 2, 4 ] } }");

    // Printed, the query is percent-encoded and reads back whole.
    const auto printed = uri.toString();
    EXPECT_FALSE (printed.containsChar (' '));
    EXPECT_TRUE (printed.startsWith (club->getUri().toString()));
    const stuff::Uri reread (printed);
    ASSERT_TRUE (reread.hasQuery());
    EXPECT_EQ (reread.getQuery()->serialize(), "# in #{ n = 6; { [ 2, 4 ] } }");

    filter->indicesInput.setValue (lube::IndexSelection (lube::Index (6)));
    EXPECT_TRUE (filter->uriOutput.getValue().isEmpty()) << "nothing selected";
}

TEST (RowCopy, CopiesExactlyTheColumnsBothRowsHave)
{
    core::Ref<TestRows> from (new TestRows()), to (new TestRows());
    from->columnFiller = [] (lube::Columns& columns)
    {
        for (const auto id : { colour, energy, label })
            columns.addColumn (id, lube::Value (0));
    };
    to->columnFiller = [] (lube::Columns& columns)
    {
        for (const auto id : { mood, label, energy })
            columns.addColumn (id, lube::Value (0));
    };

    core::Ref<TestRow> source (new TestRow (lube::Id (1), from.get()));
    core::Ref<TestRow> destination (new TestRow (lube::Id (2), to.get()));
    from->addRow (source);
    to->addRow (destination);
    source->setValue (colour, lube::Value (1));
    source->setValue (energy, lube::Value (2));
    source->setValue (label, lube::Value ("Warp"));
    destination->setValue (mood, lube::Value (9));

    stuff::RowCopy().copy (*destination, *source);

    EXPECT_EQ (destination->getValue (energy), lube::Value (2));
    EXPECT_EQ (destination->getValue (label), lube::Value ("Warp"));
    EXPECT_EQ (destination->getValue (mood), lube::Value (9)) << "a column the source lacks stays";
    EXPECT_TRUE (destination->getValue (colour).isUndefined()) << "a column the destination lacks is not set";
}

} // namespace

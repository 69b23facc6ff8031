#include "lube/ColumnsView.h"
#include "lube/IdRegistry.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

using namespace lube;

/** A column kind of another module, registered with the factory by its class name. */
class RatingColumn : public ViewableColumn
{
public:
    RatingColumn* clone() const override { return new RatingColumn (*this); }
    juce::String getClassName() const override { return "RatingColumn"; }
};

class ColumnsViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto* registry = IdRegistry::getInstance();
        registry->add ("x", Id (101));
        registry->add ("y", Id (102));
        registry->add ("z", Id (103));
        factory.registerPrototype ("RatingColumn", std::make_unique<RatingColumn>());
    }

    static ColumnsView& fill (ColumnsView& view, std::initializer_list<int> ids)
    {
        for (auto id : ids)
            view.addColumn (std::make_unique<ViewableColumn> (Id (static_cast<std::uint64_t> (id)), "L" + juce::String (id)));
        return view;
    }

    static std::vector<std::uint64_t> idsOf (const ColumnsView& view)
    {
        std::vector<std::uint64_t> ids;
        for (auto id : view.getColumnIds())
            ids.push_back (id.getValue());
        return ids;
    }

    ViewableColumnFactory factory;
};

TEST_F (ColumnsViewTest, AViewWithoutColumnsSavesABareElementEvenWhenSorted)
{
    ColumnsView view;
    view.setSort (Id (101), true);
    const auto xml = view.toXml();

    EXPECT_EQ (xml->getTagName(), "ColumnsView");
    EXPECT_EQ (xml->getNumAttributes(), 0);
    EXPECT_EQ (xml->getNumChildElements(), 0);
}

TEST_F (ColumnsViewTest, SavesClassSortAndColumnsAndRestoresThem)
{
    ColumnsView view;
    fill (view, { 102, 101 });
    view.setSort (Id (102), true);

    const auto xml = view.toXml();
    EXPECT_EQ (xml->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()),
               "<ColumnsView class=\"ViewableColumn\" sortId=\"102\" sortForwards=\"1\"><c id=\"y\" label=\"L102\"/>"
               "<c id=\"x\" label=\"L101\"/></ColumnsView>");

    ColumnsView restored;
    restored.fromXml (*xml, factory);
    EXPECT_EQ (idsOf (restored), (std::vector<std::uint64_t> { 102, 101 }));
    EXPECT_EQ (restored.getColumns()[1]->getLabel(), "L101");
    EXPECT_EQ (restored.getSortId(), Id (102));
    EXPECT_TRUE (restored.isSortForwards());
}

TEST_F (ColumnsViewTest, ASortIdAbove32BitsIsSavedAsItsLow32Bits)
{
    ColumnsView view;
    fill (view, { 101 });
    view.setSort (Id (0x500000065ull), false);
    const auto xml = view.toXml();

    EXPECT_EQ (xml->getStringAttribute ("sortId"), "101");
    EXPECT_EQ (xml->getStringAttribute ("sortForwards"), "0");

    ColumnsView restored;
    restored.fromXml (*xml, factory);
    EXPECT_EQ (restored.getSortId(), Id (101));
}

TEST_F (ColumnsViewTest, RestoringPicksTheClassAndDropsUnknownIds)
{
    struct Case
    {
        const char* xml;
        std::vector<std::uint64_t> ids;
        const char* className;
    };

    const Case cases[] = {
        { "<ColumnsView><c id=\"x\" label=\"X\"/><c id=\"nowhere\"/><c id=\"z\"/></ColumnsView>", { 101, 103 }, "ViewableColumn" },
        { "<ColumnsView class=\"RatingColumn\"><c id=\"y\"/></ColumnsView>", { 102 }, "RatingColumn" },
        // A kind this program does not know (a newer or hand-edited file): plain columns.
        { "<ColumnsView class=\"FutureColumn\"><c id=\"y\"/><c/></ColumnsView>", { 102 }, "ViewableColumn" },
        { "<Other sortId=\"-1\"><c id=\"z\"/></Other>", { 103 }, "ViewableColumn" },
    };

    for (const auto& c : cases)
    {
        ColumnsView view;
        fill (view, { 1, 2 });
        const auto xml = juce::parseXML (c.xml);
        ASSERT_NE (xml, nullptr);
        view.fromXml (*xml, factory);

        EXPECT_EQ (idsOf (view), c.ids) << c.xml;
        for (auto* column : view.getColumns())
            EXPECT_EQ (column->getClassName(), c.className) << c.xml;
    }

    ColumnsView view;
    view.fromXml (*juce::parseXML ("<ColumnsView sortId=\"-1\"><c id=\"x\"/></ColumnsView>"), factory);
    EXPECT_EQ (view.getSortId(), Id (0xffffffffull));
    // Without columns there is no sort, as such a view is written.
    view.fromXml (*juce::parseXML ("<ColumnsView sortId=\"-1\" sortForwards=\"1\"/>"), factory);
    EXPECT_FALSE (view.getSortId().isValid());
    EXPECT_FALSE (view.isSortForwards());
}

TEST_F (ColumnsViewTest, AddMissingFromInsertsAtTheOtherPositions)
{
    ColumnsView all, some;
    fill (all, { 1, 2, 3 });
    fill (some, { 3 });
    some.addMissingFrom (all);
    EXPECT_EQ (idsOf (some), (std::vector<std::uint64_t> { 1, 2, 3 }));

    ColumnsView empty, first;
    empty.addMissingFrom (all);
    EXPECT_EQ (idsOf (empty), (std::vector<std::uint64_t> { 1, 2, 3 }));
    fill (first, { 1 });
    first.addMissingFrom (all);
    EXPECT_EQ (idsOf (first), (std::vector<std::uint64_t> { 1, 2, 3 }));

    ColumnsView other;
    fill (other, { 4, 2 });
    other.addMissingFrom (all);
    // 3 goes to its position in the other view, 2, not after the 2 already present.
    EXPECT_EQ (idsOf (other), (std::vector<std::uint64_t> { 1, 4, 3, 2 }));

    other.retainFrom (some);
    EXPECT_EQ (idsOf (other), (std::vector<std::uint64_t> { 1, 3, 2 }));
}

TEST_F (ColumnsViewTest, MoveColumnAndLookUpsStayWithinTheColumns)
{
    struct Case
    {
        std::uint64_t id;
        int index;
        std::vector<std::uint64_t> ids;
    };

    const Case cases[] = {
        { 2, 1, { 1, 2, 3 } },  // already there
        { 1, 2, { 2, 3, 1 } },
        { 3, 0, { 3, 1, 2 } },
        { 9, 0, { 1, 2, 3 } },  // unknown id
        { 1, 3, { 1, 2, 3 } },  // beyond the end
        { 1, -1, { 1, 2, 3 } },
    };

    for (const auto& c : cases)
    {
        ColumnsView view;
        fill (view, { 1, 2, 3 });
        view.moveColumn (Id (c.id), c.index);
        EXPECT_EQ (idsOf (view), c.ids) << c.id << " to " << c.index;
    }

    ColumnsView view;
    fill (view, { 1, 2 });
    EXPECT_EQ (view.getColumnId (1), Id (2));
    EXPECT_EQ (view.getColumnId (2), Id());
    EXPECT_EQ (view.getColumnId (-1), Id());
    EXPECT_LT (view.compareColumnLabels (Id (1), Id (2)), 0);
    EXPECT_GT (view.compareColumnLabels (Id (2), Id (1)), 0);
    EXPECT_EQ (view.compareColumnLabels (Id (1), Id (7)), 0);
    EXPECT_EQ (view.indexOfColumn (Id (7)), -1);
}

struct RecordingColumnsListener : ColumnsViewListener
{
    void columnsViewChanged (ColumnsView* view) override { log.push_back ("changed " + view->getClassName()); }
    void columnsViewResetRequested (ColumnsView*) override { log.push_back ("reset"); }
    std::vector<juce::String> log;
};

TEST_F (ColumnsViewTest, TheNotifierTellsChangesAndResetRequests)
{
    ColumnsView view;
    ColumnsViewNotifier notifier;
    RecordingColumnsListener listener;
    notifier.addListener (&listener);
    notifier.notifyChanged (&view);
    notifier.notifyResetRequested (&view);
    EXPECT_EQ (listener.log, (std::vector<juce::String> { "changed ColumnsView", "reset" }));
}

} // namespace

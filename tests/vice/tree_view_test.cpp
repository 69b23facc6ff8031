#include "support/GuiTest.h"
#include "support/MessageLoop.h"
#include "vice/ViceBaseLookAndFeel.h"
#include "vice/ViceTreeView.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

using vice::ViceTreeView;
using vice::ViceTreeViewItem;

/** An item with a name, sub-items and a set of drop modes it accepts; it logs drops. */
struct NamedItem : ViceTreeViewItem
{
    explicit NamedItem (juce::String itemName, int acceptedModes = 0) : name (std::move (itemName)), accepted (acceptedModes) {}

    bool mightContainSubItems() override { return getNumSubItems() > 0; }
    juce::String getUniqueName() const override { return name; }
    bool isInterestedInDragSource (int mode, const juce::var&, juce::Component*) override { return (accepted & mode) != 0; }
    bool isInterestedInFileDrag (int mode, const juce::StringArray&) override { return (accepted & mode) != 0; }
    void itemDropped (const juce::var&, juce::Component*, int mode, int insertIndex) override
    {
        drops.push_back (name + " " + juce::String (mode) + " " + juce::String (insertIndex));
    }

    NamedItem* add (NamedItem* item)
    {
        addSubItem (item);
        return item;
    }

    juce::String name;
    int accepted;
    std::vector<juce::String> drops;
};

struct PlainLookAndFeel : vice::ViceBaseLookAndFeel
{
    std::unique_ptr<juce::LookAndFeel> clone() const override { return std::make_unique<PlainLookAndFeel>(); }
};

class TreeViewTest : public zindo::test::GuiTest
{
protected:
    void SetUp() override
    {
        view = std::make_unique<ViceTreeView>();
        view->setLookAndFeel (&lookAndFeel);
        view->setBounds (0, 0, 200, 300);
        root = std::make_unique<NamedItem> ("root", ViceTreeView::dropOnto);
        a = root->add (new NamedItem ("a", ViceTreeView::dropOnto));
        b = root->add (new NamedItem ("b", ViceTreeView::dropAbove | ViceTreeView::dropBelow));
        c = root->add (new NamedItem ("c", ViceTreeView::dropAbove | ViceTreeView::dropBelow));
        b1 = b->add (new NamedItem ("b1"));
        view->setRootItem (root.get());
        root->setOpen (true);
        view->updateLayoutIfNeeded();
    }

    void TearDown() override
    {
        view->setRootItem (nullptr);
        view.reset();
    }

    int rowTop (int row) const { return row * 20; }

    PlainLookAndFeel lookAndFeel;
    std::unique_ptr<ViceTreeView> view;
    std::unique_ptr<NamedItem> root;
    NamedItem *a = nullptr, *b = nullptr, *c = nullptr, *b1 = nullptr;
};

TEST_F (TreeViewTest, DropPositionsAboveOntoAndBelowARow)
{
    // Rows: root 0, a 1, b 2, c 3 (b closed). a refuses above, so its top quarter is onto.
    auto onto = view->findDropTarget (rowTop (1) + 2, nullptr, "x", nullptr);
    EXPECT_EQ (onto.mode, ViceTreeView::dropOnto);
    EXPECT_EQ (onto.target, a);
    EXPECT_EQ (onto.insertIndex, -1);

    auto above = view->findDropTarget (rowTop (2) + 2, nullptr, "x", nullptr);
    EXPECT_EQ (above.mode, ViceTreeView::dropAbove);
    EXPECT_EQ (above.target, root.get());
    EXPECT_EQ (above.insertIndex, 1);
    EXPECT_EQ (above.indicator.getPosition(), juce::Point<int> (48, rowTop (2)));

    auto below = view->findDropTarget (rowTop (3) + 18, nullptr, "x", nullptr);
    EXPECT_EQ (below.mode, ViceTreeView::dropBelow);
    EXPECT_EQ (below.target, root.get());
    EXPECT_EQ (below.insertIndex, 3);
    EXPECT_EQ (below.indicator.getY(), rowTop (4));

    // The middle of a row that accepts only above and below: no drop.
    EXPECT_EQ (view->findDropTarget (rowTop (2) + 10, nullptr, "x", nullptr).mode, ViceTreeView::noDrop);
    // Past the last row: nothing.
    EXPECT_EQ (view->findDropTarget (rowTop (9), nullptr, "x", nullptr).rowItem, nullptr);

    // Above the first sub-item of b: b is the target with index 0.
    b->setOpen (true);
    b1->accepted = ViceTreeView::dropAbove | ViceTreeView::dropBelow;
    view->updateLayoutIfNeeded();
    auto first = view->findDropTarget (rowTop (3) + 1, nullptr, "x", nullptr);
    EXPECT_EQ (first.target, b);
    EXPECT_EQ (first.insertIndex, 0);

    const juce::StringArray files ("f.mp3");
    auto filesBelow = view->findDropTarget (rowTop (3) + 19, &files, {}, nullptr);
    EXPECT_EQ (filesBelow.target, b);
    EXPECT_EQ (filesBelow.insertIndex, 1);
}

TEST_F (TreeViewTest, DroppingGivesTheTargetTheModeAndIndex)
{
    ViceTreeView::SourceDetails details ("row", nullptr, { 50, rowTop (1) + 10 });
    view->itemDragEnter (details);
    EXPECT_EQ (view->getDropMode(), ViceTreeView::dropOnto);
    view->itemDropped (details);
    EXPECT_EQ (a->drops, (std::vector<juce::String> { "a 16 -1" }));
    EXPECT_EQ (view->getDropMode(), ViceTreeView::noDrop);
    EXPECT_EQ (view->getInsertIndex(), -1);

    view->itemDragMove ({ "row", nullptr, { 50, rowTop (3) + 19 } });
    view->itemDragExit ({ "row", nullptr, {} });
    EXPECT_EQ (view->getDropMode(), ViceTreeView::noDrop);
}

TEST_F (TreeViewTest, UpWrapsFromTheFirstRowAndPageUpStays)
{
    const auto press = [this] (int key, int mods = 0) { return view->keyPressed (juce::KeyPress (key, juce::ModifierKeys (mods), 0)); };

    root->setSelected (true, true);
    EXPECT_TRUE (press (juce::KeyPress::upKey));
    EXPECT_TRUE (c->isSelected());
    EXPECT_EQ (view->getNumSelectedItems(), 1);

    EXPECT_TRUE (press (juce::KeyPress::downKey));
    EXPECT_TRUE (root->isSelected());

    EXPECT_TRUE (press (juce::KeyPress::pageUpKey));
    EXPECT_TRUE (root->isSelected());

    EXPECT_TRUE (press (juce::KeyPress::endKey));
    EXPECT_TRUE (c->isSelected());
    EXPECT_FALSE (press (juce::KeyPress::homeKey, juce::ModifierKeys::shiftModifier));
    EXPECT_FALSE (press (juce::KeyPress::upKey, juce::ModifierKeys::ctrlModifier));
    EXPECT_FALSE (press ('x'));

    b->setSelected (true, true);
    EXPECT_TRUE (press (juce::KeyPress::rightKey));
    EXPECT_TRUE (b->isOpen());
    EXPECT_TRUE (press (juce::KeyPress::rightKey));  // open already: as down
    EXPECT_TRUE (b1->isSelected());
    EXPECT_TRUE (press (juce::KeyPress::leftKey));
    EXPECT_TRUE (b->isSelected());
    EXPECT_TRUE (press (juce::KeyPress::leftKey));
    EXPECT_FALSE (b->isOpen());
}

TEST_F (TreeViewTest, TheSavedStateNamesOpenAndClosedItemsAndTheSelection)
{
    b->setOpen (true);
    b1->setSelected (true, true);
    auto* anonymous = c->add (new NamedItem (""));
    anonymous->add (new NamedItem ("hidden"));
    c->setOpen (true);
    view->updateLayoutIfNeeded();

    const auto state = view->getOpennessState (true);
    ASSERT_NE (state, nullptr);
    EXPECT_EQ (state->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()),
               "<OPEN id=\"root\" selected=\"0\" scrollPos=\"0\"><CLOSED id=\"a\" selected=\"0\"/>"
               "<OPEN id=\"b\" selected=\"0\"><CLOSED id=\"b1\" selected=\"1\"/></OPEN><OPEN id=\"c\" selected=\"0\"/></OPEN>");
    EXPECT_FALSE (view->getOpennessState (false)->hasAttribute ("scrollPos"));

    const auto restore = juce::parseXML ("<OPEN id=\"root\"><OPEN id=\"a\" selected=\"1\"/><CLOSED id=\"b\"/><OPEN id=\"zz\"/>"
                                         "<CLOSED id=\"c\" selected=\"1\"/></OPEN>");
    view->restoreOpennessState (*restore);
    EXPECT_FALSE (b->isOpen());
    EXPECT_FALSE (c->isOpen());
    EXPECT_EQ (view->getNumSelectedItems(), 1);
    EXPECT_TRUE (c->isSelected());

    // An element naming no sub-item leaves the items alone.
    a->setOpen (false);
    view->restoreOpennessState (*juce::parseXML ("<OPEN id=\"root\"><OPEN id=\"nobody\"/></OPEN>"));
    EXPECT_FALSE (a->isOpen());
    EXPECT_TRUE (c->isSelected());
}

TEST_F (TreeViewTest, VisibleRowsGetTheirItemsComponents)
{
    struct WithComponent : NamedItem
    {
        using NamedItem::NamedItem;
        std::unique_ptr<juce::Component> createItemComponent() override
        {
            ++made;
            return std::make_unique<juce::Label> (name, name);
        }
        int made = 0;
    };

    auto* owner = root->add (new WithComponent ("d"));
    auto* child = static_cast<WithComponent*> (owner->add (new WithComponent ("d1")));
    owner->setOpen (true);
    view->updateLayoutIfNeeded();

    auto* content = view->getViewport()->getViewedComponent();
    const auto labelFor = [content] (const juce::String& name) -> juce::Component* {
        for (auto* c : content->getChildren())
            if (c->getName() == name)
                return c;
        return nullptr;
    };

    ASSERT_NE (labelFor ("d1"), nullptr);
    EXPECT_EQ (labelFor ("d1")->getBounds(), juce::Rectangle<int> (72, 5 * 20, 200 - 72, 20));
    EXPECT_EQ (child->made, 1);

    view->getViewport()->setViewPosition (0, 1);  // still visible: the same component
    EXPECT_EQ (child->made, 1);

    owner->setOpen (false);
    view->updateLayoutIfNeeded();
    EXPECT_EQ (labelFor ("d1"), nullptr);
    EXPECT_NE (labelFor ("d"), nullptr);
}

// A tree lower than its rows shows a vertical scroll bar; rows that fit beside it get no
// horizontal one, which would cover the last row the tree shows, from the first layout on.
TEST_F (TreeViewTest, RowsThatFitBesideTheVerticalScrollBarGetNoHorizontalOne)
{
    for (int i = 0; i < 10; ++i)
        root->add (new NamedItem ("more" + juce::String (i)));

    view->setBounds (0, 0, 200, 100);
    view->updateLayoutIfNeeded();
    auto* viewport = view->getViewport();
    EXPECT_TRUE (viewport->getVerticalScrollBar().isVisible());
    EXPECT_FALSE (viewport->getHorizontalScrollBar().isVisible());
    EXPECT_EQ (viewport->getMaximumVisibleHeight(), 100);
    EXPECT_EQ (viewport->getViewedComponent()->getWidth(), viewport->getMaximumVisibleWidth());

    // Taller again, the rows take the width the scroll bar leaves.
    view->setBounds (0, 0, 200, 400);
    view->updateLayoutIfNeeded();
    EXPECT_FALSE (viewport->getVerticalScrollBar().isVisible());
    EXPECT_EQ (viewport->getViewedComponent()->getWidth(), 200);
}

TEST_F (TreeViewTest, LinesAndBoxesAreDrawnAtEachDepth)
{
    view->setColour (juce::TreeView::backgroundColourId, juce::Colours::black);
    view->setColour (juce::TreeView::linesColourId, juce::Colours::red);
    b->setOpen (true);
    view->updateLayoutIfNeeded();

    const auto image = view->createComponentSnapshot (view->getLocalBounds(), false);
    const auto red = juce::Colours::red;

    // a (depth 1) and its siblings: vertical line at x = 1.5 * 24 = 36 through a's row and b's row
    // (b is not the last), half-height for c, the last.
    EXPECT_EQ (image.getPixelAt (36, rowTop (1) + 2), red);
    EXPECT_EQ (image.getPixelAt (36, rowTop (2) + 19), red);
    EXPECT_EQ (image.getPixelAt (36, rowTop (4) + 5), red);
    EXPECT_NE (image.getPixelAt (36, rowTop (4) + 15), red);
    // Horizontal stubs at half height, 12 pixels long.
    EXPECT_EQ (image.getPixelAt (40, rowTop (1) + 10), red);
    EXPECT_NE (image.getPixelAt (49, rowTop (1) + 10), red);
    // b1 at depth 2: its own line at 60, and b's continuation at 36 (b is not the last).
    EXPECT_EQ (image.getPixelAt (60, rowTop (3) + 5), red);
    EXPECT_EQ (image.getPixelAt (36, rowTop (3) + 15), red);

    // The open/close boxes: root (open, depth 0) at x 0..24, b (open, depth 1) at 24..48: white
    // boxes with a minus bar; a and c have no sub-items and no box.
    EXPECT_GT (image.getPixelAt (8, rowTop (0) + 7).getRed(), 0xd0);
    EXPECT_GT (image.getPixelAt (8 + 24, rowTop (2) + 7).getGreen(), 0xd0);
    EXPECT_EQ (image.getPixelAt (8 + 24, rowTop (1) + 7), juce::Colours::black);
}

} // namespace

#include "support/GoldenImage.h"
#include "support/GuiTest.h"
#include "vice/LookAndFeelColourCatalog.h"
#include "vice/ViceBaseLookAndFeel.h"
#include "vice/ViceTreeView.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

using vice::ViceTreeView;

juce::File golden (const juce::String& name)
{
    return juce::File (ZINDO_GOLDEN_DIR).getChildFile (name);
}

struct Node : vice::ViceTreeViewItem
{
    explicit Node (juce::String itemName, bool acceptsAboveAndBelow = false) : name (std::move (itemName)), aboveAndBelow (acceptsAboveAndBelow) {}
    bool mightContainSubItems() override { return getNumSubItems() > 0; }
    juce::String getUniqueName() const override { return name; }
    void paintItem (juce::Graphics& g, int width, int height) override
    {
        g.setColour (juce::Colours::white);
        g.setFont (12.0f);
        g.drawText (name, 2, 0, width - 4, height, juce::Justification::centredLeft);
    }
    bool isInterestedInDragSource (int mode, const juce::var&, juce::Component*) override
    {
        return mode == ViceTreeView::dropOnto || aboveAndBelow;
    }
    Node* add (Node* node)
    {
        addSubItem (node);
        return node;
    }
    juce::String name;
    bool aboveAndBelow;
};

struct PlainLookAndFeel : vice::ViceBaseLookAndFeel
{
    std::unique_ptr<juce::LookAndFeel> clone() const override { return std::make_unique<PlainLookAndFeel>(); }
};

class TreeGoldensTest : public zindo::test::GuiTest
{
protected:
    void SetUp() override
    {
        lookAndFeel.setColour (juce::TreeView::backgroundColourId, juce::Colour (0xff182028));
        lookAndFeel.setColour (juce::TreeView::linesColourId, juce::Colour (0xff8090a0));
        lookAndFeel.setColour (vice::ViceLookAndFeelColourCatalog::treeViewHighlightColourId, juce::Colour (0xffff8000));
        view.setLookAndFeel (&lookAndFeel);
        view.setBounds (0, 0, 180, 180);
        auto* music = root.add (new Node ("Music"));
        auto* house = music->add (new Node ("House", true));
        house->add (new Node ("Deep", true));
        house->add (new Node ("Tech", true));
        music->add (new Node ("Techno", true))->add (new Node ("Dub"));
        root.add (new Node ("Playlists"))->add (new Node ("Warm-up"));
        view.setRootItem (&root);
        view.setDefaultOpenness (true);
        view.updateLayoutIfNeeded();
    }

    void TearDown() override
    {
        view.setRootItem (nullptr);
        view.setLookAndFeel (nullptr);
    }

    PlainLookAndFeel lookAndFeel;
    Node root { "Collection" };
    ViceTreeView view;
};

TEST_F (TreeGoldensTest, LinesAndBoxesAtEveryDepth)
{
    root.getSubItem (1)->setOpen (false);
    view.updateLayoutIfNeeded();
    EXPECT_TRUE (zindo::test::matchesGolden (view.createComponentSnapshot (view.getLocalBounds(), true, 1.0f), golden ("tree_depths.png")));
}

TEST_F (TreeGoldensTest, TheDropIndicatorAboveOntoAndBelow)
{
    // Rows: Collection 0, Music 1, House 2, Deep 3, Tech 4, Techno 5, Dub 6, Playlists 7, Warm-up 8.
    const std::pair<const char*, int> cases[] = { { "above", 3 * 20 + 2 }, { "onto", 2 * 20 + 10 }, { "below", 4 * 20 + 18 } };

    for (const auto& [name, y] : cases)
    {
        view.itemDragEnter ({ "rows", nullptr, { 60, y } });
        EXPECT_TRUE (zindo::test::matchesGolden (view.createComponentSnapshot (view.getLocalBounds(), true, 1.0f),
                                                 golden (juce::String ("tree_drop_") + name + ".png")))
            << name;
        view.itemDragExit ({ "rows", nullptr, {} });
    }
}

} // namespace

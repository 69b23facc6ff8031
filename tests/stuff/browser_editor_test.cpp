#include "CollectionPanel.h"

#include "support/GuiTest.h"
#include "support/MessageLoop.h"
#include "support/TestTree.h"
#include "stuff/RepositoryLookAndFeel.h"

#include "stuff/AtomicRepositoryEditor.h"
#include "stuff/NodeTree.h"
#include "stuff/RepositoryHeaders.h"

#include "babylon/Languages.h"
#include "babylon/Localisation.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{

using namespace zindo::test;

juce::Rectangle<int> boundsOf (juce::Component& c)
{
    return c.getBounds();
}

struct ChangeCounter : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};

const juce::StringArray collectionNodes{"Music",
                                        "Playlists",
                                        "Playlists/Gigs",
                                        "Playlists/Gigs/Warmup",
                                        "Playlists/Gigs/Cooldown",
                                        "SampleBanks",
                                        "SampleBanks/Drums",
                                        "SampleBanks/Name",
                                        "History"};

TestNode* testNode (const juce::String& uri)
{
    return dynamic_cast<TestNode*> (stuff::findNode (stuff::Uri (uri)).get());
}

class BrowserViews : public GuiTest
{
protected:
    BrowserViews()
    {
        registerFlaggedScheme ("database-tracks", {collectionNodes}, true, false);
        registerFlaggedScheme ("imports-tracks", {{"Lists", "Lists/One"}}, true, true);
        registerFlaggedScheme ("auto-tracks", {{"Queue"}}, false, true);
        collection = stuff::findRepository ({"database-tracks", "lib"}, true);

        for (const auto* leaf :
             {"Playlists/Gigs/Warmup", "Playlists/Gigs/Cooldown", "SampleBanks/Drums", "SampleBanks/Name", "History"})
            testNode (juce::String ("database-tracks://lib/") + leaf)->setCanHaveChildren (false);

        testNode ("database-tracks://lib/SampleBanks")->numbered = true;
        panel.editor->addChangeListener (&changes);
    }

    ~BrowserViews() override
    {
        panel.editor->removeChangeListener (&changes);
        panel.editor->clear();
        browser = nullptr;

        for (const auto* scheme : {"database-tracks", "imports-tracks", "auto-tracks"})
            if (auto repository = stuff::findExistingRepository ({scheme, "lib"}))
                repository->close();
    }

    /** Shows the browser at the address with the dock entry's path, and waits until the editor
        shows the browser's node. */
    bool browse (const juce::String& address, const juce::String& entryPath = "/")
    {
        if (!browser->cd (stuff::Uri (address)))
            return false;

        panel.show();
        panel.select (browser, entryPath);
        return settle();
    }

    /** Waits until the editor and the tree have followed the browser. */
    bool settle()
    {
        const auto done = [this]
        {
            const auto node = browser->getCurrentNode();
            auto& tree = panel.editor->getTree();
            const auto treeDone = !panel.editor->getTreeWrapper().isVisible() || tree.getSelectedNode() == node.get();
            return treeDone && node != nullptr && panel.editor->uriPort.getValue() == node->getUri() &&
                   panel.editor->browserPort.getValue() == browser;
        };

        if (runMessageLoopUntil (done))
            return true;

        auto& tree = panel.editor->getTree();
        ADD_FAILURE() << "tree visible " << panel.editor->getTreeWrapper().isVisible() << ", selected "
                      << (tree.getSelectedNode() != nullptr ? tree.getSelectedNode()->getName() : juce::String ("none"))
                      << ", current "
                      << (browser->getCurrentNode() != nullptr ? browser->getCurrentNode()->getName()
                                                               : juce::String ("none"))
                      << ", shown " << panel.editor->uriPort.getValue().toString() << ", browser "
                      << (panel.editor->browserPort.getValue() == browser) << ", showing " << panel.editor->isShowing();
        return false;
    }

    stuff::NodeTreeItem* itemNamed (const juce::String& name)
    {
        auto& tree = panel.editor->getTree();

        for (int row = 0; row < tree.getNumRowsInTree(); ++row)
            if (auto* item = dynamic_cast<stuff::NodeTreeItem*> (tree.getItemOnRow (row));
                item != nullptr && item->getNode()->getName() == name)
                return item;

        return nullptr;
    }

    core::Ref<stuff::Repository> collection;
    CollectionPanel panel;
    core::Ref<stuff::Browser> browser{new stuff::Browser()};
    ChangeCounter changes;
};

//==============================================================================
TEST_F (BrowserViews, ASchemeWithoutTreeHidesItAndTheContentTakesTheWidthWithoutAChangeMessage)
{
    ASSERT_TRUE (browse ("auto-tracks://lib/"));
    auto& editor = *panel.editor;
    EXPECT_FALSE (editor.getTreeWrapper().isVisible());
    EXPECT_FALSE (editor.getResizerBar().isVisible());
    EXPECT_EQ (editor.getContentEditor(), &panel.defaultEditor);
    EXPECT_EQ (boundsOf (editor.getContentSlot()),
               juce::Rectangle<int> (2, 25, CollectionPanel::width - 2, CollectionPanel::height - 25));
    runMessageLoopFor (50);
    EXPECT_EQ (changes.count, 0);
}

TEST_F (BrowserViews, TheRootItemIsHiddenOnlyWhereTheSchemeSaysAndAHiddenRootNeverStaysCurrent)
{
    ASSERT_TRUE (browse ("imports-tracks://lib/"));
    auto& tree = panel.editor->getTree();
    EXPECT_TRUE (panel.editor->getTreeWrapper().isVisible());
    EXPECT_TRUE (tree.isRootItemVisible());
    EXPECT_EQ (tree.getSelectedNode(), browser->getRootNode().get());

    ASSERT_TRUE (browse ("database-tracks://lib/"));
    EXPECT_FALSE (tree.isRootItemVisible());
    runMessageLoopUntil ([this] { return browser->getCurrentNode() != browser->getRootNode(); });
    ASSERT_NE (browser->getCurrentNode(), nullptr);
    EXPECT_EQ (browser->getCurrentNode()->getName(), "Music") << "browsing to the hidden root selects its first child";
    EXPECT_EQ (tree.getSelectedNode(), browser->getCurrentNode().get());

    ASSERT_TRUE (browser->cd (stuff::Uri ("database-tracks://lib/")));
    runMessageLoopUntil ([this] { return browser->getCurrentNode() != browser->getRootNode(); });
    EXPECT_EQ (browser->getCurrentNode()->getName(), "Music") << "also without a rebuild of the tree";
}

TEST_F (BrowserViews, TheSplitStartsAtTheStoredTreeWidthAndStoresTheDraggedOne)
{
    auto& layout = panel.editor->getLayout();
    double minimum = 0, maximum = 0, preferred = 0;
    ASSERT_TRUE (layout.getItemLayout (0, minimum, maximum, preferred));
    EXPECT_EQ (juce::Point<double> (minimum, preferred), juce::Point<double> (180, -0.3));
    EXPECT_EQ (maximum, -1.0);
    ASSERT_TRUE (layout.getItemLayout (1, minimum, maximum, preferred));
    EXPECT_EQ (juce::Point<double> (minimum, maximum), juce::Point<double> (4, 4));
    ASSERT_TRUE (layout.getItemLayout (2, minimum, maximum, preferred));
    EXPECT_EQ (juce::Point<double> (minimum, preferred), juce::Point<double> (200, -0.7));

    ASSERT_TRUE (browse ("database-tracks://lib/Music"));
    auto& editor = *panel.editor;
    EXPECT_EQ (boundsOf (editor.getTreeWrapper()), juce::Rectangle<int> (2, 25, 220, CollectionPanel::height - 25))
        << "220 when unset";
    EXPECT_EQ (editor.getResizerBar().getX(), 222);
    EXPECT_GT (changes.count, 0);

    const auto before = changes.count;
    layout.setItemPosition (1, 300);
    editor.resized();
    EXPECT_EQ (panel.getTreeViewSize(), 300);
    EXPECT_EQ (editor.getTreeWrapper().getWidth(), 300);
    EXPECT_TRUE (runMessageLoopUntil ([&] { return changes.count > before; }));
}

// The window grows or shrinks: the tree keeps its width (within the limits) and the list takes
// the difference; a drag of the bar at the same width is what changes it.
TEST_F (BrowserViews, TheTreeKeepsItsWidthWhenTheEditorIsLaidOutAtAnotherWidth)
{
    ASSERT_TRUE (browse ("database-tracks://lib/Music"));
    auto& editor = *panel.editor;
    ASSERT_EQ (editor.getTreeWrapper().getWidth(), 220);
    const auto width = editor.getWidth();

    for (const auto [wider, tree] : { std::pair { width + 800, 220 }, std::pair { width + 200, 220 }, std::pair { 2 + 180 + 4 + 200, 180 },
                                      std::pair { width, 220 } })
    {
        editor.setSize (wider, editor.getHeight());
        EXPECT_EQ (editor.getTreeWrapper().getWidth(), tree) << wider;
        EXPECT_EQ (editor.getContentSlot().getRight(), wider) << wider;
    }
}

TEST_F (BrowserViews, AStoredTreeWidthBeyondTheLimitsIsClampedBeforeItApplies)
{
    for (const auto [stored, expected] :
         {std::pair{5000, CollectionPanel::width - 2 - 4 - 200}, std::pair{10, 180}, std::pair{260, 260}})
    {
        CollectionPanel other;
        other.settings.setProperty (stuff::AtomicRepositoryEditor::treeViewSizeKey, settings::PropertyValue (stored));
        ASSERT_TRUE (browser->cd (stuff::Uri ("database-tracks://lib/Music")));
        other.show();
        other.select (browser, "/");
        ASSERT_TRUE (runMessageLoopUntil (
            [&]
            { return other.editor->getTreeWrapper().isVisible() && other.editor->getTreeWrapper().getWidth() > 0; }));
        EXPECT_EQ (other.editor->getTreeWrapper().getWidth(), expected) << stored;
        other.editor->clear();
        runMessageLoopUntil ([&] { return other.editor->getContentEditor() == &other.defaultEditor; });
    }
}

TEST_F (BrowserViews, ANodeShownAfterAnotherOfTheSameEditorReplacesItAndRewritesItsUri)
{
    ASSERT_TRUE (browse ("database-tracks://lib/Playlists/Gigs/Warmup"));
    auto& editor = *panel.editor;
    auto& list = panel.listEditor;
    ASSERT_EQ (editor.getContentEditor(), &list);
    EXPECT_EQ (editor.getHeader(), &panel.listHeader) << "the header follows the kind of content editor";
    EXPECT_EQ (list.attached, 1);
    EXPECT_EQ (list.uriPort.getValue().toString(), "database-tracks://lib/Playlists/Gigs/Warmup");
    EXPECT_EQ (editor.uriPort.getValue().toString(), "database-tracks://lib/Playlists/Gigs/Warmup");
    EXPECT_EQ (editor.rowsPort.getPointer(), browser->getCurrentNode()->getRows().get());

    PortCounter uris (list.uriPort);
    ASSERT_TRUE (browser->cd (stuff::Uri ("database-tracks://lib/Playlists/Gigs/Cooldown")));
    ASSERT_TRUE (settle());
    EXPECT_EQ (list.attached, 2);
    EXPECT_EQ (list.detached, 1);
    EXPECT_EQ (uris.count, 1);
    EXPECT_EQ (editor.uriPort.getValue().toString(), "database-tracks://lib/Playlists/Gigs/Cooldown");
    EXPECT_EQ (list.getParentComponent(), &editor.getContentSlot());

    editor.showNode (browser->getCurrentNode());
    EXPECT_EQ (list.detached, 2) << "detached and placed again";
    EXPECT_EQ (uris.count, 2) << "the same address is written again";
    EXPECT_EQ (list.getParentComponent(), &editor.getContentSlot());
    EXPECT_TRUE (list.isVisible());
}

TEST_F (BrowserViews, ClearingShowsTheDefaultEditorsAndHeaders)
{
    ASSERT_TRUE (browse ("database-tracks://lib/Playlists/Gigs/Warmup"));
    panel.editor->clear();
    ASSERT_TRUE (runMessageLoopUntil ([this] { return panel.editor->getContentEditor() == &panel.defaultEditor; }));
    EXPECT_EQ (panel.editor->getHeader(), &panel.collectionHeader);
    EXPECT_EQ (panel.editor->getTreeViewHeader(), &panel.treeViewHeader);
    EXPECT_EQ (panel.collectionHeader.getText(), "");
    EXPECT_EQ (panel.listEditor.detached, 1);
    EXPECT_EQ (panel.editor->getTree().getRootItem(), nullptr);
}

TEST_F (BrowserViews, TheStripAtTheLeftIsPaintedInTheHeaderColours)
{
    ASSERT_TRUE (browse ("database-tracks://lib/Music"));
    auto& editor = *panel.editor;
    editor.setColour (0x20100100, juce::Colours::red);
    editor.setColour (0x20100102, juce::Colours::lime);

    juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
    {
        juce::Graphics g (image);
        editor.paint (g);
    }

    const auto top = editor.getContentSlot().getY();
    EXPECT_EQ (image.getPixelAt (0, 100), juce::Colours::red);
    EXPECT_EQ (image.getPixelAt (1, top - 5), juce::Colours::red);
    EXPECT_EQ (image.getPixelAt (1, top + 10), juce::Colours::lime);
    EXPECT_EQ (image.getPixelAt (1, editor.getHeight() - 1), juce::Colours::lime);
}

TEST_F (BrowserViews, ADockButtonHandsItsBrowserAndPathToTheEditor)
{
    panel.show();
    panel.dock.setEntries ({{nullptr, stuff::Uri ("database-tracks://lib/"), 3},
                            {nullptr, stuff::Uri ("database-tracks://lib/Playlists/Gigs/Warmup"), 2}});
    ASSERT_TRUE (runMessageLoopUntil ([this] { return panel.editor->getTree().getSelectedNode() != nullptr; }));
    EXPECT_EQ (panel.editor->getTree().getSelectedNode()->getName(), "Music");
    EXPECT_TRUE (panel.editor->getTreeWrapper().isVisible());

    panel.dock.selectEntry (1);
    ASSERT_TRUE (runMessageLoopUntil ([this] { return panel.editor->getContentEditor() == &panel.listEditor; }));
    EXPECT_FALSE (panel.editor->getTreeWrapper().isVisible()) << "a playlist's entry has no tree";
    EXPECT_EQ (panel.listHeader.getText(), "Warmup");
}

//==============================================================================
class NodeHeaders : public GuiTest
{
protected:
    NodeHeaders()
    {
        registerTestScheme ("header-tracks", {{"Warmup"}});
        repository = stuff::findRepository ({"header-tracks", "lib"}, true);
        warmup = testNode ("header-tracks://lib/Warmup");
        warmup->setRenamable (true);
        warmup->setCanHaveChildren (false);
    }

    ~NodeHeaders() override
    {
        header.detach();
        warmup = nullptr;
        repository->close();
    }

    void addRows (int count)
    {
        auto rows = warmup->getRows();

        for (int i = 0; i < count; ++i)
            rows->addRow (new TestRow (lube::Id (static_cast<std::uint64_t> (rows->getSize() + 1)), rows.get()));

        rows->notifyRowsChanged();
    }

    core::Ref<stuff::Repository> repository;
    core::Ref<TestNode> warmup;
    stuff::DefaultRepositoryNodeHeaderComponent header;
};

TEST_F (NodeHeaders, TheTextNamesTheNodeAndCountsItsRowsAsTheyChange)
{
    warmup->setIcon (0, new pipes::RefCountedDrawable (std::make_unique<juce::DrawableRectangle>()));
    ASSERT_TRUE (header.canEdit (nullptr, warmup.get()));
    EXPECT_EQ (header.getText(), "Warmup");
    EXPECT_NE (header.getIcon(), nullptr);
    addRows (1);
    EXPECT_EQ (header.getText(), "Warmup (one track)");
    addRows (11);
    EXPECT_EQ (header.getText(), "Warmup (12 tracks)");
    ASSERT_TRUE (warmup->rename ("Peak Time"));
    EXPECT_EQ (header.getText(), "Peak Time (12 tracks)");

    header.detach();
    EXPECT_EQ (header.getText(), "");
    EXPECT_EQ (header.getIcon(), nullptr);
    EXPECT_FALSE (warmup->hasListener (&header));
    EXPECT_FALSE (warmup->getRows()->hasListener (&header));
    addRows (1);
    EXPECT_EQ (header.getText(), "");
}

TEST_F (NodeHeaders, ATextSetOnAWorkerThreadIsRepaintedOnTheMessageThread)
{
    const auto before = header.getRepaintCount();
    std::thread worker ([this] { header.setText ("From a worker"); });
    worker.join();
    EXPECT_EQ (header.getText(), "From a worker");
    EXPECT_EQ (header.getRepaintCount(), before) << "not repainted off the message thread";
    EXPECT_TRUE (runMessageLoopUntil ([&] { return header.getRepaintCount() > before; }));

    header.setText ("From a worker");
    runMessageLoopFor (20);
    EXPECT_EQ (header.getRepaintCount(), before + 1) << "an equal text repaints nothing";
}

TEST_F (NodeHeaders, ATitleFollowsTheLanguage)
{
    static const char table[] = "language: Test\n\"Info\" = \"Auskunft\"\n\"tracks\" = \"Titel\"\n";
    auto* localisation = babylon::Localisation::getInstance();
    localisation->addLanguage (babylon::german, table, sizeof (table) - 1);
    localisation->setLanguage (babylon::english);

    stuff::DefaultRepositoryHeaderComponent info ("Info");
    EXPECT_EQ (info.getShownText(), "Info");
    ASSERT_TRUE (header.canEdit (nullptr, warmup.get()));
    addRows (3);

    localisation->setLanguage (babylon::german);
    EXPECT_EQ (info.getShownText(), "Auskunft");
    EXPECT_EQ (header.getShownText(), "Warmup (3 Titel)") << "the name stays, the count follows";
    localisation->setLanguage (babylon::english);
    EXPECT_EQ (info.getShownText(), "Info");
}

//==============================================================================
TEST_F (BrowserViews, ABankMadeCurrentElsewhereIsRevealedAndNumbered)
{
    ASSERT_TRUE (browse ("database-tracks://lib/Music"));
    ASSERT_TRUE (browser->cd (stuff::Uri ("database-tracks://lib/SampleBanks/Name")));
    ASSERT_TRUE (settle());

    auto* item = panel.editor->getTree().getSelectedNodeItem();
    ASSERT_NE (item, nullptr);
    EXPECT_EQ (item->getLabel(), "02 - Name");
    EXPECT_TRUE (item->getParentItem()->isOpen());
    EXPECT_EQ (itemNamed ("Drums")->getLabel(), "01 - Drums");
    EXPECT_EQ (itemNamed ("Music")->getLabel(), "Music");
}

// A bank held by a sampler is marked in the tree: the item grows by its marks as soon as the
// node's property that tells them changes.
TEST_F (BrowserViews, AnItemMakesRoomForItsNodesMarksWhenTheyChange)
{
    ASSERT_TRUE (browse ("database-tracks://lib/Music"));
    ASSERT_TRUE (browser->cd (stuff::Uri ("database-tracks://lib/SampleBanks/Name")));
    ASSERT_TRUE (settle());
    auto* item = itemNamed ("Drums");
    ASSERT_NE (item, nullptr);
    auto* drums = dynamic_cast<zindo::test::TestNode*> (item->getNode());
    ASSERT_NE (drums, nullptr);
    const int plain = item->getItemWidth();
    const int height = item->getItemHeight();
    auto& tree = panel.editor->getTree();
    stuff::RepositoryLookAndFeel look;
    look.setColour (stuff::RepositoryLookAndFeelColourCatalog::treeEditorTextColourId, juce::Colours::red);
    look.setColour (stuff::RepositoryLookAndFeelColourCatalog::treeEditorActiveHighlightedTextColourId, juce::Colours::red);
    look.setColour (stuff::RepositoryLookAndFeelColourCatalog::treeEditorPassiveHighlightedTextColourId, juce::Colours::red);
    tree.setLookAndFeel (&look);
    const auto painted = [&] {
        juce::Image image (juce::Image::ARGB, item->getItemWidth(), height, true);
        juce::Graphics g (image);
        item->paintItem (g, image.getWidth(), height);
        return image;
    };
    const auto inkBeyond = [&] (const juce::Image& image, int x0) {
        for (int x = x0; x < image.getWidth(); ++x)
            for (int y = 0; y < height; ++y)
                if (image.getPixelAt (x, y).getAlpha() > 0)
                    return true;
        return false;
    };

    drums->marks = { "S1", "S2" };
    drums->lube::DynamicPropertyContainer::setProperty ("samplers", lube::Value (3));
    const int marksWidth = stuff::RepositoryLookAndFeel::getNodeTreeItemMarksWidth (drums->marks, height);
    ASSERT_GT (marksWidth, 0);
    EXPECT_EQ (item->getItemWidth(), plain + marksWidth);
    EXPECT_TRUE (inkBeyond (painted(), plain + 4)) << "the marks are drawn after the label";

    drums->marks.clear();
    drums->lube::DynamicPropertyContainer::removeProperty ("samplers");
    EXPECT_EQ (item->getItemWidth(), plain);
    tree.setLookAndFeel (nullptr);
}

TEST_F (BrowserViews, RenamingInPlaceRenamesOnlyAChangedNameAndEscapeKeepsIt)
{
    ASSERT_TRUE (browse ("database-tracks://lib/Playlists/Gigs"));
    auto* gigs = testNode ("database-tracks://lib/Playlists/Gigs");
    gigs->setRenamable (true);
    auto& tree = panel.editor->getTree();

    struct Renames : stuff::NodeListener
    {
        void nodeRenamed (stuff::Node*, const juce::String&) override { ++count; }
        int count = 0;
    } renames;
    gigs->addListener (&renames);

    tree.startRename (*itemNamed ("Gigs"));
    auto* listener = tree.getRenameListener();
    ASSERT_NE (listener, nullptr);
    ASSERT_NE (listener->getEditor(), nullptr);
    EXPECT_EQ (listener->getEditor()->getText(), "Gigs");
    listener->commit();
    EXPECT_FALSE (listener->isRenaming());
    EXPECT_EQ (renames.count, 0);

    tree.startRename (*itemNamed ("Gigs"));
    listener->getEditor()->setText ("Shows");
    listener->textEditorEscapeKeyPressed (*listener->getEditor());
    EXPECT_FALSE (listener->isRenaming());
    EXPECT_EQ (gigs->getName(), "Gigs");

    tree.startRename (*itemNamed ("Gigs"));
    listener->getEditor()->setText ("Shows");
    listener->textEditorReturnKeyPressed (*listener->getEditor());
    EXPECT_EQ (gigs->getName(), "Shows");
    EXPECT_EQ (renames.count, 1);
    EXPECT_NE (itemNamed ("Shows"), nullptr) << "the parent's items follow the new name";
    gigs->removeListener (&renames);
}

TEST_F (BrowserViews, DeleteKeysAreAlwaysConsumedAndRunOnlyTheProvidersCommand)
{
    ASSERT_TRUE (browse ("database-tracks://lib/Playlists/Gigs/Warmup"));
    auto& tree = panel.editor->getTree();
    EXPECT_TRUE (tree.keyPressed (juce::KeyPress (juce::KeyPress::backspaceKey)));
    EXPECT_NE (stuff::findNode (stuff::Uri ("database-tracks://lib/Playlists/Gigs/Warmup")), nullptr);

    juce::StringArray deleted;
    panel.provider->deleteCommand = [&] (stuff::Node& node)
    { return std::make_unique<FunctionCommand> ([&deleted, name = node.getName()] { deleted.add (name); }); };
    EXPECT_TRUE (tree.keyPressed (juce::KeyPress (juce::KeyPress::deleteKey)));
    EXPECT_EQ (deleted, juce::StringArray ({"Warmup"}));
    tree.clearSelectedItems();
    EXPECT_TRUE (tree.keyPressed (juce::KeyPress (juce::KeyPress::backspaceKey))) << "consumed without a selection too";
    EXPECT_EQ (deleted.size(), 1);
}

TEST_F (BrowserViews, AClosedItemIsRebuiltOnlyWhenOpened)
{
    ASSERT_TRUE (browse ("database-tracks://lib/Music"));
    auto* playlists = itemNamed ("Playlists");
    ASSERT_NE (playlists, nullptr);
    ASSERT_FALSE (playlists->isOpen());
    EXPECT_EQ (playlists->getNumSubItems(), 0);

    auto* node = testNode ("database-tracks://lib/Playlists");
    node->loadChildren();
    node->addChild (new TestNode (node->getRepository(), "Fresh", lube::Id (900)), true);
    EXPECT_EQ (playlists->getNumSubItems(), 0);

    playlists->setOpen (true);
    ASSERT_EQ (playlists->getNumSubItems(), 2);
    EXPECT_EQ (playlists->getSubItem (1)->getUniqueName(), "Fresh");

    node->addChild (new TestNode (node->getRepository(), "Later", lube::Id (901)), true);
    EXPECT_EQ (playlists->getNumSubItems(), 3) << "an open item follows at once";
}

TEST_F (BrowserViews, DropsAboveOntoAndBelowAnItemAndTheOpennessAroundTheDrop)
{
    ASSERT_TRUE (browse ("database-tracks://lib/Playlists/Gigs/Warmup"));
    panel.provider->acceptsDrops = true;
    auto& tree = panel.editor->getTree();
    auto* music = itemNamed ("Music");
    const auto pos = music->getItemPosition (true);
    const auto h = music->getItemHeight();

    struct Case
    {
        int y, mode, index;
        const char* target;
    };
    for (const auto& c : {Case{1, 32, 0, "root"}, Case{h - 1, 64, 1, "root"}, Case{h / 2, 16, -1, "Music"}})
    {
        const auto found = tree.findDropTarget (pos.getY() + c.y, nullptr, "description", nullptr);
        EXPECT_EQ (found.mode, c.mode) << c.y;
        EXPECT_EQ (found.insertIndex, c.index) << c.y;
        ASSERT_NE (dynamic_cast<stuff::NodeTreeItem*> (found.target), nullptr);
        EXPECT_EQ (dynamic_cast<stuff::NodeTreeItem*> (found.target)->getNode()->getName(), c.target);
    }

    // The command closes what was open; the tree comes back as it was.
    panel.provider->onDrop = [this] { itemNamed ("Playlists")->setOpen (false); };
    ASSERT_TRUE (itemNamed ("Gigs")->isOpen());
    music->itemDropped ("description", nullptr, 16, -1);
    EXPECT_EQ (panel.provider->drops, 1);
    EXPECT_EQ (panel.provider->lastDrop, "Music 16 -1");
    ASSERT_NE (itemNamed ("Gigs"), nullptr);
    EXPECT_TRUE (itemNamed ("Playlists")->isOpen());
    EXPECT_TRUE (itemNamed ("Gigs")->isOpen());
}

//==============================================================================
TEST_F (BrowserViews, DisplayLinesFollowTheWindowRule)
{
    ASSERT_TRUE (browse ("database-tracks://lib/Playlists/Gigs/Warmup"));
    auto& tree = panel.editor->getTree();
    // Rows: 0 Music, 1 Playlists, 2 Gigs, 3 Warmup, 4 Cooldown, 5 SampleBanks, 6 History.
    ASSERT_EQ (tree.getNumRowsInTree(), 7);

    struct Case
    {
        int selected, lineIn;
        const char* expected;
        int lineOut;
    };
    for (const auto& c : {Case{3, 1, "Gigs Warmup Cooldown", 1}, Case{0, 2, "Music Playlists Gigs", 0},
                          Case{6, 0, "Cooldown SampleBanks History", 2}, Case{5, 2, "Warmup Cooldown SampleBanks", 2}})
    {
        tree.getItemOnRow (c.selected)->setSelected (true, true);
        std::vector<stuff::NodeTreeComponent::DisplayLine> lines (3);
        auto line = c.lineIn;
        tree.fillDisplayLines (lines, line, false);
        juce::StringArray texts;

        for (const auto& l : lines)
            texts.add (l.text);

        EXPECT_EQ (texts.joinIntoString (" "), c.expected) << c.selected << " " << c.lineIn;
        EXPECT_EQ (line, c.lineOut) << c.selected << " " << c.lineIn;
    }

    tree.getItemOnRow (3)->setSelected (true, true);
    std::vector<stuff::NodeTreeComponent::DisplayLine> two (2);
    int line = 0;
    tree.fillDisplayLines (two, line, true);
    EXPECT_EQ (two[0].text + " " + two[1].text, "Gigs Warmup");
    EXPECT_EQ (two[0].depth, 1);
    EXPECT_EQ (two[1].depth, 2);
    EXPECT_EQ (two[0].code, 512);

    tree.setRootItemVisible (true);
    tree.getRootItem()->setSelected (true, true);
    tree.fillDisplayLines (two, line, true);
    EXPECT_EQ (two[0].code, 4096);
    EXPECT_TRUE (two[0].text.isNotEmpty());
}

TEST_F (BrowserViews, ActivatingAnswersFalseOnlyForALeafWithRowsAndTheIconIsDrawnAt80)
{
    ASSERT_TRUE (browse ("database-tracks://lib/Playlists/Gigs/Warmup"));
    auto& tree = panel.editor->getTree();
    EXPECT_TRUE (tree.activateSelected()) << "a leaf without rows";

    auto rows = browser->getCurrentNode()->getRows();
    rows->addRow (new TestRow (lube::Id (1), rows.get()));
    EXPECT_FALSE (tree.activateSelected());

    itemNamed ("Gigs")->setSelected (true, true);
    EXPECT_TRUE (tree.activateSelected());
    tree.clearSelectedItems();
    EXPECT_FALSE (tree.activateSelected()) << "nothing selected";

    auto* music = testNode ("database-tracks://lib/Music");
    music->setIcon (0, new pipes::RefCountedDrawable (std::make_unique<juce::DrawableRectangle>()));
    itemNamed ("Music")->setSelected (true, true);
    const auto icon = tree.getSelectedIcon();
    EXPECT_EQ (icon.getBounds(), juce::Rectangle<int> (0, 0, 80, 80));
    itemNamed ("History")->setSelected (true, true);
    EXPECT_FALSE (tree.getSelectedIcon().isValid());
}

} // namespace

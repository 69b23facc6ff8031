#include "support/GuiTest.h"
#include "support/TestTree.h"

#include "stuff/ExportNodeTask.h"
#include "stuff/NodeCommandProvider.h"
#include "stuff/NodeCommands.h"
#include "stuff/DragAndDropDataPool.h"
#include "stuff/RowsCommandProvider.h"
#include "lube/CommandPopupMenu.h"
#include "lube/types/ObjectType.h"
#include "task/TaskListener.h"
#include "stuff/Questions.h"

#include <gtest/gtest.h>

namespace
{

using zindo::test::TestNode;
using zindo::test::TestRow;
using zindo::test::TestRows;

/** A folder that makes folders and lists from templates and lets its children move. */
class Folder : public TestNode
{
public:
    Folder (stuff::Repository* repository, const juce::String& name, std::uint64_t id, bool folder)
        : TestNode (repository, name, lube::Id (id))
    {
        setCanHaveChildren (folder);
        setRenamable (true);
    }

    bool canCreateChild (const stuff::ChildRequest&) const override { return accepts && canHaveChildren(); }
    core::Ref<stuff::Node> createChild (const stuff::ChildRequest& request) override
    {
        return new Folder (getRepository(), makeUniqueChildName (request.name), nextId++, request.kind == 1);
    }
    bool canMoveChildren() const override { return canHaveChildren(); }

    bool accepts = true;
    static inline std::uint64_t nextId = 1000;
};

class NodeCommands : public zindo::test::GuiTest
{
protected:
    NodeCommands()
    {
        zindo::test::registerTestScheme ("node-tracks", {});
        repository = stuff::findRepository (stuff::Uri ("node-tracks://lib/").getRoot(), true);
        root = stuff::findNode (stuff::Uri ("node-tracks://lib/"));
        // Lists/ { Mix, Sub/ { Deep/ } }, Other/ { Mix }
        lists = add (*root, "Lists", true);
        mix = add (*lists, "Mix", false);
        sub = add (*lists, "Sub", true);
        deep = add (*sub, "Deep", true);
        other = add (*root, "Other", true);
        otherMix = add (*other, "Mix", false);
        stuff::setQuestionAsker ([this] (const stuff::Question& q)
        {
            questions.add (q.title + "|" + q.text + "|" + q.buttons.joinIntoString (","));
            return answer;
        });
    }

    ~NodeCommands() override
    {
        stuff::setQuestionAsker ({});
        root = lists = mix = sub = deep = other = otherMix = nullptr;
        repository->close();
    }

    core::Ref<stuff::Node> add (stuff::Node& parent, const juce::String& name, bool folder)
    {
        parent.loadChildren();
        return parent.addChild (new Folder (repository.get(), name, Folder::nextId++, folder), false);
    }

    static int code (stuff::Command&& command) { return command.execute()->getCode(); }

    static juce::String childNames (stuff::Node& node)
    {
        juce::StringArray names;
        for (int i = 0; i < node.getNumChildren(); ++i)
            names.add (node.getChildAt (i)->getName());
        return names.joinIntoString (",");
    }

    core::Ref<stuff::Repository> repository;
    core::Ref<stuff::Node> root, lists, mix, sub, deep, other, otherMix;
    juce::StringArray questions;
    int answer = 1;
};

TEST_F (NodeCommands, DeleteAsksOnceAndRefusesTheRoot)
{
    EXPECT_EQ (code (stuff::DeleteNodeCommand (root->getUri(), true, "Sure?")), 2);
    EXPECT_TRUE (questions.isEmpty()) << "no question for the root";

    answer = 0;
    stuff::DeleteNodeCommand refused (mix->getUri(), true, "Are you sure you want to delete this list?");
    auto result = refused.execute();
    EXPECT_EQ (result->getCode(), 0);
    EXPECT_EQ (dynamic_cast<lube::Status&> (*result).getMessage(), "Aborted");
    EXPECT_EQ (childNames (*lists), "Mix,Sub");
    EXPECT_EQ (questions, juce::StringArray ({ "Delete|Are you sure you want to delete this list?\n\n\t'Mix'|," }));

    answer = 1;
    EXPECT_EQ (code (stuff::DeleteNodeCommand (mix->getUri(), true, "Sure?")), 0);
    EXPECT_EQ (childNames (*lists), "Sub");

    EXPECT_EQ (code (stuff::DeleteChildrenCommand (lists->getUri(), false, {})), 0);
    EXPECT_EQ (lists->getNumChildren(), 0);
}

TEST_F (NodeCommands, SetNodeNameRefusesEmptyNamesAndFixedNodes)
{
    EXPECT_EQ (code (stuff::SetNodeNameCommand (root->getUri(), "")), 12) << "even for a node that is not renamable";
    EXPECT_EQ (code (stuff::SetNodeNameCommand (root->getUri(), "New")), 13);
    EXPECT_EQ (code (stuff::SetNodeNameCommand (mix->getUri(), "Party")), 0);
    EXPECT_EQ (mix->getName(), "Party");
    EXPECT_EQ (code (stuff::SetNodeNameCommand (stuff::Uri ("node-tracks://lib/Nowhere"), "X")), 2);
}

TEST_F (NodeCommands, CreateNodeKeepsTheNewNodeOrAnswersFive)
{
    stuff::EmptyReferenceNode list (repository.get());
    list.rename ("Mix");

    stuff::CreateNodeCommand refused (list, mix->getUri());
    EXPECT_EQ (refused.execute()->getCode(), 5) << "a list takes no children";
    EXPECT_TRUE (refused.getCreatedUri().isEmpty());

    stuff::CreateNodeCommand made (list, lists->getUri());
    EXPECT_EQ (made.execute()->getCode(), 0);
    ASSERT_NE (made.getCreatedNode(), nullptr);
    EXPECT_EQ (childNames (*lists), "Mix,Sub," + made.getCreatedNode()->getName());
    EXPECT_EQ (stuff::findNode (made.getCreatedUri()), made.getCreatedNode());
}

TEST_F (NodeCommands, MoveRefusesItsOwnSubtreeAndReordersWithoutAsking)
{
    EXPECT_EQ (code (stuff::MoveNodeCommand (lists->getUri(), lists->getUri(), {})), 3);
    EXPECT_EQ (code (stuff::MoveNodeCommand (deep->getUri(), lists->getUri(), {})), 3);

    EXPECT_EQ (code (stuff::MoveNodeCommand (lists->getUri(), sub->getUri(), lube::Index (0))), 0);
    EXPECT_EQ (childNames (*lists), "Sub,Mix");
    EXPECT_TRUE (questions.isEmpty());
}

TEST_F (NodeCommands, AClashIsReplacedMergedOrLeftAsAnswered)
{
    const auto fill = [] (stuff::Node& node, std::initializer_list<std::uint64_t> ids)
    {
        auto rows = node.getRows();
        for (auto id : ids)
            rows->addRow (new TestRow (lube::Id (id), rows.get()));
    };
    fill (*mix, { 1, 2 });
    fill (*otherMix, { 3 });

    answer = 0;
    EXPECT_EQ (code (stuff::MoveNodeCommand (lists->getUri(), otherMix->getUri(), {})), 0);
    EXPECT_EQ (childNames (*other), "Mix") << "Cancel moves nothing";
    EXPECT_EQ (questions[0], "Move|A list named Mix already exists.\r\n"
                             "Do you want to replace or merge this list with the one you're moving?|Replace,Merge,Cancel");

    answer = 2;
    EXPECT_EQ (code (stuff::MoveNodeCommand (lists->getUri(), otherMix->getUri(), {})), 0);
    EXPECT_EQ (other->getNumChildren(), 0) << "the merged list is deleted";
    EXPECT_EQ (mix->getRows()->getSize(), 3) << "its rows went into the list of that name";

    auto again = add (*other, "Mix", false);
    fill (*again, { 9 });
    answer = 1;
    EXPECT_EQ (code (stuff::MoveNodeCommand (lists->getUri(), again->getUri(), {})), 0);
    EXPECT_EQ (childNames (*lists), "Sub,Mix") << "the old list is gone and the moved one keeps its name";
    EXPECT_EQ (lists->getChild ("Mix"), again);
    EXPECT_EQ (again->getRows()->getSize(), 1);
}

TEST_F (NodeCommands, TheProviderTransfersDroppedRowsAndMovesDroppedNodes)
{
    stuff::NodeCommandProvider provider;
    auto rows = provider.createCommand (lists->getUri(), { stuff::Uri (otherMix->getUri(), stuff::AllQuery()).toString() });
    ASSERT_NE (rows, nullptr);
    EXPECT_EQ (rows->getName(), "transfer");

    auto move = provider.createCommand (other->getUri(), { sub->getUri().toString(), "0" });
    ASSERT_NE (move, nullptr);
    EXPECT_EQ (move->getName(), "move-node");
    EXPECT_EQ (move->execute()->getCode(), 0);
    EXPECT_EQ (childNames (*other), "Sub,Mix");

    EXPECT_EQ (provider.createCommand (root->getUri(), { "/music/a.mp3" })->getName(), "import") << "files are imported";
    EXPECT_EQ (provider.createCommand (root->getUri(), { "not a path" }), nullptr);
}

/** A single provider that claims the nodes or rows it is told to, and counts its calls. */
struct ClaimingProvider : stuff::SingleNodeCommandProvider, stuff::SingleRowsCommandProvider
{
    ClaimingProvider (bool claimsMenu, const char* deleteName, int* calls) : claims (claimsMenu), name (deleteName), asked (calls) {}

    struct Named : lube::Command
    {
        explicit Named (juce::String n) : text (std::move (n)) {}
        juce::String getName() const override { return text; }
        std::unique_ptr<lube::CommandResult> execute() override { return nullptr; }
        juce::String text;
    };

    bool fillMenu (stuff::Node&, lube::CommandPopupMenu& menu) override { return fill (menu); }
    bool fillMenu (lube::CommandPopupMenu& menu, const stuff::Uri&) override { return fill (menu); }
    std::unique_ptr<lube::Command> getDeleteCommand (stuff::Node&) override { return command(); }
    std::unique_ptr<lube::Command> getKeyCommand (const stuff::Uri&, const juce::KeyPress& key) override
    {
        return key.getKeyCode() == juce::KeyPress::deleteKey ? command() : nullptr;
    }

    bool fill (lube::CommandPopupMenu& menu)
    {
        ++*asked;
        if (claims)
            menu.addCommand (name, std::make_unique<Named> (name), true);
        return claims;
    }

    std::unique_ptr<lube::Command> command() const { return juce::String (name).isEmpty() ? nullptr : std::make_unique<Named> (name); }

    bool claims;
    const char* name;
    int* asked;
};

TEST_F (NodeCommands, SingleProvidersAnswerInTurnAndTheFirstClaimFillsTheWholeMenu)
{
    int calls[3] = {};
    stuff::NodeCommandProvider nodes;
    nodes.addProvider (std::make_unique<ClaimingProvider> (false, "", &calls[0]));
    nodes.addProvider (std::make_unique<ClaimingProvider> (true, "delete-b", &calls[1]));
    nodes.addProvider (std::make_unique<ClaimingProvider> (true, "delete-c", &calls[2]));

    lube::CommandPopupMenu menu;
    EXPECT_TRUE (nodes.fillNodeMenu (*mix, menu));
    EXPECT_EQ (menu.getNumItems(), 1);
    EXPECT_EQ (calls[0] * 100 + calls[1] * 10 + calls[2], 110) << "the third provider is not asked";
    EXPECT_EQ (nodes.getNodeDeleteCommand (*mix)->getName(), "delete-b") << "the first one that has a command";

    stuff::RowsCommandProvider rows;
    const stuff::Uri selected (mix->getUri(), stuff::AllQuery());
    EXPECT_EQ (rows.getRowsKeyCommand (selected, juce::KeyPress (juce::KeyPress::deleteKey))->getName(), "remove")
        << "no single provider: the rows are removed";
    rows.addProvider (std::make_unique<ClaimingProvider> (false, "", &calls[0]));
    rows.addProvider (std::make_unique<ClaimingProvider> (false, "erase", &calls[1]));
    EXPECT_EQ (rows.getRowsKeyCommand (selected, juce::KeyPress (juce::KeyPress::deleteKey))->getName(), "erase");
    EXPECT_EQ (rows.getRowsKeyCommand (selected, juce::KeyPress (juce::KeyPress::backspaceKey))->getName(), "remove")
        << "a key no single provider handles";
    lube::CommandPopupMenu rowsMenu;
    EXPECT_FALSE (rows.fillRowsMenu (rowsMenu, selected));
    EXPECT_EQ (rowsMenu.getNumItems(), 0);
}

TEST_F (NodeCommands, TheDefaultDropTransfersRowsOrMovesNodesNamedByAPoolKeyOrAText)
{
    stuff::NodeCommandProvider provider;
    auto* pool = stuff::DragAndDropDataPool::getInstance();
    const stuff::Uri rows (otherMix->getUri(), stuff::AllQuery());
    const auto key = pool->add (lube::Value (std::in_place_type<lube::ObjectValType<stuff::Uri>>, rows));

    struct Case
    {
        juce::String description;
        const char* command;
    };
    const Case cases[] = {
        { key, "transfer" },
        { rows.toString(), "transfer" },
        { sub->getUri().toString(), "move-node" },
        { pool->add (lube::Value (std::in_place_type<lube::ObjectValType<stuff::Uri>>, sub->getUri())), "move-node" },
        { "", "" },
    };

    for (const auto& c : cases)
    {
        const auto command = provider.getDropCommand (*lists, c.description, 16, -1);
        EXPECT_EQ (command != nullptr ? command->getName() : juce::String(), c.command) << c.description;
        EXPECT_EQ (provider.canDrop (*lists, c.description, 32), juce::String (c.command).isNotEmpty()) << "whatever the action";
    }

    auto move = provider.getDropCommand (*other, sub->getUri().toString(), 16, 0);
    EXPECT_EQ (move->execute()->getCode(), 0);
    EXPECT_EQ (childNames (*other), "Sub,Mix") << "before the child at the index";

    const juce::StringArray files { "/music/a.mp3", "/music/b.mp3" };
    EXPECT_EQ (provider.getImportFilesCommand (root->getUri(), files)->getName(), "import");
    EXPECT_TRUE (provider.canImportFiles (root->getUri(), files));
    EXPECT_EQ (provider.getProfileName (mix->getUri()), "");
    EXPECT_FALSE (provider.getChildrenOrder (*lists));
}

TEST (EmptyNode, IsNamedAndHoldsNothing)
{
    auto* empty = stuff::EmptyNode::getInstance();
    ASSERT_NE (empty, nullptr);
    EXPECT_EQ (empty->getName(), "Empty Node");
    EXPECT_EQ (empty->getRows()->getSize(), 0);
    EXPECT_FALSE (empty->getRows()->canInsert());
    EXPECT_EQ (stuff::EmptyNode::getInstance(), empty);
    stuff::EmptyNode::deleteInstance();
}

//==============================================================================
struct TitleLog : task::TaskListener
{
    void taskAborted (task::Task*) override {}
    void taskFinished (task::Task*) override {}
    void taskTitleChanged (task::Task* t) override { titles.add (t->getTitle()); }

    juce::StringArray titles;
};

class NodeExports : public NodeCommands
{
protected:
    NodeExports()
    {
        src = add (*root, "Src", true);
        fill (*add (*src, "L1", false), 1, 5);
        fill (*add (*src, "L2", false), 6, 3);
        dst = add (*root, "Dst", true);
    }

    static void fill (stuff::Node& node, std::uint64_t first, int count)
    {
        auto rows = node.getRows();
        for (int i = 0; i < count; ++i)
            rows->addRow (new TestRow (lube::Id (first + static_cast<std::uint64_t> (i)), rows.get()));
    }

    static int sizeOf (const core::Ref<stuff::Node>& node) { return node != nullptr ? node->getRows()->getSize() : -1; }

    core::Ref<stuff::Node> src, dst;
};

TEST_F (NodeExports, TheTitleCountsOverAllLists)
{
    stuff::ExportNodeTask exporting;
    ASSERT_TRUE (exporting.prepare (*src, dst->getUri(), {}, false));
    EXPECT_EQ (exporting.getAllRows(), 8);
    EXPECT_TRUE (questions.isEmpty()) << "no clash";

    TitleLog log;
    exporting.addListener (&log);
    exporting.start (nullptr);
    exporting.removeListener (&log);

    EXPECT_TRUE (log.titles.contains (juce::translate ("Transferring") + " 7/8")) << log.titles.joinIntoString (";");
    EXPECT_EQ (log.titles[log.titles.size() - 1], juce::translate ("Transferring") + " 8/8");
    auto copy = dst->getChild ("Src");
    ASSERT_NE (copy, nullptr);
    copy->loadChildren();
    EXPECT_EQ (childNames (*copy), "L1,L2");
    EXPECT_EQ (sizeOf (copy->getChild ("L1")), 5);
    EXPECT_EQ (sizeOf (copy->getChild ("L2")), 3);
}

TEST_F (NodeExports, MergeFillsTheSameNamedFolderAndRenameGoesBeside)
{
    auto existing = add (*dst, "Src", true);
    fill (*add (*existing, "L1", false), 100, 1);

    answer = 2;
    EXPECT_EQ (code (stuff::ExportNodeCommand (src->getUri(), dst->getUri(), {}, false)), 0);
    EXPECT_EQ (questions[0], "Export|A folder named Src already exists.\r\n"
                             "Do you want to replace or merge this folder with the one you're exporting?|Replace,Merge,Cancel");
    EXPECT_EQ (childNames (*dst), "Src") << "nothing deleted, nothing beside";
    EXPECT_EQ (sizeOf (existing->getChild ("L1")), 6) << "the list there receives the rows";
    EXPECT_EQ (sizeOf (existing->getChild ("L2")), 3) << "the missing list is created";

    // A list onto a same-named folder: Rename creates the list beside it.
    questions.clear();
    auto folderL1 = add (*dst, "L1", true);
    EXPECT_EQ (code (stuff::ExportNodeCommand (src->getChild ("L1")->getUri(), dst->getUri(), {}, true)), 0);
    EXPECT_EQ (questions[0], "Import|A folder named L1 already exists.\r\n"
                             "Do you want to replace this folder with the list you're importing or rename the list?|Replace,Rename,Cancel");
    EXPECT_EQ (dst->getNumChildren(), 3);
    EXPECT_EQ (dst->getChild ("L1"), folderL1);
    auto beside = dst->getChildAt (2);
    EXPECT_NE (beside->getName(), "L1");
    EXPECT_FALSE (beside->canHaveChildren());
    EXPECT_EQ (sizeOf (beside), 5);
}

TEST_F (NodeExports, SameNodeAndCancelExportNothing)
{
    EXPECT_EQ (code (stuff::ExportNodeCommand (src->getUri(), src->getUri(), {}, false)), 6);

    add (*dst, "Src", true);
    answer = 0;
    EXPECT_EQ (code (stuff::ExportNodeCommand (src->getUri(), dst->getUri(), {}, false)), 7);
    EXPECT_EQ (childNames (*dst), "Src");
    EXPECT_EQ (dst->getChild ("Src")->getNumChildren(), 0);
}

} // namespace

#include "support/GuiTest.h"
#include "support/TestTree.h"

#include "stuff/NodeCommands.h"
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

} // namespace

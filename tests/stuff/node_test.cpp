#include "support/TestTree.h"

#include "stuff/EmptyNodeContentEditor.h"

#include <gtest/gtest.h>

namespace
{

using zindo::test::TestNode;

struct NodeLog : stuff::NodeListener
{
    explicit NodeLog (juce::StringArray& sharedEvents) : events (sharedEvents) {}

    void nodeRemoved (stuff::Node* node) override { events.add ("removed " + node->getName()); }
    void childrenChanged (stuff::Node* node) override { events.add ("children " + node->getName()); }
    void childRenamed (stuff::Node* node, const juce::String& name) override { events.add ("child renamed " + node->getName() + " " + name); }
    void nodeRenamed (stuff::Node* node, const juce::String& name) override { events.add ("renamed " + node->getName() + " " + name); }
    void nodeContentChanged (stuff::Node* node) override { events.add ("content " + node->getName()); }

    juce::StringArray& events;
};

core::Ref<TestNode> makeNode (const juce::String& name, std::uint64_t id = 9)
{
    return new TestNode (nullptr, name, lube::Id (id));
}

/** A node whose population adds the named children. */
core::Ref<TestNode> makeParent (const juce::StringArray& names)
{
    auto parent = makeNode ("parent", 1);
    parent->populateWith = [names] (TestNode& self)
    {
        std::uint64_t id = 10;

        for (const auto& name : names)
            self.addChild (makeNode (name, id++), false);
    };
    return parent;
}

TEST (Node, ChildrenArePopulatedOnceOnTheFirstDemand)
{
    auto parent = makeParent ({ "A", "B" });

    EXPECT_EQ (parent->getChildAt (0), nullptr);
    EXPECT_EQ (parent->getNumChildren(), 0);
    EXPECT_FALSE (parent->hasChildNamed ("A"));
    EXPECT_EQ (parent->populateCount, 0);

    ASSERT_NE (parent->getChild ("B"), nullptr);
    EXPECT_NE (parent->getChild ("A"), nullptr);
    EXPECT_EQ (parent->getChild ("C"), nullptr);
    EXPECT_EQ (parent->populateCount, 1);
    EXPECT_EQ (parent->getChildAt (1)->getName(), "B");
    EXPECT_EQ (parent->findChild (lube::Id (10))->getName(), "A");
    EXPECT_EQ (parent->getChild ("A")->getParent(), parent);
}

TEST (Node, UniqueNamesCountUpFromOne)
{
    auto parent = makeParent ({ "A", "A (1)", "B (1)" });
    EXPECT_EQ (parent->makeUniqueChildName ("A"), "A (2)");
    EXPECT_EQ (parent->makeUniqueChildName ("B"), "B");
    EXPECT_EQ (parent->populateCount, 1);
}

TEST (Node, RenamingChecksTheSiblingsAndPutsTheNodeLast)
{
    auto parent = makeParent ({ "A", "B", "C" });
    juce::StringArray warnings, events;
    stuff::Node::setWarning ([&] (const juce::String& title, const juce::String& message) { warnings.add (title + ": " + message); });

    auto a = parent->getChild ("A");
    NodeLog log (events);
    a->addListener (&log);
    parent->addListener (&log);

    EXPECT_FALSE (a->rename ("X")) << "not renamable";
    EXPECT_TRUE (warnings.isEmpty());

    a->setRenamable (true);
    EXPECT_TRUE (a->rename ("A"));
    EXPECT_TRUE (events.isEmpty()) << "the same name changes nothing";

    EXPECT_FALSE (a->rename ("B"));
    EXPECT_EQ (warnings, juce::StringArray ({ "Cannot rename: An item with the same name already exists!" }));
    EXPECT_EQ (parent->getChildAt (0), a);

    EXPECT_TRUE (a->rename ("Z"));
    EXPECT_EQ (events, juce::StringArray ({ "renamed Z Z", "child renamed Z Z" }));
    EXPECT_EQ (parent->getChildAt (2), a);
    EXPECT_EQ (parent->getChild ("Z"), a);
    EXPECT_EQ (parent->getChild ("A"), nullptr);
    EXPECT_EQ (a->getParent(), parent);
    EXPECT_EQ (a->getDisplayName(), "Z");

    a->removeListener (&log);
    parent->removeListener (&log);
    stuff::Node::setWarning (nullptr);
}

TEST (Node, RemovingASubtreeTellsEveryLevelFromTheBottom)
{
    auto parent = makeParent ({ "child" });
    auto child = parent->getChild ("child");
    auto grandA = child->addChild (makeNode ("grandA", 1), false);
    auto grandB = child->addChild (makeNode ("grandB", 2), false);
    auto great = grandA->addChild (makeNode ("great", 3), false);

    juce::StringArray events;
    NodeLog log (events);

    for (stuff::Node* n : std::initializer_list<stuff::Node*> { parent.get(), child.get(), grandA.get(), grandB.get(), great.get() })
        n->addListener (&log);

    EXPECT_TRUE (parent->removeChild (child, false));
    EXPECT_EQ (events, juce::StringArray ({ "removed great", "children grandA", "removed grandA", "children child",
                                            "removed grandB", "children child", "removed child" }));
    EXPECT_EQ (parent->getNumChildren(), 0);
    EXPECT_EQ (child->getParent(), nullptr) << "a child let go does not reach its old parent";
    EXPECT_EQ (great->getParent(), nullptr);
    EXPECT_FALSE (parent->removeChild (child, true)) << "no longer a child";

    auto other = parent->addChild (makeNode ("other"), false);
    events.clear();
    EXPECT_TRUE (parent->removeChild (other, true));
    EXPECT_EQ (events, juce::StringArray ({ "children parent" }));

    for (stuff::Node* n : std::initializer_list<stuff::Node*> { parent.get(), child.get(), grandA.get(), grandB.get(), great.get() })
        n->removeListener (&log);
}

TEST (Node, AChildOutlivingItsParentLosesTheLink)
{
    core::Ref<stuff::Node> child;

    {
        auto parent = makeParent ({ "A" });
        child = parent->getChild ("A");
    }

    EXPECT_EQ (child->getParent(), nullptr);
    stuff::Path path;
    child->getPath (path);
    EXPECT_EQ (path.toString(), "~/A");
}

TEST (Node, RefreshDropsLoadedChildrenAndPopulatesAgain)
{
    auto parent = makeParent ({ "A" });
    juce::StringArray events;
    NodeLog log (events);
    parent->addListener (&log);

    parent->refresh();
    EXPECT_EQ (events, juce::StringArray ({ "content parent" })) << "never loaded";

    auto a = parent->getChild ("A");
    a->addListener (&log);
    events.clear();
    parent->refresh();
    EXPECT_EQ (events, juce::StringArray ({ "removed A", "children parent", "content parent" }));
    EXPECT_EQ (a->getParent(), nullptr);
    EXPECT_NE (parent->getChild ("A"), a);
    EXPECT_EQ (parent->populateCount, 2);

    a->removeListener (&log);
    parent->removeListener (&log);
}

TEST (Node, MovingReordersOrTakesANodeFromAnotherParent)
{
    auto parent = makeParent ({ "A", "B", "C" });
    parent->loadChildren();
    auto a = parent->getChild ("A");

    parent->moveChild (a, 3);
    EXPECT_EQ (parent->getChildAt (2), a);
    parent->moveChild (a, 0);
    EXPECT_EQ (parent->getChildAt (0), a);

    auto other = makeParent ({});
    other->moveChild (a, 0);
    EXPECT_EQ (a->getParent(), other);
    EXPECT_EQ (parent->getNumChildren(), 2);
    EXPECT_FALSE (parent->hasChildNamed ("A"));
    EXPECT_EQ (other->getChild ("A"), a);
}

TEST (Node, WalkingFollowsDotsAndNames)
{
    auto parent = makeParent ({ "A", "B" });
    auto a = parent->getChild ("A");
    dynamic_cast<TestNode&> (*a).populateWith = [] (TestNode& self) { self.addChild (makeNode ("deep"), false); };

    EXPECT_EQ (stuff::Node::walkPath (a, stuff::Path ("../B/."), false), parent->getChild ("B"));
    EXPECT_EQ (stuff::Node::walkPath (parent, stuff::Path (".."), false), nullptr) << "above a root";
    EXPECT_EQ (stuff::Node::walkPath (parent, stuff::Path ("A/deep/missing/more"), false), nullptr);
    EXPECT_EQ (stuff::Node::walkPath (parent, stuff::Path ("A/deep/missing/more"), true)->getName(), "deep");
}

TEST (Node, OffersItsNameAsAPropertyAndAnEmptyEditor)
{
    auto node = makeNode ("Crates");
    juce::StringArray names;
    node->getPropertyNames (names);
    EXPECT_EQ (names, juce::StringArray ({ "name" }));

    lube::Value value;
    EXPECT_TRUE (node->getProperty ("name", value));
    EXPECT_EQ (value.toString(), "Crates");
    EXPECT_FALSE (node->getProperty ("colour", value));

    std::unique_ptr<juce::Component> editor (node->createContentEditor());
    EXPECT_NE (dynamic_cast<stuff::EmptyNodeContentEditor*> (editor.get()), nullptr);
    EXPECT_EQ (node->getKindCode(), 512);
    EXPECT_TRUE (node->canHaveChildren());
    EXPECT_EQ (node->getRows(), node->getRows());
}

} // namespace

namespace
{

TEST (Node, KeepsItsRowsIconsAndAncestry)
{
    auto parent = makeParent ({ "A" });
    auto a = parent->getChild ("A");

    const auto rows = a->getRows();
    ASSERT_NE (rows, nullptr);
    EXPECT_EQ (a->getRows(), rows);
    EXPECT_EQ (rows->getNode(), a.get());

    EXPECT_TRUE (a->isInSubtreeOf (parent.get()));
    EXPECT_TRUE (a->isInSubtreeOf (a.get()));
    EXPECT_FALSE (parent->isInSubtreeOf (a.get()));

    core::Ref<pipes::RefCountedDrawable> icon (new pipes::RefCountedDrawable (std::make_unique<juce::DrawablePath>()));
    a->setIcon (0, icon.get());
    a->setIcon (2, icon.get());
    EXPECT_EQ (a->getIcon (0), icon.get());
    EXPECT_EQ (a->getIcon (1), nullptr);
    EXPECT_EQ (a->getIcon (2), nullptr);
    EXPECT_EQ (a->getIcon (-1), nullptr);
}

TEST (Node, AddingMovingAndDroppingChildrenTellTheParents)
{
    auto parent = makeParent ({ "A", "B" });
    auto other = makeParent ({});
    parent->loadChildren();
    other->loadChildren();
    juce::StringArray events;
    NodeLog log (events);
    parent->addListener (&log);
    other->addListener (&log);

    auto added = parent->addChild (makeNode ("C", 42), true);
    EXPECT_EQ (parent->findChild (lube::Id (42)), added);
    EXPECT_EQ (events, juce::StringArray ({ "children parent" }));

    events.clear();
    parent->moveChild (added, 0);
    EXPECT_EQ (parent->getChildAt (0), added);
    EXPECT_EQ (parent->findChild (lube::Id (42)), added);
    EXPECT_EQ (events, juce::StringArray ({ "children parent" }));

    events.clear();
    other->moveChild (added, 5);
    EXPECT_EQ (events, juce::StringArray ({ "children parent", "children parent" })) << "the new parent, then the old";
    EXPECT_EQ (other->findChild (lube::Id (42)), added);
    EXPECT_EQ (parent->findChild (lube::Id (42)), nullptr);

    events.clear();
    parent->removeAllChildren (true);
    EXPECT_EQ (parent->getNumChildren(), 0);
    EXPECT_EQ (parent->getChild ("A"), nullptr);
    EXPECT_EQ (parent->findChild (lube::Id (10)), nullptr);
    EXPECT_EQ (events, juce::StringArray ({ "children parent" }));

    parent->removeListener (&log);
    other->removeListener (&log);
}

TEST (Node, MovingTowardsTheEndCountsTheNodesOwnPlace)
{
    auto parent = makeParent ({ "A", "B", "C", "D" });
    parent->loadChildren();

    // A to the place before D: it leaves index 0 first.
    parent->moveChild (parent->getChild ("A"), 3);
    juce::StringArray order;

    for (int i = 0; i < parent->getNumChildren(); ++i)
        order.add (parent->getChildAt (i)->getName());

    EXPECT_EQ (order, juce::StringArray ({ "B", "C", "A", "D" }));
}

} // namespace

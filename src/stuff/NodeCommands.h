#pragma once

#include "core/Ref.h"
#include "stuff/Command.h"
#include "stuff/Node.h"
#include "stuff/Uri.h"

#include "lube/Index.h"

namespace stuff
{

/** The node of views that show no list: always named "Empty Node", without a repository; its
    rows are empty. One program-wide instance (getInstance) lives until deleteInstance. */
class EmptyNode : public Node
{
public:
    EmptyNode();

    juce::String getName() const override { return "Empty Node"; }
    lube::Id getId() const override { return {}; }

    /** Created on first use (message thread). */
    static EmptyNode* getInstance();
    static void deleteInstance();

protected:
    void populate() override {}
};

/** A template for "create-node" that carries only a name (and the folder flag): the parent's
    createChild makes the real node from it. Renamable; setName stores the name. */
class EmptyReferenceNode : public Node
{
public:
    explicit EmptyReferenceNode (Repository* repository);

    juce::String getName() const override { return name; }
    lube::Id getId() const override { return {}; }

protected:
    void populate() override {}
    bool setName (const juce::String& newName) override;

private:
    juce::String name;
};

/** "create-node": asks the parent for a child made from the template. 5 when the parent
    refuses or makes none; otherwise the new node and its address are kept. */
class CreateNodeCommand : public Command
{
public:
    /** The template is borrowed for the command's life. */
    CreateNodeCommand (Node& templateNode, const Uri& parent);

    juce::String getName() const override { return "create-node"; }
    std::unique_ptr<lube::CommandResult> execute() override;

    const core::Ref<Node>& getCreatedNode() const noexcept { return created; }
    const Uri& getCreatedUri() const noexcept { return createdUri; }

private:
    Node& templateNode;
    const Uri parentUri;
    core::Ref<Node> created;
    Uri createdUri;
};

/** "delete-node": deletes a node after asking (once, when asked to confirm). 2 for a node
    without a parent; 0 "Aborted" when the user refused. */
class DeleteNodeCommand : public Command
{
public:
    DeleteNodeCommand (const Uri& node, bool confirm, const juce::String& question);

    juce::String getName() const override { return "delete-node"; }
    std::unique_ptr<lube::CommandResult> execute() override;

    /** Asks "Delete" with the question and the name, at most once per command. */
    virtual bool confirm (const juce::String& nodeName);

    const Uri& getUri() const noexcept { return uri; }
    const juce::String& getQuestion() const noexcept { return question; }

private:
    const Uri uri;
    bool mustConfirm;
    const juce::String question;
};

/** "delete-node" on every child of a node. */
class DeleteChildrenCommand : public Command
{
public:
    DeleteChildrenCommand (const Uri& parent, bool confirm, const juce::String& question);

    juce::String getName() const override { return "delete-node"; }
    std::unique_ptr<lube::CommandResult> execute() override;

    const juce::String& getQuestion() const noexcept { return question; }

private:
    const Uri uri;
    const bool mustConfirm;
    const juce::String question;
};

/** "set-node-name": 12 for an empty name, 13 for a node that is not renamable. */
class SetNodeNameCommand : public Command
{
public:
    SetNodeNameCommand (const Uri& node, const juce::String& name);

    juce::String getName() const override { return "set-node-name"; }
    std::unique_ptr<lube::CommandResult> execute() override;

private:
    const Uri uri;
    const juce::String name;
};

/** "rename-node": asks the views to open the name editor of a renamable node. */
class RenameNodeCommand : public Command
{
public:
    explicit RenameNodeCommand (const Uri& node);

    juce::String getName() const override { return "rename-node"; }
    std::unique_ptr<lube::CommandResult> execute() override;

private:
    const Uri uri;
};

/** "refresh-node": drops the node's children and loads them anew. */
class RefreshNodeCommand : public Command
{
public:
    explicit RefreshNodeCommand (const Uri& node);

    juce::String getName() const override { return "refresh-node"; }
    std::unique_ptr<lube::CommandResult> execute() override;

private:
    const Uri uri;
};

/** "move-node": moves a node under a target parent at a position (the invalid index: the
    end). 3 when the target is the node or lies inside it. A same-named node in the target is
    replaced, merged (the rows go into it and the moved list is deleted) or left, as the user
    answers. */
class MoveNodeCommand : public MoveCommand
{
public:
    MoveNodeCommand (const Uri& targetParent, const Uri& node, lube::Index position);

    juce::String getName() const override { return "move-node"; }
    std::unique_ptr<lube::CommandResult> execute() override;

private:
    const Uri targetUri;
    const Uri nodeUri;
    const lube::Index position;
};

} // namespace stuff

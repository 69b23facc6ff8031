#include "stuff/NodeCommands.h"

#include "stuff/ExportRowsCommand.h"
#include "stuff/Questions.h"
#include "stuff/RepositoryRegistry.h"

namespace stuff
{

namespace
{
std::unique_ptr<lube::CommandResult> status (int code, const juce::String& message = "OK")
{
    return std::make_unique<lube::Status> (code, message);
}

bool located (const Uri& uri, core::Ref<Node>& node, std::unique_ptr<lube::CommandResult>& failure)
{
    auto result = locateNode (uri, node);
    if (result.getCode() == 0 && node != nullptr)
        return true;

    failure = std::make_unique<lube::Status> (result.getCode() != 0 ? result.getCode() : 2, result.getMessage());
    return false;
}

ChildRequest requestFor (Node& node, bool moving)
{
    ChildRequest request;
    request.name = node.getName();
    request.kind = node.canHaveChildren() ? 1 : 0;
    request.properties = &node;
    if (moving)
        request.node = core::Ref<Node> (&node);
    return request;
}
} // namespace

//==============================================================================
namespace
{
core::Ref<EmptyNode>& emptyNodeInstance()
{
    static core::Ref<EmptyNode> instance;
    return instance;
}
} // namespace

EmptyNode::EmptyNode() : Node (nullptr) { setCanHaveChildren (false); }

EmptyNode* EmptyNode::getInstance()
{
    auto& instance = emptyNodeInstance();
    if (instance == nullptr)
        instance = new EmptyNode();
    return instance.get();
}

void EmptyNode::deleteInstance() { emptyNodeInstance() = nullptr; }

//==============================================================================
EmptyReferenceNode::EmptyReferenceNode (Repository* repository) : Node (repository) { setRenamable (true); }

bool EmptyReferenceNode::setName (const juce::String& newName)
{
    name = newName;
    return true;
}

//==============================================================================
CreateNodeCommand::CreateNodeCommand (Node& node, const Uri& parent) : templateNode (node), parentUri (parent) {}

std::unique_ptr<lube::CommandResult> CreateNodeCommand::execute()
{
    core::Ref<Node> parent;
    std::unique_ptr<lube::CommandResult> failure;
    if (! located (parentUri, parent, failure))
        return failure;

    const auto request = requestFor (templateNode, false);
    if (! parent->canCreateChild (request))
        return status (5);

    auto child = parent->createChild (request);
    if (child == nullptr)
        return status (5);

    // A parent whose createChild already adopted the child must not hold it twice.
    if (child->getParent().get() != parent.get())
        parent->addChild (child, true);

    parent->notifyContentChanged();
    created = child;
    createdUri = child->getUri();
    return status (0);
}

//==============================================================================
DeleteNodeCommand::DeleteNodeCommand (const Uri& node, bool confirmFirst, const juce::String& questionText)
    : uri (node), mustConfirm (confirmFirst), question (questionText)
{
}

bool DeleteNodeCommand::confirm (const juce::String& nodeName)
{
    if (! mustConfirm)
        return true;

    mustConfirm = false;
    return askQuestion ({ juce::translate ("Delete"), question + "\n\n\t'" + nodeName + "'", { juce::String(), juce::String() } }) == 1;
}

std::unique_ptr<lube::CommandResult> DeleteNodeCommand::execute()
{
    core::Ref<Node> node;
    std::unique_ptr<lube::CommandResult> failure;
    if (! located (uri, node, failure))
        return failure;

    auto parent = node->getParent();
    if (parent == nullptr)
        return status (2);

    if (! confirm (node->getName()))
        return status (0, "Aborted");

    parent->deleteChild (node.get());
    parent->removeChild (node, true);
    return status (0);
}

//==============================================================================
DeleteChildrenCommand::DeleteChildrenCommand (const Uri& parent, bool confirmFirst, const juce::String& questionText)
    : uri (parent), mustConfirm (confirmFirst), question (questionText)
{
}

std::unique_ptr<lube::CommandResult> DeleteChildrenCommand::execute()
{
    core::Ref<Node> node;
    std::unique_ptr<lube::CommandResult> failure;
    if (! located (uri, node, failure))
        return failure;

    if (mustConfirm && askQuestion ({ juce::translate ("Delete"), question, { juce::String(), juce::String() } }) != 1)
        return status (0, "Aborted");

    if (! node->isLoaded())
        node->loadChildren();

    node->deleteChildren();
    node->removeAllChildren (true);
    return status (0);
}

//==============================================================================
SetNodeNameCommand::SetNodeNameCommand (const Uri& node, const juce::String& newName) : uri (node), name (newName) {}

std::unique_ptr<lube::CommandResult> SetNodeNameCommand::execute()
{
    core::Ref<Node> node;
    std::unique_ptr<lube::CommandResult> failure;
    if (! located (uri, node, failure))
        return failure;

    if (name.isEmpty())
        return status (12);

    if (! node->isRenamable())
        return status (13);

    node->rename (name);
    return status (0);
}

RenameNodeCommand::RenameNodeCommand (const Uri& node) : uri (node) {}

std::unique_ptr<lube::CommandResult> RenameNodeCommand::execute()
{
    core::Ref<Node> node;
    std::unique_ptr<lube::CommandResult> failure;
    if (! located (uri, node, failure))
        return failure;

    if (node->isRenamable())
        node->requestRename();

    return status (0);
}

RefreshNodeCommand::RefreshNodeCommand (const Uri& node) : uri (node) {}

std::unique_ptr<lube::CommandResult> RefreshNodeCommand::execute()
{
    core::Ref<Node> node;
    std::unique_ptr<lube::CommandResult> failure;
    if (! located (uri, node, failure))
        return failure;

    node->refresh();
    node->loadChildren();
    return status (0);
}

//==============================================================================
MoveNodeCommand::MoveNodeCommand (const Uri& targetParent, const Uri& node, lube::Index at)
    : targetUri (targetParent), nodeUri (node), position (at)
{
}

std::unique_ptr<lube::CommandResult> MoveNodeCommand::execute()
{
    core::Ref<Node> target, moved;
    std::unique_ptr<lube::CommandResult> failure;
    if (! located (targetUri, target, failure) || ! located (nodeUri, moved, failure))
        return failure;

    if (target->isInSubtreeOf (moved.get()))
        return status (3);

    const bool sameParent = moved->getParent().get() == target.get();
    if (sameParent && position.isInvalid())
        return status (0);

    if (! target->canMoveChildren() || ! target->canCreateChild (requestFor (*moved, true)))
        return status (0);

    core::Ref<Node> replaced;
    auto existing = target->getChild (moved->getName());

    if (existing != nullptr && ! sameParent)
    {
        const bool folder = moved->canHaveChildren();
        const auto text = juce::translate (folder ? "A folder named" : "A list named") + " " + moved->getName() + " "
                          + juce::translate ("already exists.") + "\r\n"
                          + juce::translate (folder ? "Do you want to replace or merge this folder with the one you're moving?"
                                                    : "Do you want to replace or merge this list with the one you're moving?");
        const auto answer = askQuestion ({ juce::translate ("Move"), text,
                                           { juce::translate ("Replace"), juce::translate ("Merge"), juce::translate ("Cancel") } });
        if (answer == 0)
            return status (0);

        if (answer == 2)
        {
            ExportRowsCommand merge (Uri (moved->getUri(), AllQuery()), existing->getUri());
            auto merged = merge.execute();
            if (merged == nullptr || merged->getCode() != 0)
                return merged;

            return DeleteNodeCommand (moved->getUri(), false, {}).execute();
        }

        auto renamed = SetNodeNameCommand (existing->getUri(), target->makeUniqueChildName ("TempName")).execute();
        if (renamed == nullptr || renamed->getCode() != 0)
            return renamed;

        replaced = existing;
    }

    const auto at = position.isValid() ? static_cast<int> (position.getValue()) : target->getNumChildren();
    target->moveChild (moved, at);

    if (replaced != nullptr)
        if (auto deleted = DeleteNodeCommand (replaced->getUri(), false, {}).execute(); deleted == nullptr || deleted->getCode() != 0)
            return deleted;

    return status (0);
}

} // namespace stuff

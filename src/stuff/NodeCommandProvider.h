#pragma once

#include "stuff/Command.h"
#include "stuff/Uri.h"

#include "core/RefCounted.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <vector>

namespace lube
{
class CommandPopupMenu;
}

namespace stuff
{

class Node;

/** What one kind of node offers: its menu items and its delete command. The program-wide node
    command provider asks its single providers in the order they were added. All empty here.
    Message thread only. */
class SingleNodeCommandProvider
{
public:
    virtual ~SingleNodeCommandProvider() = default;

    /** Adds the node's menu items and answers true when the node is of this provider's kind:
        the walk over the providers stops there. */
    virtual bool fillMenu (Node& node, lube::CommandPopupMenu& menu);

    /** The command of the node's delete item, or none. */
    virtual std::unique_ptr<lube::Command> getDeleteCommand (Node& node);
};

/** Builds the commands that act on a node: what a drop on the node, an outside request or a
    menu entry asks for. The program has one provider at a time (setNodeCommandProvider); the
    collection's own replaces the framework's. It keeps a list of single providers, one per
    kind of node, which it owns.

    Every command answered is the caller's: it executes it and deletes it.

    Shared through core::Ref. Message thread only. */
class NodeCommandProvider : public virtual core::RefCounted
{
public:
    /** A "less than" over two children of a node. */
    using ChildrenOrder = std::function<bool (const Node&, const Node&)>;

    /** Deletes the single providers. */
    ~NodeCommandProvider() override;

    /** A new command for the node at the address with the arguments, or none when the
        provider has no command for them. Here, for a dropped address (the first argument):
        "transfer" of the rows it selects into the node when it has a valid query, otherwise
        "move-node" of the node it names into this node, at the position given as the second
        argument or at the end; for absolute file and folder paths, "import" into the node. */
    virtual std::unique_ptr<Command> createCommand (const Uri& node, const juce::StringArray& arguments);

    /** The name of the settings profile under which views keep their column settings for the
        node at the address; the empty text (no profile) here. */
    virtual juce::String getProfileName (const Uri& node);

    /** How the tree orders the node's children; none (the node's own order) here. */
    virtual ChildrenOrder getChildrenOrder (Node& node);

    /** The command that drops what the description names on the node, before the child at the
        insertion index (-1: at the end). The description is a key of the drag-and-drop pool
        whose value is an address, or an address text. Here, whatever the action: an address
        of rows (scheme, valid path and a valid query) gives "transfer" of those rows into the
        node; any other address "move-node" of the node it names under this one. None for a
        description that names no address. */
    virtual std::unique_ptr<lube::Command> getDropCommand (Node& node, const juce::String& description, int action, int index);

    /** The command that imports the files into the node at the address: "import" here. */
    virtual std::unique_ptr<lube::Command> getImportFilesCommand (const Uri& node, const juce::StringArray& paths);

    //==============================================================================
    /** Appends a single provider (null is ignored). */
    void addProvider (std::unique_ptr<SingleNodeCommandProvider> provider);
    int getNumProviders() const noexcept { return static_cast<int> (providers.size()); }
    /** The single provider at the index, in the order added; null out of range. */
    SingleNodeCommandProvider* getProvider (int index) const noexcept
    {
        return index >= 0 && index < getNumProviders() ? providers[(size_t) index].get() : nullptr;
    }

    /** Asks the single providers in order to fill the menu until one answers true; answers
        whether one did. */
    bool fillNodeMenu (Node& node, lube::CommandPopupMenu& menu);

    /** The first delete command a single provider has, in order; none when none has one. */
    std::unique_ptr<lube::Command> getNodeDeleteCommand (Node& node);

    /** Whether a drop command comes back for the description and action (at the end); the
        probe is deleted at once. */
    bool canDrop (Node& node, const juce::String& description, int action);

    /** Whether an import command comes back for the files; the probe is deleted at once. */
    bool canImportFiles (const Uri& node, const juce::StringArray& paths);

    /** The address a drag description names: the address value kept under it in the
        drag-and-drop pool, else the description read as an address text (empty when it is
        neither). */
    static Uri resolveDescription (const juce::String& description);

private:
    std::vector<std::unique_ptr<SingleNodeCommandProvider>> providers;
};

/** The program's node command provider, or null. A plain pointer, valid while the provider is
    installed: a caller that keeps it across a message takes a core::Ref. */
NodeCommandProvider* getNodeCommandProvider();

/** Installs the provider (null for none): takes its reference before releasing the old one,
    so installing the provider already installed keeps it alive. */
void setNodeCommandProvider (NodeCommandProvider* provider);

} // namespace stuff

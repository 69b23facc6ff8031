#pragma once

#include "stuff/Command.h"
#include "stuff/Uri.h"

#include "core/RefCounted.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace stuff
{

/** Builds the commands that act on a node: what a drop on the node, an outside request or a
    menu entry asks for. The program has one provider at a time (setNodeCommandProvider); the
    collection's own replaces the framework's.

    Shared through core::Ref. Message thread only. */
class NodeCommandProvider : public virtual core::RefCounted
{
public:
    ~NodeCommandProvider() override = default;

    /** A new command for the node at the address with the arguments, or none when the
        provider has no command for them. Here, for a dropped address (the first argument):
        "transfer" of the rows it selects into the node when it has a valid query, otherwise
        "move-node" of the node it names into this node, at the position given as the second
        argument or at the end; for absolute file and folder paths, "import" into the node. */
    virtual std::unique_ptr<Command> createCommand (const Uri& node, const juce::StringArray& arguments);

    /** The name of the settings profile under which views keep their column settings for the
        node at the address; the empty text (no profile) here. */
    virtual juce::String getSettingsProfile (const Uri& node);
};

/** The program's node command provider, or null. A plain pointer, valid while the provider is
    installed. */
NodeCommandProvider* getNodeCommandProvider();

/** Installs the provider (null for none): takes its reference before releasing the old one,
    so installing the provider already installed keeps it alive. */
void setNodeCommandProvider (NodeCommandProvider* provider);

} // namespace stuff

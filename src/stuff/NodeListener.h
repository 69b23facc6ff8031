#pragma once

#include <juce_core/juce_core.h>

namespace stuff
{

class Node;

/** Hears what happens to a node and its children. Every operation does nothing by default.
    Called on the message thread; not owned by the node. */
class NodeListener
{
public:
    virtual ~NodeListener() = default;

    /** The node was taken out of its parent, or its parent dropped its children. */
    virtual void nodeRemoved (Node*) {}
    /** A child was added, removed or moved, or the children were dropped. */
    virtual void childrenChanged (Node*) {}
    /** Sent to the parent's listeners, with the child that got the new name. */
    virtual void childRenamed (Node*, const juce::String&) {}
    /** Sent to the node's own listeners. */
    virtual void nodeRenamed (Node*, const juce::String&) {}
    /** The node was refreshed or its content changed. */
    virtual void nodeContentChanged (Node*) {}
    /** A command asks the views to open the node's in-place name editor. */
    virtual void renameRequested (Node*) {}
    /** Sent to the parent's listeners after the node's own, with the node whose name editor is
        asked for: a view that shows the parent closed opens it to show the node. */
    virtual void childRenameRequested (Node*) {}
};

} // namespace stuff

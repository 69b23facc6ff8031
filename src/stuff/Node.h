#pragma once

#include "stuff/NodeRows.h"
#include "stuff/Uri.h"

#include "core/Ref.h"
#include "lube/Object.h"

namespace stuff
{

/** One node of a repository tree (the collection's music, a playlist, a folder of a drive):
    something with an address that holds a set of rows.

    For now a node knows its address and its rows only; the tree (parent, children, names,
    flags, listeners) comes with the repositories. Shared through core::Ref. Message thread
    only. Not copyable. */
class Node : public lube::Object
{
public:
    explicit Node (const Uri& address);
    ~Node() override;

    /** The node's address. */
    const Uri& getUri() const noexcept { return uri; }

    /** The node's rows, made by createRows on the first request and kept for the node's life. */
    core::Ref<NodeRows> getRows();

protected:
    /** A new, empty set of rows here; subclasses give the rows they show. */
    virtual NodeRows* createRows();

private:
    Uri uri;
    core::Ref<NodeRows> rows;

    JUCE_DECLARE_NON_COPYABLE (Node)
};

/** The node that the address names, or null.

    Until repositories keep their node trees, the nodes that can be found are those put in with
    registerNode, matched by their address text exactly. */
core::Ref<Node> findNode (const Uri& address);

/** Makes the node findable under its address (a later node with the same address replaces it)
    and keeps a reference to it until unregisterNode. */
void registerNode (const core::Ref<Node>& node);

/** Forgets the node registered under that address, if any. */
void unregisterNode (const Uri& address);

} // namespace stuff

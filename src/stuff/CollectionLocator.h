#pragma once

#include "stuff/Uri.h"

namespace stuff
{

class NodeDock;

/** Where the open collection is: its root address, which the program's collection listener sets
    whenever another collection opens, and the collection panel's node dock, which the panel sets
    when it is built (and clears before it goes). Views that only know a browser path under the
    collection (a history list's recording path, say) reach the collection through it.

    One program-wide object, made on first use (the creation is safe from any thread); its
    contents belong to the message thread. The dock is not owned. */
class CollectionLocator
{
public:
    static CollectionLocator& getInstance();

    void setRootUri (const Uri& root) { rootUri = root; }
    /** The empty address until a collection opened. */
    const Uri& getRootUri() const noexcept { return rootUri; }

    void setNodeDock (NodeDock* dock) noexcept { nodeDock = dock; }
    NodeDock* getNodeDock() const noexcept { return nodeDock; }

    /** The path under the collection's root; the empty address while there is no root. */
    Uri makeUri (const Path& path) const;

private:
    CollectionLocator() = default;

    Uri rootUri;
    NodeDock* nodeDock = nullptr;
};

} // namespace stuff

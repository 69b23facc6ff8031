#pragma once

#include "stuff/Path.h"
#include "stuff/RepositoryRoot.h"

#include "core/Clonable.h"
#include "core/Notifier.h"
#include "core/Ref.h"
#include "lube/Object.h"

namespace stuff
{

class Node;
class Repository;

/** Told after a repository closed. */
class RepositoryListener
{
public:
    virtual void repositoryClosed (Repository* repository) = 0;

protected:
    ~RepositoryListener() = default;
};

/** One browsable tree (the collection database, a drive, an imported library), named by the
    scheme and authority it was opened with. Its tree exists only while it is open: the
    subclass builds it in open (setting the root node) and releases it in doClose.

    A registered repository is closed by the registry as soon as nobody else holds it, and
    opened again on the next look-up. Shared through core::Ref. Message thread only. Not
    copyable. */
class Repository : public core::Clonable<Repository>, public lube::Object
{
public:
    Repository();
    /** Does not close: the registry or the last holder closes an open repository first. */
    ~Repository() override;

    Repository* clone() const override = 0;

    /** A new reference to the root node, or null. */
    virtual core::Ref<Node> getRootNode() const;

    /** An absolute path walked from the root node, a home path from the home node; null for
        any other anchor or a path that leads nowhere. */
    virtual core::Ref<Node> findNode (const Path& path);

    /** The home path: the root "/" here. */
    virtual Path getHomePath() const;

    //==============================================================================
    /** Opens the subclass's data for the root's authority and keeps the root; true when it
        opened. Open for that root already: true at once; open for another: closed first. A
        failed opening leaves the repository closed, with its former root. */
    bool open (const RepositoryRoot& newRoot);

    /** prepareToClose, doClose, then the open flag and the authority are cleared and the
        listeners hear repositoryClosed; answers prepareToClose's answer. Closed already: true,
        nothing sent. */
    bool close();

    bool isOpen() const noexcept { return opened; }

    const RepositoryRoot& getRoot() const noexcept { return root; }
    const juce::String& getScheme() const noexcept { return root.scheme; }
    const juce::String& getAuthority() const noexcept { return root.authority; }

    /** The node at the home path, or null. */
    core::Ref<Node> getHomeNode();

    /** The path made absolute against the home path (itself made absolute) and the base. */
    Path resolvePath (const Path& path, const Path& base) const;
    /** resolvePath with the root as base. */
    Path canonicalPath (const Path& path) const { return resolvePath (path, Path (Path::absolute)); }

    /** An addition of a present listener is ignored; changes during a notification wait. */
    void addListener (RepositoryListener* listener) { notifier.addListener (listener); }
    void removeListener (RepositoryListener* listener) { notifier.removeListener (listener); }
    bool hasListener (const RepositoryListener* listener) const noexcept { return notifier.hasListener (listener); }

protected:
    /** Builds the tree for the authority (setRootNode); true on success. */
    virtual bool open (const juce::String& authority) = 0;

    /** Whether the repository may close now; true here. Its answer becomes close's. */
    virtual bool prepareToClose() { return true; }

    /** Releases the tree. */
    virtual void doClose() = 0;

    void setRootNode (const core::Ref<Node>& node);

private:
    RepositoryRoot root;
    bool opened = false;
    bool closing = false;
    core::Ref<Node> rootNode;
    core::Notifier<Repository, RepositoryListener> notifier;

    JUCE_DECLARE_NON_COPYABLE (Repository)
};

} // namespace stuff

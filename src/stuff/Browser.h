#pragma once

#include "stuff/Command.h"
#include "stuff/NodeListener.h"
#include "stuff/Path.h"
#include "stuff/Repository.h"
#include "stuff/Uri.h"

#include "core/Notifier.h"
#include "core/Ref.h"
#include "core/RefCounted.h"

namespace stuff
{

class Browser;
class Node;
class NodeDock;

/** Hears where a browser stands. */
class BrowserListener
{
public:
    virtual ~BrowserListener() = default;

    /** The current node changed; null when the browser lost its repository. */
    virtual void currentNodeChanged (Browser* browser, const core::Ref<Node>& node) = 0;
};

using BrowserNotifier = core::Notifier<Browser, BrowserListener>;

/** The current location of one browser view: the repository being browsed, the current node
    of its tree and the address last entered. While attached, the browser listens to exactly
    that repository (a close empties it) and that node (its removal moves the browser to the
    parent). A failed cd changes nothing.

    Shared through core::Ref. Message thread only. Not copyable. */
class Browser : public core::RefCounted, public NodeListener, public RepositoryListener
{
public:
    /** No repository, no node, the empty address. */
    Browser();
    /** Stops listening and lets go of the node and the repository. */
    ~Browser() override;

    /** The repository's root node; null without a repository. */
    core::Ref<Node> getRootNode() const;
    /** The node at the repository's home path; null without a repository. */
    core::Ref<Node> getHomeNode() const;
    core::Ref<Node> getCurrentNode() const { return currentNode; }
    Repository* getRepository() const noexcept { return repository.get(); }

    /** The scheme and authority of the address last entered; empty without a repository. */
    void getRepositoryKey (juce::String& scheme, juce::String& authority) const;

    /** The current node's path; the empty relative path without one. */
    Path getPath() const;
    /** The path made absolute against the repository's home path and the current node's path. */
    Path getAbsolutePath (const Path& path) const;
    Path getAbsoluteCurrentPath() const { return getAbsolutePath (getPath()); }

    /** The node at the path: absolute from the root, home from the home node, relative from the
        current node. A missing child gives null, or with nearest the deepest node reached. */
    core::Ref<Node> resolvePath (const Path& path, bool nearest) const;

    /** Enters the node the address names, in its repository (made when the registry can make
        it). On failure nothing changes. */
    bool cd (const Uri& address);
    /** Moves to the node at the path in the same repository. */
    bool cd (const Path& path, bool nearest);

    /** Nothing when the node is current already; otherwise moves and tells the listeners. */
    void setCurrentNode (const core::Ref<Node>& node);

    /** An addition of a present listener is ignored; changes during a notification wait. */
    void addListener (BrowserListener* listener) { notifier.addListener (listener); }
    void removeListener (BrowserListener* listener) { notifier.removeListener (listener); }

    /** The current node left its parent: move to the parent. */
    void nodeRemoved (Node* node) override;
    /** Let go of everything and tell the listeners with no node. */
    void repositoryClosed (Repository* repository) override;

private:
    friend class RefreshBrowserCommand;

    void attachRepository (const core::Ref<Repository>& newRepository);

    core::Ref<Repository> repository;
    core::Ref<Node> currentNode;
    Uri location;
    BrowserNotifier notifier;

    JUCE_DECLARE_NON_COPYABLE (Browser)
};

/** A command that acts on a browser, which it holds. */
class BrowserCommand : public Command
{
public:
    explicit BrowserCommand (const core::Ref<Browser>& browserToUse) : browser (browserToUse) {}

protected:
    core::Ref<Browser> browser;
};

/** "cd": moves the browser by path. Code 0 when a node was found, code 3 otherwise; "OK" in
    both cases. */
class CdBrowserCommand : public BrowserCommand
{
public:
    CdBrowserCommand (const core::Ref<Browser>& browser, const Path& path, bool nearest);

    juce::String getName() const override { return "cd"; }
    std::unique_ptr<lube::CommandResult> execute() override;

private:
    Path path;
    bool nearest;
};

/** "refresh": closes the browser's repository, opens it again with the same key and returns to
    the current path (or the home node when that path is gone). A refresh started while another
    runs does nothing. Answers no result. */
class RefreshBrowserCommand : public BrowserCommand
{
public:
    explicit RefreshBrowserCommand (const core::Ref<Browser>& browser) : BrowserCommand (browser) {}

    juce::String getName() const override { return "refresh"; }
    std::unique_ptr<lube::CommandResult> execute() override;
};

/** "cdNodeDock": asks the dock to show the address. Code 0 when it did, code 9 otherwise;
    "OK" in both cases. The dock is not owned. */
class CdNodeDockCommand : public Command
{
public:
    CdNodeDockCommand (NodeDock* dock, const Uri& address);

    juce::String getName() const override { return "cdNodeDock"; }
    std::unique_ptr<lube::CommandResult> execute() override;

private:
    NodeDock* dock;
    Uri address;
};

} // namespace stuff

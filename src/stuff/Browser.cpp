#include "stuff/Browser.h"

#include "stuff/Node.h"
#include "stuff/NodeDock.h"
#include "stuff/RepositoryRegistry.h"

#include <juce_events/juce_events.h>

namespace juce
{
// JUCE's Linux message loop dispatches one queued message with this; it is not declared in a
// public header, but it is the way to let pending messages run and come back when none is left.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace stuff
{

namespace
{
using CurrentNodeChanged = core::UnaryNotification<Browser, BrowserListener, const core::Ref<Node>&, &BrowserListener::currentNodeChanged>;

std::atomic<bool> refreshRunning { false };

void dispatchPendingMessages (int count)
{
    if (! juce::MessageManager::existsAndIsCurrentThread())
        return;

    for (int i = 0; i < count; ++i)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            break;
}
} // namespace

Browser::Browser() = default;

Browser::~Browser()
{
    if (currentNode != nullptr)
        currentNode->removeListener (this);

    if (repository != nullptr)
        repository->removeListener (this);
}

core::Ref<Node> Browser::getRootNode() const
{
    return repository != nullptr ? repository->getRootNode() : core::Ref<Node>();
}

core::Ref<Node> Browser::getHomeNode() const
{
    return repository != nullptr ? repository->getHomeNode() : core::Ref<Node>();
}

void Browser::getRepositoryKey (juce::String& scheme, juce::String& authority) const
{
    scheme = repository != nullptr ? location.getScheme() : juce::String();
    authority = repository != nullptr ? location.getAuthority() : juce::String();
}

Path Browser::getPath() const
{
    Path path;

    if (currentNode != nullptr)
        currentNode->getPath (path);

    return path;
}

Path Browser::getAbsolutePath (const Path& path) const
{
    if (repository == nullptr)
        return path;

    return repository->resolvePath (path, getPath());
}

core::Ref<Node> Browser::resolvePath (const Path& path, bool nearest) const
{
    core::Ref<Node> start;

    switch (path.getAnchor())
    {
        case Path::absolute: start = getRootNode(); break;
        case Path::home: start = getHomeNode(); break;
        case Path::relative: start = currentNode; break;
        default: return {};
    }

    if (start == nullptr)
        return {};

    return Node::walkPath (start, path, nearest);
}

bool Browser::cd (const Uri& address)
{
    if (! address.isValid())
        return false;

    const auto found = findRepository (address.getRoot(), true);

    if (found == nullptr)
        return false;

    const auto node = found->findNode (address.getPath());

    if (node == nullptr)
        return false;

    attachRepository (found);
    location = address;
    setCurrentNode (node);
    return true;
}

void Browser::attachRepository (const core::Ref<Repository>& newRepository)
{
    if (repository == newRepository)
        return;

    if (repository != nullptr)
        repository->removeListener (this);

    if (newRepository != nullptr)
        newRepository->addListener (this);

    repository = newRepository;
}

bool Browser::cd (const Path& path, bool nearest)
{
    const auto node = resolvePath (path, nearest);

    if (node == nullptr)
        return false;

    setCurrentNode (node);
    return true;
}

void Browser::setCurrentNode (const core::Ref<Node>& node)
{
    if (node == currentNode)
        return;

    const core::Ref<Node> newNode (node);

    if (currentNode != nullptr)
        currentNode->removeListener (this);

    currentNode = newNode;

    if (newNode != nullptr)
        newNode->addListener (this);

    notifier.notify (this, CurrentNodeChanged (newNode));
}

void Browser::nodeRemoved (Node* node)
{
    if (node == nullptr || node != currentNode.get())
        return;

    // A node whose parent is being destroyed has no parent left to go to: its tree is going
    // away, and the repository's close that takes it down empties the browser.
    if (auto parent = node->getParent())
        setCurrentNode (parent);
}

void Browser::repositoryClosed (Repository* closed)
{
    if (closed != repository.get())
        return;

    const core::Ref<Browser> keepAlive (this);

    if (currentNode != nullptr)
        currentNode->removeListener (this);

    repository->removeListener (this);
    currentNode = nullptr;
    repository = nullptr;

    const core::Ref<Node> none;
    notifier.notify (this, CurrentNodeChanged (none));
}

//==============================================================================
CdBrowserCommand::CdBrowserCommand (const core::Ref<Browser>& browserToUse, const Path& pathToEnter, bool nearestNode)
    : BrowserCommand (browserToUse), path (pathToEnter), nearest (nearestNode)
{
}

std::unique_ptr<lube::CommandResult> CdBrowserCommand::execute()
{
    const auto entered = browser != nullptr && browser->cd (path, nearest);
    return std::make_unique<lube::Status> (entered ? 0 : 3, "OK");
}

std::unique_ptr<lube::CommandResult> RefreshBrowserCommand::execute()
{
    if (browser == nullptr || refreshRunning.exchange (true))
        return nullptr;

    const struct Guard
    {
        ~Guard() { refreshRunning = false; }
    } guard;

    // Updates queued before the reload land first.
    dispatchPendingMessages (1000);

    const auto savedPath = browser->getPath();
    const core::Ref<Repository> repository (browser->repository);

    if (repository == nullptr)
        return nullptr;

    const auto key = repository->getRoot();
    repository->close();
    repository->open (key);

    browser->cd (Uri (key, Path (Path::home)));
    browser->cd (savedPath, false);

    if (auto current = browser->getCurrentNode())
        current->notifyContentChanged();

    return nullptr;
}

CdNodeDockCommand::CdNodeDockCommand (NodeDock* nodeDock, const Uri& uri) : dock (nodeDock), address (uri)
{
}

std::unique_ptr<lube::CommandResult> CdNodeDockCommand::execute()
{
    const auto taken = dock != nullptr && dock->cdNodeDock (address);
    return std::make_unique<lube::Status> (taken ? 0 : 9, "OK");
}

} // namespace stuff

#include "stuff/Repository.h"

#include "stuff/Node.h"

namespace stuff
{

namespace
{
using RepositoryClosed = core::NullaryNotification<Repository, RepositoryListener, &RepositoryListener::repositoryClosed>;
} // namespace

Repository::Repository() = default;
Repository::~Repository() = default;

core::Ref<Node> Repository::getRootNode() const { return rootNode; }

core::Ref<Node> Repository::findNode (const Path& path)
{
    if (path.getAnchor() == Path::absolute)
        return Node::walkPath (getRootNode(), path, false);

    if (path.getAnchor() == Path::home)
        return Node::walkPath (getHomeNode(), path, false);

    return {};
}

Path Repository::getHomePath() const { return Path (Path::absolute); }

void Repository::setRootNode (const core::Ref<Node>& node) { rootNode = node; }

bool Repository::open (const RepositoryRoot& newRoot)
{
    if (opened)
    {
        if (newRoot == root)
            return true;

        close();
    }

    if (! open (newRoot.authority))
        return false;

    root = newRoot;
    opened = true;
    return true;
}

bool Repository::close()
{
    // A listener or a released reference may ask again while the tree is being taken down.
    if (! opened || closing)
        return true;

    const juce::ScopedValueSetter<bool> guard (closing, true);
    const auto mayClose = prepareToClose();
    doClose();
    rootNode = nullptr;
    opened = false;
    root.authority.clear();
    notifier.notify (this, RepositoryClosed());
    return mayClose;
}

core::Ref<Node> Repository::getHomeNode()
{
    return Node::walkPath (getRootNode(), getHomePath(), false);
}

Path Repository::resolvePath (const Path& path, const Path& base) const
{
    auto homePath = getHomePath();
    homePath.makeAbsolute (homePath, base);

    auto resolved = path;
    resolved.makeAbsolute (homePath, base);
    return resolved;
}

} // namespace stuff

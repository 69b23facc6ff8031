#include "stuff/RepositoryRegistry.h"

#include "stuff/Browser.h"
#include "stuff/FilteredRows.h"
#include "stuff/Node.h"

#include <juce_events/juce_events.h>

namespace stuff
{

namespace
{
lube::ProgramWideInstance<RepositorySchemeRegistry, false> schemeRegistry;
lube::ProgramWideInstance<RepositoryRegistry, false> repositoryRegistry;
} // namespace

//==============================================================================
RepositorySchemeRegistry* RepositorySchemeRegistry::getInstance() { return schemeRegistry.get(); }

void RepositorySchemeRegistry::deleteInstance() { schemeRegistry.destroy(); }

void RepositorySchemeRegistry::getKeys (juce::StringArray& names) const
{
    std::vector<juce::String> keys;
    core::Registry<RepositoryScheme, juce::String, std::uint32_t>::getKeys (keys);
    names.clear();

    for (const auto& key : keys)
        names.add (key);
}

bool RepositorySchemeRegistry::isValidKey (const juce::String& name) { return isValidScheme (name); }

//==============================================================================
RepositoryRegistry* RepositoryRegistry::getInstance() { return repositoryRegistry.get(); }

void RepositoryRegistry::deleteInstance() { repositoryRegistry.destroy(); }

RepositoryRegistry::~RepositoryRegistry()
{
    // The last registered goes first; the registry no longer hears of its references.
    while (repositories.getCount() > 0)
    {
        auto repository = repositories.getAt (repositories.getCount() - 1);
        repository->clearOwner();
        forgetId (repository.get());
        repositories.remove (repository.get());
    }
}

core::Ref<Repository> RepositoryRegistry::getRepository (const RepositoryRoot& requested, bool open)
{
    auto* schemes = RepositorySchemeRegistry::getInstance();
    const auto scheme = schemes != nullptr ? schemes->getByKey (requested.scheme) : core::Ref<RepositoryScheme>();

    if (scheme == nullptr)
        return {};

    auto root = requested;

    if (scheme->hasDefaultAuthority() && root.authority.isEmpty())
        root.authority = scheme->getDefaultAuthority();

    auto repository = repositories.getByKey (root);

    if (repository == nullptr)
    {
        repository = scheme->createRepository();

        if (repository == nullptr)
            return {};

        repositories.addWithKey (root, ++lastId, repository.get());
        {
            const juce::ScopedLock sl (idsLock);
            ids[repository.get()] = lastId;
        }

        repository->setOwner (this);
    }

    if (open && ! repository->isOpen() && ! repository->open (root))
    {
        repository->clearOwner();
        forgetId (repository.get());
        repositories.remove (repository.get());
        return {};
    }

    return repository;
}

core::Ref<Repository> RepositoryRegistry::findExisting (const RepositoryRoot& root) const
{
    return repositories.getByKey (root);
}

void RepositoryRegistry::lastReferenceLeft (core::RefCounted* object)
{
    auto* repository = dynamic_cast<Repository*> (object);

    if (repository == nullptr)
        return;

    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();

    if (messageManager == nullptr || messageManager->isThisTheMessageThread())
    {
        repository->close();
        return;
    }

    // Released on a worker: the tree belongs to the message thread, so the close goes there.
    // The repository is found again by its number, since it may be gone by then.
    std::int64_t id = 0;

    {
        const juce::ScopedLock sl (idsLock);
        const auto found = ids.find (repository);

        if (found == ids.end())
            return;

        id = found->second;
    }

    juce::MessageManager::callAsync ([id]
                                     {
                                         if (auto* registry = RepositoryRegistry::getInstance())
                                             registry->closeIfUnused (id);
                                     });
}

void RepositoryRegistry::forgetId (const Repository* repository)
{
    const juce::ScopedLock sl (idsLock);
    ids.erase (repository);
}

void RepositoryRegistry::closeIfUnused (std::int64_t id)
{
    const auto repository = repositories.getById (id);

    // Nobody but the registry and this look-up holds it.
    if (repository != nullptr && repository->getReferenceCount() == 2)
        repository->close();
}

//==============================================================================
core::Ref<Repository> findRepository (const RepositoryRoot& root, bool open)
{
    auto* registry = RepositoryRegistry::getInstance();
    return registry != nullptr ? registry->getRepository (root, open) : core::Ref<Repository>();
}

core::Ref<Repository> findExistingRepository (const RepositoryRoot& root)
{
    auto* registry = RepositoryRegistry::getInstance();
    return registry != nullptr ? registry->findExisting (root) : core::Ref<Repository>();
}

core::Ref<Node> findNode (const Uri& address)
{
    if (! address.isValid())
        return {};

    const auto repository = findRepository (address.getRoot(), true);
    return repository != nullptr ? repository->findNode (address.getPath()) : core::Ref<Node>();
}

core::Ref<NodeRows> findNodeRows (const Uri& address)
{
    const auto node = findNode (address);
    return node != nullptr ? node->getRows() : core::Ref<NodeRows>();
}

core::Ref<Rows> findRows (const Uri& address, bool applyQuery)
{
    auto rows = findNodeRows (address);

    if (rows == nullptr || ! applyQuery || ! address.hasQuery())
        return rows;

    // A new view every call: the caller owns what it selects.
    core::Ref<FilteredRows> selected (new FilteredRows (rows));
    address.getQuery()->select (rows.get(), selected->getFilter());
    return selected;
}

core::Ref<Node> getRepositoryRootNode (const RepositoryRoot& root)
{
    const auto repository = findRepository (root, true);
    return repository != nullptr ? repository->getRootNode() : core::Ref<Node>();
}

core::Ref<Node> findNodeByNames (const RepositoryRoot& root, const juce::StringArray& names)
{
    auto node = getRepositoryRootNode (root);

    for (const auto& name : names)
    {
        if (node == nullptr)
            return {};

        node = node->getChild (name);
    }

    return node;
}

core::Ref<Node> findNodeByName (const RepositoryRoot& root, const juce::String& name)
{
    return findNodeByNames (root, juce::StringArray (name));
}

lube::Status locateNode (const Uri& address, core::Ref<Node>& node)
{
    if (address.isEmpty())
        return { 1, "OK" };

    core::Ref<Browser> browser (new Browser());

    if (! browser->cd (Uri (address.getRoot(), Path (Path::absolute))))
        return { 10, "OK" };

    auto found = browser->resolvePath (address.getPath(), false);

    if (found == nullptr)
        return { 2, "OK" };

    node = found;
    return { 0, "OK" };
}

bool isSameNode (const Uri& a, const Uri& b)
{
    core::Ref<Node> first, second;
    return locateNode (a, first).getCode() == 0 && locateNode (b, second).getCode() == 0 && first == second;
}

Uri canonicalUri (const Uri& address)
{
    if (address.getPath().isCanonical())
        return address;

    const auto repository = findRepository (address.getRoot(), false);

    if (repository == nullptr)
        return address;

    const auto path = repository->canonicalPath (address.getPath());

    if (address.hasQuery())
        return Uri (address.getRoot(), path, *address.getQuery());

    return Uri (address.getRoot(), path);
}

} // namespace stuff

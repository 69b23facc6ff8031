#include "stuff/RepositoryRegistry.h"

#include <algorithm>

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

core::Ref<RepositoryScheme> RepositorySchemeRegistry::getByKey (const juce::String& name) const
{
    const auto it = schemes.find (name);
    return it != schemes.end() ? it->second : core::Ref<RepositoryScheme>();
}

//==============================================================================
RepositoryRegistry* RepositoryRegistry::getInstance() { return repositoryRegistry.get(); }

void RepositoryRegistry::deleteInstance() { repositoryRegistry.destroy(); }

RepositoryRegistry::~RepositoryRegistry()
{
    while (! registrationOrder.empty())
    {
        repositories.erase (registrationOrder.back());
        registrationOrder.pop_back();
    }
}

core::Ref<Repository> RepositoryRegistry::getRepository (const RepositoryRoot& root, bool open)
{
    auto repository = findExisting (root);

    if (repository == nullptr)
    {
        auto* schemes = RepositorySchemeRegistry::getInstance();
        const auto scheme = schemes != nullptr ? schemes->getByKey (root.scheme) : core::Ref<RepositoryScheme>();

        if (scheme == nullptr)
            return {};

        repository = core::Ref<Repository> (scheme->createRepository());

        if (repository == nullptr)
            return {};

        repositories[root] = repository;
        registrationOrder.push_back (root);
    }

    if (open && ! repository->isOpen() && ! repository->open (root))
    {
        repositories.erase (root);
        registrationOrder.erase (std::remove (registrationOrder.begin(), registrationOrder.end(), root),
                                 registrationOrder.end());
        return {};
    }

    return repository;
}

core::Ref<Repository> RepositoryRegistry::findExisting (const RepositoryRoot& root) const
{
    const auto it = repositories.find (root);
    return it != repositories.end() ? it->second : core::Ref<Repository>();
}

//==============================================================================
core::Ref<Repository> findRepository (const RepositoryRoot& root, bool open)
{
    auto* registry = RepositoryRegistry::getInstance();
    return registry != nullptr ? registry->getRepository (root, open) : core::Ref<Repository>();
}

} // namespace stuff

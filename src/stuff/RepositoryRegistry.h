#pragma once

#include "stuff/Repository.h"
#include "stuff/RepositoryRoot.h"
#include "stuff/RepositoryScheme.h"

#include "core/Ref.h"
#include "lube/ProgramWideInstance.h"

#include <map>
#include <vector>

namespace stuff
{

/** The program's repository schemes by name. Created on first use under a lock of its own,
    deleted by the program's teardown, and not created again after that (getInstance then
    answers null). Message thread, except getInstance. Not copyable. */
class RepositorySchemeRegistry
{
public:
    static RepositorySchemeRegistry* getInstance();

    /** Releases the schemes. */
    static void deleteInstance();

    /** Makes a scheme of class S and registers it under the name; a name already registered
        keeps its scheme, which is answered instead. */
    template <class S>
    core::Ref<RepositoryScheme> registerScheme (const juce::String& name)
    {
        if (auto existing = getByKey (name))
            return existing;

        core::Ref<RepositoryScheme> scheme (new S());
        schemes[name] = scheme;
        return scheme;
    }

    /** The scheme registered under the name (case-sensitive), or null. */
    core::Ref<RepositoryScheme> getByKey (const juce::String& name) const;

private:
    friend class lube::ProgramWideInstance<RepositorySchemeRegistry, false>;

    RepositorySchemeRegistry() = default;
    ~RepositorySchemeRegistry() = default;

    std::map<juce::String, core::Ref<RepositoryScheme>> schemes;

    JUCE_DECLARE_NON_COPYABLE (RepositorySchemeRegistry)
};

/** The repositories that exist, by root: each is made through its scheme the first time an
    address names it and stays registered until the registry goes. Created on first use under
    a lock of its own, deleted by the program's teardown, and not created again after that.
    Message thread, except getInstance. Not copyable. */
class RepositoryRegistry
{
public:
    static RepositoryRegistry* getInstance();

    /** Releases the repositories, the last registered first; one that nobody else holds is
        destroyed. */
    static void deleteInstance();

    /** The repository registered under the root, made through the root's scheme when there is
        none (null when the scheme is not registered). With open set, it is opened when it is
        not; a repository that fails to open is taken out of the registry again and the answer
        is null. */
    core::Ref<Repository> getRepository (const RepositoryRoot& root, bool open);

    /** The repository registered under the root, or null; never makes one. */
    core::Ref<Repository> findExisting (const RepositoryRoot& root) const;

private:
    friend class lube::ProgramWideInstance<RepositoryRegistry, false>;

    RepositoryRegistry() = default;
    ~RepositoryRegistry();

    std::map<RepositoryRoot, core::Ref<Repository>> repositories;
    std::vector<RepositoryRoot> registrationOrder;

    JUCE_DECLARE_NON_COPYABLE (RepositoryRegistry)
};

/** The repository registered for the root, made (and opened, with open set) when needed;
    null when it cannot be, or once the registry is gone. */
core::Ref<Repository> findRepository (const RepositoryRoot& root, bool open);

} // namespace stuff

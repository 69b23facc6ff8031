#pragma once

#include "stuff/Repository.h"
#include "stuff/RepositoryRoot.h"
#include "stuff/RepositoryScheme.h"
#include "stuff/Uri.h"

#include "core/Ref.h"
#include "core/Registry.h"
#include "lube/Command.h"
#include "lube/ProgramWideInstance.h"

#include <cstdint>
#include <map>

namespace stuff
{

class Node;
class NodeRows;
class Rows;

/** The program's repository schemes by name, in registration order. Created on first use under
    a lock of its own, deleted by the program's teardown, and not created again after that
    (getInstance then answers null). Message thread, except getInstance. Not copyable. */
class RepositorySchemeRegistry : public core::Registry<RepositoryScheme, juce::String, std::uint32_t>
{
public:
    static RepositorySchemeRegistry* getInstance();

    /** Releases the schemes. */
    static void deleteInstance();

    /** Makes a scheme of class S and registers it under the name with the next id; a name
        already registered keeps its scheme, which is answered instead. */
    template <class S>
    core::Ref<RepositoryScheme> registerScheme (const juce::String& name)
    {
        if (auto existing = getByKey (name))
            return existing;

        core::Ref<RepositoryScheme> scheme (new S());
        addWithKey (name, ++lastId, scheme.get());
        return scheme;
    }

    /** Every registered name, in name order. */
    void getKeys (juce::StringArray& names) const;

    /** A letter followed by letters, digits, "_" or "-". */
    static bool isValidKey (const juce::String& name);

private:
    friend class lube::ProgramWideInstance<RepositorySchemeRegistry, false>;

    RepositorySchemeRegistry() = default;
    ~RepositorySchemeRegistry() override = default;

    std::uint32_t lastId = 0;

    JUCE_DECLARE_NON_COPYABLE (RepositorySchemeRegistry)
};

/** The repositories that exist, by root, in registration order. Each is made through its
    scheme the first time an address names it, and closed as soon as only the registry holds it
    (it stays registered, closed, and opens again on the next look-up that asks to open).

    A release that leaves only the registry's reference may happen on any thread (a worker that
    drops a command's rows); the close then runs later on the message thread, never on the
    worker.

    Created on first use under a lock of its own, deleted by the program's teardown (the
    repositories released, the last registered first), and not created again after that.
    Message thread, except getInstance. Not copyable. */
class RepositoryRegistry : public core::RefCountedOwner
{
public:
    static RepositoryRegistry* getInstance();

    static void deleteInstance();

    /** The repository registered under the root, made through the root's scheme when there is
        none (null when the scheme is not registered). With open set, it is opened when it is
        not; a repository that fails to open is taken out of the registry again and the answer
        is null. */
    core::Ref<Repository> getRepository (const RepositoryRoot& root, bool open);

    /** The repository registered under the root, or null; never makes one. */
    core::Ref<Repository> findExisting (const RepositoryRoot& root) const;

    /** The number of registered repositories. */
    int getNumRepositories() const noexcept { return static_cast<int> (repositories.getCount()); }

    /** Closes a repository down to the registry's reference. */
    void lastReferenceLeft (core::RefCounted* object) override;

private:
    friend class lube::ProgramWideInstance<RepositoryRegistry, false>;

    RepositoryRegistry() = default;
    ~RepositoryRegistry() override;

    void closeIfUnused (std::int64_t id);
    void forgetId (const Repository* repository);

    core::Registry<Repository, RepositoryRoot, std::int64_t> repositories;
    // Read by workers whose release left only the registry's reference.
    juce::CriticalSection idsLock;
    std::map<const Repository*, std::int64_t> ids;
    std::int64_t lastId = 0;

    JUCE_DECLARE_NON_COPYABLE (RepositoryRegistry)
};

/** getRepository of the registry; null once the registry is gone. */
core::Ref<Repository> findRepository (const RepositoryRoot& root, bool open);

/** findExisting of the registry; null once the registry is gone. */
core::Ref<Repository> findExistingRepository (const RepositoryRoot& root);

/** The node a valid address names, its repository found (made and opened when needed) through
    the registry; null otherwise. */
core::Ref<Node> findNode (const Uri& address);

/** The unfiltered rows of findNode, or null. */
core::Ref<NodeRows> findNodeRows (const Uri& address);

/** The node's rows; with applyQuery and a valid query, the rows the query selects. */
core::Ref<Rows> findRows (const Uri& address, bool applyQuery);

/** The root node of the repository, opened when needed; null without one. */
core::Ref<Node> getRepositoryRootNode (const RepositoryRoot& root);

/** From the root node, the child of each name in turn; null at the first that is missing. */
core::Ref<Node> findNodeByNames (const RepositoryRoot& root, const juce::StringArray& names);
core::Ref<Node> findNodeByName (const RepositoryRoot& root, const juce::String& name);

/** Resolves the address through a browser. Code 1: the empty address; code 10: the
    repository cannot be entered; code 2: no node at the path; code 0: found (stored in node).
    The message is "OK" in every case: read the code. */
lube::Status locateNode (const Uri& address, core::Ref<Node>& node);

/** Both addresses are located and give the same node. */
bool isSameNode (const Uri& a, const Uri& b);

/** The address with its path made canonical by its repository (when there is one), its valid
    query kept. */
Uri canonicalUri (const Uri& address);

} // namespace stuff

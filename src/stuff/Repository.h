#pragma once

#include "stuff/RepositoryRoot.h"

#include "lube/Object.h"

namespace stuff
{

/** One browsable tree (the collection database, a drive, an imported library), opened for a
    scheme and authority pair and registered under it (see RepositoryRegistry).

    For now the open state and the root; the node tree comes with the nodes. A subclass opens
    and closes its data through the two protected operations. Message thread. Not copyable. */
class Repository : public lube::Object
{
public:
    Repository() = default;

    /** Does not close: the registry or the last holder closes an open repository first. */
    ~Repository() override;

    /** Opens the subclass's data for the root's authority and keeps the root; true when it
        opened. Open for that root already: true at once; open for another: closed first. A
        failed opening leaves the repository closed, with its former root. */
    bool open (const RepositoryRoot& newRoot);

    /** Asks the subclass whether it may close (prepareToClose), then releases its data and
        clears the authority; answers prepareToClose's answer. Closed already: true. */
    bool close();

    bool isOpen() const noexcept { return opened; }

    const RepositoryRoot& getRoot() const noexcept { return root; }
    const juce::String& getScheme() const noexcept { return root.scheme; }
    const juce::String& getAuthority() const noexcept { return root.authority; }

protected:
    /** Builds the subclass's data for the authority; true on success. */
    virtual bool open (const juce::String& authority) = 0;

    /** Whether the repository may close now; true here. */
    virtual bool prepareToClose() { return true; }

    /** Releases what open built. */
    virtual void doClose() = 0;

private:
    RepositoryRoot root;
    bool opened = false;

    JUCE_DECLARE_NON_COPYABLE (Repository)
};

} // namespace stuff

#pragma once

#include "core/RefCounted.h"

#include <juce_core/juce_core.h>

namespace stuff
{

class Repository;

/** Knows how to make one kind of repository; registered under its scheme name, so that an
    address of that scheme can be opened. Not copyable. */
class RepositoryScheme : public virtual core::RefCounted
{
public:
    RepositoryScheme() = default;
    ~RepositoryScheme() override = default;

    /** When true, an empty authority in a looked-up root becomes getDefaultAuthority. */
    virtual bool hasDefaultAuthority() const { return false; }
    virtual juce::String getDefaultAuthority() const { return {}; }

    /** Whether the repository editor shows its tools for a node that can have children. */
    virtual bool showsNodeTools() const { return true; }
    /** Whether the tree shows the root item while the browser stands at the root node. */
    virtual bool showsRootNode() const { return false; }

    /** The translated name shown to the user ("Database"). */
    virtual juce::String getDisplayName() const { return juce::translate (getName()); }

    /** The scheme text ("database-tracks"). */
    virtual juce::String getName() const = 0;

    /** A new repository of this kind, not open yet; the caller takes the first reference. */
    virtual Repository* createRepository() const = 0;

private:
    JUCE_DECLARE_NON_COPYABLE (RepositoryScheme)
};

} // namespace stuff

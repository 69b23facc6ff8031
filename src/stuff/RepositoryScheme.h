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

    /** The scheme text ("database-tracks"). */
    virtual juce::String getName() const = 0;

    /** A new repository of this kind, not open yet; the caller takes the first reference. */
    virtual Repository* createRepository() const = 0;

private:
    JUCE_DECLARE_NON_COPYABLE (RepositoryScheme)
};

} // namespace stuff

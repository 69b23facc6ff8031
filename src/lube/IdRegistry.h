#pragma once

#include "lube/Id.h"

#include <juce_core/juce_core.h>

#include <map>

namespace lube
{

/** The program-wide dictionary between property names ("status", "name", ...) and the ids that
    rows and tracks use for them. Filled during start-up on the message thread, only read
    afterwards; registrations never fail and never check for conflicts. */
class IdRegistry
{
public:
    IdRegistry() = default;

    IdRegistry (const IdRegistry&) = delete;
    IdRegistry& operator= (const IdRegistry&) = delete;

    /** The program-wide registry, created on first use (also again after a deletion). */
    static IdRegistry* getInstance();
    static void deleteInstance();

    /** Maps the id to the name and the name to the id; the other direction's earlier entries
        stay. */
    void add (const juce::String& name, Id id);

    /** The invalid id when the name was never registered. */
    Id getId (const juce::String& name) const;
    /** The empty text when the id was never registered. */
    juce::String getName (Id id) const;

private:
    std::map<Id, juce::String> namesById;
    std::map<juce::String, Id> idsByName;
};

} // namespace lube

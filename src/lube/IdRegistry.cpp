#include "lube/IdRegistry.h"

#include "lube/ProgramWideInstance.h"

namespace lube
{

namespace
{
ProgramWideInstance<IdRegistry, true>& programWideIdRegistry()
{
    static ProgramWideInstance<IdRegistry, true> holder;
    return holder;
}
} // namespace

IdRegistry* IdRegistry::getInstance()
{
    return programWideIdRegistry().get();
}

void IdRegistry::deleteInstance()
{
    programWideIdRegistry().destroy();
}

void IdRegistry::add (const juce::String& name, Id id)
{
    namesById.insert_or_assign (id, name);
    idsByName.insert_or_assign (name, id);
}

Id IdRegistry::getId (const juce::String& name) const
{
    const auto it = idsByName.find (name);
    return it != idsByName.end() ? it->second : Id();
}

juce::String IdRegistry::getName (Id id) const
{
    const auto it = namesById.find (id);
    return it != namesById.end() ? it->second : juce::String();
}

} // namespace lube

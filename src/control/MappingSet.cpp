#include "control/MappingSet.h"

#include "control/ControlCenter.h"
#include "control/Modifiers.h"

namespace control
{

EventMappingSet::EventMappingSet (ControlCenter* centre)
    : controlCenter (centre),
      output (addOutput ("output", new ControlCommandPin (this)))
{
}

void EventMappingSet::notifyChanged()
{
    struct Changed final : core::Notification<EventMappingSet, EventMappingSetListener>
    {
        void call (EventMappingSet* s, EventMappingSetListener* l) const override { l->mappingSetChanged (s); }
    };
    notify (this, Changed());
}

EventMapping EventMappingSet::makeMappingFor (const ControlAddress& address) const
{
    EventMapping mapping;
    mapping.addCommand (ControlCommand (address, ControlAction()));

    if (controlCenter != nullptr && controlCenter->getGroup (address).isNotEmpty())
        mapping.expandToGroup (*controlCenter);

    return mapping;
}

void EventMappingSet::commandSink (const ControlCommand& command, EventMappingSet& set)
{
    set.output->setCommand (command, true);

    if (set.controlCenter != nullptr)
    {
        Modifiers modifiers;
        set.controlCenter->perform (command, modifiers);
    }
}

void OutputMappingSet::sendEventSet (const juce::String&, const juce::var&) {}

} // namespace control

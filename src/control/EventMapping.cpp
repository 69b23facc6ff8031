#include "control/EventMapping.h"

#include "control/ControlCenter.h"

namespace control
{

EventMapping::EventMapping (const EventMapping& other) : commands (other.commands)
{
    for (const auto& event : other.events)
        addEvent (*event);
}

EventMapping& EventMapping::operator= (const EventMapping& other)
{
    if (this != &other)
    {
        EventMapping copy (other);
        *this = std::move (copy);
    }

    return *this;
}

void EventMapping::addEvent (const Event& event)
{
    events.emplace_back (event.clone());
}

void EventMapping::addEvent (std::unique_ptr<Event> event)
{
    if (event != nullptr)
        addEvent (*event);
}

void EventMapping::clear()
{
    events.clear();
    commands.clear();
}

bool EventMapping::isModifierMapping() const
{
    return commands.front().getAddress().getSpace() == ControlAddress::modifierSpace;
}

bool EventMapping::getAuxiliaryFlag (const ControlCenter& centre) const
{
    return centre.getAuxiliaryFlag (commands.front());
}

bool EventMapping::hasGroup (const ControlCenter& centre) const
{
    return centre.getGroup (commands.front().getAddress()).isNotEmpty();
}

juce::String EventMapping::getControlName (const ControlCenter& centre) const
{
    return centre.getDisplayName (commands.front().getAddress());
}

void EventMapping::expandToGroup (const ControlCenter& centre)
{
    const auto address = commands.front().getAddress();
    const auto group = centre.getGroup (address);
    const auto instance = address.getInstance();
    commands.clear();

    for (const auto& member : centre.listControlAddressesOfGroup (group, instance))
        commands.emplace_back (member, ControlAction());
}

bool EventMapping::operator< (const EventMapping& other) const
{
    if (commands.size() != other.commands.size())
        return commands.size() < other.commands.size();

    if (commands.empty())
        return false;

    return commands.front().less (other.commands.front());
}

} // namespace control

#include "control/Controllable.h"

#include "control/Modifiers.h"

#include <atomic>

namespace control
{

namespace
{
std::atomic<int> liveControllables{0};
} // namespace

Controllable::Controllable() noexcept
{
    liveControllables.fetch_add (1, std::memory_order_relaxed);
}

Controllable::~Controllable()
{
    liveControllables.fetch_sub (1, std::memory_order_relaxed);
}

int Controllable::getNumLiveControllables() noexcept
{
    return liveControllables.load (std::memory_order_relaxed);
}

juce::ApplicationCommandTarget* Controllable::getNextCommandTarget()
{
    return getNextControllable();
}

void Controllable::getAllCommands (juce::Array<juce::CommandID>& commands)
{
    const auto count = getNumControls();

    for (int i = 0; i < count; ++i)
    {
        ControlDescription description;
        if (!getControlDescription (i, description))
            continue;

        const auto& address = description.address;
        if (address.getSpace() == ControlAddress::applicationSpace && address.getLevel() == 1)
            commands.add (static_cast<juce::CommandID> (address.getPayloadWord()));
    }
}

void Controllable::getCommandInfo (juce::CommandID commandId, juce::ApplicationCommandInfo& info)
{
    ControlDescription description;
    if (describe (ControlAddress::makeApplication (static_cast<std::uint32_t> (commandId)), description))
    {
        info.shortName = description.name;
        info.description = description.description;
        info.categoryName = description.category;
        info.flags = description.toCommandFlags (info.flags);
    }

    commandInfoFilled (commandId, info);
}

bool Controllable::perform (const juce::ApplicationCommandTarget::InvocationInfo& invocation)
{
    if (!isEnabled())
        return false;

    const ControlCommand command (ControlAddress::makeApplication (static_cast<std::uint32_t> (invocation.commandID)),
                                  ControlAction::getTrigger());
    const Modifiers noModifiers;
    return perform (command, noModifiers);
}

} // namespace control

#include "control/ControlCenter.h"

#include <algorithm>

namespace control
{

namespace
{
// The centre's own chain walks give up after this many hops, as the walk of perform does.
constexpr int maximumHops = 100;

// The live centres, oldest first: the oldest is the program's (tests and tools may make more).
std::vector<ControlCenter*>& liveCentres()
{
    static std::vector<ControlCenter*> centres;
    return centres;
}

// Addresses that name a control through a pattern instance are registered under instance 1.
ControlAddress registryAddressOf (const ControlAddress& address) noexcept
{
    auto copy = address;

    if (copy.getSpace() == ControlAddress::controlSpace)
    {
        const auto instance = copy.getInstance();
        if (instance == 0 || instance == ControlAddress::currentByte || instance == ControlAddress::allByte)
            copy.setInstance (1);
    }

    return copy;
}

// A routed control follows the active device, so it takes actions only through the pattern
// that covers all of them; with a concrete instance it only reports.
void applyRoutedRule (ControlDescription& description, const ControlAddress& asked) noexcept
{
    if (description.routed && asked.getSpace() == ControlAddress::controlSpace &&
        asked.getInstance() != ControlAddress::allByte)
        description.direction = ControlDescription::output;
}
} // namespace

ControlCenter::ControlCenter() : commandManager (std::make_unique<juce::ApplicationCommandManager>())
{
    modifiers.addListener (this);
    registers.addListener (this);

    liveCentres().push_back (this);
}

ControlCenter::~ControlCenter()
{
    auto& centres = liveCentres();
    centres.erase (std::remove (centres.begin(), centres.end(), this), centres.end());

    modifiers.removeListener (this);
    registers.removeListener (this);

    cancelPendingUpdate();
    for (const auto& timer : takeOverTimers)
        stopTimer (timer.timerId);
}

ControlCenter* ControlCenter::getInstance() noexcept
{
    const auto& centres = liveCentres();
    return centres.empty() ? nullptr : centres.front();
}

//==================================================================================================
void ControlCenter::setHead (Controllable* head)
{
    chainHead = head;
    commandManager->setFirstCommandTarget (head);
}

void ControlCenter::registerControls (const Controllable& controllable)
{
    const auto count = controllable.getNumControls();

    for (int i = 0; i < count; ++i)
    {
        ControlDescription description;
        if (!controllable.getControlDescription (i, description))
            continue;

        applyRoutedRule (description, description.address);

        const auto& address = description.address;
        if (address.getSpace() == ControlAddress::applicationSpace && address.getLevel() == 1)
        {
            juce::ApplicationCommandInfo info (static_cast<juce::CommandID> (address.getPayloadWord()));
            info.setInfo (description.name, description.description, description.category,
                          description.toCommandFlags (0));
            commandManager->registerCommand (info);
        }

        registry.add (std::move (description));
    }
}

void ControlCenter::registerCommands (juce::ApplicationCommandTarget& target)
{
    commandManager->registerAllCommandsForTarget (&target);
}

void ControlCenter::unregisterCategory (const juce::String& category)
{
    registry.removeIf ([&category] (const ControlDescription& entry) { return entry.category == category; });
}

bool ControlCenter::defineModifier (int index, const juce::String& name, const juce::String& displayName,
                                    std::int32_t valueType)
{
    return modifiers.define (index, name, displayName, valueType);
}

bool ControlCenter::defineRegister (int index, const juce::String& name, const juce::String& displayName,
                                    std::int32_t valueType)
{
    return registers.define (index, name, displayName, valueType);
}

void ControlCenter::resetModifier (int index)
{
    if (index < 1 || index > NamedValueTable::numEntries)
        return;

    const Modifiers noModifiers;
    modifiers.performAction (
        ControlCommand (ControlAddress::makeModifier (static_cast<std::uint8_t> (index)), ControlAction::getReset()),
        noModifiers);
}

void ControlCenter::addModifiersListener (Modifiable* listener)
{
    modifiers.addListener (listener);
}

void ControlCenter::removeModifiersListener (Modifiable* listener)
{
    modifiers.removeListener (listener);
}

void ControlCenter::addControllerMapping (const core::Ref<ControllerMapping>& mapping)
{
    if (mapping != nullptr)
        controllerMappings[mapping->getKind()].push_back (mapping);
}

core::Ref<ControllerMapping> ControlCenter::getControllerMapping (int kind, int index) const
{
    const auto found = controllerMappings.find (kind);
    if (found == controllerMappings.end() || index < 0 || index >= static_cast<int> (found->second.size()))
        return {};
    return found->second[static_cast<size_t> (index)];
}

int ControlCenter::countControllerMappings (int kind) const
{
    const auto found = controllerMappings.find (kind);
    return found != controllerMappings.end() ? static_cast<int> (found->second.size()) : 0;
}

void ControlCenter::removeAllControllerMappings()
{
    controllerMappings.clear();
}

//==================================================================================================
bool ControlCenter::perform (const ControlCommand& command, const Modifiers& modifierState)
{
    const auto& address = command.getAddress();

    switch (address.getSpace())
    {
    case ControlAddress::applicationSpace:
    {
        juce::ApplicationCommandTarget* target = chainHead;
        if (target == nullptr)
            target = commandManager->findDefaultComponentTarget();
        if (target == nullptr)
            target = juce::JUCEApplication::getInstance();
        if (target == nullptr)
            return false;

        return target->invoke (
            juce::ApplicationCommandTarget::InvocationInfo (static_cast<juce::CommandID> (address.getPayloadWord())),
            false);
    }

    case ControlAddress::modifierSpace:
        return modifiers.perform (command, modifierState);

    case ControlAddress::registerSpace:
        return registers.perform (command, modifierState);

    case ControlAddress::controlSpace:
        return chainHead != nullptr && chainHead->perform (command, modifierState);

    default:
        return false;
    }
}

bool ControlCenter::performAction (const ControlCommand& command, const Modifiers& modifierState)
{
    return modifiers.performAction (command, modifierState);
}

int ControlCenter::getNumControls() const
{
    return modifiers.getNumControls() + registers.getNumControls() + registry.size();
}

bool ControlCenter::getControlDescription (int index, ControlDescription& description) const
{
    if (index < 0)
        return false;

    const auto numModifiers = modifiers.getNumControls();
    if (index < numModifiers)
        return modifiers.getControlDescription (index, description);
    index -= numModifiers;

    const auto numRegisters = registers.getNumControls();
    if (index < numRegisters)
        return registers.getControlDescription (index, description);
    index -= numRegisters;

    if (index >= registry.size())
        return false;

    description = registry[index];
    return true;
}

bool ControlCenter::describe (const ControlAddress& address, ControlDescription& description) const
{
    if (modifiers.describe (address, description) || registers.describe (address, description))
        return true;

    const auto index = registry.find (registryAddressOf (address));
    if (index < 0)
        return false;

    description = registry[index];
    description.address = address;
    applyRoutedRule (description, address);
    return true;
}

const Controllable* ControlCenter::findReader (const ControlAddress& address, ControlValue& value) const
{
    const Controllable* current = chainHead;

    for (int hops = 0; current != nullptr && current != this && hops <= maximumHops; ++hops)
    {
        if (current->getValue (address, value))
            return current;

        current = current->getNextControllable();
    }

    return nullptr;
}

bool ControlCenter::getValue (const ControlAddress& address, ControlValue& value) const
{
    if (modifiers.getValue (address, value) || registers.getValue (address, value))
        return true;

    const auto* reader = findReader (address, value);
    return reader != nullptr && reader->getEnabledFlag();
}

bool ControlCenter::isOwnerEnabled (const ControlAddress& address) const
{
    ControlValue value;
    if (modifiers.getValue (address, value) || registers.getValue (address, value))
        return true;

    const auto* reader = findReader (address, value);
    return reader != nullptr && reader->isEnabled();
}

std::int32_t ControlCenter::getValueType (const ControlAddress& address) const
{
    ControlDescription description;
    return describe (address, description) ? description.valueType : ControlValue::emptyType;
}

juce::String ControlCenter::getDisplayName (const ControlAddress& address) const
{
    ControlDescription description;
    if (!describe (address, description))
        return {};
    return description.description.isNotEmpty() ? description.description : description.name;
}

bool ControlCenter::getAuxiliaryFlag (const ControlCommand& command) const
{
    ControlDescription description;
    return describe (command.getAddress(), description) && description.auxiliary;
}

juce::String ControlCenter::getGroup (const ControlAddress& address) const
{
    const auto index = registry.find (registryAddressOf (address));
    return index >= 0 ? registry[index].group : juce::String();
}

} // namespace control

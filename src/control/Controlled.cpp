#include "control/Controlled.h"

#include "control/ControlCenter.h"

namespace control
{

namespace
{
// The chain walk asks the first object and at most this many behind it, so that a chain
// closed on itself somewhere past its head still ends.
constexpr int maximumHops = 100;

// Without a control centre there is no take-over to apply: the action goes straight through.
void applyNormalPlainly (NormalValueControl& control, const ControlCommand& command, ControlValue& value)
{
    control.getValue (value);
    command.getAction().apply (value);
    control.setValue (value);
}
} // namespace

Controlled::Controlled (Controllable* nextControllable) : nextLink (nextControllable) {}

Controlled::~Controlled() = default;

void Controlled::setOwnerInfo (std::uint8_t family, std::uint8_t instance, const juce::String& name)
{
    ownerFamily = family;
    ownerInstance = instance;
    ownerName = name;
}

void Controlled::getOwnerInfo (std::uint8_t& family, std::uint8_t& instance, juce::String& name) const
{
    family = ownerFamily;
    instance = ownerInstance;
    name = ownerName;
}

ControlAddress Controlled::addControl (const core::Ref<Control>& control, std::uint8_t controlByte,
                                       const juce::String& name, const juce::String& description,
                                       std::int32_t direction, bool hidden)
{
    ControlDescription entry (ControlAddress (ownerFamily, ownerInstance, 0, controlByte), name);
    entry.description = description;
    entry.direction = direction;
    entry.hidden = hidden;
    entry.valueType = control != nullptr ? control->getValueType() : ControlValue::emptyType;
    entry.value = ControlValue::makeOfType (entry.valueType);
    entry.category = ownerName;
    entry.control = control;

    const auto address = entry.address;
    table.add (std::move (entry));
    return address;
}

ControlAddress Controlled::addControl (std::uint8_t controlByte, const juce::String& name,
                                       const juce::String& description, const core::Ref<Control>& control)
{
    ControlDescription entry (ControlAddress (ownerFamily, ownerInstance, 0, controlByte), name);
    entry.description = description;
    entry.valueType = ControlValue::triggerType;
    entry.value = ControlValue::makeTrigger();
    entry.category = ownerName;
    entry.control = control;

    const auto address = entry.address;
    table.add (std::move (entry));
    return address;
}

ControlAddress Controlled::addApplicationCommand (const juce::ApplicationCommandInfo& info)
{
    ControlDescription entry (ControlAddress::makeApplication (static_cast<std::uint32_t> (info.commandID)),
                              info.shortName);
    entry.description = info.description;
    entry.category = info.categoryName == "Video" ? "Video" : "Application";
    entry.setFromCommandFlags (info.flags);
    entry.valueType = ControlValue::triggerType;
    entry.value = ControlValue::makeTrigger();
    entry.control = new ApplicationTriggerInputControl (*this, info.commandID);

    const auto address = entry.address;
    table.add (std::move (entry));
    return address;
}

int Controlled::getNumControls() const
{
    return table.size();
}

bool Controlled::getControlDescription (int index, ControlDescription& description) const
{
    if (index < 0 || index >= table.size())
        return false;

    description = table[index];
    return true;
}

bool Controlled::perform (const ControlCommand& command, const Modifiers& modifierState)
{
    Controllable* current = this;

    for (int hops = 0; current != nullptr;)
    {
        ControlDescription description;
        description.enabled = false;
        current->describe (command.getAddress(), description);

        if (current->isEnabled() && description.enabled && current->performAction (command, modifierState))
            return true;

        current = current->getNextControllable();
        if (++hops > maximumHops || current == this)
            return false;
    }

    return false;
}

bool Controlled::performAction (const ControlCommand& command, const Modifiers&)
{
    if (!isEnabled())
        return false;

    const auto index = table.find (command.getAddress());
    if (index < 0)
        return false;

    // Held for the call: the owner may rebuild its table from inside a setter.
    const auto control = table[index].control;

    if (auto* normalControl = dynamic_cast<NormalValueControl*> (control.get()))
    {
        auto value = table[index].value;

        if (auto* centre = ControlCenter::getInstance())
            centre->applyNormalWithTakeOver (*normalControl, command, value);
        else
            applyNormalPlainly (*normalControl, command, value);

        if (index < table.size() && table[index].control == control)
            table[index].value = value;
        return true;
    }

    auto value = table[index].value;
    if (!getValue (command.getAddress(), value))
        value = ControlValue::makeOfType (table[index].valueType);

    command.getAction().apply (value);
    table[index].value = value;

    // The input side hears every action, also one that left the value as it was: a repeated
    // "set" from a controller is the user's request to apply it again.
    if (control != nullptr)
        if (auto* input = control->getInputSide())
            input->setValue (value);

    return true;
}

bool Controlled::describe (const ControlAddress& address, ControlDescription& description) const
{
    const auto index = table.find (address);
    if (index < 0)
        return false;

    description = table[index];
    if (!isEnabled())
        description.enabled = false;
    return true;
}

bool Controlled::getValue (const ControlAddress& address, ControlValue& value) const
{
    const auto index = table.find (address);
    if (index < 0)
        return false;

    const auto& entry = table[index];

    if (entry.control != nullptr)
    {
        if (const auto* output = entry.control->getOutputSide())
        {
            output->getValue (value);
            return true;
        }
    }

    if (entry.valueType == ControlValue::triggerType)
    {
        value = ControlValue::makeTrigger();
        return true;
    }

    return false;
}

} // namespace control

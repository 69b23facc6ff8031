#include "control/NamedValueTable.h"

namespace control
{

namespace
{
// v - 8 * floor (v / 8), in 0 to 7 for every v, negative ones included.
std::int32_t wrapToEight (std::int32_t v) noexcept
{
    return static_cast<std::int32_t> (static_cast<std::uint32_t> (v) & 7u);
}
} // namespace

NamedValueTable::NamedValueTable (std::int32_t addressSpace, const char* categoryName,
                                  std::int32_t wrappedType) noexcept
    : space (addressSpace), category (categoryName), wrapped (wrappedType)
{
}

bool NamedValueTable::define (int index, const juce::String& name, const juce::String& displayName,
                              std::int32_t valueType)
{
    if (index < 1 || index > numEntries)
        return false;

    auto& entry = entries[static_cast<size_t> (index - 1)];
    entry.name = name;
    entry.value = ControlValue::makeOfType (valueType);
    entry.displayName = displayName;
    return true;
}

int NamedValueTable::getNumDefined() const noexcept
{
    int count = 0;
    for (const auto& entry : entries)
        if (entry.isDefined())
            ++count;
    return count;
}

bool NamedValueTable::getDescription (int n, ControlDescription& description) const
{
    if (n < 0)
        return false;

    for (int index = 1; index <= numEntries; ++index)
    {
        if (!entries[static_cast<size_t> (index - 1)].isDefined())
            continue;

        if (n-- == 0)
        {
            fill (index, description);
            return true;
        }
    }

    return false;
}

bool NamedValueTable::describe (const ControlAddress& address, ControlDescription& description) const
{
    // Looked up by index rather than as the (k - 1)-th defined entry, which is the same entry
    // only while the defined entries run from 1 without a gap.
    const auto index = indexOf (address);
    if (index == 0 || !entries[static_cast<size_t> (index - 1)].isDefined())
        return false;

    fill (index, description);
    return true;
}

bool NamedValueTable::getValue (const ControlAddress& address, ControlValue& value) const
{
    const auto index = indexOf (address);
    if (index == 0)
        return false;

    value = entries[static_cast<size_t> (index - 1)].value;
    return true;
}

int NamedValueTable::apply (const ControlCommand& command)
{
    const auto index = indexOf (command.getAddress());
    if (index == 0)
        return 0;

    auto& value = entries[static_cast<size_t> (index - 1)].value;
    if (!command.getAction().apply (value))
        return 0;

    if (value.getType() == wrapped)
    {
        if (wrapped == ControlValue::modifierType)
            value.setModifier (wrapToEight (value.getInteger()));
        else
            value.setInteger (wrapToEight (value.getInteger()));
    }

    return index;
}

std::vector<ControlAddress> NamedValueTable::getDefinedAddresses() const
{
    std::vector<ControlAddress> addresses;
    for (int index = 1; index <= numEntries; ++index)
        if (entries[static_cast<size_t> (index - 1)].isDefined())
            addresses.push_back (makeAddress (index));
    return addresses;
}

ControlAddress NamedValueTable::makeAddress (int index) const noexcept
{
    const auto number = static_cast<std::uint8_t> (index);
    return space == ControlAddress::modifierSpace ? ControlAddress::makeModifier (number)
                                                  : ControlAddress::makeRegister (number);
}

int NamedValueTable::indexOf (const ControlAddress& address) const noexcept
{
    if (address.getSpace() != space)
        return 0;

    const auto word = address.getPayloadWord();
    return word >= 1 && word <= static_cast<std::uint32_t> (numEntries) ? static_cast<int> (word) : 0;
}

void NamedValueTable::fill (int index, ControlDescription& description) const
{
    const auto& entry = entries[static_cast<size_t> (index - 1)];

    description.address = makeAddress (index);
    description.name = entry.name;
    description.description = entry.displayName;
    description.category = category;
    description.valueType = entry.value.getType();
    // Both directions: mappings set these values and read them back as states.
    description.direction = ControlDescription::input | ControlDescription::output;
}

bool NamedValueSpace::performAction (const ControlCommand& command, const Modifiers&)
{
    const auto index = table.apply (command);
    if (index == 0)
        return false;

    const auto value = table.getEntryValue (index);
    entryChanged (static_cast<std::uint8_t> (index), value);
    return true;
}

} // namespace control

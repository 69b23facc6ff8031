#include "control/ControlDescription.h"

namespace control
{

namespace
{
// The bits of juce::ApplicationCommandInfo::CommandFlags that the four flags stand for.
constexpr int disabledBit = 0x01;
constexpr int tickedBit = 0x02;
constexpr int hiddenBit = 0x08;
constexpr int notAuxiliaryBit = 0x40;

int withBit (int flags, int bit, bool on) noexcept
{
    return on ? (flags | bit) : (flags & ~bit);
}
} // namespace

ControlDescription::ControlDescription (const ControlAddress& controlAddress, const juce::String& controlName)
    : address (controlAddress), name (controlName)
{
}

int ControlDescription::toCommandFlags (int flags) const noexcept
{
    flags = withBit (flags, disabledBit, !enabled);
    flags = withBit (flags, tickedBit, ticked);
    flags = withBit (flags, hiddenBit, hidden);
    return withBit (flags, notAuxiliaryBit, !auxiliary);
}

void ControlDescription::setFromCommandFlags (int flags) noexcept
{
    enabled = (flags & disabledBit) == 0;
    ticked = (flags & tickedBit) != 0;
    hidden = (flags & hiddenBit) != 0;
    auxiliary = (flags & notAuxiliaryBit) == 0;
}

juce::String ControlDescription::toString() const
{
    auto text = address.toString() + " .: " + ControlValue::typeName (valueType) + " (" + name;

    if (category.isNotEmpty())
        text << ", of " << category;
    if (group.isNotEmpty())
        text << ", in " << group;

    return text + ")";
}

} // namespace control

#pragma once

#include "control/Control.h"
#include "control/ControlAddress.h"
#include "control/ControlValue.h"
#include "core/Ref.h"

#include <juce_core/juce_core.h>

#include <cstdint>

namespace control
{

/** One entry of a control table, and what the describe operations fill in: the control's
    address, names, flags, value type, the control object that serves it and its current value.
    A plain value (the control is shared through a counted reference).

    Message thread only: copying takes a reference to the control. */
struct ControlDescription
{
    /** Flags of the direction field. */
    enum Direction : std::int32_t
    {
        input = 1,      // accepts actions
        output = 2,     // publishes its value
        inputOutput = 3 // both
    };

    ControlDescription() = default;
    /** An entry with the address and name and every other field at its default. */
    ControlDescription (const ControlAddress& controlAddress, const juce::String& controlName);

    bool enabled = true;
    /** Hidden from the key-mapping editor. */
    bool hidden = false;
    bool ticked = false;
    /** Reported to the mapping circuits; this system only carries it. */
    bool auxiliary = true;
    /** Set by device panels whose controls follow the active device; a routed control asked for
        with a concrete instance is described as output only. */
    bool routed = false;
    std::int32_t direction = input;
    std::int32_t valueType = ControlValue::emptyType;
    ControlAddress address;
    juce::String name;
    juce::String description;
    std::uint8_t family = 0;
    juce::String category;
    juce::String group;
    /** A further text a device may give a control; the decks' jog controls repeat their name in
        it. Empty by default. */
    juce::String hint;
    core::Ref<Control> control;
    ControlValue value;

    bool isOutput() const noexcept { return (direction & output) != 0; }

    /** The command flags of juce::ApplicationCommandInfo with the four flags written in: the
        disabled, ticked and hidden bits and the inverse of auxiliary in bit 0x40. The other bits
        stay as given. */
    int toCommandFlags (int flags) const noexcept;
    /** Reads the four flags back from command flags. */
    void setFromCommandFlags (int flags) noexcept;

    /** "@ctl[0x2][0x1][][0x5] .: Normal (VolumeA, of Mixer, in Volumes)". */
    juce::String toString() const;
};

} // namespace control

#pragma once

#include "control/ControlAction.h"
#include "control/ControlAddress.h"

#include <juce_core/juce_core.h>

namespace control
{

/** An action addressed to a control: what every controller, script, shortcut and the command
    line hands to the control centre. A plain value. */
class ControlCommand
{
public:
    /** The nil address with no action. */
    ControlCommand() = default;
    ControlCommand (const ControlAddress& address, const ControlAction& action);

    const ControlAddress& getAddress() const noexcept { return address; }
    const ControlAction& getAction() const noexcept { return action; }

    bool equals (const ControlCommand& other) const;
    /** By address, then by action. */
    bool less (const ControlCommand& other) const;

    /** "@ctl[0x2][0x1][][0x5] .= SetNormal(.[0.5])". */
    juce::String toString() const;

    /** Reads the whole text of toString: an address, " .= " and an action, with nothing after
        them. On failure the command keeps its old value. */
    bool parse (const juce::String& text);

private:
    ControlAddress address;
    ControlAction action;
};

} // namespace control

#include "control/ControlCommand.h"

namespace control
{

ControlCommand::ControlCommand (const ControlAddress& commandAddress, const ControlAction& commandAction)
    : address (commandAddress), action (commandAction)
{
}

bool ControlCommand::equals (const ControlCommand& other) const
{
    return address.equals (other.address) && action.equals (other.action);
}

bool ControlCommand::less (const ControlCommand& other) const
{
    if (address.compare (other.address))
        return true;
    if (other.address.compare (address))
        return false;
    return action.less (other.action);
}

juce::String ControlCommand::toString() const
{
    return address.toString() + " .= " + action.toString();
}

} // namespace control

#include "control/ControlCommand.h"

#include "control/ControlScanner.h"
#include "lube/TextSource.h"
#include "lube/TokenStream.h"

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

bool ControlCommand::parse (const juce::String& text)
{
    lube::StringTextSource source (text);
    lube::TokenStream tokens (source, ControlScanner::getInstance());

    ControlAddress readAddress;
    ControlAction readAction;

    if (! readAddress.parse (tokens) || ! tokens.acceptToken (ControlScanner::dotEquals) || ! readAction.parse (tokens)
        || tokens.peek() != ControlScanner::end)
        return false;

    address = readAddress;
    action = readAction;
    return true;
}

} // namespace control

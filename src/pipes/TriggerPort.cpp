#include "pipes/TriggerPort.h"

namespace pipes
{

void TriggerPort::copyValueFrom (ConnectionPortBase& other)
{
    if (auto* port = dynamic_cast<TriggerPort*> (&other))
    {
        port->update();
        notifyChanged();
    }
}

bool TriggerPort::getValueAsString (juce::String&)
{
    update();
    return true;
}

bool TriggerPort::setValueAsString (const juce::String&, bool notify)
{
    if (notify)
        trigger();

    return true;
}

} // namespace pipes

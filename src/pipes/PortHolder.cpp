#include "pipes/PortHolder.h"

#include <utility>
#include <vector>

namespace pipes
{

PortHolder::~PortHolder()
{
    // Ports that were members are gone already and were forgotten in portDeleted.
    for (auto* port : heldPorts)
        port->removeListener (this);
}

void PortHolder::portChanged (ConnectionPortBase* port)
{
    if (! holdsPort (port))
        return;

    (processing ? nextChangedPorts : changedPorts).insert (port);
    triggerAsyncUpdate();
}

void PortHolder::portDeleted (ConnectionPortBase* port)
{
    heldPorts.erase (port);
    changedPorts.erase (port);
    nextChangedPorts.erase (port);
}

bool PortHolder::holdsPort (const ConnectionPortBase* port) const
{
    return heldPorts.find (port) != heldPorts.end();
}

bool PortHolder::hasChanged (const ConnectionPortBase* port) const
{
    return changedPorts.find (port) != changedPorts.end();
}

void PortHolder::handleAsyncUpdate()
{
    processChangedPorts (false);
}

void PortHolder::addPort (ConnectionPortBase& port)
{
    port.addListener (this);
    heldPorts.insert (&port);

    if (port.isDirty())
        portChanged (&port);
}

void PortHolder::removePort (ConnectionPortBase& port)
{
    changedPorts.erase (&port);
    nextChangedPorts.erase (&port);
    heldPorts.erase (&port);
    port.removeListener (this);
}

void PortHolder::processChangedPorts (bool updatePortsFirst)
{
    if (processing)
    {
        // Asked again from inside the hook (a component shown by it, say): serve it next turn.
        triggerAsyncUpdate();
        return;
    }

    processing = true;

    if (updatePortsFirst)
        updateChangedPorts();

    portsChanged();

    if (! updatePortsFirst)
        updateChangedPorts();

    processing = false;
    changedPorts = std::exchange (nextChangedPorts, {});
}

void PortHolder::updateChangedPorts()
{
    // A copy, since an update may end up destroying a port, which removes it from the set.
    const std::vector<ConnectionPortBase*> ports (changedPorts.begin(), changedPorts.end());

    for (auto* port : ports)
        if (changedPorts.count (port) != 0)
            port->update();
}

} // namespace pipes

#include "pipes/ConnectionPortBase.h"

namespace pipes
{

ConnectionPortBase::~ConnectionPortBase()
{
    listeners.notify (this, core::NullaryNotification<ConnectionPortBase, ConnectionPortBaseListener, &ConnectionPortBaseListener::portDeleted>());
    listeners.removeAllListeners();
}

void ConnectionPortBase::portChanged (ConnectionPortBase*)
{
    if (! dirty)
        invalidate();
}

bool ConnectionPortBase::connectTo (ConnectionPortBase&, bool)
{
    return false;
}

void ConnectionPortBase::invalidate()
{
    dirty = true;

    if (notificationsEnabled)
        tellListenersChanged();
}

bool ConnectionPortBase::notifyChanged()
{
    if (! notificationsEnabled)
        return false;

    tellListenersChanged();
    return true;
}

void ConnectionPortBase::tellListenersChanged()
{
    listeners.notify (this, core::NullaryNotification<ConnectionPortBase, ConnectionPortBaseListener, &ConnectionPortBaseListener::portChanged>());
}

} // namespace pipes

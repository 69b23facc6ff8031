#pragma once

#include "pipes/ConnectionPortBase.h"

namespace pipes
{

/** A port of family P that follows a source port of the same family. A change of the source
    marks the input dirty and tells the input's listeners (once, until the input is read); a
    read copies the source's value, bringing the source up to date first, without notifying.

    An input can also be set directly, like any port of its family. When its source goes away
    it disconnects: a value input keeps its last value, a reference input drops its object and
    tells its listeners. Message thread only. */
template <class P>
class Input : public P
{
public:
    Input() = default;

    ~Input() override { disconnect(); }

    /** Follows the source from now on, answering true; the source must be a port of family P,
        otherwise false and the old connection stays. With notify, the input is marked dirty
        and its listeners told, so that the next read takes the source's value; without it, the
        input takes the source's value only after the source's next change. */
    bool connectTo (ConnectionPortBase& newSource, bool notify) override
    {
        if (&newSource == source)
            return true;

        if (dynamic_cast<P*> (&newSource) == nullptr)
            return false;

        disconnect();
        source = &newSource;
        source->addListener (this);

        if (notify && this->invalidatesOnConnect())
            this->invalidate();

        return true;
    }

    bool isConnected() const override { return source != nullptr; }
    bool isConnectedTo (const ConnectionPortBase* port) const override { return port != nullptr && port == source; }

    void disconnect() override
    {
        if (source == nullptr)
            return;

        if constexpr (P::dropsValueOnDisconnect)
        {
            this->reset();
            this->notifyChanged();
        }

        source->removeListener (this);
        source = nullptr;
    }

    void portDeleted (ConnectionPortBase* port) override
    {
        if (port == source)
            disconnect();
    }

    /** When dirty and connected, copies the source's value without telling anybody: the
        listeners heard of the change when the input was invalidated. */
    void update() override
    {
        if (! this->isDirty())
            return;

        this->setDirty (false);

        if (source == nullptr)
            return;

        const auto wasEnabled = this->areNotificationsEnabled();
        this->disableNotifications();
        this->copyValueFrom (*source);

        if (wasEnabled)
            this->enableNotifications();
    }

private:
    ConnectionPortBase* source = nullptr;
};

} // namespace pipes

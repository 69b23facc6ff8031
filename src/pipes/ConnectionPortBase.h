#pragma once

#include "core/Notifier.h"

#include <juce_core/juce_core.h>

namespace pipes
{

class ConnectionPortBase;

/** Hears of a port's changes. Ports, filters and port holders are listeners. */
class ConnectionPortBaseListener
{
public:
    virtual ~ConnectionPortBaseListener() = default;

    /** The port's value changed, or became stale and will be recomputed when read. */
    virtual void portChanged (ConnectionPortBase* port) = 0;

    /** The port is being destroyed; it must not be used after this call returns. */
    virtual void portDeleted (ConnectionPortBase*) {}
};

/** A port of the data-flow graph: it holds a value, tells its listeners when the value changes,
    and may follow a source port (inputs) or be computed by a filter (outputs).

    Invalidation is pushed downstream at once: a changed port tells its listeners, and an input
    that hears it marks itself dirty and tells its own listeners, once, stopping at ports that
    are already dirty. Values are pulled: every read first calls update, which copies from the
    source or has the owning filter recompute.

    Ports are owned as plain members by holders, filters or components and refer to each other
    by plain pointers; a port that is destroyed tells its listeners, so inputs that follow it
    disconnect. Not copyable. Message thread only: nothing here is locked. */
class ConnectionPortBase : public ConnectionPortBaseListener
{
public:
    /** Whether an input over this port family drops its value when it loses its source: true
        for reference ports, so that a disconnected input keeps no object alive. */
    static constexpr bool dropsValueOnDisconnect = false;

    ConnectionPortBase() = default;
    ConnectionPortBase (const ConnectionPortBase&) = delete;
    ConnectionPortBase& operator= (const ConnectionPortBase&) = delete;

    /** Tells every listener portDeleted, then forgets them. */
    ~ConnectionPortBase() override;

    /** A followed port changed: marks this one dirty and passes the news on, unless it is
        dirty already. */
    void portChanged (ConnectionPortBase* source) override;
    void portDeleted (ConnectionPortBase*) override {}

    /** Brings the other port up to date and copies its value into this one, then notifies.
        Does nothing when the other port is of another family. */
    virtual void copyValueFrom (ConnectionPortBase& other) = 0;

    /** Brings the port up to date and writes its value as text; false when the port has no
        text form (reference ports) or the value has none. */
    virtual bool getValueAsString (juce::String& text) = 0;

    /** Parses the text and stores the value, notifying when asked; false, with the value left
        as it was, when the text cannot be read or the port has no text form. */
    virtual bool setValueAsString (const juce::String& text, bool notify) = 0;

    /** Brings the value up to date: an input copies from its source, an output has its filter
        recompute. Every getter calls it first. */
    virtual void update() = 0;

    /** Follows the source from now on. Only inputs connect; a plain port answers false. */
    virtual bool connectTo (ConnectionPortBase& source, bool notify);
    virtual bool isConnected() const { return false; }
    virtual bool isConnectedTo (const ConnectionPortBase*) const { return false; }
    virtual void disconnect() {}

    /** Drops a held object; value ports keep their value. Notifies nobody. */
    virtual void reset() {}

    /** Whether connecting with notify marks the port dirty: not for triggers, which would
        otherwise fire on connection. */
    virtual bool invalidatesOnConnect() const { return true; }
    virtual bool carriesValue() const { return true; }

    /** Marks the port stale and tells the listeners (when notifications are enabled). */
    virtual void invalidate();

    /** Tells the listeners that the value changed, when notifications are enabled; answers
        whether it did. */
    bool notifyChanged();

    void enableNotifications() noexcept { notificationsEnabled = true; }
    void disableNotifications() noexcept { notificationsEnabled = false; }
    bool areNotificationsEnabled() const noexcept { return notificationsEnabled; }

    bool isDirty() const noexcept { return dirty; }

    void addListener (ConnectionPortBaseListener* listener, bool atFront = false) { listeners.addListener (listener, atFront); }
    void removeListener (ConnectionPortBaseListener* listener) { listeners.removeListener (listener); }
    bool hasListener (const ConnectionPortBaseListener* listener) const { return listeners.hasListener (listener); }

protected:
    void setDirty (bool isNowDirty) noexcept { dirty = isNowDirty; }

private:
    void tellListenersChanged();

    bool dirty = false;
    core::Notifier<ConnectionPortBase, ConnectionPortBaseListener> listeners;
    bool notificationsEnabled = true;
};

} // namespace pipes

#pragma once

#include "pipes/ConnectionPortBase.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <set>

namespace pipes
{

/** An object (a view, a controller, a settings watcher) that owns input ports and reacts to
    their changes in one batch, on the message thread, after the current message: any number
    of changes between two message-loop turns give one call of portsChanged.

    A subclass registers each of its ports with addPort when it sets them up and removes them
    with removePort in its destructor. A class that is an AsyncUpdater for its own ends shares
    this one (the base is virtual): its handleAsyncUpdate must call PortHolder's.

    Not copyable. Message thread only. */
class PortHolder : public ConnectionPortBaseListener,
                   public virtual juce::AsyncUpdater
{
public:
    /** Stops listening to the ports still registered. */
    ~PortHolder() override;

    /** A held port changed: it joins the batch and a callback is scheduled. Ports that are not
        held are ignored. */
    void portChanged (ConnectionPortBase* port) override;

    /** Forgets a held port that is being destroyed, so that the batch never touches it. */
    void portDeleted (ConnectionPortBase* port) override;

    /** The holder's name, for diagnostics. */
    virtual juce::String getName() const = 0;

    /** Whether the port is registered with this holder. */
    bool holdsPort (const ConnectionPortBase* port) const;

    /** Whether the port is in the batch now being processed (or waiting to be). */
    bool hasChanged (const ConnectionPortBase* port) const;

    /** Calls portsChanged, then brings every changed port up to date and empties the batch. */
    void handleAsyncUpdate() override;

protected:
    PortHolder() = default;

    /** The subclass's reaction to a batch; hasChanged tells which ports are in it. A port read
        here is brought up to date by the read. */
    virtual void portsChanged() {}

    /** Listens to the port. A port that is already dirty counts as changed at once, so that a
        stale value is processed by the next callback. */
    void addPort (ConnectionPortBase& port);

    /** Stops listening to the port and drops it from the batch. */
    void removePort (ConnectionPortBase& port);

    /** Runs one batch: the hook and the update of the changed ports, in the order asked.
        Changes that arrive meanwhile form the next batch, for which a callback is scheduled;
        so a port that a hook changes again is reported again rather than lost. */
    void processChangedPorts (bool updatePortsFirst);

    bool isProcessing() const noexcept { return processing; }

private:
    void updateChangedPorts();

    using PortSet = std::set<ConnectionPortBase*, std::less<>>;

    PortSet heldPorts;
    PortSet changedPorts;
    PortSet nextChangedPorts;
    bool processing = false;

    JUCE_DECLARE_NON_COPYABLE (PortHolder)
};

} // namespace pipes

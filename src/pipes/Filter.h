#pragma once

#include "core/RefCounted.h"
#include "pipes/ConnectionPortBase.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <cstdint>
#include <vector>

namespace pipes
{

class Filter;

/** Repeats a filter's invalidation once after the update during which an input changed.
    Posted to the message thread; it may be delivered after its filter is gone, which is why
    the filter clears the pending flag when it dies and the callback then does nothing. */
class AsyncFilterMessage final : public juce::CallbackMessage
{
public:
    explicit AsyncFilterMessage (Filter& owner) noexcept : filter (&owner) {}

    void messageCallback() override;

private:
    friend class Filter;

    std::atomic<std::int32_t> pending { 0 };
    Filter* filter;
};

/** A reference-counted computation between ports that recomputes lazily: a change of an input
    marks the filter dirty and invalidates its outputs at once (telling whoever follows them),
    but process runs only when an output is read, once for any number of input changes.

    A subclass holds its ports as members: it registers each input with addInput in its
    constructor and builds each output as Output<P> (*this), which registers itself. Outputs
    start dirty, so the first read of any output runs process.

    Outputs set inside process notify nobody: their followers were told when the filter was
    invalidated and read the new values when they pull.

    Message thread only. */
class Filter : public core::RefCounted,
               public ConnectionPortBaseListener
{
public:
    Filter();
    ~Filter() override;

    /** The class name, for diagnostics. */
    virtual juce::String getName() const { return "Filter"; }

    /** Marks the filter dirty and invalidates the outputs. Called during an update (an input
        changed while process ran), it instead repeats itself once, through a posted message,
        after the update. */
    void invalidate();

    /** When dirty: brings the inputs up to date and runs process, with the outputs' change
        notifications held back. Reading an output calls it. */
    void update();

    bool isDirty() const noexcept { return dirty; }
    bool isUpdating() const noexcept { return updating; }

    void portChanged (ConnectionPortBase* input) override;

    /** Forgets an input that is being destroyed. */
    void portDeleted (ConnectionPortBase* port) override;

protected:
    /** Reads the inputs and sets the outputs. */
    virtual void process() = 0;

    /** Registers an input port: the filter listens to it and brings it up to date before each
        process. Inputs are kept in the order they were added. */
    void addInput (ConnectionPortBase& input);

private:
    template <class P>
    friend class Output;

    void addOutput (ConnectionPortBase& output);
    void removeOutput (ConnectionPortBase& output);

    std::vector<ConnectionPortBase*> inputs;
    std::vector<ConnectionPortBase*> outputs;
    bool dirty = true;
    bool updating = false;
    juce::ReferenceCountedObjectPtr<AsyncFilterMessage> message;
};

} // namespace pipes

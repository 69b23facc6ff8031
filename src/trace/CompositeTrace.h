#pragma once

#include "trace/Trace.h"

#include <vector>

namespace trace
{

/** Forwards every entry to a set of traces, in the order they were added. The traces are not
    owned: a trace removes itself (or is removed) before it is deleted.

    Not copyable. Nothing is locked: the program-wide registry adds its own lock. */
class CompositeTrace : public Trace
{
public:
    CompositeTrace() = default;
    CompositeTrace (const CompositeTrace&) = delete;
    CompositeTrace& operator= (const CompositeTrace&) = delete;

    void write (const TraceEntry& entry) override;

    /** Adds the trace at the end. A null trace, or one already in the set, is ignored. */
    void add (Trace* trace);

    /** Takes the trace out of the set; an unknown trace is ignored. */
    void remove (Trace* trace);

    bool contains (const Trace* trace) const;

private:
    std::vector<Trace*> traces;
};

} // namespace trace

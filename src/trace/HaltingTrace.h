#pragma once

#include "trace/Trace.h"

namespace trace
{

/** Stops in an attached debugger when an entry is at least as serious as the threshold; does
    nothing else, and nothing at all when no debugger is attached. */
class HaltingTrace : public Trace
{
public:
    explicit HaltingTrace (int threshold) : threshold (threshold) {}

    void write (const TraceEntry& entry) override;

    int getThreshold() const noexcept { return threshold; }

protected:
    /** Raises SIGTRAP when a debugger is attached: without one the signal would end the
        program. */
    virtual void breakIntoDebugger();

private:
    const int threshold;
};

/** True when a tracer (a debugger) is attached to this process. */
bool isDebuggerAttached();

} // namespace trace

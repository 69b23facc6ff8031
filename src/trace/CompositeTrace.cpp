#include "trace/CompositeTrace.h"

#include <algorithm>

namespace trace
{

void CompositeTrace::write (const TraceEntry& entry)
{
    for (auto* trace : traces)
        trace->write (entry);
}

void CompositeTrace::add (Trace* trace)
{
    if (trace != nullptr && ! contains (trace))
        traces.push_back (trace);
}

void CompositeTrace::remove (Trace* trace)
{
    traces.erase (std::remove (traces.begin(), traces.end(), trace), traces.end());
}

bool CompositeTrace::contains (const Trace* trace) const
{
    return std::find (traces.begin(), traces.end(), trace) != traces.end();
}

} // namespace trace

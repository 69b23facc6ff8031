#pragma once

#include "trace/Trace.h"

namespace trace
{

/** Writes an entry of level 1 with the current time, the location and the message to the
    program-wide registry of traces, which hands it to every installed trace. Any thread.

        trace::trace (trace::here(), "Initializing the application...");

    The registry holds a halting trace with threshold 4 from before main() until exit. When the
    environment variable ZINDO_TRACE names a file at start, every entry is also appended to it. */
void trace (const juce::String& location, const juce::String& message);

/** Installs a trace in the registry, after those already there; the trace is not owned and
    must be removed before it is deleted. A trace already installed is not added twice. */
void addTrace (Trace* trace);

/** Takes a trace out of the registry. Waits while another thread is writing an entry. */
void removeTrace (Trace* trace);

} // namespace trace

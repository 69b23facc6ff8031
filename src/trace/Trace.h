#pragma once

#include <juce_core/juce_core.h>

namespace trace
{

/** One diagnostic event, passed by value. */
struct TraceEntry
{
    juce::Time time;
    /** Higher is more serious. */
    int level = 0;
    /** The source file's path, a colon and the line number where the entry was made. */
    juce::String location;
    juce::String message;
};

/** A receiver of trace entries. A trace may be written from any thread: a trace that keeps state
    guards it itself, or relies on the program-wide registry, which writes under its own lock. */
class Trace
{
public:
    virtual ~Trace();

    virtual void write (const TraceEntry& entry) = 0;
};

/** Formats a source position as "path:line"; by default the caller's own position. (The
    compiler built-ins stand in for std::source_location, which not every compiler the project
    uses supports with Debian's standard library.) */
juce::String here (const char* file = __builtin_FILE(), int line = __builtin_LINE());

} // namespace trace

// Shared by the tablet web API's tests: readable text lists in failures, and a record of the
// program's trace.
#pragma once

#include "trace/Traces.h"

#include <juce_core/juce_core.h>

#include <mutex>
#include <ostream>

namespace juce
{
inline void PrintTo (const StringArray& texts, std::ostream* out)
{
    *out << "[" << texts.joinIntoString (" | ") << "]";
}
} // namespace juce

namespace web_tests
{
/** What the program's trace was told while it lives. */
struct TraceRecorder final : trace::Trace
{
    TraceRecorder() { trace::addTrace (this); }
    ~TraceRecorder() override { trace::removeTrace (this); }
    void write (const trace::TraceEntry& entry) override
    {
        const std::lock_guard<std::mutex> guard (lock);
        messages.add (entry.message);
    }
    juce::String text()
    {
        const std::lock_guard<std::mutex> guard (lock);
        return messages.joinIntoString ("\n");
    }
    std::mutex lock;
    juce::StringArray messages;
};
} // namespace web_tests

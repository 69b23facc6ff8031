#include "trace/Trace.h"

namespace trace
{

Trace::~Trace() = default;

juce::String here (const char* file, int line)
{
    return juce::String (juce::CharPointer_UTF8 (file)) + ":" + juce::String (line);
}

} // namespace trace

#include "trace/Traces.h"

// Reports its first argument as a trace entry.
int main (int argc, char** argv)
{
    trace::trace ("probe.cpp:1", argc > 1 ? juce::String (juce::CharPointer_UTF8 (argv[1])) : juce::String());
    return 0;
}

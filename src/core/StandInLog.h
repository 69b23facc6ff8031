#pragma once

#include <juce_core/juce_core.h>

#include <mutex>

namespace core
{

/** The calls that reached stand-ins of subsystems not built yet, in the order they came, so that
    tests of the program shell can check the order of its start-up and shutdown across modules.
    Each stand-in logs one short line per call ("midi::MidiSetup::sendEventSet StateRequest").

    Any thread (the log takes a short lock), never the audio thread. The log only grows until a
    test clears it; stand-ins log the calls of start-up and shutdown, not those of a running
    program's steady work. */
namespace detail
{
struct StandInLog
{
    std::mutex lock;
    juce::StringArray calls;
};

inline StandInLog& getStandInLog()
{
    static StandInLog log;
    return log;
}
} // namespace detail

inline void logStandInCall (const juce::String& call)
{
    auto& log = detail::getStandInLog();
    const std::lock_guard<std::mutex> guard (log.lock);
    log.calls.add (call);
}

/** A copy of the log, oldest call first. */
inline juce::StringArray getStandInCalls()
{
    auto& log = detail::getStandInLog();
    const std::lock_guard<std::mutex> guard (log.lock);
    return log.calls;
}

inline void clearStandInCalls()
{
    auto& log = detail::getStandInLog();
    const std::lock_guard<std::mutex> guard (log.lock);
    log.calls.clear();
}

} // namespace core

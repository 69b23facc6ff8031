#include "trace/Traces.h"

#include "core/OutsideText.h"

#include "core/Locks.h"
#include "trace/CompositeTrace.h"
#include "trace/FileTrace.h"
#include "trace/HaltingTrace.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace trace
{
namespace
{

/** The program-wide registry. Writers on any thread go through its lock; the lock is
    re-entrant, so a trace that itself reports an entry does not deadlock. */
class Traces : public CompositeTrace
{
public:
    Traces()
    {
        CompositeTrace::add (&halting);

        if (const auto path = core::environmentText ("ZINDO_TRACE", core::TextFallback::latin1); path.isNotEmpty())
            openTraceFile (path);
    }

    ~Traces() override
    {
        const core::CriticalSection::ScopedLock hold (lock);

        if (file != nullptr)
            CompositeTrace::remove (file.get());

        CompositeTrace::remove (&halting);
    }

    void write (const TraceEntry& entry) override
    {
        const core::CriticalSection::ScopedLock hold (lock);
        CompositeTrace::write (entry);
    }

    void install (Trace* trace)
    {
        const core::CriticalSection::ScopedLock hold (lock);
        CompositeTrace::add (trace);
    }

    void uninstall (Trace* trace)
    {
        const core::CriticalSection::ScopedLock hold (lock);
        CompositeTrace::remove (trace);
    }

private:
    void openTraceFile (const juce::String& path)
    {
        // A relative name is taken from the working folder, as a shell user would expect.
        const auto target = juce::File::isAbsolutePath (path) ? juce::File (path)
                                                              : juce::File::getCurrentWorkingDirectory().getChildFile (path);
        file = std::make_unique<FileTrace> (target);

        if (! file->isOpen())
        {
            std::fprintf (stderr, "%s\n", file->getError().toRawUTF8());
            file.reset();
            return;
        }

        CompositeTrace::add (file.get());
    }

    core::CriticalSection lock;
    HaltingTrace halting { 4 };
    std::unique_ptr<FileTrace> file;
};

// Entries made by other static objects' destructors after the registry is gone are dropped.
std::atomic<bool> registryGone { false };

Traces& getTraces()
{
    struct Holder
    {
        ~Holder() { registryGone.store (true); }
        Traces traces;
    };

    static Holder holder;
    return holder.traces;
}

// Builds the registry before main(), so that ZINDO_TRACE is read once, at start.
[[maybe_unused]] const bool registryBuilt = (getTraces(), true);

} // namespace

void trace (const juce::String& location, const juce::String& message)
{
    if (registryGone.load())
        return;

    getTraces().write ({ juce::Time::getCurrentTime(), 1, location, message });
}

void addTrace (Trace* trace)
{
    if (! registryGone.load())
        getTraces().install (trace);
}

void removeTrace (Trace* trace)
{
    if (! registryGone.load())
        getTraces().uninstall (trace);
}

} // namespace trace

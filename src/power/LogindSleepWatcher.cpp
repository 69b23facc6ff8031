#include "power/LogindSleepWatcher.h"

#include "power/SleepEventSource.h"
#include "trace/Traces.h"

#include <systemd/sd-bus.h>

#include <cstring>

namespace
{
constexpr const char* sleepMatch = "type='signal',sender='org.freedesktop.login1',"
                                   "interface='org.freedesktop.login1.Manager',member='PrepareForSleep',"
                                   "path='/org/freedesktop/login1'";

int onPrepareForSleep (sd_bus_message* message, void*, sd_bus_error*)
{
    int starting = 0;

    if (sd_bus_message_read (message, "b", &starting) >= 0)
        SleepEventSource::prepareForSleep (starting != 0);

    return 0;
}

juce::String describe (int error)
{
    return std::strerror (error < 0 ? -error : error);
}
} // namespace

class LogindSleepWatcher::Thread : public juce::Thread
{
public:
    explicit Thread (LogindSleepWatcher& ownerToUse) : juce::Thread ("LogindSleepWatcher"), owner (ownerToUse) {}

    ~Thread() override { stopThread (2000); }

    void run() override
    {
        sd_bus* bus = nullptr;
        sd_bus_slot* slot = nullptr;

        if (const int opened = sd_bus_open_system (&bus); opened < 0)
        {
            settle ("no system bus (" + describe (opened) + "): suspend and resume are not followed");
            return;
        }

        if (const int matched = sd_bus_add_match (bus, &slot, sleepMatch, &onPrepareForSleep, nullptr); matched < 0)
        {
            settle ("the system bus refused to report logind's sleep signal (" + describe (matched)
                    + "): suspend and resume are not followed");
            sd_bus_flush_close_unref (bus);
            return;
        }

        owner.listening = true;
        owner.settled = true;

        while (! threadShouldExit())
        {
            const int processed = sd_bus_process (bus, nullptr);

            if (processed < 0)
            {
                trace::trace (trace::here(), "The system bus went away (" + describe (processed)
                                                 + "): suspend and resume are no longer followed");
                break;
            }

            // More may be queued: take it before waiting.
            if (processed > 0)
                continue;

            sd_bus_wait (bus, 100 * 1000);
        }

        owner.listening = false;
        sd_bus_slot_unref (slot);
        sd_bus_flush_close_unref (bus);
    }

private:
    void settle (const juce::String& problem)
    {
        trace::trace (trace::here(), problem);
        owner.settled = true;
    }

    LogindSleepWatcher& owner;
};

LogindSleepWatcher::LogindSleepWatcher()
    : thread (std::make_unique<Thread> (*this))
{
    thread->startThread();
}

LogindSleepWatcher::~LogindSleepWatcher()
{
    thread.reset();
}

bool LogindSleepWatcher::waitUntilConnected (int timeoutMs) const
{
    const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMs);

    while (! settled && juce::Time::getMillisecondCounter() < deadline)
        juce::Thread::sleep (5);

    return listening;
}

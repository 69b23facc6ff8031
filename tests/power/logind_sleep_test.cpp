// Suspend and resume as logind announces them: a private D-Bus daemon stands in for the system
// bus, and the test sends PrepareForSleep as logind would, from the name logind owns.

#include "power/LogindSleepWatcher.h"
#include "power/PowerEventService.h"
#include "power/PowerMonitor.h"
#include "support/MessageLoop.h"
#include "trace/Traces.h"

#include <gtest/gtest.h>

#include <systemd/sd-bus.h>

#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <vector>

extern char** environ;

namespace
{

struct Calls
{
    std::vector<juce::String> log;

    static void suspended (void* data) { static_cast<Calls*> (data)->log.push_back ("suspend"); }
    static void resumed (void* data) { static_cast<Calls*> (data)->log.push_back ("resume"); }
};

class TraceRecorder : public trace::Trace
{
public:
    TraceRecorder() { trace::addTrace (this); }
    ~TraceRecorder() override { trace::removeTrace (this); }

    void write (const trace::TraceEntry& entry) override
    {
        const juce::ScopedLock lock (guard);
        messages.add (entry.message);
    }

    juce::StringArray get() const
    {
        const juce::ScopedLock lock (guard);
        return messages;
    }

private:
    juce::CriticalSection guard;
    juce::StringArray messages;
};

/** A D-Bus daemon of the test's own, named as the system bus while the test runs. */
class PrivateSystemBus
{
public:
    PrivateSystemBus()
    {
        socket = folder.getFile().getChildFile ("bus");
        folder.getFile().createDirectory();
        address = "unix:path=" + socket.getFullPathName().toStdString();

        std::string addressArgument = "--address=" + address;
        const char* argv[] = { "dbus-daemon", "--session", "--nofork", "--nopidfile", addressArgument.c_str(), nullptr };

        if (posix_spawnp (&pid, "dbus-daemon", nullptr, nullptr, const_cast<char**> (argv), environ) != 0)
            pid = -1;

        for (int waited = 0; pid > 0 && ! socket.exists() && waited < 5000; waited += 10)
            juce::Thread::sleep (10);

        if (const char* old = std::getenv ("DBUS_SYSTEM_BUS_ADDRESS"))
            previous = old;

        setenv ("DBUS_SYSTEM_BUS_ADDRESS", address.c_str(), 1);
    }

    ~PrivateSystemBus()
    {
        if (previous.empty())
            unsetenv ("DBUS_SYSTEM_BUS_ADDRESS");
        else
            setenv ("DBUS_SYSTEM_BUS_ADDRESS", previous.c_str(), 1);

        if (pid > 0)
        {
            kill (pid, SIGTERM);
            waitpid (pid, nullptr, 0);
        }
    }

    bool isRunning() const { return pid > 0 && socket.exists(); }

    /** A client connection to the bus, optionally owning a name. */
    sd_bus* connect (const char* name = nullptr) const
    {
        sd_bus* bus = nullptr;

        if (sd_bus_new (&bus) < 0)
            return nullptr;

        sd_bus_set_address (bus, address.c_str());
        sd_bus_set_bus_client (bus, 1);

        if (sd_bus_start (bus) < 0 || (name != nullptr && sd_bus_request_name (bus, name, 0) < 0))
        {
            sd_bus_unref (bus);
            return nullptr;
        }

        return bus;
    }

    static void prepareForSleep (sd_bus* bus, bool starting)
    {
        sd_bus_emit_signal (bus, "/org/freedesktop/login1", "org.freedesktop.login1.Manager", "PrepareForSleep", "b",
                            starting ? 1 : 0);
        sd_bus_flush (bus);
    }

private:
    juce::TemporaryFile folder;
    juce::File socket;
    std::string address;
    std::string previous;
    pid_t pid = -1;
};

struct LogindSleepTest : ::testing::Test
{
    LogindSleepTest() { juce::MessageManager::getInstance(); }

    ~LogindSleepTest() override
    {
        PowerEventService::deleteInstance();
        juce::MessageManager::deleteInstance();
    }
};

TEST_F (LogindSleepTest, loginds_sleep_signal_reaches_the_monitor_as_suspend_then_resume)
{
    PrivateSystemBus bus;
    ASSERT_TRUE (bus.isRunning()) << "dbus-daemon is needed (package dbus)";

    Calls calls;
    linux_PowerMonitor monitor;
    monitor.suspendCallback = &Calls::suspended;
    monitor.suspendUserData = &calls;
    monitor.resumeCallback = &Calls::resumed;
    monitor.resumeUserData = &calls;
    ASSERT_TRUE (PowerEventService::getInstance()->getSleepWatcher().waitUntilConnected (5000));

    // Another program of the session may not speak for logind.
    sd_bus* impostor = bus.connect();
    ASSERT_NE (impostor, nullptr);
    PrivateSystemBus::prepareForSleep (impostor, true);
    zindo::test::runMessageLoopFor (300);
    EXPECT_TRUE (calls.log.empty());

    sd_bus* logind = bus.connect ("org.freedesktop.login1");
    ASSERT_NE (logind, nullptr);
    PrivateSystemBus::prepareForSleep (logind, true);
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return calls.log.size() >= 1; }, 5000));
    PrivateSystemBus::prepareForSleep (logind, false);
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return calls.log.size() >= 2; }, 5000));

    EXPECT_EQ (calls.log, (std::vector<juce::String> { "suspend", "resume" }));

    sd_bus_flush_close_unref (logind);
    sd_bus_flush_close_unref (impostor);
}

TEST_F (LogindSleepTest, without_a_system_bus_the_monitor_stays_silent_and_the_trace_says_so_once)
{
    const char* old = std::getenv ("DBUS_SYSTEM_BUS_ADDRESS");
    const std::string previous = old != nullptr ? old : "";
    setenv ("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/zindo-test-bus", 1);

    TraceRecorder traces;
    Calls calls;
    {
        linux_PowerMonitor monitor;
        monitor.suspendCallback = &Calls::suspended;
        monitor.suspendUserData = &calls;
        EXPECT_FALSE (PowerEventService::getInstance()->getSleepWatcher().waitUntilConnected (5000));

        linux_PowerMonitor second;
        zindo::test::runMessageLoopFor (100);
    }

    int lines = 0;

    for (const auto& message : traces.get())
        if (message.startsWith ("no system bus"))
            ++lines;

    EXPECT_EQ (lines, 1) << traces.get().joinIntoString ("\n");
    EXPECT_TRUE (calls.log.empty());

    if (previous.empty())
        unsetenv ("DBUS_SYSTEM_BUS_ADDRESS");
    else
        setenv ("DBUS_SYSTEM_BUS_ADDRESS", previous.c_str(), 1);
}

} // namespace

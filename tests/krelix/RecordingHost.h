#pragma once

// A host's callback object for the tablet-remote library's tests: records every call with its
// time, and answers the accept question as told.

#include "KrelixCallbacks.h"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace krelix::test
{

class RecordingHost final : public KrelixCallbacks
{
public:
    using Clock = std::chrono::steady_clock;

    struct Message
    {
        std::array<std::uint8_t, 3> bytes;
        Clock::time_point time;
    };

    std::atomic<bool> accept { true };
    /** Counted (and waiters woken) as the call begins, before onAccept runs. */
    std::atomic<int> acceptCalls { 0 };
    std::atomic<int> closedCalls { 0 };
    std::atomic<int> disconnectedCalls { 0 };
    /** Run inside acceptConnection (a test reads the getters there, as the host does). */
    std::function<void()> onAccept;
    /** Run inside disconnected, before the call is counted. */
    std::function<void()> onDisconnected;

    void messageReceived (const unsigned char* message, int length) override
    {
        const std::lock_guard lock (mutex);

        if (length == 3)
            messages.push_back ({ { message[0], message[1], message[2] }, Clock::now() });

        changed.notify_all();
    }

    bool acceptConnection() override
    {
        ++acceptCalls;
        notify();

        if (onAccept)
            onAccept();

        return accept.load();
    }

    void connectionClosedByRemote() override
    {
        ++closedCalls;
        notify();
    }

    void disconnected() override
    {
        if (onDisconnected)
            onDisconnected();

        ++disconnectedCalls;
        notify();
    }

    std::vector<Message> received()
    {
        const std::lock_guard lock (mutex);
        return messages;
    }

    void clear()
    {
        const std::lock_guard lock (mutex);
        messages.clear();
    }

    /** Waits until the condition holds on the recorded messages, or the time is over (which only
        bounds a stuck run: a loaded machine may take seconds to schedule the library's thread). */
    bool waitFor (const std::function<bool (const std::vector<Message>&)>& condition,
                  std::chrono::milliseconds timeout = std::chrono::seconds (20))
    {
        std::unique_lock lock (mutex);
        return changed.wait_for (lock, timeout, [&] { return condition (messages); });
    }

    bool waitForCount (const std::atomic<int>& counter, int count, std::chrono::milliseconds timeout = std::chrono::seconds (20))
    {
        std::unique_lock lock (mutex);
        return changed.wait_for (lock, timeout, [&] { return counter.load() >= count; });
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Message> messages;

    void notify()
    {
        const std::lock_guard lock (mutex);
        changed.notify_all();
    }
};

} // namespace krelix::test

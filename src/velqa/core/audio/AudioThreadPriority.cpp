#include "velqa/core/audio/AudioThreadPriority.h"

#include "core/ResidentMemory.h"
#include "trace/Traces.h"

#include <cerrno>
#include <cstring>

#include <sched.h>
#include <sys/types.h>
#include <unistd.h>

namespace velqa
{

namespace
{
int currentThreadId() noexcept ZINDO_REALTIME
{
    // Once per thread: the system call only on a thread's first block.
    static thread_local const int id = static_cast<int> (::gettid());
    return id;
}

bool isRealtimePolicy (int policy) noexcept
{
    return policy == SCHED_FIFO || policy == SCHED_RR;
}

juce::String policyName (int policy)
{
    switch (policy)
    {
        case SCHED_FIFO: return "SCHED_FIFO";
        case SCHED_RR: return "SCHED_RR";
        case SCHED_OTHER: return "SCHED_OTHER";
        case SCHED_BATCH: return "SCHED_BATCH";
        case SCHED_IDLE: return "SCHED_IDLE";
        default: return "policy " + juce::String (policy);
    }
}

/** The thread's policy and priority now; false when the thread is gone. */
bool readScheduling (int threadId, int& policy, int& priority) noexcept
{
    const int p = ::sched_getscheduler (threadId);
    sched_param param {};
    if (p < 0 || ::sched_getparam (threadId, &param) != 0)
        return false;
    // The reset-on-fork flag may come with the policy.
    policy = p & ~SCHED_RESET_ON_FORK;
    priority = param.sched_priority;
    return true;
}

int ask (int threadId, int priority) noexcept
{
    sched_param param {};
    param.sched_priority = priority;
    return ::sched_setscheduler (threadId, SCHED_FIFO, &param) == 0 ? 0 : errno;
}
} // namespace

void AudioThreadPriority::noteCallbackThread() noexcept ZINDO_REALTIME
{
    const int id = currentThreadId();
    if (noted.load (std::memory_order_relaxed) != id)
        noted.store (id, std::memory_order_relaxed);
}

bool AudioThreadPriority::update (bool mayAsk)
{
    const int id = noted.load (std::memory_order_relaxed);
    if (id == 0 || id == seen)
        return false;

    if (seen == 0)
        trace::trace (trace::here(), juce::String (core::lockedProgramCode().describe()));

    seen = id;
    State next;
    next.threadId = id;

    if (! readScheduling (id, next.policy, next.priority))
        return false; // gone already: the next one counts

    if (isRealtimePolicy (next.policy))
    {
        next.outcome = Outcome::alreadyRealtime;
    }
    else if (! mayAsk)
    {
        next.outcome = Outcome::notAsked;
    }
    else
    {
        next.asked = true;
        next.error = ask (id, fifoPriority);
        readScheduling (id, next.policy, next.priority);
        next.outcome = next.error == 0 ? Outcome::granted : Outcome::refused;
    }

    state = next;

    if (next.outcome != Outcome::refused || ! refusalTold)
        trace::trace (trace::here(), describe (next));
    if (next.outcome == Outcome::refused)
        refusalTold = true;

    return true;
}

juce::String AudioThreadPriority::describe (const State& s)
{
    const auto thread = "Audio thread " + juce::String (s.threadId) + ": ";
    const auto runs = policyName (s.policy) + (isRealtimePolicy (s.policy) ? " priority " + juce::String (s.priority) : juce::String());

    switch (s.outcome)
    {
        case Outcome::none: return "Audio thread: none has run yet";
        case Outcome::notAsked: return thread + "runs with " + runs + " (a render on its caller's thread or free running: nothing asked)";
        case Outcome::alreadyRealtime: return thread + "runs with real-time scheduling (" + runs + ")";
        case Outcome::granted: return thread + "real-time scheduling asked and granted (" + runs + ")";
        case Outcome::refused:
            return thread + "real-time scheduling (SCHED_FIFO priority " + juce::String (fifoPriority) + ") asked and refused ("
                   + juce::String (std::strerror (s.error)) + "); it runs with " + runs
                   + ". Without the right to real-time scheduling (rtprio in /etc/security/limits.d, the audio group) "
                     "a busy machine may make the sound drop out.";
    }
    return thread + runs;
}

int AudioThreadPriority::askForCallingThread (int priority) noexcept
{
    const int id = static_cast<int> (::gettid());
    int policy = 0, current = 0;
    if (readScheduling (id, policy, current) && isRealtimePolicy (policy))
        return 0;
    return ask (id, priority);
}

} // namespace velqa

#pragma once

#include "core/Realtime.h"

#include <juce_core/juce_core.h>

#include <atomic>

namespace velqa
{

/** Real-time scheduling for the thread that runs the device's callback, so that a busy machine
    does not make the audio drop out.

    The callback notes its thread on every block (a compare of two integers). The message thread
    then looks at a newly noted thread once: when it already runs with real-time scheduling
    (JACK's process thread does when the server runs real-time) nothing is asked; otherwise the
    system is asked for SCHED_FIFO at `fifoPriority`, the level JACK gives its clients' threads,
    under the servers' own. The outcome goes to the trace, once a thread; a refusal (a user
    without the right to real-time scheduling, a container) only once a process: the thread
    then plays on with ordinary scheduling, which is no error.

    Threads: noteCallbackThread on the audio thread; everything else on the message thread (or
    one thread at a time). Not copyable. */
class AudioThreadPriority
{
public:
    static constexpr int fifoPriority = 10;

    enum class Outcome
    {
        none,            ///< no thread noted yet
        notAsked,        ///< not to be asked: a render on its caller's thread, or free running
        alreadyRealtime, ///< it had real-time scheduling before anything was asked
        granted,         ///< asked for and given
        refused          ///< asked for and refused: ordinary scheduling
    };

    struct State
    {
        Outcome outcome = Outcome::none;
        int threadId = 0; ///< the kernel's thread id
        int policy = 0;   ///< SCHED_OTHER, SCHED_FIFO, SCHED_RR ... as it runs now
        int priority = 0; ///< its real-time priority (0 with ordinary scheduling)
        int error = 0;    ///< errno of a refusal
        bool asked = false;
    };

    AudioThreadPriority() = default;

    /** Notes the calling thread as the one that runs the callback. Audio thread. */
    void noteCallbackThread() noexcept ZINDO_REALTIME;

    /** Looks at the noted thread: a thread not seen before is asked for real-time scheduling
        when mayAsk (a render's caller's thread and a free-running one are not), and the outcome is traced.
        True when a new thread was seen. */
    bool update (bool mayAsk);

    /** What came of the last noted thread. */
    State getState() const noexcept { return state; }

    /** The state in a line, for the trace and the diagnostics. */
    static juce::String describe (const State& state);

    /** Asks real-time scheduling (SCHED_FIFO at priority) for the calling thread, unless it has
        it already; 0 when it has it, otherwise the errno of the refusal. For a device's own
        thread when it starts. Not on a thread that must not wait for a system call. */
    static int askForCallingThread (int priority = fifoPriority) noexcept;

private:
    std::atomic<int> noted { 0 };
    int seen = 0;
    State state;
    bool refusalTold = false;

    JUCE_DECLARE_NON_COPYABLE (AudioThreadPriority)
};

} // namespace velqa

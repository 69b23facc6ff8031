#include "program/TerminationSignals.h"

#include <pthread.h>

#include <atomic>
#include <csignal>
#include <mutex>
#include <thread>

namespace program
{

namespace
{
std::atomic<bool> pendingQuit { false };
} // namespace

void handleTerminationSignals()
{
    static std::once_flag once;

    std::call_once (once, [] {
        sigset_t signals;
        sigemptyset (&signals);
        sigaddset (&signals, SIGINT);
        sigaddset (&signals, SIGTERM);
        pthread_sigmask (SIG_BLOCK, &signals, nullptr);

        // Detached: it owns nothing and touches only the flag, so it may outlive everything.
        std::thread ([signals] {
            for (;;)
            {
                int received = 0;

                if (sigwait (&signals, &received) == 0)
                    pendingQuit.store (true, std::memory_order_release);
            }
        }).detach();
    });
}

bool takePendingQuitRequest()
{
    return pendingQuit.exchange (false, std::memory_order_acq_rel);
}

//==============================================================================
TerminationRequestWatcher::TerminationRequestWatcher (Program::Application& app)
    : PolledAsyncUpdater (Calls::atEveryPoll), application (app)
{
    handleAsyncUpdate();
}

TerminationRequestWatcher::~TerminationRequestWatcher() = default;

void TerminationRequestWatcher::handleAsyncUpdate()
{
    if (takePendingQuitRequest())
        application.systemRequestedQuit (true);
}

} // namespace program

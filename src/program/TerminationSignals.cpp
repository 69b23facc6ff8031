#include "program/TerminationSignals.h"

#include "program/Program.h"

#include <juce_events/juce_events.h>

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

void postForcedQuit()
{
    juce::MessageManager::callAsync ([] {
        auto* program = Program::getInstance();
        auto* application = program != nullptr ? program->getRunningApplication() : nullptr;

        // Not lost when it comes before the application exists: its start-up takes it.
        if (application != nullptr)
            application->systemRequestedQuit (true);
        else
            pendingQuit = true;
    });
}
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

        std::thread ([signals] {
            for (;;)
            {
                int received = 0;

                if (sigwait (&signals, &received) != 0)
                    continue;

                // Posting would create the message manager on this thread.
                if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
                    pendingQuit = true;
                else
                    postForcedQuit();
            }
        }).detach();
    });
}

bool takePendingQuitRequest()
{
    return pendingQuit.exchange (false);
}

} // namespace program

#pragma once

#include "core/PolledAsyncUpdater.h"
#include "program/Program.h"

#include <juce_events/juce_events.h>

namespace program
{

/** Turns SIGINT and SIGTERM into a forced quit request of the running application
    (Program::Application::systemRequestedQuit with force true), made on the message thread, so
    that the program shuts down in its own order and ends with exit code 0. JUCE's own SIGINT
    handler would quit without asking the program.

    Both signals are blocked in the calling thread, and so in every thread created after it, and
    are taken by one waiting thread: nothing runs inside a signal handler. That thread touches
    nothing of JUCE (the message manager may be starting up or gone by then): it only raises a
    flag that the message thread polls (TerminationRequestWatcher, takePendingQuitRequest), so a
    signal at any moment of start-up or shutdown is either honoured or harmless.

    Call it early, before other threads start; later calls do nothing. */
void handleTerminationSignals();

/** True once for each run of signals since the last call. Message thread. */
bool takePendingQuitRequest();

/** While it exists, hands every termination request to the application as a forced quit
    request: at once when made, then at the next tick of the shared 10 ms poll after each signal. The application creates it
    when its start-up is done and deletes it first thing in its shutdown. Message thread; not
    copyable. */
class TerminationRequestWatcher final : private core::PolledAsyncUpdater
{
public:
    explicit TerminationRequestWatcher (Program::Application& application);
    ~TerminationRequestWatcher() override;

private:
    void handleAsyncUpdate() override;

    Program::Application& application;

    JUCE_DECLARE_NON_COPYABLE (TerminationRequestWatcher)
};

} // namespace program

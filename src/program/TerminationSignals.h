#pragma once

namespace program
{

/** Turns SIGINT and SIGTERM into a forced quit request of the running application
    (Program::Application::systemRequestedQuit with force true), made on the message thread, so
    that the program shuts down in its own order and ends with exit code 0. JUCE's own SIGINT
    handler would quit without asking the program.

    Both signals are blocked in the calling thread, and so in every thread created after it, and
    are taken by one waiting thread: nothing runs inside a signal handler. A signal that comes
    before the message manager exists is kept (takePendingQuitRequest) and honoured once the
    application has started.

    Call it early, before other threads start; later calls do nothing. */
void handleTerminationSignals();

/** True once when a termination signal came before it could be posted. Message thread. */
bool takePendingQuitRequest();

} // namespace program

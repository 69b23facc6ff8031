#pragma once

namespace crash
{

/** Installs the process's exception filter, once; later calls do nothing.

    Faults that escape the program (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, and
    std::terminate for an uncaught exception) run the chain of crash handlers, then the
    system's default handling goes on: the default action is restored and the signal raised
    again, so the process still ends by that signal (std::terminate ends by SIGABRT).

    The handlers run on an alternate signal stack, set up here for the calling thread (the
    message thread) and, from then on, for every thread the process starts (workers, the audio
    thread, JUCE's and the libraries' threads), so that a stack overflow on any of them is still
    reported. The unwinder is loaded here too, so that the handler's backtrace loads nothing. Two faults at once are
    serialised: the second thread waits while the first runs the chain, and the process ends
    with the first. A fault inside a crash handler skips the chain and ends the process. */
void installExceptionFilter();

} // namespace crash

#pragma once

namespace program
{

/** Wakes the top-level message loop after JUCE was told to quit, until it has seen it.

    JUCE's Linux run loop keeps the list of callbacks it is dispatching in one member that a
    nested loop (a modal question, a progress window) clears and fills again: when the quit
    message is handled inside such a nested dispatch, the outer dispatch reports that it
    dispatched nothing, and the top-level loop goes back to waiting without looking at the quit
    flag. Every message posted after the quit is dropped, so nothing would ever wake it: the
    windows are gone and the process stays. An event file of our own, registered with the run
    loop and written once more at each of its dispatches (a bounded number of times), makes the
    top-level loop dispatch again and so see the flag.

    Call on the message thread, right after JUCEApplicationBase::quit(). */
void wakeMessageLoopUntilItQuits();

} // namespace program

#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace program
{

/** The road of every quit request of a running application (the window's close button, the
    quit command, a termination signal) to the program's answer.

    A request that comes while the application is still starting, or while a modal loop runs
    (a progress window, an alert, the quit question itself), is held and carried out once that
    is over: JUCE's modal loops stop dispatching as soon as the message loop is told to quit,
    and a progress window then never closes. While the program is asking the user about one
    request, a second request of the user is refused, but a forced one (a termination signal)
    is held: the user's "No" answers only the user's own request, so the forced one is carried
    out right after it. A forced request closes the pop-up menus that are open (their modal
    loops would otherwise hold it until the user closed them); a dialog keeps it waiting for
    its answer.

    Message thread only. Not copyable. */
class QuitRequests : private juce::Timer
{
public:
    /** ask: the program's answer to a request (true: quit), called with the force flag; it may
        run a modal loop. quit: what follows an accepted request. */
    QuitRequests (std::function<bool (bool force)> ask, std::function<void (bool force)> quit);
    ~QuitRequests() override;

    /** A quit request: answered now, held, or refused (see above). */
    void request (bool force);

    /** The start-up is over: a request held meanwhile is carried out (on the next timer tick,
        or at once when nothing modal runs). */
    void setStarted();

    /** Whether a request waits to be carried out. */
    bool isHolding() const noexcept { return held; }

    /** Whether a modal loop of the message thread is running (a modal component exists). */
    static bool isModalLoopRunning();

private:
    void timerCallback() override;
    bool mustWait() const;
    void closeMenusForAForcedRequest();
    void carryOut (bool force);

    std::function<bool (bool)> ask;
    std::function<void (bool)> quit;
    bool started = false;
    bool asking = false;
    bool held = false;
    bool heldForce = false;

    JUCE_DECLARE_NON_COPYABLE (QuitRequests)
};

} // namespace program

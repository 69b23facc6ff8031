#include "program/QuitRequests.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace program
{

namespace
{
constexpr int retryIntervalMs = 50;
} // namespace

QuitRequests::QuitRequests (std::function<bool (bool)> askToUse, std::function<void (bool)> quitToUse)
    : ask (std::move (askToUse)),
      quit (std::move (quitToUse))
{
}

QuitRequests::~QuitRequests()
{
    stopTimer();
}

bool QuitRequests::isModalLoopRunning()
{
    auto* modal = juce::ModalComponentManager::getInstanceWithoutCreating();
    return modal != nullptr && modal->getNumModalComponents() > 0;
}

bool QuitRequests::mustWait() const
{
    return ! started || asking || isModalLoopRunning();
}

void QuitRequests::request (bool force)
{
    // The user's own second request while the first one is being asked about.
    if (asking && ! force)
        return;

    if (mustWait())
    {
        held = true;
        heldForce = heldForce || force;
        closeMenusForAForcedRequest();
        startTimer (retryIntervalMs);
        return;
    }

    carryOut (force);
}

void QuitRequests::closeMenusForAForcedRequest()
{
    // An open pop-up menu runs a modal loop that only the user ends, and a termination signal
    // must not wait for a user: the menus close (nothing is chosen) and the request follows
    // once their loops are over. A dialog still waits for its answer.
    if (heldForce)
        juce::PopupMenu::dismissAllActiveMenus();
}

void QuitRequests::setStarted()
{
    started = true;

    if (held)
        timerCallback();
}

void QuitRequests::timerCallback()
{
    if (! held)
    {
        stopTimer();
        return;
    }

    // Re-armed at each tick rather than left running: left running, a wait that spans the quit
    // question's own modal loop was seen to miss its last tick now and then.
    if (mustWait())
    {
        closeMenusForAForcedRequest();
        startTimer (retryIntervalMs);
        return;
    }

    stopTimer();
    const bool force = heldForce;
    held = false;
    heldForce = false;
    carryOut (force);
}

void QuitRequests::carryOut (bool force)
{
    asking = true;
    const bool agreed = ask (force);
    asking = false;

    if (agreed)
    {
        // Whatever came meanwhile is answered by this quit.
        held = false;
        heldForce = false;
        stopTimer();
        quit (force);
        return;
    }

    // A forced request that came while the user was asked: its turn now.
    if (held)
        startTimer (retryIntervalMs);
}

} // namespace program

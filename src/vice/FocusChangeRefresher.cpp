#include "vice/FocusChangeRefresher.h"

#include <cmath>

namespace vice
{

FocusChangeRefresher::FocusChangeRefresher (juce::Component& target) : component (target)
{
    juce::Desktop::getInstance().addFocusChangeListener (this);
}

FocusChangeRefresher::~FocusChangeRefresher()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);
}

void FocusChangeRefresher::globalFocusChanged (juce::Component* focusedComponent)
{
    const bool nowFocused = focusedComponent == &component || component.hasKeyboardFocus (true);

    if (nowFocused == focused)
        return;

    focused = nowFocused;
    ++refreshes;
    component.repaint();
}

void DelayedActionListener::actionListenerCallback (const juce::String& message)
{
    pending = message;
    due = juce::Time::getMillisecondCounterHiRes() + delay;
    startTimer (delay);
}

void DelayedActionListener::timerCallback()
{
    // A restarted JUCE timer may fire on its old countdown: wait out what is left.
    const auto left = due - juce::Time::getMillisecondCounterHiRes();

    if (left >= 1.0)
    {
        startTimer (static_cast<int> (std::ceil (left)));
        return;
    }

    stopTimer();
    delayedAction (pending);
}

} // namespace vice

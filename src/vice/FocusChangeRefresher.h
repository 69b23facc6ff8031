#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vice
{

/** Repaints a component whenever the keyboard focus enters or leaves it (or its children), so
    that it can draw its focused look. Not on moves between its children. Message thread; the
    component must outlive the refresher. */
class FocusChangeRefresher : private juce::FocusChangeListener
{
public:
    explicit FocusChangeRefresher (juce::Component& component);
    ~FocusChangeRefresher() override;

    bool hadFocus() const noexcept { return focused; }

    /** Times the component was repainted for a focus change. */
    int getRefreshCount() const noexcept { return refreshes; }

private:
    void globalFocusChanged (juce::Component* focusedComponent) override;

    juce::Component& component;
    bool focused = false;
    int refreshes = 0;
};

/** Delivers the last of a burst of action messages once the messages have stopped for the
    delay (100 ms unless changed). Message thread. */
class DelayedActionListener : private juce::Timer, public juce::ActionListener
{
public:
    DelayedActionListener() = default;

    /** The last message of the burst. */
    virtual void delayedAction (const juce::String& message) = 0;

    void actionListenerCallback (const juce::String& message) override;

    void setDelay (int milliseconds) noexcept { delay = milliseconds; }
    int getDelay() const noexcept { return delay; }
    bool isWaiting() const { return isTimerRunning(); }

private:
    void timerCallback() override;

    int delay = 100;
    juce::String pending;
    double due = 0.0;
};

} // namespace vice

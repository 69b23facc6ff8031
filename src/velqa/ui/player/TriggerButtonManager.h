#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace velqa
{

/** Hears the momentary buttons of a trigger button manager. */
class TriggerButtonListener
{
public:
    virtual ~TriggerButtonListener() = default;

    virtual void triggerPressed (juce::Button* button) = 0;
    virtual void triggerReleased (juce::Button* button) = 0;
};

/** Turns the state changes of momentary buttons (a locator preview, a held smart seek) into
    pressed and released events: a press gives pressed, and only a button that was pressed gives
    released when it leaves the down state, so a hover never produces a release of its own.

    The buttons and listeners are not owned; a button must be removed before it is deleted.
    Listeners are told in the order they were added. Message thread. Not copyable. */
class TriggerButtonManager : public juce::Button::Listener
{
public:
    TriggerButtonManager() = default;
    ~TriggerButtonManager() override;

    /** Manages the button: listens to it and makes it trigger on mouse-down. */
    void addButton (juce::Button* button);
    void removeButton (juce::Button* button);

    void addListener (TriggerButtonListener* listener);
    void removeListener (TriggerButtonListener* listener);

    void buttonClicked (juce::Button*) override {}
    void buttonStateChanged (juce::Button* button) override;

protected:
    virtual void notifyReleased (juce::Button* button);
    virtual void notifyPressed (juce::Button* button);

private:
    struct Entry
    {
        juce::Button* button;
        bool pressed;
    };

    std::vector<Entry> buttons;
    std::vector<TriggerButtonListener*> listeners;

    JUCE_DECLARE_NON_COPYABLE (TriggerButtonManager)
};

} // namespace velqa

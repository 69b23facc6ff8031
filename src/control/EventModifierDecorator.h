#pragma once

#include "control/EventMapping.h"
#include "control/ModifierState.h"

#include <memory>
#include <vector>

namespace control
{

/** Stamps controller events with the state of their controller's modifiers, so that one
    control can drive different commands while a shift is held. A control pressed under a
    modifier is released under the same state even when the modifier was let go meanwhile.
    Events that drive the modifiers themselves are excluded.

    The controller kinds say which events take part and how a state is written into them.
    Message thread only. */
class EventModifierDecorator
{
public:
    EventModifierDecorator() = default;
    virtual ~EventModifierDecorator() = default;

    virtual bool canDecorate (const Event& event) const = 0;
    virtual bool isPress (const Event& event) const = 0;
    virtual bool isRelease (const Event& event) const = 0;
    virtual void stamp (Event& event, const ModifierState& state) = 0;

    /** Whether the event was stamped; the caller delivers it either way. */
    bool decorate (Event& event);

    void setLogicModifier (int modifier, bool on) noexcept { state.setLogic (modifier, on); }
    void setSelectorModifier (int modifier, int value) noexcept { state.setSelector (modifier, value); }
    /** Replaces the excluded events by clones of the record's events. */
    void setExcludedEvents (const EventMapping& mapping);
    void setEnabled (bool shouldBeEnabled) noexcept { enabled = shouldBeEnabled; }
    bool isEnabled() const noexcept { return enabled; }

    const ModifierState& getState() const noexcept { return state; }
    int getNumHeldPresses() const noexcept { return static_cast<int> (heldPresses.size()); }

private:
    struct HeldPress
    {
        std::unique_ptr<Event> event;
        ModifierState state;
    };

    bool enabled = true;
    std::vector<std::unique_ptr<Event>> excludedEvents;
    ModifierState state;
    std::vector<HeldPress> heldPresses;

    JUCE_DECLARE_NON_COPYABLE (EventModifierDecorator)
};

} // namespace control

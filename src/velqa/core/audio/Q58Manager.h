#pragma once

#include <juce_core/juce_core.h>

namespace velqa
{

/** The sound-card manager: watches for the maker's Q58 card and, once enabled, applies its state
    when the card is connected. No such card exists on this system: enabling answers false.

    Program-wide: created on first use under a lock of its own, not again after deleteInstance.
    Message thread only. Not copyable. */
class Q58Manager
{
public:
    static Q58Manager* getInstance();
    static void deleteInstance();

    ~Q58Manager();

    /** Switches the manager on or off; true when the card is connected and its state applied. */
    bool enable (bool shouldBeEnabled);

    bool isEnabled() const noexcept { return enabled; }

private:
    Q58Manager();

    bool enabled = false;

    JUCE_DECLARE_NON_COPYABLE (Q58Manager)
};

} // namespace velqa

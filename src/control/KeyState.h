#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace control
{

/** Answers which keys are down now. The keyboard chips ask it rather than the window system,
    so that they work the same under a test's fake as under X. Message thread only. */
class KeyStateProvider
{
public:
    virtual ~KeyStateProvider() = default;

    /** Whether the key of that code is down, whatever the modifiers. */
    virtual bool isKeyCurrentlyDown (int keyCode) const = 0;
    /** The shift, ctrl and alt flags that are down. */
    virtual juce::ModifierKeys getCurrentModifiers() const = 0;

    /** Whether the key is down with exactly its shift, ctrl and alt flags. */
    bool isCurrentlyDown (const juce::KeyPress& keyPress) const;
};

/** The provider in use: the window system's unless another was set. */
KeyStateProvider& getKeyStateProvider();

/** Uses the provider (not owned) from now on; null goes back to the window system's. */
void setKeyStateProvider (KeyStateProvider* provider);

/** The key code of a live press as stored mappings name it: X reports a letter as typed ('a',
    and 'f' under ctrl) and a shifted digit or punctuation mark as its symbol ('!' for
    shift + 1), whereas descriptions give upper-case letters and the unshifted key (US layout). */
juce::KeyPress normaliseKeyPress (const juce::KeyPress& keyPress);

} // namespace control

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

/** The key code of a live press as stored mappings name it, on any keyboard layout. X reports
    a press as the character it typed ('a', '&' for shift + 6 on a German keyboard); mappings
    name a letter upper-case, a key of the digit row by the digit of its place (the French row
    types "&" to "à" unshifted: it still means 1 to 0), and any other character key under shift
    by what the same key types without shift. The layout is the X server's current one
    (getKeyboardLayout); a character no key of it types stays as it came. */
juce::KeyPress normaliseKeyPress (const juce::KeyPress& keyPress);

} // namespace control

#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace control
{

/** What the keyboard layout says of the key that typed a character. */
struct LayoutKey
{
    /** The digit printed on the key's place in the digit row ('1' ... '9', '0'), whatever the
        layout makes the key type; 0 for a key elsewhere. */
    juce::juce_wchar digitRowDigit = 0;
    /** What the key types without shift on this layout; 0 when it types no character. */
    juce::juce_wchar unshifted = 0;
};

/** The keyboard layout in use, asked by the key normalisation. Message thread only. */
class KeyboardLayout
{
public:
    virtual ~KeyboardLayout() = default;

    /** The key that types the character, with shift when shiftDown (a key typing it at the
        matching level first, else at any level); none when no key of the layout types it. */
    virtual std::optional<LayoutKey> findKey (juce::juce_wchar character, bool shiftDown) const = 0;
};

/** The layout in use: the X server's current one (asked again at every call, so that a layout
    switched while the program runs counts at once) unless another was set. Without an X
    display it knows no key. */
const KeyboardLayout& getKeyboardLayout();

/** Uses the layout (not owned) from now on; null goes back to the X server's. */
void setKeyboardLayout (const KeyboardLayout* layout);

} // namespace control

#pragma once

#include "control/EventPins.h"
#include "mapping/Chip.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <set>

namespace control
{

/** Turns the key presses of the windows it listens to into keyboard events on its output
    "output": one event when a key goes down and the same event when it comes up. The operating
    system's key repeat is swallowed (repetition is the presets' business), and a key pressed
    again with other modifiers while held gives nothing.

    Live presses are normalised first (upper-case letters, unshifted symbols) so that their
    identifiers match stored mappings. Key states are asked of the key-state provider.

    Reference counted; message thread only. */
class KeyboardEventPool : public mapping::Chip, public juce::KeyListener
{
public:
    KeyboardEventPool();

    /** Nothing reaches the pool through inputs. */
    void process (mapping::ChipPin&) override {}

    /** Emits a press for a key not yet held. Always consumes the key. */
    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;

    /** Emits the release of the first held key (by key code) that is no longer down, with the
        modifiers it was pressed with; true when one was emitted. */
    bool keyStateChanged (bool isKeyDown, juce::Component* originatingComponent) override;

    KeyboardEventPin& getOutput() noexcept { return *output; }
    int getNumHeldKeys() const noexcept { return static_cast<int> (heldKeys.size()); }

private:
    struct ByKeyCode
    {
        bool operator() (const juce::KeyPress& a, const juce::KeyPress& b) const noexcept
        {
            return a.getKeyCode() < b.getKeyCode();
        }
    };

    KeyboardEventPin* output;
    std::set<juce::KeyPress, ByKeyCode> heldKeys;
};

} // namespace control

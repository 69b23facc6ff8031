#pragma once

#include <juce_core/juce_core.h>

namespace velqa
{

/** Which CDJ device drives each of the four decks A to D: the decks a player chooses from and
    steps through. Program-wide; message thread only. */
constexpr int numCdjDeckSlots = 4;
/** What the free-slot searches answer when every slot is taken (5, not 4). */
constexpr int noFreeCdjDeckSlot = 5;

/** Records the device of slot 0 to 3; null frees it. Other slots are ignored. */
void setCdjDeckSlot (int index, const void* device) noexcept;
/** Slot 0 to 3 holds a device; false for any other number. */
bool isCdjDeckSlotUsed (int index) noexcept;
/** The slot itself when free, else the first free one of index + 1, index + 2, ... taken
    modulo 4; noFreeCdjDeckSlot when the search comes back to the index. */
int findFreeCdjDeckSlotUpward (int index) noexcept;
/** The same searching index - 1, index - 2, ... */
int findFreeCdjDeckSlotDownward (int index) noexcept;

/** The text prefixed with half the missing width in blanks (rounded up) when it is shorter
    than width; as it is otherwise. Nothing is appended. */
juce::String centreText (const juce::String& text, int width);

} // namespace velqa

#include "velqa/ui/settings/CdjDeckSlots.h"

#include "core/Segment.h"

namespace velqa
{

namespace
{
const void* devices[numCdjDeckSlots] = {};

int firstFree (int index, int step) noexcept
{
    for (int i = 0; i < numCdjDeckSlots; ++i)
    {
        const auto slot = core::positiveModulo (index + i * step, numCdjDeckSlots);

        if (devices[slot] == nullptr)
            return slot;
    }

    return noFreeCdjDeckSlot;
}
} // namespace

void setCdjDeckSlot (int index, const void* device) noexcept
{
    if (index >= 0 && index < numCdjDeckSlots)
        devices[index] = device;
}

bool isCdjDeckSlotUsed (int index) noexcept
{
    return index >= 0 && index < numCdjDeckSlots && devices[index] != nullptr;
}

int findFreeCdjDeckSlotUpward (int index) noexcept
{
    return firstFree (index, 1);
}

int findFreeCdjDeckSlotDownward (int index) noexcept
{
    return firstFree (index, -1);
}

juce::String centreText (const juce::String& text, int width)
{
    const int length = text.length();
    // Half the missing width, an odd blank going before the text: "AB" in 7 columns is "   AB".
    return length < width ? juce::String::repeatedString (" ", (width - length + 1) / 2) + text : text;
}

} // namespace velqa

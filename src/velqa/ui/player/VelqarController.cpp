#include "velqa/ui/player/VelqarController.h"

#include <algorithm>

namespace velqa
{

double VelqarController::getLengthInBeats (int lengthIndex) noexcept
{
    if (lengthIndex >= 0 && lengthIndex < numPowerOfTwoLengths)
        return 1.0 / 32.0 * (double) (1 << lengthIndex);

    if (lengthIndex == 11)
        return 1.0 / 3.0;

    if (lengthIndex == 12)
        return 0.75;

    return 0.0;
}

void VelqarController::lengthPicked (int lengthIndex)
{
    if (lengthIndex < 0 || lengthIndex >= numLengths)
        return;

    if (loopEngaged && lengthIndex == selectedLength)
    {
        loopEngaged = false;
        return;
    }

    selectedLength = lengthIndex;
    loopEngaged = true;
}

void VelqarController::activeLoopChanged (int lengthIndex, bool running)
{
    if (lengthIndex < 0 || lengthIndex >= numLengths)
        return;

    selectedLength = lengthIndex;
    loopEngaged = running;
}

void VelqarController::reset()
{
    loopEngaged = false;
    selectedLength = -1;
    held.fill (false);
}

void VelqarController::locatorPressed (int locator, bool deckPlaying, bool externallyControlled)
{
    if (locator < 0 || locator >= numLocators)
        return;

    bool anotherHeld = false;

    for (int i = 0; i < numLocators; ++i)
        anotherHeld = anotherHeld || (i != locator && held[(size_t) i]);

    held[(size_t) locator] = (! deckPlaying && ! externallyControlled) || anotherHeld;
}

void VelqarController::locatorReleased (int locator)
{
    if (locator >= 0 && locator < numLocators)
        held[(size_t) locator] = false;
}

bool VelqarController::isLocatorHeld (int locator) const noexcept
{
    if (locator == -1)
        return std::any_of (held.begin(), held.end(), [] (bool h) { return h; });

    return locator >= 0 && locator < numLocators && held[(size_t) locator];
}

} // namespace velqa

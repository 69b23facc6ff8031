#include "velqa/ui/settings/PlayerSlots.h"

namespace velqa
{

namespace
{
const void* owners[PlayerSlots::numSlots] = {};

int wrapped (int index) noexcept
{
    const auto slot = index % PlayerSlots::numSlots;
    return slot < 0 ? slot + PlayerSlots::numSlots : slot;
}

int firstFree (int index, int step) noexcept
{
    for (int i = 0; i < PlayerSlots::numSlots; ++i)
    {
        const auto slot = wrapped (index + i * step);

        if (owners[slot] == nullptr)
            return slot;
    }

    return PlayerSlots::noneFree;
}
} // namespace

void PlayerSlots::claim (int slot, const void* owner) noexcept
{
    if (slot >= 0 && slot < numSlots)
        owners[slot] = owner;
}

bool PlayerSlots::isTaken (int slot) noexcept
{
    return slot >= 0 && slot < numSlots && owners[slot] != nullptr;
}

int PlayerSlots::nextFree (int index) noexcept
{
    return firstFree (index, 1);
}

int PlayerSlots::previousFree (int index) noexcept
{
    return firstFree (index, -1);
}

} // namespace velqa

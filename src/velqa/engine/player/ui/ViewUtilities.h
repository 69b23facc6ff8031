#pragma once

#include "velqa/ui/mixer/MeterScale.h"

#include <juce_core/juce_core.h>

namespace maquillage
{
class StylableImageButtonComponent;
}

namespace velqa
{

/** Fills a sampler pad's roll-length selector: twelve top-level items without images, ids 1 to
    12, "1/32", "1/16", "1/8", "1/4", "1/2", "1", "2", "4", "8", "16", "32" and "Full". Item id n
    stands for the slot's roll length index n - 1 (index 11, "Full", is no roll). Message
    thread. */
void addRollingFrequencyItems (maquillage::StylableImageButtonComponent& selector);

/** The roll length index of a selector item id; -1 for an id that is not one of the twelve. */
int rollLengthIndexForItem (int itemId) noexcept;

} // namespace velqa

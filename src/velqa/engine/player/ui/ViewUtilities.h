#pragma once

#include <juce_core/juce_core.h>

namespace maquillage
{
class StylableImageButtonComponent;
}

namespace velqa
{

/** The meter position of a linear level (1.0 full scale), in single precision: silence (0 or
    less, or below -70 dB) reads 0; above it the level in dB maps piecewise linearly, finer at
    the top, so that 0 dB reads 0.85. Not clamped: a level above 0 dB reads more than 0.85
    (about +7.06 dB reads 1), and callers clamp where they need to. Any thread. */
float gainToMeterPosition (float gain) noexcept;

/** Fills a sampler pad's roll-length selector: twelve top-level items without images, ids 1 to
    12, "1/32", "1/16", "1/8", "1/4", "1/2", "1", "2", "4", "8", "16", "32" and "Full". Item id n
    stands for the slot's roll length index n - 1 (index 11, "Full", is no roll). Message
    thread. */
void addRollingFrequencyItems (maquillage::StylableImageButtonComponent& selector);

/** The roll length index of a selector item id; -1 for an id that is not one of the twelve. */
int rollLengthIndexForItem (int itemId) noexcept;

} // namespace velqa

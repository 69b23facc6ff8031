#pragma once

#include <juce_core/juce_core.h>

namespace velqa
{

/** The calls that reached the decks, sampler slots and preview player, in order ("Player A:
    play", "PreviewPlayer: unload"), so that tests of the program shell can check its orders
    until the real decks exist. Tests read and clear it. Message thread. */
juce::StringArray& getStandInCallLog();

} // namespace velqa

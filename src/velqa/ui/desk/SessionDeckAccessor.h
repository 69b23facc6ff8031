#pragma once

#include "velqa/ui/player/DeckAccessors.h"

namespace velqa
{

/** The deck accessor over the session's decks: instance 0xFE reads the active deck, any other
    the deck with index instance - 1; a deck that is not there reads as empty (position 0, no
    cue point, no loop, no texts). The session's decks install it while they live. The waveform
    overview is not offered yet: it reads as none. Message thread. */
DeckAccessor& getSessionDeckAccessor();

} // namespace velqa

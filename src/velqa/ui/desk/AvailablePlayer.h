#pragma once

#include "velqa/engine/player/Player.h"

namespace velqa
{

/** The deck that a track loaded without naming a deck goes to: the first deck, A to D, whose
    deck view is enabled and whose player accepts a new track now (under "Security Mode" a deck
    that plays refuses); null when none does. A deck without a view (the session desk has none
    yet) counts as shown. Message thread. */
Player* findAvailablePlayer();

} // namespace velqa

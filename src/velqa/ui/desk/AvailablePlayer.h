#pragma once

#include "velqa/engine/player/Player.h"

namespace velqa
{

/** The deck that a track loaded without naming a deck goes to: the first shown deck that
    accepts a new track, or null when none does.

    For now every deck of the session desk counts as shown, and a deck accepts a track while it
    is idle (not playing or cueing). Message thread. */
Player* findAvailablePlayer();

} // namespace velqa

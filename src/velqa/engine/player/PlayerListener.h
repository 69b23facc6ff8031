#pragma once

#include "velqa/engine/player/Loop.h"

namespace velqa
{

class Player;

/** Hears a deck's changes, on the message thread; every call names the deck first.

    For now only the notifications every listener must implement; the optional ones, with empty
    default bodies, come with the decks. */
class PlayerListener
{
public:
    virtual ~PlayerListener() = default;

    /** A track was loaded or unloaded. */
    virtual void trackChanged (Player* player) = 0;
    virtual void positionChanged (Player* player, double positionMs) = 0;
    virtual void directionChanged (Player* player, bool forward) = 0;
    /** state 0 and 2 are playing states, 1 paused. */
    virtual void playbackStateChanged (Player* player, int state, bool hasMedia) = 0;
    virtual void pitchChanged (Player* player, double pitchValue, double speedRatio, bool atZero) = 0;
    virtual void pitchModeChanged (Player* player, int mode) = 0;
    virtual void vinylModeChanged (Player* player, int mode) = 0;
    virtual void loopActivated (Player* player) = 0;
    virtual void loopDeactivated (Player* player) = 0;
    virtual void activeLoopChanged (Player* player, Loop loop) = 0;
    virtual void bpmChanged (Player* player, double bpm) = 0;
};

} // namespace velqa

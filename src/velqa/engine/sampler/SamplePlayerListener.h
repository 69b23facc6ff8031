#pragma once

#include "velqa/engine/player/Loop.h"

namespace velqa
{

class SamplePlayer;

/** Hears a sampler slot's changes, on the message thread; every call names the slot first.

    For now only the notifications every listener must implement; the optional ones, with empty
    default bodies, come with the samplers. */
class SamplePlayerListener
{
public:
    virtual ~SamplePlayerListener() = default;

    /** A sample was loaded or unloaded. */
    virtual void sampleChanged (SamplePlayer* player) = 0;
    virtual void positionChanged (SamplePlayer* player, double positionMs) = 0;
    /** state 0 playing, 1 stopped, 2 waiting to start. */
    virtual void playbackStateChanged (SamplePlayer* player, int state, bool hasMedia) = 0;
    virtual void pitchChanged (SamplePlayer* player, float resultantPitch, double speedRatio) = 0;
    virtual void warpModeChanged (SamplePlayer* player, int mode) = 0;
    virtual void loopActivated (SamplePlayer* player) = 0;
    virtual void loopDeactivated (SamplePlayer* player) = 0;
    virtual void activeLoopChanged (SamplePlayer* player, Loop loop) = 0;
    virtual void bpmChanged (SamplePlayer* player, double bpm) = 0;
};

} // namespace velqa

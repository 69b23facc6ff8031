#pragma once

#include "core/Realtime.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace velqa
{

/** A positionable source that can also play backwards: every link of a deck's source chain.

    The read position always names a sample index of the track, whatever the direction: reading
    n samples backwards from position p delivers p - 1, p - 2, ... p - n in that order and leaves
    the position at p - n. A link forwards setReversed to the link below it, so the direction is
    applied once, by the reversible adapter at the bottom of the chain.

    getNextAudioBlock and the position calls run on the audio thread; prepare and release on the
    thread that owns the chain. */
class ReversibleAudioSource : public juce::PositionableAudioSource
{
public:
    ~ReversibleAudioSource() override = default;

    virtual bool isReversed() const = 0;
    virtual void setReversed (bool shouldPlayBackwards) = 0;
};

} // namespace velqa

#pragma once

#include "core/Realtime.h"

namespace velqa
{

/** Where a deck's scrub movement comes from while the user pushes the track with the mouse (the
    deck's waveform view): asked during the deck's processing for the milliseconds moved since
    the last ask. That call may come from the audio thread: it must not allocate, lock, log or
    touch the windowing system. */
class ScrubSource
{
public:
    virtual ~ScrubSource() = default;
    virtual double getScrubMovementMs() noexcept ZINDO_REALTIME = 0;
};

} // namespace velqa

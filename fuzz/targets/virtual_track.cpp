// A virtual-track file.
#include "FuzzTarget.h"

#include "tracks/VirtualTrack.h"

#include <cmath>
#include <cstdlib>

ZINDO_FUZZ_TARGET
{
    tracks::VirtualTrack track;
    track.read (data, size, "fallback");

    // What the reader promises: a length, ratio and start that a deck can compute with.
    if (! std::isfinite (track.getLength()) || track.getLength() < 0.0 || ! std::isfinite (track.getTempoRatio())
        || track.getTempoRatio() <= 0.0 || ! std::isfinite (track.getAudioStart()) || ! std::isfinite (track.getVideoStart()))
        std::abort();

    zindo::fuzz::keep (track.getName().toUpperCase().length());
    return 0;
}

// The packed cue points of a track, and what the program does with their names.
#include "FuzzTarget.h"

#include "tracks/CueLoops.h"

#include <cmath>
#include <cstdlib>

ZINDO_FUZZ_TARGET
{
    tracks::CueLoops cues;
    const bool read = cues.unpack (data, size);
    zindo::fuzz::keep (read);

    for (int i = 0; i < tracks::CueLoops::maxPoints; ++i)
    {
        tracks::CueLoops::Entry entry;

        if (! cues.get (i, entry))
            continue;

        // A stored point always has times a deck can seek to.
        if (! std::isfinite (entry.inMs) || ! std::isfinite (entry.outMs))
            std::abort();

        const auto name = cues.getName (i);
        zindo::fuzz::keep (name.toUpperCase().length() + name.substring (0, 12).length());
    }

    zindo::fuzz::keep (cues.getCount());
    return 0;
}

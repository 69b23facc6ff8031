// A playlist file as users import it: extended M3U, PLS or plain M3U, in any bytes.
#include "FuzzTarget.h"

#include "vice/PlaylistFileReader.h"

#include <cstdlib>

ZINDO_FUZZ_TARGET
{
    vice::PlaylistFileReader reader (juce::File ("/music/lists/fuzz.m3u"));
    const bool parsed = reader.parseBytes (data, size);

    // Every entry has a location that is absolute, a drive path or an address.
    for (int i = 0; i < reader.getNumEntries(); ++i)
    {
        const auto location = reader.getLocation (i);

        if (! (location.startsWithChar ('/') || location.contains (":/")))
            std::abort();
    }

    zindo::fuzz::keep (parsed);
    return 0;
}

// A playlist file as users import it: extended M3U, PLS or plain M3U, in any bytes.
#include "FuzzTarget.h"

#include "vice/PlaylistFileReader.h"

#include <cstdlib>

ZINDO_FUZZ_TARGET
{
    for (const char* name : { "/music/lists/fuzz.m3u", "/music/lists/fuzz.m3u8" })
    {
        vice::PlaylistFileReader reader ((juce::File (name)));
        const bool parsed = reader.parseBytes (data, size);

        // Every entry has a location that is absolute, a drive or network path, or an address.
        for (int i = 0; i < reader.getNumEntries(); ++i)
            if (! vice::PlaylistFileReader::isResolvedLocation (reader.getLocation (i)))
                std::abort();

        zindo::fuzz::keep (parsed);
    }

    return 0;
}

// A Traktor collection file: read into its tracks and playlists, grids and cue points made.
// Every playlist entry points at a track of the library, and no grid has a tempo that is not
// finite and positive.
#include "FuzzTarget.h"
#include "DjLibraryChecks.h"

#include "tracks/xmltracks/traktor/TraktorLibraryReader.h"

ZINDO_FUZZ_TARGET
{
    tracks::LibraryReadingPause::setMilliseconds (0);
    tracks::XmlLibrary library;
    tracks::TraktorLibraryReader reader (library);

    if (reader.openBytes (data, size, "fuzz.nml"))
        reader.read();

    zindo::fuzz::checkDjLibrary (library);
    return 0;
}

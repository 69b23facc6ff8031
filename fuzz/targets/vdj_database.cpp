// A VirtualDJ database: read into its songs and virtual folders (placed by their paths), grids
// and cue points made. Every playlist entry points at a track of the library, the folder tree
// holds no cycle, and no grid has a tempo that is not finite and positive.
#include "FuzzTarget.h"
#include "DjLibraryChecks.h"

#include "tracks/xmltracks/vdj/VdjLibraryReader.h"

ZINDO_FUZZ_TARGET
{
    tracks::LibraryReadingPause::setMilliseconds (0);
    tracks::XmlLibrary library;
    tracks::VdjLibraryReader reader (library);

    if (reader.openBytes (data, size, "fuzz.xml"))
        reader.read();

    zindo::fuzz::checkDjLibrary (library);
    return 0;
}

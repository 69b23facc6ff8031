// The identification of another DJ program's library file: the same answer for the bytes and
// for their first 64 KiB, and only one of the three schemes or none.
#include "FuzzTarget.h"

#include "tracks/xmltracks/LibraryIdentification.h"

#include <algorithm>
#include <cstdlib>

ZINDO_FUZZ_TARGET
{
    const auto scheme = tracks::identifyXmlLibraryBytes (data, size);
    const auto window = tracks::identifyXmlLibraryBytes (data, std::min (size, tracks::xmlLibraryIdentificationBytes));

    if (scheme != window)
        std::abort();
    if (scheme.isNotEmpty() && scheme != "rekordbox-tracks" && scheme != "traktor-tracks" && scheme != "vdj-tracks")
        std::abort();
    return 0;
}

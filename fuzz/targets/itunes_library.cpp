// Any bytes as an iTunes library file: the tree, the tracks and the playlist entries read, or a
// refusal; every accepted track has an id and a known format, and a refused file leaves nothing.
#include "FuzzTarget.h"
#include "WorkFolder.h"

#include "itracks/ITunesLibraryReader.h"

#include <cstdlib>

ZINDO_FUZZ_TARGET
{
    const auto file = zindo::fuzz::workFolder ("itunes_library").getChildFile ("iTunes Music Library.xml");
    if (! file.replaceWithData (data, size))
        return 0;

    itracks::ITunesLibrary library;
    bool treeRead = false;
    {
        itracks::ITunesLibraryRapidXmlReader tree (library);
        treeRead = tree.open (file) && tree.readPlaylists();
    }

    if (! treeRead && library.getNumPlaylists() != 0)
        std::abort();

    itracks::ITunesLibraryRapidXmlReader full (library);
    const bool read = full.open (file) && full.readTracks();

    if (! read && ! library.getTracks().empty())
        std::abort();

    for (const auto& track : full.getTracksRead())
        if (track->trackId == 0 || track->fileFormat == 0)
            std::abort();

    for (const auto& playlist : itracks::withUniqueNames (library.getRootPlaylists (false)))
        zindo::fuzz::keep (playlist->tracks.size() + playlist->getChildren (false).size());

    return 0;
}

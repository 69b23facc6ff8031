// A rekordbox library file: read into its tracks and playlists, grids and cue points decoded.
// A file that is accepted is exported again and read back: the second reading has the same
// number of tracks, the same playlist names in the order the export writes them (folders first,
// then by name) and the same cue positions as a set.
#include "FuzzTarget.h"
#include "WorkFolder.h"

#include "tracks/CueLoops.h"
#include "tracks/xmltracks/rekordbox/RkbExport.h"
#include "tracks/xmltracks/rekordbox/RkbLibraryReader.h"
#include "tracks/xmltracks/rekordbox/RkbTracks.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

namespace
{
using Positions = std::multiset<std::pair<double, double>>;

Positions positionsOf (const tracks::RkbLibrary& library)
{
    Positions positions;
    for (const auto& track : library.getTracks())
    {
        tracks::CueLoops cues;
        track->fillCueLoops (cues);
        for (int i = 0; i < tracks::CueLoops::maxPoints; ++i)
        {
            tracks::CueLoops::Entry entry;
            // Only indexes 9 to 16 are exported.
            if (i <= 16 && cues.get (i, entry) && std::isfinite (entry.inMs) && std::isfinite (entry.outMs))
                positions.insert ({ entry.inMs, entry.outMs });
        }
        zindo::fuzz::keep (track->makeBeatGrid()->getFirstBeat (0.0));
    }
    return positions;
}

/** Depth first; with sorted, in the order the export writes siblings (folders first, then
    playlists, each by name without regard to case). */
void namesOf (const std::vector<core::Ref<tracks::RkbPlaylistModel>>& siblings, std::vector<juce::String>& names, bool sorted)
{
    auto list = siblings;
    if (sorted)
        std::stable_sort (list.begin(), list.end(), [] (const auto& a, const auto& b)
                          {
                              if (a->folder != b->folder)
                                  return a->folder;
                              return a->name.compareIgnoreCase (b->name) < 0;
                          });
    for (const auto& playlist : list)
    {
        names.push_back (playlist->name);
        namesOf (playlist->children, names, sorted);
    }
}

tracks::RkbExportNode exportNodeOf (const tracks::RkbPlaylistModel& playlist)
{
    tracks::RkbExportNode node { playlist.name, playlist.folder, {}, {} };
    for (const auto& child : playlist.children)
        node.children.push_back (exportNodeOf (*child));
    for (const auto& track : playlist.tracks)
        node.keys.push_back (track->id);
    return node;
}
} // namespace

ZINDO_FUZZ_TARGET
{
    tracks::LibraryReadingPause::setMilliseconds (0);
    tracks::RkbLibrary library;
    tracks::RkbLibraryReader reader (library);

    if (! reader.openBytes (data, size, "fuzz.xml") || ! reader.read())
        return 0;

    const auto positions = positionsOf (library);
    std::vector<juce::String> names;
    namesOf (library.getRootPlaylists(), names, true);

    std::vector<core::Ref<tracks::Track>> rows;
    for (const auto& model : library.getTracks())
        rows.push_back (core::Ref<tracks::Track> (new tracks::RkbCollectionTrack (nullptr, model)));

    tracks::RkbExportSource source;
    source.numTracks = static_cast<int> (rows.size());
    source.getTrack = [&rows] (int i) { return rows[static_cast<std::size_t> (i)]; };
    source.playlists.folder = true;
    for (const auto& playlist : library.getRootPlaylists())
        source.playlists.children.push_back (exportNodeOf (*playlist));
    source.smartPlaylists = { "Smartlists", true, {}, {} };

    const auto& folder = zindo::fuzz::workFolder ("rekordbox_xml");
    const auto target = folder.getChildFile ("export.xml");
    tracks::RkbExportCounts counts;
    juce::String error;
    if (! tracks::writeRkbExport (target, { "Zindo", "1", "Brelvox Corporation" }, source, {}, counts, error))
        std::abort();

    tracks::RkbLibrary again;
    tracks::RkbLibraryReader second (again);
    if (! second.open (target) || ! second.read())
        std::abort();

    std::vector<juce::String> namesAgain;
    namesOf (again.getRootPlaylists(), namesAgain, false);
    // The export adds the smart playlists' folder as the last top-level node.
    if (namesAgain.empty() || namesAgain.back() != "Smartlists")
        std::abort();
    namesAgain.pop_back();

    if (again.getTracks().size() != library.getTracks().size() || namesAgain != names)
        std::abort();

    // The writer writes the first three cue points twice (as hot cues too); compare as sets,
    // each position within the nine significant digits the file keeps.
    const auto secondPositions = positionsOf (again);
    const auto near = [] (double x, double y) { return std::abs (x - y) <= 1.0e-6 * std::max (1.0, std::abs (x)); };
    const auto covered = [&near] (const Positions& from, const Positions& in)
    {
        for (const auto& p : from)
        {
            bool found = false;
            for (const auto& q : in)
                found = found || (near (p.first, q.first) && near (p.second, q.second));
            if (! found)
                return false;
        }
        return true;
    };
    if (! covered (positions, secondPositions) || ! covered (secondPositions, positions))
        std::abort();
    return 0;
}

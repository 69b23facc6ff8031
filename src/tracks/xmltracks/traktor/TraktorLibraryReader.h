#pragma once

#include "tracks/xmltracks/XmlLibrary.h"

namespace tracks
{

/** A track of a Traktor collection. Its cue list holds every CUE_V2 of the entry in file
    order: the grid markers (type 4) make the grid, the first sixteen records the cue points. */
struct TraktorTrackModel : XmlTrackModel
{
    /** No grid marker or no positive tempo: the empty grid. Otherwise a constant-tempo grid at
        BPM whose first beat and downbeat are the first marker's start; each further marker
        starts a section there (with the tempo in effect there, its start a downbeat). */
    std::unique_ptr<BeatGridBase> makeBeatGrid() const override;
    /** The first sixteen records at indexes 9 to 24: a loop (type 5) from start to start +
        length, any other a cue point at start. Hot cue numbers are not used. */
    void fillCueLoops (CueLoops& cues) const override;
};

using TraktorPlaylistModel = XmlPlaylistModel;
using TraktorLibraryReaderListener = XmlLibraryReaderListener;

/** Reads a Traktor collection file (document element NML) into an XmlLibrary: an entry per
    child of COLLECTION, the playlist tree below the first NODE of PLAYLISTS. Locations are
    VOLUME + DIR + FILE with every "/:" a "/": a drive-letter volume ("C:") is kept as text, a
    volume name ("Macintosh HD") is dropped so that the path starts at "/". A playlist's
    PRIMARYKEY KEY goes through the same rule and finds the first track of that path. The
    file is streamed; the playlists are resolved once it has been read. */
class TraktorLibraryReader : public XmlLibraryReader
{
public:
    using XmlLibraryReader::XmlLibraryReader;

    /** The stored path of a VOLUME and the DIR + FILE that follow it. */
    static juce::String pathOf (const juce::String& volume, const juce::String& directoryAndFile);
    /** The stored path of a PRIMARYKEY KEY ("C:/:Music/:a.mp3"). */
    static juce::String pathOfKey (const juce::String& key);

    /** The key text of MUSICAL_KEY VALUE 0 to 23; empty otherwise. */
    static juce::String musicalKeyText (std::int64_t value);

protected:
    std::unique_ptr<Handler> makeHandler (bool headerOnly) override;

private:
    struct TraktorHandler;
};

} // namespace tracks

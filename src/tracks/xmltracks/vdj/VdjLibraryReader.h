#pragma once

#include "tracks/xmltracks/XmlLibrary.h"

namespace tracks
{

/** A song of a VirtualDJ database. Its cue list holds the Cue elements in file order. */
struct VdjTrackModel : XmlTrackModel
{
    std::int16_t beatPhase = 0; // kept, not used
    double phase = 0.0;         // ms: where the grid starts

    /** No tempo or a duration of exactly 0: the empty grid; otherwise a constant-tempo grid at
        BPM from the phase, with its downbeat there. */
    std::unique_ptr<BeatGridBase> makeBeatGrid() const override;
    /** With a duration, the first sixteen cues at indexes 9 to 24, each a cue point. */
    void fillCueLoops (CueLoops& cues) const override;

    static constexpr double sampleRate = 44100.0;
    static constexpr double gainStep = 15.0 / 1024.0;
};

using VdjPlaylistModel = XmlPlaylistModel;
using VdjLibraryReaderListener = XmlLibraryReaderListener;

/** Reads a VirtualDJ database (document element VirtualDJ_Database) into an XmlLibrary: a
    track per Song, and below a folder "Virtual-Folders" one folder per VirtualFolder (holding
    a playlist "Folder-Tracks" of its songs), placed below the first folder whose path is its
    Path, or under "Virtual-Folders" when none is. Counts in the listener calls are 0. The file
    is streamed; the folders are resolved once it has been read. */
class VdjLibraryReader : public XmlLibraryReader
{
public:
    using XmlLibraryReader::XmlLibraryReader;

    /** The value forms of the database. */
    static double bpmOfSamplesPerBeat (double samples) noexcept; // 0: no tempo
    static float gainOf (std::int64_t value) noexcept;           // dB, at least -12

protected:
    std::unique_ptr<Handler> makeHandler (bool headerOnly) override;

private:
    struct VdjHandler;
};

} // namespace tracks

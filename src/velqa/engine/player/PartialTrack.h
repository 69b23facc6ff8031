#pragma once

#include "tracks/list/TrackListTrack.h"

#include <map>

namespace velqa
{

/** A hot sample played from its source track's file: a segment of a deck's track, titled
    "Hot_" and the source's title. It keeps its own title, file fields (copied from the source),
    date, duration, segment start and length and warp mode (12288); every other property is the
    source's. Saving writes a virtual-track file for the segment into "User Samples Directory"
    and makes the row stand for the collection track of that file.

    Made by the partial-track list's factory (tracks_db::PartialHotSamples). Message thread. */
class PartialTrack : public tracks::TrackListTrack
{
public:
    static constexpr int warpModeProperty = 12288;

    /** pluginFlags: the video plug-in's flags at creation; bit 0 lets the segment play its
        audio from the file (clear: the segment plays as silence). */
    PartialTrack (tracks::Track* source, int pluginFlags);
    /** The row of an entry of the collection's partial list (owner and entry the list's). */
    PartialTrack (stuff::Rows* owner, tracks::Track* source, std::unique_ptr<tracks::TrackListTrackModel> entry, int pluginFlags);

    /** Duration and segment length become length / 1000 s, segment start start / 1000 s. */
    void setRange (double startMs, double lengthMs, double tempo);
    double getRangeStartMs() const noexcept { return rangeStartMs; }
    double getRangeLengthMs() const noexcept { return rangeLengthMs; }
    int getHotSamplingMode() const noexcept { return pluginFlags; }
    bool isSaved() const noexcept { return saved; }

    /** Writes the segment as a ".zindomedia" file into "User Samples Directory" (a source that
        is itself a virtual track is resolved to its file, the starts added) and exports the row
        to the collection. A failed write leaves isSaved false; the row is exported all the
        same. */
    void saveAsVirtualTrack();

    const lube::Value& getValue (lube::Id property) const override;
    bool doSetValue (lube::Id property, const lube::Value& value) override;

private:
    std::map<lube::Id, lube::Value> own;
    double rangeStartMs = 0.0;
    double rangeLengthMs = 0.0;
    int pluginFlags = 0;
    bool saved = false;
};

} // namespace velqa

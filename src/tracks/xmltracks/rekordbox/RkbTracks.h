#pragma once

#include "tracks/xmltracks/rekordbox/RkbLibrary.h"

#include "tracks/BeatGridBase.h"
#include "tracks/CueLoops.h"
#include "tracks/xmltracks/LibraryTrackRow.h"

#include <array>
#include <map>
#include <memory>

namespace tracks
{

/** The row of one track of a rekordbox library: the model's fields as track properties (made
    on first need: most rows of a large library are never shown), and the beat grid and cue
    points built from the file's TEMPO and POSITION_MARK elements when first asked for. It keeps
    its model alive. Read only, except the video values read from the media file (36 to 42).
    The thread that owns the rows. */
class RkbCollectionTrack : public LibraryTrackRow
{
public:
    RkbCollectionTrack (stuff::Rows* owner, const core::Ref<RkbTrackModel>& model);
    ~RkbCollectionTrack() override;

    const RkbTrackModel& getModel() const noexcept { return *model; }

    lube::Id getId() const override { return lube::Id (static_cast<std::uint64_t> (model->id)); }
    void getDisplayText (juce::String& text) const override { text = model->name; }

    /** Made from the model on the first call: most rows of a large library, and the rows of
        its playlists, are never asked. */
    core::Ref<CueLoops> getCueLoops() const override;
    const BeatGridBase& getBeatGrid() const;

    /** For an import that has copied the track and owns the library alone (nobody browses it):
        lets go of what the copy took and nothing reads again, the comment, the cue points, the
        grid and the model's TEMPO and POSITION_MARK entries, besides the values made so far.
        The row then shows no comment, no cue points and an empty grid. */
    void releaseCopiedTrack();

    /** The model's field for the property as its value; false for one it has none of. */
    bool makeValue (lube::Id property, lube::Value& value) const override;

private:
    const core::Ref<RkbTrackModel> model;
    mutable std::unique_ptr<BeatGridBase> grid;
    mutable core::Ref<CueLoops> cues;
    mutable bool cuesMade = false;

    JUCE_DECLARE_NON_COPYABLE (RkbCollectionTrack)
};

} // namespace tracks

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
    points built from the file's TEMPO and POSITION_MARK elements when the row is made. It keeps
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

    core::Ref<CueLoops> getCueLoops() const override { return cues; }
    const BeatGridBase& getBeatGrid() const noexcept { return *grid; }

    /** The model's field for the property as its value; false for one it has none of. */
    bool makeValue (lube::Id property, lube::Value& value) const override;

private:
    const core::Ref<RkbTrackModel> model;
    std::unique_ptr<BeatGridBase> grid;
    core::Ref<CueLoops> cues;

    JUCE_DECLARE_NON_COPYABLE (RkbCollectionTrack)
};

} // namespace tracks

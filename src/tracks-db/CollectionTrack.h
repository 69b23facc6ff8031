#pragma once

#include "lube/Id.h"
#include "lube/Value.h"
#include "task/AsyncThreadedTask.h"
#include "tracks/Track.h"

#include <map>

namespace tracks_db
{

/** The in-memory object of one row of the collection's music table.

    For now a track with its row id whose properties live in memory (the name given at
    construction is property 2); reading and writing the music table comes with the collection
    database. Not copyable. */
class CollectionTrack : public tracks::Track
{
public:
    explicit CollectionTrack (lube::Id rowId, const juce::String& name = {}, stuff::Rows* owner = nullptr);
    ~CollectionTrack() override;

    lube::Id getId() const override { return id; }
    /** The id of the track's Music row, once it has one. */
    void setId (lube::Id rowId) noexcept { id = rowId; }
    /** The name (property 2). */
    void getDisplayText (juce::String& text) const override;
    /** The properties the browser may edit in place: 2 to 8, 10 to 17, 27, 29 to 32, 34, 35, 45,
        49, 55 and 58. */
    bool isPropertyEditable (lube::Id property) const override;
    /** The status (property 1) or a stored value. */
    const lube::Value& getValue (lube::Id property) const override;
    /** Stores any property but the status; true when the stored value changed. */
    bool doSetValue (lube::Id property, const lube::Value& value) override;

    /** Keeps the track's artwork retrieval, dropping the one it kept before. */
    void setArtworkTask (const core::Ref<task::AsyncThreadedTask>& retrieval) { artworkTask = retrieval; }
    const core::Ref<task::AsyncThreadedTask>& getArtworkTask() const noexcept { return artworkTask; }

private:
    lube::Id id;
    std::map<lube::Id, lube::Value> values;
    core::Ref<task::AsyncThreadedTask> artworkTask;

    JUCE_DECLARE_NON_COPYABLE (CollectionTrack)
};

} // namespace tracks_db

#pragma once

#include "tracks/list/TrackListTrack.h"
#include "tracks/list/Tracks.h"

#include "stuff/NodeRows.h"
#include "stuff/RowsListener.h"

#include <unordered_map>

#include <juce_core/juce_core.h>

namespace tracks
{

/** An entry of an unordered track set: a track-list entry whose position means nothing. */
class TrackSetTrack : public TrackListTrack
{
public:
    using TrackListTrack::TrackListTrack;
};

/** The rows of an unordered track set (the prepare list): entries over the tracks of a source
    set with the set's total duration, and no positions to keep. A source track stands in the
    set at most once; when tracks leave the source, their members leave the set.

    Message thread only. Not copyable. */
class TrackSetTracks : public Tracks, private stuff::RowsListener
{
public:
    TrackSetTracks (stuff::Node* node, const core::Ref<stuff::Rows>& sourceRows);
    ~TrackSetTracks() override;

    void getNames (juce::String& plural, juce::String& singular) const override;
    /** The source's columns. */
    void fillColumns (lube::Columns& columns) override;

    bool canInsert() const override { return true; }
    bool canRemove() const override { return true; }
    void beginInsert() override {}
    void endInsert() override {}
    /** The track a row stands for becomes a new member, unless it is one already (then the
        member's id is answered); anything but a track is refused. */
    stuff::RowInsertionResult insertRow (const stuff::RowRequest& request) override;
    void beginRemove() override {}
    bool removeRow (const stuff::RowRequest& request) override;
    void endRemove() override {}

    const core::Ref<stuff::Rows>& getSourceRows() const noexcept { return source; }

    /** Adds an entry read from the set's store; tells nobody. */
    void addEntry (const core::Ref<TrackSetTrack>& entry);

protected:
    virtual core::Ref<TrackSetTrack> createEntry (Track* track) = 0;
    virtual bool removeEntry (TrackSetTrack* entry) = 0;

private:
    void rowsChanged (stuff::Rows*) override {}
    /** Drops the members of the source rows that went. */
    void rowsRemoved (stuff::Rows* rows, const lube::IdSelection& removed) override;

    core::Ref<stuff::Rows> source;
    stuff::NodeRows* heard = nullptr;
    /** The member id of each source track's member. */
    std::unordered_map<std::uint64_t, lube::Id> members;

    JUCE_DECLARE_NON_COPYABLE (TrackSetTracks)
};

} // namespace tracks

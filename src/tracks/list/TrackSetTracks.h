#pragma once

#include "tracks/list/TrackListTrack.h"

#include "stuff/NodeRows.h"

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
    set with the set's total duration, and no positions to keep.

    Message thread only. Not copyable. */
class TrackSetTracks : public stuff::NodeRows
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
    /** A track row becomes a new entry; anything else is refused. */
    stuff::RowInsertionResult insertRow (const stuff::RowRequest& request) override;
    void beginRemove() override {}
    bool removeRow (const stuff::RowRequest& request) override;
    void endRemove() override {}

    juce::RelativeTime getTotalDuration() const noexcept { return totalDuration; }
    const core::Ref<stuff::Rows>& getSourceRows() const noexcept { return source; }

    /** Adds an entry read from the set's store; tells nobody. */
    void addEntry (const core::Ref<TrackSetTrack>& entry);

protected:
    virtual core::Ref<TrackSetTrack> createEntry (Track* track) = 0;
    virtual bool removeEntry (TrackSetTrack* entry) = 0;

private:
    core::Ref<stuff::Rows> source;
    juce::RelativeTime totalDuration;

    JUCE_DECLARE_NON_COPYABLE (TrackSetTracks)
};

} // namespace tracks

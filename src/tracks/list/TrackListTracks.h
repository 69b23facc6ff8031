#pragma once

#include "tracks/list/TrackListTrack.h"
#include "tracks/list/Tracks.h"

#include "stuff/NodeRows.h"
#include "stuff/RowsListener.h"

#include <juce_core/juce_core.h>

namespace tracks
{

/** The rows of an ordered track list (a playlist, a history session, the automatic-playback
    list): entry rows over the tracks of a source set, kept in the order of their positions,
    with the list's total duration.

    Inserting a track asks the concrete list for a new entry at the end (createEntry);
    removing asks it to drop the entry (removeEntry). A removal batch remembers the lowest
    position it touched and numbers the rows again from there when it ends, so positions stay
    1 to n without gaps. Lists without an order column (getOrderColumn answering the invalid
    id) keep the positions they were stored with.

    The list hears its source: when tracks leave the source, every entry that stands for one
    of them (duplicates too) leaves the list in one batch, and the list's listeners hear one
    removal with all their ids.

    Message thread only. Not copyable. */
class TrackListTracks : public Tracks, private stuff::RowsListener
{
public:
    /** Rows of the node over the source set (the tracks the entries stand for). */
    TrackListTracks (stuff::Node* node, const core::Ref<stuff::Rows>& sourceRows);
    ~TrackListTracks() override;

    void getNames (juce::String& plural, juce::String& singular) const override;
    /** The source's columns, then the position with 0 as its prototype. */
    void fillColumns (lube::Columns& columns) override;
    /** The position. */
    lube::Id getOrderColumn() const override;

    bool canInsert() const override { return true; }
    bool canRemove() const override { return true; }
    void beginInsert() override {}
    void endInsert() override {}
    /** A track row becomes a new entry at position count + 1; anything else is refused. */
    stuff::RowInsertionResult insertRow (const stuff::RowRequest& request) override;
    void beginRemove() override;
    /** Drops the entry when the list removed it; true then. */
    bool removeRow (const stuff::RowRequest& request) override;
    /** Numbers the rows again from the lowest position removed. */
    void endRemove() override;

    /** Sets, from the index on, each row's position to its index + 1 (through the row's
        setValue, so each list kind stores it), after ordering the rows by position. Nothing
        without an order column or when the index is the row count. */
    void renumberFrom (int index);

    const core::Ref<stuff::Rows>& getSourceRows() const noexcept { return source; }

    /** Adds an entry read from the list's store, in order; tells nobody. */
    void addEntry (const core::Ref<TrackListTrack>& entry);

protected:
    /** Releases every row and sets the total duration to zero; tells nobody. */
    void clearEntries() { clearTracks(); }

    /** The entry row of the track at the position, stored by the concrete list; null when the
        list refuses it. */
    virtual core::Ref<TrackListTrack> createEntry (Track* track, std::int32_t position) = 0;
    /** Removes the entry from the list's store; false leaves the row in the list. */
    virtual bool removeEntry (TrackListTrack* entry) = 0;

private:
    void rowsChanged (stuff::Rows*) override {}
    /** Drops the entries of the source rows that went. */
    void rowsRemoved (stuff::Rows* rows, const lube::IdSelection& removed) override;

    core::Ref<stuff::Rows> source;
    stuff::NodeRows* heard = nullptr;
    int lowestRemoved = 0;

    JUCE_DECLARE_NON_COPYABLE (TrackListTracks)
};

} // namespace tracks

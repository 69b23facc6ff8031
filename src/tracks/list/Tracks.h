#pragma once

#include "stuff/NodeRows.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace tracks
{

/** Rows of tracks: the base of the collection's tracks and of other sets of whole tracks. It
    answers yes to insertion and removal, fills the track columns, and keeps the total duration
    of the rows that go through addTrack and dropTrack.

    Message thread only. Not copyable. */
class Tracks : public stuff::NodeRows
{
public:
    explicit Tracks (stuff::Node* node);
    ~Tracks() override;

    void getNames (juce::String& plural, juce::String& singular) const override;
    /** The track properties, with the columns no table displays flagged. */
    void fillColumns (lube::Columns& columns) override;

    bool canInsert() const override { return true; }
    bool canRemove() const override { return true; }

    /** The sum of the durations of the rows added through addTrack. */
    juce::RelativeTime getTotalDuration() const noexcept { return totalDuration; }

    /** Appends the row and adds its duration; answers its position. Tells nobody. */
    int addTrack (const core::Ref<stuff::Row>& row);
    /** Appends the rows, ids[i] being rows[i]'s id, and adds seconds, the sum of their
        durations (durationOf each): for rows made and read on another thread, which the
        message thread then need not touch. Tells nobody. */
    void addTracks (std::vector<core::Ref<stuff::Row>>&& rows, std::vector<std::uint64_t>&& ids, double seconds);
    /** Takes the row out and subtracts its duration. Tells nobody. */
    void dropTrack (const core::Ref<stuff::Row>& row);
    /** Sums the durations of every row again. */
    void recountTotalDuration();

    /** Whether any thread may read the rows' values (copyValue) while the message thread
        changes them, so that a reader of many rows (a sum of their durations) can do its
        reading away from the window. False here: the rows' own rule, message thread only. */
    virtual bool readsValuesOnAnyThread() const { return false; }

    /** The row's duration in seconds; 0 without a row, or for a duration that is not finite
        or below zero (such a row neither adds to nor takes from a total). */
    static double durationOf (const stuff::Row* row);

    /** For work that adds more tracks than it needs to keep in memory (the library tool's
        import): lets go of the rows of the ids that nothing but this set holds, their stored
        copies staying where the set keeps them. Answers how many went; tells nobody. These
        rows have no other copy: the base keeps them all. */
    virtual int releaseStoredRows (const std::vector<lube::Id>&) { return 0; }
    /** The row of the id: the one in memory, or, for one releaseStoredRows let go, read again
        from its stored copy and held from then on. Null when the set has none. */
    virtual stuff::Row* findOrReadRow (lube::Id id) { return findRow (id); }
    /** True while the rows added are to leave memory soon after (releaseStoredRows): the set
        keeps them as they come, without making them compact for a long stay. */
    virtual void setAddedRowsPassing (bool) {}

protected:
    /** Releases every row and sets the total duration to zero; tells nobody. */
    void clearTracks();

    /** Removes the rows in one removal batch, then tells the listeners once which went
        (nothing when none did). */
    void removeAndTell (const std::vector<core::Ref<stuff::Row>>& rows);

private:
    juce::RelativeTime totalDuration;

    JUCE_DECLARE_NON_COPYABLE (Tracks)
};

} // namespace tracks

#pragma once

#include "stuff/NodeRows.h"

#include <juce_core/juce_core.h>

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
    /** Takes the row out and subtracts its duration. Tells nobody. */
    void dropTrack (const core::Ref<stuff::Row>& row);
    /** Sums the durations of every row again. */
    void recountTotalDuration();

    /** The row's duration in seconds; 0 without a row, or for a duration that is not finite
        or below zero (such a row neither adds to nor takes from a total). */
    static double durationOf (const stuff::Row* row);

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

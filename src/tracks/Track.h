#pragma once

#include "core/Ref.h"
#include "lube/DynamicPropertyContainer.h"
#include "lube/Value.h"
#include "stuff/Row.h"
#include "tracks/CueLoops.h"
#include "tracks/TrackStatus.h"

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <cstdint>
#include <mutex>
#include <vector>

namespace tracks_db
{
class AnalysisResult;
}

namespace tracks
{

/** The one object through which the program sees a track, whatever holds it: the collection, a
    file, a list entry, a remote service, another program's library. A row whose properties are
    values addressed by the track property ids (tracks/TrackPropertyIds.h), with a status kept
    by the track itself and hooks for analysis, cue points and artwork that subclasses fill in.

    The status may be changed from any thread: its operations run their read-change-store under
    the track's own recursive lock, which also queues the new status for announcement, and the
    change (of property 1, to the row's listeners and owner) is announced on the message thread,
    once per change and in the order of the changes, never under the lock. A change made on the
    message thread is announced before the setter returns; one made elsewhere is announced when
    the message loop comes round (without any message manager, on the calling thread). The lock
    is never taken on the audio thread. Other properties follow the row's thread rules.

    Shared through core::Ref. Not copyable. */
class Track : public stuff::Row, public lube::DynamicPropertyListener
{
public:
    /** An empty status. The owner may be null. */
    explicit Track (stuff::Rows* owner);
    ~Track() override;

    /** The row's flags with 0x80, and 0x4000 while the status holds the missing kind. */
    std::uint32_t getRowFlags() const override;

    //==============================================================================
    /** The track that holds the data: this one, or the track a list entry stands for. */
    virtual const Track* getSourceTrack() const { return this; }
    virtual Track* getSourceTrack() { return this; }

    /** The track's analysis, held for the caller; none here. */
    virtual core::Ref<tracks_db::AnalysisResult> getAnalysisResult (bool load);

    /** The beat time, tempo and beat number at a time of the track; false (the outputs left
        alone) when the track cannot tell, as here. */
    virtual bool getBeatInfo (double timeMs, double& beatTimeMs, double& bpm, int& beatNumber) const;

    /** Hands new analysis data to the track; nothing here. */
    virtual void updateAnalysis (tracks_db::AnalysisResult* update, bool notify);

    /** The track's cue points and loops; none here. */
    virtual core::Ref<CueLoops> getCueLoops() const;
    /** Stores a copy of the set; nothing here. */
    virtual void setCueLoops (const CueLoops& cueLoops);

    /** Whether the analysis file exists. */
    virtual bool hasAnalysis() const;
    /** The nonexistent file here. */
    virtual juce::File getAnalysisFile() const;

    /** Nothing here. */
    virtual void setArtwork (const lube::Value& artwork);

    /** The file named by the "fullpath" property (20); the nonexistent file when that is empty,
        not an absolute path, or a remote track's address ("remote-track://..."). */
    virtual juce::File getFile() const;

    /** Copies the source track's artwork (property 27) into artwork, after asking it for its
        artwork status (property 28) so that a lazy source can start fetching. */
    virtual void getArtwork (lube::Value& artwork) const;

    //==============================================================================
    /** A copy of the current status (sharing its items). */
    TrackStatus getStatus() const;

    /** Stores a copy of the status and announces it, unless it equals the current one. */
    void setStatus (const TrackStatus& status);

    /** Adds (or replaces) an item of the kind with the value and announces the change. */
    void setStatusValue (std::int32_t kind, float value);

    /** Removes the kind; announces only when the status held it. */
    void clearStatusFlag (std::int32_t kind);

    /** Gives the item of the kind the value (the item tells its own listeners) and announces
        the status. Nothing happens when the status does not hold the kind. */
    void updateStatusFlagValue (std::int32_t kind, float value);

    /** Takes over the inherited kinds of the source track's status (each copied when the source
        holds it, removed when not) and announces the status. */
    void refreshStatusFromSource();

    /** The status value itself: what subclasses answer for property 1. */
    const lube::Value& getIdValue() const noexcept { return statusValue; }

    //==============================================================================
    void propertyChanged (lube::DynamicPropertyContainer*, const juce::String&) override {}
    void propertyRemoved (lube::DynamicPropertyContainer*, const juce::String&) override {}

private:
    /** Stores the status under the lock; with the equality test an equal status is not stored.
        True when it was stored. */
    bool storeStatus (const TrackStatus& status, bool testEquality);
    /** Queues the stored status for announcement; under the lock. */
    void queueAnnouncement();
    /** Announces now on the message thread, or hands the queue to it. */
    void announceStatus();
    void deliverAnnouncements();

    /** Brings the announcements queued on other threads to the message thread. */
    struct StatusRelay final : juce::AsyncUpdater
    {
        explicit StatusRelay (Track& t) : track (t) {}
        void handleAsyncUpdate() override { track.deliverAnnouncements(); }
        Track& track;
    };

    lube::Value statusValue;
    mutable std::recursive_mutex lock;
    std::mutex announcementLock;
    std::recursive_mutex deliveryLock;
    std::vector<lube::Value> announcements;
    StatusRelay statusRelay { *this };

    JUCE_DECLARE_NON_COPYABLE (Track)
};

/** Whether the track's media type is video (1). The type's text is its name ("Video"), so the
    value is read as the number it holds, never through its text. */
bool isVideoMedia (const Track& track);

} // namespace tracks

#pragma once

#include "core/Realtime.h"
#include "settings/SettingsListener.h"
#include "tracks-db/AutoPlaylistController.h"

#include <juce_core/juce_core.h>

#include <atomic>

namespace velqa
{

class BeatClock;

/** One wish to align a clock to another, carried out by the session at the start of the next
    block: target.syncTo (reference, tempoOnly, unit, true, ! tempoOnly). */
struct SyncRequest
{
    BeatClock* target = nullptr;
    BeatClock* reference = nullptr;
    bool tempoOnly = true;
    int unit = 3;
    int spare = 0;
};

/** Appends a request to a queue, or merges it into the queued request with the same target and
    reference: the tempo-only flags are and-ed (so either full sync wins) and the later unit and
    spare replace the earlier ones. Requests with other pairs keep their posting order. The
    queue is any container of SyncRequest with iteration and push_back. Message thread (the
    producer side). */
template<class Queue> void pushOrMergeSyncRequest (Queue& queue, const SyncRequest& request)
{
    for (auto& queued : queue)
    {
        if (queued.target == request.target && queued.reference == request.reference)
        {
            queued.tempoOnly = queued.tempoOnly && request.tempoOnly;
            queued.unit = request.unit;
            queued.spare = request.spare;
            return;
        }
    }
    queue.push_back (request);
}

/** Where the syncer's requests go: the session's producer queue. */
class SyncRequestSink
{
public:
    virtual ~SyncRequestSink() = default;

    /** Queues (or merges) a request for the next block; false when it cannot be taken. Message
        thread. */
    virtual bool postSyncRequest (const SyncRequest& request) = 0;
};

/** Turns "Match BPM with Master", "Sync with Master" and the sync switch into sync requests for
    the audio thread, with the phase unit chosen by the "Sync Mode" setting, and syncs the deck
    that the automatic playback hands over to.

    The setting mirrors ("Sync Mode", "Sync Link") are atomics: getSyncUnit is read by every
    deck every block. followSettings reads both stored values at once, so a stored "Beat" or
    "Bar" holds from the start and not only after the user next changes it.

    A process-wide singleton created on first use; everything but getSyncUnit and
    isSyncLinkOn runs on the message thread. Not copyable. */
class Syncer : public settings::SettingsListener, public tracks_db::AutoPlaylistControllerListener
{
public:
    static constexpr int syncModeSetting = static_cast<int> (0xff020069);
    static constexpr int syncLinkSetting = static_cast<int> (0xff02006a);
    static constexpr int defaultSyncMode = 2;
    /** The Player family's "SyncWithMaster". */
    static constexpr int syncWithMasterControl = 34;

    static Syncer* getInstance();
    static void deleteInstance();

    Syncer();
    ~Syncer() override;

    /** Listens to the store and takes its current "Sync Mode" and "Sync Link" values. */
    void followSettings (settings::SettingsManager& store);
    void stopFollowingSettings();

    /** The requests' destination (the session); none drops requests. */
    void setRequestSink (SyncRequestSink* sink) noexcept { requestSink = sink; }

    /** Setting 0 gives unit 3 (a beat), 2 gives unit 6 (16 beats), any other unit 5 (a bar). */
    int getSyncUnit() const noexcept ZINDO_REALTIME;
    static int syncUnitFor (int settingValue) noexcept ZINDO_REALTIME;
    int getSyncModeValue() const noexcept { return syncMode.load (std::memory_order_relaxed); }

    /** The "Sync Link" setting as last read; false before any store was followed. Any thread. */
    static bool isSyncLinkOn() noexcept;

    /** Queue a tempo-only (matchTempo) or a full (synchronise) request; false when a clock is
        missing, both are the same clock, or no session takes requests. */
    bool matchTempo (BeatClock* target, BeatClock* reference);
    bool synchronise (BeatClock* target, BeatClock* reference);

    void settingChanged (settings::SettingsManager* store, int key) override;
    /** Triggers fam(Player)[deck].SyncWithMaster through the control centre. */
    void syncRequested (tracks_db::AutoPlaylistController* controller, int deck) override;
    void activeChanged (tracks_db::AutoPlaylistController*, bool) override {}

private:
    bool request (BeatClock* target, BeatClock* reference, bool tempoOnly);
    void readSetting (settings::SettingsManager& store, int key);

    std::atomic<int> syncMode{defaultSyncMode};
    settings::SettingsManager* followed = nullptr;
    SyncRequestSink* requestSink = nullptr;

    JUCE_DECLARE_NON_COPYABLE (Syncer)
};

} // namespace velqa

#pragma once

#include "pipes/ConnectionPort.h"
#include "settings/SettingsListener.h"
#include "stuff/RowsListener.h"
#include "tracks-db/AutoPlaylistController.h"
#include "vmod/Autofader.h"
#include "vmod/Mixer.h"
#include "vmod/Player.h"

#include <juce_events/juce_events.h>

namespace settings
{
class SettingsManager;
}

namespace vmod
{

class AutoPlayController;

/** The automatic playback's ears on decks A and B: it forwards loads, unloads, positions and
    ends to the controller, which as the initiator of its own loads would not hear them. */
class AutoPlayPlayerListener : public PlayerListener
{
public:
    explicit AutoPlayPlayerListener (AutoPlayController& ownerToTell) : owner (ownerToTell) {}

    void trackLoaded (Player*, PlayerController*, tracks::Track*) override;
    void trackUnloaded (Player*, PlayerController*, tracks::Track*) override;
    void positionChanged (Player*, PlayerController*) override;
    void trackEnded (Player*, PlayerController*) override;

private:
    AutoPlayController& owner;
};

/** Plays the auto list by itself on decks A and B ("Auto"): loads an entry on one deck and
    starts it, loads the next one on the other deck shortly before the playing one ends, starts
    it and fades the crossfader over with the autofader, then unloads the old deck. Missing
    entries are skipped; the list may repeat; the new deck may be synchronised. The entries it
    handles carry the auto-playing (8, the deck mask) and auto-mixing (7) marks.

    One program-wide instance, made on first request under a lock; null while it is made and
    after it was deleted (isActive then answers false). Message thread only. */
class AutoPlayController : public tracks_db::AutoPlaylistController,
                           public PlayerController,
                           private MixerController,
                           private pipes::ConnectionPortBaseListener,
                           private stuff::RowsListener,
                           private juce::Timer,
                           private settings::SettingsListener
{
public:
    static constexpr int stepDelayMs = 1000;
    static constexpr int maxExternalControlWaits = 1000;
    /** Analysis kinds: everything, the beat grid, the peaks. */
    static constexpr int analyseAll = 0x6F, analyseBeatGrid = 0x05, analysePeaks = 0x03;

    /** The analysis an entry lacks: everything when it is not a collection track or has neither
        peaks nor a beat grid; otherwise the beat grid when it has none and the peaks when they
        are missing; 0 when it has both. */
    static int getMissingAnalysis (bool isCollectionTrack, bool hasPeaks, bool hasBeatGrid);

    /** Null while the instance is being made and after deleteInstance. */
    static AutoPlayController* getInstance();
    /** The instance when it exists; never makes one. */
    static AutoPlayController* getInstanceWithoutCreating();
    /** Shutdown; getInstance makes none again in this run. */
    static void deleteInstance();
    /** Tests only: deletes the instance if any and lets getInstance make a fresh one, so that
        one test's shutdown does not take the controller from the tests after it. */
    static void resetInstanceForTesting();

    /** A current track exists, or a fade runs; false without an instance. */
    static bool isActive();

    ~AutoPlayController() override;

    /** The controller that identifies the loads it asks for. */
    PlayerController* getPlayerController() noexcept { return this; }
    /** Whether it drives decks A and B now (isActive). */
    bool drivesDecks() const { return isActiveNow(); }
    /** Makes isActive answer true (tests of the decks and views that ask it). */
    void setActiveForTesting (bool shouldBeActive) noexcept { forcedActive = shouldBeActive; }

    /** The setting ("Auto Cross Fade Time", whole seconds) the mix duration is kept in. */
    void setMixDurationSettingKey (int key);
    int getMixDurationSettingKey() const noexcept { return mixDurationKey; }
    /** Where the setting lives; the program's manager unless a test gives one. */
    void setSettingsManager (settings::SettingsManager* manager);

    //==============================================================================
    /** Starts with the track (null: the first entry) on the deck (mask 1 or 2), or, when it
        runs already, queues the track next. */
    void play (tracks::Track* track, int deckMask) override;
    void stop() override;
    void previous() override;
    void next() override;

    /** The entry before or after the queued one (or the current one), as the repeat option
        says; null when there is none. */
    tracks::Track* getNextTrack (bool forward);

    tracks::Track* getCurrentTrack() const noexcept { return currentTrack.get(); }
    tracks::Track* getQueuedTrack() const noexcept { return nextTrack.get(); }
    bool isEngaged() const noexcept { return engaged; }

    Autofader& getAutofader() noexcept { return autofader; }
    /** The autofader's duration, milliseconds. */
    pipes::Input<pipes::IntPort>& getMixDurationPort() override { return autofader.sweepTime; }

    /** Runs the stepping timer's work now (tests). */
    void runStepTimerNow() { timerCallback(); }
    bool isStepTimerRunning() const { return isTimerRunning(); }

    // Ports the desk connects: decks A and B, the mixer.
    PlayerPort firstPlayer;
    PlayerPort secondPlayer;
    MixerPort mixer;

    //==============================================================================
    // The playback of the base, answered here.
    void mixDurationChanged() override;
    bool isPlaying() const override { return isActiveNow(); }

private:
    friend class AutoPlayPlayerListener;

    AutoPlayController();

    bool isActiveNow() const;
    Player* playerOf (int mask) const;
    int nextDeck() const;
    bool tryLoad (int mask, tracks::Track* track, bool& busy);
    bool start (tracks::Track* track, int mask);
    void queueNextTrack();
    void stepTo (bool forward);
    void finishTransition (bool towardsB);
    void stopCompletely();
    void updateCanStart();
    void setEngaged (bool value);
    void mark (tracks::Track* track, int kind, float value);
    void unmark (tracks::Track* track, int kind);
    void preAnalyse();
    bool isAvailable (tracks::Track* track) const;

    void onTrackLoaded (Player* player, tracks::Track* track);
    void onLoadFailed (Player* player);
    void onTrackUnloaded (tracks::Track* track);
    void onPositionChanged (Player* player);
    void onTrackEnded (Player* player);

    void portChanged (pipes::ConnectionPortBase* port) override;
    void rowsChanged (stuff::Rows* rows) override;
    void rowsRemoved (stuff::Rows*, const lube::IdSelection&) override {}
    void timerCallback() override;
    void settingChanged (settings::SettingsManager* manager, int key) override;

    Autofader autofader;
    core::Ref<tracks::Track> currentTrack;
    core::Ref<tracks::Track> nextTrack;
    core::Ref<stuff::NodeRows> observedRows;
    settings::SettingsManager* settingsManager = nullptr;
    int mixDurationKey = -1;
    int loadingDeck = 0;
    tracks::Track* firstTried = nullptr;
    bool engaged = false;
    bool unloading = false;
    bool starting = false;
    bool watchingFader = false;
    bool forcedActive = false;
    AutoPlayPlayerListener playerHolder { *this };

    JUCE_DECLARE_NON_COPYABLE (AutoPlayController)
};

} // namespace vmod

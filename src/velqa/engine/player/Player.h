#pragma once

#include "velqa/engine/player/LoopController.h"
#include "velqa/engine/player/PendingCallSlots.h"
#include "velqa/engine/player/PlayerListener.h"
#include "velqa/engine/player/TempoTapper.h"
#include "velqa/ui/widgets/RefreshManager.h"

#include "core/Ref.h"
#include "pipes/ConnectionPort.h"
#include "settings/SettingsListener.h"
#include "stuff/RowListener.h"
#include "tracks-db/AnalysisResult.h"
#include "tracks/BeatGridBase.h"
#include "tracks/CueLoops.h"
#include "tracks/Track.h"
#include "vmod/Player.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace settings
{
class SettingsManager;
}

namespace juce
{
class AudioFormatReader;
}

namespace velqa
{

class PlayerAudioProcessor;
class MediaSource;
class JogSource;
class ScrubSource;

/** The message-thread controller of one deck, paired with its engine (PlayerAudioProcessor).

    It loads the tracks put into its track port (the reader opens in the background through the
    media format manager, the engine takes the media source over at its next block), offers the
    deck's state and commands to the views, mappings and the collection-side player model, keeps
    the deck's cue points, locators and loop in step with the loaded track, follows the deck
    settings, and tells its listeners every change of the deck, always on the message thread.

    Without an engine it keeps the values of the deck parameters in a list of its own and hands
    them to the engine when one is attached.

    Notifications seen on another thread (the engine's parameter changes on the audio thread)
    wait in one preallocated slot per kind, merged by kind, and are delivered at the end of the
    next refresh in the order their kinds were first raised, with the latest arguments. A
    forward from the audio thread never allocates and never takes a lock.

    Message thread, except audioProcessorParameterChanged and the forwarding, which any thread
    may reach. Not copyable. */
class Player : public juce::MultiTimer,
               public Refreshable,
               public juce::AudioProcessorListener,
               public settings::SettingsListener,
               private pipes::ConnectionPortBaseListener,
               public stuff::RowListener,
               public tracks_db::AnalysisResultListener,
               public vmod::Player,
               public vmod::PlayerController,
               public vmod::TrackHolder,
               public TempoTapperListener,
               public LoopController
{
public:
    /** The deck's own listeners (the collection side's are vmod::PlayerListener). */
    using PlayerListener = velqa::PlayerListener;
    using TrackPort = pipes::RefConnectionPort<core::Ref<tracks::Track>>;
    using Hook = void (*) (void* context, int value);

    /** Notification kinds that can be queued (one slot each). */
    enum class Kind : int
    {
        trackChanged,
        positionChanged,
        directionChanged,
        playbackStateChanged,
        vinylModeChanged,
        pitchChanged,
        keyChanged,
        pitchModeChanged,
        pitchRangeChanged,
        loopActivated,
        loopDeactivated,
        activeLoopChanged,
        cueStateChanged,
        bpmChanged,
        bendStateChanged,
        pitchStateChanged,
        endOfTrackAlarmChanged,
        beatFlashChanged,
        trackModified,
        cuePointChanged,
        cueLoopChanged,
        keylockChanged,
        gainChanged,
        availableRegionChanged,
        smartSeekLengthChanged,
        smartSeekStateChanged,
        loadingStateChanged,
        slipStateChanged,
        slipPositionChanged,
        waitQuantizeChanged,
        loopAdjustModeChanged,
        externallyControlledChanged,
        externalControlModesChanged,
        leadInOutChanged,
        cloneRequested,
        cloneCompleted,
        safelyBreakableChanged,
        playbackSettingsChanged,
        restartLoopAdjustTimer,
        endReached,
        count
    };

    /** The arguments a queued notification carries. Trivially copyable: it travels through the
        slots as words. */
    struct Arguments
    {
        Loop loop;
        double range[2] { 0.0, 0.0 };
        double number = 0.0;
        int integers[3] { 0, 0, 0 };
        bool flags[3] { false, false, false };
        Player* source = nullptr;
    };

    /** The modal alerts the deck shows ("Video Track Loading Error"); tests answer them. Returns
        the index of the button pressed. */
    struct Alert
    {
        juce::String title;
        juce::String message;
        juce::StringArray buttons;
    };
    using AlertPresenter = std::function<int (const Alert&)>;
    /** An empty presenter restores the alert windows. */
    static void setAlertPresenter (AlertPresenter presenter);
    /** Shows the alert through the presenter, else modally. Message thread. */
    static int presentAlert (const Alert& alert);

    static constexpr int pitchRangeCount = 7;
    static constexpr int defaultSmartSeekLength = 9;
    static constexpr int maxMediaWaits = 1000;

    /** deckIndex 0 is deck A. */
    explicit Player (int deckIndex);
    ~Player() override;

    int getDeckIndex() const noexcept { return deckIndex; }
    int getDeckBit() const noexcept { return 1 << deckIndex; }
    /** "A" to "D". */
    juce::String getDeckName() const;

    //==============================================================================
    // Engine, settings, listeners.

    /** Pairs the deck with its engine (null detaches): hands it the stored parameters, listens
        to it, has the settings replayed and re-sends every listener the state. */
    void setAudioProcessor (PlayerAudioProcessor* processor);
    PlayerAudioProcessor* getAudioProcessor() const noexcept { return processor; }

    /** Follows the deck settings of this store from now on (replaying them once). */
    void followSettings (settings::SettingsManager& store);
    void stopFollowingSettings();

    void addListener (PlayerListener* listener);
    void removeListener (PlayerListener* listener);
    /** The collection side's listeners. */
    using vmod::Player::addListener;
    using vmod::Player::removeListener;

    /** The deck view's jog mailboxes (null: none), which the engine reads once per block through
        this controller. Clearing waits for a read in progress to end, so that the source may be
        deleted as soon as this returns. Message thread. */
    void setJogSource (JogSource* source);
    JogSource* getJogSource() const noexcept { return jogSource; }

    /** The view the deck follows while the user scrubs it with the mouse; null ends it. The
        source is not owned and clears itself before it goes. Message thread. */
    void setScrubSource (ScrubSource* source) noexcept { scrubSource = source; }
    ScrubSource* getScrubSource() const noexcept { return scrubSource; }
    /** Whether the mouse may scrub the deck now: a track plays and no timecode or player drives
        it (a paused deck is nudged instead). */
    bool canScrub();
    /** A nudge search by the mouse: true when it could start (a track is loaded). */
    bool startSearch();
    void endSearch() noexcept { searchActive = false; }
    bool isSearchActive() const noexcept { return searchActive; }
    /** A running search ends when a scrub takes over. */
    void endSearchIfScrubbing() noexcept;
    /** Whether the media plays (the deck is not paused). */
    bool isMediaRunning() { return isPlaying(); }
    /** Moves the play position by that many milliseconds. */
    void moveBy (double ms) { seekRelative (ms, true, false); }

    /** The settings store the deck follows; null before followSettings. */
    settings::SettingsManager* getFollowedSettings() const noexcept { return settingsStore; }

    /** Whether the deck counts as free for a new track: under "Security Mode" only while it is
        idle. */
    bool isFree() override { return ! securityMode || isIdle(); }

    void setWaveformHook (Hook function, void* context);
    void setDeckViewHook (Hook function, void* context);

    /** The value a parameter of the stored list holds (while no engine is attached); -1 for a
        name not in the list. */
    float getStoredParameter (const juce::String& name) const;

    //==============================================================================
    // Loading and unloading.

    /** Where load commands put tracks; an empty reference is ignored. */
    TrackPort& getTrackPort() noexcept { return trackInput; }
    TrackPort& getLoadedTrackPort() noexcept { return loadedTrackPort; }

    void setLoadOptions (bool force, bool loadAudio, bool withVideo, vmod::PlayerController* requester);
    struct LoadOptions
    {
        bool force = false;
        bool loadAudio = true;
        bool withVideo = true;
        vmod::PlayerController* requester = nullptr;
    };
    const LoadOptions& getLoadOptions() const noexcept { return loadOptions; }

    bool loadTrack (core::Ref<tracks::Track> track, bool force, bool silent, vmod::PlayerController* requester,
                    bool asClone, bool loadAudio, bool withVideo);
    bool loadTrackAsClone (const core::Ref<tracks::Track>& track);
    bool unloadTrack (vmod::PlayerController* requester, bool silent, bool restoreExternalMode, bool checkSecurity,
                      bool keepVideoListener, bool withVideo);
    /** The program shell's eject: unloadTrack with the collection's defaults. */
    bool unloadTrack();

    const core::Ref<tracks::Track>& getLoadedTrack() const noexcept override { return loadedTrack; }
    /** The media of the loaded track, as handed to the engine (which owns it); null without
        one. The deck's waveform views read it on the message thread. */
    MediaSource* getMediaSource() const noexcept { return media; }
    /** Whether the loaded media is a segment of a longer file, and the segment's place in it
        (ms); the views that draw the file's analysis show only that part. */
    bool isSegmentOfFile() const noexcept { return isVirtualTrack; }
    double getSegmentStart() const noexcept { return segmentStart; }
    /** The virtual track's start offset (ms) while the deck plays a segment of a file, else 0. */
    double getSegmentStartOffset() const noexcept { return isVirtualTrack ? beatDiffStartOffset : 0.0; }
    double getSegmentLength() const noexcept { return segmentLength; }
    bool isLoaded() const noexcept { return loaded; }
    bool isLoading() const noexcept { return loading; }
    bool hasReaderRequest() const noexcept { return readerRequestPending; }

    void setVideoTrack (const core::Ref<tracks::Track>& track);
    bool hasSeparateVideoTrack() const;
    const core::Ref<tracks::Track>& getVideoTrack() const noexcept { return videoTrack; }
    core::Ref<tracks::Track> takeCloneSourceItem();

    /** Shared by every deck: a deck view completed the clone asked for. */
    static void setCloneDone (bool done) noexcept;
    static bool isCloneDone() noexcept;

    //==============================================================================
    // Queries (neutral answers without an engine or media).

    bool isPlaying() override;
    bool isCueing();
    double getPosition() override;
    double getLength() override;
    /** Stores the length for the loops and announces it; the play length is the engine's. */
    void setTrackLength (vmod::PlayerController* requester, double ms) override
    {
        LoopController::setTrackLength (ms);
        notifyTrackLengthChanged (requester);
    }
    using LoopController::setTrackLength;
    double getPositionRatio();
    double getBpm();
    /** The deck's beat grid's tempo at a position in ms; 0 without a grid. */
    double getGridTempoAt (double positionMs) const { return gridTempoAt (positionMs); }
    int getCueState();
    int getPitchMode();
    int getPitchRange();
    int getSmartSeekLength() const noexcept { return smartSeekLength; }
    /** "Cue Point" x length; -1 when nothing is loaded. */
    double getCuePosition();
    int getKey (bool& exact);
    const juce::String& getKeyText() const noexcept { return keyText; }
    /** False while the deck plays, cues, is held by the jog or is busy for a test. */
    bool isIdle();
    int getExternalControlMode();
    bool isExternallyControlled();
    bool isReversed() override;
    /** The auto-gain a deck applies: storedDb limited to the headroom between a track peaking
        at peakDb (NaN: unknown, no headroom assumed) and the outputs' ceiling; a boost is never
        negative, a cut always passes. */
    static double limitAutoGain (double storedDb, float peakDb) noexcept;
    bool isKeylock();
    bool isSlipOn();
    bool isSlipRunning();
    bool isPioneerRestricted();
    /** The engine may be interrupted without an audible break: it neither plays nor cues. */
    bool isSafelyBreakable();
    /** The speed the tempo displays show: |speed ratio| to 5 decimals, 1 without an engine. */
    double getPlaybackSpeed() const;
    int getSnapMode() const noexcept { return snapMode; }
    int getQuantizeMode() const noexcept { return quantizeMode; }
    double getBendAmount() const noexcept;
    double getEndOfTrackAlarmMs() const noexcept;

    /** For a virtual track the position within its file: clamped to the segment, plus its start;
        otherwise the play position. */
    double getDisplayPosition();
    /** For a virtual track the length plus the segment's end; otherwise the length. */
    double getDisplayLength();
    /** The video's tempo over the audio's with a separate video track, the virtual track's
        ratio, else 1. */
    double getVideoBpmRatio();
    /** How far the video runs ahead of the audio at a beat, in ms. */
    double getVideoOffset (int beat, double speedRatio);
    /** The key text, or that of the resultant key (the track's key shifted) when asked. */
    juce::String getKeyText (bool withResultantKey);
    /** The semitones from this deck's key to the other's (-12 .. 12) become the key shift. */
    void matchKeyWith (Player& other);
    /** Not yet: the master device manager's synchronised start comes with the sync. */
    bool isSyncStartPossible() { return false; }

    /** A region (start, length ms) of the deck for the sampler and an out value (semitones or
        the step) by mode; see the capture modes. */
    LoopController::Region getCaptureRegion (int step, int mode, int& outValue);
    /** Sample memory over the media's reader for the capture region; null when the region does
        not overlap the track. The caller owns it. */
    juce::AudioFormatReader* createCaptureReader (int step, int mode);
    /** The region the last getCaptureRegion or createCaptureReader settled on. */
    LoopController::Region getLastCaptureRegion() const noexcept { return lastCaptureRegion; }

    /** The live deck of that index (0 is deck A); null when none. */
    static Player* findDeck (int index);

    /** The collection row of that id becomes the video track (none for an invalid id). */
    void setVideoTrackById (lube::Id id);
    /** How collection rows are found by id (the collection sets it); none: no row. */
    using RowFinder = std::function<core::Ref<tracks::Track> (lube::Id)>;
    static void setRowFinder (RowFinder finder);

    /** Makes the deck busy or idle for the program shell's tests, whatever the engine does. */
    void setBusy (bool shouldBeBusy) noexcept { busy = shouldBeBusy; }
    /** Makes a deck without an engine answer as externally controlled, for the views' tests. */
    void setExternallyControlled (bool controlled) noexcept { externallyControlledWithoutEngine = controlled; }

    //==============================================================================
    // Commands.

    void play();
    void play (vmod::PlayerController*) override { play(); }
    void play (bool prepare);
    void pause (bool prepare);
    void playPause();
    void cue();
    void cuePlay();
    void cueButton();
    void setCueState (int state);
    void setExternalControlMode (int mode);
    void seek (double ms, bool quantise, bool wrapIntoLoop, bool armCue, bool keepCue);
    void seekRelative (double ms, bool keep, bool armCue);
    void seekToRatio (bool snap, double ratio, bool armCue, bool keepCue);
    bool setPitchRange (int index);
    void setPitchMode (int mode);
    void setPitchRatio (double ratio, bool relative);
    bool matchBpm (double targetBpm, bool allowRangeChange, bool allowHalving);
    void setKeyText (const juce::String& text);
    void setVinylMode (int mode, bool force);
    void pitchStep (bool up, int size);
    void pitchStepReleased();
    void pitchReset();
    void bend (bool on, bool up);
    bool stutter (double lengthMs);
    bool setLoopAdjustMode (int mode);
    /** 0 none, 1 the jog moves the loop's in point, 2 its out point; 0 without an engine. */
    int getLoopAdjustMode();
    void setSmartSeekLength (int index);
    void smartSeek (bool backward, bool held, double multiplier);
    void smartSeekReleased();
    void setGain (double db, bool storeInTrack);
    void sendStateTo (PlayerListener* listener);
    void returnToCue();
    /** The deck's beat grid goes to the engine; the deck keeps a copy of its own, so that the
        message thread never reads the grid the audio thread uses. */
    void setDeckBeatGrid (std::unique_ptr<tracks::BeatGridBase> newGrid);
    void resetDeckState (bool clearCues, bool restoreExternalMode, bool resetLoop, bool resetBeatGrid, bool resetPitch,
                         bool resetKey);
    /** The smart-seek multiplier now (for tests of the held acceleration). */
    double getSmartSeekMultiplier() const noexcept { return smartSeekState.multiplier; }

    /** An engine parameter (PlayerAudioProcessor's index), on the engine or, without one, in
        the stored list. */
    void set (int parameter, float value);
    float get (int parameter) const;
    /** The parameter as a choice of count steps. */
    int choice (int parameter, int count) const;

    /** The engine has the loaded track's media (no loop or locator edit without it). */
    bool hasMedia() const;
    /** Ends the engine's momentary hold (a held locator or cue let go). */
    void releaseHold();

    /** The size of the deck's auto loops, in beats: the deck view's loop section writes it
        whenever it shows a size, and the auto-loop controls read it. */
    double autoLoopBeats = 4.0;

    //==============================================================================
    // Cue points, locators and loops.

    void setCuePoint (bool snap, double position, bool store);
    void setCuePoint (double position, bool store);
    void applyMainCue (const tracks::CueLoops& cues);
    tracks::CueLoop getLocator (int index);
    juce::String getLocatorName (int index);
    void setLocator (int index, bool snap, const tracks::CueLoop& value, bool takeActiveLoop, bool store);
    void setLocatorAndSeek (int index, const tracks::CueLoop& value);
    void triggerLocator (int index);
    void seekLocator (int index);
    void clearLocator (int index);
    void swapLocators (int a, int b);
    void setLocatorName (int index, const juce::String& text);
    void storeLocator (int index);
    void applyTrackCueLoops (const tracks::CueLoops& cues);
    void syncLocatorFromTrack (const tracks::CueLoops& cues, int index);
    void setLoopInIsCuePoint (bool on);
    void setPioneerRestrictions (bool on);
    void loopIn (bool snap);
    void loopOut (bool snap, double beats);
    void reloop (bool engage);
    void loopHalve (bool fromEnd);
    void loopDouble (bool fromEnd);
    void setDeckLoopActive (bool activate, bool apply);
    void sendActiveLoop();
    double getLoopAdjustPosition();
    const tracks::CueLoops& getCueLoops() const noexcept { return cueLoops; }

    //==============================================================================
    // Forwarding: on the message thread at once, elsewhere queued for the next refresh.

    void forward (Kind kind, const Arguments& arguments);
    void forward (Kind kind);
    /** Delivers every queued notification (the end of each refresh). Message thread. */
    void deliverPendingCalls();
    /** The number of kinds waiting. Any thread. */
    int getNumPendingCalls() const noexcept;

    /** The refresh of the program's refresh manager (tests call it with their own time). */
    void refresh (double nowMs) override;

    //==============================================================================
    // Bases' operations.

    void timerCallback (int timerId) override;
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override;
    void audioProcessorChanged (juce::AudioProcessor*, const juce::AudioProcessorListener::ChangeDetails&) override {}
    void settingChanged (settings::SettingsManager* manager, int key) override;
    void rowPropertyChanged (stuff::Row* row, lube::Id property, const lube::Value& value) override;
    void analysisResultChanged (tracks_db::AnalysisResult* result, int changes) override;

    bool loadTrack (vmod::PlayerController* requester, const core::Ref<tracks::Track>& track, bool force, bool silent) override;
    bool unloadTrack (vmod::PlayerController* requester) override;
    void seek (double positionMs);
    void setPosition (vmod::PlayerController* requester, double positionMs) override
    {
        seek (positionMs);
        notifyPositionChanged (requester);
    }
    bool canLoad() override;
    int getExternalControlState() override { return getExternalControlMode(); }
    juce::String getErrorText (int code) const override;
    bool releaseTrack() override;

    void tempoValidated (TempoTapper*, double bpm) override;
    TempoTapper& getTempoTapper() noexcept { return tapper; }

    bool applyLoopRequest (const LoopRequest& request) override;
    bool isLoopEngaged() override;
    void getLeadInOut (double& leadInMs, double& leadOutMs) override;

private:
    /** Halves or doubles the current loop, from its start or its end, within the playable range. */
    void resizeLoop (bool fromEnd, double factor);
    struct StoredParameter
    {
        juce::String name;
        float defaultValue;
        float value;
    };

    struct LoadRecord
    {
        juce::String location;
        vmod::PlayerController* requester = nullptr;
        bool loadAudio = true;
        bool force = false;
        bool silent = false;
        bool subsection = false;
        bool asClone = false;
        bool withVideo = true;
        bool silentLoad = false;
        double segmentStart = -1.0;
        double segmentLength = 0.0;
        Player* cloneSource = nullptr;
    };

    /** The decks alive, by index (null where none). */
    static std::vector<Player*> getDecks();

    /** Replaces every point of one set by the other's. */
    static void copyCueLoops (tracks::CueLoops& to, const tracks::CueLoops& from);
    static void readerReadyCallback (void* context, juce::AudioFormatReader* reader, int status);
    void readerReady (juce::AudioFormatReader* reader, int status);
    void trackPortChanged();
    void portChanged (pipes::ConnectionPortBase* port) override;
    void setPorts (const core::Ref<tracks::Track>& track);
    void setLoading (bool isLoading);
    /** Sleeps 1 ms at a time until done, at most maxTries times. */
    bool waitForEngine (const std::function<bool()>& done, int maxTries = maxMediaWaits);
    void clearVideo();
    void announceVideo (const juce::String& location, std::uint64_t id, bool differs, bool separate);
    void listenToTrack (tracks::Track* track, bool listen);
    /** Applies the track's analysis result; answers the analyses still missing. */
    int applyAnalysisResultFor (tracks::Track* track);
    /** The track's stored gain (or the one given), never more than its loudest sample leaves
        room for, and not above 0 dB while that is unknown. */
    void applyAutoGain();
    void applyAutoGain (double storedDb);
    void presentVideoAlert (const juce::String& message);
    void applyTrackGain();
    void finishLoad (std::unique_ptr<MediaSource> media);

    // The engine's jog input, which reads the jog source under the jog lock.
    friend struct JogReader;

    void deliver (Kind kind, const Arguments& arguments);
    bool isMessageThread() const noexcept;

    double snapStep();
    double clampToPlayable (double ms);
    void endStutter();
    void smartSeekStep();
    void storeCueLoopsInTrack();
    /** The tablet remote's deck data of one kind (5: the locator of that index). */
    void sendDeckData (int what, int locatorIndex = 0);
    void log (const juce::String& call) const;
    void refreshTapRange();
    /** The grid's tempo at a position; 0 without a grid. */
    double gridTempoAt (double ms) const;
    /** From the play position to the nearest beat of the unit; 0 without a grid. */
    double timeToNearestBeat (int unit);

    const int deckIndex;
    PlayerAudioProcessor* processor = nullptr;
    std::vector<PlayerListener*> listeners;

    TrackPort trackInput;
    TrackPort loadedTrackPort;
    bool settingPorts = false;
    core::Ref<tracks::Track> loadedTrack, pendingTrack, videoTrack, cloneSourceItem;
    LoadOptions loadOptions;
    bool loaded = false;
    bool loading = false;
    bool busy = false;
    bool externallyControlledWithoutEngine = false;
    std::int64_t readerRequest = 0;
    bool readerRequestPending = false;
    LoadRecord loadRecord;
    bool isVirtualTrack = false;
    double segmentStart = 0.0, segmentEnd = 0.0, segmentLength = 0.0;
    int segmentFlags = 0;
    int syncMode = -1;
    double beatDiffStartOffset = 0.0, bpmRatio = 1.0;

    std::vector<StoredParameter> storedParameters;
    int smartSeekLength = defaultSmartSeekLength;
    int snapMode = 3, quantizeMode = 3;
    bool snapActive = true, quantizeActive = true;
    int snapSetting = 3, quantizeSetting = 3;
    bool securityMode = true;
    bool readTrackGainAtLoad = true;
    /** Set while the deck writes its own gain into the track, which then echoes it back. */
    bool storingGain = false;
    bool resetPitchAtLoad = false;
    double leadInSettingMs = 2000.0, leadOutSettingMs = 5000.0;
    int bpmRangeLow = 75, bpmRangeHigh = 150;
    double playedTimeMs = 10000.0;
    tracks::CueLoops cueLoops;
    TempoTapper tapper;
    vmod::CollectionTrackUnloader trackUnloader;
    juce::String keyText;
    settings::SettingsManager* settingsStore = nullptr;
    JogSource* jogSource = nullptr;
    ScrubSource* scrubSource = nullptr;
    bool searchActive = false;
    // Held by the engine's read of the jog source (a try: a busy lock reads as no jog this
    // block) and by setJogSource while it swaps the source.
    std::atomic_flag jogSourceLock = ATOMIC_FLAG_INIT;
    Hook waveformHook = nullptr, deckViewHook = nullptr;
    void* waveformContext = nullptr;
    void* deckViewContext = nullptr;

    // Forwarding.
    ForwardedCalls<Kind, Arguments, static_cast<std::size_t> (Kind::count)> calls;

    // Polled state.
    double lastRefreshMs = -1.0;
    double playedMs = 0.0;
    bool playedCounting = false, playedMarked = false;
    double lastPosition = -1.0;
    const void* lastMedia = nullptr;
    bool alarmOn = false, beatFlashOn = false, safelyBreakable = true;
    bool externalModesSent = false;
    int lastExternalMode = -1;
    bool lastOutOfSync = false, lastPositionTracking = false;
    double lastSlipPosition = -1.0;
    double lastRegion[2] { -1.0, -1.0 };
    int lastLoopAdjustMode = 0;
    bool movedToMode2ByTrigger = false;
    LoopController::Region lastCaptureRegion;
    MediaSource* media = nullptr; // the source handed to the engine, owned by it
    std::unique_ptr<tracks::BeatGridBase> grid;

    // Commands' state.
    struct
    {
        bool backward = false;
        bool held = false;
        bool repeatPending = false;
        double multiplier = 1.0;
    } smartSeekState;
    int pendingPitchState = 0;
    bool pitchStepPending = false, pitchStepHeld = false;
    double stutterLength = 0.0;

    JUCE_DECLARE_NON_COPYABLE (Player)
};

} // namespace velqa

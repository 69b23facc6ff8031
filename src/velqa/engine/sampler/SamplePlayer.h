#pragma once

#include "velqa/core/audio/BeatClock.h"
#include "velqa/engine/player/Loop.h"
#include "velqa/engine/player/PendingCallSlots.h"
#include "velqa/engine/player/TempoTapper.h"
#include "velqa/engine/sampler/SamplePlayerListener.h"
#include "velqa/ui/widgets/RefreshManager.h"

#include "core/Ref.h"
#include "pipes/ConnectionPort.h"
#include "settings/SettingsListener.h"
#include "stuff/RowListener.h"
#include "tracks-db/AnalysisResult.h"
#include "tracks/BeatGridBase.h"
#include "tracks/Track.h"
#include "vmod/Player.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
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

class SamplePlayerAudioProcessor;
class MediaSource;

/** The message-thread controller of one sampler slot (a pad), paired with its engine
    (SamplePlayerAudioProcessor): it loads the samples put into its track port, offers the
    slot's state and commands (pad press and release, play mode, roll, warp mode, sync, volume,
    mute, gain, bend, seek) and tells its listeners every change of the slot, always on the
    message thread.

    Without an engine it keeps the slot's parameter values in a list of its own and hands them
    over when one is attached.

    Notifications raised on another thread (the engine's parameter changes on the audio thread)
    wait in one preallocated slot per kind, merged by kind, and are delivered at the end of the
    next refresh with the latest arguments; a forward from the audio thread never allocates and
    never takes a lock.

    Message thread, except audioProcessorParameterChanged and the forwarding. Not copyable. */
class SamplePlayer : public Refreshable,
                     public juce::AudioProcessorListener,
                     public settings::SettingsListener,
                     private pipes::ConnectionPortBaseListener,
                     public stuff::RowListener,
                     public tracks_db::AnalysisResultListener,
                     public vmod::Player,
                     public vmod::PlayerController,
                     public vmod::TrackHolder,
                     public TempoTapperListener,
                     public BeatClockListener
{
public:
    using TrackPort = pipes::RefConnectionPort<core::Ref<tracks::Track>>;

    /** Notification kinds that can be queued (one slot each). */
    enum class Kind : int
    {
        sampleChanged,
        positionChanged,
        playbackStateChanged,
        pitchChanged,
        keyChanged,
        warpModeChanged,
        loopActivated,
        loopDeactivated,
        activeLoopChanged,
        bpmChanged,
        bendStateChanged,
        endOfSampleAlarmChanged,
        sampleModified,
        gainChanged,
        availableRegionChanged,
        loadingStateChanged,
        spareNotification,
        volumeChanged,
        muteChanged,
        syncChanged,
        rollingFrequencyChanged,
        keyerChanged,
        count
    };

    /** What a queued notification carries; trivially copyable. A queued keyerChanged carries
        nothing: its delivery reads the loaded track's keyer then, so no reference is counted
        off the message thread. */
    struct Arguments
    {
        Loop loop;
        double range[2] { 0.0, 0.0 };
        float number = 0.0f;
        bool flags[2] { false, false };
    };

    /** The sampler's services that live with the audio engine (its lock flag, its clock start,
        its slot listeners); the engine installs them, none means an unlocked sampler without a
        clock to start. samplerCode is 16 or 32. */
    struct SamplerServices
    {
        std::function<bool (int samplerCode)> isLocked;
        std::function<bool (int samplerCode)> isClockRunning;
        std::function<void (int samplerCode, SamplePlayer*)> startClockFrom;
        std::function<void (int samplerCode, bool loading, bool hasMedia)> loadingStateChanged;
    };
    static void setSamplerServices (SamplerServices services);

    /** How a captured hot sample is made, by the video plug-in host; without a host the flags
        are 0 (every capture is a memory capture). */
    static void setVideoPluginFlagsQuery (std::function<int()> query);

    static constexpr int maxMediaWaits = 1000;
    static constexpr int noRoll = 11;

    /** samplerIndex 0 is sampler A (code 16, paired with deck A); slotIndex 0 the first pad. */
    SamplePlayer (int samplerIndex, int slotIndex);
    ~SamplePlayer() override;

    int getSamplerIndex() const noexcept { return sampler; }
    int getSlotIndex() const noexcept { return slot; }
    /** 16 for sampler A, 32 for sampler B. */
    int getSamplerCode() const noexcept { return getOwnerCode(); }
    int getSlotNumber() const noexcept { return slot + 1; }

    //==============================================================================
    // Engine, settings, listeners.

    void setAudioProcessor (SamplePlayerAudioProcessor* processor);
    SamplePlayerAudioProcessor* getAudioProcessor() const noexcept { return processor; }
    void followSettings (settings::SettingsManager& store);
    void stopFollowingSettings();

    void addListener (SamplePlayerListener* listener);
    void removeListener (SamplePlayerListener* listener);
    /** The collection side's listeners. */
    using vmod::Player::addListener;
    using vmod::Player::removeListener;
    void sendStateTo (SamplePlayerListener* listener);
    /** The value a parameter of the stored list holds; -1 for a name not in the list. */
    float getStoredParameter (const juce::String& name) const;

    //==============================================================================
    // Loading.

    TrackPort& getTrackPort() noexcept { return trackInput; }
    TrackPort& getLoadedTrackPort() noexcept { return loadedTrackPort; }
    void setLoadOptions (bool force, vmod::PlayerController* requester);

    bool loadSample (core::Ref<tracks::Track> track, bool force, bool silent, vmod::PlayerController* requester);
    bool unloadSample (vmod::PlayerController* requester, bool silent, bool checkSecurity);
    void replaceLoadedTrack (const core::Ref<tracks::Track>& track);
    /** The analyses still needed (1 length, 2 peaks, 4 tempo and grid, 8 gain, 64 key). */
    int applyAnalysisResult (tracks_db::AnalysisResult* result);

    const core::Ref<tracks::Track>& getLoadedTrack() const noexcept override { return loadedTrack; }
    bool isLoaded() const noexcept { return loaded; }
    bool isLoading() const noexcept { return loading; }
    bool hasReaderRequest() const noexcept { return readerRequestPending; }

    /** Takes a hot sample from the sampler's deck and loads it: 1 loaded, 0 nothing done or
        refused, -1 an empty region, else the capture reader's status. */
    int captureFromDeck (int step, int mode);
    void setCaptureMode (int mode) noexcept { captureMode = mode; }
    int getCaptureMode() const noexcept { return captureMode; }

    //==============================================================================
    // Queries.

    bool isPlaying() override;
    bool isWaitingToStart();
    bool isIdle();
    double getPosition() override;
    double getLength() override;
    /** The length itself is the engine's, taken from the media; this announces it. */
    void setTrackLength (vmod::PlayerController* requester, double) override { notifyTrackLengthChanged (requester); }
    double getPositionRatio();
    double getDisplayPosition();
    double getDisplayLength();
    Loop getActiveLoop();
    Loop getDisplayLoop();
    double getBpm();
    double getScaledTempo (double factor);
    double getVideoBpmRatio();
    bool isSegment() const noexcept { return segment; }
    bool hasCaptureVideoTrack() const noexcept { return captureVideoTrack != nullptr; }
    const core::Ref<tracks::Track>& getCaptureVideoTrack() const noexcept { return captureVideoTrack; }
    /** A copy of the captured video track's beat grid; null when none. */
    const tracks::BeatGridBase* getCaptureBeatGrid() const noexcept { return captureBeatGrid.get(); }
    MediaSource* getMediaSource() const;
    int getPlaybackMode() const noexcept { return playbackMode.load (std::memory_order_relaxed); }
    int getRollingFrequency() const noexcept { return rollingFrequency.load (std::memory_order_relaxed); }
    int getWarpMode();
    float getVolume();
    bool isMuted();
    bool isSynced();
    float getGainDb();
    bool isBending (bool forward);
    const juce::String& getKeyText() const noexcept { return keyText; }
    double getClockTempo() const noexcept { return clockTempo.load (std::memory_order_relaxed); }
    int getQuantizeMode() const noexcept { return quantizeMode; }
    bool canLoad() override;
    bool isFree() override { return canLoad(); }
    virtual bool mayQuit();

    //==============================================================================
    // Commands.

    void padPressed();
    void padReleased();
    void stop();
    void setPlaybackMode (int mode);
    void setRollingFrequency (int index);
    void setWarpMode (int mode);
    void setSynced (bool on);
    void setVolume (float volume);
    void setMute (bool on);
    void setGain (double db, bool storeInTrack);
    void setPitchValue (float value, bool relative);
    void setPitchBend (float amount);
    void setBend (bool active, bool forward);
    void seek (double positionMs);
    void setPosition (vmod::PlayerController* requester, double positionMs) override
    {
        seek (positionMs);
        notifyPositionChanged (requester);
    }
    void setLoopingActive (bool on);
    void setKeyText (const juce::String& text);
    void tapTempoResult (double bpm);
    /** The sampler clock's tempo: what the session's clock registration reports. */
    void setClockTempo (double bpm);
    void applyRollLength();

    //==============================================================================
    // Forwarding.

    void forward (Kind kind, const Arguments& arguments);
    void forward (Kind kind);
    void deliverPendingCalls();
    int getNumPendingCalls() const noexcept { return calls.size(); }

    void refresh (double nowMs) override;

    //==============================================================================
    // Bases' operations.

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override;
    void audioProcessorChanged (juce::AudioProcessor*, const juce::AudioProcessorListener::ChangeDetails&) override {}
    void settingChanged (settings::SettingsManager* manager, int key) override;
    void rowPropertyChanged (stuff::Row* row, lube::Id property, const lube::Value& value) override;
    void analysisResultChanged (tracks_db::AnalysisResult* result, int changes) override;

    bool loadTrack (vmod::PlayerController* requester, const core::Ref<tracks::Track>& track, bool force, bool silent) override;
    bool unloadTrack (vmod::PlayerController* requester) override;
    void play();
    void play (vmod::PlayerController*) override { play(); }
    int getExternalControlState() override { return 0; }
    juce::String getErrorText (int code) const override;
    bool releaseTrack() override;

    void tempoValidated (TempoTapper*, double bpm) override { tapTempoResult (bpm); }
    TempoTapper& getTempoTapper() noexcept { return tapper; }

    void tempoChanged (BeatClock* clock, int ownerId) override;
    void positionChanged (BeatClock*, int, double, double) override {}

    /** Makes the slot play or stop as far as isIdle is concerned, for the shell's tests. */
    void setBusy (bool shouldBeBusy) noexcept { busy = shouldBeBusy; }

private:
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
        bool silent = false;
        bool force = false;
        bool silentReader = false;
        bool subsection = false;
        bool memoryTrack = false;
    };

    static void readerReadyCallback (void* context, juce::AudioFormatReader* reader, int status);
    void readerReady (juce::AudioFormatReader* reader, int status);
    bool isSamplerLocked() const;
    static std::mutex& servicesMutex();
    /** A copy of the installed query; call it under servicesMutex. */
    static std::function<int()> videoPluginFlagsQuery();
    void portChanged (pipes::ConnectionPortBase* port) override;
    void trackPortChanged();
    void setPorts (const core::Ref<tracks::Track>& track);
    void setLoading (bool isLoading);
    bool waitForEngine (const std::function<bool()>& done);
    void listenToTrack (tracks::Track* track, bool listen);

    void deliver (Kind kind, const Arguments& arguments);
    bool isMessageThread() const noexcept;
    bool hasMedia() const;
    void refreshLoopInfo();
    void enableLooping();
    void refreshTapRange();
    StoredParameter* findStored (const juce::String& name);
    const StoredParameter* findStored (const juce::String& name) const;
    float parameterOrStored (int index, const juce::String& name) const;

    const int sampler;
    const int slot;
    SamplePlayerAudioProcessor* processor = nullptr;
    std::vector<SamplePlayerListener*> listeners;

    TrackPort trackInput;
    TrackPort loadedTrackPort;
    bool settingPorts = false;
    core::Ref<tracks::Track> loadedTrack, pendingTrack, captureVideoTrack;
    /** The hot sample a capture is loading and the deck's video that goes with it: the video
        becomes the slot's once that sample is loaded, after the pad's previous sample (and the
        video that came with it) has gone. */
    core::Ref<tracks::Track> capturedSample, capturedSampleVideo;
    std::unique_ptr<tracks::BeatGridBase> captureBeatGrid;
    bool loadForce = false;
    vmod::PlayerController* loadRequester = nullptr;
    bool loaded = false;
    bool loading = false;
    bool busy = false;
    std::int64_t readerRequest = 0;
    bool readerRequestPending = false;
    LoadRecord loadRecord;

    std::vector<StoredParameter> storedParameters;
    // Read by the parameter reactions on the device thread, so single atomics.
    std::atomic<int> playbackMode { 0 };
    std::atomic<int> rollingFrequency { noRoll };
    std::atomic<double> clockTempo { 0.0 };
    int quantizeMode = 3;
    bool quantizeActive = true;
    int quantizeSetting = 3;
    bool securityMode = true;
    bool readTrackGainAtLoad = true;
    int bpmRangeLow = 75, bpmRangeHigh = 150;
    juce::String keyText;
    int captureMode = 0;

    double lastPosition = -1.0;
    const void* lastMediaSource = nullptr;
    bool endAlarm = false;
    double lastRegion[2] { -1.0, -1.0 };
    Loop loopInfo;

    bool segment = false;
    double segmentStart = 0.0, segmentLength = 0.0;
    int segmentFlags = 0;
    double bpmRatio = 1.0;

    TempoTapper tapper;
    vmod::CollectionTrackUnloader trackUnloader;
    settings::SettingsManager* settingsStore = nullptr;

    ForwardedCalls<Kind, Arguments, static_cast<std::size_t> (Kind::count)> calls;

    JUCE_DECLARE_NON_COPYABLE (SamplePlayer)
};

} // namespace velqa

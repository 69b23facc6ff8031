#pragma once

#include "TitlerPresets.h"
#include "VideoCatalogues.h"
#include "ControlGates.h"
#include "GateAutoFade.h"
#include "GuiPatches.h"
#include "pluginsdk/PluginInterface.h"
#include "video/Core.h"
#include "video/CoreInterfaces.h"
#include "core/MemoryDirector.h"

#include <juce_events/juce_events.h>

#include <array>
#include <atomic>
#include <vector>
#include <deque>
#include <functional>
#include <map>
#include <utility>
#include <memory>
#include <vector>

namespace lumapanecore
{

/** The video plug-in's one object towards the host. It owns the video core (made by
    setPluginShell, started by activate) and the load thread "VideoPluginLoadThread", which hands
    queued channel loads to the core; it relays the host's deck, sampler, clock and recorder
    events to the render thread as control messages, and takes the reports of its worker threads
    back to the message thread as posted messages.

    Message thread for every host call, the timers and the message handler. The load thread
    touches only the load queue (under its lock) and the core's load entry; the recorder's
    threads only post. Not copyable. */
class VideoPluginInterface : public pluginsdk::PluginInterface,
                             public video::SyncAudio,
                             public video::SyncClock,
                             public video::RecorderListener,
                             public juce::MultiTimer,
                             public juce::MessageListener,
                             public video::CoreListener,
                             public juce::Thread,
                             private juce::AsyncUpdater
{
public:
    using CoreMaker = std::function<std::unique_ptr<video::Core>()>;

    /** The core made by setPluginShell comes from `makeCore` (a real video::Core without one). */
    explicit VideoPluginInterface (CoreMaker makeCore = {});
    ~VideoPluginInterface() override;

    /** The render-system name the core is configured with: the engine has only its GL render
        system on this platform. */
    static constexpr const char* renderSystem = "OpenGL Rendering Subsystem";
    /** The name the system shows for the load thread (at most 15 characters). */
    static constexpr const char* loadThreadSystemName = "VideoPluginLoad";

    /** The data sources the object listens to, in the order it started listening, each with
        whether it asked to be told of the content at once. */
    struct ListenedSource
    {
        juce::String uri;
        bool notifiedAtOnce = false;
    };

    /** The video controls' family and instance, and the control the core's start publishes. */
    static constexpr std::uint8_t videoFamily = 9;
    static constexpr std::uint8_t videoInstance = 1;
    static constexpr int videoEngineStartedControl = 2;
    static constexpr int connectExternalDisplayControl = 15;
    static constexpr int imagePresetUnsavedControl = 45;
    static constexpr int textPresetUnsavedControl = 70;

    /** Codes of the messages the object posts to itself. */
    enum MessageCode
    {
        recordingStartedMessage = 0,
        recordingStoppedMessage = 1,
        framesMissedMessage = 2,
        muxingStartedMessage = 3,
        muxingProgressMessage = 4,
        muxingFinishedMessage = 5,
        recordingFilesReadyMessage = 6,
        removeTextPresetMessage = 7,
        removeImagePresetMessage = 8,
        loadRefusedMessage = 9
    };

    static constexpr int channelCount = 11;

    /** A code and one integer payload, handled on the message thread. */
    class PluginMessage : public juce::Message
    {
    public:
        PluginMessage (int messageCode, juce::int64 messagePayload) : code (messageCode), payload (messagePayload) {}

        const int code;
        const juce::int64 payload;
    };

    //==============================================================================
    bool getValue (const control::ControlAddress& address, control::ControlValue& value) const override;
    pluginsdk::ByteText getVersion() override;
    void setPluginShell (pluginsdk::PluginShell* shell) override;
    bool usesModule (pluginsdk::WideText name) override;
    juce::AudioFormat** getAudioFormats (int* count) override;
    bool ownsAudioFormat (juce::AudioFormat* format) override;
    bool isDeckVideoLinked (int deckNumber) override;
    pluginsdk::ByteText getStatusText() override;
    double getFrameRate() override;
    void displaysChanged() override;

    /** The render thread's clock and levels, answered by the host's snapshot through the shell
        (-1 and 0 before a shell is set). */
    double getChannelMediaTime (int channel) override;
    double getAudioEnvelopeLevel (int which) override;
    int getHotSamplingMode() override;
    juce::String* createString (juce::String* result, pluginsdk::WideText text) override;
    void setAutoCrossfadeTime (double milliseconds) override;
    void setCrossfaderPosition (double position) override;
    bool areVolumeFadersLinked() override;
    bool isCrossfaderLinked() override;
    bool isVideoRecordingEnabled() override;
    void leaveFullscreen() override;
    void setSamplersShown (bool first, bool second) override;
    /** Asks the load thread to stop, wakes it and waits until it has ended (never kills it). */
    void stopLoading() override;
    bool acceptsAnalysis (const juce::String* path) override;
    /** Only reports the progress to the task, with notification. */
    void analyse (juce::String path, pluginsdk::AnalysisProgress* task, std::intptr_t word, float progress) override;
    /** A picture of the video file through a one-request `ImageExtractor`, in an image the
        shell makes (RGB, cleared, native). On the caller's thread. */
    juce::Image* extractArtwork (juce::Image* result, const juce::String& path, double position) override;
    void activate() override;
    void deactivate() override;
    juce::Array<pluginsdk::MappingPresetText> getMidiMappingPresets() override;
    juce::Array<pluginsdk::MappingPresetText> getKeyboardMappingPresets() override;
    void stopEngine() override;
    void crossfaderChanged (float position) override;
    void channelFaderChanged (int channel, float level) override;
    void fxInputChanged (int input, int channel) override;
    void miniFxChanged (int unit, int effect, bool on, double first, double second) override;
    void mainWindowActivated() override;
    void deckTrackLoaded (int deckIndex, std::int64_t trackId) override;

    /** Registers the Video family's controls (VideoPluginControls.cpp). */
    void registerControls (std::uint8_t family) override;
    void deckMediaChanged (int deckBit) override;

    // Audio/video coupling and deck loading (VideoPluginCoupling.cpp).
    /** Puts media on a video channel: a "device://" address through the device bookkeeping and
        straight to the core; a file or an empty path through the load queue while the load
        thread has work, else straight to the core. A channel showing a device only remembers a
        file unless `force` is set. False when the core or the device rules refuse. */
    bool loadChannelMedia (int channel, const juce::String& path, std::int64_t trackId, bool hardwareDecoding,
                           bool sampler, bool force);
    void cloneAudioVideoToPlayerA();
    void cloneAudioVideoToPlayerB();
    void cloneAudioOnlyToPlayerA();
    void cloneAudioOnlyToPlayerB();
    void cloneVideoOnlyToPlayerA();
    void cloneVideoOnlyToPlayerB();
    /** Deck 0 (A) or 1 (B): whether it shows a video other than its track, and whether that video
        is saved with the track (never without the first). */
    void setDeckVideoCoupling (int deck, std::int64_t trackId, bool different, bool locked);
    bool hasDifferentVideo (int deck) const noexcept { return deckDifferentVideo[deck & 1]; }
    bool isDeckVideoLocked (int deck) const noexcept { return deckLocked[deck & 1]; }
    bool isDeckVideoInUse (int deckBit) override;
    void deckTrackInfo (int deckNumber, pluginsdk::WideText path, std::int64_t trackId, bool pathReplaced,
                        bool hasLink) override;
    void answerTrackLookup (int deckNumber, pluginsdk::WideText artist, pluginsdk::WideText title) override;

    // The audio and video gates (VideoPluginGates.cpp). The two reads the audio thread makes
    // are marked real-time; everything else runs on the message thread.
    void createGates() override;
    void destroyGates() override;
    void refreshFxGates() override;
    void refreshMixerGates() override;
    void setFxTweakDepth (bool enabled) override;
    bool getFxGateControlValue (int gate, const std::uint8_t* kind, control::ControlValue* value) override;
    bool isFxGateOn (int gate) override;
    bool getFxGateState (int gate, bool* on, int* effect, double* first, double* second) override;
    bool setFxGateOn (int gate, bool on) override;
    bool setFxGateFirstValue (int gate, double value) override;
    bool setFxGateSecondValue (int gate, double value) override;
    bool setFxGateEffect (int gate, int effect) override;
    bool toggleFxGateEffect (int gate, int effect) override;
    double getFxGateFirstValue (int gate) override;
    double getFxGateSecondValue (int gate) override;
    int getFxGateEffect (int gate) override;
    int getFxGateActiveEffect (int gate) override;
    bool getMixerGateCrossfader (float* left, float* right) ZINDO_REALTIME override;
    bool setMixerGateCrossfader (float left, float right, float position, bool fromController) override;
    void setChannelCrossfaderSide (int side, int channel) override;
    bool getChannelGateVolume (int channel, float* volume) ZINDO_REALTIME override;
    bool setChannelGateVolume (int channel, float volume) override;

    /** Hands an effect unit's whole state to the video unit, then tells the host the mini effect
        changed. */
    virtual void applyVideoFx (int unit, int effect, bool on, double first, double second);
    void setFxUnitOn (int unit, bool on);
    void setFxUnitEffect (int unit, int effect);
    void setFxUnitFirstValue (int unit, double value);
    void setFxUnitSecondValue (int unit, double value);
    /** The host's own effect unit. */
    void setHostEffect (int unit, int effect, bool on, double first, double second);
    /** The video crossfader's and a channel's video volume as control messages (no core: none). */
    void postToVideoCrossfader (double position);
    void postChannelVolume (int channel, double volume);
    /** The audio crossfader set by the user or a fade, and the video crossfader likewise. */
    void setAudioCrossfader (double position);
    void setVideoCrossfader (double position);
    /** A channel's video volume; true when it changed. */
    bool setChannelVideoVolume (int channel, double volume);
    /** The automatic crossfades, made on first use; each is deleted by destroyGates. */
    AudioGateAutoFade& getAudioAutoFade();
    VideoGateAutoFade& getVideoAutoFade();
    double getAutoCrossfadeTime() const noexcept { return autoCrossfadeTime; }

    // The skin patches (VideoPluginPatches.cpp).
    pluginsdk::ByteText getMenuPatchDescriptor() override;
    void applyGuiPatches() override;
    void removeGuiPatches() override;
    int getGuiPatchCount() override;
    pluginsdk::GuiPatch* getGuiPatch (int index) override;

    // The plug-in's settings, kept in the host's plug-in settings store (VideoPluginSettings.cpp).
    int getSettingCount() override;
    void getSettingIds (juce::Array<int>* ids) override;
    void declareSettings (int id, juce::String* name, juce::var* defaultValue, juce::String* description,
                          juce::String* group) override;
    bool hasSettingChoices (int id) override;
    const juce::StringArray& getSettingChoices (int id) override;
    void getSettingRange (int id, int* minimum, int* maximum) override;
    void setPluginSettingsManager (velqa::PluginSettingsManager* manager) override;
    void resetWindowSettings() override;
    void settingChanged (settings::SettingsManager* manager, int id) override;
    bool setPlayerDisplayState (int index) override;
    bool getPlayerDisplayState (int* index) override;
    bool setPlayerDisplayStateValue (int value) override;
    bool isPlayerDisplayState (int value) override;
    int getDefaultVideoSyncMode() override;

    // The relayed events this plug-in reacts to.
    void onDeckCuePointChanged (int deckBit, double time, bool flag) override;
    void onDeckCueLoopChanged (int deckBit, int index, double inTime, double outTime, bool flag) override;
    void onDeckLoopChanged (int deckBit, bool active, double inTime, double outTime) override;
    void onDeckLoopStarted (int deckBit, bool active, double inTime, double outTime) override;
    void onDeckLoopEnded (int deckBit, bool active, double inTime, double outTime) override;
    void onBeatClockTick (std::uint8_t deckBit, double barShare, double phraseShare, bool isMaster) override;
    void onSamplerLoopChanged (int sampler, int slot, bool active, double inTime, double outTime) override;
    void onSamplerLoopStarted (int sampler, int slot, bool active, double inTime, double outTime) override;
    void onSamplerLoopEnded (int sampler, int slot, bool active, double inTime, double outTime) override;
    void onSamplerPlaybackStateChanged (int sampler, int slot, bool value) override;
    void onSamplerMuteChanged (int sampler, int slot, bool muted) override;
    void onSamplerVolumeChanged (int sampler, int slot, float volume) override;
    void onSamplerKeyerChanged (int sampler, int slot, juce::Colour colour, int mode, float first,
                                float second) override;
    void samplerSlotTrackInfo (int sampler, int slot, pluginsdk::WideText path) override;
    void onRecordingStateChanged (bool recording) override;
    void onRecordFolderChanged (juce::String folder) override;
    void onRecordFileNameChanged (juce::String name) override;
    void onRecordInfoChanged (juce::String info) override;

    //==============================================================================
    /** The settings' identifiers. */
    enum SettingId
    {
        renderModeSetting = 0x2000,
        videobarPositionSetting = 0x2001,
        vsyncSetting = 0x2002,
        outputRatioModeSetting = 0x2003,
        samplerRatioModeSetting = 0x2004,
        fx1AudioVideoSetting = 0x2005,
        fx2AudioVideoSetting = 0x2006,
        mixerAudioVideoSetting = 0x2007,
        separateLoadingSetting = 0x2008,
        fxPadSetting = 0x2009,
        advancedFxSetting = 0x200A,
        splitCrossfadersSetting = 0x200B,
        linkVolumeFadersSetting = 0x200C,
        hideVideoSetting = 0x200D,
        oneScreenFullscreenSetting = 0x200E,
        playerDisplayStateSetting = 0x200F,
        hardwareAccelerationSetting = 0x2010,
        recordVideoSetting = 0x2011,
        keepAudioRecordingSetting = 0x2012,
        hotSamplingSetting = 0x2013,
        captureQualitySetting = 0x2014,
        videoSyncModeSetting = 0x2015,
        blendModeASetting = 0x2016,
        previewDeviceSetting = 0x201A,
        liveCameraSetting = 0x201B,
        transitionsSetting = 0x201C,
        effectsSetting = 0x201D
    };

    static constexpr int firstSetting = renderModeSetting;
    static constexpr int lastSetting = effectsSetting;

    /** The player display states kept in playerDisplayStateSetting. */
    static constexpr int displayNone = 0x20100;
    static constexpr int displayCover = 0x20101;
    static constexpr int displayVideo = 0x20102;

    /** Readers of the kept settings; each answers its fallback without a settings manager. */
    int getOutputRatioMode() const;
    int getSamplerRatioMode() const;
    /** 0 to 4, or -1 while video recording is off. */
    int getRecordingQuality() const;
    /** 0 to 3 as stored, 4 for anything else. */
    int getCaptureQuality() const;
    /** Channel t (0 to 3): 0 layered, 1 blended. */
    int getBlendMode (int channel) const;

    /** The audio/video modes (1 audio, 2 video, 3 both) of FX unit 1 (key 0), FX unit 2 (key 1)
        and the mixer (key 2); 3 for a key never set. */
    int getAudioVideoMode (int key) const;

    /** The gates (VideoPluginGates.cpp), null outside createGates and destroyGates. */
    MixerControlGate* getMixerGate() const noexcept { return mixerGate.get(); }
    VolumeControlGate* getVolumeGate() const noexcept { return volumeGate.get(); }
    FxControlGate* getFxGate (int unit) const noexcept { return unit == 0 || unit == 1 ? fxGates[unit].get() : nullptr; }
    bool isSeparateLoadingEnabled() const noexcept { return separateLoading; }
    bool isFxPadEnabled() const noexcept { return fxPadEnabled; }
    bool isAdvancedFxEnabled() const noexcept { return advancedFx; }
    bool isOneScreenFullscreenEnabled() const noexcept { return oneScreenFullscreen; }
    bool isHardwareAccelerationEnabled() const noexcept { return hardwareAcceleration; }
    int getAppliedRecordingQuality() const noexcept { return appliedRecordingQuality; }
    int getDeviceWord() const noexcept { return deviceWord; }
    const pluginsdk::CustomSettingComponentDescription* getLiveCameraDescription() const noexcept
    {
        return customSettings[0].get();
    }

    /** The two catalogues the 0x201C and 0x201D settings keep: 0 transitions, 1 effects. */
    enum Catalogue
    {
        transitionCatalogue = 0,
        effectCatalogue = 1
    };

    //==============================================================================
    // The Video controls. Each control is bound to an instance of one of these member
    // templates, which hand its id to the dispatcher of its kind.
    enum class ControlKind
    {
        trigger,
        logicOutput,
        stringInput,
        stringOutput,
        integer,
        normal,
        logic,
        string
    };

    struct ControlEntry
    {
        int id;
        const char* name;
        const char* displayName;
        ControlKind kind;
        bool flag;
    };

    /** The controls in the order they are registered. */
    static const ControlEntry controlEntries[88];

    /** Alignment flags of the titlers' placement grid, cells 0 to 8 row by row from the top left;
        flags that match no cell read as cell 0. */
    static int placementFlags (int cell) noexcept;
    static int placementCell (int flags) noexcept;

    /** The decks each trigger of controls 4 and 5 reported as changed (deck bits). */
    const juce::Array<int>& getChangedDeckMedia() const noexcept { return changedDeckMedia; }

    template <int id> void triggerMethod() { triggerControl (id); }
    template <int id> void integerSetter (std::int32_t value) { setIntegerControl (id, value); }
    template <int id> std::int32_t integerGetter() const { return getIntegerControl (id); }
    template <int id> void normalSetter (double value) { setNormalControl (id, value); }
    template <int id> double normalGetter() const { return getNormalControl (id); }
    template <int id> void logicSetter (bool value) { setLogicControl (id, value); }
    template <int id> bool logicGetter() const { return getLogicControl (id); }
    template <int id> void stringSetter (const juce::String& value) { setStringControl (id, value); }
    template <int id> juce::String stringGetter() const { return getStringControl (id); }

    //==============================================================================
    /** The video recorder's reports, from the render thread or the recorder's thread: each only
        posts its message (the files' text is kept first). */
    void recordingStarted (const video::VideoRecordDetails& details) override;
    void recordingStopped() override;
    void framesMissed (int count) override;
    void muxingStarted() override;
    void muxingProgress (double fraction) override;
    void muxingFinished() override;
    void recordingFilesReady (const juce::String& files) override;

    /** The clock of the missed-frames warnings, in seconds (a monotonic counter by default). */
    void setWarningClock (std::function<double()> clock) { warningClock = std::move (clock); }
    bool isRecordingWithVideo() const noexcept { return recordingWithVideo; }

    /** Queues a load of a channel for the load thread; any thread. */
    void queueChannelLoad (int channel, const juce::String& path, std::int64_t trackId);

    /** A channel's media: what it shows and where that came from. */
    struct ChannelRecord
    {
        juce::String mediaPath;
        juce::String deviceAddress;
        juce::String deviceName;
        std::int64_t trackId = 0;
        bool sampler = false;
        bool deviceLoaded = false;
    };

    ChannelRecord& getChannelRecord (int channel) { return channels[(size_t) channel]; }

    /** The device branch of a channel load (VideoPluginDevices.cpp): releases the channel's
        device, marks the new one in the device word (devices 0 to 23 listed now) and writes the
        word to 0x201B, then loads the address into the core. Refused (false) while the settings
        page previews that device. */
    bool loadChannelDevice (int channel, const juce::String& address);
    /** Clears the channel's device bit (numbers 1 to 24) and writes the word to 0x201B. */
    void releaseChannelDevice (int channel);
    /** The entry of a deck's device list that an address names: its number when the device is
        listed now, 0 for an address that is no device, -1 for a stale or forged number. */
    int deviceListEntryFor (const juce::String& address);
    int getLastKnownDeviceCount() const noexcept { return lastKnownDeviceCount; }
    video::Core* getCore() const noexcept { return core.get(); }
    /** The transition and effect documents of settings 0x201C and 0x201D, while a core exists. */
    VideoCatalogues* getCatalogues() const noexcept { return catalogues.get(); }
    /** The titlers' settings and presets, while a core exists. */
    TitlerPresets* getTitlerPresets() const noexcept { return titlerPresets.get(); }
    bool isGuiReady() const noexcept { return guiReady; }
    int getStartMonitorCount() const noexcept { return startMonitorCount; }
    const juce::Array<ListenedSource>& getListenedSources() const noexcept { return listenedSources; }

    // video::CoreListener, message thread
    void coreReady() override;

protected:
    /** The skin engine's data sources are the host's: the plug-in reaches them by address. These
        three are where it starts and stops listening and removes an entry. */
    virtual void listenToDataSource (const juce::String& uri, bool notifyNow);
    virtual void stopListeningToDataSources();
    virtual void removeDataSourceEntry (const juce::String& uri, int index);

    /** Selects or deselects an entry of a host list, with notification; selecting an entry that
        is already selected changes nothing. */
    virtual void selectDataSourceEntry (const juce::String& uri, int index, bool select);

    /** The capture devices' names, in the capture layer's order. */
    virtual juce::StringArray getCaptureDeviceNames();

    /** The transition and effect catalogues as the settings reach them: a reload gives the
        default document, apply hands over a stored document, and the selection text is the
        document of the current choice (empty when there is nothing to store). */
    virtual void reloadCatalogue (Catalogue which);
    virtual void applyCatalogue (Catalogue which, const juce::String& document);
    virtual juce::String getCatalogueSelectionText (Catalogue which);

    void timerCallback (int timerId) override;
    void handleMessage (const juce::Message& message) override;
    void run() override;

private:
    struct LoadJob
    {
        int channel = 0;
        juce::String path;
        std::int64_t trackId = 0;
        bool hardwareDecoding = false;
        bool sampler = false;
    };

    void setDeckVideoLocked (int deck, bool locked);
    void reloadDeckVideo (int deck);
    void loadVideoByPath (int deck, const juce::String& text);
    void loadVideoByDragHash (int deck, const juce::String& address);
    /** The device half of loadChannelMedia; false when the settings page previews the device. */
    bool loadDevice (int channel, const juce::String& address);
    void releaseDevice (int channel);
    void cloneFromOtherDeck (int target, const char* alias, bool notifyHost);
    void publishDeckCoupling (int deck, std::int64_t trackId);
    void queueLoad (LoadJob job);

    /** Posts a control message to the core; dropped without a core. */
    void post (const video::ControlMessage& message);
    void configureAndStartCore();
    void shutdownCore (bool destroy, bool quiet);
    void publishEngineStarted (bool started);
    /** Any thread. The codes wait here, in order, for the framework's own update message: a
        message object of this library's code still queued when the host unloads it would be
        freed through code that is gone. */
    void postToSelf (int code, juce::int64 payload);
    void handleAsyncUpdate() override;
    /** Sampler events: the target slot − 1 and the first or second sampler's kind, or false for a
        slot this plug-in does not show. */
    static bool samplerTarget (int sampler, int slot, int firstKind, int& target, int& kind);

    void triggerControl (int id);
    void setIntegerControl (int id, int value);
    int getIntegerControl (int id) const;
    void setNormalControl (int id, double value);
    double getNormalControl (int id) const;
    void setLogicControl (int id, bool value);
    bool getLogicControl (int id) const;
    void setStringControl (int id, const juce::String& value);
    juce::String getStringControl (int id) const;
    void publishLogic (int control, bool value);
    /** Watches the full screen of the master output while it lasts (fullscreenWatchTimer). */
    void watchFullscreen();
    void publishString (int control, const juce::String& value);
    /** Performs a trigger on another family's control named by its alias. */
    void triggerAlias (const juce::String& alias);
    void setAudioVideoSwitch (int key, int value);
    void videoCrossfaderMapped();
    void videoVolumesMapped();
    template <std::size_t... index> void registerEntries (std::index_sequence<index...>);
    template <std::size_t index> void registerEntry();

    /** The titlers' values that their own drivers keep once they are built. */
    std::map<int, double> titlerNormals;
    std::map<int, juce::String> titlerTexts;
    int titlerPlacements[2] { -1, -1 };
    bool samplersShown[2] { false, false };
    juce::String deckArtists[2], deckTitles[2];
    bool deckDifferentVideo[2] { false, false };
    juce::Array<int> changedDeckMedia;
    std::shared_ptr<sys::Allocator> textAllocator = std::make_shared<sys::Allocator>();

    /** The stored integer of a setting: its value when it holds an integer (or a boolean),
        else the fallback. */
    int storedInteger (int id, int fallback) const;
    bool storedBool (int id, bool fallback) const;
    void setCoreOption (const char* key, int value);
    void runScript (const juce::String& script);
    /** The warning of a recording that lacks frames, with their count (message thread). */
    void showMissedFramesWarning (int count);
    /** The reaction to a change of setting 0x2011 (video recording on, off or another quality). */
    void applyRecordingQuality();
    /** The timer of the notice that the audio recording format was changed. */
    static constexpr int recordingNoticeTimer = 1;
    /** While the master output is full screen: Escape may bring it back without the control
        hearing of it, so that its state is read again until then. */
    static constexpr int fullscreenWatchTimer = 2;
    void handleRecorderReport (int code, juce::int64 payload);
    /** Runs a script that needs the GUI, or keeps its state for activate. */
    void runDeferredHook (int& pending, const char* function, bool state);
    /** The coupling selectors, the dual crossfader and the video bar, each once, in that order. */
    void runPendingHooks();
    void runPendingVideoOnlyLoading();
    void showVideoPreviews (int state);
    void publishInteger (int control, int value);
    void publishNormal (int control, double value);

    /** The family and instance the publications use: the owner information once registered. */
    std::uint8_t ownFamily = videoFamily;
    std::uint8_t ownInstance = videoInstance;
    velqa::PluginSettingsManager* settingsManager = nullptr;
    std::unique_ptr<FxControlGate> fxGates[2];
    std::unique_ptr<MixerControlGate> mixerGate;
    std::unique_ptr<VolumeControlGate> volumeGate;
    bool fxTweakDepth = false;
    /** What the audio thread reads: the live gates, published after they are made and cleared
        before destroyGates retires them. Retired gates stay until the object goes, so that a
        read that began before the clear never meets freed memory. */
    std::atomic<MixerControlGate*> liveMixerGate { nullptr };
    std::atomic<VolumeControlGate*> liveVolumeGate { nullptr };
    std::vector<std::unique_ptr<ControlGate>> retiredGates;
    juce::CriticalSection audioFadeLock, videoFadeLock;
    std::unique_ptr<AudioGateAutoFade> audioFade;
    std::unique_ptr<VideoGateAutoFade> videoFade;
    void deleteAutoFades();
    /** A coupled change of the crossfaders: the active record, then the video one follows. */
    bool applyCoupledCrossfader (float left, float right, float position);
    /** The gate of a table entry: 0 and 4 unit 0, 1 and 5 unit 1. */
    FxControlGate* fxGateAt (int gate) const noexcept;
    bool answerFxChange (FxControlGate& gate);
    std::map<int, int> audioVideoModes;
    bool separateLoading = false;
    bool fxPadEnabled = false;
    bool advancedFx = false;
    bool fxGatesEnabled = false;
    bool oneScreenFullscreen = true;
    bool hardwareAcceleration = false;
    int appliedRecordingQuality = -1;
    bool recordingWithVideo = false;
    double lastWarningTime = 0.0;
    /** The latest count of missed frames that came too soon after a warning to be shown (0:
        none); the recording's end shows it. */
    int missedFramesUntold = 0;
    std::function<double()> warningClock;
    int defaultVideoSyncMode = 0;
    int deviceWord = 0;
    juce::StringArray deviceChoices;
    int pendingVideoOnlyLoading = -1;
    int pendingVideoBar = -1;
    int pendingDualCrossfader = -1;
    int pendingCouplingSelectors = -1;

    std::unique_ptr<GuiPatches> guiPatches = std::make_unique<GuiPatches>();
    CoreMaker coreMaker;
    std::unique_ptr<video::Core> core;
    std::unique_ptr<VideoCatalogues> catalogues;
    class TitlerHost;
    friend class TitlerHost;
    std::unique_ptr<TitlerPresets::Host> titlerHost;
    std::unique_ptr<TitlerPresets> titlerPresets;
    /** Makes the titler presets and binds them to the core's lists (VideoPluginTitlers.cpp). */
    void bindTitlerPresets();
    void releaseTitlerPresets();

    /** The decks' device lists, followed from the first activation while the core lives. */
    class DeviceListForwarder;
    std::vector<std::unique_ptr<maquillage::DataSourceListener>> deviceListForwarders;
    maquillage::DataSource* deviceLists[2] {};
    int lastKnownDeviceCount = 0;
    void bindDeviceLists();
    void releaseDeviceLists();
    void deviceListChanged();
    void deviceSelected (int deck);
    void checkUnpluggedDevices();
    pluginsdk::PluginShell* shell = nullptr;

    juce::ReferenceCountedObjectPtr<pluginsdk::CustomSettingComponentDescription> customSettings[3];
    juce::Array<pluginsdk::MappingPresetText> midiPresets, keyboardPresets;
    std::array<ChannelRecord, channelCount> channels;
    bool deckLocked[2] { false, false };

    juce::CriticalSection loadLock;
    std::deque<LoadJob> loadQueue;
    juce::CriticalSection selfPostLock;
    std::deque<std::pair<int, juce::int64>> selfPosts;
    /** Set under the queue lock while the load thread holds a job it took. */
    bool loadInProgress = false;

    bool guiReady = false;
    bool crossfadersLinked = true;
    bool volumeFadersLinked = true;
    double autoCrossfadeTime = 3000.0;
    double masterVolume = 1.0;
    int hotSamplingMode = 3;
    int startMonitorCount = 0;
    int lastMonitorCount = 0;
    juce::String recordingFiles;
    juce::String statusText;

    juce::Array<ListenedSource> listenedSources;

    JUCE_DECLARE_NON_COPYABLE (VideoPluginInterface)
};

} // namespace lumapanecore

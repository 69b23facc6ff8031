#pragma once

#include "VideoCatalogues.h"
#include "pluginsdk/PluginInterface.h"
#include "video/Core.h"
#include "video/CoreInterfaces.h"

#include <juce_events/juce_events.h>

#include <array>
#include <deque>
#include <functional>
#include <memory>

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
                             public juce::Thread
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
    /** The video recorder's reports, from the recorder's thread: each only posts its message. */
    void recordingStarted();
    void recordingStopped();
    void framesMissed (int count);
    void muxingStarted();
    void muxingProgress (int percent);
    void muxingFinished (bool succeeded);
    void recordingFilesReady (const juce::String& files);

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
    video::Core* getCore() const noexcept { return core.get(); }
    /** The transition and effect documents of settings 0x201C and 0x201D, while a core exists. */
    VideoCatalogues* getCatalogues() const noexcept { return catalogues.get(); }
    bool isGuiReady() const noexcept { return guiReady; }
    int getStartMonitorCount() const noexcept { return startMonitorCount; }
    const juce::Array<ListenedSource>& getListenedSources() const noexcept { return listenedSources; }

    /** What the message handler did with each recorder report, in order (the recording
        coordination that reads them comes with the video recording). */
    const juce::Array<int>& getHandledRecorderReports() const noexcept { return handledRecorderReports; }

    // video::CoreListener, message thread
    void coreReady() override;

protected:
    /** The skin engine's data sources are the host's: the plug-in reaches them by address. These
        three are where it starts and stops listening and removes an entry. */
    virtual void listenToDataSource (const juce::String& uri, bool notifyNow);
    virtual void stopListeningToDataSources();
    virtual void removeDataSourceEntry (const juce::String& uri, int index);

    void timerCallback (int timerId) override;
    void handleMessage (const juce::Message& message) override;
    void run() override;

private:
    struct LoadJob
    {
        int channel = 0;
        juce::String path;
        std::int64_t trackId = 0;
    };

    /** Posts a control message to the core; dropped without a core. */
    void post (const video::ControlMessage& message);
    void configureAndStartCore();
    void shutdownCore (bool destroy, bool quiet);
    void publishEngineStarted (bool started);
    void postToSelf (int code, juce::int64 payload);
    /** Sampler events: the target slot − 1 and the first or second sampler's kind, or false for a
        slot this plug-in does not show. */
    static bool samplerTarget (int sampler, int slot, int firstKind, int& target, int& kind);

    CoreMaker coreMaker;
    std::unique_ptr<video::Core> core;
    std::unique_ptr<VideoCatalogues> catalogues;
    pluginsdk::PluginShell* shell = nullptr;

    juce::ReferenceCountedObjectPtr<pluginsdk::CustomSettingComponentDescription> customSettings[3];
    juce::Array<pluginsdk::MappingPresetText> midiPresets, keyboardPresets;
    std::array<ChannelRecord, channelCount> channels;
    bool deckLocked[2] { false, false };

    juce::CriticalSection loadLock;
    std::deque<LoadJob> loadQueue;

    bool guiReady = false;
    bool crossfadersLinked = true;
    bool volumeFadersLinked = true;
    int outputRatioMode = 0;
    int samplerRatioMode = 0;
    double autoCrossfadeTime = 3000.0;
    double masterVolume = 1.0;
    int hotSamplingMode = 3;
    int startMonitorCount = 0;
    int lastMonitorCount = 0;
    juce::String recordingFiles;
    juce::String statusText;

    juce::Array<ListenedSource> listenedSources;
    juce::Array<int> handledRecorderReports;

    JUCE_DECLARE_NON_COPYABLE (VideoPluginInterface)
};

} // namespace lumapanecore

#pragma once

#include "fx/W1LimiterFx.h"
#include "settings/SettingsListener.h"
#include "velqa/core/audio/EngineRest.h"
#include "velqa/core/audio/MiniFxFactory.h"
#include "velqa/core/audio/Syncer.h"
#include "velqa/engine/main/ControlMediaManager.h"
#include "velqa/engine/main/DJMixerAudioProcessor.h"
#include "velqa/core/audio/GainStageAudioProcessor.h"
#include "velqa/engine/main/PhonoPreampAudioProcessor.h"
#include "velqa/engine/main/SamplerAudioProcessor.h"
#include "velqa/engine/main/SessionRouting.h"
#include "velqa/core/audio/VuMeterAudioProcessor.h"
#include "velqa/engine/player/PlayerAudioProcessor.h"
#include "velqa/engine/player/TrackPreviewerAudioProcessor.h"
#include "velqa/engine/sampler/MiniFx.h"

#include <array>
#include <atomic>
#include <functional>
#include <memory>

namespace velqa
{

class MasterDeviceManager;

/** Where the session hands the recorder's twelve channels every sub-block: deck A, deck B,
    master mix, deck C, deck D and the aux input, each a stereo pair (mixer outputs 4, 5, 6, 7,
    2, 3, 8, 9, 10, 11, then the aux input after gain and phono). The mix recorder implements
    it; it decides itself whether it records or is armed, and must not block. */
class RecorderTap
{
public:
    static constexpr int channelCount = 12;

    virtual ~RecorderTap() = default;

    /** Audio thread. */
    virtual void recordBlock (const float* const* channels, int numSamples) ZINDO_REALTIME = 0;
    /** Whether what it is handed now is kept (a recording runs or waits to start); while it
        is not, the engine may rest without handing it its silence. Audio thread. */
    virtual bool isTaking() const noexcept ZINDO_REALTIME { return true; }
};

/** The top of the engine ("Session"): the one processor the virtual input/output runs for every
    sub-block. It owns the decks, the samplers, the pre-listen, the DJ mixer, the input stages
    and both routings, and the two mini effects.

    Per block, in order: the input routing; the input gains; the phono preamplifiers; a pending
    deck copy; the queued sync requests; the decks and samplers in master-clock order (slots 3
    and 4 hold deck C or sampler 1 and deck D or sampler 2 by "playerCEnabled"/"playerDEnabled";
    with "Deck Mode" other than 1 they only idle); the mini effects' clocks; the pre-listen; the
    DJ mixer fed with the pre-listen, the decks or samplers and the line inputs (mixer mode from
    the routing preset); the input meters; the recorder tap; the output routing into virtual
    channels 0 to 7.

    Threads: processBlock, prepareToPlay and releaseResources on the audio device thread (the
    front end keeps them apart); postSyncRequest, requestDeckCopy, setMiniFxSource, setRecorderTap
    and the settings on the message thread. Nothing here takes a lock the audio thread waits on:
    the sync queues are swapped under a spin lock the audio thread only tries (it drains at a
    later block when the message thread holds it). Not copyable. */
class SessionAudioProcessor : public VelqaAudioProcessor,
                              public settings::SettingsListener,
                              public SyncRequestSink,
                              public EngineRest::Quiet
{
public:
    static constexpr int deckModeSetting = static_cast<int> (0xff010004);
    static constexpr int masterVolumeSetting = static_cast<int> (0xff020002);
    static constexpr int inputPreampLeftSetting = static_cast<int> (0xff020006);
    static constexpr int inputPreampRightSetting = static_cast<int> (0xff020007);
    static constexpr int inputPreampAuxSetting = static_cast<int> (0xff020008);
    static constexpr int leftDeckControlsASetting = static_cast<int> (0xff020045);
    static constexpr int leftDeckControlsBSetting = static_cast<int> (0xff020046);
    static constexpr int rightDeckControlsASetting = static_cast<int> (0xff020047);
    static constexpr int rightDeckControlsBSetting = static_cast<int> (0xff020048);
    static constexpr int inputLevelLeftSetting = static_cast<int> (0xff020034);
    static constexpr int inputLevelRightSetting = static_cast<int> (0xff020035);
    static constexpr int inputLevelAuxSetting = static_cast<int> (0xff020036);
    static constexpr int automaticModeSwitchingSetting = static_cast<int> (0xff020049);
    static constexpr int scratchInMasterTempoSetting = static_cast<int> (0xff02004a);
    static constexpr int playerCEnabledSetting = static_cast<int> (0xff020075);
    static constexpr int playerDEnabledSetting = static_cast<int> (0xff020076);
    static constexpr int fxTweakDepthSetting = static_cast<int> (0xff02008b);
    static constexpr int eqPresetSetting = static_cast<int> (0xff020092);
    /** The output limiter's switch, which the recording's limiter follows too. */
    static constexpr int limiterEnabledSetting = static_cast<int> (0xff020077);

    static constexpr int deckCount = 4;
    static constexpr int samplerCount = 2;
    static constexpr int miniFxCount = 2;
    static constexpr int syncQueueCapacity = 64;

    struct Services
    {
        /** Followed until destruction, current values applied at construction; may be null. */
        settings::SettingsManager* store = nullptr;
        /** Makes deck 0 to 3; the deck engine when empty. */
        std::function<std::unique_ptr<PlayerAudioProcessor> (int deck)> makeDeck;
        /** The running device, for the output routing's fourth pair. */
        SessionRoutingAudioProcessor::DeviceQuery currentDevice;
        /** Runs a change while no block is in the engine; the program's front end when empty
            (and the change runs at once without one). */
        std::function<void (const std::function<void()>&)> pauseAudio;
        /** The timecode inputs' manager; without one the inputs are plain line inputs. */
        ControlMediaManager* controlMedia = nullptr;
    };

    /** The desk passes 4 and 8. Registers the decks, samplers, mini effects, pre-listen, mixer
        and routing program-wide (getPlayerAudioProcessor and its siblings). */
    SessionAudioProcessor (int numberOfInputs, int numberOfOutputs);
    SessionAudioProcessor (int numberOfInputs, int numberOfOutputs, Services services);
    ~SessionAudioProcessor() override;

    // Message thread
    bool postSyncRequest (const SyncRequest& request) override;
    bool postSyncRequest (BeatClock* target, BeatClock* reference, bool tempoOnly, int unit, int spare);
    /** doCopy: the target deck takes the source deck's state over the next two blocks. */
    void requestDeckCopy (bool doCopy, int source, int target);
    /** 0 deck A, 1 deck B, 2 deck C or sampler 1, 3 deck D or sampler 2, -1 the loudest channel. */
    void setMiniFxSource (int index, int source);
    int getMiniFxSource (int index) const noexcept;
    /** The recorder's tap (none by default); taken at the next block. */
    void setRecorderTap (RecorderTap* tap) noexcept { recorderTap.store (tap, std::memory_order_release); }
    /** The timecode inputs' manager (none to run without); taken at the next block. Its owner
        keeps it alive until a later block runs without it. */
    void setControlMediaManager (ControlMediaManager* manager) noexcept { controlMedia.store (manager, std::memory_order_release); }

    PlayerAudioProcessor* getDeck (int index) const noexcept;
    SamplerAudioProcessor* getSampler (int index) const noexcept;
    DJMixerAudioProcessor& getMixer() noexcept { return mixer; }
    SessionRoutingAudioProcessor& getSessionRouting() noexcept { return sessionRouting; }
    InputRoutingAudioProcessor& getInputRouting() noexcept { return inputRouting; }
    TrackPreviewerAudioProcessor& getPreview() noexcept { return preview; }
    VuMeterAudioProcessor& getInputMeter (int input) noexcept { return *inputMeters[static_cast<std::size_t> (input)]; }
    MiniFx& getMiniFx (int index) noexcept { return *miniFx[static_cast<std::size_t> (index)]; }
    /** The device in active slot 0 to 3 as of the last block. */
    BeatDeviceAudioProcessor* getActiveDevice (int slot) const noexcept;
    float getInputGain (int input) const noexcept { return inputGains[static_cast<std::size_t> (input)].load(); }
    bool areInputsSwapped() const noexcept { return inputsSwapped.load(); }

    /** The mixer mode a routing preset asks for (the fourth pair decides preset 4). */
    static int mixerModeFor (int routingPreset, bool fourthPairConnected) noexcept ZINDO_REALTIME;

    /** A timecode side's gain correction (dB, truncated) against the input's preamp (dB): the
        new preamp (clamped to -40...60) and the trim left for the side. */
    struct Calibration
    {
        int preampDb;
        int trimDb;
    };
    static Calibration splitGainCorrection (int correctionDb, int preampDb) noexcept;

    void prepareToPlay (double sampleRate, int blockSize) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) ZINDO_REALTIME override;

    void settingChanged (settings::SettingsManager* store, int key) override;

    /** Nothing plays or can start to sound without a control change: no deck holds a track or
        plays, no sampler pad, pre-listen, recording, deck copy or timecode decoder runs, and
        every meter of the inputs, channels and master reads nothing. Audio thread. */
    bool isQuiet() noexcept ZINDO_REALTIME override;

private:
    struct SyncQueue
    {
        std::array<SyncRequest, syncQueueCapacity> requests {};
        int count = 0;

        SyncRequest* begin() noexcept { return requests.data(); }
        SyncRequest* end() noexcept { return requests.data() + count; }
        void push_back (const SyncRequest& request) noexcept
        {
            if (count < syncQueueCapacity)
                requests[static_cast<std::size_t> (count++)] = request;
        }
    };

    void processChunk (juce::AudioBuffer<float>& buffer, int offset, int n) ZINDO_REALTIME;
    void arrangeSlots() ZINDO_REALTIME;
    void carryOutDeckCopy() ZINDO_REALTIME;
    /** Hands the decks A and B what their timecode sides decoded from the copies. */
    void exchangeTimecode (ControlMediaManager& media, const bool carriesTimecode[2], int n) ZINDO_REALTIME;
    void carryOutSyncRequests() ZINDO_REALTIME;
    void renderBeatDevices (int n) ZINDO_REALTIME;
    void render (int slot, int n) ZINDO_REALTIME;
    void updateMiniFx() ZINDO_REALTIME;
    BeatClock* loudestChannelClock() ZINDO_REALTIME;
    void applyMixerInputMaps();
    /** Builds the two mini effects for the depth flag and puts them in the mixer's slots.
        Message thread, at construction. */
    void buildMiniFx (bool tweakDepth);
    /** A change of the depth flag: each mini effect is switched off and takes the other list
        while no block runs. Message thread. */
    void reloadMiniFx (bool tweakDepth);
    void readSetting (settings::SettingsManager& store, int key);
    void setInputPreamp (int input, int db);

    settings::SettingsManager* settingsStore;
    MasterDeviceManager* masterDevices;
    std::function<void (const std::function<void()>&)> pauseAudio;

    TrackPreviewerAudioProcessor preview;
    juce::AudioBuffer<float> previewBuffer;
    DJMixerAudioProcessor mixer;
    juce::AudioBuffer<float> mixerBuffer;
    SessionRoutingAudioProcessor sessionRouting;
    InputRoutingAudioProcessor inputRouting;
    juce::AudioBuffer<float> auxBuffer, timecodeCopy1, timecodeCopy2;
    std::array<std::unique_ptr<GainStageAudioProcessor>, 5> gainStages;
    std::array<std::unique_ptr<PhonoPreampAudioProcessor>, 3> phonoPreamps;
    std::array<std::atomic<float>, 3> inputGains;
    std::array<std::atomic<bool>, 3> phonoFlags;
    std::array<std::atomic<bool>, 4> deckControlFlags; // left A, left B, right A, right B
    std::atomic<bool> inputsSwapped { false };
    std::atomic<bool> slotSkip { false };
    std::array<std::atomic<bool>, 2> decksCDEnabled;
    bool masterVolumeApplied = false;

    std::atomic<int> copySource { -1 }, copyTarget { -1 }, copyState { 0 };

    SyncQueue queues[2];
    std::atomic<SyncQueue*> producer { &queues[1] };
    SyncQueue* consumer = &queues[0];
    juce::SpinLock queueLock;

    std::array<core::Ref<MiniFx>, miniFxCount> miniFx;
    std::array<std::atomic<int>, miniFxCount> miniFxSources;

    std::array<std::unique_ptr<PlayerAudioProcessor>, deckCount> decks;
    std::array<juce::AudioBuffer<float>, deckCount + samplerCount> deviceBuffers;
    std::array<std::unique_ptr<SamplerAudioProcessor>, samplerCount> samplers;
    // Decks 0 to 3 and samplers 4 and 5; their output buffers by the same index.
    std::array<BeatDeviceAudioProcessor*, deckCount + samplerCount> devices {};
    std::array<std::atomic<int>, 4> activeSlots;
    std::array<int, 2> idleSlots { 2, 3 };
    std::array<bool, 4> rendered {};

    std::array<std::unique_ptr<VuMeterAudioProcessor>, 3> inputMeters;
    std::atomic<RecorderTap*> recorderTap { nullptr };
    // The recording takes the master as the output plays it: through a limiter of its own,
    // the same as the output's, on a copy.
    core::Ref<fx::W1LimiterFx> recordingLimiter;
    std::atomic<bool> recordingLimited { true };
    juce::AudioBuffer<float> recordedMaster;
    std::atomic<ControlMediaManager*> controlMedia { nullptr };
    std::array<TimecodeFrames, 2> sideFrames;
    std::array<std::array<ExternalControlSegment, PlayerAudioProcessor::maxExternalSegments>, 2> deckSegments {};
    std::array<ExternalControlSegment, 2> lastSegments {};

    double preparedRate = 44100.0;
    int capacity = 0;
    juce::MidiBuffer noMidi;
};

// Program-wide access to what the session registered; null while no session lives. Any thread.
SessionAudioProcessor* getSessionAudioProcessor();
PlayerAudioProcessor* getPlayerAudioProcessor (int index);
SamplerAudioProcessor* getSamplerAudioProcessor (int index);
MiniFx* getMiniFx (int index);
int getNumMiniFx();
DJMixerAudioProcessor* getDJMixerAudioProcessor();
TrackPreviewerAudioProcessor* getTrackPreviewerAudioProcessor();
SessionRoutingAudioProcessor* getSessionRoutingAudioProcessor();

} // namespace velqa

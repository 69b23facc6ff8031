#pragma once

#include "velqa/core/audio/BeatClock.h"
#include "velqa/core/audio/QuantizedActionTarget.h"
#include "velqa/core/audio/VelqaAudioProcessor.h"
#include "velqa/engine/player/BeatGridTrasher.h"
#include "velqa/engine/player/PlayerAudioCursor.h"
#include "velqa/engine/player/QuantizeCountdown.h"
#include "velqa/engine/player/QuantizedActionQueue.h"
#include "velqa/engine/player/ReversibleAudioTransportSource.h"
#include "velqa/engine/player/WarpingAudioSource.h"

#include <array>
#include <atomic>
#include <memory>

namespace tracks
{
class BeatGridBase;
class Track;
} // namespace tracks

namespace velqa
{

class MediaSource;

/** The audio-thread engine of one sampler slot (a pad): plays a region of a media source
    through a warping source and a transport, at a speed set by its own pitch controls or, with
    "Sync" on, by the sampler's beat clock, with gain, volume, mute, looping, pitch bend,
    quantized start and phase alignment. It answers beat-clock questions about its own playback
    and is the target of its quantized start.

    Parameters are normalised floats, in the order of the Parameter enumeration. "Playback
    State" x 2 is 0 playing, 1 stopped, 2 waiting for a quantized start.

    Threads. Message thread: construction, destruction, setMediaSource, clearPendingSource,
    setBeatGridFromTrack / setBeatGrid, setRegion, setLoopingWanted, setPosition, playFrom,
    hasPendingStart, cancelPendingStart, the parameter setters, reset and prepareToPlay. Device
    thread: processBlock, processIdle, setBeatClock, setPhaseAlignRequested, measurePhaseOffset
    and the quantized actions. setParameter runs on both: it never allocates or locks and calls
    the parameter listeners on the calling thread. Everything the message thread hands over
    (sources, grids, seeks, regions, quantized starts and their cancellation) is an atomic that
    the next block takes; a source or grid the block replaces is deleted on the message thread,
    never on the device thread. Not copyable. */
class SamplePlayerAudioProcessor : public VelqaAudioProcessor, public BeatClock, public QuantizedActionTarget
{
public:
    enum Parameter
    {
        pitchModeParam,
        pitchValueParam,
        gainParam,
        playbackStateParam,
        bpmParam,
        bendStateParam,
        pitchBendParam,
        loopingModeParam,
        volumeParam,
        muteParam,
        syncParam,
        audioPlaybackSettingsParam,
        resultantPitchParam,
        loopChangedParam,
        keyValueParam,
        keyExactParam
    };

    static constexpr double noPhaseOffset = -666.0;
    static constexpr double maxBpm = 999.99;
    /** Position lead and tail given to every new beat grid, in ms. */
    static constexpr double defaultTailMs = 960000.0;

    struct Region
    {
        double startMs = 0.0;
        double lengthMs = 0.0;
    };

    struct PlayableRange
    {
        double leadMs = 0.0;
        double tailMs = 0.0;
    };

    SamplePlayerAudioProcessor();
    ~SamplePlayerAudioProcessor() override;

    using VelqaAudioProcessor::addListener;
    using VelqaAudioProcessor::removeListener;
    using core::Notifier<BeatClock, BeatClockListener>::addListener;
    using core::Notifier<BeatClock, BeatClockListener>::removeListener;

    /** The pitch bend of every slot, 0.01 to 0.5 of the speed (the "Bend Value" setting / 100). */
    static void setBendAmount (double amount) noexcept;
    static double getBendAmount() noexcept;

    // Message thread.
    /** Takes the source over (prepared here when the slot is prepared; loop region the whole
        source); the next block plays it. A source still pending is deleted. Null unloads. */
    void setMediaSource (std::unique_ptr<MediaSource> source);
    void clearPendingSource();
    /** Deletes the sources the device thread has replaced (their readers go back to the media
        format manager). Loads, reset and destruction do it too; the slot controller calls it
        once an unload has been taken over. */
    void collectRetired();
    /** The track's beat grid (a collection track's), taken over at the next block. */
    void setBeatGridFromTrack (tracks::Track& track);
    /** The grid taken over at the next block; null stands for a grid without tempo. */
    void setBeatGrid (std::unique_ptr<tracks::BeatGridBase> grid);
    /** The current grid with one use added; give it back with releaseBeatGrid. */
    tracks::BeatGridBase* acquireBeatGrid() const noexcept;
    static void releaseBeatGrid (tracks::BeatGridBase* grid) noexcept;
    void setRegion (Region region) noexcept;
    void setLoopingWanted (bool wanted) noexcept { loopingWanted.store (wanted, std::memory_order_relaxed); }
    void setPosition (double ms) noexcept { requestPosition (ms, false); }
    /** Resolution 8 (or no running sampler clock) plays from ms at the next block; any other
        resolution starts there on the next grid point of that resolution of the sampler clock. */
    void playFrom (double ms, int resolution) noexcept;
    bool hasPendingStart() const noexcept;
    /** The start waiting for the sampler clock is dropped (at the next block at the latest). */
    void cancelPendingStart() noexcept ZINDO_REALTIME;
    void setVolume (float volume);
    void setMute (bool mute);
    void setSync (bool sync);
    /** Limited to -12..+12 dB. */
    void setGainDb (double db);
    float getVolume() { return getParameter (volumeParam); }
    bool isMuted() { return getParameter (muteParam) >= 0.5f; }
    bool isSync() { return getParameter (syncParam) >= 0.5f; }
    double getGainDb() { return getParameter (gainParam) * 100.0 - 12.0; }
    /** The time-stretching engine (a RubberBandKit::Mode), from the next prepareToPlay on. */
    void setStretcherMode (int kitMode) { warping.getStretchSource().setKitMode (kitMode); }
    /** The pad's warping source, whose stretcher may be prepared ahead of prepareToPlay. */
    WarpingAudioSource& getWarpingSource() noexcept { return warping; }
    /** Stops, rewinds and gives the pitch back its neutral value: after every load. */
    void reset() override;

    // Read-outs, any thread.
    bool isPlaying() const noexcept ZINDO_REALTIME { return stateOf (playbackStateParam) == 0; }
    bool isWaitingToStart() const noexcept ZINDO_REALTIME { return stateOf (playbackStateParam) == 2; }
    double getPosition() const noexcept ZINDO_REALTIME;
    double getLength() const noexcept { return length.load (std::memory_order_relaxed); }
    MediaSource* getMediaSource() const noexcept { return currentSource.load (std::memory_order_acquire); }
    double getSampleRate() const noexcept { return sampleRate.load (std::memory_order_relaxed); }
    int getBlockSize() const noexcept { return blockSize.load (std::memory_order_relaxed); }
    double getSpeed() const noexcept ZINDO_REALTIME { return std::abs (speed.load (std::memory_order_relaxed)); }
    Region getLoopRegion() const noexcept;
    PlayableRange getPlayableRange() const noexcept;
    double getTempoAt (double ms) const noexcept ZINDO_REALTIME;
    double getScaledTempoAt (double ms, double factor) const noexcept ZINDO_REALTIME { return getTempoAt (ms) * factor; }
    int getKeyShiftSemitones (bool& exact) const noexcept;
    /** The part of the source loaded, as fractions; complete and empty without a source. */
    juce::Range<double> getLoadState (bool& complete) const;

    // Device thread.
    void setBeatClock (BeatClock* clock) noexcept ZINDO_REALTIME { samplerClock = clock; }
    void setPhaseAlignRequested (bool requested) noexcept ZINDO_REALTIME { phaseAlignRequested = requested; }
    /** After the sampler clock advanced: how far the slot's phase lies from the clock's. */
    void measurePhaseOffset() noexcept ZINDO_REALTIME;
    double getPhaseOffset() const noexcept { return phaseOffset; }
    /** Takes over a pending source and grid without rendering. */
    void processIdle() noexcept ZINDO_REALTIME;

    // VelqaAudioProcessor
    void setParameter (int index, float value) ZINDO_REALTIME override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) ZINDO_REALTIME override;

    // BeatClock: the slot's own playback.
    double getPreviousGridDistance (int resolution, double offsetMs) const ZINDO_REALTIME override;
    double getNextGridDistance (int resolution, double offsetMs) const ZINDO_REALTIME override;
    double getNearestGridDistance (int resolution, double offsetMs) const ZINDO_REALTIME override;
    /** The tempo at the start of the sample. */
    double getBpm (bool) const ZINDO_REALTIME override { return getTempoAt (0.0); }
    bool isRunning() const ZINDO_REALTIME override { return isPlaying(); }
    bool isSyncSource() const ZINDO_REALTIME override { return getTempoAt (getPosition()) > 0.0; }

    // QuantizedActionTarget
    void jumpTo (double positionMs, double elapsedMs) ZINDO_REALTIME override;
    void start() ZINDO_REALTIME override { startNow(); }

private:
    int stateOf (int parameter) const noexcept ZINDO_REALTIME;
    float param (int index) const noexcept ZINDO_REALTIME;
    /** Stores without telling anyone. */
    void store (int index, float value) noexcept ZINDO_REALTIME;
    /** Stores a different value and tells the listeners. */
    void write (int index, float value) noexcept ZINDO_REALTIME;

    void startNow() noexcept ZINDO_REALTIME;
    void stopNow() noexcept ZINDO_REALTIME;
    void bendForward (double amount) noexcept ZINDO_REALTIME;
    void bendBackward (double amount) noexcept ZINDO_REALTIME;
    void stopBend() noexcept ZINDO_REALTIME;
    void resetPitch() noexcept ZINDO_REALTIME;
    void updateSpeed (bool applyToWarping) noexcept ZINDO_REALTIME;
    void applyPitchMode() noexcept ZINDO_REALTIME;
    void requestPosition (double ms, bool deferred) noexcept ZINDO_REALTIME;

    void takeOverSource() noexcept ZINDO_REALTIME;
    void takeOverGrid() noexcept ZINDO_REALTIME;
    void takeStartRequests() noexcept ZINDO_REALTIME;
    void applyLoopingWanted() noexcept ZINDO_REALTIME;
    void applyPlayableRange() noexcept ZINDO_REALTIME;
    void followClock() noexcept ZINDO_REALTIME;
    /** The sampler clock's place in its 16-beat cycle, 0..1; false when it has none. */
    bool clockPhase (double clockTempo, double& phase) const noexcept ZINDO_REALTIME;
    void renderSlice (juce::AudioBuffer<float>& buffer, int start, int samples) noexcept ZINDO_REALTIME;
    tracks::BeatGridBase* grid() const noexcept ZINDO_REALTIME { return beatGrid.load (std::memory_order_acquire); }

    // Sources: the pending one is owned until taken over; a replaced current one waits in
    // `retired` for the message thread.
    std::atomic<MediaSource*> currentSource { nullptr };
    std::atomic<MediaSource*> pendingSource { nullptr };
    std::atomic<bool> sourcePending { false };
    static constexpr int retiredSlots = 4;
    std::array<std::atomic<MediaSource*>, retiredSlots> retired {};

    std::atomic<double> position { 0.0 };
    std::atomic<double> length { 0.0 };
    std::atomic<double> regionStart { 0.0 }, regionLength { 0.0 };
    std::atomic<bool> regionPending { false };
    std::atomic<bool> sourceActive { true };
    std::atomic<double> sampleRate { 44100.0 };
    std::atomic<int> blockSize { 128 };
    std::atomic<double> speed { 1.0 };
    double lastSpeed = 1.0;
    std::atomic<double> playableLead { 0.0 }, playableTail { defaultTailMs };

    BeatGridTrasher trasher;
    std::atomic<tracks::BeatGridBase*> beatGrid { nullptr };
    std::atomic<tracks::BeatGridBase*> pendingBeatGrid { nullptr };

    BeatClock* samplerClock = nullptr;
    bool phaseAlignRequested = false;
    double phaseOffset = noPhaseOffset;
    bool phaseMeasureRequested = false;

    double keyRatio = 1.0;
    bool keyChanged = false;
    double lastResultantTempo = 0.0;
    std::atomic<bool> loopingWanted { false };

    std::atomic<double> seekPosition { 0.0 };
    std::atomic<bool> seekDeferred { false };
    std::atomic<bool> seekPending { false };

    // A quantized start asked for on the message thread, taken by the next block.
    std::atomic<double> startRequestMs { 0.0 };
    std::atomic<int> startRequestResolution { QuantizedActionQueue::idle };
    std::atomic<double> startRequestOffset { 0.0 };
    std::atomic<bool> startRequested { false };
    std::atomic<bool> cancelRequested { false };
    /** Published by the block: a start waits for the clock. */
    std::atomic<bool> startWaiting { false };

    QuantizedActionQueue actions { *this };
    QuantizeCountdown countdown;
    std::atomic<int> inBlock { 0 };

    WarpingAudioSource warping;
    ReversibleAudioTransportSource transport { &warping };
    PlayerAudioCursor cursor;
    std::atomic<bool> prepared { false };

    JUCE_DECLARE_NON_COPYABLE (SamplePlayerAudioProcessor)
};

} // namespace velqa

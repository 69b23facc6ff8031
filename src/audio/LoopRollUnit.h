#pragma once

#include "audio/ChannelsBuffer.h"
#include "audio/SampleRing.h"
#include "audio/SwitchFade.h"
#include "audio/Unit.h"

#include <atomic>

namespace audio
{

/** Plays a recording in a loop: the first pass is the recording as it arrives (the live
    signal), and at every loop end the signal that followed the end fades out over 256 samples
    while the loop's start fades in. The loop length is read at every turn, so shortening it
    below the position restarts the loop at once, with a blend.

    Not copyable; used by LoopRollUnit on the audio thread only (prepare and release off it). */
class LoopPlayer
{
public:
    static constexpr int blendLength = 256;

    enum PlayState
    {
        looping = 1,
        blending = 2
    };

    LoopPlayer();
    LoopPlayer (const LoopPlayer&) = delete;
    LoopPlayer& operator= (const LoopPlayer&) = delete;

    /** Plays that ring (which outlives the player) from its start. */
    void prepare (SampleRing* ring) noexcept;
    void release() noexcept;

    /** Starts over at loop step k: 0 plays from the start with no blend; k > 0 blends from the
        signal at k into the loop at position k modulo the loop length. */
    void restart (int k) noexcept ZINDO_REALTIME;

    /** Renders frames samples of each channel (the ring's channels) into output. */
    void render (float* const* output, int frames) noexcept ZINDO_REALTIME;

    void setRequestedLength (int samples) noexcept { requestedLength = samples; }
    int getLoopLength() const noexcept { return loopLength; }
    int getPosition() const noexcept { return position; }
    int getPlayState() const noexcept { return playState; }
    /** The loop's share at blend sample i: (i / 256)^0.4, in single precision. */
    static float fadeInAt (int i) noexcept;

private:
    /** count samples of the blend from blendDone on: the loop from ring offset loopView fading
        in, the tail fading out. */
    void blendPiece (float* const* output, int offset, int count) noexcept ZINDO_REALTIME;
    /** count samples of the loop from ring offset loopView. */
    void copyPiece (float* const* output, int offset, int count) noexcept ZINDO_REALTIME;

    SampleRing* ring = nullptr;
    /** Ring offsets: the signal that follows the loop end, and the loop being played. */
    int tailView = 0;
    int loopView = 0;
    float fadeIn[blendLength];
    float fadeOut[blendLength];
    int requestedLength = 0;
    int loopLength = 0;
    int position = 0;
    int blendDone = 0;
    int playState = looping;
};

/** The loop roll: from the moment it is started it records the input (up to six seconds and a
    blend) and repeats the first "Length" of the recording in a loop. Stopped, the live input
    returns at the next block, blended in over a few milliseconds (SwitchFade).

    start, stop and setLength run on any thread and only store values; the audio thread acts on
    them at its next block. prepare and release off the audio thread, process on it. */
class LoopRollUnit : public BusUnit
{
public:
    static constexpr double defaultLengthMs = 250.0;
    static constexpr double minLengthMs = 10.0;
    static constexpr double maxLengthMs = 6000.0;

    explicit LoopRollUnit (int channels = 2);
    ~LoopRollUnit() override;

    void prepare (const UnitSetup& setup) override;
    void process (juce::AudioSampleBuffer& block) ZINDO_REALTIME override;
    void release() override;

    void start() noexcept { requested.store (true); }
    void stop() noexcept { requested.store (false); }
    /** The loop's length in milliseconds, kept within 10..6000; a NaN is ignored. */
    void setLength (double ms) noexcept;
    double getLength() const noexcept { return lengthMs.load (std::memory_order_relaxed); }

    bool isActive() const noexcept { return active; }
    int getRecorded() const noexcept { return recorded; }
    const SampleRing& getRing() const noexcept { return ring; }
    const LoopPlayer& getPlayer() const noexcept { return player; }

private:
    std::atomic<double> lengthMs { defaultLengthMs };
    std::atomic<bool> requested { false };

    // Audio thread.
    double sampleRate = 0.0;
    bool active = false;
    int recorded = 0;
    int capacity = 0;
    SampleRing ring;
    ChannelsBuffer<float> blendBuffer;
    LoopPlayer player;
};

} // namespace audio

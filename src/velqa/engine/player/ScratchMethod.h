#pragma once

#include "audio/ScratchGain.h"
#include "core/Realtime.h"
#include "velqa/engine/player/Scratch.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

namespace velqa
{

/** The band-limited resampler behind a deck's scratching, pitch bends, motor start and brake:
    it pulls from its input as many frames as the current speed needs, 8 output frames at a
    time, interpolates them with a Kaiser-windowed sinc (widened above speed 1 so that nothing
    aliases) and scales the result with a speed-dependent gain, as a turntable's sound drops
    with its speed.

    The last input frames used stay in a history ring of 101 frames, enough for the widest
    filter (speed 20); a few frames read ahead of the read point (the margin) wait behind them.
    At speed 0 nothing is read and the last output frame is held, which the gain curve fades.

    Everything after construction runs on the audio thread (or while no audio runs) and never
    allocates. The input is not owned. Not copyable. */
class ScratchMethod : public Scratch
{
public:
    static constexpr int lobes = 5;
    static constexpr int tablePointsPerLobe = 640;
    static constexpr int tableLength = lobes * tablePointsPerLobe; // last entry of 3201
    static constexpr int historyFrames = lobes * 20 + 1;           // 101
    static constexpr int chunkFrames = 8;
    static constexpr int maxNewFrames = chunkFrames * 20;         // 160
    static constexpr int ringFrames = maxNewFrames + 2 * historyFrames;
    static constexpr int maxChannels = 2;

    /** channelCount: 1 or 2 (2 in a deck). */
    explicit ScratchMethod (int channelCount = 2);
    ~ScratchMethod() override = default;

    ScratchMethod (const ScratchMethod&) = delete;
    ScratchMethod& operator= (const ScratchMethod&) = delete;

    /** Renders frames interleaved frames at the current speed, ramping it chunk by chunk.
        Returns the frames produced: all of them, or 0 without an input. */
    virtual int process (float* interleavedOutput, int frames) noexcept ZINDO_REALTIME;

    /** The input frames that rendering frames output frames will use at the current speed,
        rounded up to whole frames of all channels; the frames themselves at speed 0. */
    virtual int inputFramesNeeded (int frames) const noexcept ZINDO_REALTIME;

    /** Forgets the history: the next chunk starts from silence behind the read point. */
    virtual void reset() noexcept ZINDO_REALTIME;

    /** resetIfChanged: a different input also resets the history. */
    void setInput (juce::AudioSource* source, bool resetIfChanged) noexcept ZINDO_REALTIME;
    juce::AudioSource* getInput() const noexcept { return input; }

    int getChannelCount() const noexcept { return channelCount; }
    double getPosition() const noexcept { return position; }
    /** Drops the fraction of the read position, so that speed 1 plays whole frames again: after
        a stretch of resampling the frames are interpolated between two input frames. */
    void snapToWholeFrame() noexcept ZINDO_REALTIME { position = historyFrames; }

    /** Input frames consumed since the count was last taken (speed × output frames). */
    double getConsumedInput() const noexcept { return consumedInput; }
    double takeConsumedInput() noexcept ZINDO_REALTIME
    {
        const double c = consumedInput;
        consumedInput = 0.0;
        return c;
    }

    /** The gain follows this speed instead of the playing one until cleared (a platter held
        still by a hand on a controller, say). */
    void setGainSpeed (float speed) noexcept
    {
        gainSpeedOverride = speed;
        useGainSpeedOverride = true;
    }
    void clearGainSpeed() noexcept { useGainSpeedOverride = false; }
    void setGainCurve (int curve) noexcept { gain.setCurve (curve); }
    audio::ScratchGain& getGain() noexcept { return gain; }

private:
    void processChunk (float* out, int n) noexcept ZINDO_REALTIME;
    void interpolate (float* out, int n, double s) noexcept ZINDO_REALTIME;

    int channelCount;
    juce::AudioSource* input = nullptr;

    alignas (32) std::array<float, ringFrames * maxChannels> history {};
    juce::AudioBuffer<float> readBuffer;

    double position = historyFrames;

public:
    /** Input frames already read beyond the next read point: played before any input that a
        repositioned source delivers. */
    int getFramesReadAhead() const noexcept { return lastMargin; }

private:
    /** Frames held after the first 101 of the history: read ahead, not yet used. */
    int lastMargin = 0;
    double consumedInput = 0.0;
    float gainSpeedOverride = 1.0f;
    bool useGainSpeedOverride = false;
    float denormalOffset = 1.0e-20f;
    std::array<float, maxChannels> lastOutput {};
    audio::ScratchGain gain;
};

} // namespace velqa

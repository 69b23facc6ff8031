#pragma once

#include "core/Realtime.h"
#include "velqa/engine/player/RubberBandKit.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <memory>
#include <mutex>

namespace velqa
{

/** Owner of one time-stretching kit instance: tempo and pitch limits, the crossfade from the
    plain input into the stretched output after every reset, a try-only lock, and the count of
    input frames consumed between beginCount and endCount.

    prepare(), prepareDeferred(), makeInstance() and setKitMode() run on the message thread (or
    any thread but the audio thread, one at a time); they swap the instance only under the lock,
    which the audio thread merely tries: a block that finds it taken is silent. prepare() and
    prepareDeferred() replace an instance only while no audio block runs; makeInstance() may run
    beside the audio thread, as it only ever gives an instance where there was none. Everything else runs on the audio thread, between
    beginCount and endCount. Not copyable. */
class ElastiqueStretcher
{
public:
    explicit ElastiqueStretcher (int channelCount = 2);
    ~ElastiqueStretcher();
    ElastiqueStretcher (const ElastiqueStretcher&) = delete;
    ElastiqueStretcher& operator= (const ElastiqueStretcher&) = delete;

    /** Creates the kit instance for this rate and block size; keeps the current one when both
        (and the kit mode) are unchanged. */
    void prepare (double sampleRate, int blockSize);

    /** Takes this rate and block size for an instance made later (by makeInstance), so that
        nothing is made before something is to be stretched; getMaxInputFrames() already gives
        room for the instance of any kit mode. An instance made before, or asked for by
        makeInstance before any rate was known, is made for them at once, as prepare does. */
    void prepareDeferred (double sampleRate, int blockSize);

    /** Makes the instance for the rate and block size last given, when there is none; without
        them yet, the next prepareDeferred makes it. The audio thread meanwhile plays silence
        from this stretcher; it sees the instance from its next block on. */
    void makeInstance();

    /** RubberBandKit::finerShort (R3 with its short window, the default), RubberBandKit::finer
        (R3) or RubberBandKit::faster (R2); takes effect at the next prepare. R3's standard
        window costs about three times as much (a tenth of a core for one stereo deck at
        44.1 kHz, a third with the short window) for a little less smearing of the bass, and
        dips less through sudden jumps of speed or key (2 dB against 6 dB); a deck's pitch
        fader glides. R2 costs about the short window's share but changes its hop on either
        side of a time ratio of 1, which dips a steady tone by a few dB whenever the pitch
        crosses 0 %; R3 passes through unchanged. */
    void setKitMode (int mode);
    int getKitMode() const noexcept { return kitMode; }

    /** Tempo factor (1 = unchanged); the pitch asked for is pulled in when stretch x pitch
        would leave [0.1, 10]. Ignores speeds that are not positive and finite. */
    void setSpeed (float speed) noexcept ZINDO_REALTIME;
    /** Pitch factor, limited so that pitch x stretch stays within [0.1, 10]. */
    void setPitch (float pitch) noexcept ZINDO_REALTIME;
    /** Pitch in equal-tempered semitones. */
    void setPitchSemitones (int semitones) noexcept ZINDO_REALTIME;

    float getStretch() const noexcept { return stretch; }
    float getRequestedPitch() const noexcept { return requestedPitch; }
    float getAppliedPitch() const noexcept { return appliedPitch; }
    float getAppliedSpeed() const noexcept { return appliedSpeed; }

    /** Input frames to hand to process() for outputFrames output frames; 0 without an
        instance. */
    int framesNeeded (int outputFrames) noexcept ZINDO_REALTIME;

    /** Forgets the kit's input and output; the next block crossfades in. */
    void reset() noexcept ZINDO_REALTIME;
    /** Forgets the kit's input and output and primes it with leadFrames of the audio just
        before the next input (at most getPreferredLead()): its first output then carries on
        from that audio at its full level, and the next block is not faded in. Without the lock
        (a prepare swapping the instance) or without lead audio it is a plain reset. */
    void resetWithLead (const float* const* lead, int leadFrames) noexcept ZINDO_REALTIME;
    /** The audio before the next input that resetWithLead can use; 0 without an instance. */
    int getPreferredLead() const noexcept
    {
        const auto* made = kit();
        return made != nullptr ? made->getPreferredLead() : 0;
    }

    /** After resetWithLead: feeds inputFrames of the audio that follows the lead (at most
        getMaxInputFrames()), outside any count of consumed input and without output, so that a
        take-over can be prepared over several blocks while another path plays. Without the lock
        (a prepare swapping the instance) it does nothing. */
    void feedAhead (const float* const* input, int inputFrames) noexcept ZINDO_REALTIME;
    /** Output frames the kit holds ready; 0 without an instance. */
    int getWaitingFrames() const noexcept ZINDO_REALTIME;
    /** Drops the next frames of output fed ahead (those another path played meanwhile): the next
        block plays on from there. */
    void skipAhead (int frames) noexcept ZINDO_REALTIME;

    /** Input frames consumed since the last call. */
    int takeConsumed() noexcept ZINDO_REALTIME;

    void beginCount() noexcept ZINDO_REALTIME;
    void endCount() noexcept ZINDO_REALTIME;

    /** Stretches inputFrames of input (faded in place on the first call after a reset) into
        outputFrames of output. Silent outside beginCount/endCount or without an instance. */
    void process (float* const* input, int inputFrames, float* const* output, int outputFrames) noexcept
        ZINDO_REALTIME;

    /** The most input frames one process call can need (for a stretch of 0.1). */
    int getMaxInputFrames() const noexcept { return maxInputFrames; }
    bool hasInstance() const noexcept { return kit() != nullptr; }
    int getChannelCount() const noexcept { return channelCount; }

    /** Frames the kit handed out as silence for want of input, since the instance was made. */
    std::int64_t getShortFrames() const noexcept;
    /** Frames the kit's engine made since the instance was made (its work); 0 without one. */
    std::int64_t getFramesMade() const noexcept
    {
        const auto* made = kit();
        return made != nullptr ? made->getFramesMade() : 0;
    }

    static constexpr int maxFadeLength = 256;

private:
    void handParameters (RubberBandKit& made) noexcept ZINDO_REALTIME;
    void prepareHeld (double sampleRate, int blockSize, bool besideAudio);
    /** The instance as published to the audio thread's calls that do not take the lock. */
    RubberBandKit* kit() const noexcept { return live.load (std::memory_order_acquire); }
    void enterLock() noexcept;
    void exitLock() noexcept ZINDO_REALTIME;

    std::unique_ptr<RubberBandKit> instance;
    std::atomic<RubberBandKit*> live { nullptr };
    std::mutex preparing;
    bool instanceWanted = false;
    bool formatKnown = false;
    int deferredBound = 0;
    std::atomic<bool> lock { false };
    bool lockTaken = false;

    std::int64_t positionAtBegin = 0;
    int consumed = 0;
    std::int64_t positionAtReset = 0;
    bool dirty = true;

    float stretch = 1.0f;
    float requestedPitch = 1.0f;
    float appliedPitch = 1.0f;
    float appliedSpeed = 1.0f;

    double sampleRate = 44100.0;
    int blockSize = 0;
    const int channelCount;
    int kitMode = RubberBandKit::finerShort;
    int instanceMode = RubberBandKit::finerShort;
    int maxInputFrames = 0;
    bool fresh = true;

    juce::AudioBuffer<float> fadeBuffer;
    int fadeLength = 0;
    int fadePosition = 0;
};

} // namespace velqa

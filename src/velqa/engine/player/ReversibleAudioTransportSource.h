#pragma once

#include "core/PolledAsyncUpdater.h"
#include "velqa/core/audio/PositionableResamplingAudioSource.h"
#include "velqa/engine/player/ReversibleAudioSource.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <memory>

namespace velqa
{

/** The top of a deck's or sampler slot's source chain: starts and stops playback, tells its
    change listeners when it has started or stopped, applies a gain and converts positions
    between the source's rate and the device rate, as juce::AudioTransportSource does. It also
    passes the direction through, and fades up to 256 samples in when starting and out when
    stopping, so that neither clicks. A stop with a fade reads its fade-out ahead without moving
    the source, so the next start resumes exactly where the audio stopped.

    Threads: start, stop and setGain may be called from any thread (single-word requests that
    the next block carries out); the block and the position calls run on the audio thread;
    construction, prepare, release and destruction on the message thread, which also receives
    the change messages (a start or stop raises a flag that a message-thread timer turns into
    one change message). The source is not owned. Not copyable. */
class ReversibleAudioTransportSource : public ReversibleAudioSource, public juce::ChangeBroadcaster
{
public:
    static constexpr int fadeLength = 256;

    /** A source sample rate other than 0 puts a resampler between the source and the output,
        converting from that rate to the one prepared (the program's own, which neither locks
        nor allocates in a block, where juce::ResamplingAudioSource locks a mutex in both). The
        source is set to position 0. */
    explicit ReversibleAudioTransportSource (ReversibleAudioSource* source, double sourceSampleRate = 0.0);
    ~ReversibleAudioTransportSource() override;

    void start (bool fadeIn) noexcept ZINDO_REALTIME;
    void stop (bool fadeOut) noexcept ZINDO_REALTIME;
    /** Whether playback was last asked to run; the output follows at the next block. */
    bool isPlaying() const noexcept ZINDO_REALTIME { return playing.load (std::memory_order_acquire); }

    /** The change is ramped over the next block. */
    void setGain (float newGain) noexcept ZINDO_REALTIME { gain.store (newGain, std::memory_order_relaxed); }
    float getGain() const noexcept ZINDO_REALTIME { return gain.load (std::memory_order_relaxed); }

    /** The position in milliseconds of the device rate; 0 before prepareToPlay. */
    double getPositionMs() const noexcept ZINDO_REALTIME;
    /** Ignored before prepareToPlay, when the rate is not known. */
    void setPositionMs (double ms) noexcept ZINDO_REALTIME;

    // ReversibleAudioSource.
    void prepareToPlay (int samplesPerBlockExpected, double sampleRate) override;
    void releaseResources() override;
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) ZINDO_REALTIME override;
    void setNextReadPosition (juce::int64 newPosition) ZINDO_REALTIME override;
    juce::int64 getNextReadPosition() const ZINDO_REALTIME override;
    juce::int64 getTotalLength() const ZINDO_REALTIME override;
    bool isLooping() const override;
    void setLooping (bool) override {}
    bool isReversed() const override;
    void setReversed (bool shouldPlayBackwards) override;

private:
    /** Turns the audio thread's flag into a change message on the message thread. */
    class ChangeAnnouncer final : public core::PolledAsyncUpdater
    {
    public:
        explicit ChangeAnnouncer (ReversibleAudioTransportSource& t) : owner (t) {}
        void handleAsyncUpdate() override { owner.sendSynchronousChangeMessage(); }

    private:
        ReversibleAudioTransportSource& owner;
    };

    void setStopped (bool nowStopped) noexcept ZINDO_REALTIME;
    void applyGain (const juce::AudioSourceChannelInfo& info) noexcept ZINDO_REALTIME;
    /** Output samples per source sample, 1 while either rate is unknown. */
    double outputPerSource() const noexcept;
    /** Puts the source at the position (in its own samples), dropping what the resampler had
        read ahead of the old one. */
    void seekSource (juce::int64 sourcePosition) noexcept ZINDO_REALTIME;

    ReversibleAudioSource* source;
    std::unique_ptr<PositionableResamplingAudioSource> resampler;
    juce::AudioSource* readSource;

    std::atomic<float> gain { 1.0f };
    float lastGain = 1.0f;
    std::atomic<bool> playing { false };
    bool stopped = true;
    std::atomic<bool> fadeInOnStart { false };
    std::atomic<bool> fadeOutOnStop { false };
    double sourceSampleRate;
    double sampleRate = 0.0;
    bool reversedFlag = false;

    ChangeAnnouncer announcer { *this };

    JUCE_DECLARE_NON_COPYABLE (ReversibleAudioTransportSource)
};

} // namespace velqa

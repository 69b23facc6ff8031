#pragma once

#include "velqa/engine/player/BidirectionalAudioRing.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <utility>
#include <vector>

namespace velqa
{

class SharedBidirectionalBufferingAudioSourceThread;

/** A short lock shared by the read-ahead thread and the audio thread, held only for index
    arithmetic and memory copies. Other threads spin (yielding) until it is free; the audio
    thread spins a bounded number of rounds without a system call and gives up when the holder
    was pre-empted, so it never waits on another thread's scheduling. Not copyable. */
class BufferLock
{
public:
    void enter() noexcept;
    void exit() noexcept { held.store (false, std::memory_order_release); }
    /** True when taken within a few microseconds. Never blocks. */
    bool tryEnterBriefly() noexcept ZINDO_REALTIME;

    struct Scoped
    {
        explicit Scoped (BufferLock& l) noexcept : lock (l) { lock.enter(); }
        ~Scoped() { lock.exit(); }
        BufferLock& lock;
    };

private:
    std::atomic<bool> held { false };
};

/** Keeps a window of decoded audio around the play position, behind it as well as ahead, so
    that reverse play and scratching never decode on the audio thread. One shared thread
    (SharedBidirectionalBufferingAudioSourceThread) fills the windows of every such source.

    Always delivers forward blocks; samples the window does not hold are delivered as silence
    rather than waited for. getNextAudioBlock and setNextReadPosition: the audio thread (only
    bufferLock, briefly). prepareToPlay, releaseResources and destruction: the thread that owns
    the chain, never the audio thread (they wait for the read-ahead thread to leave this
    source). Not copyable. */
class BidirectionalBufferingAudioSource : public juce::PositionableAudioSource
{
public:
    /** Most samples one fill step reads, and what a jump fetches (half of it behind). */
    static constexpr int chunkLength = 8192;
    static constexpr int jumpBehind = 4096;
    /** Longest time prepareToPlay waits for the first audio. */
    static constexpr int prepareWaitMs = 250;

    BidirectionalBufferingAudioSource (juce::PositionableAudioSource* source, bool ownsSource, int numberOfChannels,
                                       int samplesToBuffer);
    ~BidirectionalBufferingAudioSource() override;

    juce::PositionableAudioSource* getSource() const noexcept { return source; }

    /** The buffered window [start, end) in track samples. Any thread. */
    juce::Range<std::int64_t> getBufferedRange() const;
    int getRingCapacity() const noexcept { return ring.getCapacity(); }

    /** Whether the window holds the track's samples from `behind` before the play position to
        `ahead` after it (as far as the track reaches): a block played now would not run dry.
        Any thread. */
    bool holdsAroundPosition (int behind, int ahead) const;

    /** Samples of the track this source delivered as silence because its window did not hold
        them (or its lock was busy): read-ahead underruns. */
    std::int64_t getUnderrunSamples() const noexcept { return underrunSamples.load (std::memory_order_relaxed); }
    /** The same, summed over every buffering source of the process since it started. */
    static std::int64_t getTotalUnderrunSamples() noexcept { return totalUnderrunSamples.load (std::memory_order_relaxed); }

    /** One fill step: reads at most one chunk into the window (around a new position, or on
        the side that lacks more) and answers whether it read anything. The shared thread's
        work; callable directly on a source that is not registered with it. */
    bool readAheadOnce();

    void prepareToPlay (int samplesPerBlockExpected, double sampleRate) override;
    void releaseResources() override;
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) ZINDO_REALTIME override;
    void setNextReadPosition (juce::int64 newPosition) ZINDO_REALTIME override;
    juce::int64 getNextReadPosition() const override;
    juce::int64 getTotalLength() const override;
    bool isLooping() const override;
    void setLooping (bool) override {}

private:
    juce::PositionableAudioSource* source;
    bool ownsSource;
    int numberOfChannels;
    int samplesToBuffer;

    BidirectionalAudioRing ring;
    std::int64_t bufferValidStart = 0, bufferValidEnd = 0;
    std::atomic<std::int64_t> nextPlayPos { 0 };
    double sampleRate = 0.0;
    mutable BufferLock bufferLock;
    std::atomic<std::int64_t> underrunSamples { 0 };
    static inline std::atomic<std::int64_t> totalUnderrunSamples { 0 };

    JUCE_DECLARE_NON_COPYABLE (BidirectionalBufferingAudioSource)
};

/** The one thread ("BidirectionalAudioBuffering", high priority) that fills the windows of all
    buffering sources, in passes over every registered source. Created on first use, kept until
    the program's shutdown deletes it, never created again after that.

    Lock order: threadLock (the whole pass), then a source's bufferLock. Registration goes
    through a short request lock, so that removing one source never waits for a pass over
    others; it waits only while this very source is being filled. */
class SharedBidirectionalBufferingAudioSourceThread : public juce::DeletedAtShutdown, private juce::Thread
{
public:
    /** The thread, created on the first call; null once the shutdown deleted it. Not the
        audio thread. */
    static SharedBidirectionalBufferingAudioSourceThread* getInstance();

    ~SharedBidirectionalBufferingAudioSourceThread() override;

    void addSource (BidirectionalBufferingAudioSource* source);
    /** Returns once the thread no longer fills the source, and never will again. */
    void removeSource (BidirectionalBufferingAudioSource* source);

    /** Wakes the thread from a blocking wait (not from the audio thread). */
    void wake();
    /** Asks for a pass soon without any system call: the audio thread's wake-up. */
    static void requestPass() noexcept ZINDO_REALTIME { passRequested.store (true, std::memory_order_release); }

    /** Passes run so far (tests and benchmarks watch the thread's progress). */
    std::int64_t getPassCount() const noexcept { return passes.load (std::memory_order_acquire); }

private:
    SharedBidirectionalBufferingAudioSourceThread();
    void run() override;
    bool runPass();
    void drainRequests();

    std::mutex threadLock;       // the pass and `sources`
    std::mutex requestLock;      // `requests` and `filling`
    std::vector<BidirectionalBufferingAudioSource*> sources;
    std::deque<std::pair<BidirectionalBufferingAudioSource*, bool>> requests;
    BidirectionalBufferingAudioSource* filling = nullptr;
    juce::WaitableEvent wakeEvent;
    juce::WaitableEvent fillDone;
    std::atomic<std::int64_t> passes { 0 };
    inline static std::atomic<bool> passRequested { false };
};

} // namespace velqa

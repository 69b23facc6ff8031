#pragma once

#include "velqa/engine/media/AudioFormatReaderDecorator.h"
#include "velqa/engine/media/MemoryReadable.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace velqa
{

class SparseAudioFormatReader;

/** Hears the samples of an asynchronous read request, on the message thread. */
class AsynchronousReadCallback
{
public:
    virtual ~AsynchronousReadCallback() = default;

    /** numSamples samples (two channels) of the request, starting at offsetInRequest, are in
        buffer from startInBuffer on; the buffer is the reader's again after the call. */
    virtual void blockRead (const juce::AudioBuffer<float>& buffer, int startInBuffer, int offsetInRequest,
                            int numSamples, std::int64_t requestStart, int requestLength) = 0;

    /** The whole request was delivered. */
    virtual void readFinished (std::int64_t requestStart, int requestLength);
};

/** Serialises the reads of a reader that may not be thread-safe: blocking threads queue on a
    mutex; the audio thread only tries, and never waits. */
class ReadLock
{
public:
    void enter();
    void exit();
    bool tryEnter() noexcept ZINDO_REALTIME;
    void exitTried() noexcept ZINDO_REALTIME;

private:
    std::mutex queue;
    std::atomic<bool> held { false };
};

/** Float buffers of 2 channels x 32768 samples shared by the asynchronous readers: made ahead
    (16) and kept, so that serving requests does not allocate in steady state. Any thread. */
class AsyncReadBufferPool
{
public:
    static constexpr int bufferLength = 32768;

    AsyncReadBufferPool();
    juce::AudioBuffer<float>* take();
    void giveBack (juce::AudioBuffer<float>* buffer);

private:
    std::mutex lock;
    std::vector<std::unique_ptr<juce::AudioBuffer<float>>> all;
    std::vector<juce::AudioBuffer<float>*> free;
};

/** The reader directly below every extended reader. It serialises all reads of the reader
    below it with readLock, and serves read requests in the background for clients that must not
    block (the decks' waveform reader), delivering them chunk by chunk on the message thread.
    One shared thread ("AsynchronousAudioReader") serves the requests of all of them.

    readSamples: any reader thread (blocking). readFromAudioThread: the audio thread.
    requestAsyncRead, cancelAsyncReads and the deliveries: message thread. Construct on any
    thread; destroy on the message thread. A requester cancels its requests before it goes away.

    Only the request thread triggers deliveries, never the audio thread, so they come by a posted
    message as soon as a chunk is read: a polling timer would hold every chunk of a waveform's
    window for up to a tick, many times the time its decoding takes. */
class AsynchronousAudioFormatReader : public AudioFormatReaderDecorator<juce::AudioFormatReader>,
                                      public juce::AsyncUpdater
{
public:
    static constexpr int chunkLength = AsyncReadBufferPool::bufferLength;

    AsynchronousAudioFormatReader (juce::AudioFormatReader* innerReader, bool ownsInnerReader);
    ~AsynchronousAudioFormatReader() override;

    /** Under readLock; afterwards wakes the request thread. */
    bool readSamples (int* const* destinations, int numDestinations, int destinationOffset,
                      juce::int64 start, int count) override;

    /** The audio thread's read: a reader held in memory is read without a lock; a block cache
        gives what it holds when its lock is free. Whatever cannot be had at once reads as
        zeros and makes the result false. Never blocks or allocates. */
    bool readFromAudioThread (int* const* destinations, int numDestinations, int destinationOffset,
                              std::int64_t start, int count) noexcept ZINDO_REALTIME;

    void requestAsyncRead (AsynchronousReadCallback* listener, std::int64_t start, int count);
    void cancelAsyncReads (AsynchronousReadCallback* listener);

    /** Serves the next chunk of the first pending request; false when nothing progressed.
        `waiting` is set when that request waits for the reader below to load. Request thread. */
    bool serveOneRequest (bool& waiting);

    void handleAsyncUpdate() override;

private:
    struct Request
    {
        bool cancelled = false;
        std::int64_t start = 0;
        int count = 0;
        int loaded = 0;
        int delivered = 0;
        juce::AudioBuffer<float>* buffer = nullptr;
        AsynchronousReadCallback* listener = nullptr;
    };

    void dropRequest (std::unique_ptr<Request>& request);

    ReadLock readLock;
    std::mutex requestLock;
    std::deque<std::unique_ptr<Request>> pending;
    std::deque<std::unique_ptr<Request>> completed;
    std::shared_ptr<AsyncReadBufferPool> pool;
    MemoryReadable* memoryInner = nullptr;
    SparseAudioFormatReader* sparseInner = nullptr;
};

/** The thread that serves the requests of every asynchronous reader, one chunk per reader in
    turn. Created on first use and kept until shutdown; never created again after that. */
class SharedAsynchronousAudioFormatReaderThread : public juce::DeletedAtShutdown, private juce::Thread
{
public:
    ~SharedAsynchronousAudioFormatReaderThread() override;

    /** Null once deleted at shutdown. Any thread. */
    static SharedAsynchronousAudioFormatReaderThread* getInstance();

    void addReader (AsynchronousAudioFormatReader* reader);
    /** Returns after any chunk being read on the reader has finished. */
    void removeReader (AsynchronousAudioFormatReader* reader);
    void wake() { wakeUp.signal(); }

    std::shared_ptr<AsyncReadBufferPool> getBufferPool() const { return pool; }

private:
    SharedAsynchronousAudioFormatReaderThread();
    void run() override;

    juce::CriticalSection listLock;
    std::vector<AsynchronousAudioFormatReader*> readers, toAdd, toRemove;
    std::shared_ptr<AsyncReadBufferPool> pool;
    juce::WaitableEvent wakeUp;
};

} // namespace velqa

#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <deque>
#include <memory>
#include <vector>

namespace rec
{

/** An output stream that forwards everything to a wrapped stream, deleting it at the end when
    told to. Destruction flushes the wrapped stream first. Not copyable. */
class OutputStreamDecorator : public juce::OutputStream
{
public:
    OutputStreamDecorator (juce::OutputStream* wrapped, bool deleteWhenDone);
    ~OutputStreamDecorator() override;

    void flush() override;
    bool setPosition (juce::int64 position) override;
    juce::int64 getPosition() override;
    bool write (const void* data, size_t numBytes) override;

protected:
    juce::OutputStream* getWrapped() const noexcept { return wrapped; }

private:
    juce::OutputStream* wrapped;
    bool deleteWhenDone;

    JUCE_DECLARE_NON_COPYABLE (OutputStreamDecorator)
};

/** A stream whose writes and seeks are queued and carried out later by the one shared writing
    thread ("SharedAsynchronousOutputStreamThread"), so that whoever writes (an audio format
    writer on the recording thread) never waits for the disk.

    write and setPosition copy the request into the queue and answer true at once; a failure of
    the wrapped stream (a full disk, a removed drive) is kept, and hasFailed tells it from then
    on: the writer side polls it. After a failure the file never grows again, so that what is
    on disk stays as it was; rewrites of bytes already in place (a header) still go out. flush
    and destruction carry out everything still queued on the calling thread.

    The queue holds at most maximumPendingBytes: a writer that would pass it (the disk lags)
    carries out queued requests itself until there is room, so memory stays bounded however
    slow the disk is. Any thread may write; one writer at a time. Not copyable. */
class AsynchronousOutputStream : public OutputStreamDecorator
{
public:
    static constexpr juce::int64 defaultMaximumPendingBytes = 8 * 1024 * 1024;

    AsynchronousOutputStream (juce::OutputStream* wrapped, bool deleteWhenDone,
                              juce::int64 maximumPendingBytes = defaultMaximumPendingBytes);
    ~AsynchronousOutputStream() override;

    void flush() override;
    bool setPosition (juce::int64 position) override;
    juce::int64 getPosition() override;
    bool write (const void* data, size_t numBytes) override;

    /** Whether a queued write or seek failed on the wrapped stream. Any thread. */
    bool hasFailed() const noexcept { return failed.load (std::memory_order_acquire); }

    /** A flag that turns true with hasFailed and outlives the stream (a format writer deletes
        its stream when it completes the file). */
    std::shared_ptr<std::atomic<bool>> getFailureFlag() const { return failureFlag; }

    /** Bytes written but not yet handed to the wrapped stream. */
    juce::int64 getPendingBytes() const;

    /** Carries out the oldest queued request; false when there was none. The shared writing
        thread calls it. */
    bool serveOne();

    struct WriteRequest
    {
        virtual ~WriteRequest() = default;
        virtual bool isData() const noexcept = 0;
        /** Answers whether the wrapped stream took it. */
        virtual bool perform (juce::OutputStream& stream) = 0;
        /** Whether, performed at the position, it stays within the first extent bytes. */
        virtual bool fitsWithin (juce::int64 position, juce::int64 extent) const noexcept = 0;
    };

    struct PositionRequest;
    struct DataRequest;

private:
    void markFailed() noexcept;

    juce::CriticalSection queueLock;
    juce::CriticalSection performLock;
    const juce::int64 maximumPendingBytes;
    juce::int64 logicalPosition = 0;
    juce::int64 pendingBytes = 0;
    std::deque<std::unique_ptr<WriteRequest>> queue;
    std::atomic<bool> failed { false };
    std::shared_ptr<std::atomic<bool>> failureFlag { std::make_shared<std::atomic<bool>> (false) };
    // How far the wrapped stream got before any failure; guarded by the perform lock.
    juce::int64 extent = 0;

    JUCE_DECLARE_NON_COPYABLE (AsynchronousOutputStream)
};

/** The one thread that carries out the queued requests of every asynchronous output stream of
    the process, one request per stream in turn, idling 500 ms when none has work.

    Created and started on first use (the first asynchronous stream registers), deleted by
    deleteInstance (the recording thread's destruction), which waits for it to end. Streams
    register and unregister themselves; unregistering waits until the thread is no longer
    serving that stream. Not copyable. */
class SharedAsynchronousOutputStreamThread : public juce::Thread
{
public:
    ~SharedAsynchronousOutputStreamThread() override;

    static SharedAsynchronousOutputStreamThread* getInstance();
    static SharedAsynchronousOutputStreamThread* getInstanceWithoutCreating();
    static void deleteInstance();

    void registerStream (AsynchronousOutputStream* stream);
    void unregisterStream (AsynchronousOutputStream* stream);

    void run() override;

private:
    SharedAsynchronousOutputStreamThread();

    juce::CriticalSection listLock;
    std::vector<AsynchronousOutputStream*> streams;

    JUCE_DECLARE_NON_COPYABLE (SharedAsynchronousOutputStreamThread)
};

} // namespace rec

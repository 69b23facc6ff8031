#include "rec/AsynchronousOutputStream.h"

#include <algorithm>

namespace rec
{

//==============================================================================
OutputStreamDecorator::OutputStreamDecorator (juce::OutputStream* wrappedStream, bool deleteWrapped)
    : wrapped (wrappedStream), deleteWhenDone (deleteWrapped)
{
}

OutputStreamDecorator::~OutputStreamDecorator()
{
    if (wrapped != nullptr)
    {
        wrapped->flush();

        if (deleteWhenDone)
            delete wrapped;
    }
}

void OutputStreamDecorator::flush() { wrapped->flush(); }
bool OutputStreamDecorator::setPosition (juce::int64 position) { return wrapped->setPosition (position); }
juce::int64 OutputStreamDecorator::getPosition() { return wrapped->getPosition(); }
bool OutputStreamDecorator::write (const void* data, size_t numBytes) { return wrapped->write (data, numBytes); }

//==============================================================================
namespace
{

// A file stream reports a failed flush only through its status.
bool streamIsHealthy (juce::OutputStream& stream)
{
    if (auto* file = dynamic_cast<juce::FileOutputStream*> (&stream))
        return file->getStatus().wasOk();

    return true;
}

} // namespace

struct AsynchronousOutputStream::PositionRequest : WriteRequest
{
    explicit PositionRequest (juce::int64 p) : position (p) {}
    bool isData() const noexcept override { return false; }
    bool perform (juce::OutputStream& stream) override { return stream.setPosition (position); }
    bool fitsWithin (juce::int64, juce::int64 extent) const noexcept override { return position <= extent; }
    juce::int64 position;
};

struct AsynchronousOutputStream::DataRequest : WriteRequest
{
    DataRequest (const void* data, size_t numBytes) : bytes (data, numBytes) {}
    bool isData() const noexcept override { return true; }
    bool perform (juce::OutputStream& stream) override { return stream.write (bytes.getData(), bytes.getSize()); }
    bool fitsWithin (juce::int64 at, juce::int64 extent) const noexcept override
    {
        return at + static_cast<juce::int64> (bytes.getSize()) <= extent;
    }
    juce::MemoryBlock bytes;
};

AsynchronousOutputStream::AsynchronousOutputStream (juce::OutputStream* wrappedStream, bool deleteWrapped,
                                                    juce::int64 maximumPending)
    : OutputStreamDecorator (wrappedStream, deleteWrapped), maximumPendingBytes (juce::jmax<juce::int64> (0, maximumPending))
{
    logicalPosition = wrappedStream->getPosition();

    extent = logicalPosition;

    if (! streamIsHealthy (*wrappedStream))
        markFailed();

    SharedAsynchronousOutputStreamThread::getInstance()->registerStream (this);
}

AsynchronousOutputStream::~AsynchronousOutputStream()
{
    if (auto* shared = SharedAsynchronousOutputStreamThread::getInstanceWithoutCreating())
        shared->unregisterStream (this);

    flush();

    const juce::ScopedLock sl (queueLock);
    queue.clear();
}

bool AsynchronousOutputStream::write (const void* data, size_t numBytes)
{
    // The disk lags: this writer does the writing until the queue has room again.
    while (getPendingBytes() > 0 && getPendingBytes() + static_cast<juce::int64> (numBytes) > maximumPendingBytes)
        if (! serveOne())
            break;

    auto request = std::make_unique<DataRequest> (data, numBytes);

    {
        const juce::ScopedLock sl (queueLock);
        logicalPosition += static_cast<juce::int64> (numBytes);
        pendingBytes += static_cast<juce::int64> (numBytes);
        queue.push_back (std::move (request));
    }

    if (auto* shared = SharedAsynchronousOutputStreamThread::getInstanceWithoutCreating())
        shared->notify();

    return true;
}

bool AsynchronousOutputStream::setPosition (juce::int64 position)
{
    auto request = std::make_unique<PositionRequest> (position);

    const juce::ScopedLock sl (queueLock);
    queue.push_back (std::move (request));
    logicalPosition = position;
    return true;
}

juce::int64 AsynchronousOutputStream::getPosition()
{
    const juce::ScopedLock sl (queueLock);
    return logicalPosition;
}

juce::int64 AsynchronousOutputStream::getPendingBytes() const
{
    const juce::ScopedLock sl (queueLock);
    return pendingBytes;
}

bool AsynchronousOutputStream::serveOne()
{
    const juce::ScopedLock performing (performLock);
    std::unique_ptr<WriteRequest> request;

    {
        const juce::ScopedLock sl (queueLock);

        if (queue.empty())
            return false;

        request = std::move (queue.front());
        queue.pop_front();

        if (request->isData())
            pendingBytes -= static_cast<juce::int64> (static_cast<DataRequest&> (*request).bytes.getSize());
    }

    auto& stream = *getWrapped();

    if (! failed.load (std::memory_order_acquire))
    {
        if (request->perform (stream) && streamIsHealthy (stream))
            extent = juce::jmax (extent, stream.getPosition());
        else
            markFailed();
    }
    else if (request->fitsWithin (stream.getPosition(), extent))
    {
        // After a failure only what rewrites bytes already in place still goes out (a format
        // writer completing its header at the end); nothing grows the file past the failure,
        // so what was written stays readable.
        request->perform (stream);
    }

    return true;
}

void AsynchronousOutputStream::flush()
{
    while (serveOne())
    {
    }

    const juce::ScopedLock performing (performLock);

    getWrapped()->flush();

    if (! streamIsHealthy (*getWrapped()))
        markFailed();
}

void AsynchronousOutputStream::markFailed() noexcept
{
    failed.store (true, std::memory_order_release);
    failureFlag->store (true, std::memory_order_release);
}

//==============================================================================
namespace
{

juce::CriticalSection& sharedThreadLock()
{
    static juce::CriticalSection lock;
    return lock;
}

SharedAsynchronousOutputStreamThread* sharedThread = nullptr;

} // namespace

SharedAsynchronousOutputStreamThread::SharedAsynchronousOutputStreamThread()
    : juce::Thread ("SharedAsynchronousOutputStreamThread")
{
}

SharedAsynchronousOutputStreamThread::~SharedAsynchronousOutputStreamThread()
{
    stopThread (-1);
}

SharedAsynchronousOutputStreamThread* SharedAsynchronousOutputStreamThread::getInstance()
{
    const juce::ScopedLock sl (sharedThreadLock());

    if (sharedThread == nullptr)
    {
        sharedThread = new SharedAsynchronousOutputStreamThread();
        sharedThread->startThread (juce::Thread::Priority::low);
    }

    return sharedThread;
}

SharedAsynchronousOutputStreamThread* SharedAsynchronousOutputStreamThread::getInstanceWithoutCreating()
{
    const juce::ScopedLock sl (sharedThreadLock());
    return sharedThread;
}

void SharedAsynchronousOutputStreamThread::deleteInstance()
{
    const juce::ScopedLock sl (sharedThreadLock());
    delete sharedThread;
    sharedThread = nullptr;
}

void SharedAsynchronousOutputStreamThread::registerStream (AsynchronousOutputStream* stream)
{
    const juce::ScopedLock sl (listLock);
    streams.push_back (stream);
}

void SharedAsynchronousOutputStreamThread::unregisterStream (AsynchronousOutputStream* stream)
{
    const juce::ScopedLock sl (listLock);
    streams.erase (std::remove (streams.begin(), streams.end(), stream), streams.end());
}

void SharedAsynchronousOutputStreamThread::run()
{
    while (! threadShouldExit())
    {
        bool anyWork = false;

        {
            // Serving under the list lock keeps a stream from being destroyed half-way through
            // one of its requests; writers never take this lock.
            const juce::ScopedLock sl (listLock);

            for (auto* stream : streams)
                anyWork = stream->serveOne() || anyWork;
        }

        if (! anyWork)
            wait (500);
    }
}

} // namespace rec

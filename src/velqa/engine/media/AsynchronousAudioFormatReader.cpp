#include "velqa/engine/media/AsynchronousAudioFormatReader.h"

#include "velqa/engine/media/SparseAudioFormatReader.h"

#include <algorithm>
#include <cstring>
#include <thread>

namespace velqa
{

void AsynchronousReadCallback::readFinished (std::int64_t, int)
{
}

namespace
{
// The request thread's own reads must not wake it: a request waiting for a copy to load would
// then be retried without pause.
thread_local bool onRequestThread = false;
} // namespace

//==============================================================================
void ReadLock::enter()
{
    queue.lock();
    // Only the audio thread can hold the flag besides us, and only for a copy from memory.
    while (held.exchange (true, std::memory_order_acquire))
        std::this_thread::yield();
}

void ReadLock::exit()
{
    held.store (false, std::memory_order_release);
    queue.unlock();
}

bool ReadLock::tryEnter() noexcept
{
    return ! held.exchange (true, std::memory_order_acquire);
}

void ReadLock::exitTried() noexcept
{
    held.store (false, std::memory_order_release);
}

//==============================================================================
AsyncReadBufferPool::AsyncReadBufferPool()
{
    for (int i = 0; i < 16; ++i)
    {
        all.push_back (std::make_unique<juce::AudioBuffer<float>> (2, bufferLength));
        free.push_back (all.back().get());
    }
}

juce::AudioBuffer<float>* AsyncReadBufferPool::take()
{
    const std::lock_guard<std::mutex> held (lock);
    if (free.empty())
    {
        all.push_back (std::make_unique<juce::AudioBuffer<float>> (2, bufferLength));
        return all.back().get();
    }
    auto* buffer = free.back();
    free.pop_back();
    return buffer;
}

void AsyncReadBufferPool::giveBack (juce::AudioBuffer<float>* buffer)
{
    if (buffer == nullptr)
        return;
    const std::lock_guard<std::mutex> held (lock);
    free.push_back (buffer);
}

//==============================================================================
AsynchronousAudioFormatReader::AsynchronousAudioFormatReader (juce::AudioFormatReader* innerReader, bool ownsInnerReader)
    : AudioFormatReaderDecorator<juce::AudioFormatReader> (innerReader, ownsInnerReader),
      memoryInner (dynamic_cast<MemoryReadable*> (innerReader)),
      sparseInner (dynamic_cast<SparseAudioFormatReader*> (innerReader))
{
    if (auto* thread = SharedAsynchronousAudioFormatReaderThread::getInstance())
    {
        pool = thread->getBufferPool();
        thread->addReader (this);
    }
    else
    {
        pool = std::make_shared<AsyncReadBufferPool>();
    }
}

AsynchronousAudioFormatReader::~AsynchronousAudioFormatReader()
{
    if (auto* thread = SharedAsynchronousAudioFormatReaderThread::getInstance())
        thread->removeReader (this);

    const std::lock_guard<std::mutex> held (requestLock);
    for (auto* list : { &pending, &completed })
        for (auto& request : *list)
            pool->giveBack (request->buffer);
}

bool AsynchronousAudioFormatReader::readSamples (int* const* destinations, int numDestinations, int destinationOffset,
                                                 juce::int64 start, int count)
{
    bool ok = false;
    readLock.enter();
    ok = inner->readSamples (destinations, numDestinations, destinationOffset, start, count);
    readLock.exit();

    if (! onRequestThread)
        if (auto* thread = SharedAsynchronousAudioFormatReaderThread::getInstance())
            thread->wake();
    return ok;
}

bool AsynchronousAudioFormatReader::readFromAudioThread (int* const* destinations, int numDestinations,
                                                         int destinationOffset, std::int64_t start, int count) noexcept
{
    if (memoryInner != nullptr)
        return memoryInner->readFromMemory (destinations, numDestinations, destinationOffset, start, count);

    if (sparseInner != nullptr && readLock.tryEnter())
    {
        const bool ok = sparseInner->readHeldBlocks (destinations, numDestinations, destinationOffset, start, count);
        readLock.exitTried();
        return ok;
    }

    for (int c = 0; c < numDestinations; ++c)
        if (destinations[c] != nullptr && count > 0)
            std::memset (destinations[c] + destinationOffset, 0, sizeof (int) * static_cast<std::size_t> (count));
    return false;
}

void AsynchronousAudioFormatReader::requestAsyncRead (AsynchronousReadCallback* listener, std::int64_t start, int count)
{
    if (listener == nullptr || count <= 0)
        return;

    auto request = std::make_unique<Request>();
    request->start = start;
    request->count = count;
    request->listener = listener;
    {
        const std::lock_guard<std::mutex> held (requestLock);
        pending.push_back (std::move (request));
    }
    if (auto* thread = SharedAsynchronousAudioFormatReaderThread::getInstance())
        thread->wake();
}

void AsynchronousAudioFormatReader::cancelAsyncReads (AsynchronousReadCallback* listener)
{
    const std::lock_guard<std::mutex> held (requestLock);
    for (auto* list : { &pending, &completed })
        for (auto& request : *list)
            if (request->listener == listener)
                request->cancelled = true;
}

bool AsynchronousAudioFormatReader::serveOneRequest (bool& waiting)
{
    Request* request = nullptr;
    {
        const std::lock_guard<std::mutex> held (requestLock);
        if (pending.empty())
            return false;
        request = pending.front().get();
        if (request->cancelled)
        {
            completed.push_back (std::move (pending.front()));
            pending.pop_front();
            triggerAsyncUpdate();
            return true;
        }
    }

    // Only this thread moves requests out of pending, so the head stays ours while unlocked;
    // a cancel meanwhile only raises its flag.
    auto* buffer = pool->take();
    const int n = std::min (chunkLength, request->count - request->loaded);
    buffer->clear();
    auto* const* rows = buffer->getArrayOfWritePointers();
    bool ok = read (reinterpret_cast<int* const*> (rows), 2, request->start + request->loaded, n, true);

    if (! ok && memoryInner != nullptr && memoryInner->isStillLoading())
    {
        // The part is not in memory yet: try again once more of it is.
        pool->giveBack (buffer);
        waiting = true;
        return false;
    }

    // A reader that failed for good (a damaged or truncated file) delivers silence for that
    // part, so that the request ends and the requests behind it get served.
    if (! ok)
        buffer->clear();
    else if (! usesFloatingPointData)
        for (int c = 0; c < 2; ++c)
            juce::FloatVectorOperations::convertFixedToFloat (rows[c], reinterpret_cast<const int*> (rows[c]),
                                                              1.0f / static_cast<float> (0x7fffffff), n);

    {
        const std::lock_guard<std::mutex> held (requestLock);
        request->buffer = buffer;
        request->loaded += n;
        completed.push_back (std::move (pending.front()));
        pending.pop_front();
    }
    triggerAsyncUpdate();
    return true;
}

void AsynchronousAudioFormatReader::dropRequest (std::unique_ptr<Request>& request)
{
    pool->giveBack (std::exchange (request->buffer, nullptr));
    request.reset();
}

void AsynchronousAudioFormatReader::handleAsyncUpdate()
{
    std::unique_lock<std::mutex> held (requestLock);
    bool requeued = false;

    while (! completed.empty())
    {
        auto request = std::move (completed.front());
        completed.pop_front();

        if (request->cancelled)
        {
            dropRequest (request);
            continue;
        }

        if (request->buffer != nullptr)
        {
            const int fresh = request->loaded - request->delivered;
            held.unlock();
            request->listener->blockRead (*request->buffer, 0, request->delivered, fresh, request->start, request->count);
            held.lock();
            request->delivered = request->loaded;
            pool->giveBack (std::exchange (request->buffer, nullptr));
        }

        if (request->cancelled)
        {
            dropRequest (request);
        }
        else if (request->delivered >= request->count)
        {
            held.unlock();
            request->listener->readFinished (request->start, request->count);
            held.lock();
            request.reset();
        }
        else
        {
            pending.push_back (std::move (request));
            requeued = true;
        }
    }

    held.unlock();
    if (requeued)
        if (auto* thread = SharedAsynchronousAudioFormatReaderThread::getInstance())
            thread->wake();
}

//==============================================================================
namespace
{

std::mutex& threadCreationLock()
{
    static std::mutex lock;
    return lock;
}

std::atomic<SharedAsynchronousAudioFormatReaderThread*> sharedThread { nullptr };
bool sharedThreadDeleted = false;

} // namespace

SharedAsynchronousAudioFormatReaderThread::SharedAsynchronousAudioFormatReaderThread()
    : juce::Thread ("AsynchronousAudioReader"), pool (std::make_shared<AsyncReadBufferPool>())
{
}

SharedAsynchronousAudioFormatReaderThread::~SharedAsynchronousAudioFormatReaderThread()
{
    {
        const std::lock_guard<std::mutex> lock (threadCreationLock());
        sharedThreadDeleted = true;
        sharedThread.store (nullptr, std::memory_order_release);
    }
    signalThreadShouldExit();
    wakeUp.signal();
    stopThread (10000);
}

SharedAsynchronousAudioFormatReaderThread* SharedAsynchronousAudioFormatReaderThread::getInstance()
{
    if (auto* existing = sharedThread.load (std::memory_order_acquire))
        return existing;

    const std::lock_guard<std::mutex> lock (threadCreationLock());
    if (sharedThreadDeleted)
        return nullptr;
    auto* thread = sharedThread.load (std::memory_order_acquire);
    if (thread == nullptr)
    {
        thread = new SharedAsynchronousAudioFormatReaderThread();
        sharedThread.store (thread, std::memory_order_release);
        thread->startThread (juce::Thread::Priority::normal);
    }
    return thread;
}

void SharedAsynchronousAudioFormatReaderThread::addReader (AsynchronousAudioFormatReader* reader)
{
    {
        const juce::ScopedLock lock (listLock);
        toAdd.push_back (reader);
    }
    wakeUp.signal();
}

void SharedAsynchronousAudioFormatReaderThread::removeReader (AsynchronousAudioFormatReader* reader)
{
    {
        const juce::ScopedLock lock (listLock);
        const auto added = std::find (toAdd.begin(), toAdd.end(), reader);
        if (added != toAdd.end())
            toAdd.erase (added);
        else
            toRemove.push_back (reader);
    }
    wakeUp.signal();
}

void SharedAsynchronousAudioFormatReaderThread::run()
{
    onRequestThread = true;
    std::vector<AsynchronousAudioFormatReader*> current;

    while (! threadShouldExit())
    {
        {
            const juce::ScopedLock lock (listLock);
            for (auto* reader : toAdd)
                readers.insert (std::lower_bound (readers.begin(), readers.end(), reader), reader);
            toAdd.clear();
            for (auto* reader : toRemove)
            {
                const auto found = std::lower_bound (readers.begin(), readers.end(), reader);
                if (found != readers.end() && *found == reader)
                    readers.erase (found);
            }
            toRemove.clear();
            current = readers;
        }

        bool progress = false;
        bool waiting = false;
        for (auto* reader : current)
        {
            if (threadShouldExit())
                return;
            // A reader being destroyed waits here for its chunk, and is not served once queued
            // for removal.
            const juce::ScopedLock lock (listLock);
            if (std::find (toRemove.begin(), toRemove.end(), reader) != toRemove.end())
                continue;
            progress = reader->serveOneRequest (waiting) || progress;
        }

        // Every reader got at most one chunk this round, so one busy requester cannot hold up
        // the others; giving up the processor is enough between rounds.
        if (progress)
        {
            juce::Thread::yield();
            continue;
        }

        bool listsChanged;
        {
            const juce::ScopedLock lock (listLock);
            listsChanged = ! toAdd.empty() || ! toRemove.empty();
        }
        if (listsChanged)
            juce::Thread::sleep (1);
        else
            wakeUp.wait (waiting ? 10 : -1);
    }
}

} // namespace velqa

#include "hid_control/HID.h"

#include "trace/Traces.h"

namespace hid_control::HID
{

Device::Device (const juce::String& devicePath)
    : juce::Thread (devicePath.substring (0, 1024)),
      path (devicePath.substring (0, 1024).toLowerCase())
{
}

Device::~Device()
{
    jassert (! isThreadRunning()); // the derived class stops the writer while it can still write
}

bool Device::beginBatch (const std::uint8_t* bytes, int length)
{
    if (batchOpen)
        return false;

    openBatch = {};
    openBatch.reports.push_back ({ std::vector<std::uint8_t> (bytes, bytes + juce::jmax (0, length)) });
    batchOpen = true;
    return true;
}

bool Device::send (const std::uint8_t* bytes, int length)
{
    PendingMessage report { std::vector<std::uint8_t> (bytes, bytes + juce::jmax (0, length)) };

    if (batchOpen)
    {
        openBatch.reports.push_back (std::move (report));
        return true;
    }

    Batch batch;
    batch.reports.push_back (std::move (report));
    enqueue (std::move (batch));
    return true;
}

void Device::endBatch()
{
    if (! batchOpen)
        return;

    batchOpen = false;
    enqueue (std::move (openBatch));
    openBatch = {};
}

void Device::enqueue (Batch batch)
{
    std::vector<PendingMessage> replaced; // freed after the lock is released

    {
        const juce::ScopedLock sl (queueLock);
        const auto key = batch.key();
        bool merged = false;

        for (auto& waiting : pendingQueue)
        {
            if (waiting.key() == key)
            {
                replaced.swap (waiting.reports);
                waiting.reports = std::move (batch.reports);
                merged = true;
                break;
            }
        }

        if (! merged)
        {
            pendingQueue.push_back (std::move (batch));
            ++unwritten;
        }
    }

    notify();
}

int Device::getPendingBatchCount() const
{
    const juce::ScopedLock sl (queueLock);
    return static_cast<int> (pendingQueue.size());
}

void Device::writeBatch (Batch& batch)
{
    for (auto& report : batch.reports)
        write (report.bytes.data(), static_cast<int> (report.bytes.size()));

    --unwritten;
}

void Device::run()
{
    while (! threadShouldExit())
    {
        {
            const juce::ScopedLock sl (queueLock);
            // What was taken and not written (a stop between batches) stays ahead of the rest.
            for (auto& batch : pendingQueue)
                takenQueue.push_back (std::move (batch));
            pendingQueue.clear();
        }

        while (! takenQueue.empty() && ! threadShouldExit())
        {
            writeBatch (takenQueue.front());
            takenQueue.pop_front();
        }

        if (! threadShouldExit())
            wait (-1);
    }

    if (! flushOnStop)
    {
        takenQueue.clear();
        const juce::ScopedLock sl (queueLock);
        pendingQueue.clear();
        unwritten = 0;
    }
}

void Device::stop (bool flush)
{
    flushOnStop = flush;

    if (isThreadRunning())
    {
        signalThreadShouldExit();
        notify();

        if (! waitForThreadToExit (5000))
        {
            // A write on a device that went away returns with an error: wait rather than kill a
            // thread that may hold the queue lock.
            trace::trace (trace::here(), "The HID writer of " + path + " is slow to stop; waiting for it");
            waitForThreadToExit (-1);
        }
    }

    if (! flush)
    {
        takenQueue.clear();
        const juce::ScopedLock sl (queueLock);
        pendingQueue.clear();
        unwritten = 0;
        return;
    }

    std::deque<Batch> rest;
    {
        const juce::ScopedLock sl (queueLock);
        rest.swap (pendingQueue);
    }

    for (auto& batch : takenQueue)
        writeBatch (batch);
    takenQueue.clear();

    for (auto& batch : rest)
        writeBatch (batch);
}

} // namespace hid_control::HID

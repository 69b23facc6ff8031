#pragma once

#include "velqa/core/audio/CachedAudioSampleBuffer.h"
#include "velqa/engine/media/MemoryReadable.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace velqa
{

/** Something the shared loading thread fills in steps. */
class Cachable
{
public:
    virtual ~Cachable() = default;

    /** Loads the next part; false when nothing is left. Loading thread, under its item lock. */
    virtual bool loadNextBlock() = 0;
};

/** A whole track decoded once into a 16-bit copy in memory, usable at once and filled in the
    background by the SharedCachableLoadingThread, 65536 samples a step.

    Reads deliver floats; the part not loaded yet reads as silence and makes the read false. A
    read only touches samples below the loaded count, which are never written again, so any
    number of threads (the audio thread included) may read while the loader writes further on.

    When the copy cannot be allocated the reader reports length 0 and registers nothing (the
    media format manager then streams the file instead). The bytes of the copy count in the
    manager's process-wide figure from construction to destruction. Owns the source reader.
    Construct and destroy on any thread but the loading thread. */
class CachedAudioReader : public juce::AudioFormatReader, public Cachable, public MemoryReadable
{
public:
    static constexpr int blockLength = 65536;

    explicit CachedAudioReader (juce::AudioFormatReader* source);
    ~CachedAudioReader() override;

    bool loadNextBlock() override;

    bool readSamples (int* const* destinations, int numDestinations, int destinationOffset,
                      juce::int64 start, int count) override;

    bool readFromMemory (int* const* destinations, int numDestinations, int destinationOffset,
                         std::int64_t start, int count) noexcept ZINDO_REALTIME override;
    bool isStillLoading() const noexcept override;

    /** Samples of the source copied so far. Any thread. */
    std::int64_t getLoadedCount() const noexcept { return loaded.load (std::memory_order_acquire); }
    /** Samples the copy holds: 0 when it was not allocated. */
    std::int64_t getCapacity() const noexcept { return copy != nullptr ? copy->getNumSamples() : 0; }
    std::int64_t getSourceLength() const noexcept { return sourceLength; }
    juce::AudioFormatReader* getSource() const noexcept { return source.get(); }

    /** Hands the source over (the copy stays): the manager streams the file through it when the
        copy failed. */
    juce::AudioFormatReader* releaseSource() noexcept { return source.release(); }

private:
    std::unique_ptr<juce::AudioFormatReader> source;
    std::unique_ptr<CachedAudioSampleBuffer> copy;
    std::unique_ptr<juce::AudioBuffer<float>> scratch;
    std::int64_t sourceLength = 0;
    std::int64_t countedBytes = 0;
    std::atomic<std::int64_t> loaded { 0 };
    bool registered = false;

    JUCE_DECLARE_NON_COPYABLE (CachedAudioReader)
};

/** One thread that works through a list of items a block of each in turn, created by the first
    addItem and deleting itself idleDeletionMs after its list became empty (the next addItem
    makes a new one). Kind names one such thread of the program (each kind has its own) and does
    one block of an item with its static step (item): false when the item is finished. */
template <class Kind, class Item>
class SharedBlockThread : public juce::DeletedAtShutdown, private juce::Thread, private juce::Timer
{
public:
    static constexpr int idleDeletionMs = 5000;

    ~SharedBlockThread() override { stopWorking(); }

    /** Starts working on the item (creating the thread when there is none). Any thread. */
    static void addItem (Item* item)
    {
        const std::lock_guard<std::mutex> lock (singletonLock());
        auto* thread = instance().load (std::memory_order_acquire);
        if (thread == nullptr)
        {
            thread = new Kind();
            instance().store (thread, std::memory_order_release);
        }
        thread->add (item);
    }

    /** Stops working on the item, waiting for a block of it under way to finish. Any thread. */
    static void removeItem (Item* item)
    {
        const std::lock_guard<std::mutex> lock (singletonLock());
        if (auto* thread = instance().load (std::memory_order_acquire))
            thread->remove (item);
    }

    /** The thread if it exists now. For tests; the answer may be stale at once. */
    static Kind* getInstanceWithoutCreating() { return instance().load (std::memory_order_acquire); }

protected:
    explicit SharedBlockThread (const juce::String& threadName) : juce::Thread (threadName) {}

    /** Forgets the instance and stops the thread. Each kind calls it from its own destructor:
        the thread calls run() through this object's vtable, which must not change under it
        while the bases' destructors run. Calling it again does nothing more. */
    void stopWorking()
    {
        auto* self = static_cast<Kind*> (this);
        instance().compare_exchange_strong (self, nullptr);
        stopTimer();
        signalThreadShouldExit();
        wakeUp.signal();
        stopThread (10000);
    }

private:
    static std::mutex& singletonLock()
    {
        static std::mutex lock;
        return lock;
    }

    static std::atomic<Kind*>& instance()
    {
        static std::atomic<Kind*> thread { nullptr };
        return thread;
    }

    void add (Item* item)
    {
        {
            const juce::ScopedLock lock (itemsLock);
            if (std::find (items.begin(), items.end(), item) == items.end())
                items.push_back (item);
            stopTimer();
        }
        if (! isThreadRunning())
            startThread (juce::Thread::Priority::low);
        wakeUp.signal();
    }

    void remove (Item* item)
    {
        const juce::ScopedLock lock (itemsLock);
        const auto found = std::find (items.begin(), items.end(), item);
        if (found == items.end())
            return;
        items.erase (found);
        if (items.empty())
            startTimer (idleDeletionMs);
    }

    void run() override
    {
        while (! threadShouldExit())
        {
            bool worked = false;
            std::size_t index;
            {
                const juce::ScopedLock lock (itemsLock);
                index = items.size();
            }

            // One block of each item, each under the lock, so that removeItem waits for it.
            while (index > 0 && ! threadShouldExit())
            {
                --index;
                const juce::ScopedLock lock (itemsLock);
                if (index >= items.size())
                    continue;
                if (Kind::step (*items[index]))
                {
                    worked = true;
                }
                else
                {
                    items.erase (items.begin() + static_cast<std::ptrdiff_t> (index));
                    if (items.empty())
                        startTimer (idleDeletionMs);
                }
            }

            if (worked)
                juce::Thread::sleep (1);
            else
                wakeUp.wait (-1);
        }
    }

    void timerCallback() override
    {
        stopTimer();
        {
            const std::lock_guard<std::mutex> lock (singletonLock());
            {
                const juce::ScopedLock itemsHeld (itemsLock);
                if (! items.empty())
                    return;
            }
            auto* self = static_cast<Kind*> (this);
            if (! instance().compare_exchange_strong (self, nullptr))
                return;
        }
        delete this;
    }

    juce::CriticalSection itemsLock;
    std::vector<Item*> items;
    juce::WaitableEvent wakeUp;

    JUCE_DECLARE_NON_COPYABLE (SharedBlockThread)
};

/** The one thread that fills every Cachable of the program, one block of each in turn, so that
    several tracks loading at once progress together. It deletes itself 5 seconds after its last
    item finished and is created again by the next addItem. Priority low. */
class SharedCachableLoadingThread final : public SharedBlockThread<SharedCachableLoadingThread, Cachable>
{
private:
    friend class SharedBlockThread<SharedCachableLoadingThread, Cachable>;
    SharedCachableLoadingThread() : SharedBlockThread ("SharedCachableLoadingThread") {}
    ~SharedCachableLoadingThread() override { stopWorking(); }
    static bool step (Cachable& item) { return item.loadNextBlock(); }
};

} // namespace velqa

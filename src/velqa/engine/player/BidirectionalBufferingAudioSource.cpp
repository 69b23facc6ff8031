#include "velqa/engine/player/BidirectionalBufferingAudioSource.h"

#include <algorithm>
#include <thread>

#if defined(__x86_64__) || defined(__i386__)
 #include <immintrin.h>
#endif

namespace velqa
{

namespace
{
inline void cpuPause() noexcept
{
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#endif
}
} // namespace

//==============================================================================
void BufferLock::enter() noexcept
{
    while (held.exchange (true, std::memory_order_acquire))
        std::this_thread::yield();
}

bool BufferLock::tryEnterBriefly() noexcept
{
    // A holder keeps the lock for index arithmetic or one copy: a few microseconds at most,
    // unless it was pre-empted, and then the block is better silent than late.
    for (int round = 0; round < 1024; ++round)
    {
        if (! held.load (std::memory_order_relaxed) && ! held.exchange (true, std::memory_order_acquire))
            return true;
        cpuPause();
    }
    return false;
}

//==============================================================================
BidirectionalBufferingAudioSource::BidirectionalBufferingAudioSource (juce::PositionableAudioSource* s, bool owns,
                                                                      int channels, int toBuffer)
    : source (s), ownsSource (owns), numberOfChannels (std::max (1, channels)), samplesToBuffer (std::max (0, toBuffer))
{
    ring.create (2, 0);
}

BidirectionalBufferingAudioSource::~BidirectionalBufferingAudioSource()
{
    if (auto* thread = SharedBidirectionalBufferingAudioSourceThread::getInstance())
        thread->removeSource (this);

    if (ownsSource)
        delete source;
}

juce::Range<std::int64_t> BidirectionalBufferingAudioSource::getBufferedRange() const
{
    const BufferLock::Scoped lock (bufferLock);
    return { bufferValidStart, bufferValidEnd };
}

void BidirectionalBufferingAudioSource::prepareToPlay (int samplesPerBlockExpected, double rate)
{
    auto* thread = SharedBidirectionalBufferingAudioSourceThread::getInstance();

    if (thread != nullptr)
        thread->removeSource (this);

    if (source != nullptr)
        source->prepareToPlay (samplesPerBlockExpected, rate);

    sampleRate = rate;

    {
        const BufferLock::Scoped lock (bufferLock);
        ring.resize (numberOfChannels, std::max (samplesToBuffer, 2 * samplesPerBlockExpected), false, true, false);
        bufferValidStart = bufferValidEnd = 0;
    }

    if (thread == nullptr)
        return;

    thread->addSource (this);

    // Give the thread a moment to fetch the first audio around the position, so that playing
    // right after preparing is not silent; bounded, because the chain copes with an empty
    // window by playing silence.
    const auto total = getTotalLength();
    const auto wanted = std::min<std::int64_t> ({ static_cast<std::int64_t> (rate / 4.0), total,
                                                  static_cast<std::int64_t> (ring.getCapacity()),
                                                  static_cast<std::int64_t> (chunkLength - jumpBehind) });
    const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (prepareWaitMs);

    while (wanted > 0 && juce::Time::getMillisecondCounter() < deadline)
    {
        {
            const BufferLock::Scoped lock (bufferLock);
            if (bufferValidEnd - bufferValidStart >= wanted)
                break;
        }
        thread->wake();
        juce::Thread::sleep (5);
    }
}

void BidirectionalBufferingAudioSource::releaseResources()
{
    if (auto* thread = SharedBidirectionalBufferingAudioSourceThread::getInstance())
        thread->removeSource (this);

    {
        const BufferLock::Scoped lock (bufferLock);
        ring.resize (numberOfChannels, 0, false, true, false);
        bufferValidStart = bufferValidEnd = 0;
    }

    if (source != nullptr)
        source->releaseResources();
}

void BidirectionalBufferingAudioSource::getNextAudioBlock (const juce::AudioSourceChannelInfo& info)
{
    const int n = info.numSamples;
    const auto from = nextPlayPos.load (std::memory_order_relaxed);
    auto& out = *info.buffer;

    bool copied = false;
    int a = 0, b = 0;

    if (n > 0 && bufferLock.tryEnterBriefly())
    {
        a = static_cast<int> (std::clamp (from, bufferValidStart, bufferValidEnd) - from);
        b = static_cast<int> (std::clamp (from + n, bufferValidStart, bufferValidEnd) - from);

        if (a != b)
            copied = ring.copyReadable (static_cast<int> (from + a - bufferValidStart), b - a, out, info.startSample + a);

        bufferLock.exit();
    }

    if (! copied)
    {
        info.clearActiveBufferRegion();
    }
    else
    {
        for (int c = 0; c < out.getNumChannels(); ++c)
        {
            if (c >= ring.getNumChannels())
            {
                out.clear (c, info.startSample, n);
                continue;
            }
            if (a > 0)
                out.clear (c, info.startSample, a);
            if (b < n)
                out.clear (c, info.startSample + b, n - b);
        }
    }

    // What the track holds but the window did not deliver is an underrun; silence before the
    // track's start or after its end is not.
    if (n > 0 && source != nullptr)
    {
        const auto total = source->getTotalLength();
        const auto wantedFrom = std::clamp<std::int64_t> (from, 0, total);
        const auto wantedTo = std::clamp<std::int64_t> (from + n, 0, total);
        const auto got = copied ? std::clamp<std::int64_t> (from + b, wantedFrom, wantedTo) - std::clamp<std::int64_t> (from + a, wantedFrom, wantedTo)
                                : 0;
        if (const auto missing = (wantedTo - wantedFrom) - got; missing > 0)
        {
            underrunSamples.fetch_add (missing, std::memory_order_relaxed);
            totalUnderrunSamples.fetch_add (missing, std::memory_order_relaxed);
        }
    }

    nextPlayPos.store (from + n, std::memory_order_relaxed);
    SharedBidirectionalBufferingAudioSourceThread::requestPass();
}

bool BidirectionalBufferingAudioSource::holdsAroundPosition (int behind, int ahead) const
{
    if (source == nullptr)
        return true;
    const auto total = source->getTotalLength();
    const auto position = nextPlayPos.load (std::memory_order_relaxed);
    const auto from = std::clamp<std::int64_t> (position - behind, 0, total);
    const auto to = std::clamp<std::int64_t> (position + ahead, 0, total);
    if (from >= to)
        return true;
    const BufferLock::Scoped lock (bufferLock);
    return bufferValidStart <= from && to <= bufferValidEnd;
}

void BidirectionalBufferingAudioSource::setNextReadPosition (juce::int64 newPosition)
{
    nextPlayPos.store (newPosition, std::memory_order_relaxed);
    SharedBidirectionalBufferingAudioSourceThread::requestPass();
}

juce::int64 BidirectionalBufferingAudioSource::getNextReadPosition() const
{
    const auto position = nextPlayPos.load (std::memory_order_relaxed);

    if (source != nullptr && source->isLooping() && position > 0)
    {
        const auto total = source->getTotalLength();
        return total > 0 ? position % total : position;
    }

    return position;
}

juce::int64 BidirectionalBufferingAudioSource::getTotalLength() const
{
    return source != nullptr ? source->getTotalLength() : 0;
}

bool BidirectionalBufferingAudioSource::isLooping() const
{
    return source != nullptr && source->isLooping();
}

bool BidirectionalBufferingAudioSource::readAheadOnce()
{
    if (source == nullptr)
        return false;

    const auto total = source->getTotalLength();

    if (total <= 0)
        return false;

    enum class Read { none, jump, forward, backward } kind = Read::none;
    std::int64_t readStart = 0;
    int count = 0;

    {
        const BufferLock::Scoped lock (bufferLock);
        const int capacity = ring.getCapacity();

        if (capacity <= 0)
            return false;

        const auto pos = std::clamp<std::int64_t> (nextPlayPos.load (std::memory_order_relaxed), 0, total - 1);
        const int half = capacity / 2;

        if (pos < bufferValidStart || pos >= bufferValidEnd)
        {
            ring.emptyWindows();
            const auto behind = std::min<std::int64_t> (pos, jumpBehind);
            const auto ahead = std::min<std::int64_t> (chunkLength - behind, total - pos);
            count = static_cast<int> (std::min<std::int64_t> (behind + ahead, capacity));
            readStart = pos - behind;
            bufferValidStart = bufferValidEnd = readStart;
            kind = Read::jump;
        }
        else
        {
            const auto forwardDeficit = std::clamp<std::int64_t> ((capacity - half) - (bufferValidEnd - pos), 0,
                                                                  total - bufferValidEnd);
            const auto backwardDeficit = std::clamp<std::int64_t> (half - (pos - bufferValidStart), 0, bufferValidStart);

            if (forwardDeficit == 0 && backwardDeficit == 0)
                return false;

            if (forwardDeficit > backwardDeficit)
            {
                count = static_cast<int> (std::min<std::int64_t> (forwardDeficit, chunkLength));
                bufferValidStart += ring.makeRoomForward (count);
                readStart = bufferValidEnd;
                kind = Read::forward;
            }
            else
            {
                count = static_cast<int> (std::min<std::int64_t> (backwardDeficit, chunkLength));
                bufferValidEnd -= ring.makeRoomBackward (count);
                readStart = bufferValidStart - count;
                kind = Read::backward;
            }
        }
    }

    // Decoding happens here, outside the lock: the audio thread keeps reading the committed
    // window meanwhile, which the samples being written are not part of.
    const int filled = kind == Read::backward ? ring.fillBackward (*source, readStart, count)
                                              : ring.fillForward (*source, readStart, count);

    const BufferLock::Scoped lock (bufferLock);
    ring.publish();

    if (kind == Read::backward)
        bufferValidStart -= filled;
    else
        bufferValidEnd += filled;

    return filled > 0;
}

//==============================================================================
namespace
{
std::mutex& instanceLock()
{
    static std::mutex lock;
    return lock;
}

SharedBidirectionalBufferingAudioSourceThread* instance = nullptr;
bool instanceDeleted = false;
} // namespace

SharedBidirectionalBufferingAudioSourceThread* SharedBidirectionalBufferingAudioSourceThread::getInstance()
{
    const std::lock_guard<std::mutex> lock (instanceLock());

    if (instance == nullptr && ! instanceDeleted)
    {
        instance = new SharedBidirectionalBufferingAudioSourceThread();
        instance->startThread (juce::Thread::Priority::high);
    }

    return instance;
}

SharedBidirectionalBufferingAudioSourceThread::SharedBidirectionalBufferingAudioSourceThread()
    : juce::Thread ("BidirectionalAudioBuffering")
{
}

SharedBidirectionalBufferingAudioSourceThread::~SharedBidirectionalBufferingAudioSourceThread()
{
    {
        const std::lock_guard<std::mutex> lock (instanceLock());
        instance = nullptr;
        instanceDeleted = true;
    }

    signalThreadShouldExit();
    wake();
    stopThread (5000);
}

void SharedBidirectionalBufferingAudioSourceThread::addSource (BidirectionalBufferingAudioSource* source)
{
    {
        const std::lock_guard<std::mutex> lock (requestLock);
        requests.emplace_back (source, true);
    }
    wake();
}

void SharedBidirectionalBufferingAudioSourceThread::removeSource (BidirectionalBufferingAudioSource* source)
{
    {
        const std::lock_guard<std::mutex> lock (requestLock);
        requests.emplace_back (source, false);
    }
    wake();

    // The request is seen before the thread picks its next source; only a fill of this very
    // source that is already running must end first.
    for (;;)
    {
        {
            const std::lock_guard<std::mutex> lock (requestLock);
            if (filling != source)
                return;
        }
        fillDone.wait (5);
    }
}

void SharedBidirectionalBufferingAudioSourceThread::wake()
{
    wakeEvent.signal();
    notify();
}

void SharedBidirectionalBufferingAudioSourceThread::drainRequests()
{
    for (const auto& [source, add] : requests)
    {
        const auto at = std::lower_bound (sources.begin(), sources.end(), source);
        const bool present = at != sources.end() && *at == source;

        if (add && ! present)
            sources.insert (at, source);
        else if (! add && present)
            sources.erase (at);
    }
    requests.clear();
}

bool SharedBidirectionalBufferingAudioSourceThread::runPass()
{
    const std::lock_guard<std::mutex> pass (threadLock);
    bool readAudio = false;
    BidirectionalBufferingAudioSource* last = nullptr;

    // Sources are visited in address order; requests are applied before every step, so a
    // source removed in the middle of a pass is not filled again.
    while (! threadShouldExit())
    {
        BidirectionalBufferingAudioSource* next = nullptr;
        {
            const std::lock_guard<std::mutex> lock (requestLock);
            drainRequests();
            const auto at = last == nullptr ? sources.begin() : std::upper_bound (sources.begin(), sources.end(), last);
            if (at == sources.end())
                break;
            next = *at;
            filling = next;
        }

        readAudio = next->readAheadOnce() || readAudio;

        {
            const std::lock_guard<std::mutex> lock (requestLock);
            filling = nullptr;
        }
        fillDone.signal();
        last = next;
    }

    passes.fetch_add (1, std::memory_order_acq_rel);
    return readAudio;
}

void SharedBidirectionalBufferingAudioSourceThread::run()
{
    while (! threadShouldExit())
    {
        passRequested.store (false, std::memory_order_release);

        if (runPass())
        {
            juce::Thread::sleep (1);
            continue;
        }

        bool anySource = false;
        {
            const std::lock_guard<std::mutex> lock (requestLock);
            anySource = ! sources.empty() || ! requests.empty();
        }

        // The audio thread cannot signal an event without a system call, so while sources are
        // registered an idle thread looks again soon (sooner when a block asked for it); with
        // none it sleeps until woken.
        const bool asked = passRequested.load (std::memory_order_acquire);
        wakeEvent.wait (anySource ? (asked ? 1 : 2) : -1);
    }
}

} // namespace velqa

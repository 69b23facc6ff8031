#include "velqa/engine/media/MediaSource.h"

#include "velqa/core/audio/PositionableResamplingAudioSource.h"
#include "velqa/engine/media/ExtendedAudioFormatReader.h"
#include "velqa/engine/media/MediaFormatManager.h"
#include "velqa/engine/player/BidirectionalBufferingAudioSource.h"
#include "velqa/engine/player/LoopingAudioSource.h"
#include "velqa/engine/player/ReversibleAudioSourceAdapter.h"
#include "velqa/engine/player/SmoothingAudioFormatReaderSource.h"
#include "velqa/engine/player/StutteringAudioSource.h"

#include <algorithm>
#include <cmath>

namespace velqa
{

namespace
{
/** The smoothing link of a track held in memory: read on the audio thread, so through the
    reader's non-blocking path (what is not loaded yet reads as silence). */
class InMemorySmoothingSource : public SmoothingAudioFormatReaderSource
{
public:
    explicit InMemorySmoothingSource (ExtendedAudioFormatReader* r) : SmoothingAudioFormatReaderSource (r, false), extended (r) {}

    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) ZINDO_REALTIME override
    {
        SmoothingAudioFormatReaderSource::getNextAudioBlock (info);
    }

protected:
    void readFromReader (juce::AudioBuffer<float>& buffer, int bufferStart, int n, juce::int64 readerStart) ZINDO_REALTIME override
    {
        if (n <= 0)
            return;

        int* destinations[2] = { reinterpret_cast<int*> (buffer.getWritePointer (0, bufferStart)),
                                 buffer.getNumChannels() > 1 ? reinterpret_cast<int*> (buffer.getWritePointer (1, bufferStart))
                                                             : nullptr };
        extended->readFromAudioThread (destinations, 2, 0, readerStart, n);

        for (int c = 2; c < buffer.getNumChannels(); ++c)
            buffer.clear (c, bufferStart, n);
    }

private:
    ExtendedAudioFormatReader* extended;
};
} // namespace

MediaSource::MediaSource (ExtendedAudioFormatReader* r) : reader (r)
{
    jassert (reader != nullptr);
    const bool inMemory = reader->isInMemory();

    juce::PositionableAudioSource* below;
    if (inMemory)
    {
        smoothing = new InMemorySmoothingSource (reader);
        below = smoothing;
    }
    else
    {
        smoothing = new SmoothingAudioFormatReaderSource (reader, false);
        readAhead = new BidirectionalBufferingAudioSource (smoothing, true, 2, readAheadSamples);
        below = readAhead;
    }

    adapter = new ReversibleAudioSourceAdapter (below, true);
    looping = new LoopingAudioSource (adapter, true);
    stuttering = new StutteringAudioSource (looping, true);
    resampler = new PositionableResamplingAudioSource (stuttering, true, reader->sampleRate);
    stutterLengthMs = stuttering->getStutterLengthMs();
}

MediaSource::~MediaSource()
{
    delete resampler;   // and with it every link down to the smoothing source

    // After the manager's teardown nothing shares readers any more.
    if (auto* manager = MediaFormatManager::getInstanceWithoutCreating())
        manager->releaseReader (reader);
    else
        delete reader;
}

//==============================================================================
std::int64_t MediaSource::getLengthInSamples() const noexcept
{
    return reader != nullptr && reader->sampleRate > 0.0 ? reader->lengthInSamples : 0;
}

double MediaSource::getSampleRate() const noexcept
{
    return reader != nullptr ? reader->sampleRate : 0.0;
}

double MediaSource::getLengthMs() const noexcept
{
    const double rate = getSampleRate();
    return rate > 0.0 ? static_cast<double> (getLengthInSamples()) / rate * 1000.0 : 0.0;
}

double MediaSource::msToSamples (double ms) const noexcept
{
    return ms / 1000.0 * getSampleRate();
}

double MediaSource::msToSamplesClamped (double ms) const noexcept
{
    return std::clamp (msToSamples (ms), 0.0, static_cast<double> (getLengthInSamples()));
}

std::int64_t MediaSource::msToSampleIndex (double ms) const noexcept
{
    return static_cast<std::int64_t> (std::llround (msToSamplesClamped (ms)));
}

std::int64_t MediaSource::toOutput (std::int64_t sourceSamples) const noexcept
{
    const double ratio = resampler->getRatio();
    return static_cast<std::int64_t> (std::llround (static_cast<double> (sourceSamples) / (ratio > 0.0 ? ratio : 1.0)));
}

//==============================================================================
bool MediaSource::setLoopRegion (double startMs, double lengthMs)
{
    if (startMs == loopStartMs && lengthMs == loopLengthMs)
        return false;

    loopStartMs = startMs;
    loopLengthMs = lengthMs;

    const double rate = getSampleRate();
    const auto start = static_cast<std::int64_t> (std::llround (startMs * rate / 1000.0));
    const auto end = static_cast<std::int64_t> (std::llround ((startMs + lengthMs) * rate / 1000.0));
    loopStartSample = start;
    loopLengthSample = std::max<std::int64_t> (0, end - start);
    looping->setLoopStart (loopStartSample);
    looping->setLoopEnd (loopStartSample + loopLengthSample);
    return true;
}

void MediaSource::enableLoop() noexcept
{
    looping->enableLoop();
}

void MediaSource::disableLoop() noexcept
{
    looping->disableLoop();
}

void MediaSource::setStutter (bool on) noexcept
{
    stutterOn = on;
    if (on)
        stuttering->startStutter();
    else
        stuttering->stopStutter();
}

void MediaSource::setTempo (float bpm) noexcept
{
    if (bpm >= 0.0f && bpm <= 999.99f)
        tempo.store (bpm, std::memory_order_relaxed);
}

void MediaSource::setSegmentInfo (bool subsection, bool silent, double startMs, double lengthMs) noexcept
{
    segmentSubsection = subsection;
    segmentSilent = silent;
    segmentStartMs = startMs;
    segmentLengthMs = lengthMs;
}

bool MediaSource::getSegmentInfo (double& startMs, double& lengthMs, double& rate) const noexcept
{
    startMs = segmentStartMs;
    lengthMs = segmentLengthMs;
    rate = outputSampleRate;
    return segmentSubsection;
}

juce::Range<double> MediaSource::getLoadedRange (bool& complete) const
{
    if (readAhead == nullptr)
        return reader->getLoadedRange (complete);

    // The read-ahead holds a window that moves with the play position: never the whole track.
    complete = false;
    const auto length = static_cast<double> (getLengthInSamples());
    if (length <= 0.0)
        return {};
    const auto buffered = readAhead->getBufferedRange();
    return { static_cast<double> (buffered.getStart()) / length, static_cast<double> (buffered.getEnd()) / length };
}

void MediaSource::requestAsyncRead (AsynchronousReadCallback* listener, std::int64_t startSample, int numSamples)
{
    reader->getAsynchronousReader().requestAsyncRead (listener, startSample, numSamples);
}

void MediaSource::cancelAsyncReads (AsynchronousReadCallback* listener)
{
    reader->getAsynchronousReader().cancelAsyncReads (listener);
}

//==============================================================================
std::int64_t MediaSource::takeRenderedEnd() noexcept
{
    const auto end = ranges[static_cast<size_t> (numRanges - 1)].end();
    restartRenderedRanges (end);
    return end;
}

void MediaSource::restartRenderedRanges (std::int64_t at) noexcept
{
    ranges[0] = { at, 0 };
    numRanges = 1;
}

void MediaSource::replaceRenderedFront (int count, RenderedRange first) noexcept
{
    count = std::clamp (count, 0, numRanges - 1);
    std::copy (ranges.begin() + count, ranges.begin() + numRanges, ranges.begin());
    numRanges -= count;
    ranges[0] = first;
}

void MediaSource::addRange (std::int64_t start, std::int64_t length) noexcept
{
    auto& last = ranges[static_cast<size_t> (numRanges - 1)];

    if (last.length == 0)
    {
        last = { start, length };
        return;
    }

    const bool sameDirection = (length >= 0) == (last.length >= 0);
    if (start == last.end() && sameDirection)
    {
        last.length += length;
        return;
    }

    if (length == 0)
        return;

    // The list is drained every block; should it ever fill, the newest range takes the last
    // place, so that the position it ends at stays right.
    if (numRanges == renderedRangeCapacity)
    {
        last = { start, length };
        return;
    }

    ranges[static_cast<size_t> (numRanges++)] = { start, length };
}

void MediaSource::addBlockRanges (std::int64_t p, int n) noexcept
{
    const bool reversed = adapter->isReversed();

    if (stutterOn)
    {
        addRange (p, 0);
        return;
    }

    if (looping->isLoopEnabled() && loopLengthSample > 0)
    {
        const auto regionStart = toOutput (loopStartSample);
        const auto regionEnd = toOutput (loopStartSample + loopLengthSample);
        const auto regionLength = regionEnd - regionStart;

        // A block that meets the region without lying inside it plays as the loop does: up to
        // the region's boundary, whole passes, then the remainder from its other end.
        const bool meets = reversed ? (p >= regionStart && p - n < regionEnd)
                                    : (p <= regionEnd && p + n > regionStart);
        const bool inside = reversed ? (p <= regionEnd && p - n >= regionStart) : (p >= regionStart && p + n <= regionEnd);

        if (regionLength > 0 && meets && ! inside)
        {
            const auto first = std::min<std::int64_t> (n, reversed ? p - regionStart : regionEnd - p);
            addRange (p, reversed ? -first : first);

            auto remaining = static_cast<std::int64_t> (n) - first;
            const auto wrapTo = reversed ? regionEnd : regionStart;

            for (; remaining >= regionLength; remaining -= regionLength)
                addRange (wrapTo, reversed ? -regionLength : regionLength);

            if (remaining > 0)
                addRange (wrapTo, reversed ? -remaining : remaining);
            return;
        }
    }

    addRange (p, reversed ? -n : n);
}

//==============================================================================
void MediaSource::prepareToPlay (int samplesPerBlockExpected, double sampleRate)
{
    outputSampleRate = sampleRate;
    resampler->prepareToPlay (samplesPerBlockExpected, sampleRate);
    stutterLengthMs = stuttering->getStutterLengthMs();
    restartRenderedRanges (ranges[static_cast<size_t> (numRanges - 1)].end());
    position = resampler->getNextReadPosition();
}

void MediaSource::releaseResources()
{
    resampler->releaseResources();
}

void MediaSource::getNextAudioBlock (const juce::AudioSourceChannelInfo& info)
{
    const auto p = position;
    resampler->getNextAudioBlock (info);
    addBlockRanges (p, info.numSamples);
    position = ranges[static_cast<size_t> (numRanges - 1)].end();
    positionMs.store (std::clamp (resampler->getPositionSeconds() * 1000.0, 0.0, getLengthMs()), std::memory_order_relaxed);
}

void MediaSource::setNextReadPosition (juce::int64 newPosition)
{
    resampler->setNextReadPosition (newPosition);
    position = resampler->getNextReadPosition();
}

juce::int64 MediaSource::getTotalLength() const
{
    return resampler->getTotalLength();
}

bool MediaSource::isLooping() const
{
    return looping->isLooping();
}

bool MediaSource::isReversed() const
{
    return adapter->isReversed();
}

void MediaSource::setReversed (bool shouldPlayBackwards)
{
    adapter->setReversed (shouldPlayBackwards);
}

} // namespace velqa

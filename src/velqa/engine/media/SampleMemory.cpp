#include "velqa/engine/media/SampleMemory.h"

#include "core/Realtime.h"

#include "velqa/core/audio/PositionableResamplingAudioSource.h"
#include "velqa/engine/media/MediaFormatManager.h"
#include "velqa/engine/media/ReaderSamples.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>

namespace velqa
{

namespace
{

std::mutex& factoryLock()
{
    static std::mutex lock;
    return lock;
}

SampleMemoryReadWriterFromReader::PitchShifterFactory& pitchShifterFactory()
{
    static SampleMemoryReadWriterFromReader::PitchShifterFactory factory;
    return factory;
}

std::unique_ptr<SampleMemoryPitchShifter> makePitchShifter (int semitones, double rate, int blockSize)
{
    if (semitones == 0)
        return nullptr;
    const std::lock_guard<std::mutex> lock (factoryLock());
    if (! pitchShifterFactory())
        return nullptr;
    return pitchShifterFactory() (semitones, rate, blockSize);
}

std::unique_ptr<juce::AudioFormat> formatForText (const juce::String& text)
{
    if (text.endsWithIgnoreCase ("wav"))
        return std::make_unique<juce::WavAudioFormat>();
    if (text.endsWithIgnoreCase ("aif"))
        return std::make_unique<juce::AiffAudioFormat>();
    if (text.endsWithIgnoreCase ("ogg"))
        return std::make_unique<juce::OggVorbisAudioFormat>();
    if (text.endsWithIgnoreCase ("flac"))
        return std::make_unique<juce::FlacAudioFormat>();
    return nullptr;
}

} // namespace

//==============================================================================
SampleMemoryReadWriter::SampleMemoryReadWriter() : juce::AudioFormatReader (nullptr, "SampleMemoryReadWriter")
{
}

SampleMemoryReadWriter::~SampleMemoryReadWriter()
{
    stopWriting();
}

void SampleMemoryReadWriter::stopWriting()
{
    if (writingRegistered)
        SharedSampleMemoryWritingThread::removeItem (this);
    writingRegistered = false;
}

bool SampleMemoryReadWriter::startWriting (juce::OutputStream* stream, const juce::String& formatText, double rate,
                                           int channels, int bits, Completion done, void* userData)
{
    if (stream == nullptr || writingRegistered)
        return false;

    auto format = formatForText (formatText);
    if (format == nullptr)
        return false;

    std::unique_ptr<juce::AudioFormatWriter> made (
        format->createWriterFor (stream, rate, static_cast<unsigned int> (juce::jmax (1, channels)), bits, {}, 0));
    if (made == nullptr)
        return false;

    completion = done;
    completionUserData = userData;
    output = stream;
    written = 0;
    errorText.clear();
    writer = std::move (made);
    writingRegistered = true;
    SharedSampleMemoryWritingThread::addItem (this);
    return true;
}

bool SampleMemoryReadWriter::writeNextBlock()
{
    if (writer == nullptr)
        return false;

    if (written >= lengthInSamples)
    {
        // The file is complete (header written, closed) before anybody hears it is.
        writer.reset();
        output = nullptr;
        errorText.clear();
        if (completion != nullptr)
            completion (completionUserData, this, errorText);
        return false;
    }

    const int n = static_cast<int> (std::min<std::int64_t> (lengthInSamples - written, 65536));
    auto& from = readerForWriting != nullptr ? *readerForWriting : static_cast<juce::AudioFormatReader&> (*this);
    if (writer->writeFromAudioReader (from, written, n))
    {
        written += n;
        return true;
    }

    writer.reset();
    output = nullptr;
    errorText = "Error while writing.";
    if (completion != nullptr)
        completion (completionUserData, this, errorText);
    return false;
}

//==============================================================================
/** The deck's reader as the read path's reader source sees it: on the audio thread through the
    deck's lock-free read, elsewhere through its ordinary (blocking) read. */
class SampleMemoryReadWriterFromReader::SourceView : public juce::AudioFormatReader
{
public:
    explicit SourceView (ExtendedAudioFormatReader& reader) : juce::AudioFormatReader (nullptr, "SampleMemorySource"), deck (reader)
    {
        sampleRate = deck.sampleRate;
        lengthInSamples = deck.lengthInSamples;
        numChannels = deck.numChannels;
        bitsPerSample = deck.bitsPerSample;
        usesFloatingPointData = deck.usesFloatingPointData;
    }

    bool readSamples (int* const* destinations, int numDestinations, int destinationOffset, juce::int64 start,
                      int count) override
    {
        if (realtime)
            return deck.readFromAudioThread (destinations, numDestinations, destinationOffset, start, count);
        return deck.readSamples (destinations, numDestinations, destinationOffset, start, count);
    }

    bool realtime = false;

private:
    ExtendedAudioFormatReader& deck;
};

void SampleMemoryReadWriterFromReader::setPitchShifterFactory (PitchShifterFactory factory)
{
    const std::lock_guard<std::mutex> lock (factoryLock());
    pitchShifterFactory() = std::move (factory);
}

SampleMemoryReadWriterFromReader::SampleMemoryReadWriterFromReader (juce::AudioFormatReader* sourceReader,
                                                                    std::int64_t start, std::int64_t count,
                                                                    double targetRate, int shift)
    : sourceStart (start), sourceCount (count), semitones (shift), rate (targetRate)
{
    auto* deck = dynamic_cast<ExtendedAudioFormatReader*> (sourceReader);
    auto* manager = MediaFormatManager::getInstanceWithoutCreating();
    // The region is checked against the deck reader's length, never trusted as given.
    if (deck == nullptr || manager == nullptr || ! (deck->sampleRate > 0.0) || ! (rate > 0.0) || start < 0
        || count <= 0 || start > deck->lengthInSamples - count)
        return;

    const double ratio = rate / deck->sampleRate;
    const double length = std::round (ratio * static_cast<double> (count));
    const int channels = static_cast<int> (juce::jlimit (1u, 2u, deck->numChannels));
    if (! (length >= 1.0) || length > static_cast<double> (std::numeric_limits<int>::max()))
        return;

    auto buffer = std::make_unique<CachedAudioSampleBuffer> (channels, static_cast<int> (length));
    if (buffer->getNumSamples() != static_cast<int> (length) || buffer->getNumChannels() != channels)
        return;
    if (! manager->retainReader (deck))
        return;

    source = deck;
    sourceHeld = true;
    copy = std::move (buffer);
    targetStart = std::llround (ratio * static_cast<double> (start));

    sampleRate = rate;
    lengthInSamples = static_cast<juce::int64> (length);
    numChannels = static_cast<unsigned int> (channels);
    bitsPerSample = 32;
    usesFloatingPointData = true;

    countedBytes = static_cast<std::int64_t> (channels) * lengthInSamples * 2;
    MediaFormatManager::addCachedBytes (countedBytes);

    readView = std::make_unique<SourceView> (*source);
    readSource = std::make_unique<juce::AudioFormatReaderSource> (readView.get(), false);
    readResampler = std::make_unique<PositionableResamplingAudioSource> (readSource.get(), false, source->sampleRate);
    readResampler->prepareToPlay (readBlock, rate);
    readStretcher = makePitchShifter (semitones, rate, readBlock);
    readInput.setSize (2, juce::jmax (readBlock, readStretcher != nullptr ? readStretcher->getMaxInputFrames() : 0));
    readOutput.setSize (2, readBlock);

    SharedCachableLoadingThread::addItem (this);
    registered = true;
}

SampleMemoryReadWriterFromReader::~SampleMemoryReadWriterFromReader()
{
    stopWriting();
    if (registered)
        SharedCachableLoadingThread::removeItem (this);
    cancelPendingUpdate();

    if (loadResampler != nullptr)
        loadResampler->releaseResources();
    loadResampler.reset();
    loadSource.reset();
    loadStretcher.reset();
    giveSourceBack();

    if (countedBytes != 0)
        MediaFormatManager::addCachedBytes (-countedBytes);
}

void SampleMemoryReadWriterFromReader::giveSourceBack()
{
    {
        const juce::SpinLock::ScopedLockType lock (readPathLock);
        if (! sourceHeld.load())
            return;
        sourceHeld = false;
    }
    // Nobody can be on the read path any more: it is entered only while the source is held.
    readResampler.reset();
    readSource.reset();
    readView.reset();
    readStretcher.reset();
    if (auto* manager = MediaFormatManager::getInstanceWithoutCreating())
        manager->releaseReader (source);
    source = nullptr;
}

void SampleMemoryReadWriterFromReader::handleAsyncUpdate()
{
    giveSourceBack();
}

bool SampleMemoryReadWriterFromReader::isStillLoading() const noexcept
{
    return copy != nullptr && getLoadedCount() < lengthInSamples;
}

bool SampleMemoryReadWriterFromReader::loadNextBlock()
{
    // The loading thread may wait on the deck's reader, through the resampler the audio thread
    // also uses.
    const core::NotRealtimeScope loadingThread;
    const std::int64_t done = loaded.load (std::memory_order_relaxed);
    if (copy == nullptr)
        return false;

    if (done >= lengthInSamples)
    {
        if (loadResampler != nullptr)
            loadResampler->releaseResources();
        loadResampler.reset();
        loadSource.reset();
        loadStretcher.reset();
        triggerAsyncUpdate();
        return false;
    }

    if (loadResampler == nullptr)
    {
        loadStretcher = makePitchShifter (semitones, rate, shiftedLoadBlock);
        loadBlockSize = loadStretcher != nullptr ? shiftedLoadBlock : loadBlock;
        loadSource = std::make_unique<juce::AudioFormatReaderSource> (source, false);
        loadResampler = std::make_unique<PositionableResamplingAudioSource> (loadSource.get(), false, source->sampleRate);
        loadResampler->prepareToPlay (loadBlockSize, rate);
        loadResampler->setNextReadPosition (targetStart + done);
        loadOutput.setSize (2, loadBlockSize);
        loadInput.setSize (2, juce::jmax (loadBlockSize, loadStretcher != nullptr ? loadStretcher->getMaxInputFrames() : 0));
    }

    const int n = static_cast<int> (std::min<std::int64_t> (loadBlockSize, lengthInSamples - done));
    if (loadStretcher != nullptr)
    {
        const int wanted = juce::jmin (loadStretcher->framesNeeded (n), loadInput.getNumSamples());
        if (wanted > 0)
            loadResampler->getNextAudioBlock (juce::AudioSourceChannelInfo (&loadInput, 0, wanted));
        loadStretcher->process (loadInput.getArrayOfWritePointers(), juce::jmax (0, wanted),
                                loadOutput.getArrayOfWritePointers(), n);
    }
    else
    {
        // Repositioning restarts the resampler's filter, which would leave a seam in the copy
        // at every step: only a resampler that is elsewhere is moved.
        if (loadResampler->getNextReadPosition() != targetStart + done)
            loadResampler->setNextReadPosition (targetStart + done);
        loadResampler->getNextAudioBlock (juce::AudioSourceChannelInfo (&loadOutput, 0, n));
    }

    copy->writeFrom (loadOutput, static_cast<int> (done), n, 0);
    loaded.store (done + n, std::memory_order_release);
    return true;
}

bool SampleMemoryReadWriterFromReader::readUncopied (int* const* destinations, int numDestinations,
                                                     int destinationOffset, std::int64_t position, int count,
                                                     bool realtime) noexcept
{
    readView->realtime = realtime;
    // Consecutive reads continue without restarting the resampler's filter.
    if (readResampler->getNextReadPosition() != targetStart + position)
        readResampler->setNextReadPosition (targetStart + position);
    const int channels = static_cast<int> (numChannels);
    for (int done = 0; done < count;)
    {
        const int n = juce::jmin (readBlock, count - done);
        if (readStretcher != nullptr)
        {
            const int wanted = juce::jmin (readStretcher->framesNeeded (n), readInput.getNumSamples());
            if (wanted > 0)
                readResampler->getNextAudioBlock (juce::AudioSourceChannelInfo (&readInput, 0, wanted));
            readStretcher->process (readInput.getArrayOfWritePointers(), juce::jmax (0, wanted),
                                    readOutput.getArrayOfWritePointers(), n);
        }
        else
        {
            readResampler->getNextAudioBlock (juce::AudioSourceChannelInfo (&readOutput, 0, n));
        }

        for (int c = 0; c < numDestinations; ++c)
            if (destinations[c] != nullptr)
                std::copy_n (readOutput.getReadPointer (juce::jmin (c, channels - 1)), n,
                             reinterpret_cast<float*> (destinations[c] + destinationOffset + done));
        done += n;
    }
    sourceReads.fetch_add (1, std::memory_order_relaxed);
    return true;
}

namespace
{

template <typename Read>
bool readSampleMemory (const CachedAudioSampleBuffer* copy, std::int64_t length, std::int64_t available,
                       int* const* destinations, int numDestinations, int destinationOffset, std::int64_t start,
                       int count, Read&& readRest) noexcept
{
    if (count <= 0)
        return true;
    if (copy == nullptr)
    {
        zeroSampleRange (destinations, numDestinations, destinationOffset, count);
        return false;
    }

    zeroBeforeTrackStart (destinations, numDestinations, destinationOffset, start, count);
    if (count == 0)
        return true;

    const int copied = start <= available ? static_cast<int> (std::min<std::int64_t> (count, available - start)) : 0;
    // The decoders' own conversion, so that a sample reads the same from its copy as from the deck.
    const int channels = copy->getNumChannels();
    for (int c = 0; c < numDestinations && copied > 0; ++c)
    {
        if (destinations[c] == nullptr)
            continue;
        auto* out = reinterpret_cast<float*> (destinations[c] + destinationOffset);
        const short* in = copy->getChannel (std::min (c, channels - 1)) + start;
        for (int i = 0; i < copied; ++i)
            out[i] = in[i] >= 0 ? static_cast<float> (in[i]) * (1.0f / 32767.0f) : static_cast<float> (in[i]) * (1.0f / 32768.0f);
    }

    const std::int64_t position = start + copied;
    const int rest = count - copied;
    if (rest == 0)
        return true;
    if (position >= length)
    {
        zeroSampleRange (destinations, numDestinations, destinationOffset + copied, rest);
        return true;
    }

    const int inside = static_cast<int> (std::min<std::int64_t> (rest, length - position));
    zeroSampleRange (destinations, numDestinations, destinationOffset + copied + inside, rest - inside);
    if (readRest (destinationOffset + copied, position, inside))
        return true;
    zeroSampleRange (destinations, numDestinations, destinationOffset + copied, inside);
    return false;
}

} // namespace

bool SampleMemoryReadWriterFromReader::readFromMemory (int* const* destinations, int numDestinations,
                                                       int destinationOffset, std::int64_t start, int count) noexcept
{
    return readSampleMemory (copy.get(), lengthInSamples, getLoadedCount(), destinations, numDestinations,
                             destinationOffset, start, count, [&] (int offset, std::int64_t position, int n) noexcept {
                                 // A streamed deck would decode here: leave that part to the loader.
                                 const juce::SpinLock::ScopedTryLockType lock (readPathLock);
                                 if (! lock.isLocked() || ! sourceHeld.load() || ! source->isInMemory())
                                     return false;
                                 return readUncopied (destinations, numDestinations, offset, position, n, true);
                             });
}

bool SampleMemoryReadWriterFromReader::readSamples (int* const* destinations, int numDestinations,
                                                    int destinationOffset, juce::int64 start, int count)
{
    // Any thread but the audio thread reads here and may wait on the deck's reader, through
    // the resampler the audio thread also uses.
    const core::NotRealtimeScope readerThread;
    return readSampleMemory (copy.get(), lengthInSamples, getLoadedCount(), destinations, numDestinations,
                             destinationOffset, start, count, [&] (int offset, std::int64_t position, int n) noexcept {
                                 const juce::SpinLock::ScopedLockType lock (readPathLock);
                                 if (! sourceHeld.load())
                                     return false;
                                 return readUncopied (destinations, numDestinations, offset, position, n, false);
                             });
}

juce::Range<double> SampleMemoryReadWriterFromReader::getLoadedRange (bool& complete) const
{
    const auto done = getLoadedCount();
    complete = lengthInSamples > 0 && done >= lengthInSamples;
    if (lengthInSamples <= 0)
        return {};
    return { 0.0, static_cast<double> (done) / static_cast<double> (lengthInSamples) };
}

juce::Range<std::int64_t> SampleMemoryReadWriterFromReader::getLoadedSampleRange() const
{
    return { 0, getLoadedCount() };
}

std::int64_t SampleMemoryReadWriterFromReader::getCacheSize() const
{
    return lengthInSamples;
}

//==============================================================================
ExtendedSampleMemoryReadWriter::ExtendedSampleMemoryReadWriter (SampleMemoryReadWriter* memory)
    : ExtendedAudioFormatReader (memory, true, true, false)
{
    memory->setReaderForWriting (&getAsynchronousReader());
}

ExtendedSampleMemoryReadWriter::~ExtendedSampleMemoryReadWriter()
{
    getSampleMemory().stopWriting();
}

SampleMemoryReadWriter& ExtendedSampleMemoryReadWriter::getSampleMemory() const noexcept
{
    return *static_cast<SampleMemoryReadWriter*> (sourceReader);
}

juce::Range<double> ExtendedSampleMemoryReadWriter::getLoadedRange (bool& complete) const
{
    return getSampleMemory().getLoadedRange (complete);
}

juce::Range<std::int64_t> ExtendedSampleMemoryReadWriter::getLoadedSampleRange() const
{
    return getSampleMemory().getLoadedSampleRange();
}

std::int64_t ExtendedSampleMemoryReadWriter::getCacheSize() const
{
    return getSampleMemory().getCacheSize();
}

} // namespace velqa

#include "velqa/engine/player/TrackPreviewerAudioProcessor.h"

#include "velqa/engine/media/ExtendedAudioFormatReader.h"
#include "velqa/engine/media/MediaFormatManager.h"
#include "velqa/core/audio/PositionableResamplingAudioSource.h"
#include "velqa/engine/player/BidirectionalBufferingAudioSource.h"

#include <thread>

#include <cmath>

namespace velqa
{

namespace
{
constexpr double doubleEpsilon = 2.220446049250313e-16;

/** JUCE's reader source wraps a looping read once at most, leaving the rest of a request longer
    than the track unwritten: a track shorter than a read-ahead chunk would play once and then
    fall silent. This one reads up to the end of the track at a time, as often as it takes. */
class LoopingReaderSource : public juce::AudioFormatReaderSource
{
public:
    using juce::AudioFormatReaderSource::AudioFormatReaderSource;

    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) override
    {
        const auto length = getTotalLength();
        if (! isLooping() || length <= 0)
        {
            juce::AudioFormatReaderSource::getNextAudioBlock (info);
            return;
        }
        for (int done = 0; done < info.numSamples;)
        {
            const auto position = getNextReadPosition() % length;
            const int count = static_cast<int> (juce::jmin (static_cast<juce::int64> (info.numSamples - done), length - position));
            juce::AudioFormatReaderSource::getNextAudioBlock (juce::AudioSourceChannelInfo (info.buffer, info.startSample + done, count));
            done += count;
        }
    }
};
/** Plays a looping track through two read-ahead windows: the main one follows the play
    position, the head one stays at the track's start. At the track's end play goes on from the
    head window while the main one fetches around the start, then from the main one again, so
    that a wrap never waits for the read-ahead. */
class WrappingReads : public juce::PositionableAudioSource
{
public:
    WrappingReads (BidirectionalBufferingAudioSource& mainWindow, BidirectionalBufferingAudioSource& headWindow)
        : main (mainWindow), head (headWindow)
    {
    }

    void prepareToPlay (int block, double rate) override
    {
        main.prepareToPlay (block, rate);
        head.prepareToPlay (block, rate);
    }

    void releaseResources() override
    {
        main.releaseResources();
        head.releaseResources();
    }

    /** A seek: the main window goes there, the head window back to the start. */
    void setNextReadPosition (juce::int64 position) ZINDO_REALTIME override
    {
        main.setNextReadPosition (position);
        head.setNextReadPosition (0);
        onHead = false;
    }

    juce::int64 getNextReadPosition() const override { return main.getNextReadPosition(); }
    juce::int64 getTotalLength() const override { return main.getTotalLength(); }
    bool isLooping() const override { return true; }
    void setLooping (bool) override {}

    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) ZINDO_REALTIME override
    {
        const auto length = main.getTotalLength();
        if (length <= 0)
        {
            info.clearActiveBufferRegion();
            return;
        }
        for (int done = 0; done < info.numSamples;)
        {
            const auto position = main.getNextReadPosition() % length;
            const int count = static_cast<int> (juce::jmin (static_cast<juce::int64> (info.numSamples - done), length - position));
            const juce::AudioSourceChannelInfo part (info.buffer, info.startSample + done, count);
            if (onHead && main.holdsAroundPosition (0, count))
            {
                onHead = false;
                head.setNextReadPosition (0);
            }
            if (onHead)
            {
                head.setNextReadPosition (position);
                head.getNextAudioBlock (part);
                main.setNextReadPosition (position + count);
            }
            else
            {
                main.setNextReadPosition (position);
                main.getNextAudioBlock (part);
            }
            done += count;
            if (position + count >= length)
            {
                main.setNextReadPosition (0);
                onHead = true;
            }
        }
    }

private:
    BidirectionalBufferingAudioSource& main;
    BidirectionalBufferingAudioSource& head;
    bool onHead = false;
};
} // namespace

/** A track's sound on its way to the device: the reader's source, the read-ahead windows (filled
    by the decks' shared read-ahead thread), their wrap at the track's end and the lock-free
    resampler to the device rate. Made, prepared and deleted on the message thread; read by the audio thread. */
struct TrackPreviewerAudioProcessor::Chain
{
    Chain (juce::AudioFormatReaderSource& reader, double rate)
        : source (reader), readAhead (&reader, false, 2, readAheadSamples), headReadAhead (&reader, false, 2, readAheadSamples),
          wrapping (readAhead, headReadAhead), resampler (&wrapping, false, rate), sourceRate (rate)
    {
    }

    ~Chain()
    {
        if (prepared)
            resampler.releaseResources();
    }

    juce::AudioFormatReaderSource& source;
    BidirectionalBufferingAudioSource readAhead;
    BidirectionalBufferingAudioSource headReadAhead;
    WrappingReads wrapping;
    PositionableResamplingAudioSource resampler;
    double sourceRate;
    double deviceRate = 0.0;
    bool prepared = false;
};

TrackPreviewerAudioProcessor::TrackPreviewerAudioProcessor (const juce::String& location)
    : VelqaAudioProcessor ("trackPreviewer", 0, 2)
{
    // Declared so that the two notifications reach the listeners, which the base sends only for
    // parameters it knows.
    addParameter ("position", 0.0f);
    addParameter ("opened", 0.0f);
    workBuffer.setSize (2, 0);
    open (location, false);
    previewGainStage.addChangeListener (this);
    trackGainStage.addChangeListener (this);
}

TrackPreviewerAudioProcessor::~TrackPreviewerAudioProcessor()
{
    // A background open still under way would call back into a deleted processor.
    cancelPendingOpen();
    previewGainStage.removeChangeListener (this);
    trackGainStage.removeChangeListener (this);
    replaceChain (nullptr);
    releaseResources();
    delete readerSource;
    readerSource = nullptr;
    if (managedReader != nullptr)
        if (auto* manager = MediaFormatManager::getInstanceWithoutCreating())
            manager->releaseReader (managedReader);
    managedReader = nullptr;
}

void TrackPreviewerAudioProcessor::prepareChain (Chain& chain)
{
    if (deviceRate <= 0.0 || chain.prepared)
        return;
    chain.deviceRate = deviceRate;
    chain.resampler.prepareToPlay (juce::jmax (1, 2 * deviceBlock), deviceRate);
    chain.prepared = true;
}

void TrackPreviewerAudioProcessor::replaceChain (std::unique_ptr<Chain> chain)
{
    if (chain != nullptr)
        prepareChain (*chain);
    std::unique_ptr<Chain> former (liveChain.exchange (chain.release()));
    // A block that took the former chain before the exchange is still in it: it goes after.
    while (former != nullptr && audioInChain.load())
        std::this_thread::yield();
}

//==============================================================================
int TrackPreviewerAudioProcessor::open (const juce::String& location, bool isVideo)
{
    if (location.isEmpty())
    {
        currentLocation = {};
        return 0;
    }
    if (location == currentLocation)
        return 1;

    cancelPendingOpen();
    currentLocation = location;

    auto* manager = MediaFormatManager::getInstance();
    if (! MediaFormatManager::isRemoteLocation (location))
    {
        juce::AudioFormatReader* reader = nullptr;
        const juce::File file (location);
        if (manager != nullptr && juce::File::isAbsolutePath (location) && file.existsAsFile())
            reader = manager->openStreamedFileReader (file, isVideo);
        return installReader (reader) ? 1 : 0;
    }

    if (manager == nullptr)
        return installReader (nullptr) ? 1 : 0;
    manager->createPreviewReaderAsync (location, isVideo, &TrackPreviewerAudioProcessor::readerReady, this, asyncJob);
    openingAsync = true;
    return -1;
}

void TrackPreviewerAudioProcessor::cancelPendingOpen()
{
    if (! openingAsync)
        return;
    if (auto* manager = MediaFormatManager::getInstanceWithoutCreating())
        manager->cancelReaderRequest (asyncJob);
    asyncJob = 0;
    openingAsync = false;
}

void TrackPreviewerAudioProcessor::readerReady (void* self, juce::AudioFormatReader* reader, int)
{
    auto& previewer = *static_cast<TrackPreviewerAudioProcessor*> (self);
    previewer.openingAsync = false;
    previewer.asyncJob = 0;
    const bool installed = previewer.installReader (reader);
    previewer.sendParamChangeMessageToListeners (openedNotification, installed ? 1.0f : 0.0f);
}

bool TrackPreviewerAudioProcessor::installReader (juce::AudioFormatReader* reader)
{
    auto* oldSource = readerSource;
    auto* oldManaged = managedReader;
    auto* manager = MediaFormatManager::getInstanceWithoutCreating();

    juce::AudioFormatReaderSource* newSource = nullptr;
    ExtendedAudioFormatReader* newManaged = nullptr;
    if (reader != nullptr && reader->lengthInSamples > 0)
    {
        newManaged = dynamic_cast<ExtendedAudioFormatReader*> (reader);
        newSource = new LoopingReaderSource (reader, newManaged == nullptr);
        newSource->setLooping (true);
        replaceChain (std::make_unique<Chain> (*newSource, reader->sampleRate));
    }
    else
    {
        // An empty reader is given back like any other.
        if (reader != nullptr)
        {
            if (manager != nullptr && dynamic_cast<ExtendedAudioFormatReader*> (reader) != nullptr)
                manager->releaseReader (reader);
            else
                delete reader;
        }
        replaceChain (nullptr);
    }
    readerSource = newSource;
    managedReader = newManaged;
    refreshTotalLength();
    broadcastChange();

    // The audio thread no longer reads the former source: it can go.
    if (oldManaged != nullptr && manager != nullptr)
        manager->releaseReader (oldManaged);
    delete oldSource;
    return newSource != nullptr;
}

void TrackPreviewerAudioProcessor::refreshTotalLength()
{
    // In device samples: a new rate changes the length.
    const auto* chain = liveChain.load();
    if (readerSource == nullptr || chain == nullptr)
    {
        totalLength.store (0);
        return;
    }
    const double perDevice = deviceRate > 0.0 ? chain->sourceRate / deviceRate : 1.0;
    totalLength.store (static_cast<std::int64_t> (static_cast<double> (readerSource->getTotalLength()) / perDevice));
}

//==============================================================================
void TrackPreviewerAudioProcessor::play()
{
    const auto length = totalLength.load();
    pendingSeek.store (static_cast<std::int64_t> (static_cast<double> (length) * positionFraction.load() + 0.5));
    playRequested.store (true);
    broadcastChange();
}

void TrackPreviewerAudioProcessor::stop()
{
    playRequested.store (false);
    broadcastChange();
}

void TrackPreviewerAudioProcessor::close()
{
    cancelPendingOpen();
    playRequested.store (false);
    replaceChain (nullptr);
    delete readerSource;
    readerSource = nullptr;
    currentLocation = {};
    if (managedReader != nullptr)
        if (auto* manager = MediaFormatManager::getInstanceWithoutCreating())
            manager->releaseReader (managedReader);
    managedReader = nullptr;
    totalLength.store (0);
}

void TrackPreviewerAudioProcessor::setPosition (double fraction)
{
    double wrapped = std::fmod (fraction, 1.0);
    if (! std::isfinite (wrapped))
        wrapped = 0.0;
    positionFraction.store (wrapped);
    pendingSeek.store (std::llround (static_cast<double> (totalLength.load()) * wrapped));
}

void TrackPreviewerAudioProcessor::setPreviewGain (float normalised)
{
    previewGainStage.setNormalisedGain (normalised);
}

void TrackPreviewerAudioProcessor::setTrackGain (double decibels)
{
    float minimum = 0.0f, maximum = 0.0f;
    trackGainStage.getRange (minimum, maximum);
    const double linear = std::pow (10.0, decibels / 20.0);
    trackGainStage.setNormalisedGain (static_cast<float> ((linear - minimum) / (maximum - minimum)));
}

void TrackPreviewerAudioProcessor::setMuted (bool muted)
{
    muteStage.setMuted (muted);
}

void TrackPreviewerAudioProcessor::setMeterComponent (VuMeterView* view)
{
    levelMeter.setView (view);
}

void TrackPreviewerAudioProcessor::changeListenerCallback (juce::ChangeBroadcaster*)
{
    broadcastChange();
}

//==============================================================================
void TrackPreviewerAudioProcessor::prepareToPlay (double sampleRate, int blockSize)
{
    deviceRate = sampleRate;
    deviceBlock = blockSize;
    if (auto* chain = liveChain.load(); chain != nullptr && (! chain->prepared || chain->deviceRate != sampleRate))
    {
        if (chain->prepared)
            chain->resampler.releaseResources();
        chain->prepared = false;
        prepareChain (*chain);
    }
    previewGainStage.prepareToPlay (sampleRate, blockSize);
    trackGainStage.prepareToPlay (sampleRate, blockSize);
    capacity = 2 * juce::jmax (1, blockSize);
    workBuffer.setSize (2, capacity, false, true, false);
    levelMeter.prepareToPlay (sampleRate, blockSize);
    muteStage.prepareToPlay (sampleRate, blockSize);
    refreshTotalLength();
}

void TrackPreviewerAudioProcessor::releaseResources()
{
    previewGainStage.releaseResources();
    trackGainStage.releaseResources();
    muteStage.releaseResources();
    levelMeter.releaseResources();
}

void TrackPreviewerAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) ZINDO_REALTIME
{
    const int total = buffer.getNumSamples();
    if (capacity <= 0 || buffer.getNumChannels() < 2)
        return;

    // In the chain from before the pointer is read until the block is done with it.
    audioInChain.store (true);
    auto* chain = liveChain.load();
    if (chain != nullptr && ! chain->prepared)
        chain = nullptr;

    if (const auto seek = pendingSeek.exchange (-1); seek >= 0 && chain != nullptr)
    {
        chain->resampler.setNextReadPosition (seek);
    }

    for (int offset = 0; offset < total; offset += capacity)
        renderChunk (buffer, offset, juce::jmin (capacity, total - offset), chain);

    if (chain != nullptr && playRequested.load())
    {
        const auto length = chain->source.getTotalLength();
        const auto next = chain->wrapping.getNextReadPosition();
        positionFraction.store (length > 0 ? static_cast<double> (next % length) / static_cast<double> (length) : 0.0,
                                std::memory_order_relaxed);
    }
    audioInChain.store (false);

    const double position = positionFraction.load (std::memory_order_relaxed);
    if (std::abs (position - publishedPosition) > doubleEpsilon)
    {
        publishedPosition = position;
        sendParamChangeMessageToListeners (positionNotification, static_cast<float> (position));
    }
}

void TrackPreviewerAudioProcessor::renderChunk (juce::AudioBuffer<float>& buffer, int offset, int count, Chain* chain) ZINDO_REALTIME
{
    workBuffer.setSize (2, count, false, false, true);
    // A stop fades the last chunk out, as JUCE's transport did; a start starts at once.
    const float target = playRequested.load() && chain != nullptr ? 1.0f : 0.0f;
    if (target > 0.0f)
        transportGain = target;
    if (chain != nullptr && (transportGain > 0.0f || target > 0.0f))
    {
        chain->resampler.getNextAudioBlock (juce::AudioSourceChannelInfo (&workBuffer, 0, count));
        if (transportGain != target)
            for (int c = 0; c < 2; ++c)
                workBuffer.applyGainRamp (c, 0, count, transportGain, target);
    }
    else
    {
        workBuffer.clear();
    }
    transportGain = target;

    previewGainStage.processBlock (workBuffer, noMidi);
    trackGainStage.processBlock (workBuffer, noMidi);
    muteStage.processBlock (workBuffer, noMidi);
    levelMeter.processBlock (workBuffer, noMidi);

    buffer.addFrom (0, offset, workBuffer, 0, 0, count);
    buffer.addFrom (1, offset, workBuffer, 1, 0, count);
}

} // namespace velqa

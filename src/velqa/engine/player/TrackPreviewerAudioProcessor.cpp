#include "velqa/engine/player/TrackPreviewerAudioProcessor.h"

#include "velqa/engine/media/ExtendedAudioFormatReader.h"
#include "velqa/engine/media/MediaFormatManager.h"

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
} // namespace

TrackPreviewerAudioProcessor::TrackPreviewerAudioProcessor (const juce::String& location)
    : VelqaAudioProcessor ("trackPreviewer", 0, 2)
{
    // Declared so that the two notifications reach the listeners, which the base sends only for
    // parameters it knows.
    addParameter ("position", 0.0f);
    addParameter ("opened", 0.0f);
    readAheadThread.startThread (juce::Thread::Priority::normal);
    workBuffer.setSize (2, 0);
    open (location, false);
    transport.addChangeListener (this);
    previewGainStage.addChangeListener (this);
    trackGainStage.addChangeListener (this);
}

TrackPreviewerAudioProcessor::~TrackPreviewerAudioProcessor()
{
    // A background open still under way would call back into a deleted processor.
    cancelPendingOpen();
    transport.removeChangeListener (this);
    previewGainStage.removeChangeListener (this);
    trackGainStage.removeChangeListener (this);
    transport.setSource (nullptr);
    releaseResources();
    delete readerSource;
    readerSource = nullptr;
    if (managedReader != nullptr)
        if (auto* manager = MediaFormatManager::getInstanceWithoutCreating())
            manager->releaseReader (managedReader);
    managedReader = nullptr;
    readAheadThread.stopThread (2000);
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
        transport.setSource (newSource, readAheadSamples, &readAheadThread, reader->sampleRate, 2);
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
        transport.setSource (nullptr);
    }
    readerSource = newSource;
    managedReader = newManaged;
    refreshTotalLength();

    // The transport no longer reads the former source: it can go.
    if (oldManaged != nullptr && manager != nullptr)
        manager->releaseReader (oldManaged);
    delete oldSource;
    return newSource != nullptr;
}

void TrackPreviewerAudioProcessor::refreshTotalLength()
{
    totalLength.store (readerSource != nullptr ? transport.getTotalLength() : 0);
}

//==============================================================================
void TrackPreviewerAudioProcessor::play()
{
    const auto length = totalLength.load();
    transport.setNextReadPosition (static_cast<juce::int64> (static_cast<double> (length) * positionFraction.load() + 0.5));
    playRequested.store (true);
    transport.start();
}

void TrackPreviewerAudioProcessor::stop()
{
    playRequested.store (false);
    transport.stop();
}

void TrackPreviewerAudioProcessor::close()
{
    cancelPendingOpen();
    playRequested.store (false);
    transport.stop();
    transport.setSource (nullptr);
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
    const auto target = static_cast<int> (std::lround (static_cast<double> (totalLength.load()) * wrapped));
    transport.setNextReadPosition (static_cast<juce::int64> (target));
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
    transport.prepareToPlay (blockSize, sampleRate);
    previewGainStage.prepareToPlay (sampleRate, blockSize);
    trackGainStage.prepareToPlay (sampleRate, blockSize);
    capacity = 2 * juce::jmax (1, blockSize);
    workBuffer.setSize (2, capacity, false, true, false);
    levelMeter.prepareToPlay (sampleRate, blockSize);
    muteStage.prepareToPlay (sampleRate, blockSize);
    // The transport counts in device samples: a new rate changes the length.
    refreshTotalLength();
}

void TrackPreviewerAudioProcessor::releaseResources()
{
    transport.releaseResources();
    previewGainStage.releaseResources();
    trackGainStage.releaseResources();
    muteStage.releaseResources();
    levelMeter.releaseResources();
}

void TrackPreviewerAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) ZINDO_REALTIME
{
    // The transport is started and stopped by play and stop alone: its stop waits for the
    // audio thread and its start and stop post change messages, neither of which may happen here.
    const int total = buffer.getNumSamples();
    if (capacity <= 0 || buffer.getNumChannels() < 2)
        return;
    for (int offset = 0; offset < total; offset += capacity)
        renderChunk (buffer, offset, juce::jmin (capacity, total - offset));

    const auto length = totalLength.load (std::memory_order_relaxed);
    if (transport.isPlaying())
    {
        // The JUCE transport guards its source with a lock of its own that only a source swap
        // holds, briefly.
        core::NotRealtimeScope transportLock;
        const auto next = transport.getNextReadPosition();
        positionFraction.store (length > 0 ? static_cast<double> (next) / static_cast<double> (length) : 0.0,
                                std::memory_order_relaxed);
    }
    const double position = positionFraction.load (std::memory_order_relaxed);
    if (std::abs (position - publishedPosition) > doubleEpsilon)
    {
        publishedPosition = position;
        sendParamChangeMessageToListeners (positionNotification, static_cast<float> (position));
    }
}

void TrackPreviewerAudioProcessor::renderChunk (juce::AudioBuffer<float>& buffer, int offset, int count) ZINDO_REALTIME
{
    workBuffer.setSize (2, count, false, false, true);
    {
        // See processBlock: the transport's own lock, and the read-ahead buffer's.
        core::NotRealtimeScope transportLock;
        transport.getNextAudioBlock (juce::AudioSourceChannelInfo (&workBuffer, 0, count));
    }

    previewGainStage.processBlock (workBuffer, noMidi);
    trackGainStage.processBlock (workBuffer, noMidi);
    muteStage.processBlock (workBuffer, noMidi);
    levelMeter.processBlock (workBuffer, noMidi);

    buffer.addFrom (0, offset, workBuffer, 0, 0, count);
    buffer.addFrom (1, offset, workBuffer, 1, 0, count);
}

} // namespace velqa

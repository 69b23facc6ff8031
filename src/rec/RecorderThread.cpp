#include "rec/RecorderThread.h"

#include "trace/Traces.h"

#include <cmath>

namespace rec
{
namespace
{

juce::CriticalSection& instanceLock()
{
    static juce::CriticalSection lock;
    return lock;
}

RecorderThread* instance = nullptr;

struct ChannelInfo
{
    const char* tag;
    int writerIndex;
    int bit;
    const char* suffix;
};

// The order in which a start opens files: the decks, the auxiliary input, then the mix.
const ChannelInfo openingOrder[] = {
    { "A", 0, 1, " Channel A" },  { "B", 1, 2, " Channel B" },  { "C", 3, 8, " Channel C" },
    { "D", 4, 16, " Channel D" }, { "aux", 5, 32, " Aux Input" }, { "mix", 2, 4, " Master Mix" },
};

constexpr int masterMixBit = 4;

juce::int64 bytesFreeOnVolume (const juce::File& folder)
{
    return folder.getBytesFreeOnVolume();
}

int toSixteenBitWord (float sample) noexcept
{
    const auto scaled = juce::jlimit (-32767.0, 32767.0, static_cast<double> (sample) * 32767.0);
    return static_cast<int> (std::lrint (scaled)) * 65536;
}

} // namespace

//==============================================================================
RecorderThread::RecorderThread()
    : BufferingAudioSinkThread ("Recorder", juce::Thread::Priority::normal, blockSize, ringSize, numChannels),
      baseFolder (juce::File::getSpecialLocation (juce::File::userMusicDirectory).getChildFile ("Zindo")),
      freeSpaceQuery (bytesFreeOnVolume)
{
    external[4].store (true);
    converted[0].resize (blockSize);
    converted[1].resize (blockSize);
    freeSpace.store (freeSpaceQuery (baseFolder) - 1024);
}

RecorderThread::~RecorderThread()
{
    signalThreadShouldExit();
    notify();
    waitForThreadToExit (-1);

    {
        const juce::ScopedLock sl (writersLock);
        format.reset();
    }

    closeAllOutputs();
    SharedAsynchronousOutputStreamThread::deleteInstance();

    const juce::ScopedLock sl (instanceLock());

    if (instance == this)
        instance = nullptr;
}

RecorderThread* RecorderThread::getInstance()
{
    const juce::ScopedLock sl (instanceLock());

    if (instance == nullptr)
        instance = new RecorderThread();

    return instance;
}

RecorderThread* RecorderThread::getInstanceWithoutCreating()
{
    const juce::ScopedLock sl (instanceLock());
    return instance;
}

void RecorderThread::deleteInstance()
{
    RecorderThread* doomed = nullptr;

    {
        const juce::ScopedLock sl (instanceLock());
        std::swap (doomed, instance);
    }

    delete doomed;
}

//==============================================================================
bool RecorderThread::startWriting (std::unique_ptr<juce::AudioFormat> newFormat, int requested)
{
    juce::String extension;

    {
        const juce::ScopedLock sl (writersLock);

        if (newFormat != nullptr)
            format = std::move (newFormat);
        else if (format == nullptr)
            format = std::make_unique<juce::WavAudioFormat>();

        extension = format->getFileExtensions()[0];
    }

    const auto folder = getBaseFolder();

    if (! folder.createDirectory().wasOk() || ! folder.isDirectory())
        return false;

    NamingDescriptor descriptor;

    {
        const juce::ScopedLock sl (settingsLock);
        naming.folder = folder;
        naming.extension = extension;
        descriptor = naming;
    }

    if (inputs == 0)
    {
        const juce::ScopedLock sl (writersLock);
        failedFiles.clear();
        continuations.clear();
    }

    const auto now = juce::Time::getCurrentTime();
    const juce::StringPairArray metadata;
    bool failed = false;

    for (const auto& channel : openingOrder)
    {
        const bool wanted = (requested & channel.bit) != 0;
        const bool current = (inputs & channel.bit) != 0;

        if (wanted && ! current)
        {
            descriptor.suffix = channel.suffix;
            const auto file = makeRecordingFileFromDescriptor (descriptor, now, metadata);
            auto stream = std::make_unique<juce::FileOutputStream> (file, 0x8000);

            if (! stream->openedOk())
            {
                trace::trace (trace::here(), "Cannot open the recording file " + file.getFullPathName());
                failed = true;
                continue;
            }

            auto output = std::make_unique<RecordingOutput>();
            output->tag = channel.tag;
            output->writerIndex = channel.writerIndex;
            output->file = file;
            output->stream = std::move (stream);

            const juce::ScopedLock sl (writersLock);
            outputs[static_cast<size_t> (channel.writerIndex)].push_back (std::move (output));
            filePaths[static_cast<size_t> (channel.writerIndex)] = file.getFullPathName();
        }
        else if (! wanted && current)
        {
            closeOutputs (channel.writerIndex);
        }
    }

    inputs = requested;
    if (failed || requested == 0)
        return false;

    // The ring takes its memory for the recording only (a running thread has it already).
    if (! isThreadRunning())
        setRoom (true);
    return true;
}

void RecorderThread::setPaused (bool shouldPause)
{
    if (paused.exchange (shouldPause) != shouldPause)
        sendChangeMessage();
}

void RecorderThread::setPausedFromThread (bool shouldPause)
{
    setPaused (shouldPause);
}

void RecorderThread::resumeNow()
{
    // Not tied to the sink being active: after an earlier recording closed its outputs, the
    // sink is inactive until its next block, and a playing deck must still start the new one.
    if (autoStart.load() && ! isTriggered())
    {
        setPaused (false);
        setTriggered (true);
    }
}

void RecorderThread::closeOutputsLocked (std::vector<std::unique_ptr<RecordingOutput>>& list)
{
    for (auto it = list.rbegin(); it != list.rend(); ++it)
    {
        auto& output = **it;

        if (output.writer == nullptr)
        {
            // Nothing was ever written: no empty file stays behind.
            output.stream.reset();

            if (output.file.existsAsFile() && output.file.getSize() == 0)
                output.file.deleteFile();
        }

        // Completes the file, then deletes the asynchronous stream, which writes out what it
        // still holds, and with it the file stream.
        output.writer.reset();
        output.asyncStream = nullptr;
        noteFailure (output);
    }

    list.clear();
}

void RecorderThread::closeOutputs (int writerIndex)
{
    if (! juce::isPositiveAndBelow (writerIndex, numWriters))
        return;

    const juce::ScopedLock sl (writersLock);
    closeOutputsLocked (outputs[static_cast<size_t> (writerIndex)]);
    filePaths[static_cast<size_t> (writerIndex)] = {};
}

void RecorderThread::closeAllOutputs()
{
    {
        const juce::ScopedLock sl (writersLock);

        for (int i = 0; i < numWriters; ++i)
        {
            closeOutputsLocked (outputs[static_cast<size_t> (i)]);
            filePaths[static_cast<size_t> (i)] = {};
        }

    }

    recordedSamples.store (0);
    elapsed.store (0.0);
    setActive (false);

    if (! isThreadRunning())
        setRoom (false);
    paused.store (false);
    inputs = 0;
}

void RecorderThread::stopAndDrain()
{
    setAccepting (false);
    signalThreadShouldExit();
    notify();
    waitForThreadToExit (-1);
    drain();
}

void RecorderThread::finishOnThread()
{
    finished.store (false);
    finishRequested.store (true);
    setAccepting (false);
    signalThreadShouldExit();
    notify();
}

void RecorderThread::threadEnding()
{
    if (! finishRequested.load())
        return;

    drain();

    {
        // Completing a file writes out its queue: the disk is waited for here, not by the user.
        const juce::ScopedLock sl (writersLock);

        for (auto& list : outputs)
            closeOutputsLocked (list);
    }

    finished.store (true);
    sendChangeMessage();
}

void RecorderThread::beginTaking()
{
    jassert (! isThreadRunning());
    finishRequested.store (false);
    finished.store (false);
    discardWaiting();
    // Blocks the full ring refused while nothing recorded are no loss of this recording.
    tracedDrops = getDroppedBlocks();
    setTriggered (false);
    // What the ring dropped before (full, with nobody recording) is not this recording's loss.
    dropsBeforeTaking.store (getDroppedBlocks());
    tracedDrops = dropsBeforeTaking.load();
    setRoom (true);
    setAccepting (true);
}

juce::StringArray RecorderThread::getFilePaths() const
{
    const juce::ScopedLock sl (writersLock);
    juce::StringArray paths;

    for (const auto& path : filePaths)
        paths.add (path);

    return paths;
}

std::vector<RecorderThread::Continuation> RecorderThread::getContinuations() const
{
    const juce::ScopedLock sl (writersLock);
    return continuations;
}

juce::StringArray RecorderThread::getFailedFiles() const
{
    const juce::ScopedLock sl (writersLock);
    return failedFiles;
}

void RecorderThread::setFormat (std::unique_ptr<juce::AudioFormat> newFormat)
{
    const juce::ScopedLock sl (writersLock);
    format = std::move (newFormat);
}

void RecorderThread::setExternal (const juce::String& channel, bool isExternal)
{
    const juce::StringArray names { "A", "B", "C", "D", "aux" };
    const int index = names.indexOf (channel);

    if (index >= 0)
        external[static_cast<size_t> (index)].store (isExternal);
}

void RecorderThread::setBaseFolder (const juce::File& folder)
{
    const juce::ScopedLock sl (settingsLock);
    baseFolder = folder;
}

juce::File RecorderThread::getBaseFolder() const
{
    const juce::ScopedLock sl (settingsLock);
    return baseFolder;
}

void RecorderThread::setNamingPattern (const juce::String& pattern)
{
    const juce::ScopedLock sl (settingsLock);
    naming.pattern = pattern;
}

juce::String RecorderThread::getNamingPattern() const
{
    const juce::ScopedLock sl (settingsLock);
    return naming.pattern;
}

void RecorderThread::setFreeSpaceQuery (FreeSpaceQuery query)
{
    jassert (! isThreadRunning());
    freeSpaceQuery = query != nullptr ? std::move (query) : FreeSpaceQuery (bytesFreeOnVolume);
}

//==============================================================================
int RecorderThread::slotOfChannel (int recorderChannel) const
{
    const auto selection = getRecordChannels();

    if (((selection >> recorderChannel) & 1u) == 0)
        return -1;

    int slot = 0;

    for (int ch = 0; ch < recorderChannel; ++ch)
        slot += static_cast<int> ((selection >> ch) & 1u);

    return slot;
}

void RecorderThread::processBufferedBlock (const juce::AudioBuffer<float>& block, int numSamples)
{
    recordLoop (block, numSamples);
}

bool RecorderThread::blockTriggers (const juce::AudioBuffer<float>& block, int numSamples) const
{
    struct Trigger { int external; int pair; int bit; };
    static constexpr Trigger triggers[] = { { 0, 0, 1 }, { 1, 1, 2 }, { 2, 3, 8 }, { 3, 4, 16 }, { 4, 5, 32 } };

    for (const auto& trigger : triggers)
    {
        if (! external[static_cast<size_t> (trigger.external)].load())
            continue;

        if ((inputs & (trigger.bit | masterMixBit)) == 0)
            continue;

        for (int side = 0; side < 2; ++side)
        {
            const int slot = slotOfChannel (2 * trigger.pair + side);

            if (slot < 0)
                continue;

            const auto range = juce::FloatVectorOperations::findMinAndMax (block.getReadPointer (slot), numSamples);

            if (juce::jmax (std::abs (range.getStart()), std::abs (range.getEnd())) > 0.00001f)
                return true;
        }
    }

    return false;
}

void RecorderThread::createWriter (RecordingOutput& output)
{
    if (format == nullptr)
        format = std::make_unique<juce::WavAudioFormat>();

    auto* async = new AsynchronousOutputStream (output.stream.release(), true);
    output.asyncStream = async;
    output.writeFailed = async->getFailureFlag();

    const int qualityIndex = juce::jmax (0, qualityNumber.load() - 1);
    output.writer.reset (format->createWriterFor (async, sampleRate.load(), 2, 16, {}, qualityIndex));

    if (output.writer == nullptr)
    {
        trace::trace (trace::here(), "No writer for the recording file " + output.file.getFullPathName());
        output.asyncStream = nullptr;
        output.writeFailed.reset();
        delete async;
    }
}

bool RecorderThread::noteFailure (RecordingOutput& output)
{
    if (output.failureReported || output.writeFailed == nullptr || ! output.writeFailed->load())
        return false;

    output.failureReported = true;
    failedFiles.add (output.file.getFullPathName());
    trace::trace (trace::here(), "Writing the recording file failed: " + output.file.getFullPathName());
    return true;
}

bool RecorderThread::continueInNextFile (RecordingOutput& full, std::unique_ptr<RecordingOutput>& replaced,
                                         const int** words, int numSamples)
{
    const ChannelInfo* channel = nullptr;

    for (const auto& info : openingOrder)
        if (info.writerIndex == full.writerIndex)
            channel = &info;

    if (channel == nullptr)
        return false;

    NamingDescriptor descriptor;

    {
        const juce::ScopedLock sl (settingsLock);
        descriptor = naming;
    }

    descriptor.suffix = channel->suffix;

    // Completed before the next one is named, so that the name sees it and takes the next free one.
    full.writer.reset();
    full.asyncStream = nullptr;

    if (noteFailure (full))
        return false;

    const auto file = makeRecordingFileFromDescriptor (descriptor, juce::Time::getCurrentTime(), {});
    auto stream = std::make_unique<juce::FileOutputStream> (file, 0x8000);

    if (! stream->openedOk())
    {
        trace::trace (trace::here(), "Cannot open the next recording file " + file.getFullPathName());
        failedFiles.add (full.file.getFullPathName());
        return false;
    }

    auto next = std::make_unique<RecordingOutput>();
    next->tag = full.tag;
    next->writerIndex = full.writerIndex;
    next->file = file;
    next->stream = std::move (stream);
    createWriter (*next);

    if (next->writer != nullptr)
        next->writer->write (words, numSamples);

    trace::trace (trace::here(), "The recording file " + full.file.getFullPathName() + " is full; the recording goes on in "
                                     + file.getFullPathName());
    continuations.push_back ({ full.file.getFullPathName(), file.getFullPathName() });
    filePaths[static_cast<size_t> (full.writerIndex)] = file.getFullPathName();
    replaced = std::move (next);
    return true;
}

void RecorderThread::recordLoop (const juce::AudioBuffer<float>& block, int numSamples)
{
    setActive (true);

    // The audio thread only counts what it had to drop; the trace is written here, and only
    // while a file is written: a ring that filled while nobody recorded lost nothing (its
    // contents still pass through here when the recorder is drained at its end).
    if (const int dropped = getDroppedBlocks(); dropped != tracedDrops)
    {
        bool writing = false;

        {
            const juce::ScopedLock sl (writersLock);

            for (const auto& list : outputs)
                writing = writing || ! list.empty();
        }

        if (writing)
            trace::trace (trace::here(), "Recording: " + juce::String (dropped - tracedDrops)
                                             + " audio blocks lost (the ring was full or being set up)");
        tracedDrops = dropped;
    }

    if (autoStart.load() && ! isTriggered())
    {
        setPausedFromThread (true);

        if (! blockTriggers (block, numSamples))
            return;

        setPausedFromThread (false);
        setTriggered (true);
    }

    bool newFailure = false, newContinuation = false;

    {
        const juce::ScopedLock sl (writersLock);

        for (int pair = 0; pair < numWriters; ++pair)
        {
            auto& list = outputs[static_cast<size_t> (pair)];

            if (list.empty())
                continue;

            const int left = slotOfChannel (2 * pair);
            const int right = slotOfChannel (2 * pair + 1);

            // A channel the callback does not deliver is never read.
            if (left < 0 || right < 0 || left >= block.getNumChannels() || right >= block.getNumChannels())
                continue;

            auto& first = *list.front();

            if (first.writer == nullptr && first.stream != nullptr)
                createWriter (first);

            if (first.writer == nullptr)
                continue;

            const float* sources[2] = { block.getReadPointer (left), block.getReadPointer (right) };

            for (int side = 0; side < 2; ++side)
                for (int i = 0; i < numSamples; ++i)
                    converted[side][static_cast<size_t> (i)] = toSixteenBitWord (sources[side][i]);

            if (! paused.load())
            {
                const int* words[3] = { converted[0].data(), converted[1].data(), nullptr };
                const auto refreshAfter = static_cast<juce::int64> (headerRefreshSeconds * sampleRate.load());

                for (auto& output : list)
                {
                    if (output->writer == nullptr)
                        continue;

                    if (! output->writer->write (words, numSamples))
                    {
                        // Refused with the disk still taking bytes: the format cannot grow the
                        // file any further (a failed disk is noted below instead).
                        if (output->writeFailed == nullptr || ! output->writeFailed->load())
                            newContinuation = continueInNextFile (*output, output, words, numSamples) || newContinuation;

                        continue;
                    }

                    output->samplesSinceHeader += numSamples;

                    // The header rewrite is queued like any write: the disk is not waited for.
                    if (output->samplesSinceHeader >= refreshAfter)
                    {
                        output->writer->flush();
                        output->samplesSinceHeader = 0;
                    }
                }
            }

            for (auto& output : list)
                newFailure = noteFailure (*output) || newFailure;
        }
    }

    if (! paused.load())
    {
        recordedSamples.fetch_add (numSamples);
        elapsed.store (static_cast<double> (recordedSamples.load()) / sampleRate.load());
    }

    if (newFailure)
    {
        setPausedFromThread (true);
        sendChangeMessage();
    }
    else if (newContinuation)
    {
        sendChangeMessage();
    }

    freeSpace.store (freeSpaceQuery (getBaseFolder()) - 1024);

    if (freeSpace.load() < minimumFreeSpace)
    {
        setPausedFromThread (true);
        sendChangeMessage();
    }
}

//==============================================================================
RecorderCallback::RecorderCallback (RecorderThread& recorderThread) : thread (recorderThread)
{
}

void RecorderCallback::audioDeviceIOCallbackWithContext (const float* const* inputs, int numInputs, float* const*, int,
                                                         int numSamples, const juce::AudioIODeviceCallbackContext&) ZINDO_REALTIME
{
    // Every block is kept: the session may call several times within one millisecond.
    thread.pushBlock (inputs, numInputs, numSamples);

    if (! thread.isPaused())
        recordedSamples.fetch_add (numSamples, std::memory_order_relaxed);
}

void RecorderCallback::audioDeviceAboutToStart (juce::AudioIODevice* device)
{
    if (device == nullptr)
    {
        audioDeviceStopped();
        return;
    }

    prepare (device->getCurrentSampleRate());
}

void RecorderCallback::prepare (double deviceSampleRate)
{
    thread.prepare (deviceSampleRate);
    sampleRate.store (thread.getSampleRate(), std::memory_order_relaxed);
    recordedSamples.store (0, std::memory_order_relaxed);
}

void RecorderCallback::audioDeviceStopped()
{
    thread.audioDeviceStopped();
}

} // namespace rec

#include "velqa/engine/media/ReaderJobs.h"

#include "remote_media/ServiceManager.h"
#include "velqa/engine/media/ExtendedAudioFormatReader.h"
#include "velqa/engine/media/SilentAudioReader.h"

namespace velqa
{

//==============================================================================
ReaderPool::~ReaderPool()
{
    stopTimer();
    shutDown (1000);
}

void ReaderPool::addJob (juce::ThreadPoolJob* job)
{
    {
        const std::lock_guard<std::mutex> held (lock);
        if (pool == nullptr)
            pool = std::make_unique<juce::ThreadPool> (1);
        pool->addJob (job, true);
    }
    startTimer (1000);
}

bool ReaderPool::removeWaitingJob (juce::ThreadPoolJob* job)
{
    const std::lock_guard<std::mutex> held (lock);
    if (pool == nullptr || job->isRunning())
        return false;
    return pool->removeJob (job, false, 0);
}

void ReaderPool::jobFinished()
{
    lastFinished.store (juce::Time::getMillisecondCounter());
}

void ReaderPool::shutDown (int timeoutMs)
{
    std::unique_ptr<juce::ThreadPool> stopping;
    {
        const std::lock_guard<std::mutex> held (lock);
        stopping = std::move (pool);
    }
    if (stopping != nullptr)
        stopping->removeAllJobs (true, timeoutMs);
}

bool ReaderPool::isRunning()
{
    const std::lock_guard<std::mutex> held (lock);
    return pool != nullptr;
}

void ReaderPool::timerCallback()
{
    std::unique_ptr<juce::ThreadPool> idle;
    {
        const std::lock_guard<std::mutex> held (lock);
        if (pool == nullptr)
        {
            stopTimer();
            return;
        }
        if (pool->getNumJobs() > 0 || juce::Time::getMillisecondCounter() - lastFinished.load() < idleStopMs)
            return;
        idle = std::move (pool);
        stopTimer();
    }
    idle.reset();
}

//==============================================================================
AsyncCreateReader::AsyncCreateReader (MediaFormatManager& owner, const juce::String& where, bool video, double start,
                                      double length, bool restrict, MediaFormatManager::ReaderCallback function,
                                      void* data, bool isPreview)
    : juce::ThreadPoolJob ("AsyncCreateReader"),
      location (where), isVideo (video), startMs (start), lengthMs (length), restrictToSegment (restrict),
      callback (function), userData (data), preview (isPreview), manager (owner)
{
}

AsyncCreateReader::~AsyncCreateReader()
{
    if (result != nullptr)
        manager.disposeReader (std::exchange (result, nullptr));
}

bool AsyncCreateReader::stopped()
{
    if (shouldExit())
        return true;
    const std::lock_guard<std::mutex> held (state->lock);
    return state->stop;
}

juce::AudioFormatReader* AsyncCreateReader::stopWith (juce::AudioFormatReader* reader)
{
    if (reader != nullptr)
        manager.disposeReader (reader);
    status = MediaFormatManager::userCanceled;
    return nullptr;
}

juce::ThreadPoolJob::JobStatus AsyncCreateReader::runJob()
{
    std::unique_ptr<juce::InputStream> stream;
    bool failed = false;

    if (MediaFormatManager::isRemoteLocation (location))
    {
        int httpStatus = 0;
        if (auto* services = remote_media::ServiceManager::getInstance())
            stream = services->openRemoteTrack (location, true, &httpStatus);  // readers seek

        if (stream == nullptr)
        {
            status = MediaFormatManager::unreachableRemoteStream;
            failed = true;
        }
        else if (httpStatus == 404)
        {
            stream.reset();
            status = MediaFormatManager::remoteStreamNotFound;
            failed = true;
        }
    }

    if (! failed)
    {
        if (stopped())
        {
            stream.reset();
            status = MediaFormatManager::userCanceled;
        }
        else
        {
            result = createReader (std::move (stream));
            juce::Thread::sleep (1);
        }
    }

    deliver();

    const auto shared = state;
    manager.jobEnded (handle);
    shared->finished.signal();
    return jobHasFinished;
}

void AsyncCreateReader::deliver()
{
    if (synchronous)
    {
        complete();
        return;
    }

    {
        const std::lock_guard<std::mutex> held (state->lock);
        if (state->stop || shouldExit())
        {
            if (result != nullptr)
                manager.disposeReader (std::exchange (result, nullptr));
            return;
        }
        state->delivering = true;
    }

    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    const bool ran = messageManager != nullptr
                     && messageManager->callFunctionOnMessageThread (completeOnMessageThread, this) == this;

    {
        const std::lock_guard<std::mutex> held (state->lock);
        state->delivering = false;
    }

    // Without a message loop nobody can receive the reader.
    if (! ran && result != nullptr)
        manager.disposeReader (std::exchange (result, nullptr));
}

void* AsyncCreateReader::completeOnMessageThread (void* job)
{
    static_cast<AsyncCreateReader*> (job)->complete();
    return job;
}

void AsyncCreateReader::complete()
{
    if (stopped())
    {
        if (result != nullptr)
            manager.disposeReader (std::exchange (result, nullptr));
        return;
    }
    if (callback != nullptr)
        callback (userData, std::exchange (result, nullptr), status);
}

juce::AudioFormatReader* AsyncCreateReader::applySegment (juce::AudioFormatReader* reader)
{
    if (reader == nullptr || startMs < 0.0 || lengthMs <= 0.0)
        return reader;

    const auto startSample = static_cast<std::int64_t> (startMs * reader->sampleRate / 1000.0);
    const auto numSamples = static_cast<std::int64_t> (lengthMs * reader->sampleRate / 1000.0);

    if (restrictToSegment)
    {
        if (numSamples > 0 && startSample + numSamples <= reader->lengthInSamples)
            return new DecoratedAudioSubsectionReader (reader, startSample, numSamples);
        return reader;
    }

    auto* silent = new SilentAudioReader (*reader, startSample, numSamples, {});
    manager.disposeReader (reader);
    return silent;
}

//==============================================================================
juce::AudioFormatReader* AsyncCreateFullReader::createReader (std::unique_ptr<juce::InputStream> stream)
{
    const auto key = startMs >= 0.0 ? MediaFormatManager::makeSegmentKey (location, startMs, lengthMs) : location;
    if (auto* shared = manager.findShared (key))
        return shared;

    if (stopped())
        return stopWith (nullptr);
    juce::Thread::sleep (1);

    juce::AudioFormatReader* reader = nullptr;

    if (! MediaFormatManager::isRemoteLocation (location))
    {
        const juce::File file (location);
        if (isVideo)
        {
            if (auto* video = manager.getVideoFormat(); video != nullptr && video->canHandleFile (file))
                reader = manager.openWithFormat (*video, file);
            else if (auto* image = manager.getImageFormat(); image != nullptr && image->canHandleFile (file))
                reader = manager.openWithFormat (*image, file);
        }

        juce::Thread::sleep (1);
        if (stopped())
            return stopWith (reader);

        if (reader == nullptr)
            reader = manager.readerForFile (file);

        juce::Thread::sleep (1);
        if (stopped())
            return stopWith (reader);
    }
    else
    {
        if (stream == nullptr)
        {
            status = MediaFormatManager::unreachableRemoteStream;
            return nullptr;
        }

        if (isVideo)
        {
            reader = manager.openRemoteStream (stream.get(), false);
            // The image format takes any bytes: only a location named as a picture is one.
            if (reader == nullptr)
                if (auto* image = manager.getImageFormat(); image != nullptr && image->canHandleFile (location))
                    reader = image->createReaderFor (stream.get(), false);
            if (reader != nullptr)
                (void) stream.release();
        }
        if (reader == nullptr)
            reader = manager.openRemoteStream (stream.release(), true);

        juce::Thread::sleep (1);
        if (stopped())
            return stopWith (reader);
    }

    if (reader == nullptr || ! MediaFormatManager::isUsable (*reader))
    {
        delete reader;
        status = MediaFormatManager::unknownFormat;
        return nullptr;
    }
    return applySegment (reader);
}

juce::AudioFormatReader* AsyncCreatePreview::createReader (std::unique_ptr<juce::InputStream> stream)
{
    const bool remote = MediaFormatManager::isRemoteLocation (location);
    if (remote)
        if (auto* shared = manager.findShared (location))
            return shared;

    if (stopped())
        return stopWith (nullptr);

    if (stream == nullptr)
    {
        status = remote ? MediaFormatManager::unreachableRemoteStream : MediaFormatManager::fileNotFound;
        return nullptr;
    }
    juce::Thread::sleep (1);

    juce::AudioFormatReader* reader = nullptr;
    if (isVideo)
    {
        if (auto* video = manager.getVideoFormat())
            reader = video->createReaderFor (stream.get(), false);
        if (reader != nullptr)
            (void) stream.release();
        else if (auto* image = manager.getImageFormat(); image != nullptr && image->canHandleFile (location))
            return nullptr;
    }

    if (stopped())
        return stopWith (reader);

    if (reader == nullptr)
    {
        if (! remote)
            reader = manager.readerForStream (std::move (stream));
        else if (! isVideo)
            reader = manager.openRemoteStream (stream.release(), true);
    }

    juce::Thread::sleep (1);
    if (stopped())
        return stopWith (reader);

    if (reader != nullptr && ! MediaFormatManager::isUsable (*reader))
    {
        delete reader;
        reader = nullptr;
    }

    restrictToSegment = true;
    reader = applySegment (reader);
    return reader != nullptr ? new ExtendedStreamedAudioFormatReader (reader) : nullptr;
}

} // namespace velqa

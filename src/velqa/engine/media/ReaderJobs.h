#pragma once

#include "velqa/engine/media/MediaFormatManager.h"

#include <juce_events/juce_events.h>

namespace velqa
{

/** What a request and its job share, so that a cancel never touches a job the pool deleted. */
struct ReaderJobState
{
    std::mutex lock;
    bool stop = false;
    bool delivering = false;
    juce::WaitableEvent finished { true };
};

/** The one-thread pool the readers are opened on: started when a job comes, deleted after
    5000 ms without jobs (from a message-thread timer, never from its own thread). */
class ReaderPool : private juce::Timer
{
public:
    static constexpr int idleStopMs = 5000;

    ~ReaderPool() override;

    void addJob (juce::ThreadPoolJob* job);
    /** Takes a job out that has not started (deleting it); false when it runs or ran. */
    bool removeWaitingJob (juce::ThreadPoolJob* job);
    void jobFinished();
    /** Removes every job, interrupting running ones and waiting at most the time given. */
    void shutDown (int timeoutMs);
    bool isRunning();

private:
    void timerCallback() override;

    std::mutex lock;
    std::unique_ptr<juce::ThreadPool> pool;
    std::atomic<juce::uint32> lastFinished { 0 };
};

/** A reader-creation job ("AsyncCreateReader"): fetches a remote track's stream, opens the
    reader, and hands it to the requester on the message thread while the pool thread waits. */
class AsyncCreateReader : public juce::ThreadPoolJob
{
public:
    AsyncCreateReader (MediaFormatManager& manager, const juce::String& location, bool isVideo, double startMs,
                       double lengthMs, bool restrictToSegment, MediaFormatManager::ReaderCallback callback,
                       void* userData, bool preview);
    ~AsyncCreateReader() override;

    JobStatus runJob() override;

    juce::String location;
    bool isVideo;
    double startMs, lengthMs;
    bool restrictToSegment;
    MediaFormatManager::ReaderCallback callback;
    void* userData;
    juce::AudioFormatReader* result = nullptr;
    int status = MediaFormatManager::noError;
    bool synchronous = false;
    std::int64_t handle = 0;
    bool preview;
    std::shared_ptr<ReaderJobState> state = std::make_shared<ReaderJobState>();

protected:
    virtual juce::AudioFormatReader* createReader (std::unique_ptr<juce::InputStream> stream) = 0;

    bool stopped();
    juce::AudioFormatReader* applySegment (juce::AudioFormatReader* reader);
    juce::AudioFormatReader* stopWith (juce::AudioFormatReader* reader);

    MediaFormatManager& manager;

private:
    void deliver();
    void complete();
    static void* completeOnMessageThread (void* job);
};

/** Opens the reader a deck or a sampler slot loads. */
class AsyncCreateFullReader : public AsyncCreateReader
{
public:
    using AsyncCreateReader::AsyncCreateReader;

protected:
    juce::AudioFormatReader* createReader (std::unique_ptr<juce::InputStream> stream) override;
};

/** Opens a streamed reader for the previewer (remote tracks). */
class AsyncCreatePreview : public AsyncCreateReader
{
public:
    using AsyncCreateReader::AsyncCreateReader;

protected:
    juce::AudioFormatReader* createReader (std::unique_ptr<juce::InputStream> stream) override;
};

} // namespace velqa

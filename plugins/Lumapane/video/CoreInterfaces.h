#pragma once

#include <juce_core/juce_core.h>

namespace video
{

/** Told on the message thread when the core becomes ready. */
class CoreListener
{
public:
    virtual ~CoreListener() = default;
    virtual void coreReady() = 0;
};

/** The media clock the plug-in object gives the core; asked on the render thread, inside the
    core lock. */
class SyncClock
{
public:
    virtual ~SyncClock() = default;
    /** The media time of channel 0 to 9 in milliseconds, -1 for none. */
    virtual double getChannelMediaTime (int channel) = 0;
};

/** The audio levels the plug-in object gives the core; asked on the render thread, inside the
    core lock. */
class SyncAudio
{
public:
    virtual ~SyncAudio() = default;
    /** The level of envelope follower 0 or 1 (decks A and B). */
    virtual double getAudioEnvelopeLevel (int which) = 0;
};

/** What a recording start reports: the video file, and a second text left empty. */
struct VideoRecordDetails
{
    juce::String videoPath;
    juce::String second;
};

/** Told of the recorder's progress; the render tree hands it to every recorder it makes.
    `recordingStarted` and `framesMissed` come on the render thread, the others on the
    recorder's thread "VideoRecorder" (or on the thread that stopped a recorder without one):
    an implementation only hands the news on (posts a message), and never blocks. */
class RecorderListener
{
public:
    virtual ~RecorderListener() = default;
    virtual void recordingStarted (const VideoRecordDetails&) {}
    virtual void recordingStopped() {}
    /** The frames dropped so far in this recording for want of a free block. */
    virtual void framesMissed (int) {}
    virtual void muxingStarted() {}
    /** 0.0 first, 1.0 last. */
    virtual void muxingProgress (double) {}
    virtual void muxingFinished() {}
    /** The recording's information text, ";", the audio file and ";" when it is kept, and the
        video file. */
    virtual void recordingFilesReady (const juce::String&) {}
};

} // namespace video

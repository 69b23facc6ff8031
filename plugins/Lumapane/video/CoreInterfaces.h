#pragma once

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

/** Told of the recorder's progress; the render tree hands it to every recorder it makes. */
class RecorderListener
{
public:
    virtual ~RecorderListener() = default;
};

} // namespace video

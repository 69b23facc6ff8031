#pragma once

#include <juce_core/juce_core.h>

namespace video
{

class SourceVideoClientImageCache;

/** One decoder of a video file for a server pool: opens the file, positions itself, and
    converts decoded pictures into frame slots of a client's frame lists. Times are milliseconds
    of the file (including its start offset), -1 meaning none.

    Every call may come from the pool thread, from the server's own positioning thread or from
    the thread that opens the client; implementations serialise their use of the decoder. */
class SourceVideoServer
{
public:
    virtual ~SourceVideoServer() = default;

    virtual juce::String getTypeName() const = 0;
    virtual bool open (const juce::String& path, int flag) = 0;
    /** Opens in the background of the calling thread's work: the previous file's decoder objects
        are kept until the open frees them. */
    virtual bool openAsync (const juce::String& path, int flag) = 0;
    virtual bool close() = 0;
    virtual juce::String getPath() const = 0;
    virtual double getDuration() const = 0;
    virtual double getFrameRate() const = 0;
    virtual int getFrameBytes() const = 0;
    virtual double getAspectRatio() const = 0;
    virtual int getWidth() const = 0;
    virtual int getHeight() const = 0;
    virtual int getPixelFormat() const = 0;
    /** How far before a wanted time a seek must land: -1 without decoder. */
    virtual double getSeekPreRoll() const = 0;
    virtual double getStartOffset() const = 0;

    /** Decodes until `count` frames are stored in the list (or one, at the end of the file);
        the time of the last decoded picture, -1 when nothing could be read. */
    virtual double decodeFrames (SourceVideoClientImageCache* cache, int extra, int count, bool keyFramesOnly, int list) = 0;
    /** Moves the reader to ms (flushing the decoder): 0, or -1 on failure. */
    virtual int seek (double ms, int flags) = 0;
    /** Seeks to ms and decodes, without storing, up to the frame before it; the cancel thread's
        exit request ends the work. */
    virtual bool seekAndDecodeTo (double ms, int flags, juce::Thread* cancel) = 0;
    /** Asks the server's own thread to position the server at ms. */
    virtual void requestSeek (double ms, int flags) = 0;
    /** Starts a positioning that was asked for before a file was open. */
    virtual void start() = 0;
    /** The time reached by the last positioning, -1 while decoding moves on. */
    virtual double getSeekTarget() const = 0;
    virtual void setPreparedTime (double ms) = 0;
    virtual double getPreparedTime() const = 0;
    /** The seek target when there is one, else the time of the last decoded picture. */
    virtual double getPosition() const = 0;
    /** Stops the server's own thread and waits until it has ended. */
    virtual void stopServerThread() = 0;
    virtual bool isServerThreadRunning() const = 0;
};

} // namespace video

#pragma once

#include <juce_core/juce_core.h>

namespace video
{

/** Anything that fills one engine texture with pictures for a channel: a video file client, a
    still picture, a generated picture or a camera.

    Calling protocol: the factory (`createSource`) makes the source and, when asked, calls `open`
    then `activate` with the same address. The render tree binds the channel's plane to
    `getTextureName` with `getTextureFiltering`; every rendered frame it asks
    `takeTextureChanged` (bind again when true), then `update`, whose answers decide whether
    another frame is drawn. A source that leaves its channel gets `stop`, then `release`, and is
    deleted unless the tree keeps it for reuse (only when `isReusable`).

    Render thread, unless a subclass says otherwise. Not copyable. */
class Source
{
public:
    Source() = default;
    virtual ~Source() = default;

    /** The class name: "SourceCamera", "SourceNoise", "SourceImage", "SourceEmpty" or
        "SourceVideoClientThreaded". */
    virtual juce::String getTypeName() const = 0;
    /** Binds the source to its address (opens a device, connects to a server). */
    virtual bool openSource (const juce::String& address, int parameter);
    /** Makes the source deliver pictures for the address (buffers, texture, a thread). */
    virtual bool activate (const juce::String& address);
    virtual juce::String getUri() const { return uri; }
    /** Whether the render tree may keep this object and reuse it for the same kind of media. */
    virtual bool isReusable() const { return true; }
    virtual bool release() { return false; }
    virtual bool close() { return false; }
    virtual bool stop() { return true; }
    /** A named event of the host's decks ("cuePositionChanged", "loopStarted", "color" …);
        arguments an event does not use are -1. False for a name the source does not handle. */
    virtual bool handleEvent (const juce::String& name, double a1, double a2, double a3, double a4);
    virtual juce::String getTextureName() const = 0;
    /** 0 none, 1 bilinear. */
    virtual int getTextureFiltering() const { return 1; }
    virtual int getWidth() const = 0;
    virtual int getHeight() const = 0;
    /** `setWidth`, and only when that succeeded `setHeight`. */
    virtual bool setSize (int width, int height);
    virtual bool setWidth (int) { return false; }
    virtual bool setHeight (int) { return false; }
    /** Refreshes the texture; true when the picture may have changed (a frame is due). */
    virtual bool update (bool force) = 0;
    /** The channel's media position from the audio synchronisation, every rendered frame. */
    virtual void setPosition (double) {}
    /** True once after the source made its texture anew; reading clears it. */
    virtual bool takeTextureChanged() { return false; }

    /** Stores the address, then opens the source for it. */
    bool open (const juce::String& address, int parameter);

protected:
    juce::String uri;

private:
    JUCE_DECLARE_NON_COPYABLE (Source)
};

} // namespace video

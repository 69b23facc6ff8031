#pragma once

#include <OgreHardwarePixelBuffer.h>
#include <OgreTexture.h>

#include <juce_core/juce_core.h>

#include <cstdint>

namespace video
{

/** Owns one dynamic texture of the engine and copies decoded video frames (32-bit BGRA, the
    byte order of an A8R8G8B8 texture) into it. A second `create` replaces the texture; the
    texture goes through `video::VideoTextureManager`, so a driver may be destroyed on any thread.

    `create`, `upload` and `fill` on the render thread. Not copyable. */
class VideoDriver
{
public:
    VideoDriver() = default;
    virtual ~VideoDriver();

    /** Makes a width x height texture (A8R8G8B8 asked for) and fills it opaque black. */
    virtual void create (const juce::String& name, int width, int height);

    /** Blits width x height pixels of the driver's format over the whole texture (the engine
        scales when sizes differ); without pixels the texture becomes opaque black. */
    virtual void upload (const void* pixels, std::size_t byteCount);

    /** Fills X8R8G8B8, A8R8G8B8, R8G8B8 and B8G8R8 textures with one colour; other formats are
        left alone. */
    virtual void fill (std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha);

    /** The codec library's pixel format that decoders convert to: BGRA. */
    virtual int getPixelFormat() const;
    virtual int getBytesPerPixel() const { return bytesPerPixel; }

    const Ogre::TexturePtr& getTexture() const noexcept { return texture; }
    Ogre::PixelFormat getTextureFormat() const noexcept { return pixelFormat; }

    /** Copies `height` rows of `width` pixels into rows `pitch` pixels apart, or zeroes them
        without a source. */
    static void copyRows (std::uint8_t* destination, std::size_t pitch, const std::uint8_t* source,
                          int width, int height, int bytesPerPixel);

protected:
    void makeTexture (const juce::String& nameToUse, int widthToUse, int heightToUse, int usage,
                      Ogre::PixelFormat format = Ogre::PF_A8R8G8B8);
    void releaseTexture();

    juce::String name;
    int width = 0;
    int height = 0;
    Ogre::PixelFormat pixelFormat = Ogre::PF_A8R8G8B8;
    int bytesPerPixel = 4;
    Ogre::TexturePtr texture;
    Ogre::HardwarePixelBufferSharedPtr pixelBuffer;

private:
    JUCE_DECLARE_NON_COPYABLE (VideoDriver)
};

/** The driver for video playback: its texture is write-only, and frames are copied straight into
    the locked texture memory (in one block when its rows are exactly one frame row long), with the
    discard option so that the upload never waits for the GPU's previous frame. */
class VideoDriverFast : public VideoDriver
{
public:
    void create (const juce::String& name, int width, int height) override;

    /** Copies the frame, or zeroes every byte without one. */
    void upload (const void* pixels, std::size_t byteCount) override;
};

} // namespace video

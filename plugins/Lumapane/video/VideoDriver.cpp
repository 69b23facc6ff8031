#include "VideoDriver.h"

#include "VideoTextureManager.h"

#include <OgrePixelFormat.h>

extern "C"
{
#include <libavutil/pixfmt.h>
}

#include <cstring>

namespace video
{

VideoDriver::~VideoDriver()
{
    releaseTexture();
}

void VideoDriver::releaseTexture()
{
    pixelBuffer.reset();

    if (texture)
    {
        const auto textureName = texture->getName();
        texture.reset();
        VideoTextureManager::getInstance().releaseTexture (textureName);
    }
}

void VideoDriver::makeTexture (const juce::String& nameToUse, int widthToUse, int heightToUse, int usage,
                               Ogre::PixelFormat format)
{
    ZINDO_ASSERT_RENDER_THREAD();
    name = nameToUse;
    width = widthToUse;
    height = heightToUse;
    pixelFormat = format;
    releaseTexture();

    texture = VideoTextureManager::getInstance().createManualTexture (
        name.toStdString(), "General", Ogre::TEX_TYPE_2D, (unsigned int) width, (unsigned int) height, 0,
        format, usage, nullptr, false, 0);

    pixelFormat = texture->getFormat();
    bytesPerPixel = (int) Ogre::PixelUtil::getNumElemBytes (pixelFormat);
    fill (0, 0, 0, 255);
}

void VideoDriver::create (const juce::String& nameToUse, int widthToUse, int heightToUse)
{
    makeTexture (nameToUse, widthToUse, heightToUse, Ogre::TU_DEFAULT);
}

void VideoDriver::upload (const void* pixels, std::size_t)
{
    ZINDO_ASSERT_RENDER_THREAD();

    if (! texture)
        return;

    pixelBuffer = texture->getBuffer();

    if (pixels != nullptr)
    {
        const Ogre::PixelBox source ((Ogre::uint32) width, (Ogre::uint32) height, 1, pixelFormat, const_cast<void*> (pixels));
        pixelBuffer->blitFromMemory (source);
        return;
    }

    // One opaque black pixel, stretched over the whole texture.
    std::uint32_t black = 0xff000000u;
    const Ogre::PixelBox single (1, 1, 1, Ogre::PF_A8R8G8B8, &black);
    pixelBuffer->blitFromMemory (single);
}

void VideoDriver::fill (std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha)
{
    ZINDO_ASSERT_RENDER_THREAD();

    if (! texture)
        return;

    const bool fourBytes = pixelFormat == Ogre::PF_X8R8G8B8 || pixelFormat == Ogre::PF_A8R8G8B8;
    const bool threeBytes = pixelFormat == Ogre::PF_R8G8B8 || pixelFormat == Ogre::PF_B8G8R8;

    if (! fourBytes && ! threeBytes)
        return;

    pixelBuffer = texture->getBuffer();
    pixelBuffer->lock (Ogre::HardwareBuffer::HBL_DISCARD);
    const auto& box = pixelBuffer->getCurrentLock();
    auto* rows = static_cast<std::uint8_t*> (box.data);
    const auto rowBytes = box.rowPitch * (std::size_t) bytesPerPixel;

    for (std::size_t y = 0; y < box.getHeight(); ++y)
    {
        auto* row = rows + y * rowBytes;

        if (fourBytes)
        {
            const std::uint32_t value = (std::uint32_t) alpha << 24 | (std::uint32_t) red << 16
                                        | (std::uint32_t) green << 8 | blue;
            auto* pixel = reinterpret_cast<std::uint32_t*> (row);
            std::fill (pixel, pixel + box.getWidth(), value);
        }
        else if (red == 0 && green == 0 && blue == 0)
        {
            std::memset (row, 0, box.getWidth() * 3);
        }
        else
        {
            // In memory order: blue, green, red for R8G8B8 and red, green, blue for B8G8R8.
            const bool rgb = pixelFormat == Ogre::PF_R8G8B8;

            for (std::size_t x = 0; x < box.getWidth(); ++x)
            {
                row[x * 3] = rgb ? blue : red;
                row[x * 3 + 1] = green;
                row[x * 3 + 2] = rgb ? red : blue;
            }
        }
    }

    pixelBuffer->unlock();
}

int VideoDriver::getPixelFormat() const
{
    return AV_PIX_FMT_BGRA;
}

void VideoDriver::copyRows (std::uint8_t* destination, std::size_t pitch, const std::uint8_t* source,
                            int widthToCopy, int heightToCopy, int bytesPerPixelToUse)
{
    const auto rowBytes = (std::size_t) widthToCopy * (std::size_t) bytesPerPixelToUse;

    if (pitch == (std::size_t) widthToCopy)
    {
        if (source != nullptr)
            std::memcpy (destination, source, rowBytes * (std::size_t) heightToCopy);
        else
            std::memset (destination, 0, rowBytes * (std::size_t) heightToCopy);

        return;
    }

    for (int y = 0; y < heightToCopy; ++y)
    {
        auto* row = destination + (std::size_t) y * pitch * (std::size_t) bytesPerPixelToUse;

        if (source != nullptr)
            std::memcpy (row, source + (std::size_t) y * rowBytes, rowBytes);
        else
            std::memset (row, 0, rowBytes);
    }
}

void VideoDriverFast::create (const juce::String& nameToUse, int widthToUse, int heightToUse)
{
    makeTexture (nameToUse, widthToUse, heightToUse, Ogre::TU_WRITE_ONLY);
}

void VideoDriverFast::upload (const void* pixels, std::size_t byteCount)
{
    ZINDO_ASSERT_RENDER_THREAD();

    if (! texture)
        return;

    pixelBuffer = texture->getBuffer();
    pixelBuffer->lock (Ogre::HardwareBuffer::HBL_DISCARD);
    const auto& box = pixelBuffer->getCurrentLock();
    auto* destination = static_cast<std::uint8_t*> (box.data);
    const auto frameBytes = (std::size_t) width * (std::size_t) height * (std::size_t) bytesPerPixel;

    // A frame of another size than the texture is copied only as far as both reach.
    if (pixels != nullptr && box.rowPitch == (std::size_t) width)
        std::memcpy (destination, pixels, juce::jmin (byteCount, frameBytes));
    else if (pixels != nullptr && byteCount < frameBytes)
        copyRows (destination, box.rowPitch, static_cast<const std::uint8_t*> (pixels), width,
                  (int) (byteCount / ((std::size_t) width * (std::size_t) bytesPerPixel)), bytesPerPixel);
    else
        copyRows (destination, box.rowPitch, static_cast<const std::uint8_t*> (pixels), width, height, bytesPerPixel);

    pixelBuffer->unlock();
}

} // namespace video

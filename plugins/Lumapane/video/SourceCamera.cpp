#include "SourceCamera.h"

#include "VideoTextureManager.h"

#include <OgreHardwarePixelBuffer.h>
#include <OgreTextureManager.h>

#include <atomic>
#include <limits>

namespace video
{

namespace
{
std::atomic<int> maximumWidth { 1920 };
std::atomic<int> maximumHeight { 1080 };
} // namespace

SourceCamera::~SourceCamera()
{
    close();
}

std::optional<int> SourceCamera::deviceIndexOf (const juce::String& name)
{
    int start = name.length();

    while (start > 0 && juce::CharacterFunctions::isDigit (name[start - 1]))
        --start;

    const bool negative = start > 0 && start < name.length() && name[start - 1] == '-';
    std::int64_t number = 0;

    for (int i = start; i < name.length(); ++i)
    {
        number = number * 10 + (name[i] - '0');

        // A run of digits that does not fit an int names no device: it must not wrap round.
        if (number > std::numeric_limits<int>::max())
            return std::nullopt;
    }

    const std::int64_t index = (negative ? -number : number) - 1;

    if (index < 0)
        return std::nullopt;

    return (int) index;
}

void SourceCamera::setCaptureQuality (int quality)
{
    static constexpr int sizes[][2] = { { 320, 240 }, { 480, 360 }, { 640, 480 }, { 1280, 720 }, { 1920, 1080 } };
    const bool known = quality >= 0 && quality < 5;
    maximumWidth = known ? sizes[quality][0] : 0;
    maximumHeight = known ? sizes[quality][1] : 0;
}

int SourceCamera::getMaximumWidth()
{
    return maximumWidth;
}

int SourceCamera::getMaximumHeight()
{
    return maximumHeight;
}

bool SourceCamera::openSource (const juce::String& address, int)
{
    deviceName = address.replace ("device://", "", true);
    const auto index = deviceIndexOf (deviceName);

    if (! index || device != nullptr)
        return false;

    device = CaptureDevices::getInstance().openDevice (*index, minimumWidth, minimumHeight, maximumWidth, maximumHeight);

    if (device == nullptr)
        return false;

    {
        const juce::ScopedLock guard (lock);
        const int w = device->getWidth(), h = device->getHeight(), bytes = device->getBytesPerPixel();

        if (w >= minimumWidth && w <= maximumWidth && h >= minimumHeight && h <= maximumHeight && bytes != 0)
        {
            setWidth (w);
            setHeight (h);
            setBytesPerPixel (bytes);
        }
    }

    device->addListener (this);
    textureName = VideoTextureManager::getInstance().uniqueTextureName (deviceName);
    return true;
}

bool SourceCamera::activate (const juce::String& address)
{
    if (device == nullptr || address.replace ("device://", "", true) != deviceName)
        return false;

    return resize (-1, -1);
}

bool SourceCamera::resize (int newWidth, int newHeight)
{
    const juce::ScopedLock guard (lock);

    if (newWidth == width && newHeight == height)
        return false;

    const int w = newWidth == -1 ? width.load() : newWidth;
    const int h = newHeight == -1 ? height.load() : newHeight;
    const int bytes = bytesPerPixel;

    if ((std::int64_t) bytes * w * h == 0 || w < 0 || h < 0 || bytes < 0)
        return false;

    const auto format = bytes == 3 ? Ogre::PF_R8G8B8 : Ogre::PF_A8R8G8B8;
    const auto size = (std::size_t) bytes * (std::size_t) w * (std::size_t) h;
    {
        const std::lock_guard copying (copyLock);
        bufferA.reset (new std::uint8_t[size]());
        bufferB.reset (new std::uint8_t[size]());
        frontBuffer = bufferA.get();
        backBuffer = bufferB.get();
        frontImage = &imageA;
        backImage = &imageB;
        imageA.loadDynamicImage (bufferA.get(), (Ogre::uint32) w, (Ogre::uint32) h, 1, format, false);
        imageB.loadDynamicImage (bufferB.get(), (Ogre::uint32) w, (Ogre::uint32) h, 1, format, false);
        width = w;
        height = h;
    }

    if (texture)
    {
        texture.reset();
        VideoTextureManager::getInstance().releaseTexture (textureName.toStdString());
    }

    texture = Ogre::TextureManager::getSingleton().loadImage (textureName.toStdString(), "General", imageA,
                                                              Ogre::TEX_TYPE_2D, 0, 1.0f);
    textureChanged = true;
    return true;
}

void SourceCamera::imageReceived (const Picture& picture)
{
    {
        const std::lock_guard copying (copyLock);
        auto* target = backBuffer.load();
        const int w = width, h = height, bytes = bytesPerPixel;

        if (picture.width != w || picture.height != h || target == nullptr)
        {
            deliveredWidth = picture.width;
            deliveredHeight = picture.height;
            return;
        }

        // Row by row with the picture's own stride, never more than either side holds.
        const auto rowBytes = (std::size_t) std::min (w * bytes, picture.width * 4);
        const auto targetStride = (std::size_t) (w * bytes);

        for (int row = 0; row < std::min (h, picture.height); ++row)
            std::memcpy (target + targetStride * (std::size_t) row, picture.pixels + (std::size_t) picture.stride * (std::size_t) row,
                         rowBytes);
    }

    const juce::ScopedLock guard (lock);
    const std::lock_guard copying (copyLock);
    backImage = frontImage.exchange (backImage.load());
    backBuffer = frontBuffer.exchange (backBuffer.load());
}

bool SourceCamera::update (bool)
{
    const juce::ScopedLock guard (lock);
    const int dw = deliveredWidth, dh = deliveredHeight;

    if ((dw >= 0 && dw != width) || (dh >= 0 && dh != height))
        resize (dw, dh);

    if (texture && frontBuffer.load() != nullptr)
        texture->getBuffer()->blitFromMemory (frontImage.load()->getPixelBox());

    return true;
}

bool SourceCamera::stop()
{
    if (device == nullptr)
        return true;

    // Removing the last listener stops the capture thread and waits for it: no picture
    // reaches this source afterwards.
    device->removeListener (this);
    juce::Thread::sleep (stopWaitMs);
    device.reset();
    return true;
}

bool SourceCamera::close()
{
    stop();

    if (textureName.isNotEmpty() && texture)
        VideoTextureManager::getInstance().releaseTexture (textureName.toStdString());

    texture.reset();
    freeBuffers();
    return true;
}

void SourceCamera::freeBuffers()
{
    const juce::ScopedLock guard (lock);
    const std::lock_guard copying (copyLock);
    frontBuffer = nullptr;
    backBuffer = nullptr;
    bufferA.reset();
    bufferB.reset();
}

bool SourceCamera::setWidth (int newWidth)
{
    width = newWidth;
    return true;
}

bool SourceCamera::setHeight (int newHeight)
{
    height = newHeight;
    return true;
}

bool SourceCamera::setBytesPerPixel (int bytes)
{
    bytesPerPixel = bytes;
    return true;
}

bool SourceCamera::takeTextureChanged()
{
    const juce::ScopedLock guard (lock);
    return std::exchange (textureChanged, false);
}

} // namespace video

#include "SourceCamera.h"

#include "VideoTextureManager.h"

#include <atomic>
#include <limits>

namespace video
{

namespace
{
std::atomic<int> maximumWidth { 1920 };
std::atomic<int> maximumHeight { 1080 };
} // namespace

CaptureDevices& CaptureDevices::getInstance()
{
    static CaptureDevices devices;
    return devices;
}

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

    if (! index)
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

    textureName = VideoTextureManager::getInstance().uniqueTextureName (deviceName);
    return true;
}

bool SourceCamera::activate (const juce::String& address)
{
    // The pictures and their texture come with the capture layer's devices.
    return device != nullptr && address.replace ("device://", "", true) == deviceName;
}

bool SourceCamera::close()
{
    device.reset();
    return true;
}

bool SourceCamera::stop()
{
    return true;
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

bool SourceCamera::update (bool)
{
    // Without a device there is no picture that could have changed.
    return device != nullptr;
}

bool SourceCamera::takeTextureChanged()
{
    const juce::ScopedLock guard (lock);
    return std::exchange (textureChanged, false);
}

} // namespace video

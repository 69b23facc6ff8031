#pragma once

#include "CaptureDevices.h"
#include "Source.h"

#include <optional>

namespace video
{

/** The picture of a capture device, addressed "device://" + a name ending in the device's
    1-based number ("device://cam2" is the second device). Opened through `CaptureDevices`;
    until a device opens, the source has no texture and shows nothing. Not reusable: a channel
    that changes address gets a new camera source. Render thread. */
class SourceCamera : public Source
{
public:
    static constexpr int minimumWidth = 100;
    static constexpr int minimumHeight = 100;

    SourceCamera() = default;
    ~SourceCamera() override;

    /** The 0-based device index an address names: its trailing decimal number (with a minus
        sign before it, if any; 0 without digits) minus 1. Empty when the digits do not fit an
        int or the index is negative. */
    static std::optional<int> deviceIndexOf (const juce::String& deviceName);

    /** The largest capture size of every camera source: 320 x 240 to 1920 x 1080 for the
        capture qualities 0 to 4, 0 x 0 for any other. Any thread. */
    static void setCaptureQuality (int quality);
    static int getMaximumWidth();
    static int getMaximumHeight();

    juce::String getTypeName() const override { return "SourceCamera"; }
    bool openSource (const juce::String& address, int parameter) override;
    bool activate (const juce::String& address) override;
    bool isReusable() const override { return false; }
    bool close() override;
    bool stop() override;
    juce::String getTextureName() const override { return textureName; }
    int getWidth() const override { return width; }
    int getHeight() const override { return height; }
    bool setWidth (int newWidth) override;
    bool setHeight (int newHeight) override;
    bool update (bool) override;
    bool takeTextureChanged() override;

    int getBytesPerPixel() const { return bytesPerPixel; }
    bool setBytesPerPixel (int bytes);
    const juce::String& getDeviceName() const noexcept { return deviceName; }
    bool isDeviceOpen() const noexcept { return device != nullptr; }

private:
    juce::String textureName;
    juce::String deviceName;
    juce::CriticalSection lock;
    bool textureChanged = false;
    std::unique_ptr<CaptureDevice> device;
    int width = 128, height = 128, bytesPerPixel = 4;

    JUCE_DECLARE_NON_COPYABLE (SourceCamera)
};

} // namespace video

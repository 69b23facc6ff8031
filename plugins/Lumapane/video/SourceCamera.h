#pragma once

#include "CaptureDevices.h"
#include "Source.h"

#include <OgreImage.h>
#include <OgreTexture.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

namespace video
{

/** The picture of a capture device, addressed "device://" + a name ending in the device's
    1-based number ("device://cam2" is the second device). Opened through `CaptureDevices`;
    until a device opens, the source has no texture and shows nothing. Not reusable: a channel
    that changes address gets a new camera source.

    Three threads: the device's capture thread delivers pictures (`imageReceived`) into the back
    buffer and swaps it to the front under `lock`; the render thread runs `activate`, `update`
    and the resize; `stop` and `close` may come from any thread, and wait until the capture
    thread has let go of the source. A picture of another size than the buffers is never
    copied; its size is noted, and the next `update` makes buffers and a texture of that size. */
class SourceCamera : public Source, private CaptureDevice::Listener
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
    /** Whether the opened device has gone (unplugged); its capture has stopped. */
    bool isDeviceLost() const noexcept { return device != nullptr && device->isLost(); }
    const Ogre::TexturePtr& getTexture() const noexcept { return texture; }
    /** The picture the next `update` uploads (BGRA rows of width x bytes per pixel), null before
        activation. Render thread. */
    const std::uint8_t* getFrontPixels() const noexcept { return frontBuffer.load(); }
    int getDeliveredWidth() const noexcept { return deliveredWidth; }
    int getDeliveredHeight() const noexcept { return deliveredHeight; }

    /** How long `stop` waits after the capture has stopped, in milliseconds. */
    static constexpr int stopWaitMs = 500;

private:
    void imageReceived (const Picture& picture) override;
    bool resize (int newWidth, int newHeight);
    void freeBuffers();

    juce::String textureName;
    juce::String deviceName;
    juce::CriticalSection lock;
    /** Held while a picture is copied into the back buffer, and while the buffers are made
        anew: a resize never frees a buffer under the copy. */
    std::mutex copyLock;
    bool textureChanged = false;
    Ogre::Image imageA, imageB;
    std::atomic<Ogre::Image*> frontImage { &imageA }, backImage { &imageB };
    std::unique_ptr<CaptureDevice> device;
    std::unique_ptr<std::uint8_t[]> bufferA, bufferB;
    std::atomic<std::uint8_t*> frontBuffer { nullptr }, backBuffer { nullptr };
    Ogre::TexturePtr texture;
    std::atomic<int> width { 128 }, height { 128 }, bytesPerPixel { 4 };
    std::atomic<int> deliveredWidth { -1 }, deliveredHeight { -1 };

    JUCE_DECLARE_NON_COPYABLE (SourceCamera)
};

} // namespace video

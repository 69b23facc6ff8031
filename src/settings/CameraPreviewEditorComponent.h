#pragma once

#include "settings/PropertyComponent.h"
#include "video_capture/CaptureDevices.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <mutex>
#include <vector>

namespace settings
{

/** The live picture of an opened capture device. Listens to the device from construction to
    destruction: the pictures arrive on the capture thread and are painted on the message
    thread. The device must outlive the preview. */
class CameraPreview : public juce::Component,
                      private video_capture::CaptureDevice::Listener,
                      private juce::AsyncUpdater
{
public:
    explicit CameraPreview (video_capture::CaptureDevice& device);
    /** The device's callbacks have stopped for this preview when the destructor returns. */
    ~CameraPreview() override;

    /** Pictures shown so far (message thread). */
    int getPicturesShown() const noexcept { return shown; }

    void paint (juce::Graphics& g) override;

private:
    void imageReceived (const video_capture::Picture& picture) override;
    void handleAsyncUpdate() override;

    video_capture::CaptureDevice& device;
    std::mutex lock;
    std::vector<std::uint8_t> latest;   // BGRA, width * 4 bytes a row; guarded by lock
    int latestWidth = 0, latestHeight = 0;
    juce::Image image;
    int shown = 0;

    JUCE_DECLARE_NON_COPYABLE (CameraPreview)
};

/** The camera setting's face: the warning that a capture device opens only once, and the
    chosen device's live preview while the page is on screen. The setting's low 8 bits are the
    device's index in the capture layer's list; bit 8 + i set means camera i is shown without a
    preview here. The device stays open from construction until the setting changes (then it
    is opened again) or the component goes. The component never writes the setting.
    16 x 11 when made (the shape the page keeps). Message thread only. */
class CameraPreviewEditorComponent : public juce::Component,
                                     public PropertyComponent,
                                     private juce::Button::Listener
{
public:
    /** The sizes a device is opened within. */
    static constexpr int minimumWidth = 128, minimumHeight = 64, maximumWidth = 1024, maximumHeight = 768;

    explicit CameraPreviewEditorComponent (PropertyValue& value);
    ~CameraPreviewEditorComponent() override;

    video_capture::CaptureDevice* getDevice() const noexcept { return device.get(); }
    CameraPreview* getPreview() const noexcept { return preview.get(); }
    bool wantsPreview() const noexcept { return previewWanted; }
    juce::Label& getWarningLabel() noexcept { return warning; }
    juce::TextButton& getPropertiesButton() noexcept { return properties; }
    juce::TextButton& getSetupButton() noexcept { return setup; }

    void valueChanged (PropertyValue&) override;
    using juce::Component::enablementChanged;

    void resized() override;
    void parentHierarchyChanged() override;
    void visibilityChanged() override;

private:
    class ShowingWatcher;

    void openDevice();
    void closeDevice();
    void updatePreview();
    void buttonClicked (juce::Button*) override;

    juce::TextButton setup, properties;
    juce::Label warning;
    std::unique_ptr<video_capture::CaptureDevice> device;
    std::unique_ptr<CameraPreview> preview;   // declared after the device: it goes first
    std::unique_ptr<ShowingWatcher> watcher;
    bool previewWanted = false;

    JUCE_DECLARE_NON_COPYABLE (CameraPreviewEditorComponent)
};

} // namespace settings

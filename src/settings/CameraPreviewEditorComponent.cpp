#include "settings/CameraPreviewEditorComponent.h"

#include "settings/PropertyValue.h"

#include <cstring>

namespace settings
{

CameraPreview::CameraPreview (video_capture::CaptureDevice& d) : device (d)
{
    setOpaque (true);
    device.addListener (this);
}

CameraPreview::~CameraPreview()
{
    device.removeListener (this);
    cancelPendingUpdate();
}

void CameraPreview::imageReceived (const video_capture::Picture& picture)
{
    if (picture.pixels == nullptr || picture.width <= 0 || picture.height <= 0 || picture.stride < picture.width * 4)
        return;

    {
        const std::lock_guard guard (lock);
        const auto row = (std::size_t) picture.width * 4;
        latest.resize (row * (std::size_t) picture.height);

        for (int y = 0; y < picture.height; ++y)
            std::memcpy (latest.data() + row * (std::size_t) y, picture.pixels + (std::size_t) picture.stride * (std::size_t) y, row);

        latestWidth = picture.width;
        latestHeight = picture.height;
    }

    triggerAsyncUpdate();
}

void CameraPreview::handleAsyncUpdate()
{
    {
        const std::lock_guard guard (lock);

        if (latestWidth <= 0 || latestHeight <= 0)
            return;

        if (! image.isValid() || image.getWidth() != latestWidth || image.getHeight() != latestHeight)
            image = juce::Image (juce::Image::ARGB, latestWidth, latestHeight, false);

        // JUCE's ARGB pixels lie in memory as B, G, R, A on this platform: the capture layer's order.
        const juce::Image::BitmapData bitmap (image, juce::Image::BitmapData::writeOnly);
        const auto row = (std::size_t) latestWidth * 4;

        for (int y = 0; y < latestHeight; ++y)
            std::memcpy (bitmap.getLinePointer (y), latest.data() + row * (std::size_t) y, row);
    }

    ++shown;
    repaint();
}

void CameraPreview::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);

    if (image.isValid())
        g.drawImage (image, getLocalBounds().toFloat(), juce::RectanglePlacement::centred);
}

/** Tells the component of every change of visibility of any component above it. */
class CameraPreviewEditorComponent::ShowingWatcher : public juce::ComponentMovementWatcher
{
public:
    explicit ShowingWatcher (CameraPreviewEditorComponent& c) : juce::ComponentMovementWatcher (&c), owner (c) {}

    void componentMovedOrResized (bool, bool) override {}
    void componentPeerChanged() override { owner.updatePreview(); }
    void componentVisibilityChanged() override { owner.updatePreview(); }

private:
    CameraPreviewEditorComponent& owner;
};

CameraPreviewEditorComponent::CameraPreviewEditorComponent (PropertyValue& v)
    : PropertyComponent (v), setup (juce::translate ("Setup")), properties (juce::translate ("Properties")),
      warning ("windowsWarning",
               juce::translate ("Warning, Video device can be opened only once.\n Close this panel before trying to open "
                                "it in players and vice-versa."))
{
    warning.setJustificationType (juce::Justification::centred);
    addAndMakeVisible (warning);
    addChildComponent (setup);
    addChildComponent (properties);
    setup.addListener (this);
    properties.addListener (this);
    openDevice();
    setSize (16, 11);
    watcher = std::make_unique<ShowingWatcher> (*this);
    updatePreview();
}

CameraPreviewEditorComponent::~CameraPreviewEditorComponent()
{
    watcher.reset();
    closeDevice();
    setup.removeListener (this);
    properties.removeListener (this);
}

void CameraPreviewEditorComponent::openDevice()
{
    auto& layer = video_capture::CaptureDevices::getInstance();

    if (layer.getDeviceNames().isEmpty())
    {
        properties.setVisible (false);
        previewWanted = false;
        return;
    }

    const auto word = (std::uint32_t) getValue().getInt();
    const int index = (int) (word & 0xffu);
    // Bit 8 + i hides camera i's preview; the word has no such bit for a camera above 23.
    previewWanted = index + 8 >= 32 || ((word >> (index + 8)) & 1u) == 0;
    device = layer.openDevice (index, minimumWidth, minimumHeight, maximumWidth, maximumHeight);

    if (device != nullptr)
        properties.setVisible (false);   // the capture layer offers no properties dialog
    else
        previewWanted = false;
}

void CameraPreviewEditorComponent::closeDevice()
{
    if (preview != nullptr)
    {
        removeChildComponent (preview.get());
        preview.reset();
    }

    device.reset();
}

void CameraPreviewEditorComponent::updatePreview()
{
    if (isShowing())
    {
        if (device != nullptr && previewWanted && preview == nullptr)
        {
            preview = std::make_unique<CameraPreview> (*device);
            addAndMakeVisible (*preview);
        }
    }
    else if (preview != nullptr)
    {
        removeChildComponent (preview.get());
        preview.reset();
    }

    resized();
}

void CameraPreviewEditorComponent::valueChanged (PropertyValue&)
{
    closeDevice();
    openDevice();
    updatePreview();
}

void CameraPreviewEditorComponent::parentHierarchyChanged()
{
    updatePreview();
}

void CameraPreviewEditorComponent::visibilityChanged()
{
    updatePreview();
}

void CameraPreviewEditorComponent::buttonClicked (juce::Button*)
{
    // The capture layer has neither a properties nor a setup dialog: the buttons never show.
}

void CameraPreviewEditorComponent::resized()
{
    const int w = getWidth(), h = getHeight();
    const bool anyButton = setup.isVisible() || properties.isVisible();
    const int r = anyButton ? 40 : 0;
    warning.setBounds (0, 0, w, 40);
    int y = 43;

    if (preview != nullptr)
    {
        preview->setBounds (0, 40, w, juce::jmax (0, h - r - 80));
        y += preview->getHeight();
    }

    if (setup.isVisible() && properties.isVisible())
    {
        setup.setBounds (0, y, w / 2, r - 3);
        properties.setBounds (w / 2, y, w - w / 2, r - 3);
    }
    else if (setup.isVisible())
        setup.setBounds (0, y, w, r - 3);
    else if (properties.isVisible())
        properties.setBounds (0, y, w, r - 3);
}

} // namespace settings

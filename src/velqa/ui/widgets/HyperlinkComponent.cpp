#include "velqa/ui/widgets/HyperlinkComponent.h"

#include "core/DesktopLauncher.h"

#include <cstdint>

namespace velqa
{

HyperlinkComponent::HyperlinkComponent (const juce::URL& address, bool addressInTooltip)
    : url (address), urlInTooltip (addressInTooltip)
{
}

HyperlinkComponent::~HyperlinkComponent() = default;

juce::String HyperlinkComponent::getTooltip()
{
    if (! urlInTooltip)
        return juce::SettableTooltipClient::getTooltip();

    return (singleClick ? "Click to go to " : "Double click to go to ") + url.toString (true);
}

void HyperlinkComponent::mouseUp (const juce::MouseEvent& event)
{
    if (singleClick && getLocalBounds().contains (event.getPosition()))
        follow();
}

void HyperlinkComponent::mouseDoubleClick (const juce::MouseEvent&)
{
    if (! singleClick)
        follow();
}

void HyperlinkComponent::follow()
{
    const auto address = url.toString (true);

    if (address.isNotEmpty())
        core::openWebAddress (address);

    juce::Component::SafePointer<HyperlinkComponent> alive (this);

    for (int i = listeners.size(); --i >= 0 && alive != nullptr;)
        if (i < listeners.size())
            listeners.getUnchecked (i)->hyperlinkClicked (this);
}

void HyperlinkComponent::addListener (HyperlinkComponentListener* listener)
{
    listeners.addIfNotAlreadyThere (listener);
}

void HyperlinkComponent::removeListener (HyperlinkComponentListener* listener)
{
    listeners.removeFirstMatchingValue (listener);
}

//==============================================================================
namespace
{

std::unique_ptr<juce::DrawableImage> shaded (const juce::Image& image, float darkness)
{
    auto drawable = std::make_unique<juce::DrawableImage>();

    if (! image.isValid())
        return drawable;

    auto copy = image.createCopy();

    if (darkness > 0.0f)
    {
        juce::Graphics g (copy);
        g.setColour (juce::Colours::black.withAlpha (darkness));
        g.fillAll();
    }

    drawable->setImage (copy);
    return drawable;
}

} // namespace

juce::Image ImageHyperlinkComponent::cacheImage (const juce::Image& image)
{
    if (! image.isValid())
        return image;

    const auto key = (juce::int64) (std::int32_t) (std::intptr_t) image.getPixelData();

    if (auto cached = juce::ImageCache::getFromHashCode (key); cached.isValid() && cached.getPixelData() == image.getPixelData())
        return cached;

    juce::ImageCache::addImageToCache (image, key);
    return image;
}

ImageHyperlinkComponent::ImageHyperlinkComponent (const juce::URL& address, const juce::Image& image, const juce::String& caption,
                                                  juce::Colour captionColour, bool captionBelowImage)
    : HyperlinkComponent (address, false),
      button (caption, captionBelowImage ? juce::DrawableButton::ImageAboveTextLabel : juce::DrawableButton::ImageOnButtonBackground)
{
    const auto picture = cacheImage (image);
    imageWidth = picture.isValid() ? picture.getWidth() : 0;
    imageHeight = picture.isValid() ? picture.getHeight() : 0;

    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    button.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    button.setColour (juce::DrawableButton::textColourId, captionColour);

    const auto normal = shaded (picture, 0.0f);
    const auto over = shaded (picture, 0.1f);
    const auto down = shaded (picture, 0.25f);
    button.setImages (normal.get(), over.get(), down.get());
    button.setButtonText (caption);
    setTooltip (caption);

    addAndMakeVisible (button);
    button.addListener (this);
}

ImageHyperlinkComponent::~ImageHyperlinkComponent()
{
    button.removeListener (this);
}

void ImageHyperlinkComponent::resized()
{
    button.setBounds (getLocalBounds());
}

void ImageHyperlinkComponent::buttonClicked (juce::Button*)
{
    follow();
}

} // namespace velqa

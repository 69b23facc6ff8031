#include "lube/ImageComponent.h"

namespace lube
{

ImageComponent::ImageComponent() : pipes::ComponentPortHolder (static_cast<juce::Component&> (*this))
{
    addPort (image);
    addPort (bufferedToImage);
    bufferedToImage.setValue (false);
    setInterceptsMouseClicks (false, false);
}

ImageComponent::~ImageComponent()
{
    removePort (image);
    removePort (bufferedToImage);
}

void ImageComponent::portsChanged()
{
    if (hasChanged (&bufferedToImage))
        setBufferedToImage (bufferedToImage.getValue());

    repaint();
}

void ImageComponent::paint (juce::Graphics& g)
{
    auto* object = image.getPointer();

    if (object == nullptr)
        return;

    const auto picture = object->getImage();

    if (picture.isValid())
        g.drawImageAt (picture, (getWidth() - picture.getWidth()) / 2, (getHeight() - picture.getHeight()) / 2);
}

} // namespace lube

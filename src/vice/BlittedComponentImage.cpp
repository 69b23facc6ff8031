#include "vice/BlittedComponentImage.h"

#include "vice/ImageBlit.h"

namespace vice
{

BlittedComponentImage::BlittedComponentImage (juce::Component& c) noexcept : owner (c) {}

void BlittedComponentImage::setBuffered (juce::Component& component, bool shouldBeBuffered)
{
    if (! shouldBeBuffered)
    {
        component.setCachedComponentImage (nullptr);
        return;
    }

    if (dynamic_cast<BlittedComponentImage*> (component.getCachedComponentImage()) == nullptr)
        component.setCachedComponentImage (new BlittedComponentImage (component));
}

bool BlittedComponentImage::invalidateAll()
{
    validArea.clear();
    return true;
}

bool BlittedComponentImage::invalidate (const juce::Rectangle<int>& area)
{
    validArea.subtract (area);
    return true;
}

void BlittedComponentImage::releaseResources()
{
    image = {};
}

void BlittedComponentImage::paint (juce::Graphics& g)
{
    // JUCE's StandardCachedComponentImage, step for step, up to the final draw.
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto bounds = owner.getLocalBounds();
    const auto imageBounds = bounds * scale;
    const bool opaque = owner.isOpaque();

    if (image.isNull() || image.getBounds() != imageBounds)
    {
        image = juce::Image (opaque ? juce::Image::RGB : juce::Image::ARGB, juce::jmax (1, imageBounds.getWidth()),
                             juce::jmax (1, imageBounds.getHeight()), ! opaque);
        validArea.clear();
    }

    if (! validArea.containsRectangle (bounds))
    {
        juce::Graphics imageGraphics (image);
        auto& context = imageGraphics.getInternalContext();
        context.addTransform (juce::AffineTransform::scale (scale));

        for (const auto& valid : validArea)
            context.excludeClipRectangle (valid);

        if (! opaque)
        {
            context.setFill (juce::Colours::transparentBlack);
            context.fillRect (bounds, true);
            context.setFill (juce::Colours::black);
        }

        owner.paintEntireComponent (imageGraphics, true);
    }

    validArea = bounds;
    const float alpha = owner.getAlpha();
    g.setColour (juce::Colours::black.withAlpha (alpha));

    // At a scale of 1 the standard draw is an untransformed one: blitImageAt copies it where it
    // can and otherwise draws it as drawImageAt does.
    if (imageBounds == bounds && alpha >= 1.0f)
    {
        blitImageAt (g, image, 0, 0, BlitSource::mixed);
        return;
    }

    g.drawImageTransformed (image, juce::AffineTransform::scale ((float) bounds.getWidth() / (float) imageBounds.getWidth(),
                                                                 (float) bounds.getHeight() / (float) imageBounds.getHeight()),
                            false);
}

} // namespace vice

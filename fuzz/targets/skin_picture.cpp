// A picture a skin names (a background drawable): its bytes made into a drawable the way every
// skin source makes one (a checked PNG or JPEG, or SVG drawn by the checked renderer), then
// drawn into a component's area, as the background painter draws it.
#include "FuzzTarget.h"

#include "maquillage/SkinData.h"

#include <cmath>
#include <cstdlib>

ZINDO_FUZZ_TARGET
{
    if (auto drawable = maquillage::skindata::makeDrawable (data, size))
    {
        const auto box = drawable->getDrawableBounds();

        if (! std::isfinite (box.getWidth()) || ! std::isfinite (box.getHeight()))
            std::abort();

        if (auto* picture = dynamic_cast<juce::DrawableImage*> (drawable.get()))
            if (picture->getImage().getWidth() > maquillage::skindata::maxImageSide
                || picture->getImage().getHeight() > maquillage::skindata::maxImageSide)
                std::abort();

        juce::Image area (juce::Image::ARGB, 48, 32, true, juce::SoftwareImageType());
        {
            juce::Graphics g (area);
            drawable->drawWithin (g, { 0.0f, 0.0f, 48.0f, 32.0f }, juce::RectanglePlacement::centred, 1.0f);
        }
        zindo::fuzz::keep (area.getPixelAt (24, 16).getARGB());
    }

    // Pictures are cached by their text: each input's is let go at once.
    juce::ImageCache::releaseUnusedImages();
    return 0;
}

#pragma once

#include "maquillage/SkinSource.h"
#include "maquillage/StyleProperties.h"

#include <map>

namespace zindo::test
{

/** A style parsed from property names and texts. */
inline maquillage::StyleProperties styleOf (std::initializer_list<std::pair<const char*, const char*>> properties)
{
    maquillage::StyleProperties style;
    for (const auto& [name, value] : properties)
        style.parseProperty (name, value);
    return style;
}

/** An image of one colour. */
inline juce::Image solid (int width, int height, juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    image.clear (image.getBounds(), colour);
    return image;
}

/** A skin whose images are the ones the test puts in, by path; nothing else. */
class ImageSkin : public maquillage::SkinSource
{
public:
    ImageSkin() = default;
    explicit ImageSkin (std::map<juce::String, juce::Image> initial) : images (std::move (initial)) {}

    juce::String getRootDocument() override { return {}; }
    juce::String getText (const juce::String&) override { return {}; }
    juce::Image loadImage (const juce::String& path) override
    {
        const auto it = images.find (path);
        return it != images.end() ? it->second : juce::Image();
    }
    std::unique_ptr<juce::Drawable> createDrawable (const juce::String&) override { return nullptr; }

    std::map<juce::String, juce::Image> images;
};

} // namespace zindo::test

#pragma once

#include "Source.h"

#include <OgreImage.h>
#include <OgreTexture.h>

#include <vector>

namespace video
{

/** One flat colour: the channels' placeholders (opaque black for the decks, transparent for
    the sampler pads) and the source of an empty address. Each activation makes a texture
    "SourceEmpty" + a process-wide counter; the event "color" (alpha, blue, green, red) fills it
    anew. Only the texture holds the picture: the pixels are made for each fill and let go
    (ten channels' placeholders kept a copy of 1.9 MB each for nothing). Render thread. */
class SourceEmpty : public Source
{
public:
    SourceEmpty() = default;
    ~SourceEmpty() override;

    juce::String getTypeName() const override { return "SourceEmpty"; }
    bool activate (const juce::String& address) override;
    bool handleEvent (const juce::String& name, double a1, double a2, double a3, double a4) override;
    juce::String getTextureName() const override { return textureName; }
    int getTextureFiltering() const override { return 0; }
    int getWidth() const override { return width; }
    int getHeight() const override { return height; }
    bool update (bool) override { return false; }

    const Ogre::TexturePtr& getTexture() const noexcept { return texture; }

private:
    /** The picture of the colour in use, width x height. */
    std::vector<std::uint8_t> makePixels() const;

    juce::String textureName;
    Ogre::TexturePtr texture;
    int width = 800, height = 600;
    int alpha = 255, colour1 = 0, colour2 = 0, colour3 = 0;

    JUCE_DECLARE_NON_COPYABLE (SourceEmpty)
};

} // namespace video

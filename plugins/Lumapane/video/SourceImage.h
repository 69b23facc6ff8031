#pragma once

#include "Source.h"

#include <OgreTexture.h>

namespace video
{

/** A still picture: a local file (its type from the text after the address's last "."), or,
    when the address names no local file, a picture of the engine's resources (the embedded
    archive among them). A picture file is outside input: it is decoded only within the
    titlers' picture bounds (at most 64 MB, at most 8192 pixels a side). The texture is named
    after the address. Render thread. */
class SourceImage : public Source
{
public:
    SourceImage() = default;
    ~SourceImage() override;

    juce::String getTypeName() const override { return "SourceImage"; }
    /** True when a texture was made; a picture that is not found, has no type or does not
        decode leaves no texture and the size as it was. */
    bool activate (const juce::String& address) override;
    juce::String getTextureName() const override { return textureName; }
    int getWidth() const override { return width; }
    int getHeight() const override { return height; }
    /** The picture does not change, but a channel that shows it keeps the tree rendering. */
    bool update (bool) override { return true; }

    const Ogre::TexturePtr& getTexture() const noexcept { return texture; }

private:
    juce::String textureName;
    Ogre::TexturePtr texture;
    int width = 0, height = 0;

    JUCE_DECLARE_NON_COPYABLE (SourceImage)
};

} // namespace video

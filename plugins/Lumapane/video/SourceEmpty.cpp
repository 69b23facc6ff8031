#include "SourceEmpty.h"

#include "VideoTextureManager.h"

#include <OgreHardwarePixelBuffer.h>
#include <OgreTextureManager.h>

#include <atomic>
#include <cmath>

namespace video
{

namespace
{
std::atomic<int> activations { 0 };

/** The low byte of the value rounded to the nearest integer, halves to even. */
int lowByteOf (double value)
{
    if (! std::isfinite (value))
        return 0;

    const double rounded = std::nearbyint (juce::jlimit (-1.0e15, 1.0e15, value));
    return (int) ((std::int64_t) rounded & 0xff);
}
} // namespace

SourceEmpty::~SourceEmpty()
{
    texture.reset();

    if (textureName.isNotEmpty())
        VideoTextureManager::getInstance().releaseTexture (textureName.toStdString());
}

bool SourceEmpty::activate (const juce::String&)
{
    if (textureName.isNotEmpty())
        VideoTextureManager::getInstance().releaseTexture (textureName.toStdString());

    texture.reset();
    textureName = "SourceEmpty" + juce::String (activations++);
    auto pixels = makePixels();
    Ogre::Image image;
    image.loadDynamicImage (pixels.data(), (Ogre::uint32) width, (Ogre::uint32) height, 1, Ogre::PF_A8R8G8B8, false);
    texture = Ogre::TextureManager::getSingleton().loadImage (textureName.toStdString(), "General", image,
                                                              Ogre::TEX_TYPE_2D, 0, 1.0f);
    texture->getBuffer()->blitFromMemory (image.getPixelBox());
    return true;
}

bool SourceEmpty::handleEvent (const juce::String& name, double a1, double a2, double a3, double a4)
{
    if (name != "color")
        return false;

    alpha = lowByteOf (a1);
    colour1 = lowByteOf (a2);
    colour2 = lowByteOf (a3);
    colour3 = lowByteOf (a4);

    if (texture)
    {
        auto pixels = makePixels();
        texture->getBuffer()->blitFromMemory (Ogre::PixelBox ((Ogre::uint32) width, (Ogre::uint32) height, 1,
                                                              Ogre::PF_A8R8G8B8, pixels.data()));
    }

    return true;
}

std::vector<std::uint8_t> SourceEmpty::makePixels() const
{
    std::vector<std::uint8_t> pixels ((size_t) width * (size_t) height * 4);

    for (size_t i = 0; i + 3 < pixels.size(); i += 4)
    {
        pixels[i] = (std::uint8_t) colour1;
        pixels[i + 1] = (std::uint8_t) colour2;
        pixels[i + 2] = (std::uint8_t) colour3;
        pixels[i + 3] = (std::uint8_t) alpha;
    }

    return pixels;
}

} // namespace video

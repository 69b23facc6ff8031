#include "SourceNoise.h"

#include "ThreadStop.h"
#include "VideoTextureManager.h"

#include <OgreHardwarePixelBuffer.h>
#include <OgreTextureManager.h>

namespace video
{

namespace
{
/** xorshift64*: a fast generator; each 64-bit draw gives four random bytes. */
inline std::uint64_t nextRandom (std::uint64_t& state) noexcept
{
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    return state * 0x2545f4914f6cdd1dULL;
}

/** A random byte of 0 to 254 from 16 random bits: never 255. */
inline std::uint8_t below255 (std::uint64_t bits) noexcept
{
    return (std::uint8_t) (((bits & 0xffff) * 255) >> 16);
}
} // namespace

SourceNoise::SourceNoise() : juce::Thread ("video::SourceNoise")
{
    randomState = (std::uint64_t) juce::Random::getSystemRandom().nextInt64() | 1;
}

SourceNoise::~SourceNoise()
{
    stopAndJoin (*this);
    releaseTexture();
}

SourceNoise::Kind SourceNoise::kindOf (const juce::String& address) noexcept
{
    if (address == "noise:color")
        return colourNoise;

    if (address == "noise:fillcolor")
        return flatColour;

    return greyNoise;
}

void SourceNoise::releaseTexture()
{
    texture.reset();

    if (textureName.isNotEmpty())
        VideoTextureManager::getInstance().releaseTexture (textureName.toStdString());
}

bool SourceNoise::activate (const juce::String& address)
{
    // A second activation starts over with a new picture; the first one's texture and thread
    // are let go first.
    stopAndJoin (*this);
    releaseTexture();

    textureName = address;
    kind = kindOf (address);
    pixels.assign ((std::size_t) width * (std::size_t) height * 4, 0);
    image.loadDynamicImage (pixels.data(), (Ogre::uint32) width, (Ogre::uint32) height, 1, Ogre::PF_A8R8G8B8, false);
    texture = Ogre::TextureManager::getSingleton().loadImage (textureName.toStdString(), "General", image,
                                                              Ogre::TEX_TYPE_2D, 0, 1.0f);
    startThread();
    return true;
}

bool SourceNoise::setWidth (int newWidth)
{
    width = newWidth;
    return true;
}

bool SourceNoise::setHeight (int newHeight)
{
    height = newHeight;
    return true;
}

bool SourceNoise::update (bool)
{
    if (texture)
        texture->getBuffer()->blitFromMemory (image.getPixelBox());

    return true;
}

void SourceNoise::fill (std::uint8_t* p, std::size_t pixelCount, Kind kind, std::uint64_t& state) noexcept
{
    switch (kind)
    {
        case colourNoise:
            for (std::size_t i = 0; i < pixelCount; ++i, p += 4)
            {
                const auto bits = nextRandom (state);
                p[0] = below255 (bits);
                p[1] = below255 (bits >> 16);
                p[2] = below255 (bits >> 32);
                p[3] = 255;
            }
            break;

        case flatColour:
        {
            const auto bits = nextRandom (state);
            const std::uint8_t r1 = below255 (bits), r2 = below255 (bits >> 16), r3 = below255 (bits >> 32),
                               r4 = below255 (bits >> 48);

            for (std::size_t i = 0; i < pixelCount; ++i, p += 4)
            {
                p[0] = r4;
                p[1] = r3;
                p[2] = r2;
                p[3] = r1;
            }
            break;
        }

        case greyNoise:
        {
            std::size_t i = 0;

            for (; i + 4 <= pixelCount; i += 4)
            {
                const auto bits = nextRandom (state);

                for (int k = 0; k < 4; ++k, p += 4)
                {
                    const auto grey = below255 (bits >> (16 * k));
                    p[0] = p[1] = p[2] = p[3] = grey;
                }
            }

            for (; i < pixelCount; ++i, p += 4)
            {
                const auto grey = below255 (nextRandom (state));
                p[0] = p[1] = p[2] = p[3] = grey;
            }
            break;
        }
    }
}

void SourceNoise::run()
{
    while (! threadShouldExit())
    {
        fill (pixels.data(), pixels.size() / 4, kind, randomState);
        ++passes;
        wait (passIntervalMs);
    }
}

} // namespace video

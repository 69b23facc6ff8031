#pragma once

#include "Source.h"

#include <OgreImage.h>
#include <OgreTexture.h>

#include <atomic>
#include <vector>

namespace video
{

/** Animated random noise for the "noise:" addresses: "noise:color" opaque pixels of random
    colours, "noise:fillcolor" one random colour with random alpha over the whole picture, any
    other "noise:" address random greys whose alpha is their grey level. Every random byte is 0
    to 254, never 255.

    A generator thread refills the pixels every 40 ms without a lock; the render thread uploads
    them in `update` (a partly refreshed picture is accepted for noise). The fill allocates
    nothing. Render thread, apart from the generator. */
class SourceNoise : public Source, private juce::Thread
{
public:
    enum Kind
    {
        colourNoise = 0,
        flatColour = 1,
        greyNoise = 2
    };

    static constexpr int passIntervalMs = 40;

    SourceNoise();
    ~SourceNoise() override;

    /** The kind an address asks for (whole, case-sensitive). */
    static Kind kindOf (const juce::String& address) noexcept;

    juce::String getTypeName() const override { return "SourceNoise"; }
    bool activate (const juce::String& address) override;
    juce::String getTextureName() const override { return textureName; }
    int getWidth() const override { return width; }
    int getHeight() const override { return height; }
    /** Takes effect at the next activation. */
    bool setWidth (int newWidth) override;
    bool setHeight (int newHeight) override;
    bool update (bool) override;

    Kind getKind() const noexcept { return kind; }
    const Ogre::TexturePtr& getTexture() const noexcept { return texture; }

    /** Fills the picture once by the kind; what the generator thread does every pass. */
    static void fill (std::uint8_t* pixels, std::size_t pixelCount, Kind kind, std::uint64_t& state) noexcept;
    int getPasses() const noexcept { return passes; }

private:
    void run() override;
    void releaseTexture();

    juce::String textureName;
    Ogre::Image image;
    Ogre::TexturePtr texture;
    std::vector<std::uint8_t> pixels;
    Kind kind = flatColour;
    int width = 640, height = 480;
    std::uint64_t randomState;
    std::atomic<int> passes { 0 };

    JUCE_DECLARE_NON_COPYABLE (SourceNoise)
};

} // namespace video

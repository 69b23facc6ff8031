#include "GlFixture.h"

#include "video/VideoDriver.h"
#include "video/VideoTextureManager.h"

#include <OgreHardwarePixelBuffer.h>
#include <OgreTextureManager.h>

extern "C"
{
#include <libavutil/pixfmt.h>
}

namespace zindo::test
{
namespace
{

/** The texture's pixels (A8R8G8B8 read as 32-bit values), read back through the engine. */
std::vector<std::uint32_t> readTexture (const Ogre::TexturePtr& texture)
{
    std::vector<std::uint32_t> pixels ((size_t) texture->getWidth() * texture->getHeight());
    const Ogre::PixelBox box (texture->getWidth(), texture->getHeight(), 1, Ogre::PF_A8R8G8B8, pixels.data());
    texture->getBuffer()->blitToMemory (box);
    return pixels;
}

bool allAre (const std::vector<std::uint32_t>& pixels, std::uint32_t value)
{
    return std::all_of (pixels.begin(), pixels.end(), [value] (std::uint32_t p) { return p == value; });
}

using VideoDrivers = GlTest;

template <typename Driver>
void checkDriver (TestRenderTree& tree, video::Core& core, bool fast)
{
    ASSERT_TRUE (tree.runOnRenderThread (core, [&]
    {
        Driver driver;
        EXPECT_EQ (driver.getPixelFormat(), AV_PIX_FMT_BGRA);

        driver.create ("driver", 250, 40);
        auto texture = driver.getTexture();
        ASSERT_TRUE (texture);
        EXPECT_EQ (texture->getFormat(), Ogre::PF_A8R8G8B8);
        EXPECT_EQ (driver.getBytesPerPixel(), 4);
        EXPECT_TRUE (allAre (readTexture (texture), 0xff000000u)) << "a new texture is opaque black";

        // Each row its own value, and each pixel of a row too: a shifted row shows.
        std::vector<std::uint32_t> frame (250 * 40);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 250; ++x)
                frame[(size_t) (y * 250 + x)] = 0xff000000u | (std::uint32_t) (y << 16) | (std::uint32_t) x;
        driver.upload (frame.data(), frame.size() * 4);
        EXPECT_EQ (readTexture (texture), frame);

        driver.upload (nullptr, 0);
        EXPECT_TRUE (allAre (readTexture (texture), fast ? 0u : 0xff000000u)) << (fast ? "fast" : "plain");

        driver.fill (10, 20, 30, 40);
        EXPECT_TRUE (allAre (readTexture (texture), 0x280a141eu));

        driver.create ("driver", 64, 16);
        texture = driver.getTexture();
        EXPECT_EQ (texture->getWidth(), 64u);
        EXPECT_EQ (texture->getHeight(), 16u);
        EXPECT_TRUE (allAre (readTexture (texture), 0xff000000u));
        EXPECT_EQ (Ogre::TextureManager::getSingleton().getByName ("driver")->getWidth(), 64u) << "one texture of the name";
    }));
}

TEST_F (VideoDrivers, TexturesAreMadeBlackTakeFramesRowByRowAndFillWithOneColour)
{
    startAndWaitUntilReady (*core);
    expectSoftwareRenderer();
    checkDriver<video::VideoDriver> (tree(), *core, false);
    checkDriver<video::VideoDriverFast> (tree(), *core, true);
}

// A driver whose texture has another format leaves it alone when filling.
TEST_F (VideoDrivers, FillingLeavesTexturesOfOtherFormatsAlone)
{
    struct OtherFormat : video::VideoDriver
    {
        void create (const juce::String& textureName, int w, int h) override
        {
            makeTexture (textureName, w, h, Ogre::TU_DEFAULT, Ogre::PF_L8);
        }
    };

    startAndWaitUntilReady (*core);
    ASSERT_TRUE (tree().runOnRenderThread (*core, [&]
    {
        OtherFormat driver;
        driver.create ("grey", 8, 8);
        ASSERT_EQ (driver.getTextureFormat(), Ogre::PF_L8);
        std::vector<std::uint8_t> grey (64, 77);
        driver.getTexture()->getBuffer()->blitFromMemory (Ogre::PixelBox (8, 8, 1, Ogre::PF_L8, grey.data()));
        driver.fill (200, 200, 200, 255);

        std::vector<std::uint8_t> back (64);
        driver.getTexture()->getBuffer()->blitToMemory (Ogre::PixelBox (8, 8, 1, Ogre::PF_L8, back.data()));
        EXPECT_EQ (back, grey);
    }));
}

// A release off the render thread waits for the render thread.
TEST_F (VideoDrivers, ATextureLetGoOffTheRenderThreadGoesAtTheNextIteration)
{
    startAndWaitUntilReady (*core);
    std::unique_ptr<video::VideoDriverFast> driver;
    ASSERT_TRUE (tree().runOnRenderThread (*core, [&]
    {
        driver = std::make_unique<video::VideoDriverFast>();
        driver->create ("released", 16, 16);
    }));

    driver.reset(); // here, on the test's thread
    bool stillThere = true;
    ASSERT_TRUE (tree().runOnRenderThread (*core, [&] { stillThere = Ogre::TextureManager::getSingleton().resourceExists ("released"); }));
    runMessageLoopFor (100);
    ASSERT_TRUE (tree().runOnRenderThread (*core, [&] { stillThere = Ogre::TextureManager::getSingleton().resourceExists ("released"); }));
    EXPECT_FALSE (stillThere);

    juce::String name;
    ASSERT_TRUE (tree().runOnRenderThread (*core, [&] { name = video::VideoTextureManager::getInstance().uniqueTextureName ("titlerText_x"); }));
    EXPECT_TRUE (name.startsWith ("titlerText_x_randomseed_"));
    EXPECT_TRUE (name.fromLastOccurrenceOf ("_", false, false).containsOnly ("0123456789"));
}

} // namespace
} // namespace zindo::test

#include "GlFixture.h"

#include "support/FakeCaptureBackend.h"
#include "video/SourceCamera.h"
#include "video/SourceEmpty.h"
#include "video/SourceFactory.h"
#include "video/SourceImage.h"
#include "video/SourceNoise.h"
#include "video/VideoTextureManager.h"
#include "video_capture/FrameConverter.h"

#include <OgreHardwarePixelBuffer.h>
#include <OgreTextureManager.h>

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include <malloc.h>
#include <unistd.h>

namespace zindo::test
{
namespace
{

using video_capture::FrameFormat;

/** The texture's pixels, BGRA bytes. Render thread. */
std::vector<std::uint8_t> texturePixels (const Ogre::TexturePtr& texture)
{
    std::vector<std::uint8_t> pixels ((std::size_t) texture->getWidth() * texture->getHeight() * 4);
    texture->getBuffer()->blitToMemory (Ogre::PixelBox (texture->getWidth(), texture->getHeight(), 1, Ogre::PF_A8R8G8B8, pixels.data()));
    return pixels;
}

/** Sources on the render thread of a running core; cameras on the fake capture backend. */
class Sources : public GlTest
{
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        if (HasFatalFailure())
            return;
        video_capture::CaptureDevices::getInstance().setBackend (backend);
        video::SourceCamera::setCaptureQuality (4);
        startAndWaitUntilReady (*core);
    }

    void TearDown() override
    {
        video_capture::CaptureDevices::getInstance().setBackend (nullptr);
        GlTest::TearDown();
    }

    void onRenderThread (const std::function<void()>& job)
    {
        ASSERT_TRUE (tree().runOnRenderThread (*core, job)) << "the render thread did not run the job";
    }

    std::shared_ptr<FakeCaptureBackend> backend = std::make_shared<FakeCaptureBackend>();
};

TEST_F (Sources, ACameraAddressOpensTheDeviceOfItsTrailingNumber)
{
    backend->plug ({ "Cam A", { makeFakeFrame (FrameFormat::yuyv, 160, 120, folder) } });
    backend->plug ({ "Cam B", { makeFakeFrame (FrameFormat::yuyv, 320, 240, folder) } });

    {
        video::SourceCamera camera;
        ASSERT_TRUE (camera.open ("device://cam2", 0));
        EXPECT_EQ (camera.getDeviceName(), "cam2");
        EXPECT_EQ (camera.getWidth(), 320) << "the second device's size";
        EXPECT_EQ (camera.getHeight(), 240);
        EXPECT_TRUE (camera.getTextureName().startsWith ("cam2_randomseed_")) << camera.getTextureName();
        EXPECT_FALSE (camera.activate ("device://cam1")) << "another device's address";
        EXPECT_FALSE (camera.getTexture());
    }

    for (const char* address : { "device://cam", "device://cam0", "device://cam3", "device://cam-1",
                                 "device://cam99999999999", "device://4294967298" })
    {
        video::SourceCamera camera;
        EXPECT_FALSE (camera.open (address, 0)) << address;
        EXPECT_FALSE (camera.isDeviceOpen()) << address;
    }
    EXPECT_EQ (backend->opened, 1);
}

TEST_F (Sources, APictureOfAnotherSizeIsNotedAndTheNextUpdateMakesBuffersAndATextureOfIt)
{
    // The device states a size below the limits: the source keeps 128 x 128 x 4.
    auto frame = makeFakeFrame (FrameFormat::yuyv, 640, 480, folder, 1312);
    ASSERT_FALSE (frame.bytes.empty());
    backend->plug ({ "Cam", { frame }, 50, 50 });
    video_capture::FrameConverter converter;
    ASSERT_TRUE (converter.convert ({ frame.format, 640, 480, frame.bytesPerLine, frame.bytes.data(), frame.bytes.size() }));

    video::SourceCamera camera;
    ASSERT_TRUE (camera.open ("device://cam1", 0));
    EXPECT_EQ (camera.getWidth(), 128);
    EXPECT_EQ (camera.getHeight(), 128);
    EXPECT_EQ (camera.getBytesPerPixel(), 4);

    onRenderThread ([&]
    {
        EXPECT_TRUE (camera.activate ("device://cam1"));
        ASSERT_TRUE (camera.getTexture());
        EXPECT_EQ (camera.getTexture()->getWidth(), 128u);
        EXPECT_TRUE (camera.takeTextureChanged());
        EXPECT_FALSE (camera.takeTextureChanged());
    });

    ASSERT_TRUE (waitUntil ([&] { return camera.getDeliveredWidth() == 640 && camera.getDeliveredHeight() == 480; }, 10000));
    onRenderThread ([&]
    {
        EXPECT_TRUE (camera.update (false));
        EXPECT_EQ (camera.getWidth(), 640);
        EXPECT_EQ (camera.getHeight(), 480);
        EXPECT_EQ (camera.getTexture()->getWidth(), 640u);
        EXPECT_EQ (camera.getTexture()->getHeight(), 480u);
        EXPECT_TRUE (camera.takeTextureChanged());
        EXPECT_FALSE (camera.takeTextureChanged());
    });

    // Later pictures are shown: the front picture becomes the converted frame, row by row
    // from its padded rows, and the texture carries it.
    ASSERT_TRUE (waitUntil ([&]
    {
        bool same = false;
        EXPECT_TRUE (tree().runOnRenderThread (*core, [&]
        {
            same = std::memcmp (camera.getFrontPixels(), converter.getPixels(), 640 * 480 * 4) == 0;
        }));
        return same;
    }, 10000));
    onRenderThread ([&]
    {
        camera.update (false);
        EXPECT_FALSE (camera.takeTextureChanged());
        const auto shown = texturePixels (camera.getTexture());
        const auto* expected = converter.getPixels();
        int wrong = 0;
        for (std::size_t i = 0; i < shown.size(); ++i)
            wrong += shown[i] != expected[i] ? 1 : 0;
        EXPECT_EQ (wrong, 0);
    });
}

TEST_F (Sources, StopWaitsHalfASecondAndAnUnplugNeverHoldsTheRenderThread)
{
    backend->plug ({ "Cam", { makeFakeFrame (FrameFormat::nv12, 320, 240, folder) } });
    video::SourceCamera camera;
    ASSERT_TRUE (camera.open ("device://1", 0));
    onRenderThread ([&] { EXPECT_TRUE (camera.activate ("device://1")); });
    ASSERT_TRUE (waitUntil ([&] { return camera.getFrontPixels() != nullptr && camera.getFrontPixels()[3] == 255; }, 10000));

    backend->unplug (0);
    ASSERT_TRUE (waitUntil ([&] { return camera.isDeviceLost(); }, 10000));
    onRenderThread ([&]
    {
        const auto started = std::chrono::steady_clock::now();
        for (int i = 0; i < 10; ++i)
            EXPECT_TRUE (camera.update (false));
        EXPECT_LT (std::chrono::steady_clock::now() - started, std::chrono::milliseconds (200));
    });

    const auto started = std::chrono::steady_clock::now();
    EXPECT_TRUE (camera.stop());
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_GE (took, std::chrono::milliseconds (500));
    EXPECT_LT (took, std::chrono::milliseconds (3000));
    EXPECT_FALSE (camera.isDeviceOpen());

    // Without a device there is nothing to wait for.
    const auto again = std::chrono::steady_clock::now();
    EXPECT_TRUE (camera.stop());
    EXPECT_LT (std::chrono::steady_clock::now() - again, std::chrono::milliseconds (100));
}

TEST_F (Sources, SetSizeSetsBothSidesOfACameraAndNothingOfAPlainSource)
{
    video::SourceCamera camera;
    EXPECT_TRUE (camera.setSize (0, 10));
    EXPECT_EQ (camera.getWidth(), 0);
    EXPECT_EQ (camera.getHeight(), 10);

    video::SourceEmpty empty;
    EXPECT_FALSE (empty.setSize (0, 10));
    EXPECT_EQ (empty.getWidth(), 800);
    EXPECT_EQ (empty.getHeight(), 600);
}

TEST_F (Sources, TheColourEventTakesEachValueRoundedToItsLowByte)
{
    const struct
    {
        double a1, a2, a3, a4;
        std::array<std::uint8_t, 4> bgra;
    } cases[] = {
        { 255, 0, 0, 255, { 0, 0, 255, 255 } },    // opaque red
        { 256, 0, 0, 0, { 0, 0, 0, 0 } },          // the low byte of 256 is 0: transparent black
        { 255, 0.5, 1.5, 2.5, { 0, 2, 2, 255 } },  // halves to even
        { 127.6, 300, -1, 255, { 44, 255, 255, 128 } },
    };

    onRenderThread ([&]
    {
        video::SourceEmpty empty;
        ASSERT_TRUE (empty.activate ({}));
        for (const auto& c : cases)
        {
            EXPECT_TRUE (empty.handleEvent ("color", c.a1, c.a2, c.a3, c.a4));
            const auto pixels = texturePixels (empty.getTexture());
            EXPECT_TRUE (std::equal (c.bgra.begin(), c.bgra.end(), pixels.begin())) << c.a1 << " " << c.a2 << " " << c.a3 << " " << c.a4;
            EXPECT_TRUE (std::equal (c.bgra.begin(), c.bgra.end(), pixels.end() - 4));
        }
        EXPECT_FALSE (empty.handleEvent ("colour", 1, 2, 3, 4));
    });
}

TEST_F (Sources, AFlatColourIsHeldByItsTextureAlone)
{
    // Ten channels keep a placeholder each for as long as the video runs: a copy of each picture
    // beside its texture would hold 1.92 MB a channel for nothing. The heap in use grows by the
    // textures (software GL keeps them in the process) and by what each fill makes and lets go,
    // not by a second picture a source.
    constexpr int count = 8;
    const auto pictureBytes = (double) 800 * 600 * 4;
    const auto heapInUse = [] { const auto info = ::mallinfo2(); return (double) info.uordblks + (double) info.hblkhd; };
    std::vector<std::unique_ptr<video::SourceEmpty>> sources;
    double kept = 0.0;

    onRenderThread ([&]
    {
        const auto before = heapInUse();
        for (int i = 0; i < count; ++i)
        {
            sources.push_back (std::make_unique<video::SourceEmpty>());
            ASSERT_TRUE (sources.back()->activate ({}));
            ASSERT_TRUE (sources.back()->handleEvent ("color", 255, 0, 0, 255));
        }
        kept = (heapInUse() - before) / count;

        // Same texture and picture: opaque red, 800 x 600.
        for (const auto& source : sources)
        {
            const auto& texture = source->getTexture();
            ASSERT_TRUE (texture);
            EXPECT_EQ (texture->getWidth(), 800u);
            EXPECT_EQ (texture->getHeight(), 600u);
            const auto pixels = texturePixels (texture);
            EXPECT_EQ (std::count (pixels.begin(), pixels.end(), 255), 800 * 600 * 2);
        }

        sources.clear();
    });

    EXPECT_LT (kept, 1.5 * pictureBytes) << "bytes kept a source: " << kept;
}

TEST_F (Sources, AFlatColoursTextureGoesWithItsNextActivationAndWithItsSource)
{
    onRenderThread ([&]
    {
        auto& textures = Ogre::TextureManager::getSingleton();
        const auto exists = [&] (const juce::String& name) { return (bool) textures.getByName (name.toStdString(), "General"); };
        auto empty = std::make_unique<video::SourceEmpty>();

        ASSERT_TRUE (empty->activate ({}));
        const auto first = empty->getTextureName();
        ASSERT_TRUE (empty->activate ({}));
        const auto second = empty->getTextureName();
        video::VideoTextureManager::getInstance().releasePending();
        EXPECT_NE (first, second);
        EXPECT_FALSE (exists (first)) << "the first activation's texture stays";
        EXPECT_TRUE (exists (second));

        empty.reset();
        video::VideoTextureManager::getInstance().releasePending();
        EXPECT_FALSE (exists (second)) << "the texture outlives its source";
    });
}

TEST_F (Sources, NoiseAddressesGiveANoiseSourceWhosePicturesMove)
{
    std::unique_ptr<video::Source> source;
    onRenderThread ([&] { source = video::createSource ("noise:color", 0, true, true, nullptr, nullptr); });
    ASSERT_NE (source, nullptr);
    auto* noise = dynamic_cast<video::SourceNoise*> (source.get());
    ASSERT_NE (noise, nullptr);
    EXPECT_EQ (noise->getTextureName(), "noise:color");
    EXPECT_EQ (noise->getKind(), video::SourceNoise::colourNoise);
    ASSERT_TRUE (waitUntil ([&] { return noise->getPasses() >= 2; }, 10000));

    std::vector<std::uint8_t> first, second;
    onRenderThread ([&]
    {
        EXPECT_TRUE (noise->update (false));
        first = texturePixels (noise->getTexture());
    });
    const int passes = noise->getPasses();
    ASSERT_TRUE (waitUntil ([&] { return noise->getPasses() >= passes + 2; }, 10000));
    onRenderThread ([&]
    {
        noise->update (false);
        second = texturePixels (noise->getTexture());
        source.reset();
    });
    ASSERT_EQ (first.size(), 640u * 480u * 4u);
    EXPECT_NE (first, second);
    for (std::size_t i = 3; i < first.size(); i += 4)
        ASSERT_EQ (first[i], 255) << i;
}

juce::File writePng (const juce::File& folder, const juce::String& name, int width, int height)
{
    juce::Image picture (juce::Image::ARGB, width, height, true);
    picture.clear (picture.getBounds(), juce::Colours::white);
    const auto file = folder.getChildFile (name);
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (picture, out);
    return file;
}

TEST_F (Sources, ImagesLoadFromFilesOrTheArchiveWithinThePictureBounds)
{
    const auto picture = writePng (folder, "still.png", 40, 30);

    // A PNG header stating 9000 pixels wide, and a file above 64 MB.
    const auto wide = folder.getChildFile ("wide.png");
    {
        juce::MemoryBlock bytes;
        writePng (folder, "small.png", 4, 4).loadFileAsData (bytes);
        auto* data = static_cast<std::uint8_t*> (bytes.getData());
        data[16] = 0, data[17] = 0, data[18] = 0x23, data[19] = 0x28;
        wide.replaceWithData (bytes.getData(), bytes.getSize());
    }
    const auto huge = folder.getChildFile ("huge.png");
    writePng (folder, "small.png", 4, 4).copyFileTo (huge);
    ASSERT_EQ (::truncate (huge.getFullPathName().toRawUTF8(), 65 * 1024 * 1024), 0);

    onRenderThread ([&]
    {
        video::SourceImage fromFile;
        EXPECT_TRUE (fromFile.activate (picture.getFullPathName()));
        EXPECT_EQ (fromFile.getWidth(), 40);
        EXPECT_EQ (fromFile.getHeight(), 30);
        EXPECT_EQ (fromFile.getTextureName(), picture.getFullPathName());
        EXPECT_TRUE (fromFile.update (false));

        video::SourceImage fromArchive;
        EXPECT_TRUE (fromArchive.activate ("A.png")) << "a name of the embedded archive";
        EXPECT_GT (fromArchive.getWidth(), 0);

        for (const auto& refused : { wide.getFullPathName(), huge.getFullPathName(), folder.getChildFile ("missing.png").getFullPathName() })
        {
            video::SourceImage image;
            EXPECT_FALSE (image.activate (refused)) << refused;
            EXPECT_EQ (image.getWidth(), 0) << refused;
            EXPECT_FALSE (image.getTexture()) << refused;
        }
    });
}

} // namespace
} // namespace zindo::test

#include "GlFixture.h"

#include "video/ImageTitler.h"
#include "video/TextTitler.h"

#include <juce_graphics/juce_graphics.h>

#include <unistd.h>

namespace zindo::test
{
namespace
{

/** Titles over the master window (the fixture's red quad hidden: the master is black). */
class Titlers : public GlTest
{
protected:
    void SetUp() override
    {
        TestRenderTree::treePlanes = true;
        GlTest::SetUp();
        video::TextTitler::settings() = {};
        video::ImageTitler::settings() = {};
        if (! HasFatalFailure())
            startAndWaitUntilReady (*core);
    }

    void TearDown() override
    {
        GlTest::TearDown();
        TestRenderTree::treePlanes = false;
    }

    void onRenderThread (const std::function<void()>& job)
    {
        ASSERT_TRUE (tree().runOnRenderThread (*core, job)) << "the render thread did not run the job";
    }

    /** Pixels of the master window brighter than dark grey. */
    int brightPixels()
    {
        const auto pixels = readMasterWindow();
        return (int) std::count_if (pixels.begin(), pixels.end(), [] (std::uint32_t p)
                                    { return ((p >> 16) & 0xff) > 128 && ((p >> 8) & 0xff) > 128 && (p & 0xff) > 128; });
    }
};

TEST_F (Titlers, AStillTitleStaysAtRestAndALeftTitleScrollsAndWraps)
{
    video::TextTitler* titler = nullptr;
    onRenderThread ([&]
    {
        titler = &tree().setTextTitlerContent ("Hello");
        titler->setSize (0.2);
        EXPECT_TRUE (titler->setShown (true));
        titler->needsFrame();
        titler->frameStep (1.0, 320, 180);
        titler->needsFrame();
        titler->frameStep (1.0, 320, 180);
        EXPECT_EQ (titler->getScrollX(), 0.0);
        EXPECT_EQ (titler->getScrollY(), 0.0);
        EXPECT_FALSE (titler->needsFrame()) << "a still title asks for no frames";
    });
    EXPECT_GT (brightPixels(), 20) << "the title shows";

    onRenderThread ([&]
    {
        titler->setPlacement (video::placeLeft | video::placeVerticalCentre);
        video::TextTitler::setXSpeed (1.0);
        const double width = titler->getPanelWidth();
        ASSERT_GT (width, 0.0);
        titler->frameStep (0.5, 320, 180);
        EXPECT_NEAR (titler->getScrollX(), 0.5, 1e-4) << "one unit a second";
        EXPECT_TRUE (titler->needsFrame());
        EXPECT_TRUE (titler->needsFrame()) << "every frame while it scrolls";
        titler->frameStep (1.5, 320, 180);
        EXPECT_NEAR (titler->getScrollX(), 2.0, 1e-4);
        titler->frameStep (0.25, 320, 180);
        EXPECT_NEAR (titler->getScrollX(), -2 * width, 1e-4) << "past 2 it comes back from the left";
        titler->frameStep (0.25, 320, 180);
        EXPECT_NEAR (titler->getScrollX(), -2 * width + 0.25, 1e-4);

        video::TextTitler::setXSpeed (0.5);
        titler->frameStep (0.02, 320, 180);
        EXPECT_EQ (titler->getScrollX(), 0.0) << "back at rest within one frame";
        titler->needsFrame();
        EXPECT_FALSE (titler->needsFrame());
    });
}

TEST_F (Titlers, TheTextIsDrawnFromTheFullHeightUpTo500PixelsAndFromHalfAbove)
{
    onRenderThread ([&]
    {
        auto& titler = tree().setTextTitlerContent ("Size");
        const int drawsBefore = video::TextTitler::getDrawCount();
        titler.frameStep (0.01, 854, 480);
        EXPECT_EQ (titler.getBaseHeight(), 480);
        titler.frameStep (0.01, 1280, 720);
        EXPECT_EQ (titler.getBaseHeight(), 360);
        EXPECT_EQ (video::TextTitler::getDrawCount(), drawsBefore + 2) << "drawn once per new output size";
        titler.frameStep (0.01, 1280, 720);
        EXPECT_EQ (video::TextTitler::getDrawCount(), drawsBefore + 2) << "not per frame";
    });
}

TEST_F (Titlers, AnEmptyTextWithoutOutlineStaysHiddenAndNotReady)
{
    onRenderThread ([&]
    {
        auto& titler = tree().setTextTitlerContent ({});
        EXPECT_FALSE (titler.isReady());
        EXPECT_FALSE (titler.setShown (true));
        EXPECT_FALSE (titler.isShownAndReady());
        EXPECT_TRUE (tree().isTextTitlerShown()) << "the request is kept";
    });
    EXPECT_EQ (brightPixels(), 0);
}

TEST_F (Titlers, TitlesInOtherScriptsDrawTheirLatinPart)
{
    int latinOnly = 0;
    onRenderThread ([&]
    {
        auto& titler = tree().setTextTitlerContent ("Mix");
        titler.setSize (0.3);
        titler.setShown (true);
    });
    latinOnly = brightPixels();
    ASSERT_GT (latinOnly, 20);

    onRenderThread ([&]
    {
        auto& titler = tree().setTextTitlerContent (juce::String::fromUTF8 ("Mix \xce\x9a\xce\xb1\xce\xbb\xce\xb7\xce\xbc\xce\xad\xcf\x81\xce\xb1 "
                                                                           "\xe3\x81\x93\xe3\x82\x93\xe3\x81\xab\xe3\x81\xa1\xe3\x81\xaf \xf0\x9f\x8e\xa7"));
        EXPECT_TRUE (titler.isReady());
        EXPECT_TRUE (titler.isShownAndReady()) << "the new titler keeps the show request";
        EXPECT_EQ (tree().getTextTitlerText(), titler.getText());
    });
    EXPECT_GT (brightPixels(), latinOnly / 2);

    onRenderThread ([&]
    {
        auto& titler = tree().setTextTitlerContent (juce::String::repeatedString ("a", 5000));
        EXPECT_EQ (titler.getText().length(), video::TextTitler::maxTextLength);
    });
}

juce::File writePng (const juce::File& folder, int width, int height)
{
    juce::Image picture (juce::Image::ARGB, width, height, true);
    picture.clear (picture.getBounds(), juce::Colours::white);
    const auto file = folder.getChildFile ("picture.png");
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (picture, out);
    return file;
}

TEST_F (Titlers, APictureIsSizedByItsAspectAndCentred)
{
    const auto file = writePng (folder, 200, 100);
    onRenderThread ([&]
    {
        auto& titler = tree().setImageTitlerPath (file.getFullPathName());
        ASSERT_TRUE (titler.isReady());
        EXPECT_EQ (titler.getImageWidth(), 1.0);
        EXPECT_EQ (titler.getImageHeight(), 0.5);
        titler.frameStep (0.01, 320, 180);
        EXPECT_NEAR (titler.getPanelWidth(), 1.0, 1e-9);
        EXPECT_NEAR (titler.getPanelHeight(), 0.5 * 320.0 / 180.0, 1e-9);
        EXPECT_NEAR (titler.getPanelPosition().x, 0.0, 1e-9);
        EXPECT_NEAR (titler.getPanelPosition().y, 0.5 - titler.getPanelHeight() / 2, 1e-9);
        EXPECT_TRUE (titler.setShown (true));
        EXPECT_TRUE (tree().isImageTitlerShown());
        EXPECT_EQ (tree().getImageTitlerPath(), file.getFullPathName());
    });
}

TEST_F (Titlers, UnreadableOrOversizedPicturesLeaveTheTitlerHidden)
{
    const auto garbage = folder.getChildFile ("garbage.png");
    ASSERT_TRUE (garbage.replaceWithText ("not a picture"));

    // A real PNG header stating 9000 x 10; the codec would be asked for 360 KB a row.
    const auto wide = folder.getChildFile ("wide.png");
    {
        const auto small = writePng (folder, 4, 4);
        juce::MemoryBlock bytes;
        small.loadFileAsData (bytes);
        auto* data = static_cast<std::uint8_t*> (bytes.getData());
        data[16] = 0, data[17] = 0, data[18] = 0x23, data[19] = 0x28; // width 9000
        wide.replaceWithData (bytes.getData(), bytes.getSize());
    }

    const auto huge = folder.getChildFile ("huge.png");
    {
        const auto small = writePng (folder, 4, 4);
        small.copyFileTo (huge);
        ASSERT_EQ (::truncate (huge.getFullPathName().toRawUTF8(), 65 * 1024 * 1024), 0);
    }

    EXPECT_FALSE (video::ImageTitler::isAcceptablePicture (wide));
    EXPECT_FALSE (video::ImageTitler::isAcceptablePicture (huge));
    EXPECT_TRUE (video::ImageTitler::isAcceptablePicture (folder.getChildFile ("picture.png")));

    for (const auto& file : { garbage, wide, huge, folder.getChildFile ("missing.png") })
    {
        onRenderThread ([&]
        {
            auto& titler = tree().setImageTitlerPath (file.getFullPathName());
            EXPECT_FALSE (titler.isReady()) << file.getFileName();
            EXPECT_FALSE (titler.setShown (true)) << file.getFileName();
            EXPECT_FALSE (titler.isShownAndReady());
        });
    }
    huge.deleteFile();
}

} // namespace
} // namespace zindo::test

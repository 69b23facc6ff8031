#include "GlFixture.h"

#include "video/Plane.h"
#include "video/SourceEmpty.h"
#include "video/VideoTextureManager.h"

#include <OgreHardwarePixelBuffer.h>
#include <OgrePass.h>
#include <OgreRenderTargetListener.h>
#include <OgreRenderWindow.h>
#include <OgreRoot.h>
#include <OgreTextureManager.h>

#include <atomic>
#include <cstring>

namespace zindo::test
{
namespace
{

/** The tree with its own planes; windows for the decks and samplers when a test wants them. */
class RenderTreeTest : public GlTest
{
protected:
    void SetUp() override
    {
        TestRenderTree::treePlanes = true;
        GlTest::SetUp();
    }

    void TearDown() override
    {
        GlTest::TearDown();
        TestRenderTree::treePlanes = false;
    }

    /** Gives the core deck windows, and sampler windows too when asked. */
    void addDeckWindows (bool samplers)
    {
        for (int i = 0; i < 4; ++i)
        {
            extra[i] = ::XCreateSimpleWindow (display, topLevel, 10 + 80 * i, 200, 64, 36, 0, 0, 0);
            ::XMapWindow (display, extra[i]);
        }
        ::XSync (display, False);
        core->setWindowHandles (master, preview, extra[0], extra[1], samplers ? extra[2] : 0, samplers ? extra[3] : 0);
    }

    bool allPixels (const std::vector<std::uint32_t>& pixels, const std::function<bool (std::uint32_t)>& test) const
    {
        return ! pixels.empty() && std::all_of (pixels.begin(), pixels.end(), test);
    }

    void onRenderThread (const std::function<void()>& job)
    {
        ASSERT_TRUE (tree().runOnRenderThread (*core, job)) << "the render thread did not run the job";
    }

    Window extra[4] {};
};

using RenderTreeWindows = RenderTreeTest;
using RenderTreePictures = RenderTreeTest;

TEST_F (RenderTreeWindows, SixHandlesGiveSixWindowsMasterFirstAndEveryPlane)
{
    addDeckWindows (true);
    startAndWaitUntilReady (*core);
    EXPECT_EQ (tree().getCreationOrder(), juce::Array<int> ({ 4, 0, 1, 2, 3, 5 }));
    EXPECT_EQ (tree().getRenderWindowCount(), 6);

    const char* const names[] = { "SourcePlaneA", "SourcePlaneB", "SourcePlaneC", "SourcePlaneD", "MixerPlane", "PreviewPlane" };
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (tree().getPlane (i) != nullptr ? tree().getPlane (i)->getName() : juce::String ("none"), names[i]);

    auto* sampler = dynamic_cast<video::MixerPlane*> (tree().getPlane (2));
    ASSERT_NE (sampler, nullptr);
    EXPECT_EQ (sampler->getBaseShaderName(), "brelvox_sampler_mixer_split");
    EXPECT_EQ (sampler->getRoutes()[0], 0);
    EXPECT_EQ (dynamic_cast<video::MixerPlane*> (tree().getPlane (4))->getBaseShaderName(), "brelvox_transition_screen")
        << "the first of the active transitions";
}

TEST_F (RenderTreeWindows, WithoutTheSamplersFourWindowsAndNoSamplerPlanes)
{
    addDeckWindows (false);
    startAndWaitUntilReady (*core);
    EXPECT_EQ (tree().getCreationOrder(), juce::Array<int> ({ 4, 0, 1, 5 }));
    EXPECT_EQ (tree().getPlane (2), nullptr);
    EXPECT_EQ (tree().getPlane (3), nullptr);

    // A sampler pad's picture has nowhere to go: binding it, or routing its input, changes nothing.
    auto* mixer = dynamic_cast<video::MixerPlane*> (tree().getPlane (4));
    ASSERT_NE (mixer, nullptr);
    onRenderThread ([&]
    {
        const auto before = mixer->getRoutes();
        tree().bindChannel (3, false);
        tree().setInputRoute (2, 1, false);
        EXPECT_EQ (mixer->getRoutes(), before);
        EXPECT_EQ (tree().getInputRoute (2), -1);
    });
    core->postMessage ({ 2, video::ControlMessage::SamplerCPadAlpha, 0.5 });
    runMessageLoopFor (100);
    EXPECT_TRUE (core->isRendering());
}

TEST_F (RenderTreeWindows, BoundsWithoutASizeAndWindowsOffEveryMonitor)
{
    startAndWaitUntilReady (*core);

    onRenderThread ([&]
    {
        EXPECT_TRUE (tree().updateWindows());
        EXPECT_EQ (tree().getMasterOutputWidth(), 320) << "the larger of the master and its preview";
        EXPECT_EQ (tree().getMasterOutputHeight(), 180);
    });

    tree().windowBoundsChanged (master, 10, 20, 0, 100);
    EXPECT_EQ (tree().getWindowRectangle (4), juce::Rectangle<int> (10, 20, 4, 2));

    // The master far off the screen: its preview alone gives the output size.
    tree().windowBoundsChanged (master, 5000, 5000, 320, 180);
    onRenderThread ([&]
    {
        EXPECT_FALSE (tree().isWindowOnScreen (4));
        EXPECT_TRUE (tree().updateWindows());
        EXPECT_FALSE (tree().getRenderWindow (4)->isActive());
        EXPECT_TRUE (tree().getRenderWindow (5)->isActive());
        EXPECT_EQ (tree().getMasterOutputWidth(), 160);
        EXPECT_EQ (tree().getMasterOutputHeight(), 90);
    });

    tree().windowBoundsChanged (preview, -3000, 0, 160, 90);
    onRenderThread ([&]
    {
        EXPECT_FALSE (tree().updateWindows()) << "nothing on screen";
        EXPECT_FALSE (tree().getRenderWindow (5)->isActive());
        EXPECT_EQ (tree().getMasterOutputWidth(), 0);
    });

    tree().windowBoundsChanged (master, 0, 0, 320, 180);
    onRenderThread ([&]
    {
        EXPECT_TRUE (tree().updateWindows());
        EXPECT_TRUE (tree().getRenderWindow (4)->isActive()) << "back on screen";
    });
}

// Run by its own test on a server with two screens (1920 x 1080 and 1280 x 720). Xvfb's Xinerama
// puts both heads at 0, 0, and JUCE 7.0.5 gives the second display no area there: the tree then
// takes the heads from the server.
TEST_F (RenderTreeWindows, AWindowOnTheSecondMonitorStaysActive)
{
    if (juce::SystemStats::getEnvironmentVariable ("ZINDO_TWO_MONITORS", {}).isEmpty())
        GTEST_SKIP() << "needs the two-screen server of lumapane_tree_second_monitor";

    ASSERT_EQ (juce::Desktop::getInstance().getDisplays().displays.size(), 2);
    startAndWaitUntilReady (*core);
    const auto monitors = tree().getMonitors();
    ASSERT_EQ (monitors.size(), 2);
    EXPECT_EQ (monitors[1].getWidth(), 1280);
    EXPECT_EQ (monitors[1].getHeight(), 720);

    const auto second = monitors[1];
    tree().windowBoundsChanged (master, second.getRight() - 100, second.getBottom() - 50, 320, 180);
    tree().windowBoundsChanged (preview, -5000, -5000, 160, 90);
    onRenderThread ([&]
    {
        EXPECT_TRUE (tree().isWindowOnScreen (4));
        EXPECT_TRUE (tree().updateWindows());
        EXPECT_TRUE (tree().getRenderWindow (4)->isActive());
        EXPECT_FALSE (tree().getRenderWindow (5)->isActive());
    });
}

TEST_F (RenderTreeWindows, RoutesStartLeftRightLeftRightAndChangeOnlyWhenTheyDiffer)
{
    addDeckWindows (true);
    startAndWaitUntilReady (*core);
    auto* mixer = dynamic_cast<video::MixerPlane*> (tree().getPlane (4));
    ASSERT_NE (mixer, nullptr);

    onRenderThread ([&]
    {
        EXPECT_EQ (mixer->getRoutes(), (video::Routes { -1, 1, -1, 1 }));
        for (int input = 0; input < 4; ++input)
            EXPECT_EQ (tree().getInputRoute (input), input % 2 == 0 ? -1 : 1);

        tree().setInputRoute (0, 0, false);
        EXPECT_EQ (mixer->getRoutes()[0], 0);

        // Someone else sets the mixer's route: the same route again does not send it anew…
        mixer->setParam ("routeA", 1.0f, true, false);
        tree().setInputRoute (0, 0, false);
        EXPECT_EQ (mixer->getRoutes()[0], 1);
        // … forced, it does.
        tree().setInputRoute (0, 0, true);
        EXPECT_EQ (mixer->getRoutes()[0], 0);
    });
}

TEST_F (RenderTreeWindows, RatioModesApplyAtOnceAndTheMasterRatioDrawsOnceMoreASecondLater)
{
    addDeckWindows (true);
    startAndWaitUntilReady (*core);
    auto* mixer = tree().getPlane (4);
    auto* sampler = tree().getPlane (2);
    ASSERT_NE (mixer, nullptr);
    ASSERT_NE (sampler, nullptr);

    core->settingChanged ("SamplerRatioMode", "3");
    EXPECT_EQ (sampler->getRatioMode (1), 3);
    EXPECT_FALSE (tree().isTimerRunning (video::CoreRenderTree::ratioTimer));

    core->settingChanged ("RatioMode", "1");
    EXPECT_EQ (mixer->getRatioMode (0), 1);
    EXPECT_EQ (mixer->getRatioMode (1), 1);
    EXPECT_EQ (mixer->getRatioMode (2), 2);
    EXPECT_EQ (sampler->getRatioMode (1), 3);
    EXPECT_TRUE (tree().isTimerRunning (video::CoreRenderTree::ratioTimer));
    runMessageLoopFor (600);
    EXPECT_TRUE (tree().isTimerRunning (video::CoreRenderTree::ratioTimer));
    EXPECT_TRUE (runMessageLoopUntil ([&] { return ! tree().isTimerRunning (video::CoreRenderTree::ratioTimer); }, 5000))
        << "timer 1 runs once";

    core->settingChanged ("Unknown", "5");
    EXPECT_EQ (tree().getRatioMode(), 1);
}

TEST_F (RenderTreePictures, PlaceholdersAreBlackForDecksAndClearForPadsAndTheMasterShowsChannelA)
{
    addDeckWindows (true);
    startAndWaitUntilReady (*core);
    expectSoftwareRenderer();

    onRenderThread ([&]
    {
        EXPECT_EQ (tree().getPlaceholder (0)->getTextureName(), "SourceEmpty0");
        EXPECT_EQ (tree().getPlaceholder (1)->getTextureName(), "SourceEmpty1");
        EXPECT_TRUE (tree().isChannelFree (0));

        for (const int channel : { 0, 1, 2, 9 })
        {
            auto* empty = dynamic_cast<video::SourceEmpty*> (tree().getPlaceholder (channel));
            ASSERT_NE (empty, nullptr);
            std::vector<std::uint32_t> pixels ((size_t) empty->getWidth() * (size_t) empty->getHeight());
            empty->getTexture()->getBuffer()->blitToMemory (
                Ogre::PixelBox ((Ogre::uint32) empty->getWidth(), (Ogre::uint32) empty->getHeight(), 1, Ogre::PF_A8R8G8B8, pixels.data()));
            const std::uint32_t expected = channel < 2 ? 0xff000000u : 0u;
            EXPECT_TRUE (allPixels (pixels, [=] (std::uint32_t p) { return p == expected; })) << channel;
        }
    });

    EXPECT_TRUE (allPixels (readMasterWindow(), [] (std::uint32_t p) { return (p & 0xffffffu) == 0; })) << "black at first";

    // Deck A's picture through the fade at progress 0 (all left: deck A).
    onRenderThread ([&]
    {
        tree().getPlaceholder (0)->handleEvent ("color", 255, 0, 0, 255);
        tree().getPlane (4)->setParam ("progress", 0.0f, true, false);
        for (int i = 0; i < 3; ++i)
            core->getEngineRoot()->renderOneFrame();
    });

    const auto pixels = readMasterWindow();
    const auto centre = pixels[pixels.size() / 2 + 160];
    EXPECT_GT ((centre >> 16) & 0xff, 200u) << std::hex << centre;
    EXPECT_LT ((centre >> 8) & 0xff, 40u) << std::hex << centre;
    EXPECT_LT (centre & 0xff, 40u) << std::hex << centre;
}

/** Counts the draws of one render target. */
struct DrawCounter : Ogre::RenderTargetListener
{
    void postRenderTargetUpdate (const Ogre::RenderTargetEvent&) override { ++draws; }
    std::atomic<int> draws { 0 };
};

TEST_F (RenderTreePictures, AnIdleOutputKeepsItsPictureWithoutDrawingUntilAWindowIsExposed)
{
    addDeckWindows (false);
    startAndWaitUntilReady (*core);
    expectSoftwareRenderer();
    auto* mixer = dynamic_cast<video::MixerPlane*> (tree().getPlane (video::CoreRenderTree::masterWindow));
    ASSERT_NE (mixer, nullptr);
    DrawCounter masterDraws, previewDraws;

    onRenderThread ([&]
    {
        tree().getPlaceholder (0)->handleEvent ("color", 255, 0, 0, 255);
        tree().getPlane (4)->setParam ("progress", 0.0f, true, false);
        tree().getRenderWindow (video::CoreRenderTree::masterWindow)->addListener (&masterDraws);
        tree().getRenderWindow (video::CoreRenderTree::masterPreviewWindow)->addListener (&previewDraws);
    });

    // What the server shows of the master window (not the back buffer), at its centre.
    const auto shownCentre = [&]
    {
        XWindowAttributes attributes {};
        ::XGetWindowAttributes (display, master, &attributes);
        auto* image = ::XGetImage (display, master, attributes.width / 2, attributes.height / 2, 1, 1, AllPlanes, ZPixmap);
        std::uint32_t pixel = 0;
        if (image != nullptr && image->bits_per_pixel == 32)
            std::memcpy (&pixel, image->data, sizeof (pixel));
        if (image != nullptr)
            image->f.destroy_image (image);
        return pixel;
    };
    const auto isRed = [] (std::uint32_t pixel) { return ((pixel >> 16) & 0xff) > 200 && ((pixel >> 8) & 0xff) < 40 && (pixel & 0xff) < 40; };

    // Once the selected transition's variants are linked (each iteration links one) and the last
    // batch is drawn in full, nothing changes: the timer's frames go on and draw nothing. A
    // loaded machine takes longer to get there; it gets there.
    int pending = -1;
    EXPECT_TRUE (runMessageLoopUntil ([&]
    {
        onRenderThread ([&] { pending = mixer->getPendingVariantCount(); });
        return pending == 0;
    }, 30000)) << pending << " variants left";

    const auto idleFrames = [&]
    {
        const int drawn = masterDraws.draws, previewDrawn = previewDraws.draws;
        const auto framesBefore = tree().frameStarts().size();
        runMessageLoopUntil ([&] { return tree().frameStarts().size() >= framesBefore + 2; }, 10000);
        return tree().frameStarts().size() >= framesBefore + 2 && masterDraws.draws == drawn && previewDraws.draws == previewDrawn;
    };
    EXPECT_TRUE (runMessageLoopUntil (idleFrames, 30000)) << "the timer's frames go on and, idle, draw nothing";
    EXPECT_TRUE (isRed (shownCentre())) << "the picture stays " << std::hex << shownCentre();
    const int drawn = masterDraws.draws, previewDrawn = previewDraws.draws;

    // A window over the master, gone again: the master lost its picture and is drawn again from
    // what the render textures kept; the preview, not exposed, is not.
    const auto cover = ::XCreateSimpleWindow (display, topLevel, 0, 0, 320, 180, 0, 0, 0x00ff00);
    ::XMapRaised (display, cover);
    ::XSync (display, False);
    ::XDestroyWindow (display, cover);
    ::XSync (display, False);

    EXPECT_TRUE (runMessageLoopUntil ([&] { return masterDraws.draws > drawn; }, 30000)) << "an exposed window is drawn again";
    EXPECT_EQ (previewDraws.draws, previewDrawn);
    EXPECT_TRUE (runMessageLoopUntil ([&] { return isRed (shownCentre()); }, 10000)) << std::hex << shownCentre();

    onRenderThread ([&]
    {
        tree().getRenderWindow (video::CoreRenderTree::masterWindow)->removeListener (&masterDraws);
        tree().getRenderWindow (video::CoreRenderTree::masterPreviewWindow)->removeListener (&previewDraws);
    });
}

TEST_F (RenderTreeWindows, TheSelectedTransitionsVariantsAreLinkedOneAnIterationUntilNoneIsLeft)
{
    addDeckWindows (false);
    startAndWaitUntilReady (*core);
    auto* mixer = dynamic_cast<video::MixerPlane*> (tree().getPlane (video::CoreRenderTree::masterWindow));
    ASSERT_NE (mixer, nullptr);

    // Each iteration of the loop that may draw updates the tree once, and each update links one
    // variant: read together on the render thread, the variants left never fall by more than the
    // updates since the last look, however many a loaded machine's timers add between two looks.
    int pending = -1, updates = 0;
    onRenderThread ([&]
    {
        mixer->setShaderUri ("brelvox_transition_push/");
        pending = mixer->getPendingVariantCount();
        updates = tree().updates;
    });
    EXPECT_EQ (pending, 16);

    EXPECT_TRUE (runMessageLoopUntil ([&]
    {
        const int before = pending, updatesBefore = updates;
        onRenderThread ([&]
        {
            pending = mixer->getPendingVariantCount();
            updates = tree().updates;
        });
        EXPECT_GE (before - pending, 0);
        EXPECT_LE (before - pending, updates - updatesBefore) << "one variant an iteration";
        return pending == 0;
    }, 30000)) << pending << " variants left";

    EXPECT_EQ (pending, 0);
    onRenderThread ([&]
    {
        EXPECT_EQ (juce::String (mixer->getPass()->getFragmentProgramName()), "brelvox_transition_push_AL_CL_BR_DR");
        EXPECT_EQ (mixer->getShownMaterial(), "MixerPlane") << "the plane shows its own material again";
    });
}

TEST_F (RenderTreeWindows, TextureReleasesWaitForTheRenderThreadInOrderAndGoAtOnceThere)
{
    startAndWaitUntilReady (*core);
    auto& textures = video::VideoTextureManager::getInstance();
    auto make = [&] (const char* name)
    {
        textures.createManualTexture (name, "General", Ogre::TEX_TYPE_2D, 8, 8, 0, Ogre::PF_A8R8G8B8, Ogre::TU_DEFAULT);
    };
    auto exists = [] (const char* name) { return Ogre::TextureManager::getSingleton().resourceExists (name, "General"); };

    onRenderThread ([&] { make ("twice"); });

    // Two requests from here: both are carried out at the next iteration, in order, so the
    // second finds nothing and the texture made after them stays.
    textures.releaseTexture ("twice");
    textures.releaseTexture ("twice");
    // The iteration running now may have drained its queue already; the one after it has not.
    onRenderThread ([] {});
    onRenderThread ([&]
    {
        EXPECT_FALSE (exists ("twice"));
        make ("twice");
    });
    onRenderThread ([&] { EXPECT_TRUE (exists ("twice")) << "a request is carried out once"; });

    onRenderThread ([&]
    {
        make ("here");
        textures.releaseTexture ("here");
        EXPECT_FALSE (exists ("here")) << "on the render thread at once";

        // Names never repeat an existing texture's.
        juce::StringArray made;
        for (int i = 0; i < 50; ++i)
        {
            const auto name = textures.uniqueTextureName ("titlerText_Hello");
            EXPECT_TRUE (name.startsWith ("titlerText_Hello_randomseed_")) << name;
            EXPECT_TRUE (name.fromFirstOccurrenceOf ("_randomseed_", false, false).containsOnly ("0123456789")) << name;
            EXPECT_FALSE (exists (name.toRawUTF8())) << name;
            make (name.toRawUTF8());
            made.add (name);
        }
        for (const auto& name : made)
            textures.releaseTexture (name.toStdString());
        textures.releaseTexture ("twice");
    });
}

} // namespace
} // namespace zindo::test

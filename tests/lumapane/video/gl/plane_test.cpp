#include "PlaneFixture.h"

#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreRenderTarget.h>
#include <OgreTechnique.h>
#include <OgreTextureManager.h>
#include <OgreViewport.h>

#include <cstdlib>

namespace zindo::test
{
namespace
{

constexpr std::uint32_t violet = 0xffcc33ff;   // 204, 51, 255
constexpr std::uint32_t markColour = 0xff99ff66; // 153, 255, 102

::testing::AssertionResult near (std::uint32_t pixel, int red, int green, int blue, int tolerance = 3)
{
    if (std::abs (redOf (pixel) - red) <= tolerance && std::abs (greenOf (pixel) - green) <= tolerance
        && std::abs (blueOf (pixel) - blue) <= tolerance)
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << "pixel " << redOf (pixel) << ", " << greenOf (pixel) << ", "
                                         << blueOf (pixel) << " is not " << red << ", " << green << ", " << blue;
}

using Planes = PlaneTest;

// The master window is 320 x 180 (16:9); the picture is 64 x 48 (4:3).
TEST_F (Planes, RatioModesPlaceTheMainViewportAndTheTextureRatios)
{
    video::Plane* plane = makePlane<video::Plane> ("PreviewPlane");
    ASSERT_NE (plane, nullptr);
    onRenderThread ([&]
    {
        makeMarkedTexture ("picture", 64, 48, violet, markColour);
        plane->setTexture ("picture", 0, 1);
    });

    struct Case
    {
        int mode;
        float left, top, width, height;
    };

    for (const auto& c : { Case { 0, 0.125f, 0.0f, 0.75f, 1.0f }, Case { 1, 0.0f, -1.0f / 6.0f, 1.0f, 4.0f / 3.0f },
                           Case { 2, 0.0f, 0.0f, 1.0f, 1.0f } })
    {
        onRenderThread ([&]
        {
            plane->setRatioMode (c.mode, -1);
            plane->resetViewports();
            EXPECT_FLOAT_EQ (plane->aspectRelation (-1), (16.0f / 9.0f) / (4.0f / 3.0f));
            plane->layoutPicture();
            auto* main = plane->getMainViewport();
            EXPECT_NEAR (main->getLeft(), c.left, 1e-5) << "mode " << c.mode;
            EXPECT_NEAR (main->getTop(), c.top, 1e-5) << "mode " << c.mode;
            EXPECT_NEAR (main->getWidth(), c.width, 1e-5) << "mode " << c.mode;
            EXPECT_NEAR (main->getHeight(), c.height, 1e-5) << "mode " << c.mode;
            EXPECT_EQ (plane->getBackgroundViewport()->getWidth(), 1.0f);
        });

        if (c.mode == 0)
        {
            // Preserved: black bars left and right, the picture (with its mark top left) between.
            const auto pixels = readMasterWindow();
            EXPECT_TRUE (near (pixelAt (pixels, 0.05f, 0.5f), 0, 0, 0));
            EXPECT_TRUE (near (pixelAt (pixels, 0.95f, 0.5f), 0, 0, 0));
            EXPECT_TRUE (near (pixelAt (pixels, 0.5f, 0.5f), 204, 51, 255));
            EXPECT_TRUE (near (pixelAt (pixels, 0.15f, 0.1f), 153, 255, 102));
            EXPECT_TRUE (near (pixelAt (pixels, 0.8f, 0.9f), 204, 51, 255));
        }
    }

    onRenderThread ([&]
    {
        plane->resetViewports();
        plane->setOutputAspect (16.0f / 9.0f);
        plane->setShader ("zindo_test_mix");

        plane->setRatioMode (0, -1);
        EXPECT_FLOAT_EQ (plane->getTextureRatioU (0), 4.0f / 3.0f);
        EXPECT_FLOAT_EQ (plane->getTextureRatioV (0), 1.0f);
        plane->pushTextureRatios();
        EXPECT_FLOAT_EQ (constantOf (plane->getPass(), "textureRatioA"), 4.0f / 3.0f);

        plane->setRatioMode (1, -1);
        EXPECT_FLOAT_EQ (plane->getTextureRatioU (0), 1.0f);
        EXPECT_FLOAT_EQ (plane->getTextureRatioV (0), 0.75f);

        plane->setRatioMode (2, -1);
        EXPECT_FLOAT_EQ (plane->getTextureRatioU (0), 1.0f);
        EXPECT_FLOAT_EQ (plane->getTextureRatioV (0), 1.0f);

        EXPECT_FLOAT_EQ (plane->textureAspect (3), 1.0f) << "no unit, ratio 1";
        plane->setOutputAspect (-1.0f);
        plane->getMainViewport()->setDimensions (0, 0, 1, 1);
        EXPECT_FLOAT_EQ (plane->effectiveOutputAspect(), 16.0f / 9.0f);
        Ogre::TextureManager::getSingleton().remove ("picture", "General");
    });
}

TEST_F (Planes, ASourcePlaneOwnsFourStagesNamedAfterIt)
{
    auto* plane = makePlane<video::SourcePlane> ("SourcePlaneA");
    ASSERT_NE (plane, nullptr);

    onRenderThread ([&]
    {
        auto& materials = Ogre::MaterialManager::getSingleton();
        for (int stage = 0; stage < 4; ++stage)
        {
            const auto name = "SourcePlaneA/fx" + std::to_string (stage + 2);
            EXPECT_TRUE (materials.getByName (name, "General")) << name;
            EXPECT_FALSE (plane->getStageTexture (stage)) << "no input yet, no stage texture";
        }

        makeMarkedTexture ("picture", 64, 48, violet, markColour);
        plane->setTexture ("picture", 0, 1);

        // A stage gets its texture, of the picture's size, only once it is switched on.
        for (int stage = 0; stage < 4; ++stage)
        {
            EXPECT_FALSE (plane->getStageTexture (stage)) << "no effect yet, no stage texture";
            EXPECT_FALSE (plane->isStageActive (stage));
            plane->setFxStageActive (stage, true);
            plane->setFxStageActive (stage, false);

            const auto name = "SourcePlaneA/fx" + std::to_string (stage + 2);
            const auto& texture = plane->getStageTexture (stage);
            ASSERT_TRUE (texture) << name;
            EXPECT_EQ (texture->getName(), name);
            EXPECT_EQ (texture->getWidth(), 64u);
            EXPECT_EQ (texture->getHeight(), 48u);
            EXPECT_FALSE (plane->isStageActive (stage));
            EXPECT_EQ (plane->getStagePass (stage)->getTextureUnitState (0)->getTextureName(), name);
        }

        // A larger render target grows the stages made; the same size leaves them.
        plane->setRenderTarget (tree().getCamera (video::CoreRenderTree::masterPreviewWindow), 1, 128, 32, false);
        EXPECT_EQ (plane->getStageTexture (0)->getWidth(), 128u);
        EXPECT_EQ (plane->getStageTexture (0)->getHeight(), 48u);
    });

    onRenderThread ([&] { planes.clear(); });
    onRenderThread ([&]
    {
        EXPECT_FALSE (Ogre::MaterialManager::getSingleton().getByName ("SourcePlaneA/fx2", "General"));
        EXPECT_FALSE (Ogre::TextureManager::getSingleton().resourceExists ("SourcePlaneA/fx5", "General"));
        EXPECT_FALSE (Ogre::MaterialManager::getSingleton().getByName ("SourcePlaneA", "General"));
        Ogre::TextureManager::getSingleton().remove ("picture", "General");
    });
}

TEST_F (Planes, ARouteChangeSelectsTheVariantAndSendsTheMasterLevelAgain)
{
    auto* plane = makePlane<video::MixerPlane> ("MixerPlane");
    ASSERT_NE (plane, nullptr);

    onRenderThread ([&]
    {
        auto* pass = plane->getPass();
        plane->setParam ("alphaM", 0.5f, true, false);
        ASSERT_TRUE (plane->setShader ("zindo_test_transition"));
        EXPECT_EQ (pass->getFragmentProgramName(), "zindo_test_transition_AL_CL_BR_DR");
        EXPECT_FLOAT_EQ (constantOf (pass, "alphaM"), 0.5f);

        // The new variant's program starts at its own default; the plane sends its level.
        plane->setParam ("routeB", 0.0f, true, false);
        EXPECT_EQ (pass->getFragmentProgramName(), "zindo_test_transition_AL_CL_BT_DR");
        EXPECT_FLOAT_EQ (constantOf (pass, "alphaM"), 0.5f);
        EXPECT_EQ (plane->getRoutes(), (video::Routes { -1, 0, -1, 1 }));

        plane->setParam ("routeD", 2.0f, true, false);
        EXPECT_EQ (pass->getFragmentProgramName(), "brelvox_fx_identity") << "no variant for a route of 2";
        plane->setParam ("routeD", 0.0f, true, false);
        EXPECT_EQ (pass->getFragmentProgramName(), "zindo_test_transition_AL_CL_BT_DT");

        plane->setShaderUri ("brelvox_transition_fade/");
        EXPECT_EQ (pass->getFragmentProgramName(), "brelvox_transition_fade_AL_CL_BT_DT")
            << "the archive's own transitions come in their variants too";

        // The selected transition's variants take one call each: the first leaves its frame to
        // the variant in use (the frame's own draw links it), the other 15 are drawn off screen.
        plane->setShaderUri ("zindo_test_transition/");
        EXPECT_EQ (plane->getPendingVariantCount(), 16);
        int drawn = 0;
        while (plane->prepareNextVariant())
            ++drawn;
        EXPECT_EQ (drawn, 16);
        EXPECT_EQ (pass->getFragmentProgramName(), "zindo_test_transition_AL_CL_BT_DT");
        EXPECT_EQ (plane->getShownMaterial(), "MixerPlane");

        EXPECT_TRUE (plane->createMaterial());
        EXPECT_EQ (plane->getRoutes(), (video::Routes { -1, 1, -1, 1 }));
        EXPECT_EQ (plane->getAlphaM(), 1.0f);
    });
}

TEST_F (Planes, TheMixerPictureRunsThroughBothEffectStages)
{
    auto* plane = makePlane<video::MixerPlane> ("MixerPlane");
    ASSERT_NE (plane, nullptr);
    video::FxModel first, second;

    onRenderThread ([&]
    {
        makeMarkedTexture ("picture", 64, 48, violet, markColour);
        plane->setTexture ("picture", 0, 1);
        plane->setShader ("zindo_test_transition");
        plane->setParam ("progress", 0.0f, true, false);

        // Effects switched off make no stage textures.
        plane->applyFx (0, &first, true, true, true, true);
        plane->applyFx (1, &second, true, true, true, true);
        EXPECT_FALSE (plane->getStageTexture (0));
        EXPECT_FALSE (plane->getStageTexture (1));
    });

    // Own material alone: the picture as it is, its mark top left.
    auto pixels = drawThroughStages (plane);
    EXPECT_TRUE (near (pixelAt (pixels, 0.5f, 0.6f), 204, 51, 255));
    EXPECT_TRUE (near (pixelAt (pixels, 0.1f, 0.1f), 153, 255, 102));

    onRenderThread ([&]
    {
        first.setFx (0, "zindo_test_invert/");
        first.setEnabled (true);
        second.setFx (0, "zindo_test_add_red/");
        second.setEnabled (true);
        plane->applyFx (0, &first, true, true, true, true);
        plane->applyFx (1, &second, true, true, true, true);
        EXPECT_TRUE (plane->isStageActive (0));
        EXPECT_TRUE (plane->isStageActive (1));
        EXPECT_EQ (plane->getStagePass (0)->getFragmentProgramName(), "zindo_test_invert");
        EXPECT_EQ (plane->getStagePass (1)->getFragmentProgramName(), "zindo_test_add_red");
        EXPECT_FALSE (first.anyFlag());
    });

    // Inverted, then 0.25 red added; not mirrored on the way through the render textures.
    pixels = drawThroughStages (plane);
    EXPECT_TRUE (near (pixelAt (pixels, 0.5f, 0.6f), 51 + 64, 204, 0));
    EXPECT_TRUE (near (pixelAt (pixels, 0.1f, 0.1f), 102 + 64, 0, 153));
    EXPECT_TRUE (near (pixelAt (pixels, 0.9f, 0.1f), 51 + 64, 204, 0));
    EXPECT_TRUE (near (pixelAt (pixels, 0.1f, 0.9f), 51 + 64, 204, 0));

    // Switched off with a new address: the stage gets the identity program and stops.
    onRenderThread ([&]
    {
        first.setEnabled (false);
        first.setFx (1, "zindo_test_add_red/");
        plane->applyFx (0, &first, true, true, true, true);
        EXPECT_EQ (plane->getStagePass (0)->getFragmentProgramName(), "brelvox_fx_identity");
        EXPECT_FALSE (plane->isStageActive (0));
        EXPECT_TRUE (plane->isStageActive (1));
    });

    pixels = drawThroughStages (plane);
    EXPECT_TRUE (near (pixelAt (pixels, 0.5f, 0.6f), 255, 51, 255));
    EXPECT_TRUE (near (pixelAt (pixels, 0.1f, 0.1f), 153 + 64, 255, 102));

    onRenderThread ([&] { Ogre::TextureManager::getSingleton().remove ("picture", "General"); });
}

TEST_F (Planes, AProgramWithoutTextureUnitsStillGetsTextureCoordinates)
{
    auto* plane = makePlane<video::Plane> ("PreviewPlane");
    ASSERT_NE (plane, nullptr);
    onRenderThread ([&]
    {
        plane->setShader ("zindo_test_uv");
        EXPECT_EQ (plane->getPass()->getNumTextureUnitStates(), 0u);
    });

    const auto pixels = readMasterWindow();
    const auto left = pixelAt (pixels, 0.05f, 0.5f), right = pixelAt (pixels, 0.95f, 0.5f);
    const auto top = pixelAt (pixels, 0.5f, 0.05f), bottom = pixelAt (pixels, 0.5f, 0.95f);
    EXPECT_LT (redOf (left), 30);
    EXPECT_GT (redOf (right), 225);
    EXPECT_LT (greenOf (top), 30) << "v runs from the top";
    EXPECT_GT (greenOf (bottom), 225);
}

} // namespace
} // namespace zindo::test

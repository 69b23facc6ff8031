#include "PlaneFixture.h"

#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreTechnique.h>
#include <OgreTextureManager.h>
#include <OgreTextureUnitState.h>

#include <cmath>

namespace zindo::test
{
namespace
{

/** The modifier as a plain target: a model goes through its own material. */
class TestModifier : public video::Modifier
{
public:
    using video::Modifier::Modifier;

    void applyFx (int, video::FxModel* model, bool uri, bool values, bool clocks, bool energy) override
    {
        applyFxModel (model, uri, values, clocks, energy);
    }
};

using ModifierTest = PlaneTest;

TEST_F (ModifierTest, ANewModifierOwnsAPlainMaterialWithTheIdentityProgram)
{
    onRenderThread ([&]
    {
        TestModifier modifier ("X");
        auto material = Ogre::MaterialManager::getSingleton().getByName ("X", "General");
        ASSERT_TRUE (material);
        ASSERT_EQ (material->getNumTechniques(), 1u);
        ASSERT_EQ (material->getTechnique (0)->getNumPasses(), 1u);
        auto* pass = material->getTechnique (0)->getPass (0);
        EXPECT_EQ (pass, modifier.getPass());
        EXPECT_EQ (pass->getNumTextureUnitStates(), 0u);
        EXPECT_FALSE (pass->getDepthCheckEnabled());
        EXPECT_FALSE (pass->getDepthWriteEnabled());
        EXPECT_FALSE (pass->getLightingEnabled());
        EXPECT_EQ (pass->getFragmentProgramName(), "brelvox_fx_identity");
        EXPECT_EQ (pass->getVertexProgramName(), std::string (video::Modifier::vertexProgram) + "/X");
    });

    onRenderThread ([&]
    {
        EXPECT_FALSE (Ogre::MaterialManager::getSingleton().getByName ("X", "General"))
            << "the material goes with its modifier";
    });
}

TEST_F (ModifierTest, TexturesAndRenderTargetsFillTheUnitsUpToTheirOwn)
{
    onRenderThread ([&]
    {
        makeMarkedTexture ("a", 8, 8, 0xff0000ff, 0xff00ff00);
        TestModifier modifier ("X");
        auto* pass = modifier.getPass();

        modifier.setTexture ("a", 2, 1);
        ASSERT_EQ (pass->getNumTextureUnitStates(), 3u);
        for (unsigned short unit = 0; unit < 3; ++unit)
        {
            const auto& modes = pass->getTextureUnitState (unit)->getTextureAddressingMode();
            EXPECT_EQ (modes.u, Ogre::TAM_BORDER) << unit;
            EXPECT_EQ (modes.v, Ogre::TAM_BORDER) << unit;
            EXPECT_EQ (pass->getTextureUnitState (unit)->getTextureBorderColour(), Ogre::ColourValue (0, 0, 0, 0));
        }
        EXPECT_EQ (modifier.getTextureName (2), "a");
        EXPECT_EQ (modifier.getTextureName (0), "");
        EXPECT_EQ (modifier.getTextureName (7), "");
        EXPECT_EQ (pass->getTextureUnitState (2)->getTextureFiltering (Ogre::FT_MIN), Ogre::FO_LINEAR);
        EXPECT_EQ (pass->getTextureUnitState (2)->getTextureFiltering (Ogre::FT_MIP), Ogre::FO_POINT);

        modifier.setTexture ("b", 4, 1);
        EXPECT_EQ (pass->getNumTextureUnitStates(), 3u) << "unit 4 is no input";

        auto* camera = tree().getCamera (video::CoreRenderTree::masterPreviewWindow);
        modifier.setRenderTarget (camera, 1, 640, 360, false);
        auto first = modifier.getRenderTexture (1);
        ASSERT_TRUE (first);
        EXPECT_EQ (first->getName(), "X1");
        EXPECT_EQ (first->getWidth(), 640u);
        EXPECT_EQ (modifier.getTextureName (1), "X1");

        modifier.setRenderTarget (camera, 1, 640, 360, false);
        EXPECT_EQ (modifier.getRenderTexture (1), first) << "the same size keeps the texture";

        modifier.setRenderTarget (camera, 1, 640, 360, true);
        ASSERT_TRUE (modifier.getRenderTexture (1));
        EXPECT_NE (modifier.getRenderTexture (1), first) << "forced, it is made again";
        EXPECT_EQ (modifier.getRenderTexture (1)->getName(), "X1");
        first.reset();

        modifier.setRenderTarget (nullptr, 0, -1, 360, false);
        EXPECT_FALSE (modifier.getRenderTexture (0)) << "no viewport, no size: nothing";
        Ogre::TextureManager::getSingleton().remove ("a", "General");
    });

    onRenderThread ([&]
    {
        EXPECT_FALSE (Ogre::TextureManager::getSingleton().resourceExists ("X1", "General"));
    });
}

TEST_F (ModifierTest, RoutesRememberTheirAlphaAndProgramChangesRestoreTheKeptValues)
{
    onRenderThread ([&]
    {
        TestModifier modifier ("X");
        auto* pass = modifier.getPass();
        ASSERT_TRUE (modifier.setShader ("zindo_test_mix"));
        ASSERT_EQ (pass->getFragmentProgramName(), "zindo_test_mix");

        modifier.setRouteAlpha (2, 0.5f);
        EXPECT_FLOAT_EQ (constantOf (pass, "alphaC"), 0.5f);
        modifier.setRouteEnabled (2, false);
        EXPECT_FLOAT_EQ (constantOf (pass, "alphaC"), 0.0f);
        EXPECT_FLOAT_EQ (modifier.getRouteAlpha (2), 0.5f) << "switching off keeps the remembered alpha";
        modifier.setRouteAlpha (2, 0.75f);
        EXPECT_FLOAT_EQ (constantOf (pass, "alphaC"), 0.0f) << "a route switched off stays dark";
        modifier.setRouteEnabled (2, true);
        EXPECT_FLOAT_EQ (constantOf (pass, "alphaC"), 0.75f);

        modifier.setRouteHidden (2, true);
        modifier.setRouteEnabled (2, false);
        modifier.setRouteEnabled (2, true);
        EXPECT_FLOAT_EQ (constantOf (pass, "alphaC"), 0.0f) << "a hidden route stays dark when switched on";
        modifier.setRouteHidden (2, false);
        EXPECT_FLOAT_EQ (constantOf (pass, "alphaC"), 0.75f);
        modifier.setRouteHidden (0, true);
        EXPECT_FLOAT_EQ (constantOf (pass, "alphaA"), 0.0f);
        modifier.setRouteHidden (0, false);
        EXPECT_FLOAT_EQ (constantOf (pass, "alphaA"), 1.0f);

        modifier.setParam ("progress", 0.3f, true, false);
        modifier.setParam ("intensity", 0.4f, true, false);
        modifier.setParam ("parameter", 0.6f, true, false);
        modifier.setRouteEnabled (3, false);

        ASSERT_TRUE (modifier.setShader ("zindo_test_mix2"));
        EXPECT_FALSE (modifier.setShader ("zindo_test_mix2")) << "the same program is kept";
        EXPECT_NEAR (constantOf (pass, "fxStartTime"), video::Modifier::engineTime(), 0.5);
        EXPECT_FLOAT_EQ (constantOf (pass, "progress"), 0.3f);
        EXPECT_FLOAT_EQ (constantOf (pass, "intensity"), 0.4f);
        EXPECT_FLOAT_EQ (constantOf (pass, "parameter"), 0.6f);
        EXPECT_FLOAT_EQ (constantOf (pass, "alphaC"), 0.75f);
        EXPECT_FLOAT_EQ (constantOf (pass, "alphaD"), 0.0f);

        EXPECT_TRUE (modifier.setShader ("no_such_program"));
        EXPECT_EQ (pass->getFragmentProgramName(), "brelvox_fx_identity") << "an unknown program is the identity";
    });
}

TEST_F (ModifierTest, ShaderAddressesSetProgramsParametersTimeAndBehaviours)
{
    onRenderThread ([&]
    {
        TestModifier modifier ("X");
        auto* pass = modifier.getPass();
        std::int64_t now = 5000;
        modifier.getBehaviour().setClock ([&now] { return now; });

        modifier.setShaderUri ("zindo_test_mix/?intensity=0.25&parameter=x&alphaB=0.5&alphaB=0.125&progress=0.5");
        EXPECT_EQ (pass->getFragmentProgramName(), "zindo_test_mix");
        EXPECT_FLOAT_EQ (constantOf (pass, "intensity"), 0.25f);
        EXPECT_FLOAT_EQ (constantOf (pass, "parameter"), 0.0f);
        EXPECT_FLOAT_EQ (constantOf (pass, "alphaB"), 0.125f) << "the later pair wins";
        EXPECT_FLOAT_EQ (modifier.getRouteAlpha (1), 0.125f) << "a route alpha from an address is remembered";
        EXPECT_EQ (pass->getFragmentProgramParameters()->findAutoConstantEntry ("time"), nullptr);

        modifier.setShaderUri ("zindo_test_mix2/?time=1&behaviour=strobe&texture=transition/boxes.png");
        const auto* time = pass->getFragmentProgramParameters()->findAutoConstantEntry ("time");
        ASSERT_NE (time, nullptr) << "\"time\" follows the engine's clock";
        EXPECT_EQ (time->paramType, Ogre::GpuProgramParameters::ACT_TIME);
        EXPECT_TRUE (modifier.hasBehaviour());
        EXPECT_FLOAT_EQ (modifier.getBehaviour().getValue(), 0.5f) << "the behaviour starts from the kept progress";
        EXPECT_EQ (modifier.getExtraTextureUnit(), 4);
        EXPECT_TRUE (juce::String (pass->getTextureUnitState (4)->getTextureName()).endsWith ("boxes.png"));

        // While the behaviour runs, "progress" is kept but not written; the behaviour writes it.
        modifier.setParam ("progress", 0.5f, true, false);
        EXPECT_FLOAT_EQ (modifier.getRememberedProgress(), 0.5f);
        const float before = constantOf (pass, "progress");
        modifier.setParam ("progress", 0.25f, true, false);
        EXPECT_FLOAT_EQ (constantOf (pass, "progress"), before);
        modifier.setParam ("progress", 0.5f, true, false);
        now += 1;
        EXPECT_TRUE (modifier.updateBehaviour());
        EXPECT_FLOAT_EQ (constantOf (pass, "progress"), 1.0f);
        EXPECT_FALSE (modifier.updateBehaviour()) << "no time passed, no change";
        now += 1;
        EXPECT_TRUE (modifier.updateBehaviour());
        EXPECT_FLOAT_EQ (constantOf (pass, "progress"), 0.0f);

        // The next address ends the behaviour and takes the extra unit away; a missing image
        // leaves its unit without a texture.
        modifier.setShaderUri ("zindo_test_mix/?texture=no/such.png");
        EXPECT_FALSE (modifier.hasBehaviour());
        EXPECT_FALSE (modifier.updateBehaviour());
        ASSERT_EQ (pass->getNumTextureUnitStates(), 5u);
        EXPECT_EQ (pass->getTextureUnitState (4)->getTextureName(), "");
        modifier.setShaderUri ("zindo_test_mix/?texture=/etc/passwd");
        EXPECT_EQ (pass->getTextureUnitState (4)->getTextureName(), "");
        modifier.setShaderUri ("zindo_test_mix/");
        EXPECT_EQ (pass->getNumTextureUnitStates(), 4u);

        // A program without "time" takes the parameter without complaint.
        modifier.setShaderUri ("zindo_test_uv/?time=1");
        EXPECT_EQ (pass->getFragmentProgramName(), "zindo_test_uv");

        modifier.setShaderUri ("zindo_test_mix/?textureAddressingMode=Mirror");
        EXPECT_EQ (pass->getTextureUnitState (0)->getTextureAddressingMode().u, Ogre::TAM_MIRROR);
        modifier.setAddressingModeByName ("mirror");
        EXPECT_EQ (pass->getTextureUnitState (0)->getTextureAddressingMode().u, Ogre::TAM_MIRROR);
    });
}

TEST_F (ModifierTest, HostileAddressesGiveTheIdentityProgram)
{
    onRenderThread ([&]
    {
        TestModifier modifier ("X");
        auto* pass = modifier.getPass();
        juce::String manyPairs ("zindo_test_mix/?");
        for (int i = 0; i < 100; ++i)
            manyPairs << "intensity=" << i << "&";

        for (const auto& text : { "zindo_test_mix/?intensity=" + juce::String::repeatedString ("1", 5000), manyPairs,
                                  juce::String ("/etc/passwd"), juce::String ("../x"), juce::String ("zindo_test_mix/?a=1%"),
                                  juce::String ("zindo:///etc/passwd?texture=/etc/passwd") })
        {
            modifier.setShader ("zindo_test_mix");
            modifier.setShaderUri (text);
            const bool mixKept = text == "zindo_test_mix/?a=1%";
            EXPECT_EQ (pass->getFragmentProgramName(), mixKept ? "zindo_test_mix" : "brelvox_fx_identity")
                << text.substring (0, 60);
        }

        modifier.setShaderUri ("zindo_test_mix/?intensity=%00");
        EXPECT_FLOAT_EQ (constantOf (pass, "intensity"), 0.0f);
        EXPECT_EQ (pass->getNumTextureUnitStates(), 0u) << "no texture was named by the refused addresses";
    });
}

TEST_F (ModifierTest, AnimationStepsTowardsItsTarget)
{
    onRenderThread ([&]
    {
        TestModifier modifier ("X");
        auto* pass = modifier.getPass();
        modifier.setShader ("zindo_test_mix");
        modifier.setParam ("progress", 0.7f, true, false);

        modifier.animateParam ("progress", 1.0f);
        EXPECT_EQ (modifier.getAnimationStep(), 0.0f);
        modifier.stepAnimation();
        EXPECT_FLOAT_EQ (constantOf (pass, "progress"), 0.7f) << "the first call only starts the animation";

        modifier.animateParam ("progress", 0.0f);
        EXPECT_FLOAT_EQ (modifier.getAnimationStep(), -1.0f / 3.0f);
        modifier.stepAnimation();
        EXPECT_FLOAT_EQ (constantOf (pass, "progress"), 2.0f / 3.0f);

        modifier.animateParam ("progress", -0.5f);
        EXPECT_FLOAT_EQ (modifier.getAnimationStep(), (-0.5f - modifier.getAnimationCurrent()) / 10.0f)
            << "the same direction goes on in tenths";

        modifier.animateParam ("progress", 0.0f);
        modifier.animateParam ("progress", 1.0f);
        modifier.animateParam ("progress", 0.0f);
        // From 2/3 with steps of -2/9: three steps, the last held at the target.
        for (int i = 0; i < 3; ++i)
            modifier.stepAnimation();
        EXPECT_EQ (modifier.getAnimationCurrent(), 0.0f);
        EXPECT_EQ (constantOf (pass, "progress"), 0.0f);
        modifier.stepAnimation();
        EXPECT_EQ (constantOf (pass, "progress"), 0.0f);
    });

    onRenderThread ([&]
    {
        TestModifier modifier ("Y");
        modifier.animateParam ("progress", 1.0f);
        modifier.animateParam ("progress", 0.0f);
        for (int i = 0; i < 3; ++i)
            modifier.stepAnimation();
        EXPECT_EQ (modifier.getAnimationCurrent(), 0.0f) << "three steps of -1/3 from 1 end exactly at 0";
    });
}

} // namespace
} // namespace zindo::test

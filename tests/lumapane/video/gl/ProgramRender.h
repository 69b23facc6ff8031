#pragma once

#include "PlaneFixture.h"
#include "ReferenceModel.h"

#include <OgreRectangle2D.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zindo::test
{

/** One draw of an archive program on a modifier: its inputs, parameters and addressing. */
struct ProgramCase
{
    juce::String program;
    /** Float parameters; names ending in ".x"/".y" (textureRatio) or ".r"/".g"/".b" (samplerKey)
        are gathered into the three-float parameter they belong to. */
    reference::Parameters parameters;
    /** An archive image bound to the unit after the four inputs ("transition/boxes.png"). */
    juce::String alphamap;
    juce::String addressing;
};

/** Renders archive programs at a small size into a texture of its own (a modifier's material
    on a full-target quad) and compares them with the reference model. The four test pictures
    A to D are smooth and asymmetric, with alphas below 1 for C and D. */
class ProgramRenderTest : public PlaneTest
{
protected:
    static constexpr int width = 64, height = 36;

    void SetUp() override;
    void TearDown() override;

    /** The rendered picture, colours 0 to 1. */
    reference::Image render (const ProgramCase& drawn);

    /** Fails the test (and writes both pictures as PNGs into HOME's "program-renders") when more
        than `allowedOutliers` pixels differ by more than `tolerance` (in 1/255) in a channel. */
    void expectMatches (const reference::Image& rendered, const reference::Image& expected, float tolerance,
                        int allowedOutliers, const juce::String& label);

    reference::Inputs inputs;

private:
    static reference::Image picture (int which);
    void upload (const juce::String& name, const reference::Image& image);
    void makeTarget();

    Ogre::SceneManager* scene = nullptr;
    std::unique_ptr<Ogre::Rectangle2D> quad;
    Ogre::TexturePtr target;
    int drawCount = 0;
};

} // namespace zindo::test

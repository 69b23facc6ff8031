#include "ProgramRender.h"

#include "video/Modifier.h"

#include <OgreCamera.h>
#include <OgreGpuProgramParams.h>
#include <OgreMaterialManager.h>
#include <OgreHardwarePixelBuffer.h>
#include <OgrePass.h>
#include <OgreRectangle2D.h>
#include <OgreRenderTexture.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreTextureManager.h>
#include <OgreTextureUnitState.h>
#include <OgreViewport.h>

#include <juce_graphics/juce_graphics.h>

#include <cmath>

namespace zindo::test
{
namespace
{
class DrawnModifier : public video::Modifier
{
public:
    using video::Modifier::Modifier;
    void applyFx (int, video::FxModel* model, bool uri, bool values, bool clocks, bool energy) override
    {
        applyFxModel (model, uri, values, clocks, energy);
    }
};

float quantised (float value)
{
    return std::round (juce::jlimit (0.0f, 1.0f, value) * 255.0f) / 255.0f;
}

std::uint8_t byteOf (float value)
{
    return (std::uint8_t) std::lround (juce::jlimit (0.0f, 1.0f, value) * 255.0f);
}

juce::Image asJuceImage (const reference::Image& image)
{
    juce::Image out (juce::Image::ARGB, image.width, image.height, true);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
        {
            const auto& c = image.at (x, y);
            // Shown opaque: the alpha is written as a strip of its own below the colours.
            out.setPixelAt (x, y, juce::Colour (byteOf (c.r), byteOf (c.g), byteOf (c.b), (std::uint8_t) 255));
        }
    return out;
}
} // namespace

reference::Image ProgramRenderTest::picture (int which)
{
    reference::Image image (width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const float u = (float) x / (float) (width - 1), v = (float) y / (float) (height - 1);
            reference::Colour c;
            switch (which)
            {
                case 0: c = { u, v, 0.2f, 1.0f }; break;
                case 1: c = { 0.9f - 0.6f * v, 0.2f + 0.3f * u, 0.8f, 1.0f }; break;
                case 2: c = { 0.7f, 0.5f * u, 0.3f + 0.4f * v, 0.6f }; break;
                default: c = { 0.3f + 0.5f * u, 0.9f, 0.1f, 0.8f - 0.5f * v }; break;
            }
            image.at (x, y) = { quantised (c.r), quantised (c.g), quantised (c.b), quantised (c.a) };
        }
    return image;
}

void ProgramRenderTest::SetUp()
{
    PlaneTest::SetUp();
    if (HasFatalFailure())
        return;

    for (int unit = 0; unit < 4; ++unit)
        inputs.units[(size_t) unit] = picture (unit);

    onRenderThread ([this]
    {
        for (int unit = 0; unit < 4; ++unit)
            upload ("ProgramInput" + juce::String (unit), inputs.units[(size_t) unit]);
        makeTarget();
    });
}

void ProgramRenderTest::TearDown()
{
    if (core != nullptr && core->isRendering())
        tree().runOnRenderThread (*core, [this]
        {
            if (scene != nullptr)
            {
                scene->getRootSceneNode()->detachAllObjects();
                quad.reset();
                Ogre::Root::getSingleton().destroySceneManager (scene);
            }
            scene = nullptr;
            if (target)
                Ogre::TextureManager::getSingleton().remove (target);
            target.reset();
            for (int unit = 0; unit < 4; ++unit)
                Ogre::TextureManager::getSingleton().remove ("ProgramInput" + std::to_string (unit), "General");
        });
    PlaneTest::TearDown();
}

void ProgramRenderTest::upload (const juce::String& name, const reference::Image& image)
{
    auto texture = Ogre::TextureManager::getSingleton().createManual (name.toStdString(), "General", Ogre::TEX_TYPE_2D,
                                                                      (unsigned int) image.width, (unsigned int) image.height,
                                                                      0, Ogre::PF_BYTE_RGBA, Ogre::TU_DEFAULT);
    std::vector<std::uint8_t> bytes;
    for (const auto& c : image.pixels)
        for (float channel : { c.r, c.g, c.b, c.a })
            bytes.push_back (byteOf (channel));
    const Ogre::PixelBox box ((uint32_t) image.width, (uint32_t) image.height, 1, Ogre::PF_BYTE_RGBA, bytes.data());
    texture->getBuffer()->blitFromMemory (box);
}

void ProgramRenderTest::makeTarget()
{
    scene = Ogre::Root::getSingleton().createSceneManager();
    auto* camera = scene->createCamera ("ProgramCamera");
    scene->getRootSceneNode()->createChildSceneNode()->attachObject (camera);
    quad = std::make_unique<Ogre::Rectangle2D> (true);
    quad->setCorners (-1.0f, 1.0f, 1.0f, -1.0f);
    quad->setBoundingBox (Ogre::AxisAlignedBox::BOX_INFINITE);
    scene->getRootSceneNode()->attachObject (quad.get());

    target = Ogre::TextureManager::getSingleton().createManual ("ProgramTarget", "General", Ogre::TEX_TYPE_2D, width, height, 0,
                                                                Ogre::PF_BYTE_RGBA, Ogre::TU_RENDERTARGET);
    auto* renderTarget = target->getBuffer()->getRenderTarget();
    renderTarget->setAutoUpdated (false);
    auto* viewport = renderTarget->addViewport (camera);
    viewport->setClearEveryFrame (true);
    viewport->setBackgroundColour (Ogre::ColourValue (0, 0, 0, 0));
    viewport->setOverlaysEnabled (false);
}

reference::Image ProgramRenderTest::render (const ProgramCase& drawn)
{
    reference::Image out (width, height);
    onRenderThread ([&]
    {
        DrawnModifier modifier ("ProgramDraw" + juce::String (++drawCount));
        for (int unit = 0; unit < 4; ++unit)
            modifier.setTexture ("ProgramInput" + juce::String (unit), unit, 1);
        ASSERT_TRUE (video::Modifier::isProgramServed (drawn.program)) << drawn.program;
        modifier.setShader (drawn.program);
        auto* pass = modifier.getPass();
        ASSERT_EQ (juce::String (pass->getFragmentProgramName()), drawn.program);

        // The engine's clock would move "time" between the draw and the model: a fixed value.
        auto parameters = pass->getFragmentProgramParameters();
        parameters->clearNamedAutoConstant ("time");
        pass->setFragmentProgramParameters (parameters);

        if (drawn.alphamap.isNotEmpty())
        {
            auto* unit = pass->createTextureUnitState (video::servedImageName (drawn.alphamap).toStdString());
            unit->setTextureFiltering (Ogre::FO_LINEAR, Ogre::FO_LINEAR, Ogre::FO_NONE);
            unit->setTextureAddressingMode (Ogre::TAM_BORDER);
            unit->setTextureBorderColour (Ogre::ColourValue (0, 0, 0, 0));
        }
        if (drawn.addressing.isNotEmpty())
            modifier.setAddressingModeByName (drawn.addressing);

        std::map<std::string, std::array<float, 3>> vectors;
        for (const auto& [name, value] : drawn.parameters)
        {
            const auto dot = name.find ('.');
            if (dot == std::string::npos)
            {
                modifier.setParam (name, value, false, true);
                continue;
            }
            auto& vector = vectors.try_emplace (name.substr (0, dot), std::array<float, 3> { 1.0f, 1.0f, 1.0f }).first->second;
            const char component = name[dot + 1];
            vector[(size_t) (component == 'x' || component == 'r' ? 0 : component == 'y' || component == 'g' ? 1 : 2)] = value;
        }
        for (const auto& [name, vector] : vectors)
            modifier.setVector3Param (name, vector[0], vector[1], vector[2]);

        quad->setMaterial (modifier.getMaterial());
        target->getBuffer()->getRenderTarget()->update();

        std::vector<std::uint8_t> bytes ((size_t) (width * height * 4));
        const Ogre::PixelBox box (width, height, 1, Ogre::PF_BYTE_RGBA, bytes.data());
        target->getBuffer()->blitToMemory (box);
        for (size_t i = 0; i < out.pixels.size(); ++i)
            out.pixels[i] = { bytes[i * 4] / 255.0f, bytes[i * 4 + 1] / 255.0f, bytes[i * 4 + 2] / 255.0f, bytes[i * 4 + 3] / 255.0f };
        quad->setMaterial (Ogre::MaterialManager::getSingleton().getByName ("BaseWhiteNoLighting"));
    });
    return out;
}

void ProgramRenderTest::expectMatches (const reference::Image& rendered, const reference::Image& expected, float tolerance,
                                       int allowedOutliers, const juce::String& label)
{
    int outliers = 0;
    float worst = 0.0f;
    juce::String first;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const auto& r = rendered.at (x, y);
            const auto& e = expected.at (x, y);
            float difference = 0.0f;
            const float got[] = { r.r, r.g, r.b, r.a };
            const float want[] = { e.r, e.g, e.b, e.a };
            for (int k = 0; k < 4; ++k)
            {
                const float clamped = std::isnan (want[k]) ? 2.0f : juce::jlimit (0.0f, 1.0f, want[k]);
                difference = std::max (difference, std::abs (got[k] - clamped) * 255.0f);
            }
            if (difference > tolerance + 0.5f)
            {
                if (outliers == 0)
                    first << "(" << x << ", " << y << "): got " << r.r << " " << r.g << " " << r.b << " " << r.a << ", model "
                          << e.r << " " << e.g << " " << e.b << " " << e.a;
                ++outliers;
            }
            worst = std::max (worst, difference);
        }

    EXPECT_LE (outliers, allowedOutliers) << label << ": " << outliers << " pixels off by more than " << tolerance
                                          << "/255 (worst " << worst << "/255), first at " << first;
    if (outliers > allowedOutliers)
    {
        const auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("program-renders");
        folder.createDirectory();
        const auto stem = juce::File::createLegalFileName (label.replaceCharacters (" =,", "___"));
        for (const auto& [suffix, image] : { std::pair { "-rendered.png", &rendered }, std::pair { "-model.png", &expected } })
        {
            folder.getChildFile (stem + suffix).deleteFile();
            juce::FileOutputStream stream (folder.getChildFile (stem + suffix));
            juce::PNGImageFormat().writeImageToStream (asJuceImage (*image), stream);
        }
    }
}

} // namespace zindo::test

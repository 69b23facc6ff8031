#include "Plane.h"

#include "VideoTextureManager.h"

#include <OgreCamera.h>
#include <OgreDepthBuffer.h>
#include <OgreHardwarePixelBuffer.h>
#include <OgreHighLevelGpuProgram.h>
#include <OgreHighLevelGpuProgramManager.h>
#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreRectangle2D.h>
#include <OgreRenderTexture.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreTechnique.h>
#include <OgreTextureManager.h>

namespace video
{

namespace
{
constexpr int borderMode = 3;

/** The texture's size, loading it first when it is an image not yet loaded; none when the
    engine has no texture of that name or cannot load it. */
bool textureSize (const juce::String& textureName, int& width, int& height)
{
    if (textureName.isEmpty())
        return false;

    auto texture = Ogre::TextureManager::getSingleton().getByName (textureName.toStdString(), Ogre::RGN_AUTODETECT);
    if (! texture)
        return false;

    if (! texture->isLoaded())
    {
        try
        {
            texture->load();
        }
        catch (const Ogre::Exception&)
        {
            return false;
        }
    }

    width = (int) texture->getWidth();
    height = (int) texture->getHeight();
    return width > 0 && height > 0;
}
} // namespace

//==============================================================================
Plane::Plane (const juce::String& planeName, Ogre::SceneManager* scene, Ogre::Viewport* main,
              Ogre::Viewport* background, juce::CriticalSection& coreLock)
    : Modifier (planeName), lock (coreLock), sceneManager (scene), mainViewport (main),
      backgroundViewport (background), nodeName (planeName)
{
    Plane::createGeometry();

    for (auto* viewport : { mainViewport, backgroundViewport })
        if (viewport != nullptr)
            viewport->addListener (this);
}

Plane::~Plane()
{
    for (auto* viewport : { mainViewport, backgroundViewport })
        if (viewport != nullptr)
            viewport->removeListener (this);

    if (node != nullptr)
    {
        node->detachAllObjects();
        if (sceneManager != nullptr)
            sceneManager->destroySceneNode (node);
    }

    rectangle.reset();
}

void Plane::createGeometry()
{
    rectangle = std::make_unique<Ogre::Rectangle2D> (nodeName.toStdString(), true, Ogre::HardwareBuffer::HBU_DYNAMIC_WRITE_ONLY);
    rectangle->setCorners (-1.0f, 1.0f, 1.0f, -1.0f, true);
    // Never culled, wherever the camera looks (after the corners, which set bounds of their own).
    rectangle->setBoundingBox (Ogre::AxisAlignedBox (-100000, -100000, -100000, 100000, 100000, 100000));

    if (sceneManager != nullptr)
    {
        node = sceneManager->getRootSceneNode()->createChildSceneNode (nodeName.toStdString());
        node->attachObject (rectangle.get());
    }

    showMaterial (nodeName, false);
}

void Plane::showMaterial (const juce::String& materialName, bool temporary)
{
    if (! temporary)
        currentMaterial = materialName;

    if (rectangle == nullptr)
        return;

    if (auto shown = Ogre::MaterialManager::getSingleton().getByName (materialName.toStdString(), group))
        rectangle->setMaterial (shown);
}

juce::String Plane::getShownMaterial() const
{
    return rectangle != nullptr && rectangle->getMaterial() ? juce::String (rectangle->getMaterial()->getName())
                                                             : juce::String();
}

void Plane::applyFx (int slot, FxModel* model, bool uriChanged, bool valuesChanged, bool clocksChanged,
                     bool energyChanged)
{
    if (slot != 0)
        return;

    fxModel = model;

    if (model != nullptr)
    {
        applyFxModel (model, uriChanged, valuesChanged, clocksChanged, energyChanged);
        model->setAllFlags (false);
    }
}

void Plane::dimensionsChangedForBoth()
{
    viewportDimensionsChanged (mainViewport);
    viewportDimensionsChanged (backgroundViewport);
}

void Plane::setRenderTarget (Ogre::Camera* camera, int unit, int width, int height, bool force)
{
    Modifier::setRenderTarget (camera, unit, width, height, force);
    dimensionsChangedForBoth();
}

void Plane::setTexture (const juce::String& textureName, int unit, int filtering)
{
    Modifier::setTexture (textureName, unit, filtering);

    if (fxModel != nullptr)
    {
        applyFxModel (fxModel, true, true, true, true);
        fxModel->setAllFlags (false);
    }

    dimensionsChangedForBoth();
}

float Plane::effectiveOutputAspect() const
{
    if (hasOutputAspect())
        return getOutputAspect();

    if (mainViewport == nullptr)
        return 1.0f;

    if (mainViewport->getActualWidth() == 0 || mainViewport->getActualHeight() == 0)
        return 16.0f / 9.0f;

    return (float) mainViewport->getActualWidth() / (float) mainViewport->getActualHeight();
}

float Plane::textureAspect (int unit) const
{
    const auto textureName = getTextureName (unit == -1 ? 0 : unit);
    int width = 0, height = 0;

    if (! textureSize (textureName, width, height))
        return 1.0f;

    return (float) width / (float) height;
}

float Plane::aspectRelation (int unit) const
{
    int width = 0, height = 0;
    if (! textureSize (getTextureName (unit == -1 ? 0 : unit), width, height))
        return 1.0f;

    return effectiveOutputAspect() / (hasContentAspect() ? getContentAspect() : textureAspect (unit));
}

float Plane::getTextureRatioU (int unit) const
{
    const float t = textureAspect (unit), o = effectiveOutputAspect();
    const int mode = getRatioMode (unit);
    return (mode == 0 && t < o) || (mode == 1 && t >= o) ? o / t : 1.0f;
}

float Plane::getTextureRatioV (int unit) const
{
    const float t = textureAspect (unit), o = effectiveOutputAspect();
    const int mode = getRatioMode (unit);
    return (mode == 0 && t >= o) || (mode == 1 && t < o) ? t / o : 1.0f;
}

void Plane::resetViewports()
{
    for (auto* viewport : { mainViewport, backgroundViewport })
        if (viewport != nullptr)
            viewport->setDimensions (0.0f, 0.0f, 1.0f, 1.0f);
}

void Plane::layoutPicture()
{
    const float relation = aspectRelation (-1);
    int mode = getRatioMode (0);

    if (isAlwaysStretch())
        mode = 2;
    else if (hasOutputAspect())
        mode = 0;

    float width = 1.0f, height = 1.0f;

    if (mode == 0)
    {
        if (relation > 1.0f)
            width = 1.0f / relation;
        else
            height = relation;
    }
    else if (mode == 1)
    {
        if (relation > 1.0f)
            height = relation;
        else
            width = 1.0f / relation;
    }

    if (backgroundViewport != nullptr)
        backgroundViewport->setDimensions (0.0f, 0.0f, 1.0f, 1.0f);
    if (mainViewport != nullptr)
        mainViewport->setDimensions ((1.0f - width) / 2.0f, (1.0f - height) / 2.0f, width, height);

    pushTextureRatios();
}

void Plane::viewportDimensionsChanged (Ogre::Viewport*)
{
    const float aspect = effectiveOutputAspect();

    if (aspect != lastOutputAspect)
    {
        lastOutputAspect = aspect;
        pushTextureRatios();
    }
}

void Plane::viewportDestroyed (Ogre::Viewport* viewport)
{
    if (viewport == mainViewport)
        mainViewport = nullptr;
    if (viewport == backgroundViewport)
        backgroundViewport = nullptr;
}

//==============================================================================
SourcePlane::SourcePlane (const juce::String& planeName, Ogre::SceneManager* scene, Ogre::Viewport* main,
                          Ogre::Viewport* background, juce::CriticalSection& coreLock)
    : Plane (planeName, scene, main, background, coreLock)
{
    for (int s = 0; s < stageCount; ++s)
    {
        auto& stage = stages[(size_t) s];
        stage.material = Ogre::MaterialManager::getSingleton().create (getStageName (s).toStdString(), group);
        stage.pass = stage.material->getTechnique (0)->getPass (0);
        stage.pass->setLightingEnabled (false);
        stage.pass->setDepthCheckEnabled (false);
        stage.pass->setDepthWriteEnabled (false);
    }
}

SourcePlane::~SourcePlane()
{
    auto& materials = Ogre::MaterialManager::getSingleton();

    for (auto& stage : stages)
    {
        if (stage.target != nullptr)
            stage.target->removeListener (this);

        if (stage.material)
        {
            const auto materialName = stage.material->getName();
            stage.material->unload();
            stage.pass = nullptr;
            stage.material.reset();
            if (auto existing = materials.getByName (materialName, group))
                materials.remove (existing);
        }

        if (stage.texture)
        {
            const auto textureName = stage.texture->getName();
            stage.texture.reset();
            stage.target = nullptr;
            VideoTextureManager::getInstance().releaseTexture (textureName);
        }
    }

    // The rectangle may still show a stage material: the plane's own goes back on first.
    showMaterial (nodeName, true);
}

juce::String SourcePlane::getStageName (int stage) const
{
    return nodeName + "/fx" + juce::String (stage + 2);
}

Ogre::Pass* SourcePlane::getStagePass (int stage) const
{
    return isStage (stage) ? stages[(size_t) stage].pass : nullptr;
}

Ogre::RenderTarget* SourcePlane::getStageTarget (int stage) const
{
    return isStage (stage) ? stages[(size_t) stage].target : nullptr;
}

bool SourcePlane::isStageActive (int stage) const
{
    auto* target = getStageTarget (stage);
    return target != nullptr && target->isActive();
}

int SourcePlane::stageOf (Ogre::RenderTarget* target) const
{
    for (int s = 0; s < stageCount; ++s)
        if (stages[(size_t) s].target == target)
            return s;

    return -1;
}

void SourcePlane::growToTextures (int& width, int& height) const
{
    for (int unit = 0; unit < pass->getNumTextureUnitStates(); ++unit)
    {
        int w = 0, h = 0;
        if (textureSize (getTextureName (unit), w, h))
        {
            width = std::max (width, w);
            height = std::max (height, h);
        }
    }
}

void SourcePlane::borderOnStage (int stage)
{
    if (isStage (stage))
        setAddressingModeOnPass (stages[(size_t) stage].pass, borderMode);
}

void SourcePlane::applyFx (int slot, FxModel* model, bool uriChanged, bool valuesChanged, bool clocksChanged,
                           bool energyChanged)
{
    if (slot == 0)
        fxModel = model;
    else if (slot == 1)
        fxModel2 = model;
    else
        return;

    if (fxModel != nullptr)
        applyFxModel (fxModel, uriChanged, valuesChanged, clocksChanged, energyChanged);
    if (fxModel2 != nullptr)
        applyFxToStage (0, fxModel2, uriChanged, valuesChanged, clocksChanged, energyChanged);
}

void SourcePlane::setRenderTarget (Ogre::Camera* camera, int unit, int width, int height, bool force)
{
    Plane::setRenderTarget (camera, unit, width, height, force);

    if ((width <= 0 || height <= 0) && camera != nullptr && camera->getViewport() != nullptr)
    {
        width = camera->getViewport()->getActualWidth();
        height = camera->getViewport()->getActualHeight();
    }

    width = std::max (width, 0);
    height = std::max (height, 0);
    growToTextures (width, height);

    if (width > 0 && height > 0)
        resizeFxStages (width, height);
}

void SourcePlane::setTexture (const juce::String& textureName, int unit, int filtering)
{
    Plane::setTexture (textureName, unit, filtering);

    if (unit < 0 || unit >= routeCount)
        return;

    borderOnStage (unit);

    int width = 0, height = 0;
    textureSize (textureName, width, height);
    growToTextures (width, height);

    if (width > 0 && height > 0)
        resizeFxStages (width, height);
}

void SourcePlane::resizeFxStages (int width, int height)
{
    if (width <= 0 || height <= 0)
        return;

    stageWidth = width;
    stageHeight = height;

    for (int s = 0; s < stageCount; ++s)
        if (stages[(size_t) s].texture || stages[(size_t) s].used)
            makeStageTexture (s);
}

void SourcePlane::makeStageTexture (int s)
{
    const int width = stageWidth, height = stageHeight;

    if (! isStage (s) || width <= 0 || height <= 0)
        return;

    auto& textures = VideoTextureManager::getInstance();
    auto* camera = mainViewport != nullptr ? mainViewport->getCamera() : nullptr;

    auto& stage = stages[(size_t) s];

    if (stage.texture && (int) stage.texture->getWidth() == width && (int) stage.texture->getHeight() == height)
        return;

    bool active = false;

    if (stage.texture)
    {
        active = stage.target != nullptr && stage.target->isActive();
        if (stage.target != nullptr)
            stage.target->removeListener (this);
        const auto old = stage.texture->getName();
        stage.texture.reset();
        stage.target = nullptr;
        textures.releaseTexture (old);
    }

    stage.texture = textures.createManualTexture (getStageName (s).toStdString(), group, Ogre::TEX_TYPE_2D,
                                                  (unsigned int) width, (unsigned int) height, 0,
                                                  Ogre::PF_A8R8G8B8, Ogre::TU_RENDERTARGET);
    stage.target = stage.texture->getBuffer()->getRenderTarget();
    // A stage draws one rectangle without depth test: a depth buffer would only be cleared
    // (per pixel, on a software rasterizer) and never read.
    stage.target->setDepthBufferPool (Ogre::DepthBuffer::POOL_NO_DEPTH);

    if (camera != nullptr)
    {
        auto* viewport = stage.target->addViewport (camera, 0, 0.0f, 0.0f, 1.0f, 1.0f);
        viewport->setClearEveryFrame (true, Ogre::FBT_COLOUR);
        viewport->setBackgroundColour (Ogre::ColourValue::Black);
        viewport->setOverlaysEnabled (false);
        viewport->clear (Ogre::FBT_COLOUR, Ogre::ColourValue::Black);
    }

    stage.target->setAutoUpdated (true);
    stage.target->addListener (this);

    stage.pass->removeAllTextureUnitStates();
    stage.pass->createTextureUnitState (getStageName (s).toStdString());
    borderOnStage (s);
    stage.target->setActive (active);
}

void SourcePlane::setFxStageActive (int stage, bool active)
{
    if (active && isStage (stage))
    {
        stages[(size_t) stage].used = true;
        makeStageTexture (stage);
    }

    auto* target = getStageTarget (stage);
    if (target == nullptr)
        return;

    target->removeListener (this);
    target->addListener (this);
    target->setActive (active);
}

void SourcePlane::setStageShader (int stage, const juce::String& programName)
{
    auto* stagePass = getStagePass (stage);
    if (stagePass == nullptr)
        return;

    const auto program = isProgramServed (programName) ? programName : juce::String (ShaderUri::identityProgram);

    if (stagePass->hasFragmentProgram() && juce::String (stagePass->getFragmentProgramName()) == program)
        return;

    if (stagePass->hasFragmentProgram())
        stagePass->getFragmentProgramParameters()->clearAutoConstants();

    if (! isProgramServed (program))
        return;

    stagePass->setVertexProgram (ensureVertexProgram (getStageName (stage)));
    stagePass->setFragmentProgram (program.toStdString(), true);
    borderOnStage (stage);
    writeConstant (stagePass, "fxStartTime", engineTime());
}

void SourcePlane::setStageConstant (int stage, const juce::String& constant, float value)
{
    writeConstant (getStagePass (stage), constant, value);
}

void SourcePlane::setStageAddressingMode (int stage, int mode)
{
    if (isStage (stage))
        setAddressingModeOnPass (stages[(size_t) stage].pass, mode);
}

void SourcePlane::setStageAddressingModeByName (int stage, const juce::String& mode)
{
    setStageAddressingMode (stage, addressingModeIndex (mode));
}

void SourcePlane::applyStageShaderUri (int stage, const juce::String& text)
{
    auto* stagePass = getStagePass (stage);
    if (stagePass == nullptr)
        return;

    if (stagePass->getNumTextureUnitStates() > 4)
        stagePass->removeTextureUnitState (4);

    const auto uri = ShaderUri::parse (text);
    setStageShader (stage, uri.getProgramBase());
    setAddressingMode (borderMode);

    const bool refused = uri.getProgramBase() != ShaderUri::identityProgram
                      && juce::String (stagePass->getFragmentProgramName()) == ShaderUri::identityProgram;
    if (! uri.isValid() || refused)
        return;

    for (const auto& pair : uri.getPairs())
    {
        if (pair.name == "texture")
        {
            while (stagePass->getNumTextureUnitStates() < 3)
            {
                auto* unit = stagePass->createTextureUnitState();
                unit->setTextureAddressingMode (Ogre::TAM_BORDER);
                unit->setTextureBorderColour (Ogre::ColourValue (0, 0, 0, 0));
            }

            if (const auto image = servedImageName (pair.text()); image.isNotEmpty())
                stagePass->getTextureUnitState (2)->setTextureName (image.toStdString(), Ogre::TEX_TYPE_2D);
        }
        else if (pair.name == "textureAddressingMode")
        {
            setStageAddressingModeByName (stage, pair.text());
        }
        else
        {
            setStageConstant (stage, pair.name, pair.number());
        }
    }
}

void SourcePlane::applyFxToStage (int stage, FxModel* model, bool uriChanged, bool valuesChanged, bool clocksChanged,
                                  bool energyChanged)
{
    if (! isStage (stage) || model == nullptr)
        return;

    if (model->isEnabled())
    {
        setFxStageActive (stage, true);

        if (uriChanged)
            applyStageShaderUri (stage, model->getUri (true));

        if (valuesChanged)
        {
            setStageConstant (stage, "intensity", (float) model->getIntensity (true));
            setStageConstant (stage, "parameter", (float) model->getParameter (true));
        }

        if (clocksChanged)
        {
            setStageConstant (stage, "barClock", (float) model->getBarClock (true));
            setStageConstant (stage, "cycleClock", (float) model->getCycleClock (true));
        }

        if (energyChanged)
            setStageConstant (stage, "audioEnergy", (float) model->getAudioEnergy (true));
    }
    else
    {
        // A stage never switched on stays without its texture.
        if (getStageTarget (stage) != nullptr)
            setFxStageActive (stage, true);
        if (uriChanged)
            setStageShader (stage, ShaderUri::identityProgram);
        borderOnStage (stage);
        setFxStageActive (stage, false);
        showMaterial (currentMaterial, false);
    }

    pushTextureRatios();
}

void SourcePlane::reapplyFx (bool uriChanged, bool valuesChanged, bool clocksChanged, bool energyChanged)
{
    if (fxModel != nullptr)
    {
        applyFxToStage (0, fxModel, uriChanged, valuesChanged, clocksChanged, energyChanged);
        fxModel->setAllFlags (false);
    }

    if (fxModel2 != nullptr)
    {
        applyFxToStage (1, fxModel2, uriChanged, valuesChanged, clocksChanged, energyChanged);
        fxModel2->setAllFlags (false);
    }
}

void SourcePlane::preRenderTargetUpdate (const Ogre::RenderTargetEvent& event)
{
    if (stageOf (event.source) >= 0)
        showMaterial (currentMaterial, true);
}

void SourcePlane::postRenderTargetUpdate (const Ogre::RenderTargetEvent& event)
{
    if (stageOf (event.source) >= 0)
        showMaterial (getStageName (0), true);
}

//==============================================================================
MixerPlane::MixerPlane (const juce::String& planeName, Ogre::SceneManager* scene, Ogre::Viewport* main,
                        Ogre::Viewport* background, juce::CriticalSection& coreLock)
    : SourcePlane (planeName, scene, main, background, coreLock)
{
}

void MixerPlane::applyFx (int slot, FxModel* model, bool uriChanged, bool valuesChanged, bool clocksChanged,
                          bool energyChanged)
{
    if (slot == 0)
        fxModel = model;
    else if (slot == 1)
        fxModel2 = model;
    else
        return;

    reapplyFx (uriChanged, valuesChanged, clocksChanged, energyChanged);
}

bool MixerPlane::createMaterial()
{
    alphaM = 1.0f;
    routes = { -1, 1, -1, 1 };
    return true;
}

void MixerPlane::setTexture (const juce::String& textureName, int unit, int filtering)
{
    Modifier::setTexture (textureName, unit, filtering);

    if (unit < 0 || unit >= routeCount)
        return;

    borderOnStage (unit);

    if (fxModel != nullptr)
    {
        applyFxToStage (0, fxModel, true, true, true, true);
        fxModel->setAllFlags (false);
    }

    if (fxModel2 != nullptr)
    {
        applyFxToStage (1, fxModel2, true, true, true, true);
        fxModel2->setAllFlags (false);
    }

    dimensionsChangedForBoth();

    int width = 0, height = 0;
    textureSize (textureName, width, height);
    growToTextures (width, height);

    if (width > 0 && height > 0)
        resizeFxStages (width, height);
}

void MixerPlane::prepareVariants (const juce::String& baseName)
{
    auto& programs = Ogre::HighLevelGpuProgramManager::getSingleton();

    for (const auto& suffix : routingVariantSuffixes())
    {
        const auto variant = baseName + suffix;
        if (! isProgramServed (variant))
            continue;

        if (auto program = programs.getByName (variant.toStdString(), Ogre::RGN_AUTODETECT))
        {
            try
            {
                program->load();
            }
            catch (const Ogre::Exception&)
            {
                // The engine's log has the compiler's text; drawing falls back as usual.
            }
        }
    }
}

MixerPlane::~MixerPlane()
{
    if (prepareMaterial)
    {
        const auto materialName = prepareMaterial->getName();
        prepareMaterial.reset();
        auto& materials = Ogre::MaterialManager::getSingleton();
        if (auto existing = materials.getByName (materialName, group))
            materials.remove (existing);
    }

    if (prepareTexture)
    {
        const auto textureName = prepareTexture->getName();
        prepareTexture.reset();
        VideoTextureManager::getInstance().releaseTexture (textureName);
    }
}

bool MixerPlane::prepareNextVariant()
{
    while (! pendingVariants.isEmpty())
    {
        const auto variant = pendingVariants[0];
        pendingVariants.remove (0);

        if (! isProgramServed (variant))
            continue;

        // The variant in use, first after a selection, is linked by the frame's own draw: that
        // frame links no other.
        if (pass->hasFragmentProgram() && juce::String (pass->getFragmentProgramName()) == variant)
            return true;

        auto* camera = mainViewport != nullptr ? mainViewport->getCamera() : nullptr;
        if (camera == nullptr || rectangle == nullptr)
            return false;

        if (! prepareTexture)
        {
            prepareTexture = VideoTextureManager::getInstance().createManualTexture (
                (nodeName + "/prepare").toStdString(), group, Ogre::TEX_TYPE_2D, 1, 1, 0, Ogre::PF_A8R8G8B8,
                Ogre::TU_RENDERTARGET);
            auto* target = prepareTexture->getBuffer()->getRenderTarget();
            target->addViewport (camera, 0, 0.0f, 0.0f, 1.0f, 1.0f)->setOverlaysEnabled (false);
            target->setAutoUpdated (false);
        }

        // A target like the one the plane's material draws into (a stage, without depth buffer,
        // or else the window, with one): the rasterizer compiles a program again for the other.
        prepareTexture->getBuffer()->getRenderTarget()->setDepthBufferPool (
            isStageActive (0) || isStageActive (1) ? Ogre::DepthBuffer::POOL_NO_DEPTH : Ogre::DepthBuffer::POOL_DEFAULT);

        // The plane's own material with the variant: the same units and states as when it draws.
        if (auto existing = Ogre::MaterialManager::getSingleton().getByName ((nodeName + "/prepare").toStdString(), group))
            Ogre::MaterialManager::getSingleton().remove (existing);
        prepareMaterial = material->clone ((nodeName + "/prepare").toStdString());
        auto* preparePass = prepareMaterial->getTechnique (0)->getPass (0);
        preparePass->setVertexProgram (ensureVertexProgram (nodeName + "/prepare"));
        preparePass->setFragmentProgram (variant.toStdString(), true);

        const auto shown = rectangle->getMaterial();
        rectangle->setMaterial (prepareMaterial);
        try
        {
            prepareTexture->getBuffer()->getRenderTarget()->update (false);
        }
        catch (const Ogre::Exception&)
        {
            // The engine's log has the compiler's text; the variant falls back when drawn.
        }
        rectangle->setMaterial (shown);
        return true;
    }

    return false;
}

bool MixerPlane::setShader (const juce::String& baseName)
{
    baseShaderName = baseName;

    if (baseName != preparedBase)
    {
        preparedBase = baseName;
        prepareVariants (baseName);

        // The variant in use first: its frame draws it anyway.
        pendingVariants.clear();
        for (const auto& suffix : routingVariantSuffixes())
            pendingVariants.add (baseName + suffix);
        pendingVariants.move (pendingVariants.indexOf (baseName + routingSuffix (routes)), 0);
    }

    const bool changed = Modifier::setShader (baseName + routingSuffix (routes));

    if (changed && pass->hasFragmentProgram())
        setParam ("alphaM", alphaM, true, false);

    return changed;
}

void MixerPlane::setParam (const juce::String& constant, float value, bool remember, bool force)
{
    Modifier::setParam (constant, value, remember, force);

    if (remember)
    {
        if (constant.length() == 6 && constant.startsWith ("route") && constant[5] >= 'A' && constant[5] <= 'D')
            routes[(size_t) (constant[5] - 'A')] = (int) value;
        else if (constant == "alphaM")
            alphaM = value;
    }

    if (baseShaderName.isNotEmpty() && constant.startsWithIgnoreCase ("route"))
        setShader (baseShaderName);
}

void MixerPlane::preRenderTargetUpdate (const Ogre::RenderTargetEvent& event)
{
    const int stage = stageOf (event.source);

    if (stage == 0)
        showMaterial (currentMaterial, true);
    else if (stage == 1)
        showMaterial (fxModel != nullptr && fxModel->isEnabled() ? getStageName (0) : currentMaterial, true);
}

void MixerPlane::postRenderTargetUpdate (const Ogre::RenderTargetEvent& event)
{
    const int stage = stageOf (event.source);

    if (stage == 0)
        showMaterial (getStageName (0), true);
    else if (stage == 1)
        showMaterial (getStageName (1), true);
}

} // namespace video

#include "Modifier.h"

#include "VideoTextureManager.h"

#include <OgreCamera.h>
#include <OgreControllerManager.h>
#include <OgreDepthBuffer.h>
#include <OgreGpuProgramManager.h>
#include <OgreHardwarePixelBuffer.h>
#include <OgreHighLevelGpuProgram.h>
#include <OgreHighLevelGpuProgramManager.h>
#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreRenderTexture.h>
#include <OgreResourceGroupManager.h>
#include <OgreTechnique.h>
#include <OgreTextureManager.h>
#include <OgreViewport.h>

#include <cmath>

namespace video
{

namespace
{
constexpr int borderMode = 3;

std::int64_t systemMilliseconds()
{
    return juce::Time::currentTimeMillis();
}

juce::String routeConstant (const char* stem, int route)
{
    return juce::String (stem) + juce::String::charToString ((juce::juce_wchar) ('A' + route));
}

} // namespace

juce::String servedImageName (const juce::String& image)
{
    if (image.isEmpty() || image.length() > ShaderUri::maxNameLength * 2 || image.startsWithChar ('/')
        || image.startsWithChar ('\\') || image.contains ("..") || image.containsChar (':'))
        return {};

    // The archive's folders are written with "\"; an address may use "/".
    auto& groups = Ogre::ResourceGroupManager::getSingleton();
    for (const auto& name : { image, image.replaceCharacter ('/', '\\') })
        if (groups.resourceExistsInAnyGroup (name.toStdString()))
            return name;

    return {};
}

//==============================================================================
Behaviour::Behaviour (Modifier* modifier, Clock milliseconds)
    : owner (modifier), clock (milliseconds != nullptr ? std::move (milliseconds) : Clock (systemMilliseconds))
{
    lastToggle = clock();
}

void Behaviour::setClock (Clock newClock)
{
    clock = newClock != nullptr ? std::move (newClock) : Clock (systemMilliseconds);
    lastToggle = clock();
}

bool Behaviour::setKind (const juce::String& text)
{
    if (text == "strobe")
        kind = strobe;
    else if (text == "strobe-inverse")
        kind = strobeInverse;
    else if (text == "subliminal")
        kind = subliminal;
    else
        return false;

    return true;
}

std::int64_t Behaviour::offDurationMs() const noexcept
{
    const float period = (float) periodMs;

    switch (kind)
    {
        case strobe: return (std::int64_t) ((1.0f - std::sin (value * 3.1415927f)) * period);
        case strobeInverse: return (std::int64_t) (std::sin (value * 3.1415927f) * period);
        case subliminal: return (std::int64_t) (period - value * period);
        default: return 0;
    }
}

std::int64_t Behaviour::onDurationMs() const noexcept
{
    if (kind == subliminal)
        return periodMs - offDurationMs();

    return offDurationMs();
}

bool Behaviour::update()
{
    const int before = state;
    const auto now = clock();

    if (value == 0.0f)
    {
        state = 0;
    }
    else if (value == 1.0f)
    {
        state = 1;
    }
    else if (state == 0 && now > lastToggle + offDurationMs())
    {
        state = 1;
        lastToggle = now;
    }
    else if (state == 1 && now > lastToggle + onDurationMs())
    {
        state = 0;
        lastToggle = now;
    }

    if (state == before)
        return false;

    if (owner != nullptr)
        owner->setParam ("progress", state == 1 ? 1.0f : 0.0f, false, true);

    return true;
}

//==============================================================================
Modifier::Modifier (const juce::String& modifierName) : name (modifierName), behaviour (this)
{
    ZINDO_ASSERT_RENDER_THREAD();
    Modifier::createMaterial();
    Modifier::setShader (ShaderUri::identityProgram);
}

Modifier::~Modifier()
{
    if (pass != nullptr)
        pass->removeAllTextureUnitStates();

    for (auto& texture : renderTextures)
    {
        if (texture)
        {
            VideoTextureManager::getInstance().releaseTexture (texture->getName());
            texture.reset();
        }
    }

    pass = nullptr;
    technique = nullptr;
    material.reset();

    auto& materials = Ogre::MaterialManager::getSingleton();
    if (auto existing = materials.getByName (name.toStdString(), group))
    {
        existing->unload();
        materials.remove (existing);
    }
}

bool Modifier::createMaterial()
{
    material = Ogre::MaterialManager::getSingleton().create (name.toStdString(), group);
    technique = material->getTechnique (0);
    pass = technique->getPass (0);
    pass->setDepthCheckEnabled (false);
    pass->setDepthWriteEnabled (false);
    pass->setLightingEnabled (false);
    pass->removeAllTextureUnitStates();

    progress = -1.0f;
    routeEnabled.fill (true);
    routeHidden.fill (false);
    routeAlpha.fill (1.0f);
    intensity = -1.0f;
    parameter = -1.0f;
    return true;
}

bool Modifier::updateBehaviour()
{
    return behaviour.isActive() && behaviour.update();
}

void Modifier::setRatioMode (int mode, int route)
{
    if (route == -1)
        ratioModes.fill (mode);
    else if (route >= 0 && route < routeCount)
        ratioModes[(size_t) route] = mode;
}

int Modifier::getRatioMode (int route) const
{
    return route >= 0 && route < routeCount ? ratioModes[(size_t) route] : 0;
}

void Modifier::setContentAspect (bool set, float aspect)
{
    contentAspectSet = set;
    contentAspect = aspect;
}

Ogre::TextureAddressingMode Modifier::addressingModeOf (int mode)
{
    switch (mode)
    {
        case 0: return Ogre::TAM_WRAP;
        case 1: return Ogre::TAM_MIRROR;
        case 2: return Ogre::TAM_CLAMP;
        default: return Ogre::TAM_BORDER;
    }
}

void Modifier::setAddressingModeOnPass (Ogre::Pass* target, int mode)
{
    if (target == nullptr || mode < 0 || mode > 3)
        return;

    for (unsigned short i = 0; i < target->getNumTextureUnitStates(); ++i)
    {
        auto* unit = target->getTextureUnitState (i);
        unit->setTextureAddressingMode (addressingModeOf (mode));
        if (mode == borderMode)
            unit->setTextureBorderColour (Ogre::ColourValue (0, 0, 0, 0));
    }
}

void Modifier::setAddressingMode (int mode)
{
    setAddressingModeOnPass (pass, mode);
}

int Modifier::addressingModeIndex (const juce::String& mode)
{
    return juce::StringArray { "Wrap", "Mirror", "Clamp", "Border" }.indexOf (mode);
}

void Modifier::setAddressingModeByName (const juce::String& mode)
{
    setAddressingMode (addressingModeIndex (mode));
}

void Modifier::setTexture (const juce::String& textureName, int unit, int filtering)
{
    if (unit < 0 || unit >= routeCount)
        return;

    while (pass->getNumTextureUnitStates() <= unit)
    {
        auto* added = pass->createTextureUnitState();
        added->setTextureAddressingMode (Ogre::TAM_BORDER);
        added->setTextureBorderColour (Ogre::ColourValue (0, 0, 0, 0));
    }

    auto* state = pass->getTextureUnitState ((unsigned short) unit);
    state->setTextureName (textureName.toStdString(), Ogre::TEX_TYPE_2D);
    state->setTextureAddressingMode (Ogre::TAM_BORDER);
    state->setTextureBorderColour (Ogre::ColourValue (0, 0, 0, 0));
    state->setTextureFiltering ((Ogre::TextureFilterOptions) juce::jlimit (0, 3, filtering));
}

void Modifier::setRenderTarget (Ogre::Camera* camera, int unit, int width, int height, bool force)
{
    if (unit < 0 || unit >= routeCount)
        return;

    if (camera != nullptr && camera->getViewport() != nullptr)
    {
        if (width == -1)
            width = camera->getViewport()->getActualWidth();
        if (height == -1)
            height = camera->getViewport()->getActualHeight();
    }

    if (width <= 0 || height <= 0)
        return;

    auto& current = renderTextures[(size_t) unit];

    if (current && (int) current->getWidth() == width && (int) current->getHeight() == height && ! force)
        return;

    const auto textureName = (name + juce::String (unit)).toStdString();
    auto& textures = VideoTextureManager::getInstance();

    if (Ogre::TextureManager::getSingleton().resourceExists (textureName, group))
        textures.releaseTexture (textureName);

    if (current)
    {
        if (current->getName() != textureName)
            textures.releaseTexture (current->getName());
        current.reset();
        renderTargets[(size_t) unit] = nullptr;
    }

    current = textures.createManualTexture (textureName, group, Ogre::TEX_TYPE_2D, (unsigned int) width,
                                            (unsigned int) height, 0, Ogre::PF_A8R8G8B8, Ogre::TU_RENDERTARGET);
    auto* target = current->getBuffer()->getRenderTarget();
    renderTargets[(size_t) unit] = target;
    // Nothing drawn here tests or writes depth, so the target gets no depth buffer: the software
    // rasterizer's keeps its storage after the engine lets go of it, one a start.
    target->setDepthBufferPool (Ogre::DepthBuffer::POOL_NO_DEPTH);

    if (camera != nullptr)
    {
        auto* viewport = target->addViewport (camera, 0, 0.0f, 0.0f, 1.0f, 1.0f);
        viewport->setClearEveryFrame (true, Ogre::FBT_COLOUR);
        viewport->setOverlaysEnabled (false);
        viewport->clear (Ogre::FBT_COLOUR, Ogre::ColourValue::Black);
    }

    setTexture (textureName, unit, 1);
}

void Modifier::applyRouteAlpha (int route, float alpha, bool remember)
{
    if (route < 0 || route >= routeCount)
        return;

    if (alpha == -1.0f)
        alpha = routeAlpha[(size_t) route];

    if (alpha != -1.0f && pass->hasFragmentProgram()
        && ((routeEnabled[(size_t) route] && ! routeHidden[(size_t) route]) || alpha == 0.0f))
        writeConstant (pass, routeConstant ("alpha", route), alpha);

    if (remember && alpha != -1.0f)
        routeAlpha[(size_t) route] = alpha;
}

void Modifier::setRouteEnabled (int route, bool enabled)
{
    if (route < 0 || route >= routeCount || routeEnabled[(size_t) route] == enabled)
        return;

    routeEnabled[(size_t) route] = enabled;

    if (! enabled)
        applyRouteAlpha (route, 0.0f, false);
    else if (! routeHidden[(size_t) route])
        applyRouteAlpha (route, -1.0f, false);
}

void Modifier::setRouteHidden (int route, bool hidden)
{
    if (route < 0 || route >= routeCount || routeHidden[(size_t) route] == hidden)
        return;

    routeHidden[(size_t) route] = hidden;

    if (hidden)
        applyRouteAlpha (route, 0.0f, false);
    else if (routeEnabled[(size_t) route])
        applyRouteAlpha (route, -1.0f, false);
}

void Modifier::setRouteAlpha (int route, float alpha)
{
    if (route >= 0 && route < routeCount)
        applyRouteAlpha (route, alpha, true);
}

juce::String Modifier::getTextureName (int unit) const
{
    if (unit < 0 || unit >= pass->getNumTextureUnitStates())
        return {};

    return pass->getTextureUnitState ((unsigned short) unit)->getTextureName();
}

juce::String Modifier::getMaterialName() const
{
    return material ? juce::String (material->getName()) : juce::String();
}

void Modifier::setScrollAnimation (float uSpeed, float vSpeed, int unit)
{
    if (unit >= 0 && unit < pass->getNumTextureUnitStates())
        pass->getTextureUnitState ((unsigned short) unit)->setScrollAnimation (uSpeed, vSpeed);
}

bool Modifier::isProgramServed (const juce::String& programName)
{
    return ShaderUri::isPlainProgramName (programName)
        && Ogre::HighLevelGpuProgramManager::getSingleton().getByName (programName.toStdString(),
                                                                       Ogre::RGN_AUTODETECT) != nullptr;
}

float Modifier::engineTime()
{
    return Ogre::ControllerManager::getSingleton().getElapsedTime();
}

std::string Modifier::ensureVertexProgram (const juce::String& materialName)
{
    auto& programs = Ogre::HighLevelGpuProgramManager::getSingleton();
    const auto name = (juce::String (vertexProgram) + "/" + materialName).toStdString();

    if (programs.getByName (name, group) != nullptr)
        return name;

    // Fragment programs alone get texture coordinates from GL only while the pass has a texture
    // unit; this one hands them on whatever the units.
    auto program = programs.createProgram (name, group, "glsl", Ogre::GPT_VERTEX_PROGRAM);
    program->setSource ("#version 120\n"
                        "void main()\n"
                        "{\n"
                        "    gl_Position = ftransform();\n"
                        "    gl_TexCoord[0] = gl_MultiTexCoord0;\n"
                        "    gl_FrontColor = gl_Color;\n"
                        "}\n");
    program->load();
    return name;
}

template <typename Value>
void Modifier::writeConstant (Ogre::Pass* target, const juce::String& constant, const Value& value)
{
    if (target == nullptr || ! target->hasFragmentProgram())
        return;

    auto parameters = target->getFragmentProgramParameters();
    parameters->setIgnoreMissingParams (true);
    parameters->setNamedConstant (constant.toStdString(), value);
    target->setFragmentProgramParameters (parameters);
}

void Modifier::writeConstant (Ogre::Pass* target, const juce::String& constant, float value)
{
    writeConstant<float> (target, constant, value);
}

bool Modifier::setShader (const juce::String& programName)
{
    const auto program = isProgramServed (programName) ? programName : juce::String (ShaderUri::identityProgram);

    if (pass->hasFragmentProgram() && juce::String (pass->getFragmentProgramName()) == program)
        return false;

    if (pass->hasFragmentProgram())
        pass->getFragmentProgramParameters()->clearAutoConstants();

    if (! isProgramServed (program))
        return false;

    pass->setVertexProgram (ensureVertexProgram (name));
    pass->setFragmentProgram (program.toStdString(), true);
    setAddressingMode (borderMode);

    if (pass->hasFragmentProgram())
    {
        setParam ("fxStartTime", engineTime(), true, false);

        if (progress != -1.0f && ! behaviour.isActive())
            setParam ("progress", progress, true, false);
        if (intensity != -1.0f)
            setParam ("intensity", intensity, true, false);
        if (parameter != -1.0f)
            setParam ("parameter", parameter, true, false);

        for (int route = 0; route < routeCount; ++route)
        {
            const bool shown = routeEnabled[(size_t) route] && ! routeHidden[(size_t) route];

            if (routeAlpha[(size_t) route] != -1.0f && shown)
                setParam (routeConstant ("alpha", route), routeAlpha[(size_t) route], false, false);
            else if (! shown)
                setParam (routeConstant ("alpha", route), 0.0f, false, false);
        }

        pushTextureRatios();
    }

    return true;
}

void Modifier::setShaderUri (const juce::String& text)
{
    if (extraTextureUnit != -1)
    {
        if (extraTextureUnit < pass->getNumTextureUnitStates())
            pass->removeTextureUnitState ((unsigned short) extraTextureUnit);
        extraTextureUnit = -1;
    }

    const auto uri = ShaderUri::parse (text);
    setShader (uri.getProgramBase());
    setAddressingMode (borderMode);
    behaviour.clear();

    // A refused address, or a name the engine does not serve, gets the identity program and
    // none of its parameters.
    const bool refused = uri.getProgramBase() != ShaderUri::identityProgram
                      && juce::String (pass->getFragmentProgramName()) == ShaderUri::identityProgram;
    if (! uri.isValid() || refused)
        return;

    for (const auto& pair : uri.getPairs())
    {
        if (pair.name == "texture")
        {
            while (pass->getNumTextureUnitStates() < routeCount)
                pass->createTextureUnitState();

            auto* unit = pass->createTextureUnitState();
            unit->setTextureAddressingMode (Ogre::TAM_BORDER);
            unit->setTextureBorderColour (Ogre::ColourValue (0, 0, 0, 0));
            extraTextureUnit = pass->getNumTextureUnitStates() - 1;

            // A missing image leaves the unit without a texture.
            if (const auto image = servedImageName (pair.text()); image.isNotEmpty())
                unit->setTextureName (image.toStdString(), Ogre::TEX_TYPE_2D);
        }
        else if (pair.name == "time")
        {
            if (pass->hasFragmentProgram())
            {
                auto parameters = pass->getFragmentProgramParameters();
                parameters->setIgnoreMissingParams (true);
                parameters->setNamedAutoConstantReal ("time", Ogre::GpuProgramParameters::ACT_TIME, 1.0f);
                pass->setFragmentProgramParameters (parameters);
            }
        }
        else if (pair.name == "textureAddressingMode")
        {
            setAddressingModeByName (pair.text());
        }
        else if (pair.name == "behaviour")
        {
            if (behaviour.setKind (pair.text()) && behaviour.isActive())
                behaviour.setValue (progress);
        }
        else
        {
            setParam (pair.name, pair.number(), true, false);
        }
    }
}

void Modifier::setVector3Param (const juce::String& constant, float x, float y, float z)
{
    writeConstant (pass, constant, Ogre::Vector3 (x, y, z));
}

void Modifier::setIntParam (const juce::String& constant, int value)
{
    writeConstant (pass, constant, value);
}

void Modifier::setParam (const juce::String& constant, float value, bool remember, bool force)
{
    if (pass->hasFragmentProgram() && (! behaviour.isActive() || force))
        writeConstant (pass, constant, value);

    if (! remember)
        return;

    if (constant == "progress")
    {
        progress = value;
        if (behaviour.isActive())
            behaviour.setValue (value);
    }
    else if (constant.length() == 6 && constant.startsWith ("alpha") && constant[5] >= 'A' && constant[5] <= 'D')
    {
        routeAlpha[(size_t) (constant[5] - 'A')] = value;
    }
    else if (constant == "intensity")
    {
        intensity = value;
    }
    else if (constant == "parameter")
    {
        parameter = value;
    }
}

void Modifier::pushTextureRatios()
{
    if (! pass->hasFragmentProgram())
        return;

    for (int unit = 0; unit < routeCount && unit < pass->getNumTextureUnitStates(); ++unit)
        if (! pass->getTextureUnitState ((unsigned short) unit)->getTextureName().empty())
            setVector3Param (routeConstant ("textureRatio", unit), getTextureRatioU (unit), getTextureRatioV (unit), 1.0f);
}

void Modifier::applyFxModel (FxModel* model, bool uriChanged, bool valuesChanged, bool clocksChanged,
                             bool energyChanged)
{
    setFxPending (true);

    if (! model->isEnabled())
    {
        if (uriChanged)
            setShader (ShaderUri::identityProgram);
    }
    else
    {
        if (uriChanged)
            setShaderUri (model->getUri (true));

        if (valuesChanged)
        {
            setParam ("intensity", (float) model->getIntensity (true), true, false);
            setParam ("parameter", (float) model->getParameter (true), true, false);
        }

        if (clocksChanged)
        {
            setParam ("barClock", (float) model->getBarClock (true), true, false);
            setParam ("cycleClock", (float) model->getCycleClock (true), true, false);
        }

        if (energyChanged)
            setParam ("audioEnergy", (float) model->getAudioEnergy (true), true, false);
    }

    pushTextureRatios();
}

void Modifier::animateParam (const juce::String& constant, float target)
{
    if (animName.isEmpty())
    {
        animName = constant;
        animCurrent = target;
        animActive = true;
    }

    animTarget = target;
    const float difference = target - animCurrent;

    if ((difference > 0.0f && animStep > 0.0f) || (difference < 0.0f && animStep < 0.0f))
        animStep = difference / 10.0f;
    else
        animStep = difference / 3.0f;
}

void Modifier::stepAnimation()
{
    if (! animActive || animStep == 0.0f || animCurrent == animTarget)
        return;

    animCurrent += animStep;
    animCurrent = animStep > 0.0f ? std::min (animCurrent, animTarget) : std::max (animCurrent, animTarget);
    setParam (animName, animCurrent, true, false);
}

} // namespace video

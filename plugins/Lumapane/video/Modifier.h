#pragma once

#include "FxModel.h"
#include "ShaderUri.h"

#include <OgreCommon.h>
#include <OgreMaterial.h>
#include <OgreTexture.h>

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <functional>

namespace Ogre
{
class Camera;
class Pass;
class RenderTarget;
class Technique;
} // namespace Ogre

namespace video
{

class Modifier;

/** The name under which the engine's resource groups serve the image a "texture" address
    parameter names, "" when they serve none: never a path of the file system. Render thread. */
juce::String servedImageName (const juce::String& image);

/** A timed flashing of a transition's "progress" between 0 and 1 ("strobe", "strobe-inverse",
    "subliminal"), shaped by the progress value it is given. A member of its modifier; render
    thread. */
class Behaviour
{
public:
    using Clock = std::function<std::int64_t()>;

    enum Kind
    {
        none = 0,
        strobe = 1,
        strobeInverse = 2,
        subliminal = 3
    };

    static constexpr std::int64_t periodMs = 500;

    /** The owner (may be null: nothing is written) receives "progress"; the clock gives
        milliseconds (the system's by default). */
    explicit Behaviour (Modifier* owner, Clock clock = {});

    /** "strobe", "strobe-inverse" or "subliminal": true; any other text changes nothing. */
    bool setKind (const juce::String& kind);
    void clear() noexcept { kind = none; }
    bool isActive() const noexcept { return kind != none; }
    int getKind() const noexcept { return kind; }
    void setValue (float newValue) noexcept { value = newValue; }
    float getValue() const noexcept { return value; }
    int getState() const noexcept { return state; }
    void setClock (Clock newClock);

    /** Moves the state on by the clock; writes "progress" to the owner and answers true when
        the state changed. */
    bool update();

    /** The off and on durations of the state for the current kind and value, in whole ms. */
    std::int64_t offDurationMs() const noexcept;
    std::int64_t onDurationMs() const noexcept;

private:
    Modifier* owner;
    Clock clock;
    float value = -1.0f;
    int kind = none;
    int state = 0;
    std::int64_t lastToggle = 0;
};

/** The base of every plane: its engine material (one technique, one pass), the pass's texture
    units (inputs A to D on units 0 to 3, plus a unit a "texture" address parameter may add), the
    render textures that draw another camera into an input, and the fragment program with its
    named constants: effect values, "progress", the route alphas, the texture ratios and the
    start time of a program. Remembered values ("progress", "intensity", "parameter", the route
    alphas) survive program changes. A program that lacks a constant, or a pass without a
    program, makes writes do nothing.

    Every operation on the render thread, inside the core lock or the frame. Owns its material
    and render textures. Not copyable. */
class Modifier : public FxTarget
{
public:
    static constexpr int routeCount = 4;
    static constexpr const char* group = "General";
    /** The base name of the vertex programs that hand the texture coordinates on to the fragment
        programs: each material gets one of its own (see `ensureVertexProgram`). */
    static constexpr const char* vertexProgram = "brelvox_vertex_passthrough";

    explicit Modifier (const juce::String& name);
    ~Modifier() override;

    virtual bool updateBehaviour();
    virtual bool hasBehaviour() const { return behaviour.isActive(); }
    virtual bool createMaterial();
    virtual bool isFxPending() const { return fxPending; }
    virtual void setFxPending (bool pending) { fxPending = pending; }
    /** Route -1: every route. */
    virtual void setRatioMode (int mode, int route);
    virtual int getRatioMode (int route) const;
    virtual void setAlwaysStretch (bool stretch) { alwaysStretch = stretch; }
    virtual bool isAlwaysStretch() const { return alwaysStretch; }
    virtual void setOutputAspect (float aspect) { outputAspect = aspect; }
    virtual bool hasOutputAspect() const { return outputAspect != -1.0f; }
    virtual float getOutputAspect() const { return outputAspect; }
    virtual void setContentAspect (bool set, float aspect);
    virtual bool hasContentAspect() const { return contentAspectSet; }
    virtual float getContentAspect() const { return contentAspect; }
    /** Draws the camera into the route's own render texture `name` + unit (width or height -1:
        the camera's viewport's). */
    virtual void setRenderTarget (Ogre::Camera* camera, int unit, int width, int height, bool force);
    /** Filtering: 0 none, 1 bilinear, 2 trilinear, 3 anisotropic. */
    virtual void setTexture (const juce::String& textureName, int unit, int filtering);
    virtual void setRouteEnabled (int route, bool enabled);
    virtual void setRouteAlpha (int route, float alpha);
    virtual void setRouteHidden (int route, bool hidden);
    virtual juce::String getTextureName (int unit) const;
    virtual juce::String getMaterialName() const;
    virtual float getTextureRatioU (int) const { return 1.0f; }
    virtual float getTextureRatioV (int) const { return 1.0f; }
    virtual void applyFxModel (FxModel* model, bool uriChanged, bool valuesChanged, bool clocksChanged,
                               bool energyChanged);
    virtual void setScrollAnimation (float uSpeed, float vSpeed, int unit);
    /** A program the engine does not know selects the identity program. Answers whether the
        pass's program changed. */
    virtual bool setShader (const juce::String& programName);
    virtual void setShaderUri (const juce::String& uri);
    virtual void setVector3Param (const juce::String& constant, float x, float y, float z);
    virtual void setIntParam (const juce::String& constant, int value);
    virtual void setParam (const juce::String& constant, float value, bool remember, bool force);
    virtual void animateParam (const juce::String& constant, float target);
    virtual void stepAnimation();

    void setAddressingMode (int mode);
    /** "Wrap", "Mirror", "Clamp", "Border"; any other text changes nothing. */
    void setAddressingModeByName (const juce::String& mode);
    void pushTextureRatios();
    void applyRouteAlpha (int route, float alpha, bool remember);

    /** Whether the engine serves a program of that name (a plain name only). */
    static bool isProgramServed (const juce::String& programName);
    /** The engine's running time in seconds, the clock of the "time" constant. */
    static float engineTime();
    /** The vertex program of the material (or stage) of that name, made the first time it is
        asked for: `vertexProgram` "/" the name. The GL renderer keeps one linked program active
        across all windows and makes it current again only when another linked program takes its
        place; two windows whose planes draw with the same linked program (the two samplers'
        planes, both "Split") would leave the second window's context on another program, and its
        constants (a pad's alpha) would never reach its shader. A vertex program of its own gives
        every material a linked program of its own. Render thread. */
    static std::string ensureVertexProgram (const juce::String& materialName);
    static Ogre::TextureAddressingMode addressingModeOf (int mode);
    /** Every unit of the pass gets the mode; border sampling gives transparent black. */
    static void setAddressingModeOnPass (Ogre::Pass* pass, int mode);
    /** Writes a float constant of the pass's fragment program, ignoring missing names. */
    static void writeConstant (Ogre::Pass* pass, const juce::String& constant, float value);
    /** The number of an addressing mode's name (0 to 3), -1 for any other text. */
    static int addressingModeIndex (const juce::String& mode);

    Ogre::Pass* getPass() const noexcept { return pass; }
    const Ogre::MaterialPtr& getMaterial() const noexcept { return material; }
    const juce::String& getName() const noexcept { return name; }
    Behaviour& getBehaviour() noexcept { return behaviour; }
    float getRememberedProgress() const noexcept { return progress; }
    float getRouteAlpha (int route) const noexcept { return routeAlpha[(size_t) route]; }
    float getAnimationStep() const noexcept { return animStep; }
    float getAnimationCurrent() const noexcept { return animCurrent; }
    int getExtraTextureUnit() const noexcept { return extraTextureUnit; }
    const Ogre::TexturePtr& getRenderTexture (int unit) const { return renderTextures[(size_t) unit]; }

protected:
    juce::String name;
    Ogre::MaterialPtr material;
    Ogre::Technique* technique = nullptr;
    Ogre::Pass* pass = nullptr;
    bool fxPending = false;
    std::array<int, routeCount> ratioModes {};
    bool alwaysStretch = false;
    float outputAspect = -1.0f;
    bool contentAspectSet = false;
    float contentAspect = 1.0f;
    int extraTextureUnit = -1;
    std::array<Ogre::TexturePtr, routeCount> renderTextures;
    std::array<Ogre::RenderTarget*, routeCount> renderTargets {};
    float progress = -1.0f;
    std::array<bool, routeCount> routeEnabled { true, true, true, true };
    std::array<bool, routeCount> routeHidden {};
    std::array<float, routeCount> routeAlpha { 1.0f, 1.0f, 1.0f, 1.0f };
    float intensity = -1.0f;
    float parameter = -1.0f;
    bool animActive = false;
    juce::String animName;
    float animTarget = -1.0f;
    float animCurrent = -1.0f;
    float animStep = 0.0f;
    Behaviour behaviour;

private:
    template <typename Value>
    static void writeConstant (Ogre::Pass* pass, const juce::String& constant, const Value& value);

    JUCE_DECLARE_NON_COPYABLE (Modifier)
};

} // namespace video

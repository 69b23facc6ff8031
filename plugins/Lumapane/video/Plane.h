#pragma once

#include "Modifier.h"

#include <OgreRenderTargetListener.h>
#include <OgreViewport.h>

#include <juce_core/juce_core.h>

#include <array>
#include <memory>

namespace Ogre
{
class Rectangle2D;
class SceneManager;
class SceneNode;
} // namespace Ogre

namespace video
{

/** What one output window draws: a rectangle over the whole window, painted with the plane's
    material (the modifier's), in a scene node of the plane's name. The plane scales the picture
    by its ratio mode by moving the main viewport (never the geometry) and gives the programs the
    texture ratios of their inputs.

    Render thread, inside the core lock or the frame (the render tree makes, lays out and deletes
    the planes). The scene manager and viewports are the window's; the plane owns its rectangle
    and node. Not copyable. */
class Plane : public Modifier,
              public Ogre::Viewport::Listener
{
public:
    Plane (const juce::String& name, Ogre::SceneManager* sceneManager, Ogre::Viewport* mainViewport,
           Ogre::Viewport* backgroundViewport, juce::CriticalSection& coreLock);
    ~Plane() override;

    /** Unless temporary, the material becomes the one the plane shows normally. */
    virtual void showMaterial (const juce::String& materialName, bool temporary);
    virtual void createGeometry();

    /** Slot 0 only: the model goes through the plane's own material. */
    void applyFx (int slot, FxModel* model, bool uriChanged, bool valuesChanged, bool clocksChanged,
                  bool energyChanged) override;
    void setRenderTarget (Ogre::Camera* camera, int unit, int width, int height, bool force) override;
    void setTexture (const juce::String& textureName, int unit, int filtering) override;
    float getTextureRatioU (int unit) const override;
    float getTextureRatioV (int unit) const override;

    /** The set output aspect, else the main viewport's (16:9 while it has no size, 1 without a
        viewport). */
    float effectiveOutputAspect() const;
    /** Width / height of the unit's texture (-1: unit 0's by name); 1 without one. */
    float textureAspect (int unit) const;
    float aspectRelation (int unit) const;
    void resetViewports();
    /** Places the main viewport for the ratio mode: centred, preserving, cropping or
        stretching the picture. */
    void layoutPicture();

    // Ogre::Viewport::Listener
    void viewportDimensionsChanged (Ogre::Viewport* viewport) override;
    void viewportDestroyed (Ogre::Viewport* viewport) override;

    const juce::String& getNodeName() const noexcept { return nodeName; }
    const juce::String& getCurrentMaterial() const noexcept { return currentMaterial; }
    juce::String getShownMaterial() const;
    Ogre::Viewport* getMainViewport() const noexcept { return mainViewport; }
    Ogre::Viewport* getBackgroundViewport() const noexcept { return backgroundViewport; }
    FxModel* getFxModel() const noexcept { return fxModel; }

protected:
    void dimensionsChangedForBoth();

    juce::CriticalSection& lock;
    Ogre::SceneManager* sceneManager;
    Ogre::Viewport* mainViewport;
    Ogre::Viewport* backgroundViewport;
    std::unique_ptr<Ogre::Rectangle2D> rectangle;
    Ogre::SceneNode* node = nullptr;
    float lastOutputAspect = -1.0f;
    juce::String nodeName;
    juce::String currentMaterial;
    FxModel* fxModel = nullptr;

private:
    JUCE_DECLARE_NON_COPYABLE (Plane)
};

/** A plane with four effect stages: render-to-texture passes (materials and textures
    `nodeName` + "/fx2" to "/fx5") through which its picture runs, so that an effect can sit on
    top of the plane's own program. Deck planes: slot 0's effect in the plane's own material,
    slot 1's in stage 0. */
class SourcePlane : public Plane,
                    public Ogre::RenderTargetListener
{
public:
    static constexpr int stageCount = 4;

    SourcePlane (const juce::String& name, Ogre::SceneManager* sceneManager, Ogre::Viewport* mainViewport,
                 Ogre::Viewport* backgroundViewport, juce::CriticalSection& coreLock);
    ~SourcePlane() override;

    void applyFx (int slot, FxModel* model, bool uriChanged, bool valuesChanged, bool clocksChanged,
                  bool energyChanged) override;
    void setRenderTarget (Ogre::Camera* camera, int unit, int width, int height, bool force) override;
    void setTexture (const juce::String& textureName, int unit, int filtering) override;

    void resizeFxStages (int width, int height);
    void setFxStageActive (int stage, bool active);
    void setStageShader (int stage, const juce::String& programName);
    void setStageConstant (int stage, const juce::String& constant, float value);
    void applyStageShaderUri (int stage, const juce::String& uri);
    void applyFxToStage (int stage, FxModel* model, bool uriChanged, bool valuesChanged, bool clocksChanged,
                         bool energyChanged);
    void reapplyFx (bool uriChanged, bool valuesChanged, bool clocksChanged, bool energyChanged);
    void setStageAddressingMode (int stage, int mode);
    void setStageAddressingModeByName (int stage, const juce::String& mode);

    // Ogre::RenderTargetListener
    void preRenderTargetUpdate (const Ogre::RenderTargetEvent& event) override;
    void postRenderTargetUpdate (const Ogre::RenderTargetEvent& event) override;

    juce::String getStageName (int stage) const;
    Ogre::Pass* getStagePass (int stage) const;
    Ogre::RenderTarget* getStageTarget (int stage) const;
    const Ogre::TexturePtr& getStageTexture (int stage) const { return stages[(size_t) stage].texture; }
    bool isStageActive (int stage) const;

protected:
    /** An effect stage: its render texture is made the first time the stage is switched on
        (at the stages' size then) and follows that size from then on; a plane whose effects
        never run holds none (at start every channel's plane would hold four of its picture's
        size). */
    struct Stage
    {
        Ogre::MaterialPtr material;
        Ogre::Pass* pass = nullptr;
        Ogre::TexturePtr texture;
        Ogre::RenderTarget* target = nullptr;
        bool used = false;
    };

    static bool isStage (int stage) noexcept { return stage >= 0 && stage < stageCount; }
    int stageOf (Ogre::RenderTarget* target) const;
    /** The larger, per dimension, of the size and every textured unit's texture size. */
    void growToTextures (int& width, int& height) const;
    void borderOnStage (int stage);

    /** Makes or resizes the stage's render texture at the stages' size; nothing before that
        size is known or when the texture has it. */
    void makeStageTexture (int stage);

    std::array<Stage, stageCount> stages;
    int stageWidth = 0, stageHeight = 0;
    FxModel* fxModel2 = nullptr;

private:
    JUCE_DECLARE_NON_COPYABLE (SourcePlane)
};

/** The master mix (and the two sampler planes): a transition program in one of its 16 routing
    variants, chosen by the routes of inputs A to D, then effect slot 0 in stage 0 and slot 1 in
    stage 1. */
class MixerPlane : public SourcePlane
{
public:
    MixerPlane (const juce::String& name, Ogre::SceneManager* sceneManager, Ogre::Viewport* mainViewport,
                Ogre::Viewport* backgroundViewport, juce::CriticalSection& coreLock);

    void applyFx (int slot, FxModel* model, bool uriChanged, bool valuesChanged, bool clocksChanged,
                  bool energyChanged) override;
    /** Leaves the material alone: the master level and the routes start again. */
    bool createMaterial() override;
    void setTexture (const juce::String& textureName, int unit, int filtering) override;
    /** The program of the routes' variant; a newly selected transition has its variants
        compiled at once, so that a route change never waits for a compile. */
    bool setShader (const juce::String& baseName) override;
    void setParam (const juce::String& constant, float value, bool remember, bool force) override;

    void preRenderTargetUpdate (const Ogre::RenderTargetEvent& event) override;
    void postRenderTargetUpdate (const Ogre::RenderTargetEvent& event) override;

    const Routes& getRoutes() const noexcept { return routes; }
    float getAlphaM() const noexcept { return alphaM; }
    const juce::String& getBaseShaderName() const noexcept { return baseShaderName; }

    /** Compiles every routing variant of the transition the engine serves (GL links them at
        their first draw: see `prepareNextVariant`). */
    static void prepareVariants (const juce::String& baseName);

    /** Draws the next routing variant of the selected transition not drawn yet into a 1 x 1
        texture of its own, so that GL links it (on llvmpipe, a compile of tens of ms) before a
        route change needs it. The render tree calls it once per frame: after a selection each
        frame carries at most one such compile (the first frame the variant in use, which it
        draws itself), and a route change none. Answers whether the frame has a variant's link.
        Render thread. */
    bool prepareNextVariant();
    int getPendingVariantCount() const noexcept { return pendingVariants.size(); }

    ~MixerPlane() override;

private:
    Routes routes { -1, 1, -1, 1 };
    float alphaM = 1.0f;
    juce::String baseShaderName;
    juce::String preparedBase;
    juce::StringArray pendingVariants;
    Ogre::MaterialPtr prepareMaterial;
    Ogre::TexturePtr prepareTexture;

    JUCE_DECLARE_NON_COPYABLE (MixerPlane)
};

} // namespace video

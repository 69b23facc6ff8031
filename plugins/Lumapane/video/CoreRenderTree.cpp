#include "CoreRenderTree.h"

#include "Core.h"
#include "RenderSystem.h"

#include <OgreCamera.h>
#include <OgreRenderWindow.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreViewport.h>

namespace video
{

namespace
{
// Windows are made master first, its preview last.
constexpr int creationOrder[] = { 4, 0, 1, 2, 3, 5 };
} // namespace

CoreRenderTree::CoreRenderTree (Core* coreToUse, DataSourceRegistrar* registrarToUse)
    : core (coreToUse), registrar (registrarToUse)
{
    for (auto& flag : visibleFlags)
        flag = true;
}

CoreRenderTree::~CoreRenderTree()
{
    stopTimer (forcedFrameTimer);
    stopTimer (readyTimer);
}

void CoreRenderTree::setEngineRoot (Ogre::Root* rootToUse)
{
    root = rootToUse;
}

bool CoreRenderTree::chooseRenderSystem (int renderSystem, bool vsyncToUse)
{
    vsync = vsyncToUse;

    if (root == nullptr)
        return false;

    installRenderSystem (root, renderSystem, vsync);
    return true;
}

void CoreRenderTree::setWindowHandles (vice::NativeWindowHandle master, vice::NativeWindowHandle masterPreview,
                                       vice::NativeWindowHandle player1, vice::NativeWindowHandle player2,
                                       vice::NativeWindowHandle samplerC, vice::NativeWindowHandle samplerD)
{
    windows[0].handle = player1;
    windows[1].handle = player2;
    windows[2].handle = samplerC;
    windows[3].handle = samplerD;
    windows[masterWindow].handle = master;
    windows[masterPreviewWindow].handle = masterPreview;
}

bool CoreRenderTree::createRenderWindows()
{
    for (const int index : creationOrder)
    {
        auto& window = windows[(size_t) index];

        if (window.handle == 0)
            continue;

        Ogre::NameValuePairList parameters;
        parameters["vsync"] = vsync ? "true" : "false";
        parameters["FSAA"] = "0";
        parameters["externalWindowHandle"] = std::to_string (window.handle);

        window.renderWindow = root->createRenderWindow ("Window" + std::to_string (index), 640, 480, false, &parameters);
        window.renderWindow->setDeactivateOnFocusChange (false);
        window.renderWindow->setActive (true);
        window.renderWindow->windowMovedOrResized();
    }

    if (! forcedFramesStopped)
        startTimer (forcedFrameTimer, 500);

    return true;
}

bool CoreRenderTree::createScenes()
{
    backgroundScene = root->createSceneManager();
    backgroundCamera = backgroundScene->createCamera ("CameraBackground");

    for (int index = 0; index < windowCount; ++index)
    {
        auto& window = windows[(size_t) index];

        if (window.renderWindow == nullptr)
            continue;

        window.sceneManager = root->createSceneManager();
        window.camera = window.sceneManager->createCamera ("Camera" + std::to_string (index));
        window.backgroundViewport = window.renderWindow->addViewport (backgroundCamera, 0);
        window.mainViewport = window.renderWindow->addViewport (window.camera, 1);
        window.backgroundViewport->setOverlaysEnabled (false);

        if (index != masterWindow && index != masterPreviewWindow)
            window.mainViewport->setOverlaysEnabled (false);
    }

    return true;
}

void CoreRenderTree::setUpCameras()
{
    if (backgroundCamera != nullptr)
    {
        auto* node = backgroundScene->getRootSceneNode()->createChildSceneNode();
        node->attachObject (backgroundCamera);
        node->setPosition (0, 0, 50);
        node->lookAt ({ 0, 0, -1 }, Ogre::Node::TS_WORLD);
        backgroundCamera->setNearClipDistance (1);
    }

    for (auto& window : windows)
    {
        if (window.camera == nullptr)
            continue;

        auto* node = window.sceneManager->getRootSceneNode()->createChildSceneNode();
        node->attachObject (window.camera);
        node->setPosition (0, 0, 50);
        node->lookAt ({ 0, 0, 0 }, Ogre::Node::TS_WORLD);
        window.camera->setNearClipDistance (5);
        window.camera->setAutoAspectRatio (true);

        for (auto* viewport : { window.backgroundViewport, window.mainViewport })
        {
            viewport->setBackgroundColour (Ogre::ColourValue::Black);
            viewport->clear (Ogre::FBT_COLOUR | Ogre::FBT_DEPTH, Ogre::ColourValue::Black, 1.0f, 0);
        }
    }
}

void CoreRenderTree::showWindowsSoon()
{
    startTimer (readyTimer, 100);
}

bool CoreRenderTree::updateWindows()
{
    bool anyShown = false;

    for (int index = 0; index < windowCount; ++index)
    {
        auto* renderWindow = windows[(size_t) index].renderWindow;

        if (renderWindow == nullptr)
            continue;

        const bool shown = visibleFlags[(size_t) index];

        if (shown != renderWindow->isActive())
            renderWindow->setActive (shown);

        anyShown = anyShown || shown;
    }

    return anyShown;
}

void CoreRenderTree::layoutChanged()
{
    for (int index = 0; index < windowCount; ++index)
    {
        auto* renderWindow = windows[(size_t) index].renderWindow;

        if (renderWindow == nullptr)
            continue;

        juce::Rectangle<int> area;
        {
            const juce::ScopedLock guard (boundsLock);
            area = nativeBounds[(size_t) index];
        }

        // GL draws into a window of the engine's own inside the native one: it takes the
        // native window's size from here.
        if (area.getWidth() >= 1 && area.getHeight() >= 1
            && (renderWindow->getWidth() != (unsigned int) area.getWidth() || renderWindow->getHeight() != (unsigned int) area.getHeight()))
            renderWindow->resize ((unsigned int) area.getWidth(), (unsigned int) area.getHeight());

        renderWindow->windowMovedOrResized();
    }
}

void CoreRenderTree::windowBoundsChanged (vice::NativeWindowHandle window, int x, int y, int width, int height)
{
    if (window == 0)
        return;

    const juce::ScopedLock guard (boundsLock);

    for (int index = 0; index < windowCount; ++index)
        if (windows[(size_t) index].handle == window)
            nativeBounds[(size_t) index] = { x, y, width, height };
}

bool CoreRenderTree::update (bool)
{
    return true;
}

void CoreRenderTree::release()
{
    stopTimer (forcedFrameTimer);

    if (root == nullptr)
        return;

    for (auto& window : windows)
    {
        // The windows themselves go with the root, which ends their GL contexts in the order
        // they need (the first window's context is the render system's own).
        if (window.renderWindow != nullptr)
            window.renderWindow->removeAllViewports();

        if (window.sceneManager != nullptr)
            root->destroySceneManager (window.sceneManager);

        const auto handle = window.handle;
        window = {};
        window.handle = handle;
    }

    if (backgroundScene != nullptr)
        root->destroySceneManager (backgroundScene);

    backgroundScene = nullptr;
    backgroundCamera = nullptr;
    root = nullptr;
}

void CoreRenderTree::windowVisibilityChanged (vice::NativeWindowHandle window, bool visible)
{
    for (int index = 0; index < windowCount; ++index)
        if (windows[(size_t) index].handle == window && window != 0)
            visibleFlags[(size_t) index] = visible;
}

void CoreRenderTree::stopForcedFrames()
{
    forcedFramesStopped = true;
    stopTimer (forcedFrameTimer);
}

Ogre::RenderWindow* CoreRenderTree::getRenderWindow (int index) const
{
    return juce::isPositiveAndBelow (index, windowCount) ? windows[(size_t) index].renderWindow : nullptr;
}

Ogre::SceneManager* CoreRenderTree::getSceneManager (int index) const
{
    return juce::isPositiveAndBelow (index, windowCount) ? windows[(size_t) index].sceneManager : nullptr;
}

Ogre::Camera* CoreRenderTree::getCamera (int index) const
{
    return juce::isPositiveAndBelow (index, windowCount) ? windows[(size_t) index].camera : nullptr;
}

void CoreRenderTree::timerCallback (int timerId)
{
    if (timerId == forcedFrameTimer)
    {
        renderRequest = true;
        return;
    }

    if (timerId == readyTimer)
    {
        stopTimer (readyTimer);
        renderRequest = true;

        if (core != nullptr)
            core->setReady();
    }
}

} // namespace video

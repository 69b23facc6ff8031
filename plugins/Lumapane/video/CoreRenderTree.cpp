#include "CoreRenderTree.h"

#include "BlockCache.h"
#include "Core.h"
#include "DataSourceRegistrar.h"
#include "FxBox.h"
#include "ImageTitler.h"
#include "Plane.h"
#include "Recorder.h"
#include "RenderSystem.h"
#include "SourceCamera.h"
#include "SourceFactory.h"
#include "SourceHandle.h"
#include "TextTitler.h"

#include "vice/X11Windows.h"

#include <OgreCamera.h>
#include <OgrePass.h>
#include <OgreRenderSystem.h>
#include <OgreRenderTargetListener.h>
#include <OgreRenderWindow.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreTextureUnitState.h>
#include <OgreViewport.h>
#include <Overlay/OgreOverlaySystem.h>

#include <X11/Xlib.h>
#include <X11/extensions/Xinerama.h>

#include <algorithm>
#include <vector>

namespace video
{

namespace
{
// Windows are made master first, its preview last.
constexpr int creationOrder[] = { 4, 0, 1, 2, 3, 5 };

// Frame memory of a channel: the decks keep two long lists of frames, a pad one 1080p frame's worth.
constexpr std::int64_t deckFrameCacheBytes = 83886080;
constexpr std::int64_t padFrameCacheBytes = 1920 * 1080 * 8;

/** "A" to "D" for inputs 0 to 3, "M" (the master) for -1. */
juce::String suffixOf (int input)
{
    static const char* const suffixes[] = { "A", "B", "C", "D" };
    return input == -1 ? juce::String ("M") : (juce::isPositiveAndBelow (input, 4) ? juce::String (suffixes[input]) : juce::String());
}

/** The window (and plane) a channel's picture goes to. */
int windowOfChannel (int channel)
{
    return channel < 2 ? channel : (channel < 6 ? 2 : 3);
}

juce::CriticalSection& fallbackLock()
{
    static juce::CriticalSection lock;
    return lock;
}

/** Whether what the pass draws changes with the engine's clock: a time constant of its program,
    or a texture unit's animation. */
bool runsOnClock (Ogre::Pass* pass)
{
    if (pass == nullptr)
        return false;

    for (unsigned short unit = 0; unit < pass->getNumTextureUnitStates(); ++unit)
        if (! pass->getTextureUnitState (unit)->getEffects().empty())
            return true;

    if (! pass->hasFragmentProgram())
        return false;

    for (const auto& entry : pass->getFragmentProgramParameters()->getAutoConstantList())
        if (entry.paramType >= Ogre::GpuProgramParameters::ACT_TIME && entry.paramType <= Ogre::GpuProgramParameters::ACT_FPS)
            return true;

    return false;
}
} // namespace

class CoreRenderTree::DrawnWindows : public Ogre::RenderTargetListener
{
public:
    /** The native window and the windows inside it (where GL may draw) report their exposures
        on the display. */
    void watch (int index, Ogre::RenderWindow* window, vice::NativeWindowHandle handle, ::Display* display)
    {
        auto& entry = entries[(size_t) index];
        entry = { window };
        window->addListener (this);

        if (display == nullptr || handle == 0)
            return;

        entry.drawables.push_back ((unsigned long) handle);
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;

        if (::XQueryTree (display, (::Window) handle, &root, &parent, &children, &count) != 0 && children != nullptr)
        {
            entry.drawables.insert (entry.drawables.end(), children, children + count);
            ::XFree (children);
        }

        for (const auto drawable : entry.drawables)
            ::XSelectInput (display, (::Window) drawable, ExposureMask);
    }

    void forget()
    {
        for (auto& entry : entries)
        {
            if (entry.window != nullptr)
                entry.window->removeListener (this);

            entry = {};
        }
    }

    /** The window was switched on or off: what it shows may be old. */
    void switched (int index) { entries[(size_t) index].drawn = false; }

    /** Takes the display's exposures: an exposed window lost its picture. */
    void takeExposures (::Display* display)
    {
        while (display != nullptr && ::XPending (display) > 0)
        {
            XEvent event {};
            ::XNextEvent (display, &event);

            if (event.type == Expose)
                for (auto& entry : entries)
                    if (std::find (entry.drawables.begin(), entry.drawables.end(), event.xexpose.window) != entry.drawables.end())
                        entry.drawn = false;
        }
    }

    /** Whether the window shows its last picture, drawn at its present size. */
    bool showsItsPicture (int index) const
    {
        const auto& entry = entries[(size_t) index];
        return entry.window != nullptr && entry.drawn && entry.width == entry.window->getWidth()
            && entry.height == entry.window->getHeight();
    }

    void postRenderTargetUpdate (const Ogre::RenderTargetEvent& event) override
    {
        for (auto& entry : entries)
        {
            if (entry.window == event.source)
            {
                entry.drawn = true;
                entry.width = entry.window->getWidth();
                entry.height = entry.window->getHeight();
            }
        }
    }

private:
    struct Entry
    {
        Ogre::RenderWindow* window = nullptr;
        std::vector<unsigned long> drawables;
        bool drawn = false;
        unsigned int width = 0, height = 0;
    };

    std::array<Entry, windowCount> entries;
};

int CoreRenderTree::ActiveFxCatalogue::getNumItems() const
{
    return registrar != nullptr ? registrar->getNumItems (DataSourceRegistrar::fx) : 0;
}

juce::String CoreRenderTree::ActiveFxCatalogue::getShaderUri (int index) const
{
    return registrar != nullptr ? registrar->getItemShaderUri (DataSourceRegistrar::fx, index) : juce::String();
}

//==============================================================================
CoreRenderTree::CoreRenderTree (Core* coreToUse, DataSourceRegistrar* registrarToUse)
    : core (coreToUse), registrar (registrarToUse), fxCatalogue (registrarToUse), fxBox (std::make_unique<FxBox> (&fxCatalogue)),
      drawnWindows (std::make_unique<DrawnWindows>())
{
    for (auto& flag : visibleFlags)
        flag = true;

    windows[0].route = -1;
    windows[1].route = 1;
    windows[2].route = -1;
    windows[3].route = 1;

    fileNameSettings.folder = juce::File::getSpecialLocation (juce::File::tempDirectory);
    fileNameSettings.extension = {};

    for (int channel = 0; channel < channelCount; ++channel)
    {
        auto& slot = channels[(size_t) channel];
        slot.frameCacheA = std::make_unique<BlockCache> (channel < 2 ? deckFrameCacheBytes : padFrameCacheBytes, 0, BlockCache::memory);

        if (channel < 2)
            slot.frameCacheB = std::make_unique<BlockCache> (deckFrameCacheBytes, 0, BlockCache::memory);
    }

    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr
        && juce::MessageManager::getInstance()->isThisTheMessageThread())
        refreshMonitors();
}

CoreRenderTree::~CoreRenderTree()
{
    stopTimer (forcedFrameTimer);
    stopTimer (ratioTimer);
    stopTimer (readyTimer);
    if (recorder != nullptr)
        recorder->stop();

    recorder.reset();
    fxBox.reset();
}

void CoreRenderTree::setEngineRoot (Ogre::Root* rootToUse)
{
    root = rootToUse;

    if (root != nullptr && overlaySystem == nullptr)
        overlaySystem = std::make_unique<Ogre::OverlaySystem>();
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

bool CoreRenderTree::hasWindowHandles() const
{
    return std::any_of (windows.begin(), windows.end(), [] (const auto& window) { return window.handle != 0; });
}

bool CoreRenderTree::createRenderWindows()
{
    createdOrder.clear();

    if (xDisplay == nullptr)
        xDisplay = ::XOpenDisplay (nullptr);

    for (const int index : creationOrder)
    {
        auto& window = windows[(size_t) index];

        if (window.handle == 0)
            continue;

        auto& rectangle = rectangles[(size_t) index];
        juce::Rectangle<int> area;
        bool mapped = true;
        const bool known = queryNativeWindow (index, area, mapped);

        if (known && (rectangle.width < 1 || rectangle.height < 1))
            visibleFlags[(size_t) index] = mapped;

        Ogre::NameValuePairList parameters;
        parameters["vsync"] = vsync ? "true" : "false";
        parameters["FSAA"] = "0";
        parameters["externalWindowHandle"] = std::to_string (window.handle);

        if (known)
            rectangle.set (area.withWidth (juce::jmax (4, area.getWidth())).withHeight (juce::jmax (2, area.getHeight())));

        window.renderWindow = root->createRenderWindow ("Window" + std::to_string (index), 640, 480, false, &parameters);
        window.renderWindow->setDeactivateOnFocusChange (false);
        window.renderWindow->setActive (true);
        window.renderWindow->windowMovedOrResized();
        drawnWindows->watch (index, window.renderWindow, window.handle, static_cast<::Display*> (xDisplay));
        createdOrder.add (index);
    }

    // GL makes its buffers with the first window: without one there is nothing to render into,
    // and the start fails (reported as a failed first frame) rather than drawing into nothing.
    if (createdOrder.isEmpty())
        return false;

    if (! forcedFramesStopped)
        startTimer (forcedFrameTimer, 500);

    return true;
}

bool CoreRenderTree::queryNativeWindow (int index, juce::Rectangle<int>& area, bool& mapped)
{
    auto* display = static_cast<::Display*> (xDisplay);
    const auto handle = windows[(size_t) index].handle;
    XWindowAttributes attributes {};

    if (display == nullptr || handle == 0 || ::XGetWindowAttributes (display, (::Window) handle, &attributes) == 0)
        return false;

    area = { attributes.x, attributes.y, attributes.width, attributes.height };
    mapped = attributes.map_state == IsViewable;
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

        // The titles show on the master and its preview only.
        if (index == masterWindow || index == masterPreviewWindow)
        {
            if (overlaySystem != nullptr)
                window.sceneManager->addRenderQueueListener (overlaySystem.get());
        }
        else
        {
            window.mainViewport->setOverlaysEnabled (false);
        }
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
            // The background viewport, drawn first over the whole window, clears it every
            // frame; a second clear under the main viewport would only cost a software
            // rasteriser a full-window pass.
            viewport->setClearEveryFrame (viewport == window.backgroundViewport,
                                          Ogre::FBT_COLOUR | Ogre::FBT_DEPTH | Ogre::FBT_STENCIL);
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
    int outputWidth = 0, outputHeight = 0;
    bool anyShown = false;
    drawnWindows->takeExposures (static_cast<::Display*> (xDisplay));

    for (int index = 0; index < windowCount; ++index)
    {
        auto& window = windows[(size_t) index];

        if (window.renderWindow == nullptr)
            continue;

        if (isWindowOnScreen (index))
        {
            if (! window.renderWindow->isActive())
            {
                window.renderWindow->setActive (true);
                drawnWindows->switched (index);
            }

            if ((index == masterWindow || index == masterPreviewWindow) && window.backgroundViewport != nullptr)
            {
                outputWidth = juce::jmax (outputWidth, window.backgroundViewport->getActualWidth());
                outputHeight = juce::jmax (outputHeight, window.backgroundViewport->getActualHeight());
            }

            anyShown = true;
        }
        else if (window.renderWindow->isActive())
        {
            window.renderWindow->setActive (false);
            drawnWindows->switched (index);
        }
    }

    masterOutputWidth = outputWidth;
    masterOutputHeight = outputHeight;
    return anyShown || (recorder != nullptr && recorder->isRecording() && ! recorder->isStopRequested());
}

bool CoreRenderTree::isWindowOnScreen (int index)
{
    if (! juce::isPositiveAndBelow (index, windowCount))
        return false;

    auto* renderWindow = windows[(size_t) index].renderWindow;

    if (renderWindow == nullptr || ! visibleFlags[(size_t) index])
        return false;

    const unsigned int width = renderWindow->getWidth(), height = renderWindow->getHeight();

    if (width <= 2 || height <= 2)
        return false;

    const auto area = rectangles[(size_t) index].get();
    {
        const juce::ScopedLock guard (monitorsLock);

        for (const auto& monitor : monitors)
            if (! monitor.getIntersection (area).isEmpty())
                return true;
    }

    renderWindow->windowMovedOrResized();
    return false;
}

void CoreRenderTree::refreshMonitors()
{
    juce::Array<juce::Rectangle<int>> found;
    bool complete = true;

    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
    {
        const auto area = (display.totalArea.toDouble() * display.scale).toNearestInt();
        complete = complete && ! area.isEmpty();
        found.add (area);
    }

    // JUCE leaves a monitor it cannot place without an area (a server whose screens Xinerama
    // joins): the server's own list of screens then stands.
    if (! complete)
    {
        if (auto* display = ::XOpenDisplay (nullptr))
        {
            int count = 0;

            if (auto* screens = ::XineramaQueryScreens (display, &count))
            {
                found.clear();

                for (int i = 0; i < count; ++i)
                    found.add ({ screens[i].x_org, screens[i].y_org, screens[i].width, screens[i].height });

                ::XFree (screens);
            }

            ::XCloseDisplay (display);
        }
    }

    const juce::ScopedLock guard (monitorsLock);
    monitors = found;
}

void CoreRenderTree::layoutChanged()
{
    for (int index = 0; index < windowCount; ++index)
    {
        auto* renderWindow = windows[(size_t) index].renderWindow;

        if (renderWindow == nullptr)
            continue;

        const auto area = rectangles[(size_t) index].get();

        // GL draws into a window of the engine's own inside the native one: it takes the
        // native window's size from here.
        if (area.getWidth() >= 1 && area.getHeight() >= 1
            && (renderWindow->getWidth() != (unsigned int) area.getWidth() || renderWindow->getHeight() != (unsigned int) area.getHeight()))
            renderWindow->resize ((unsigned int) area.getWidth(), (unsigned int) area.getHeight());

        renderWindow->windowMovedOrResized();

        if (auto* plane = dynamic_cast<Plane*> (windows[(size_t) index].plane.get()))
            plane->resetViewports();
    }

    if (auto* mixer = dynamic_cast<Plane*> (windows[(size_t) masterWindow].plane.get()))
    {
        const float aspect = mixer->effectiveOutputAspect();

        for (const int index : { 2, 3, masterPreviewWindow })
            if (auto* plane = windows[(size_t) index].plane.get())
                plane->setOutputAspect (aspect);
    }

    for (auto& window : windows)
        if (auto* plane = dynamic_cast<Plane*> (window.plane.get()))
            plane->layoutPicture();

    update (true);

    if (imageTitler != nullptr)
        imageTitler->layout();

    if (textTitler != nullptr)
        textTitler->layout();
}

void CoreRenderTree::windowBoundsChanged (vice::NativeWindowHandle window, int x, int y, int width, int height)
{
    if (window == 0)
        return;

    for (int index = 0; index < windowCount; ++index)
    {
        if (windows[(size_t) index].handle != window)
            continue;

        // A window reported without a size keeps the smallest one a render window takes.
        if (width == 0 || height == 0)
            rectangles[(size_t) index].set ({ x, y, 4, 2 });
        else
            rectangles[(size_t) index].set ({ x, y, width, height });
    }
}

bool CoreRenderTree::update (bool force)
{
    bool wanted = false;

    for (auto& window : windows)
        if (window.plane != nullptr)
            wanted = window.plane->updateBehaviour() || wanted;

    // The selected transitions' routing variants are linked one a frame, off screen, so that a
    // route change finds its variant ready instead of compiling it in its own frame.
    for (const int index : { masterWindow, 2, 3 })
    {
        auto* mixer = dynamic_cast<MixerPlane*> (windows[(size_t) index].plane.get());

        if (mixer != nullptr && mixer->getPendingVariantCount() > 0)
        {
            wanted = mixer->prepareNextVariant() || wanted;
            break;
        }
    }

    for (int channel = 0; channel < channelCount; ++channel)
    {
        auto* source = channels[(size_t) channel].current;

        if (source == nullptr)
            continue;

        if (source->takeTextureChanged())
        {
            bindChannel (channel, true);
            wanted = true;
        }

        wanted = source->update (force) || wanted;
    }

    if (imageTitler != nullptr)
        wanted = imageTitler->needsFrame() || wanted;

    if (textTitler != nullptr)
        wanted = textTitler->needsFrame() || wanted;

    if (recorder != nullptr && recorder->isRecording() && ! recorder->isStopRequested())
        wanted = recorder->shouldCaptureFrame() || wanted;

    if (registrar != nullptr)
        wanted = registrar->isSelectedTransitionAnimated() || wanted;

    for (auto& window : windows)
        if (window.plane != nullptr)
            wanted = window.plane->isFxPending() || wanted;

    if (wanted)
        fxBox->stopTimer();

    return fxBox->push() || wanted;
}

bool CoreRenderTree::anyPlaneRunsOnClock() const
{
    for (const auto& window : windows)
    {
        auto* plane = window.plane.get();

        if (plane == nullptr)
            continue;

        if (runsOnClock (plane->getPass()))
            return true;

        if (auto* staged = dynamic_cast<SourcePlane*> (plane))
            for (int stage = 0; stage < SourcePlane::stageCount; ++stage)
                if (staged->isStageActive (stage) && runsOnClock (staged->getStagePass (stage)))
                    return true;
    }

    return false;
}

bool CoreRenderTree::renderStillFrame()
{
    auto* system = root != nullptr ? root->getRenderSystem() : nullptr;

    if (system == nullptr || anyPlaneRunsOnClock())
        return false;

    const auto drawnAgain = [this] (Ogre::RenderTarget* target)
    {
        for (int index = 0; index < windowCount; ++index)
            if (windows[(size_t) index].renderWindow == target)
                return ! drawnWindows->showsItsPicture (index);

        return false;
    };

    // The engine draws only the windows that lost their picture (exposed, or switched on), from
    // the render textures, which keep theirs.
    std::vector<Ogre::RenderTarget*> held;
    auto targets = system->getRenderTargetIterator();

    while (targets.hasMoreElements())
    {
        auto* target = targets.getNext();

        if (target->isAutoUpdated() && ! drawnAgain (target))
        {
            target->setAutoUpdated (false);
            held.push_back (target);
        }
    }

    struct Restore
    {
        std::vector<Ogre::RenderTarget*>& targets;
        ~Restore()
        {
            for (auto* target : targets)
                target->setAutoUpdated (true);
        }
    } restore { held };

    root->renderOneFrame();
    return true;
}

void CoreRenderTree::frameStarted (const Ogre::FrameEvent& event)
{
    finishRecordingFrame();

    const double seconds = event.timeSinceLastFrame;
    const int height = masterOutputHeight;

    if (imageTitler != nullptr)
        imageTitler->frameStep (seconds, isWindowOnScreen (masterWindow) ? masterOutputWidth.load() : 2 * height, height);

    if (textTitler != nullptr)
        textTitler->frameStep (seconds, masterOutputWidth, height);
}

bool CoreRenderTree::createPlaceholderSources()
{
    for (int channel = 0; channel < channelCount; ++channel)
    {
        auto& slot = channels[(size_t) channel];
        slot.placeholder = createSource ({}, 0, false, true, nullptr, nullptr);

        // An empty sampler pad shows nothing; an empty deck shows black.
        if (channel >= 2 && slot.placeholder != nullptr)
            slot.placeholder->handleEvent ("color", 0, 0, 0, 0);

        slot.current = slot.placeholder.get();
    }

    return true;
}

void CoreRenderTree::showPlaceholder (int channel)
{
    auto& slot = channels[(size_t) channel];
    slot.current = slot.placeholder.get();
}

bool CoreRenderTree::createPlanes()
{
    auto& lock = core->lock;
    static const char* const deckPlanes[] = { "SourcePlaneA", "SourcePlaneB" };

    for (int p = 0; p < 2; ++p)
    {
        auto& window = windows[(size_t) p];

        if (window.sceneManager == nullptr || window.mainViewport == nullptr)
            continue;

        showPlaceholder (p);
        auto plane = std::make_unique<SourcePlane> (deckPlanes[p], window.sceneManager, window.mainViewport,
                                                    window.backgroundViewport, lock);
        plane->setRatioMode (0, -1);
        window.plane = std::move (plane);
        bindChannel (p, false);
        fxBox->registerTarget (static_cast<SourcePlane*> (window.plane.get()), p);
    }

    static const char* const samplerPlanes[] = { "SourcePlaneC", "SourcePlaneD" };
    static const char* const mixerTypes[] = { "data://video/sampler1/mixerType", "data://video/sampler2/mixerType" };

    for (int sampler = 0; sampler < 2; ++sampler)
    {
        const int index = 2 + sampler;
        auto& window = windows[(size_t) index];

        if (window.sceneManager == nullptr || window.mainViewport == nullptr)
            continue;

        const int firstChannel = 2 + 4 * sampler;

        for (int r = 0; r < 4; ++r)
            showPlaceholder (firstChannel + r);

        auto plane = makeMixerPlane (samplerPlanes[sampler], index);

        for (const auto* route : { "routeA", "routeB", "routeC", "routeD" })
            plane->setParam (route, 0.0f, true, false);

        if (registrar != nullptr)
            plane->setShaderUri (registrar->getSelectedItem (mixerTypes[sampler]));

        plane->setRatioMode (samplerRatioMode, -1);
        fxBox->registerTarget (plane.get(), index);
        window.plane = std::move (plane);

        for (int r = 0; r < 4; ++r)
            bindChannel (firstChannel + r, false);
    }

    auto& master = windows[(size_t) masterWindow];

    if (master.sceneManager != nullptr && master.mainViewport != nullptr)
    {
        auto plane = makeMixerPlane ("MixerPlane", masterWindow);
        auto* mixer = plane.get();
        master.plane = std::move (plane);

        for (int input = 0; input < 4; ++input)
            setInputRoute (input, input % 2 == 0 ? -1 : 1, true);

        if (registrar != nullptr)
            mixer->setShaderUri (registrar->getSelectedItem ("data://video/transitions"));

        mixer->setParam ("progress", (float) progress, true, false);
        mixer->setRatioMode (ratioMode, 0);
        mixer->setRatioMode (ratioMode, 1);
        mixer->setRatioMode (2, 2);
        mixer->setRatioMode (2, 3);
        mixer->layoutPicture();
        fxBox->registerTarget (mixer, masterWindow);
    }

    auto& preview = windows[(size_t) masterPreviewWindow];

    if (preview.sceneManager != nullptr && preview.mainViewport != nullptr)
    {
        preview.plane = std::make_unique<Plane> ("PreviewPlane", preview.sceneManager, preview.mainViewport,
                                                 preview.backgroundViewport, lock);

        if (master.camera != nullptr)
            preview.plane->setRenderTarget (master.camera, 0, -1, -1, false);
    }

    return true;
}

std::unique_ptr<MixerPlane> CoreRenderTree::makeMixerPlane (const juce::String& name, int index)
{
    auto& window = windows[(size_t) index];
    return std::make_unique<MixerPlane> (name, window.sceneManager, window.mainViewport, window.backgroundViewport, core->lock);
}

Modifier* CoreRenderTree::planeOfChannel (int channel, int& route) const
{
    if (channel == 0 || channel == 1)
    {
        route = 0;
        return windows[(size_t) channel].plane.get();
    }

    if (channel >= 2 && channel < channelCount)
    {
        route = (channel - 2) % 4;
        return windows[(size_t) (channel < 6 ? 2 : 3)].plane.get();
    }

    return nullptr;
}

void CoreRenderTree::bindChannel (int channel, bool keep)
{
    if (! juce::isPositiveAndBelow (channel, channelCount))
        return;

    auto* source = channels[(size_t) channel].current;
    int route = 0;
    auto* plane = planeOfChannel (channel, route);

    if (plane == nullptr || source == nullptr)
        return;

    plane->setTexture (source->getTextureName(), route, source->getTextureFiltering());
    const int input = windowOfChannel (channel);
    setInputRoute (input, windows[(size_t) input].route, true);

    // A bind without keep after a recording ended still gives the preview its own size back:
    // otherwise it would draw at the last recording's size until the next one.
    if (keep || isNotRecording())
        fitPreviewToRecording();
}

void CoreRenderTree::setInputRoute (int input, int route, bool force)
{
    if (! juce::isPositiveAndBelow (input, 4))
        return;

    auto& window = windows[(size_t) input];

    if (route == window.route && ! force)
        return;

    auto* mixer = windows[(size_t) masterWindow].plane.get();

    // An input without a window shows nothing, and keeps its route unset: a later route message
    // with the same value is carried out, not skipped.
    if (window.camera == nullptr)
    {
        if (mixer != nullptr)
            mixer->setParam ("alpha" + suffixOf (input), 0.0f, true, false);

        return;
    }

    if (mixer == nullptr)
        return;

    window.route = route;
    mixer->setRenderTarget (window.camera, input, -1, -1, false);

    if (auto* preview = windows[(size_t) masterPreviewWindow].plane.get())
        if (auto* masterCamera = windows[(size_t) masterWindow].camera)
            preview->setRenderTarget (masterCamera, 0, -1, -1, false);

    mixer->setParam ("route" + suffixOf (input), (float) route, true, false);
    fxBox->refreshTarget (input);

    if (auto* plane = dynamic_cast<Plane*> (window.plane.get()))
        plane->layoutPicture();
}

int CoreRenderTree::getInputRoute (int input) const
{
    return juce::isPositiveAndBelow (input, 4) ? windows[(size_t) input].route : 0;
}

void CoreRenderTree::applyRatioModes()
{
    auto* mixer = dynamic_cast<Plane*> (windows[(size_t) masterWindow].plane.get());

    if (mixer == nullptr)
        return;

    for (const int index : { 2, 3 })
        if (auto* plane = windows[(size_t) index].plane.get())
            plane->setRatioMode (samplerRatioMode, -1);

    mixer->setRatioMode (ratioMode, 0);
    mixer->setRatioMode (ratioMode, 1);
    mixer->setRatioMode (2, 2);
    mixer->setRatioMode (2, 3);
    mixer->layoutPicture();
}

void CoreRenderTree::settingChanged (const juce::String& key, const juce::String& value)
{
    if (key != "RatioMode" && key != "SamplerRatioMode")
        return;

    if (key == "RatioMode")
        ratioMode = value.getIntValue();
    else
        samplerRatioMode = value.getIntValue();

    if (core != nullptr)
    {
        const juce::ScopedLock guard (core->lock);
        applyRatioModes();
        core->resized = true;
    }

    if (key == "RatioMode")
        startTimer (ratioTimer, 1000);
}

void CoreRenderTree::setCaptureQuality (int quality)
{
    SourceCamera::setCaptureQuality (quality);
}

bool CoreRenderTree::isChannelFree (int channel) const
{
    if (! juce::isPositiveAndBelow (channel, channelCount))
        return false;

    const auto& slot = channels[(size_t) channel];
    return slot.current == nullptr || slot.current == slot.placeholder.get();
}

void CoreRenderTree::stopSources()
{
    for (auto& slot : channels)
        if (slot.current != nullptr && slot.current != slot.placeholder.get() && slot.current != slot.parked.get())
            slot.current->stop();
}

TextTitler& CoreRenderTree::setTextTitlerContent (const juce::String& text)
{
    const bool shown = textTitler != nullptr && textTitler->isShown();
    auto made = std::make_unique<TextTitler>();
    made->setShown (shown);
    made->setText (text);
    made->setShown (shown);
    textTitler = std::move (made);
    return *textTitler;
}

ImageTitler& CoreRenderTree::setImageTitlerPath (const juce::String& path)
{
    const bool shown = imageTitler != nullptr && imageTitler->isShown();
    auto made = std::make_unique<ImageTitler>();
    made->setShown (shown);
    made->setPath (path);
    made->setShown (shown);
    imageTitler = std::move (made);
    return *imageTitler;
}

bool CoreRenderTree::isImageTitlerShown() const
{
    return imageTitler != nullptr && imageTitler->isShown();
}

bool CoreRenderTree::isTextTitlerShown() const
{
    return textTitler != nullptr && textTitler->isShown();
}

bool CoreRenderTree::isImageTitlerReady() const
{
    return imageTitler != nullptr && imageTitler->isReady();
}

bool CoreRenderTree::isTextTitlerReady() const
{
    return textTitler != nullptr && textTitler->isReady();
}

juce::String CoreRenderTree::getImageTitlerPath() const
{
    return imageTitler != nullptr ? imageTitler->getPath() : juce::String();
}

juce::String CoreRenderTree::getTextTitlerText() const
{
    return textTitler != nullptr ? textTitler->getText() : juce::String();
}

void CoreRenderTree::positionWindows (bool force)
{
    if (! force && ! isTimerRunning (readyTimer))
        return;

    for (int index = 0; index < windowCount; ++index)
    {
        const auto handle = windows[(size_t) index].handle;

        if (handle == 0)
            continue;

        vice::x11::moveResizeWindow (handle, rectangles[(size_t) index].get());
        vice::x11::setWindowMapped (handle, visibleFlags[(size_t) index]);
    }

    // The render windows take their new places on the render thread, at its next layout.
    if (core != nullptr)
        core->resized = true;
}

void CoreRenderTree::release()
{
    stopTimer (readyTimer);
    stopTimer (forcedFrameTimer);
    stopTimer (ratioTimer);

    imageTitler.reset();
    textTitler.reset();
    fxBox = std::make_unique<FxBox> (&fxCatalogue);

    if (recorder != nullptr)
        recorder->stop();

    recorder.reset();
    recordingTexture.reset();

    for (auto& slot : channels)
    {
        deleteCurrent (slot);
        slot.current = nullptr;
        slot.placeholder.reset();
        slot.parked.reset();
    }

    if (root == nullptr)
    {
        overlaySystem.reset();
        return;
    }

    drawnWindows->forget();

    for (auto& window : windows)
    {
        window.plane.reset();

        // The windows themselves go with the root, which ends their GL contexts in the order
        // they need (the first window's context is the render system's own).
        if (window.renderWindow != nullptr)
            window.renderWindow->removeAllViewports();

        if (window.sceneManager != nullptr)
        {
            if (overlaySystem != nullptr)
                window.sceneManager->removeRenderQueueListener (overlaySystem.get());

            root->destroySceneManager (window.sceneManager);
        }

        const auto handle = window.handle;
        const auto route = window.route;
        window = {};
        window.handle = handle;
        window.route = route;
    }

    if (backgroundScene != nullptr)
        root->destroySceneManager (backgroundScene);

    backgroundScene = nullptr;
    backgroundCamera = nullptr;
    root = nullptr;
    overlaySystem.reset();

    if (xDisplay != nullptr)
    {
        ::XCloseDisplay (static_cast<::Display*> (xDisplay));
        xDisplay = nullptr;
    }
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

Modifier* CoreRenderTree::getPlane (int index) const
{
    return juce::isPositiveAndBelow (index, windowCount) ? windows[(size_t) index].plane.get() : nullptr;
}

Source* CoreRenderTree::getChannelSource (int channel) const
{
    return juce::isPositiveAndBelow (channel, channelCount) ? channels[(size_t) channel].current : nullptr;
}

Source* CoreRenderTree::getPlaceholder (int channel) const
{
    return juce::isPositiveAndBelow (channel, channelCount) ? channels[(size_t) channel].placeholder.get() : nullptr;
}

Source* CoreRenderTree::getParkedSource (int channel) const
{
    return juce::isPositiveAndBelow (channel, channelCount) ? channels[(size_t) channel].parked.get() : nullptr;
}

BlockCache* CoreRenderTree::getFrameCache (int channel, int which) const
{
    if (! juce::isPositiveAndBelow (channel, channelCount))
        return nullptr;

    const auto& slot = channels[(size_t) channel];
    return which == 0 ? slot.frameCacheA.get() : (which == 1 ? slot.frameCacheB.get() : nullptr);
}

juce::Array<juce::Rectangle<int>> CoreRenderTree::getMonitors() const
{
    const juce::ScopedLock guard (monitorsLock);
    return monitors;
}

int CoreRenderTree::getRenderWindowCount() const
{
    int count = 0;

    for (const auto& window : windows)
        count += window.renderWindow != nullptr ? 1 : 0;

    return count;
}

juce::Rectangle<int> CoreRenderTree::getWindowRectangle (int index) const
{
    return juce::isPositiveAndBelow (index, windowCount) ? rectangles[(size_t) index].get() : juce::Rectangle<int>();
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
        // Monitors come and go rarely: a look twice a second is enough while the output idles.
        refreshMonitors();
        renderRequest = true;
        return;
    }

    if (timerId == ratioTimer)
    {
        stopTimer (ratioTimer);
        renderRequest = true;
        return;
    }

    if (timerId == readyTimer)
    {
        refreshMonitors();
        positionWindows (true);
        stopTimer (readyTimer);
        renderRequest = true;

        if (core != nullptr)
            core->setReady();
    }
}

//==============================================================================
// Channels

void CoreRenderTree::deleteCurrent (Channel& slot)
{
    if (slot.current != slot.placeholder.get() && slot.current != slot.parked.get())
        delete slot.current;
}

Source* CoreRenderTree::chooseLoadedSource (int channel, const juce::String& uri, std::unique_ptr<Source>& made, juce::var& carrier)
{
    auto& slot = channels[(size_t) channel];

    if (made != nullptr)
    {
        if (slot.parked != nullptr)
        {
            if (made->isReusable() && slot.parked->getTypeName() == made->getTypeName())
            {
                made.reset();

                // A parked source that the channel still shows stays the channel's own.
                if (slot.parked.get() == slot.current)
                {
                    carrier = SourceHandle::lent (slot.parked.release());
                }
                else
                {
                    carrier = SourceHandle::owning (std::move (slot.parked));
                }

                return SourceHandle::of (carrier)->get();
            }

            if (slot.parked.get() == slot.current)
                slot.parked.release();
            else
                slot.parked.reset();
        }
        else if (slot.current != nullptr && slot.current != slot.placeholder.get() && slot.current->isReusable()
                 && slot.current->getTypeName() == made->getTypeName() && slot.current->getUri() == uri)
        {
            // The shown source already shows this address. One that must open another would
            // have to do so under the core lock while the render thread waits on it: the new
            // source, opened outside, takes its place instead.
            made.reset();
            carrier = SourceHandle::lent (slot.current);
            return slot.current;
        }

        auto* source = made.get();
        carrier = SourceHandle::owning (std::move (made));
        return source;
    }

    // Nothing to show: the placeholder, and the source the channel shows waits parked for the
    // next load of its kind.
    if (slot.current != nullptr && slot.current != slot.placeholder.get() && slot.current != slot.parked.get())
        slot.parked.reset (slot.current);

    carrier = SourceHandle::lent (slot.placeholder.get());
    return slot.placeholder.get();
}

bool CoreRenderTree::loadChannel (int channel, const juce::String& uri, bool loadFlag, bool)
{
    if (! juce::isPositiveAndBelow (channel, channelCount))
        return false;

    const int index = windowOfChannel (channel);
    auto& lock = core != nullptr ? core->lock : fallbackLock();

    {
        const juce::ScopedLock guard (lock);

        if (windows[(size_t) index].sceneManager == nullptr)
            return false;
    }

    auto& slot = channels[(size_t) channel];
    const int parameter = loadFlag ? 1 : 0;

    // FFmpeg's probing of a new file can take hundreds of milliseconds: the source is made
    // before the core lock is taken, and the render thread draws on meanwhile.
    std::unique_ptr<Source> made;

    if (uri.isNotEmpty())
        made = createSource (uri, parameter, false, false, slot.frameCacheA.get(), slot.frameCacheB.get());

    const bool createdNew = made != nullptr;
    juce::var carrier;
    Source* taken = nullptr;
    bool reopen = false, shownNow = false;

    {
        const juce::ScopedLock guard (lock);

        if (auto* plane = windows[(size_t) index].plane.get())
            plane->setAcceptsFx (createdNew);

        taken = chooseLoadedSource (channel, uri, made, carrier);

        if (taken == nullptr)
            return false;

        reopen = taken->getUri() != uri || taken->getUri().isEmpty();
        shownNow = taken == slot.current;

        if (slot.current != nullptr)
        {
            slot.current->stop();

            if (reopen)
                slot.current->release();
        }

        // A source the render thread still draws is opened again only inside the lock.
        if (reopen && shownNow && ! taken->open (uri, parameter))
            return false;
    }

    if (reopen && ! shownNow && ! taken->open (uri, parameter))
        return false;

    if (core != nullptr)
        core->postMessage ({ channel, ControlMessage::ChannelSource, carrier });

    return createdNew && core != nullptr;
}

void CoreRenderTree::showSourceInChannel (int channel, const juce::var& sourceArgument)
{
    auto* handle = SourceHandle::of (sourceArgument);

    if (handle == nullptr || ! juce::isPositiveAndBelow (channel, channelCount) || handle->get() == nullptr)
        return;

    // The channel owns what the message owned; a message that goes unhandled deletes it.
    auto owned = handle->take();
    showSourceInChannel (channel, handle->get());
    owned.release();
}

void CoreRenderTree::showSourceInChannel (int channel, Source* source)
{
    if (source == nullptr || ! juce::isPositiveAndBelow (channel, channelCount))
        return;

    auto& slot = channels[(size_t) channel];
    auto* current = slot.current;
    const bool wasEmpty = current != nullptr && current->getTypeName() == "SourceEmpty";
    const bool becomesEmpty = current != nullptr && source->getTypeName() == "SourceEmpty";

    if (becomesEmpty && slot.parked != nullptr)
        slot.parked->close();

    if (current != nullptr && current != source && current->getTypeName() != "SourceEmpty"
        && source->getTypeName() != "SourceEmpty")
    {
        if (current == slot.parked.get())
            slot.parked.reset();
        else if (current != slot.placeholder.get())
            delete current;
    }

    slot.current = source;
    source->activate (source->getUri());
    bindChannel (channel, ! (source == slot.placeholder.get() && isNotRecording()));
    layoutChanged();

    if (wasEmpty && source->getTypeName() != "SourceEmpty" && core != nullptr)
        core->requestRender();
}

void CoreRenderTree::showChannelUri (int channel, const juce::String& uri, bool loadFlag)
{
    if (! juce::isPositiveAndBelow (channel, channelCount))
        return;

    if (uri.isEmpty())
    {
        showSourceInChannel (channel, channels[(size_t) channel].placeholder.get());
        return;
    }

    auto& slot = channels[(size_t) channel];
    auto made = createSource (uri, loadFlag ? 1 : 0, true, true, slot.frameCacheA.get(), slot.frameCacheB.get());

    if (made != nullptr)
        showSourceInChannel (channel, SourceHandle::owning (std::move (made)));
}

void CoreRenderTree::applySyncClock (SyncClock* clock)
{
    if (clock == nullptr)
        return;

    for (int channel = 0; channel < channelCount; ++channel)
        if (auto* source = channels[(size_t) channel].current)
            source->setPosition (clock->getChannelMediaTime (channel));
}

bool CoreRenderTree::applySyncAudio (SyncAudio* audio)
{
    if (audio == nullptr)
        return false;

    return fxBox->setAudioEnergies ([audio] (int deck) { return audio->getAudioEnvelopeLevel (deck); });
}

//==============================================================================
// Control messages

Modifier* CoreRenderTree::samplerPlaneOf (int kind) const
{
    // The first sampler's kinds are odd (5, 7, 9, 11), the second's even.
    return windows[(size_t) (kind % 2 == 1 ? 2 : 3)].plane.get();
}

void CoreRenderTree::setSamplerPadKey (Modifier& plane, int pad, const ControlMessage& message)
{
    const auto key = "samplerKey" + suffixOf (pad);
    const auto colour = (std::uint32_t) (juce::int64) message.getArgument (2);

    if (colour == 0)
    {
        plane.setParam (key + "IsActive", 0.0f, false, true);
        return;
    }

    const juce::Colour argb (colour);
    plane.setParam (key + "IsActive", 1.0f, false, true);
    plane.setVector3Param (key, argb.getFloatRed(), argb.getFloatGreen(), argb.getFloatBlue());
    plane.setParam (key + "ToleranceParam1", (float) (double) message.getArgument (3), false, true);
    plane.setParam (key + "ToleranceParam2", (float) (double) message.getArgument (4), false, true);
}

void CoreRenderTree::sendSourceEvent (int channel, const juce::String& name, const ControlMessage& message, int valueCount)
{
    auto* source = getChannelSource (channel);

    if (source == nullptr)
        return;

    double values[4] = { -1, -1, -1, -1 };

    for (int i = 0; i < valueCount; ++i)
        values[i] = (double) message.getArgument (i + 1);

    source->handleEvent (name, values[0], values[1], values[2], values[3]);
}

bool CoreRenderTree::processMessage (const ControlMessage& message)
{
    using M = ControlMessage;
    const int kind = message.getKind();
    const int target = message.getTarget();
    const auto a1 = message.getArgument (1);
    auto* mixer = windows[(size_t) masterWindow].plane.get();

    switch (kind)
    {
        case M::TransitionProgress:
            if (mixer != nullptr)
            {
                progress = (double) a1;
                mixer->setParam ("progress", (float) progress, true, false);
            }
            return true;

        case M::Transition:
            if (! a1.isString())
            {
                if (registrar != nullptr)
                    registrar->selectTransition ((int) a1);
            }
            else if (mixer != nullptr)
            {
                mixer->setShaderUri (a1.toString());
                mixer->setParam ("progress", (float) progress, true, false);
            }
            return true;

        case M::InputRoute:
            setInputRoute ((int) a1, (int) message.getArgument (2), false);
            return true;

        case M::InputAlpha:
            if (mixer != nullptr && (target == -1 || juce::isPositiveAndBelow (target, 4)))
            {
                if (target == -1)
                {
                    masterAlpha = (double) a1;

                    if (imageTitler != nullptr)
                        imageTitler->setMasterAlpha (masterAlpha);

                    if (textTitler != nullptr)
                        textTitler->setMasterAlpha (masterAlpha);
                }

                if (target == -1 || windows[(size_t) target].mainViewport != nullptr)
                    mixer->setParam ("alpha" + suffixOf (target), (float) (double) a1, true, true);
            }
            return true;

        case M::InputBlendMode:
            if (mixer != nullptr && suffixOf ((int) a1).isNotEmpty())
                mixer->setParam ("blendMode" + suffixOf ((int) a1), (float) (int) message.getArgument (2), true, true);
            return true;

        case M::SamplerCPadAlpha:
        case M::SamplerDPadAlpha:
            if (auto* plane = samplerPlaneOf (kind); plane != nullptr && juce::isPositiveAndBelow (target, 4))
                plane->setRouteAlpha (target, (float) (double) a1);
            return true;

        case M::SamplerCPadHidden:
        case M::SamplerDPadHidden:
            if (auto* plane = samplerPlaneOf (kind); plane != nullptr && juce::isPositiveAndBelow (target, 4))
                plane->setRouteHidden (target, (bool) a1);
            return true;

        case M::SamplerCPadShown:
        case M::SamplerDPadShown:
            if (auto* plane = samplerPlaneOf (kind); plane != nullptr && juce::isPositiveAndBelow (target, 4))
                plane->setRouteEnabled (target, (bool) a1);
            return true;

        case M::SamplerCPadKey:
        case M::SamplerDPadKey:
            if (auto* plane = samplerPlaneOf (kind); plane != nullptr && juce::isPositiveAndBelow (target, 4))
                setSamplerPadKey (*plane, target, message);
            return true;

        case M::SamplerCPadLoopStarted:
        case M::SamplerDPadLoopStarted:
        case M::SamplerCPadLoopStopped:
        case M::SamplerDPadLoopStopped:
        case M::SamplerCPadLoopChanged:
        case M::SamplerDPadLoopChanged:
        {
            static const char* const names[] = { "loopStarted", "loopStopped", "loopChanged" };

            if (juce::isPositiveAndBelow (target, 4))
                sendSourceEvent ((kind % 2 == 1 ? 2 : 6) + target, names[(kind - M::SamplerCPadLoopStarted) / 2], message, 3);

            return false;
        }

        case M::ChannelUri:
            showChannelUri (target, a1.toString(), (bool) message.getArgument (2));
            return true;

        case M::ChannelSource:
            showSourceInChannel (target, a1);
            return false;

        case M::CuePositionChanged:
            sendSourceEvent (target, "cuePositionChanged", message, 2);
            return false;

        case M::LocatorPositionChanged:
            sendSourceEvent (target, "locatorPositionChanged", message, 4);
            return false;

        case M::LoopStarted:
            sendSourceEvent (target, "loopStarted", message, 3);
            return false;

        case M::LoopStopped:
            sendSourceEvent (target, "loopStopped", message, 3);
            return false;

        case M::LoopChanged:
            sendSourceEvent (target, "loopChanged", message, 3);
            return false;

        case M::FxSyncValues:
            if (juce::isPositiveAndBelow (target, channelCount))
                fxBox->setClocks (windowOfChannel (target), (double) a1, (double) message.getArgument (2),
                                  (bool) message.getArgument (3));
            return false;

        case M::PartialTrack:
            sendSourceEvent (target, "partialTrack", message, 2);
            return true;

        case M::FxUnitOn:
            fxBox->setEnabled (target, (bool) a1);
            return true;

        case M::FxUnitEffect:
            fxBox->selectFx (target, (int) a1 - 1);
            return true;

        case M::FxUnitTarget:
            fxBox->setTarget (target, (int) a1 == -1 ? masterWindow : (int) a1);
            return true;

        case M::FxUnitFirstValue:
            fxBox->setIntensity (target, (double) a1);
            return true;

        case M::FxUnitSecondValue:
            fxBox->setParameter (target, (double) a1);
            return true;

        case M::RecordFolder:
        {
            recordFolder = a1.toString();

            // Only a whole path names a folder; anything else would land beside the program.
            if (juce::File::isAbsolutePath (recordFolder))
                fileNameSettings.folder = juce::File (recordFolder);

            return false;
        }

        case M::RecordFileName:
            fileNameSettings.pattern = a1.toString();
            return false;

        case M::RecordInfo:
            hostRecordingInformation = a1.toString();
            return false;

        case M::StartRecording:
            startRecording();
            return true;

        case M::StopRecording:
            stopRecording();
            return true;

        case M::ShowImageTitler:
            if (imageTitler != nullptr)
            {
                imageTitler->setShown ((bool) a1);

                if ((bool) a1 && core != nullptr)
                    core->requestRender();
            }
            return true;

        case M::ImageTitlerPath:
            setImageTitlerPath (a1.toString()).setMasterAlpha (masterAlpha);
            return true;

        case M::ImageTitlerSize:
            if (imageTitler != nullptr)
                imageTitler->setSize ((double) a1);
            else
                ImageTitler::settings().size = (double) a1;
            return true;

        case M::ImageTitlerTransparency:
            if (imageTitler != nullptr)
                imageTitler->setTransparency ((double) a1);
            else
                ImageTitler::settings().transparency = (double) a1;
            return true;

        case M::ImageTitlerPlacement:
            if (imageTitler != nullptr)
                imageTitler->setPlacement ((int) a1);
            else
                ImageTitler::settings().placement = (int) a1;
            return true;

        case M::StoreImageTitlerPreset:
            // The registrar writes the titler's values into the selected preset, or selects
            // "New Preset" when there is none to write into.
            if (registrar == nullptr)
                return false;

            if (imageTitler != nullptr)
            {
                const auto& image = ImageTitler::settings();
                registrar->storeImagePreset (imageTitler->getPath(), image.placement, image.size, image.transparency);
            }
            else
            {
                registrar->selectFirstImagePreset (true);
            }
            // Nothing on the picture changes.
            return false;

        case M::StoreTextTitlerPreset:
            if (registrar == nullptr)
                return false;

            if (textTitler != nullptr)
            {
                const auto& text = TextTitler::settings();
                registrar->storeTextPreset (textTitler->getText(), text.fontFamily, text.fontStyle,
                                            text.colour.toString(), text.outlineColour.toString(), text.placement,
                                            text.size, text.outlineSize, text.transparency, text.xSpeed, text.ySpeed);
            }
            else
            {
                registrar->selectFirstTextPreset (true);
            }
            return false;

        case M::ShowTextTitler:
            if (textTitler != nullptr)
            {
                textTitler->setShown ((bool) a1);

                if ((bool) a1 && core != nullptr)
                    core->requestRender();
            }
            return true;

        case M::TextTitlerContent:
            setTextTitlerContent (a1.toString()).setMasterAlpha (masterAlpha);
            return true;

        case M::TextTitlerTransparency:
            if (textTitler != nullptr)
                textTitler->setTransparency ((double) a1);
            else
                TextTitler::settings().transparency = (double) a1;
            return true;

        case M::TextTitlerSize:
        case M::TextTitlerOutlineSize:
        case M::TextTitlerPlacement:
        case M::TextTitlerColour:
        case M::TextTitlerOutlineColour:
        case M::TextTitlerFontFamily:
        case M::TextTitlerFontStyle:
        case M::TextTitlerXSpeed:
        case M::TextTitlerYSpeed:
            if (textTitler != nullptr)
            {
                if (kind == M::TextTitlerSize)
                    textTitler->setSize ((double) a1);
                else if (kind == M::TextTitlerOutlineSize)
                    textTitler->setOutlineSize ((double) a1);
                else if (kind == M::TextTitlerPlacement)
                    textTitler->setPlacement ((int) a1);
                else if (kind == M::TextTitlerColour)
                    textTitler->setColour (juce::Colour::fromString (a1.toString()));
                else if (kind == M::TextTitlerOutlineColour)
                    textTitler->setOutlineColour (juce::Colour::fromString (a1.toString()));
                else if (kind == M::TextTitlerFontFamily)
                    textTitler->setFontFamily (a1.toString());
                else if (kind == M::TextTitlerFontStyle)
                    textTitler->setFontStyle ((int) a1);
                else if (kind == M::TextTitlerXSpeed)
                    TextTitler::setXSpeed ((float) (double) a1);
                else
                    TextTitler::setYSpeed ((float) (double) a1);
            }
            return true;

        case M::SamplerMixerType:
            if (target == 2 || target == 6)
            {
                if (! a1.isString())
                {
                    if (registrar != nullptr)
                        registrar->selectSamplerMixerType (target == 2 ? 0 : 1, (int) a1);
                }
                else if (auto* plane = windows[(size_t) (target == 2 ? 2 : 3)].plane.get())
                {
                    plane->setShaderUri (a1.toString());
                }
            }
            return true;

        default:
            return false;
    }
}

//==============================================================================
// Recording

juce::String CoreRenderTree::audioFileOf (const juce::String& information)
{
    const auto items = juce::StringArray::fromTokens (information, ";", {});
    return items.size() > 2 ? items[2] : juce::String();
}

juce::String CoreRenderTree::informationTextOf (const juce::String& information, const juce::String& audioFile)
{
    auto items = juce::StringArray::fromTokens (information, ";", {});

    if (audioFile.isNotEmpty())
        items.removeString (audioFile);

    return items.joinIntoString (";");
}

bool CoreRenderTree::isNotRecording() const
{
    return ! (recorder != nullptr && recorder->isRecording() && ! recorder->isStopRequested());
}

void CoreRenderTree::startRecording()
{
    const int quality = recordingQuality;

    if (quality == -1 || quality == -2 || ! isNotRecording())
        return;

    if (recorder != nullptr)
        recorder->stop();

    recorder = std::make_unique<Recorder> (quality);
    recorder->setKeepAudio (keepAudio);

    if (core != nullptr)
        core->requestRender();

    if (recorderListener != nullptr)
        recorder->addListener (recorderListener);

    fileNameSettings.extension = Recorder::recordingFileExtension();
    fileNameSettings.suffix = " Video";
    const auto audioFile = audioFileOf (hostRecordingInformation);
    const auto videoFile = rec::makeRecordingFileFromDescriptor (fileNameSettings, juce::Time::getCurrentTime(), {});
    const auto size = Recorder::sizeOfQuality (quality);

    if (auto* preview = windows[(size_t) masterPreviewWindow].plane.get())
    {
        recordingTexture = preview->getRenderTexture (0);

        if (auto* masterCamera = windows[(size_t) masterWindow].camera)
            preview->setRenderTarget (masterCamera, 0, size.x, size.y, false);
    }

    // A recording that cannot start leaves an idle recorder: the preview gets its own size back.
    if (! recorder->start (videoFile.getFullPathName(), audioFile, informationTextOf (hostRecordingInformation, audioFile), size.x, size.y))
        fitPreviewToRecording();
}

void CoreRenderTree::stopRecording()
{
    if (recorder == nullptr)
        return;

    // The setting arrives on the message thread; the recorder, the render thread's, takes its
    // latest value before it finishes (and keeps or drops the audio file then).
    recorder->setKeepAudio (keepAudio);
    // The last frame drawn still waits in the texture.
    finishRecordingFrame();
    recorder->stop();
}

void CoreRenderTree::fitPreviewToRecording()
{
    auto* preview = windows[(size_t) masterPreviewWindow].plane.get();
    auto* masterCamera = windows[(size_t) masterWindow].camera;

    auto* masterViewport = windows[(size_t) masterWindow].mainViewport;

    if (preview == nullptr || masterCamera == nullptr || masterViewport == nullptr)
        return;

    // The master's own viewport: the camera's latest viewport may be the preview's texture.
    if (isNotRecording())
        preview->setRenderTarget (masterCamera, 0, masterViewport->getActualWidth(), masterViewport->getActualHeight(), false);
    else
        preview->setRenderTarget (masterCamera, 0, recorder->getWidth(), recorder->getHeight(), false);
}

void CoreRenderTree::frameEnded (const Ogre::FrameEvent&)
{
    if (isNotRecording())
        return;

    if (auto* preview = windows[(size_t) masterPreviewWindow].plane.get())
        recordingTexture = preview->getRenderTexture (0);

    // The pixels are read at the next frame's start, before the texture is drawn again.
    if (recordingTexture && recorder->shouldCaptureFrame())
        recorder->beginFrame();
}

void CoreRenderTree::finishRecordingFrame()
{
    if (recorder != nullptr && recorder->hasPendingFrame() && recordingTexture)
        recorder->finishFrame (*recordingTexture);
}

} // namespace video

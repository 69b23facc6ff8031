#pragma once

#include "ControlMessage.h"
#include "CoreInterfaces.h"

#include "vice/HeavyWeightWindowComponent.h"

#include <OgreFrameListener.h>

#include <juce_events/juce_events.h>

#include <array>
#include <atomic>

namespace Ogre
{
class Camera;
class RenderWindow;
class Root;
class SceneManager;
class Viewport;
} // namespace Ogre

namespace video
{

class Core;
class DataSourceRegistrar;

/** What the core draws: six output windows, their scenes and cameras, and (later) the channels,
    planes, titlers and recording. For now it makes the render windows on the host's native
    windows, their scenes, cameras and viewports, and runs its timers; every other step answers
    true or does nothing, and no message changes anything.

    Window indices: 0 player 1, 1 player 2, 2 sampler C, 3 sampler D, 4 master, 5 master preview.
    Render thread unless said otherwise. Not copyable. */
class CoreRenderTree : private juce::MultiTimer
{
public:
    static constexpr int windowCount = 6;
    static constexpr int masterWindow = 4;
    static constexpr int masterPreviewWindow = 5;

    enum Timers
    {
        forcedFrameTimer = 0,
        readyTimer = 2
    };

    CoreRenderTree (Core* core, DataSourceRegistrar* registrar);
    ~CoreRenderTree() override;

    virtual void setEngineRoot (Ogre::Root* root);
    /** Installs the render system of the choice (-1 automatic, 0 OpenGL, 1 Direct3D 9); false
        without a root. */
    virtual bool chooseRenderSystem (int renderSystem, bool vsync);

    /** Message thread, before the render thread starts. */
    virtual void setWindowHandles (vice::NativeWindowHandle master, vice::NativeWindowHandle masterPreview,
                                   vice::NativeWindowHandle player1, vice::NativeWindowHandle player2,
                                   vice::NativeWindowHandle samplerC, vice::NativeWindowHandle samplerD);

    /** One render window per native handle, in the order 4, 0, 1, 2, 3, 5; starts timer 0. */
    virtual bool createRenderWindows();
    virtual bool createScenes();
    virtual bool createPlaceholderSources() { return true; }
    virtual bool createPlanes() { return true; }
    virtual void setUpCameras();
    /** Starts timer 2: 100 ms later, on the message thread, the core becomes ready. */
    virtual void showWindowsSoon();
    /** Whether anything is on screen (or recording); the core renders nothing otherwise. */
    virtual bool updateWindows();
    /** Whether a frame must be rendered. */
    virtual bool update (bool force);
    /** A native window moved, was resized or shown: the render windows take their new sizes. */
    virtual void layoutChanged();
    virtual void frameStarted (const Ogre::FrameEvent&) {}
    virtual void frameEnded (const Ogre::FrameEvent&) {}
    virtual bool processMessage (const ControlMessage&) { return false; }
    virtual void applySyncClock (SyncClock*) {}
    virtual bool applySyncAudio (SyncAudio*) { return false; }
    /** Any thread (the plug-in's load thread, the render thread at its start). */
    virtual bool loadChannel (int, const juce::String&, bool, bool) { return true; }
    virtual bool isChannelFree (int) const { return true; }
    /** Message thread, when the core stops. */
    virtual void stopSources() {}
    /** Last step of the render thread: the windows and scenes go. */
    virtual void release();

    /** Message thread, from the host's native window components. */
    virtual void windowBoundsChanged (vice::NativeWindowHandle window, int x, int y, int width, int height);
    virtual void windowVisibilityChanged (vice::NativeWindowHandle window, bool visible);
    /** Message thread. */
    virtual void settingChanged (const juce::String&, const juce::String&) {}

    void setRecordingQuality (int) {}
    void setKeepAudio (bool) {}
    void setCaptureQuality (int) {}
    void setRecorderListener (RecorderListener* listener) { recorderListener = listener; }
    juce::String getRecordingAudioFormat() const { return "OGG"; }
    double getMasterAlpha() const { return masterAlpha; }

    bool isImageTitlerShown() const { return false; }
    bool isTextTitlerShown() const { return false; }
    juce::String getImageTitlerPath() const { return {}; }
    juce::String getTextTitlerText() const { return {}; }

    /** The render request: set by the timers and by wake-ups, cleared after a frame. Any thread. */
    bool getRenderRequest() const noexcept { return renderRequest; }
    void setRenderRequest (bool request) noexcept { renderRequest = request; }

    /** Stops timer 0 for good: the core now renders continuously. Any thread. */
    void stopForcedFrames();

    Ogre::RenderWindow* getRenderWindow (int index) const;
    Ogre::SceneManager* getSceneManager (int index) const;
    Ogre::Camera* getCamera (int index) const;
    Ogre::Root* getEngineRoot() const noexcept { return root; }
    Core* getCore() const noexcept { return core; }

protected:
    void timerCallback (int timerId) override;

    struct Window
    {
        vice::NativeWindowHandle handle = 0;
        Ogre::RenderWindow* renderWindow = nullptr;
        Ogre::SceneManager* sceneManager = nullptr;
        Ogre::Camera* camera = nullptr;
        Ogre::Viewport* mainViewport = nullptr;
        Ogre::Viewport* backgroundViewport = nullptr;
    };

    Core* core;
    DataSourceRegistrar* registrar;
    Ogre::Root* root = nullptr;
    bool vsync = true;
    std::array<Window, windowCount> windows;
    /** Each native window's area, as its component last said (message thread), for the
        render thread's next layout. */
    juce::CriticalSection boundsLock;
    std::array<juce::Rectangle<int>, windowCount> nativeBounds;
    /** Whether each window shows, as its native window component last said. */
    std::array<std::atomic<bool>, windowCount> visibleFlags;
    Ogre::SceneManager* backgroundScene = nullptr;
    Ogre::Camera* backgroundCamera = nullptr;
    std::atomic<bool> renderRequest { false };
    std::atomic<bool> forcedFramesStopped { false };
    RecorderListener* recorderListener = nullptr;
    double masterAlpha = 1.0;

private:
    JUCE_DECLARE_NON_COPYABLE (CoreRenderTree)
};

} // namespace video

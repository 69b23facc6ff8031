#pragma once

#include "ControlMessage.h"
#include "CoreInterfaces.h"

#include "vice/HeavyWeightWindowComponent.h"

#include <OgreFrameListener.h>

#include <juce_events/juce_events.h>

#include <array>
#include <atomic>
#include <memory>

namespace Ogre
{
class Camera;
class OverlaySystem;
class RenderWindow;
class Root;
class SceneManager;
class Viewport;
} // namespace Ogre

namespace video
{

class Core;
class DataSourceRegistrar;
class FxBox;
class ImageTitler;
class Modifier;
class Recorder;
class Source;
class TextTitler;

/** What the core draws: six output windows on the host's native windows, their scenes, cameras
    and viewports, the six planes that compose the picture, the ten source channels, the FX box,
    the two titlers and the recording. The channels hold their placeholders; loading, the control
    messages and the recording come later.

    Window indices: 0 player 1, 1 player 2, 2 sampler C, 3 sampler D, 4 master, 5 master preview.
    Render thread unless said otherwise. Not copyable. */
class CoreRenderTree : private juce::MultiTimer
{
public:
    static constexpr int windowCount = 6;
    static constexpr int masterWindow = 4;
    static constexpr int masterPreviewWindow = 5;

    static constexpr int channelCount = 10;

    enum Timers
    {
        forcedFrameTimer = 0,
        ratioTimer = 1,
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
    /** One empty source per channel: opaque black for the decks, transparent for the pads. */
    virtual bool createPlaceholderSources();
    virtual bool createPlanes();
    virtual void setUpCameras();
    /** Starts timer 2: 100 ms later, on the message thread, the core becomes ready. */
    virtual void showWindowsSoon();
    /** Whether anything is on screen (or recording); the core renders nothing otherwise. */
    virtual bool updateWindows();
    /** Whether a frame must be rendered. */
    virtual bool update (bool force);
    /** Renders a frame in which nothing changed since the last one drawn in full (a timer's
        frame): its frame events run, the render textures keep their pictures and a window is
        drawn only when it lost its own (exposed, switched on, or resized since). Answers false,
        rendering nothing, when a plane's program or texture runs on the engine's clock: the
        frame must then be drawn in full. */
    virtual bool renderStillFrame();
    /** A native window moved, was resized or shown: the render windows take their new sizes. */
    virtual void layoutChanged();
    virtual void frameStarted (const Ogre::FrameEvent& event);
    virtual void frameEnded (const Ogre::FrameEvent&) {}
    virtual bool processMessage (const ControlMessage&) { return false; }
    virtual void applySyncClock (SyncClock*) {}
    virtual bool applySyncAudio (SyncAudio*) { return false; }
    /** Any thread (the plug-in's load thread, the render thread at its start). */
    virtual bool loadChannel (int, const juce::String&, bool, bool) { return true; }
    virtual bool isChannelFree (int channel) const;
    /** Message thread, when the core stops. */
    virtual void stopSources();
    /** Last step of the render thread: the windows and scenes go. */
    virtual void release();

    /** Message thread, from the host's native window components. */
    virtual void windowBoundsChanged (vice::NativeWindowHandle window, int x, int y, int width, int height);
    virtual void windowVisibilityChanged (vice::NativeWindowHandle window, bool visible);
    /** Message thread: "RatioMode" and "SamplerRatioMode" re-apply the planes' ratio modes at
        once (under the core lock, with a layout to follow); "RatioMode" also draws one more frame
        a second later (timer 1). Other keys are the core's. */
    virtual void settingChanged (const juce::String& key, const juce::String& value);

    /** Input routes of the mixer: -1 left, 0 through, 1 right. Nothing when the route is
        already set, unless forced. */
    void setInputRoute (int input, int route, bool force);
    int getInputRoute (int input) const;
    /** The channel's source texture on its plane's route, and that input's route again. */
    void bindChannel (int channel, bool keep);
    /** Whether the window is visible, big enough and on a monitor. */
    bool isWindowOnScreen (int index);
    /** Moves every native window to its rectangle and shows or hides it; only while timer 2
        runs, unless forced. Message thread. */
    void positionWindows (bool force);

    void setRecordingQuality (int) {}
    void setKeepAudio (bool) {}
    void setCaptureQuality (int quality);
    void setRecorderListener (RecorderListener* listener) { recorderListener = listener; }
    juce::String getRecordingAudioFormat() const { return "OGG"; }
    double getMasterAlpha() const { return masterAlpha; }

    /** Queries of the titlers, from other threads under the core lock. */
    bool isImageTitlerShown() const;
    bool isTextTitlerShown() const;
    juce::String getImageTitlerPath() const;
    juce::String getTextTitlerText() const;

    /** Replaces the text titler by one with the text (keeping the show request), or the image
        titler by one with the picture. Render thread. */
    TextTitler& setTextTitlerContent (const juce::String& text);
    ImageTitler& setImageTitlerPath (const juce::String& path);
    TextTitler* getTextTitler() const noexcept { return textTitler.get(); }
    ImageTitler* getImageTitler() const noexcept { return imageTitler.get(); }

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
    Modifier* getPlane (int index) const;
    Source* getChannelSource (int channel) const;
    Source* getPlaceholder (int channel) const;
    FxBox& getFxBox() const noexcept { return *fxBox; }
    int getRenderWindowCount() const;
    /** The order the render windows were made in. */
    const juce::Array<int>& getCreationOrder() const noexcept { return createdOrder; }
    juce::Rectangle<int> getWindowRectangle (int index) const;
    int getMasterOutputWidth() const noexcept { return masterOutputWidth; }
    int getMasterOutputHeight() const noexcept { return masterOutputHeight; }
    int getRatioMode() const noexcept { return ratioMode; }
    int getSamplerRatioMode() const noexcept { return samplerRatioMode; }
    double getProgress() const noexcept { return progress; }
    bool isTimerRunning (int timerId) const { return juce::MultiTimer::isTimerRunning (timerId); }
    /** The monitors the windows are checked against; read from JUCE on the message thread. */
    void refreshMonitors();
    juce::Array<juce::Rectangle<int>> getMonitors() const;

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
        std::unique_ptr<Modifier> plane;
        int route = 0;
    };

    /** A window's rectangle relative to its parent, written on the message thread and read on
        the render thread. */
    struct Rectangle
    {
        std::atomic<int> x { 0 }, y { 0 }, width { 0 }, height { 0 };
        juce::Rectangle<int> get() const { return { x.load(), y.load(), width.load(), height.load() }; }
        void set (juce::Rectangle<int> area) { x = area.getX(); y = area.getY(); width = area.getWidth(); height = area.getHeight(); }
    };

    struct Channel
    {
        Source* current = nullptr;
        std::unique_ptr<Source> placeholder;
        std::unique_ptr<Source> parked;
    };

    /** Notes, for each render window, whether it shows the picture it was last drawn with: it
        was drawn at its present size, and neither exposed nor switched on or off since. */
    class DrawnWindows;
    /** Whether a plane's picture changes with the engine's clock alone. */
    bool anyPlaneRunsOnClock() const;

    /** The plane the channel's texture goes to, and its route there. */
    Modifier* planeOfChannel (int channel, int& route) const;
    void applyRatioModes();
    /** The native window's rectangle relative to its parent and whether it is mapped, asked of
        the X server on the render thread's own connection. */
    bool queryNativeWindow (int index, juce::Rectangle<int>& area, bool& mapped);
    void showPlaceholder (int channel);

    Core* core;
    DataSourceRegistrar* registrar;
    Ogre::Root* root = nullptr;
    bool vsync = true;
    std::array<Window, windowCount> windows;
    /** Each native window's area, as its component last said (message thread), for the
        render thread's next layout. */
    std::array<Rectangle, windowCount> rectangles;
    /** Whether each window shows, as its native window component last said. */
    std::array<std::atomic<bool>, windowCount> visibleFlags;
    std::array<Channel, channelCount> channels;
    std::unique_ptr<Ogre::OverlaySystem> overlaySystem;
    std::unique_ptr<FxBox> fxBox;
    std::unique_ptr<Recorder> recorder;
    std::unique_ptr<ImageTitler> imageTitler;
    std::unique_ptr<TextTitler> textTitler;
    juce::Array<int> createdOrder;
    mutable juce::CriticalSection monitorsLock;
    juce::Array<juce::Rectangle<int>> monitors;
    void* xDisplay = nullptr;
    double progress = 0.5;
    std::atomic<int> ratioMode { 0 };
    std::atomic<int> samplerRatioMode { 0 };
    std::atomic<int> masterOutputWidth { 0 }, masterOutputHeight { 0 };
    Ogre::SceneManager* backgroundScene = nullptr;
    Ogre::Camera* backgroundCamera = nullptr;
    std::atomic<bool> renderRequest { false };
    std::atomic<bool> forcedFramesStopped { false };
    RecorderListener* recorderListener = nullptr;
    double masterAlpha = 1.0;
    std::unique_ptr<DrawnWindows> drawnWindows;

private:
    JUCE_DECLARE_NON_COPYABLE (CoreRenderTree)
};

} // namespace video

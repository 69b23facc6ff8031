#pragma once

#include "ControlMessage.h"
#include "CoreInterfaces.h"
#include "FxBox.h"

#include "rec/RecordingFileNaming.h"

#include "vice/HeavyWeightWindowComponent.h"

#include <OgreFrameListener.h>
#include <OgreTexture.h>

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

class BlockCache;
class Core;
class DataSourceRegistrar;
class FxBox;
class ImageTitler;
class MixerPlane;
class Modifier;
class Recorder;
class Source;
class TextTitler;

/** What the core draws: six output windows on the host's native windows, their scenes, cameras
    and viewports, the six planes that compose the picture, the ten source channels, the FX box,
    the two titlers and the recording of the master output, and what the control messages change
    in them.

    A channel (0 deck A, 1 deck B, 2 to 5 sampler C's pads, 6 to 9 sampler D's) shows its
    placeholder, or a real source; a real source it stops showing is parked, so that the next
    load of the same kind of media reuses it. Loads open their new source outside any lock and
    reach the channel as a `ChannelSource` message, between two frames. The channel owns its
    current source unless that is its placeholder or its parked source.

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

    /** Whether any native window was handed over. */
    bool hasWindowHandles() const;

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
    /** Hands the recording texture to a running recording. */
    virtual void frameEnded (const Ogre::FrameEvent& event);
    /** Carries out one control message; true when a frame is to be rendered (false for the
        source events, the recording settings, the preset stores and unknown kinds). Inside the
        core lock. */
    virtual bool processMessage (const ControlMessage& message);
    /** Every channel's source gets its media time from the clock. Inside the core lock. */
    virtual void applySyncClock (SyncClock* clock);
    /** The FX box takes the decks' audio levels; true when an effect on wants a frame. */
    virtual bool applySyncAudio (SyncAudio* audio);
    /** Makes (or reuses) the source for the address and posts it to the channel as a
        `ChannelSource` message; true when a new source was made and posted. An empty address
        shows the placeholder. The load flag goes to the source factory. Any thread (the
        plug-in's load thread while rendering, the render thread at its start): the new source
        is made and opened outside the core lock, which is taken only to change the channel's
        slots. */
    virtual bool loadChannel (int channel, const juce::String& uri, bool loadFlag, bool sampler);
    /** The source becomes the channel's; the one it replaces is deleted unless it is the
        placeholder or parked. A null source or a channel outside 0 to 9 does nothing. Render
        thread. */
    void showSourceInChannel (int channel, Source* source);
    /** A `ChannelSource` message's source: the channel takes over a source the message owns. */
    void showSourceInChannel (int channel, const juce::var& sourceArgument);
    /** An empty address shows the placeholder; any other a new, activated source for it. */
    void showChannelUri (int channel, const juce::String& uri, bool loadFlag);
    /** Whether the channel shows nothing but its placeholder. Inside the core lock. */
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
    /** The channel's source texture on its plane's route, and that input's route again; with
        keep, or when no recording runs, the preview is fitted to the recording. */
    void bindChannel (int channel, bool keep);
    /** Whether the window is visible, big enough and on a monitor. */
    bool isWindowOnScreen (int index);
    /** Moves every native window to its rectangle and shows or hides it; only while timer 2
        runs, unless forced. Message thread. */
    void positionWindows (bool force);

    /** Message thread ("VideoRecordingMode", "VideoRecordingKeepAudio", "VideoCaptureMode"); read
        by the render thread at the next recording start (the keep-audio flag also when a
        recording stops). */
    void setRecordingQuality (int quality) { recordingQuality = quality; }
    void setKeepAudio (bool keep) { keepAudio = keep; }
    void setCaptureQuality (int quality);
    int getRecordingQuality() const noexcept { return recordingQuality; }

    /** A recording starts only with a quality of 0 to 4, and not while one runs. Render thread. */
    void startRecording();
    void stopRecording();
    bool isNotRecording() const;
    /** The preview draws the master at the recording's size while one runs, else at its own. */
    void fitPreviewToRecording();
    /** Reads the recording frame the last frame began into the recorder (render thread). */
    void finishRecordingFrame();
    Recorder* getRecorder() const noexcept { return recorder.get(); }
    const rec::NamingDescriptor& getFileNameSettings() const noexcept { return fileNameSettings; }

    /** The host's recording information ("a;b;c;d"): its third element is the audio file
        (empty with fewer than three), and the information text is the rest, without every
        element equal to the audio file. */
    static juce::String audioFileOf (const juce::String& information);
    static juce::String informationTextOf (const juce::String& information, const juce::String& audioFile);
    void setRecorderListener (RecorderListener* listener) { recorderListener = listener; }
    juce::String getRecordingAudioFormat() const { return "OGG"; }
    double getMasterAlpha() const { return masterAlpha; }

    /** Queries of the titlers, from other threads under the core lock. */
    bool isImageTitlerShown() const;
    bool isTextTitlerShown() const;
    /** Whether a titler exists whose picture is there to show: the image loaded, the text
        drawn. */
    bool isImageTitlerReady() const;
    bool isTextTitlerReady() const;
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
    Source* getParkedSource (int channel) const;
    BlockCache* getFrameCache (int channel, int which) const;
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
        std::unique_ptr<BlockCache> frameCacheA, frameCacheB;
    };

    /** The plane that mixes four inputs (the master's transition, a sampler's pads); the tests
        make one that records what it is told. */
    virtual std::unique_ptr<MixerPlane> makeMixerPlane (const juce::String& name, int window);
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
    /** The channel slots' part of a load, inside the core lock: which source the load shows
        (the new one, a reused one or the placeholder), and the argument that carries it. */
    Source* chooseLoadedSource (int channel, const juce::String& uri, std::unique_ptr<Source>& made, juce::var& carrier);
    void deleteCurrent (Channel& slot);
    Modifier* samplerPlaneOf (int kind) const;
    void setSamplerPadKey (Modifier& plane, int pad, const ControlMessage& message);
    void sendSourceEvent (int channel, const juce::String& name, const ControlMessage& message, int valueCount);

    /** The effects the box selects from: the registrar's list of active effects. */
    class ActiveFxCatalogue : public FxCatalogue
    {
    public:
        explicit ActiveFxCatalogue (DataSourceRegistrar* source) : registrar (source) {}
        int getNumItems() const override;
        juce::String getShaderUri (int index) const override;

    private:
        DataSourceRegistrar* registrar;
    };

    Core* core;
    DataSourceRegistrar* registrar;
    ActiveFxCatalogue fxCatalogue;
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
    std::atomic<int> recordingQuality { -1 };
    std::atomic<bool> keepAudio { false };
    Ogre::TexturePtr recordingTexture;
    juce::String recordFolder, hostRecordingInformation;
    rec::NamingDescriptor fileNameSettings;
    std::unique_ptr<DrawnWindows> drawnWindows;

private:
    JUCE_DECLARE_NON_COPYABLE (CoreRenderTree)
};

} // namespace video

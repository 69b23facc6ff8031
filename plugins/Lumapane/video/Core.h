#pragma once

#include "ControlMessageQueue.h"
#include "CoreInterfaces.h"
#include "CoreRenderTree.h"
#include "DataSourceRegistrar.h"
#include "RenderSystem.h"
#include "ResourceArchive.h"

#include "vice/HeavyWeightWindowComponent.h"

#include <OgreFrameListener.h>

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <functional>
#include <map>
#include <memory>

namespace Ogre
{
class LogManager;
class Root;
} // namespace Ogre

namespace video
{

/** The renderer's front object. It owns the render tree, the data-source registrar and the
    embedded archive's holder, and runs the render thread "video::Core", the only thread that
    calls the engine: it makes the engine root and the render windows on the host's native
    windows, then renders at most 60 frames a second, and only when something changed. Other
    threads post control messages, which the render thread applies in batches between frames.

    The core lock (the resize locker's critical section) is held by the render thread around
    every engine step and by the host's native window components around every move or resize of
    a video window; never take it while holding JUCE's MessageManagerLock.

    Made, started, stopped and deleted on the message thread; `postMessage` and `setSource` from
    any thread. Not copyable. */
class Core : public Ogre::FrameListener,
             public juce::Thread,
             public vice::HeavyWeightWindowComponentResizeLocker
{
public:
    using TreeMaker = std::function<std::unique_ptr<CoreRenderTree> (Core&, DataSourceRegistrar&)>;

    static constexpr int slotCount = 10;

    /** A core whose registrar registers its lists in `registry` (none when null). */
    explicit Core (maquillage::DataSourceRegistry* registry = nullptr);
    /** A core whose render tree is made by `makeTree`. */
    explicit Core (const TreeMaker& makeTree, maquillage::DataSourceRegistry* registry = nullptr);
    ~Core() override;

    void addListener (CoreListener* listener);
    void setSyncAudio (SyncAudio* source) { syncAudio = source; }
    void setSyncClock (SyncClock* clock) { syncClock = clock; }
    void setRecorderListener (RecorderListener* listener);
    void setHostPeer (void* peer) { hostPeer = peer; }
    void* getHostPeer() const { return hostPeer; }

    /** Every plug-in setting comes here, and first goes on to the render tree. */
    void settingChanged (const juce::String& key, const juce::String& value);

    /** The six native windows the output goes to; before `start`. */
    virtual bool setWindowHandles (vice::NativeWindowHandle master, vice::NativeWindowHandle masterPreview,
                           vice::NativeWindowHandle player1, vice::NativeWindowHandle player2,
                           vice::NativeWindowHandle samplerC, vice::NativeWindowHandle samplerD);

    static juce::String renderSystemName (int index);

    void start();
    /** Stops the sources and the render thread (waiting up to 10 s) and empties both message
        queues. Returns at once when the thread never ran. */
    void stop();

    /** Copies the message into the queue and wakes the render thread. Any thread. */
    virtual void postMessage (const ControlMessage& message);

    /** Loads a channel while rendering, or keeps the source for the render start. */
    virtual bool setSource (int slot, const juce::String& address, std::int64_t trackId, bool hardwareDecoding,
                            bool sampler);
    void setTrackId (int slot, std::int64_t trackId);
    virtual bool isSlotFree (int slot) const;

    bool showTitlerText (bool show);
    bool showTitlerImage (bool show);
    bool isImageTitlerShown() const;
    bool isTextTitlerShown() const;
    juce::String getImageTitlerPath() const;
    juce::String getTextTitlerText() const;

    /** The installed render system's name while rendering, else empty. */
    juce::String getStatusText() const;
    /** The master window's last frames-per-second figure while rendering (the preview's when the
        master is not active), else 0. */
    double getFrameRate() const;
    double getMasterAlpha() const;
    juce::String getRecordingAudioFormat() const;
    int getTransitionIndex() const;
    int getSamplerMixerTypeIndex (int sampler) const;

    /** From the render tree: render every period from now on. */
    void requestRender();
    /** From the render tree's timer 2, message thread: the output is in place. */
    void setReady();

    bool isRendering() const noexcept { return rendering; }
    virtual bool isReady() const noexcept { return ready; }
    bool isLoopEntered() const noexcept { return loopEntered; }
    virtual bool isRenderOk() const noexcept { return renderOk; }
    bool isRenderingContinuously() const noexcept { return continuousRendering; }
    int getRenderSystemChoice() const noexcept { return renderSystem; }
    bool getVSync() const noexcept { return vsync; }
    bool areQueuesEmpty() const { return messages.isEmpty(); }

    CoreRenderTree& getRenderTree() const noexcept { return *renderTree; }
    DataSourceRegistrar& getRegistrar() const noexcept { return *registrar; }
    Ogre::Root* getEngineRoot() const noexcept { return root.get(); }

    /** Where the engine's log goes; by default it writes no file. Before `start`. */
    void setEngineLogFile (const juce::File& file) { engineLogFile = file; }

    /** The engine's compiled-program cache in the user's private temporary folder. */
    static juce::File getShaderCacheFile();

    // Ogre::FrameListener, render thread
    bool frameStarted (const Ogre::FrameEvent& event) override;
    bool frameRenderingQueued (const Ogre::FrameEvent&) override { return true; }
    bool frameEnded (const Ogre::FrameEvent& event) override;

    // vice::HeavyWeightWindowComponentResizeLocker, message thread
    void boundsChanged (vice::NativeWindowHandle window, int x, int y, int width, int height) override;
    void visibilityChanged (vice::NativeWindowHandle window, bool visible) override;
    bool canLock() override;

private:
    struct PendingSlot
    {
        bool pending = false;
        juce::String address;
        std::int64_t trackId = 0;
        bool hardwareDecoding = false;
        bool sampler = false;
    };

    struct AcceptedLoad
    {
        juce::String address;
        std::int64_t trackId = 0;
    };

    void run() override;
    bool createRoot();
    bool loadShaderCache();
    void saveShaderCache();
    bool initialUpdate();
    void applyPendingSlots();
    bool renderFirstFrame();
    bool renderOneFrameGuarded();
    void waitUntilReady();
    void renderFrames (int count);
    void renderLoop();
    void shutdownRenderer();
    bool processMessages();
    /** Runs the tree's layout when a window was resized; answers whether it was. */
    bool handleResize();

    juce::Array<CoreListener*> listeners;
    std::unique_ptr<DataSourceRegistrar> registrar;
    std::unique_ptr<CoreRenderTree> renderTree;
    ResourceArchiveFactory::Holder archiveHolder;
    std::unique_ptr<Ogre::LogManager> logManager;
    std::unique_ptr<Ogre::Root> root;
    SyncClock* syncClock = nullptr;
    SyncAudio* syncAudio = nullptr;
    void* hostPeer = nullptr;
    juce::File engineLogFile;

    mutable juce::CriticalSection slotLock;
    std::array<PendingSlot, slotCount> pendingSlots;
    std::map<int, AcceptedLoad> acceptedLoads;

    std::atomic<int> renderSystem { automaticRenderSystem };
    std::atomic<bool> vsync { true };
    ControlMessageQueue messages;
    std::atomic<bool> rendering { false };
    std::atomic<bool> ready { false };
    std::atomic<bool> loopEntered { false };
    std::atomic<bool> renderOk { true };
    std::atomic<bool> continuousRendering { false };
    /** Render thread: whether anything may have changed the picture since the last frame drawn
        in full, and whether the iteration's batch held a message. */
    bool pictureChanged = true;
    bool messagesCarriedOut = false;

    JUCE_DECLARE_NON_COPYABLE (Core)
};

} // namespace video

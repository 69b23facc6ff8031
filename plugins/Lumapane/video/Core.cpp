#include "Core.h"

#include "ThreadStop.h"
#include "VideoTextureManager.h"

#include "core/PrivateFolder.h"

#include <OgreDataStream.h>
#include <OgreGpuProgramManager.h>
#include <OgreLogManager.h>
#include <OgreRenderWindow.h>
#include <OgreRoot.h>

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <thread>

namespace video
{

namespace
{
constexpr double framePeriodMs = 1000.0 / 60.0;
constexpr int readyWaitStepMs = 200;
constexpr int readyWaitLimitMs = 60000;
constexpr int framesAfterReady = 60;

/** A stdio stream on a file opened without following a link in its place. */
FILE* openWithoutLinks (const juce::File& file, bool forWriting)
{
    const int flags = forWriting ? (O_WRONLY | O_CREAT | O_TRUNC) : O_RDONLY;
    const int descriptor = ::open (file.getFullPathName().toRawUTF8(), flags | O_NOFOLLOW | O_CLOEXEC, 0600);

    if (descriptor < 0)
        return nullptr;

    if (auto* stream = ::fdopen (descriptor, forWriting ? "wb" : "rb"))
        return stream;

    ::close (descriptor);
    return nullptr;
}
} // namespace

Core::Core (maquillage::DataSourceRegistry* registry)
    : Core ([] (Core& core, DataSourceRegistrar& registrar)
            { return std::make_unique<CoreRenderTree> (&core, &registrar); }, registry)
{
}

Core::Core (const TreeMaker& makeTree, maquillage::DataSourceRegistry* registry)
    : juce::Thread ("video::Core"),
      registrar (std::make_unique<DataSourceRegistrar> (*this, registry))
{
    renderTree = makeTree (*this, *registrar);
}

Core::~Core()
{
    stopAndJoin (*this);
    renderTree.reset();
    registrar.reset();
    messages.clear();
}

void Core::addListener (CoreListener* listener)
{
    if (listener != nullptr)
        listeners.add (listener);
}

void Core::setRecorderListener (RecorderListener* listener)
{
    renderTree->setRecorderListener (listener);
}

void Core::settingChanged (const juce::String& key, const juce::String& value)
{
    renderTree->settingChanged (key, value);

    if (key == "VSync")
        vsync = value == "Yes";
    else if (key == "RenderSystem")
    {
        if (const auto choice = renderSystemChoiceOf (value))
            renderSystem = *choice;
    }
    else if (key == "VideoRecordingMode")
        renderTree->setRecordingQuality (value.getIntValue());
    else if (key == "VideoRecordingKeepAudio")
        renderTree->setKeepAudio (value.getIntValue() != 0);
    else if (key == "VideoCaptureMode")
        renderTree->setCaptureQuality (value.getIntValue());
}

bool Core::setWindowHandles (vice::NativeWindowHandle master, vice::NativeWindowHandle masterPreview,
                             vice::NativeWindowHandle player1, vice::NativeWindowHandle player2,
                             vice::NativeWindowHandle samplerC, vice::NativeWindowHandle samplerD)
{
    renderTree->setWindowHandles (master, masterPreview, player1, player2, samplerC, samplerD);
    return true;
}

juce::String Core::renderSystemName (int index)
{
    return video::renderSystemName (index);
}

void Core::start()
{
    renderOk = true;
    // Each start waits for its own windows to be placed.
    ready = false;
    startThread (juce::Thread::Priority::high);
}

void Core::stop()
{
    renderTree->stopSources();
    stopAndJoin (*this);
    messages.clear();
}

void Core::postMessage (const ControlMessage& message)
{
    messages.post (message);
    notify();
}

bool Core::setSource (int slot, const juce::String& address, std::int64_t trackId, bool hardwareDecoding, bool sampler)
{
    if (! juce::isPositiveAndBelow (slot, slotCount))
        return false;

    const juce::ScopedLock guard (slotLock);

    if (rendering)
    {
        if (! renderTree->loadChannel (slot, address, hardwareDecoding, sampler))
            return false;

        acceptedLoads[slot] = { address, trackId };
        return true;
    }

    pendingSlots[(size_t) slot] = { true, address, trackId, hardwareDecoding, sampler };
    return true;
}

void Core::setTrackId (int slot, std::int64_t trackId)
{
    const juce::ScopedLock guard (slotLock);
    acceptedLoads[slot].trackId = trackId;
}

bool Core::isSlotFree (int slot) const
{
    const juce::ScopedLock guard (lock);
    return renderTree->isChannelFree (slot);
}

bool Core::showTitlerText (bool show)
{
    bool shown = false;

    {
        const juce::ScopedLock guard (lock);
        shown = show && renderTree->isTextTitlerReady();
    }

    // Appended without waking the render thread: the next period takes it.
    messages.post ({ ControlMessage::noTarget, ControlMessage::ShowTextTitler, shown });
    return shown;
}

bool Core::showTitlerImage (bool show)
{
    bool shown = false;

    {
        const juce::ScopedLock guard (lock);
        shown = show && renderTree->isImageTitlerReady();
    }

    postMessage ({ ControlMessage::noTarget, ControlMessage::ShowImageTitler, shown });
    return shown;
}

bool Core::isImageTitlerShown() const
{
    const juce::ScopedLock guard (lock);
    return renderTree->isImageTitlerShown();
}

bool Core::isTextTitlerShown() const
{
    const juce::ScopedLock guard (lock);
    return renderTree->isTextTitlerShown();
}

juce::String Core::getImageTitlerPath() const
{
    const juce::ScopedLock guard (lock);
    return renderTree->getImageTitlerPath();
}

juce::String Core::getTextTitlerText() const
{
    const juce::ScopedLock guard (lock);
    return renderTree->getTextTitlerText();
}

juce::String Core::getStatusText() const
{
    return rendering ? getInstalledRenderSystemName() : juce::String();
}

double Core::getFrameRate() const
{
    if (! rendering)
        return 0.0;

    const juce::ScopedLock guard (lock);

    for (const int index : { CoreRenderTree::masterWindow, CoreRenderTree::masterPreviewWindow })
        if (auto* window = renderTree->getRenderWindow (index); window != nullptr && window->isActive())
            return window->getStatistics().lastFPS;

    return 0.0;
}

double Core::getMasterAlpha() const
{
    return renderTree->getMasterAlpha();
}

juce::String Core::getRecordingAudioFormat() const
{
    return renderTree->getRecordingAudioFormat();
}

int Core::getTransitionIndex() const
{
    // Nothing selected means the first entry.
    return juce::jmax (0, registrar->getSelectedTransitionIndex());
}

int Core::getSamplerMixerTypeIndex (int sampler) const
{
    if (sampler == 0)
        return registrar->getSelectedIndex ("data://video/sampler1/mixerType");

    if (sampler == 1)
        return registrar->getSelectedIndex ("data://video/sampler2/mixerType");

    return -1;
}

void Core::requestRender()
{
    continuousRendering = true;
    renderTree->stopForcedFrames();
}

void Core::setReady()
{
    ready = true;
    notify();

    for (int i = listeners.size(); --i >= 0;)
        listeners.getUnchecked (i)->coreReady();
}

bool Core::frameStarted (const Ogre::FrameEvent& event)
{
    renderTree->frameStarted (event);
    return true;
}

bool Core::frameEnded (const Ogre::FrameEvent& event)
{
    renderTree->frameEnded (event);
    return true;
}

void Core::boundsChanged (vice::NativeWindowHandle window, int x, int y, int width, int height)
{
    renderTree->windowBoundsChanged (window, x, y, width, height);
}

void Core::visibilityChanged (vice::NativeWindowHandle window, bool visible)
{
    if (visible)
        resized = true;

    renderTree->windowVisibilityChanged (window, visible);
}

bool Core::canLock()
{
    return rendering && ready;
}

juce::File Core::getShaderCacheFile()
{
    const auto folder = core::getPrivateTemporaryFolder();

    if (folder == juce::File())
        return {};

    return folder.getChildFile (juce::String ("brelvox_shadercache_") + "32" + "_" + "shaderBundleID" + juce::String (8));
}

void Core::run()
{
    rendering = false;
    loopEntered = false;
    // Textures let go of from here on (the placeholders' among them) go at once.
    VideoTextureManager::getInstance().setRenderThread (std::this_thread::get_id());

    // Any step that fails (no GL, a shader that does not build, a window the engine cannot
    // use) ends the thread with the failure marked, so that the plug-in tells the user and the
    // audio goes on without video. A start without any window (a skin with none) is not one.
    bool setUp = false;

    try
    {
        setUp = createRoot() && renderTree->createRenderWindows() && renderTree->createScenes() && loadShaderCache()
                && renderTree->createPlaceholderSources() && initialUpdate();
    }
    catch (const std::exception&)
    {
        setUp = false;
    }

    if (! setUp)
    {
        if (renderTree->hasWindowHandles())
            renderOk = false;

        return;
    }

    renderTree->setUpCameras();
    rendering = true;
    applyPendingSlots();

    if (renderFirstFrame())
    {
        loopEntered = true;
        renderTree->showWindowsSoon();

        if (! threadShouldExit())
        {
            waitUntilReady();
            renderFrames (framesAfterReady);

            if (! threadShouldExit())
                renderLoop();
        }
    }
    else
    {
        renderOk = false;
    }

    shutdownRenderer();
    rendering = false;
    loopEntered = false;
}

bool Core::createRoot()
{
    // A root left by a set-up that failed last time goes first.
    root.reset();
    logManager.reset();

    try
    {
        logManager = std::make_unique<Ogre::LogManager>();

        if (engineLogFile != juce::File())
            logManager->createLog (engineLogFile.getFullPathName().toStdString(), true, false, false);
        else
            logManager->createLog ("zindovideo.log", true, false, true);

        root = std::make_unique<Ogre::Root> ("", "", "");
        renderTree->setEngineRoot (root.get());

        if (! renderTree->chooseRenderSystem (renderSystem, vsync))
            return false;

        loadImageCodecs (*root);
        root->addFrameListener (this);
        root->initialise (false, "OGRE Render Window");
        return root->getRenderSystem() != nullptr;
    }
    catch (const Ogre::Exception&)
    {
        return false;
    }
}

bool Core::loadShaderCache()
{
    auto& programs = Ogre::GpuProgramManager::getSingleton();

    if (programs.canGetCompiledShaderBuffer())
    {
        programs.setSaveMicrocodesToCache (true);
        const auto file = getShaderCacheFile();

        if (file.existsAsFile())
        {
            if (file.getSize() > 0)
                if (auto* stream = openWithoutLinks (file, false))
                    programs.loadMicrocodeCache (std::make_shared<Ogre::FileHandleDataStream> (stream));
        }
        else if (file != juce::File())
        {
            file.getParentDirectory().createDirectory();
        }
    }

    archiveHolder.registerArchive();
    return true;
}

void Core::saveShaderCache()
{
    auto* programs = Ogre::GpuProgramManager::getSingletonPtr();

    if (programs == nullptr || ! programs->canGetCompiledShaderBuffer())
        return;

    const auto file = getShaderCacheFile();

    if (file == juce::File())
        return;

    if (auto* stream = openWithoutLinks (file, true))
    {
        auto output = std::make_shared<Ogre::FileHandleDataStream> (stream, Ogre::DataStream::WRITE);
        programs->saveMicrocodeCache (output);
        output->close();
    }
}

bool Core::initialUpdate()
{
    const juce::ScopedLock guard (lock);

    if (! renderTree->createPlanes())
        return false;

    resized = false;
    renderTree->layoutChanged();
    resized = false;
    return true;
}

void Core::applyPendingSlots()
{
    const juce::ScopedLock guard (slotLock);

    for (int slot = 0; slot < slotCount; ++slot)
    {
        auto& pending = pendingSlots[(size_t) slot];

        if (! pending.pending)
            continue;

        if (renderTree->loadChannel (slot, pending.address, pending.hardwareDecoding, pending.sampler))
            acceptedLoads[slot] = { pending.address, pending.trackId };

        pending = {};
    }
}

bool Core::handleResize()
{
    if (! resized)
        return false;

    resized = false;
    renderTree->layoutChanged();
    resized = false;
    return true;
}

bool Core::renderFirstFrame()
{
    const juce::ScopedLock guard (lock);
    handleResize();
    return renderOneFrameGuarded();
}

bool Core::renderOneFrameGuarded()
{
    // A crash inside the engine stays a crash; what the engine reports is a failed frame.
    try
    {
        return root->renderOneFrame();
    }
    catch (const Ogre::Exception&)
    {
        return false;
    }
    catch (const std::exception&)
    {
        return false;
    }
}

void Core::waitUntilReady()
{
    int waited = 0;

    while (! ready && ! threadShouldExit() && waited <= readyWaitLimitMs)
    {
        wait (readyWaitStepMs);
        waited += readyWaitStepMs;
    }
}

void Core::renderFrames (int count)
{
    for (int i = 0; i < count && ! threadShouldExit(); ++i)
    {
        const juce::ScopedLock guard (lock);
        handleResize();
        VideoTextureManager::getInstance().releasePending();
        renderTree->updateWindows();

        try
        {
            root->renderOneFrame();
        }
        catch (const std::exception&)
        {
        }

        processMessages();
    }
}

void Core::renderLoop()
{
    double periodStart = juce::Time::getMillisecondCounterHiRes();
    double remaining = 0.0;
    // A resize is owed a frame until one is drawn.
    bool resizedSinceFrame = false;
    // A wake-up is owed a frame too, at the period's end. Unlike the tree's own render request
    // (its timers' redraws) it does not force the sources to upload their pictures again: what
    // woke the loop (a beat-clock value, many a second for each playing deck) brings no new
    // picture, and a source uploads a new one of its own accord.
    bool wokenSinceFrame = false;

    while (! threadShouldExit())
    {
        {
            const juce::ScopedLock guard (lock);

            if (remaining <= 0.0)
            {
                // A period starts where the last one ended: the wait's rounding up to whole
                // milliseconds and the short sleep after it would otherwise add up to a frame
                // every 18 ms or so. A loop that came much later than that (a long frame, a
                // stalled thread) starts afresh rather than catching up.
                const double now = juce::Time::getMillisecondCounterHiRes();
                const double lateness = now - (periodStart + framePeriodMs);
                periodStart = lateness >= 0.0 && lateness < framePeriodMs / 2.0 ? periodStart + framePeriodMs : now;
            }

            resizedSinceFrame = handleResize() || resizedSinceFrame;
            const bool wasResized = resizedSinceFrame;
            VideoTextureManager::getInstance().releasePending();
            const bool onScreen = renderTree->updateWindows();
            messagesCarriedOut = false;
            const bool changed = processMessages();
            // A message may change the picture without saying so.
            pictureChanged = pictureChanged || wasResized || changed || messagesCarriedOut;

            if (onScreen && (continuousRendering || wasResized || changed || wokenSinceFrame || renderTree->getRenderRequest()))
            {
                const bool requested = renderTree->getRenderRequest();

                if (syncClock != nullptr)
                    renderTree->applySyncClock (syncClock);

                const bool audioDriven = syncAudio != nullptr && renderTree->applySyncAudio (syncAudio);
                const bool due = renderTree->update (requested) || audioDriven;
                pictureChanged = pictureChanged || due;

                if ((due || wasResized || changed || wokenSinceFrame || renderTree->getRenderRequest()) && remaining <= 0.0)
                {
                    try
                    {
                        // A timer's frame while nothing changed since the last frame drawn in
                        // full: the windows keep their picture.
                        if (pictureChanged || ! renderTree->renderStillFrame())
                            root->renderOneFrame();

                        pictureChanged = false;
                    }
                    catch (const std::exception&)
                    {
                        pictureChanged = true;
                    }

                    renderTree->setRenderRequest (false);
                    resizedSinceFrame = false;
                    wokenSinceFrame = false;
                }
            }
        }

        const double left = framePeriodMs - (juce::Time::getMillisecondCounterHiRes() - periodStart);
        const double toWait = remaining > 0.0 ? remaining : left;
        const int waitMs = (int) std::ceil (toWait);

        if (waitMs > 0)
        {
            const double before = juce::Time::getMillisecondCounterHiRes();

            if (wait (waitMs))
            {
                remaining = toWait - (juce::Time::getMillisecondCounterHiRes() - before);
                wokenSinceFrame = true;
                continue;
            }
        }

        remaining = 0.0;
        juce::Thread::sleep (1);
    }
}

bool Core::processMessages()
{
    // What the engine reports while a message is carried out (a resource made twice) fails that
    // message alone; let out, it would end the render thread with nothing shown or told.
    return messages.drain ([this] (const ControlMessage& message)
    {
        messagesCarriedOut = true;

        try
        {
            return renderTree->processMessage (message);
        }
        catch (const Ogre::Exception&)
        {
            return false;
        }
        catch (const std::exception&)
        {
            return false;
        }
    });
}

void Core::shutdownRenderer()
{
    VideoTextureManager::getInstance().releasePending();
    // Sources that queued messages still own go while the engine they made textures in lives.
    messages.clear();
    renderTree->release();
    archiveHolder.unregisterArchive();

    if (root != nullptr)
    {
        saveShaderCache();
        root->removeFrameListener (this);
        root.reset();
    }

    logManager.reset();
    clearInstalledRenderSystemName();
}

} // namespace video

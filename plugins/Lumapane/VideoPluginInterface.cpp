#include "VideoPluginInterface.h"

#include "ImageExtractor.h"
#include "MappingPresets.h"

#include "pluginsdk/BoundaryText.h"
#include "pluginsdk/DeckNumbers.h"
#include "pluginsdk/PluginShell.h"
#include "trace/Traces.h"
#include "velqa/core/plugin/PluginSettingsManager.h"
#include "video/ControlMessage.h"
#include "video/ThreadStop.h"

#include <algorithm>
#include <pthread.h>
#include <utility>

namespace lumapanecore
{

namespace
{
using video::ControlMessage;

constexpr int coreStartTimer = 0;
constexpr int coreStartPeriodMs = 1000;

/** Video channel of a deck bit: decks A and B, the first pad of each sampler; -1 for the rest. */
int channelOfDeckBit (int deckBit)
{
    return pluginsdk::videoChannelOfDeckBit (deckBit);
}

// Attached first to last, and detached in the opposite order.
const char* const windowIds[] = { "videoSamplerD", "videoSamplerC", "videoPlayer2",
                                  "videoPlayer1", "videoMasterPreview", "videoMaster" };
} // namespace

//==============================================================================
VideoPluginInterface::VideoPluginInterface (CoreMaker makeCore)
    : juce::Thread ("VideoPluginLoadThread"),
      warningClock ([] { return juce::Time::getMillisecondCounterHiRes() / 1000.0; }),
      coreMaker (std::move (makeCore))
{
    for (const auto& text : midiMappingPresetTexts())
        midiPresets.add ({ text.data(), (int) text.size() });

    for (const auto& text : keyboardMappingPresetTexts())
        keyboardPresets.add ({ text.data(), (int) text.size() });

    createGates();

    // The lowest priority JUCE has: loads wait behind everything the user sees.
    startThread (juce::Thread::Priority::background);
}

VideoPluginInterface::~VideoPluginInterface()
{
    deleteAutoFades();
    stopTimer (coreStartTimer);
    stopTimer (recordingNoticeTimer);
    stopTimer (fullscreenWatchTimer);
    stopLoading();
    shutdownCore (true, true);
    shell = nullptr;
    pluginsdk::PluginInterface::setPluginShell (nullptr);

    for (auto& description : customSettings)
        description = nullptr;
}

//==============================================================================
pluginsdk::ByteText VideoPluginInterface::getVersion()
{
    return "0.1";
}

double VideoPluginInterface::getChannelMediaTime (int channel)
{
    return shell != nullptr ? shell->getChannelMediaTime (channel) : -1.0;
}

double VideoPluginInterface::getAudioEnvelopeLevel (int which)
{
    return shell != nullptr ? shell->getAudioEnvelopeLevel (which) : 0.0;
}

void VideoPluginInterface::setPluginShell (pluginsdk::PluginShell* newShell)
{
    pluginsdk::PluginInterface::setPluginShell (newShell);
    shell = newShell;

    if (shell == nullptr)
        return;

    customSettings[0] = new pluginsdk::CustomSettingComponentDescription (0, 0);

    startMonitorCount = lastMonitorCount = shell->getMonitorCount();

    if (core == nullptr)
    {
        core = coreMaker != nullptr ? coreMaker() : std::make_unique<video::Core> (shell->getDataSourceRegistry());

        if (core != nullptr)
        {
            core->addListener (this);
            core->setSyncAudio (this);
            core->setSyncClock (this);
            core->setRecorderListener (this);

            listenToDataSource ("data://video/titler/image", true);
            listenToDataSource ("data://video/titler/text", true);
            listenToDataSource ("data://video/titler/text/fontFamily", false);
            listenToDataSource ("data://video/titler/text/fontStyle", false);
            listenToDataSource ("data://video/fx", true);
            catalogues = std::make_unique<VideoCatalogues> (core->getRegistrar(), VideoCatalogues::Host::of (*shell));
            bindTitlerPresets();
        }
    }

    customSettings[1] = new pluginsdk::CustomSettingComponentDescription (juce::String(), 1);
    customSettings[2] = new pluginsdk::CustomSettingComponentDescription (juce::String(), 2);
}

void VideoPluginInterface::listenToDataSource (const juce::String& uri, bool notifyNow)
{
    listenedSources.add ({ uri, notifyNow });
}

void VideoPluginInterface::stopListeningToDataSources()
{
    listenedSources.clear();
}

void VideoPluginInterface::removeDataSourceEntry (const juce::String& uri, int index)
{
    if (core == nullptr)
        return;

    if (auto* list = core->getRegistrar().getList (uri); list != nullptr && juce::isPositiveAndBelow (index, list->getNumItems()))
        list->removeItem (index, true);
}

void VideoPluginInterface::selectDataSourceEntry (const juce::String& uri, int index, bool select)
{
    if (core == nullptr)
        return;

    // The list tells its listeners (the skin's selector, the registrar, this object) only when
    // the selection changes: an entry selected again or an unselected one deselected is no news.
    if (auto* list = core->getRegistrar().getList (uri); list != nullptr && juce::isPositiveAndBelow (index, list->getNumItems()))
        list->setSelected (index, select, true);
}

bool VideoPluginInterface::usesModule (pluginsdk::WideText name)
{
    static const juce::StringArray modules { "Mixer", "Fx", "Player", "SamplePlayer", "Recorder" };
    return modules.contains (pluginsdk::boundaryText (name));
}

juce::AudioFormat** VideoPluginInterface::getAudioFormats (int* count)
{
    if (count != nullptr)
        *count = 0;

    return nullptr;
}

bool VideoPluginInterface::ownsAudioFormat (juce::AudioFormat*)
{
    return false;
}

bool VideoPluginInterface::isDeckVideoLinked (int deckNumber)
{
    return deckLocked[deckNumber == 1 ? 0 : 1];
}

pluginsdk::ByteText VideoPluginInterface::getStatusText()
{
    statusText = core != nullptr ? core->getStatusText() : juce::String();
    return statusText.toRawUTF8();
}

double VideoPluginInterface::getFrameRate()
{
    return core != nullptr && core->isRendering() ? core->getFrameRate() : 0.0;
}

void VideoPluginInterface::displaysChanged()
{
    if (shell == nullptr)
        return;

    const int count = shell->getMonitorCount();

    if (count == lastMonitorCount)
        return;

    lastMonitorCount = count;

    if (count > startMonitorCount)
        shell->showMessageBox (2, "You plugged a monitor",
                               "You plugged a new monitor. Please restart Zindo to use it as video output.", "OK");
}

int VideoPluginInterface::getHotSamplingMode()
{
    return hotSamplingMode;
}

juce::String* VideoPluginInterface::createString (juce::String* result, pluginsdk::WideText text)
{
    if (result != nullptr)
        *result = pluginsdk::boundaryText (text);

    return result;
}

void VideoPluginInterface::setAutoCrossfadeTime (double milliseconds)
{
    autoCrossfadeTime = milliseconds;
}


bool VideoPluginInterface::areVolumeFadersLinked()
{
    return volumeFadersLinked;
}

bool VideoPluginInterface::isCrossfaderLinked()
{
    return crossfadersLinked;
}

void VideoPluginInterface::leaveFullscreen()
{
    // The script's toggle goes from fullscreen to hidden and from hidden to windowed.
    if (guiReady && shell != nullptr && shell->evaluateScriptCondition ("isFullscreen('videoMasterWindow');", 0))
    {
        runScript ("toggleFullscreenHidden('videoMasterWindow');");
        runScript ("toggleFullscreenHidden('videoMasterWindow');");
    }
}

juce::Image* VideoPluginInterface::extractArtwork (juce::Image* result, const juce::String& path, double position)
{
    if (result == nullptr)
        return result;

    auto* currentShell = shell;
    ImageExtractor extractor ([currentShell] (int width, int height)
    {
        if (currentShell != nullptr)
            return currentShell->createImage (juce::Image::RGB, width, height, true, 1);

        return juce::Image (juce::Image::RGB, width, height, true, juce::SoftwareImageType());
    });

    *result = extractor.extract (path, position);
    return result;
}

bool VideoPluginInterface::acceptsAnalysis (const juce::String*)
{
    return true;
}

void VideoPluginInterface::analyse (juce::String, pluginsdk::AnalysisProgress* task, std::intptr_t, float progress)
{
    if (task != nullptr)
        task->setProgress (progress, true);
}

juce::Array<pluginsdk::MappingPresetText> VideoPluginInterface::getMidiMappingPresets()
{
    return midiPresets;
}

juce::Array<pluginsdk::MappingPresetText> VideoPluginInterface::getKeyboardMappingPresets()
{
    return keyboardPresets;
}

void VideoPluginInterface::crossfaderChanged (float) {}

void VideoPluginInterface::channelFaderChanged (int, float) {}

void VideoPluginInterface::miniFxChanged (int, int, bool, double, double) {}

void VideoPluginInterface::mainWindowActivated()
{
    runScript ("hideIfMonoScreenFullscreen('videoMasterWindow');");
}

void VideoPluginInterface::deckTrackLoaded (int deckIndex, std::int64_t trackId)
{
    if (! juce::isPositiveAndBelow (deckIndex, channelCount))
        return;

    channels[(size_t) deckIndex].trackId = trackId;

    if (core != nullptr)
        core->setTrackId (deckIndex, trackId);
}

//==============================================================================
void VideoPluginInterface::activate()
{
    guiReady = true;
    runPendingHooks();
    bindDeviceLists();
    showVideoPreviews (storedInteger (playerDisplayStateSetting, displayVideo));
    publishLogic (connectExternalDisplayControl, getLogicControl (connectExternalDisplayControl));

    for (const auto* devices : { "data://video/devicesA", "data://video/devicesB" })
        if (! std::any_of (listenedSources.begin(), listenedSources.end(),
                           [devices] (const ListenedSource& source) { return source.uri == devices; }))
            listenToDataSource (devices, false);

    configureAndStartCore();
    runPendingVideoOnlyLoading();
    publishLogic (imagePresetUnsavedControl, getLogicControl (imagePresetUnsavedControl));
    publishLogic (textPresetUnsavedControl, getLogicControl (textPresetUnsavedControl));
}

void VideoPluginInterface::configureAndStartCore()
{
    if (! guiReady || core == nullptr || shell == nullptr)
        return;

    core->setHostPeer (shell->getFocusedPeer());
    core->settingChanged ("VSync", "Yes");
    core->settingChanged ("RenderSystem", renderSystem);
    core->settingChanged ("RatioMode", juce::String (getOutputRatioMode()));
    core->settingChanged ("SamplerRatioMode", juce::String (getSamplerRatioMode()));

    // The windows tell the core of their moves and resizes, under its lock.
    void* const windowListener = static_cast<vice::HeavyWeightWindowComponentResizeLocker*> (core.get());
    std::array<vice::NativeWindowHandle, 6> handles {};

    for (size_t i = 0; i < handles.size(); ++i)
        handles[i] = (vice::NativeWindowHandle) reinterpret_cast<std::uintptr_t> (
            shell->attachNativeWindow (windowIds[i], windowListener));

    // Attached samplers first, handed over master first.
    core->setWindowHandles (handles[5], handles[4], handles[3], handles[2], handles[1], handles[0]);
    core->start();
    startTimer (coreStartTimer, coreStartPeriodMs);
    masterVolume = core->getMasterAlpha();
}

void VideoPluginInterface::deactivate()
{
    guiReady = false;
    shutdownCore (false, true);
}

void VideoPluginInterface::stopEngine()
{
    shutdownCore (false, false);
}

void VideoPluginInterface::shutdownCore (bool destroy, bool quiet)
{
    if (core == nullptr)
        return;

    if (core->isThreadRunning())
        core->stop();

    if (guiReady && shell != nullptr)
    {
        void* const windowListener = static_cast<vice::HeavyWeightWindowComponentResizeLocker*> (core.get());

        for (int i = (int) std::size (windowIds); --i >= 0;)
            shell->detachNativeWindow (windowIds[i], windowListener);
    }

    if (destroy)
    {
        stopListeningToDataSources();
        releaseTitlerPresets();
        releaseDeviceLists();
        catalogues.reset();
        core.reset();
    }

    if (! quiet)
        publishEngineStarted (false);
}

void VideoPluginInterface::publishEngineStarted (bool started)
{
    if (shell != nullptr)
        shell->publishControlLogic (ownFamily, ownInstance, videoEngineStartedControl, started);
}

void VideoPluginInterface::coreReady()
{
    // It publishes a control: the render tree's timer brings it here, never the render thread.
    JUCE_ASSERT_MESSAGE_THREAD

    stopTimer (coreStartTimer);
    publishEngineStarted (true);

    if (auto* peer = shell != nullptr ? shell->getFocusedPeer() : nullptr)
    {
        peer->repaint (peer->getBounds().withZeroOrigin());

        // The windows re-place themselves on the peer's notifications; they must not take them
        // for the user's moves.
        guiReady = false;
        peer->handleMovedOrResized();
        guiReady = true;
    }
}

void VideoPluginInterface::timerCallback (int timerId)
{
    if (timerId == recordingNoticeTimer)
    {
        // Stopped before the box opens: one switch, one notice.
        stopTimer (recordingNoticeTimer);

        if (shell != nullptr)
            shell->showMessageBox (3, "Audio recording preferences", "In order to record video, audio recording format has been changed.",
                                   "OK");
        return;
    }

    if (timerId == fullscreenWatchTimer)
    {
        if (! getLogicControl (connectExternalDisplayControl))
        {
            stopTimer (fullscreenWatchTimer);
            publishLogic (connectExternalDisplayControl, false);
        }

        return;
    }

    if (timerId != coreStartTimer)
        return;

    if (core != nullptr && core->isReady())
    {
        stopTimer (coreStartTimer);
        leaveFullscreen();

        // The native windows may have taken the focus from the main window; a window that
        // still has it keeps it as it is (grabbing it again would take it from the text field
        // the user is typing in).
        if (auto* peer = shell != nullptr ? shell->getFocusedPeer() : nullptr; peer != nullptr && ! peer->isFocused())
            peer->grabFocus();
    }
    else if (core != nullptr && ! core->isRenderOk())
    {
        stopTimer (coreStartTimer);

        if (shell != nullptr)
            shell->reportVideoDriverError();
    }
}

//==============================================================================
void VideoPluginInterface::postToSelf (int code, juce::int64 payload)
{
    {
        const juce::ScopedLock guard (selfPostLock);
        selfPosts.emplace_back (code, payload);
    }

    triggerAsyncUpdate();
}

void VideoPluginInterface::handleAsyncUpdate()
{
    for (;;)
    {
        std::pair<int, juce::int64> next;

        {
            const juce::ScopedLock guard (selfPostLock);

            if (selfPosts.empty())
                return;

            next = selfPosts.front();
            selfPosts.pop_front();
        }

        handleMessage (PluginMessage (next.first, next.second));
    }
}

void VideoPluginInterface::handleMessage (const juce::Message& message)
{
    const auto* pluginMessage = dynamic_cast<const PluginMessage*> (&message);

    if (pluginMessage == nullptr)
        return;

    switch (pluginMessage->code)
    {
        case removeTextPresetMessage:
            removeDataSourceEntry ("data://video/titler/text", (int) pluginMessage->payload);
            break;

        case removeImagePresetMessage:
            removeDataSourceEntry ("data://video/titler/image", (int) pluginMessage->payload);
            break;

        case loadRefusedMessage:
            if (juce::isPositiveAndBelow (pluginMessage->payload, (juce::int64) channelCount))
            {
                auto& channel = channels[(size_t) pluginMessage->payload];
                channel.mediaPath = {};
                channel.trackId = 0;
            }
            break;

        default:
            if (juce::isPositiveAndBelow (pluginMessage->code, (int) removeTextPresetMessage))
                handleRecorderReport (pluginMessage->code, pluginMessage->payload);
            break;
    }
}

void VideoPluginInterface::handleRecorderReport (int code, juce::int64 payload)
{
    const auto setRecordingChangeable = [this] (bool changeable)
    {
        if (settingsManager != nullptr)
            static_cast<settings::SettingsManager*> (settingsManager)->setPropertyEnabled (recordVideoSetting, changeable);
    };

    switch (code)
    {
        case recordingStartedMessage:
            setRecordingChangeable (false);
            missedFramesUntold = 0;
            runScript ("hideRecordWarningMessage();");
            break;

        case recordingStoppedMessage:
            setRecordingChangeable (true);

            // The recording's last count stands, however soon after the last warning it came.
            if (missedFramesUntold > 0)
                showMissedFramesWarning (std::exchange (missedFramesUntold, 0));

            runScript ("showMuxerProgress(0.0);");
            break;

        case framesMissedMessage:
        {
            const auto now = warningClock();

            // At most one warning a second, and none in the first second of a recording.
            if (now - lastWarningTime < 1.0)
            {
                missedFramesUntold = (int) payload;
                break;
            }

            lastWarningTime = now;
            missedFramesUntold = 0;
            showMissedFramesWarning ((int) payload);
            break;
        }

        case muxingStartedMessage:
            runScript ("showMuxerProgress(0.0);");
            break;

        case muxingProgressMessage:
            runScript ("showMuxerProgress(" + juce::String ((double) payload / 1000.0, 3) + ");");
            break;

        case muxingFinishedMessage:
            runScript ("hideMuxerProgress();");
            break;

        case recordingFilesReadyMessage:
        {
            juce::String files;

            {
                const juce::ScopedLock guard (loadLock);
                files = recordingFiles;
            }

            if (shell != nullptr)
                shell->setRecordFileName (files.toRawUTF8());

            break;
        }

        default:
            break;
    }
}

void VideoPluginInterface::showMissedFramesWarning (int count)
{
    runScript ("showRecordWarningMessage('Video encoder missed " + juce::String (count)
               + " frames. Click here to reduce video encoder quality, and restart recording.');");
}

void VideoPluginInterface::recordingStarted (const video::VideoRecordDetails&)
{
    postToSelf (recordingStartedMessage, 0);
}

void VideoPluginInterface::recordingStopped()
{
    postToSelf (recordingStoppedMessage, 0);
}

void VideoPluginInterface::framesMissed (int count)
{
    postToSelf (framesMissedMessage, count);
}

void VideoPluginInterface::muxingStarted()
{
    postToSelf (muxingStartedMessage, 0);
}

void VideoPluginInterface::muxingProgress (double fraction)
{
    postToSelf (muxingProgressMessage, (juce::int64) (fraction * 1000.0));
}

void VideoPluginInterface::muxingFinished()
{
    postToSelf (muxingFinishedMessage, 0);
}

void VideoPluginInterface::recordingFilesReady (const juce::String& files)
{
    {
        const juce::ScopedLock guard (loadLock);
        recordingFiles = files;
    }

    postToSelf (recordingFilesReadyMessage, 0);
}

//==============================================================================
void VideoPluginInterface::queueChannelLoad (int channel, const juce::String& path, std::int64_t trackId)
{
    queueLoad ({ channel, path, trackId, hardwareAcceleration, channel >= 2 });
}

void VideoPluginInterface::queueLoad (LoadJob job)
{
    {
        const juce::ScopedLock guard (loadLock);
        loadQueue.push_back (std::move (job));
    }

    notify();
}

void VideoPluginInterface::run()
{
    // JUCE's name is too long for the system's 15 characters.
    pthread_setname_np (pthread_self(), loadThreadSystemName);

    while (! threadShouldExit())
    {
        LoadJob job;
        bool found = false;

        {
            const juce::ScopedLock guard (loadLock);

            if (! loadQueue.empty())
            {
                job = std::move (loadQueue.front());
                loadQueue.pop_front();
                found = true;
            }

            loadInProgress = found;
        }

        if (found)
        {
            // The queue lock is free while the core loads: the message thread keeps queueing.
            auto* target = core.get();
            const bool accepted = target != nullptr
                               && target->setSource (job.channel, job.path, job.trackId, job.hardwareDecoding, job.sampler);

            if (! accepted)
                postToSelf (loadRefusedMessage, job.channel);

            continue;
        }

        wait (-1);
    }
}

void VideoPluginInterface::stopLoading()
{
    // A load in the core's hands is not cut short: it is waited for.
    video::stopAndJoin (*this);
}

//==============================================================================
void VideoPluginInterface::post (const ControlMessage& message)
{
    if (core != nullptr)
        core->postMessage (message);
}

bool VideoPluginInterface::samplerTarget (int sampler, int slot, int firstKind, int& target, int& kind)
{
    if (pluginsdk::videoChannelOfPad (pluginsdk::sampler::first, slot) < 0)
        return false;

    target = slot - pluginsdk::sampler::firstVideoSlot;
    kind = firstKind + (sampler == pluginsdk::sampler::second ? 1 : 0);
    return true;
}

void VideoPluginInterface::onDeckCuePointChanged (int deckBit, double time, bool flag)
{
    if (const int channel = channelOfDeckBit (deckBit); channel >= 0)
        post ({ channel, ControlMessage::CuePositionChanged, time, flag ? 1 : 0 });
}

void VideoPluginInterface::onDeckCueLoopChanged (int deckBit, int index, double inTime, double outTime, bool flag)
{
    if (const int channel = channelOfDeckBit (deckBit); channel >= 0)
        post ({ channel, ControlMessage::LocatorPositionChanged, index, inTime, outTime, flag ? 1 : 0 });
}

void VideoPluginInterface::onDeckLoopStarted (int deckBit, bool active, double inTime, double outTime)
{
    if (const int channel = channelOfDeckBit (deckBit); channel >= 0)
        post ({ channel, ControlMessage::LoopStarted, active, inTime, outTime });
}

void VideoPluginInterface::onDeckLoopEnded (int deckBit, bool active, double inTime, double outTime)
{
    if (const int channel = channelOfDeckBit (deckBit); channel >= 0)
        post ({ channel, ControlMessage::LoopStopped, active, inTime, outTime });
}

void VideoPluginInterface::onDeckLoopChanged (int deckBit, bool active, double inTime, double outTime)
{
    if (const int channel = channelOfDeckBit (deckBit); channel >= 0)
        post ({ channel, ControlMessage::LoopChanged, active, inTime, outTime });
}

void VideoPluginInterface::onBeatClockTick (std::uint8_t deckBit, double barShare, double phraseShare, bool isMaster)
{
    if (const int channel = channelOfDeckBit (deckBit); channel >= 0)
        post ({ channel, ControlMessage::FxSyncValues, barShare / 100.0, phraseShare / 100.0, isMaster });
}

void VideoPluginInterface::onSamplerLoopStarted (int sampler, int slot, bool active, double inTime, double outTime)
{
    int target = 0, kind = 0;

    if (samplerTarget (sampler, slot, ControlMessage::SamplerCPadLoopStarted, target, kind))
        post ({ target, kind, active, inTime, outTime });
}

void VideoPluginInterface::onSamplerLoopEnded (int sampler, int slot, bool active, double inTime, double outTime)
{
    int target = 0, kind = 0;

    if (samplerTarget (sampler, slot, ControlMessage::SamplerCPadLoopStopped, target, kind))
        post ({ target, kind, active, inTime, outTime });
}

void VideoPluginInterface::onSamplerLoopChanged (int sampler, int slot, bool active, double inTime, double outTime)
{
    int target = 0, kind = 0;

    if (samplerTarget (sampler, slot, ControlMessage::SamplerCPadLoopChanged, target, kind))
        post ({ target, kind, active, inTime, outTime });
}

void VideoPluginInterface::onSamplerPlaybackStateChanged (int sampler, int slot, bool value)
{
    int target = 0, kind = 0;

    if (samplerTarget (sampler, slot, ControlMessage::SamplerCPadShown, target, kind))
        post ({ target, kind, value });
}

void VideoPluginInterface::onSamplerMuteChanged (int sampler, int slot, bool muted)
{
    int target = 0, kind = 0;

    if (samplerTarget (sampler, slot, ControlMessage::SamplerCPadHidden, target, kind))
        post ({ target, kind, muted });
}

void VideoPluginInterface::onSamplerVolumeChanged (int sampler, int slot, float volume)
{
    int target = 0, kind = 0;

    if (samplerTarget (sampler, slot, ControlMessage::SamplerCPadAlpha, target, kind))
        post ({ target, kind, (double) volume });
}

void VideoPluginInterface::onSamplerKeyerChanged (int sampler, int slot, juce::Colour colour, int mode, float first,
                                                  float second)
{
    int target = 0, kind = 0;

    if (samplerTarget (sampler, slot, ControlMessage::SamplerCPadKey, target, kind))
        post ({ target, kind, mode, (juce::int64) colour.getARGB(), (double) first, (double) second });
}

void VideoPluginInterface::samplerSlotTrackInfo (int sampler, int slot, pluginsdk::WideText path)
{
    const int channel = pluginsdk::videoChannelOfPad (sampler == pluginsdk::sampler::second ? pluginsdk::sampler::second
                                                                                             : pluginsdk::sampler::first,
                                                      slot);
    if (channel < 0)
        return;

    const auto text = pluginsdk::boundaryText (path);
    channels[(size_t) channel].mediaPath = text;
    channels[(size_t) channel].sampler = true;

    if (text.isNotEmpty())
        queueChannelLoad (channel, text, 0);
}

void VideoPluginInterface::onRecordingStateChanged (bool recording)
{
    if (recording && getRecordingQuality() >= 0)
    {
        recordingWithVideo = true;
        lastWarningTime = warningClock();
        post ({ -1, ControlMessage::StartRecording });
        return;
    }

    if (recordingWithVideo)
        runScript ("showMuxerProgress(0.0);");

    recordingWithVideo = false;
    post ({ -1, ControlMessage::StopRecording });
}

void VideoPluginInterface::onRecordFolderChanged (juce::String folder)
{
    post ({ -1, ControlMessage::RecordFolder, folder });
}

void VideoPluginInterface::onRecordFileNameChanged (juce::String name)
{
    post ({ -1, ControlMessage::RecordFileName, name });
}

void VideoPluginInterface::onRecordInfoChanged (juce::String info)
{
    post ({ -1, ControlMessage::RecordInfo, info });
}

void VideoPluginInterface::fxInputChanged (int input, int channel)
{
    // The unit by its index, and the mixer channel it takes its input from (or the master).
    post ({ pluginsdk::fxUnitIndexOf (channel), ControlMessage::FxUnitTarget, input });
}

} // namespace lumapanecore

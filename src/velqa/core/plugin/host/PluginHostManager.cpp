#include "velqa/core/plugin/host/PluginHostManager.h"

#include <malloc.h>

#include "control/MappingSet.h"

#include "core/StandInLog.h"
#include "settings/SettingsManager.h"
#include "stuff/Questions.h"
#include "trace/Traces.h"
#include "velqa/core/audio/AudioIO.h"
#include "velqa/engine/main/DJMixerAudioProcessor.h"
#include "velqa/engine/main/SamplerAudioProcessor.h"
#include "velqa/engine/main/SessionAudioProcessor.h"
#include "velqa/engine/media/CachedAudioReader.h"
#include "velqa/engine/media/ExtendedAudioFormatReader.h"
#include "velqa/engine/media/MediaFormatManager.h"
#include "velqa/engine/media/MediaSource.h"
#include "velqa/engine/main/Recorder.h"
#include "velqa/engine/player/Player.h"
#include "velqa/engine/player/PlayerAudioProcessor.h"
#include "velqa/engine/player/PreviewPlayer.h"
#include "velqa/engine/sampler/SamplePlayer.h"
#include "velqa/ui/desk/SessionComponent.h"
#include "velqa/ui/settings/BrelvoxSettingsProvider.h"

#include <thread>
#include <vector>

namespace velqa
{

namespace
{
/** The beat clock of a deck's or a sampler's engine, or null. */
BeatClock* deckClock (Player& player)
{
    auto* engine = player.getAudioProcessor();
    return engine != nullptr ? engine->getBeatClock() : nullptr;
}

BeatClock* samplerClock (int sampler)
{
    auto* engine = getSamplerAudioProcessor (sampler);
    return engine != nullptr ? engine->getBeatClock() : nullptr;
}
} // namespace

namespace
{
using Keys = BrelvoxSettingsProvider;

/** Runs the change while no audio device block is inside the engine. */
void withAudioHeldOff (const std::function<void()>& change)
{
    if (auto* audio = AudioIO::getInstanceWithoutCreating())
        audio->callWithAudioPaused (change);
    else
        change();
}

/** The reader that decodes a deck's media. The deck reads through wrappers of its own (the
    read-ahead, the copy in memory), which carry no format name; the decoder carries the name of
    the format that made it. */
const juce::AudioFormatReader* decoderOf (const juce::AudioFormatReader* reader)
{
    if (auto* extended = dynamic_cast<const ExtendedAudioFormatReader*> (reader); extended != nullptr && extended->getSourceReader() != nullptr)
        reader = extended->getSourceReader();
    if (auto* cached = dynamic_cast<const CachedAudioReader*> (reader); cached != nullptr && cached->getSource() != nullptr)
        reader = cached->getSource();
    return reader;
}

bool readBool (settings::SettingsManager& store, int key, bool fallback)
{
    if (! store.hasProperty (key))
        return fallback;
    const auto& value = store.getProperty (key);
    return value.isBool() ? value.getBool() : fallback;
}
} // namespace

//==============================================================================
class PluginHostManager::AudioQuery
{
public:
    explicit AudioQuery (const PluginHostManager& manager) noexcept : owner (manager)
    {
        // Sequentially consistent with the clearing below: either the clearer sees this query
        // inside, or this query sees the cleared pointer.
        owner.queriesInside.fetch_add (1);
        host = owner.connectedHost.load();
    }
    ~AudioQuery() { owner.queriesInside.fetch_sub (1); }

    PluginShellHost* host = nullptr;

private:
    const PluginHostManager& owner;
};

//==============================================================================
PluginHostManager::PluginHostManager (settings::SettingsManager& programSettings, ProgramLinks programLinks,
                                      control::ControlCenter* centre, maquillage::LayoutManager* layoutManager)
    : store (programSettings), links (std::move (programLinks)), controlCenter (centre), layout (layoutManager)
{
    displaySetup = describeDisplays();
}

PluginHostManager::~PluginHostManager()
{
    cancelPendingUpdate();
    stopTimer();

    while (! loaders.empty())
        unloadNow (loaders.begin()->first, true);
}

void PluginHostManager::setActivatedPlugin (const juce::File& pluginFile)
{
    activatedPlugin = pluginFile;
}

void PluginHostManager::loadActivatedPlugin()
{
    if (activatedPlugin.existsAsFile() && readBool (store, Keys::activateVideo, false))
        loadPlugin (activatedPlugin.getFullPathName(), true);
}

juce::String PluginHostManager::keyFor (const juce::String& path)
{
    return path.startsWithChar ('/') ? path.fromLastOccurrenceOf ("/", false, false) : path;
}

//==============================================================================
void PluginHostManager::loadPlugin (const juce::String& path, bool applyPatches)
{
    const auto key = keyFor (path);
    if (loaders.count (key) != 0)
        return;

    auto loader = std::make_unique<PluginLoader> (path, controlCenter, layout);
    auto* host = loader->getHostObject();

    if (host == nullptr)
    {
        const bool fileFound = loader->getLibrary() != nullptr && loader->getLibrary()->wasFileFound();
        loader.reset();
        if (fileFound)
            request (switchVideoOff);
    }
    else
    {
        trace::trace ("Plug-in manager", "loaded " + key);
        host->setPluginPath (key);
        host->setProgramSettings (&store);
        auto& entry = loaders[key];
        entry = std::move (loader);
        followLoadedPlugins();

        if (isStarted())
        {
            connectPlugin (*host);
            rebuildAliases (true);
            // Before the main window shows, the skin's parts the patches go into are not there
            // yet: the patches then go in when it shows (componentVisibilityChanged).
            if (applyPatches && links.applyGuiPatches != nullptr && isTopComponentShowing())
            {
                links.applyGuiPatches (*host);
                entry->setPatchesApplied (true);
            }
            host->refreshModuleConnections();
        }
    }

    if (links.pluginLoadedChanged != nullptr)
        links.pluginLoadedChanged (! loaders.empty());
}

void PluginHostManager::unloadPlugin (const juce::String& path)
{
    const auto found = loaders.find (keyFor (path));
    if (found == loaders.end())
        return;

    pendingLoader = found->second.get();
    request (confirmUnload);
}

void PluginHostManager::startPlugins()
{
    setActive (true);

    for (auto& [key, loader] : loaders)
    {
        auto* host = loader->getHostObject();
        if (host == nullptr || host->isConnected())
            continue;

        // A pending step (an unload's pass, say) runs before the plug-in connects.
        if (isUpdatePending())
        {
            if (juce::MessageManager::getInstance()->isThisTheMessageThread())
                handleUpdateNowIfNeeded();
            else
                while (isUpdatePending())
                    juce::Thread::sleep (100);
        }

        connectPlugin (*host);
        rebuildAliases (true);
        host->refreshModuleConnections();
    }
}

// The teardown's steps say themselves in the start-up log, as the program's other singletons do.
void PluginHostManager::stopPlugins()
{
    core::logStandInCall ("velqa::PluginManager::stopPlugins");
    deactivateAndDisconnect();
}

void PluginHostManager::deactivateAndDisconnect()
{
    setActive (false);
    disconnectPlugins (false);
}

void PluginHostManager::disconnectPlugins (bool keepGates)
{
    for (auto& [key, loader] : loaders)
        if (auto* host = loader->getHostObject(); host != nullptr && host->isConnected())
            disconnectPlugin (*loader, keepGates);
}

void PluginHostManager::unloadPlugins (bool quitting)
{
    core::logStandInCall ("velqa::PluginManager::unloadPlugins " + juce::String (quitting ? "true" : "false"));

    while (! loaders.empty())
        unloadNow (loaders.begin()->first, quitting);
}

bool PluginHostManager::isLoaded (const juce::String& path) const
{
    return loaders.count (path) != 0;
}

PluginLoader* PluginHostManager::getLoader (const juce::String& key) const
{
    const auto found = loaders.find (key);
    return found != loaders.end() ? found->second.get() : nullptr;
}

PluginSettingsManager* PluginHostManager::getPluginSettingsManager (const juce::String& path) const
{
    auto* loader = getLoader (path);
    auto* host = loader != nullptr ? loader->getHostObject() : nullptr;
    return host != nullptr ? host->getPluginSettingsManager() : nullptr;
}

juce::String PluginHostManager::getFrameRateText (const juce::String& path) const
{
    auto* loader = getLoader (path);
    auto* host = loader != nullptr ? loader->getHostObject() : nullptr;
    if (host == nullptr || host->getPluginObject() == nullptr)
        return {};
    return juce::String (host->getPluginObject()->getFrameRate(), 1) + " fps";
}

//==============================================================================
void PluginHostManager::connectPlugin (PluginShellHost& host)
{
    auto* plugin = host.getPluginObject();

    // 1. The modules the plug-in uses.
    connectModules (host);

    // 2. The plug-in's settings, from the program's store.
    if (store.hasProperty (Keys::pluginSettingsBlob) && store.getProperty (Keys::pluginSettingsBlob).isString())
    {
        const bool older = host.loadSettingsText (store.getProperty (Keys::pluginSettingsBlob).getString());
        // An older form is written back in the current one at once, so that it is read once.
        if (older)
            store.setProperty (Keys::pluginSettingsBlob, settings::PropertyValue (host.getSettingsText()));
    }
    else
    {
        host.loadSettingsText ({});
    }

    // 3. Its audio formats.
    const auto formats = host.getAudioFormats();
    if (auto* manager = MediaFormatManager::getInstanceWithoutCreating())
        for (auto* format : formats)
            manager->addFormat (format);

    // 4 and 5. Its controls, under the Video family on the control centre, and on the desk.
    host.registerControls();
    if (links.registerControllable != nullptr)
        links.registerControllable (host);

    // 6 and 7. Its controller presets; the MIDI mappings resolve theirs again.
    if (plugin != nullptr)
    {
        plugin->getMidiMappingPresets();
        plugin->getKeyboardMappingPresets();
    }
    if (links.registerPresets != nullptr)
        links.registerPresets (host);
    if (links.reresolveMidiPresets != nullptr)
        links.reresolveMidiPresets();

    // 8 and 9. The FX tweak depth, then connected.
    host.setFxTweakDepth (readBool (store, Keys::fxTweakDepth, true));
    host.setConnected (true, false);
    publishConnectedHost (&host);

    // 10. The stored controller mappings, now that the plug-in's controls exist.
    if (links.restoreControllerMappings != nullptr)
        links.restoreControllerMappings();

    // 11 and 12. The artwork extractor; the plug-in's id in the controller mappings.
    if (links.addArtworkExtractor != nullptr)
        links.addArtworkExtractor (host);
    pluginId = host.getPluginPath().hashCode();

    // 13.
    if (plugin != nullptr)
        plugin->resetWindowSettings();

    trace::trace ("Plug-in manager", "connected " + host.getPluginPath());
}

void PluginHostManager::connectModules (PluginShellHost& host)
{
    auto* session = getSessionAudioProcessor();

    if (host.usesModule ("Mixer"))
    {
        if (auto* mixer = getDJMixerAudioProcessor())
        {
            host.setMixer (mixer);
            for (int channel = 0; channel < 4; ++channel)
                host.setChannelFader (channel, mixer->getChannelFader (channel + 1));
        }
    }

    if (host.usesModule ("Fx"))
        for (int unit = 0; unit < (session != nullptr ? getNumMiniFx() : 0); ++unit)
            if (auto* fx = getMiniFx (unit))
                host.setMiniFxUnit (unit, fx);

    // The deck, slot and recorder events reach the plug-in through the host object's relay.
    // Removed before being added, so that a renewed connection hears each event once.
    auto& relay = host.getEventRelay();

    if (host.usesModule ("Player"))
        for (int deck = 0; deck < getPlayerCount(); ++deck)
            if (auto* player = getPlayer (deck))
            {
                player->removeListener (&relay);
                player->addListener (&relay);
                if (auto* clock = deckClock (*player))
                {
                    clock->removeListener (&relay);
                    clock->addListener (&relay);
                }
            }

    if (host.usesModule ("SamplePlayer"))
    {
        for (int sampler = 0; sampler < getSamplerCount(); ++sampler)
            if (auto* clock = samplerClock (sampler))
            {
                clock->removeListener (&relay);
                clock->addListener (&relay);
            }

        for (int sampler = 0; sampler < getSamplerCount(); ++sampler)
            for (int slot = 0; slot < getSamplerSlotCount (sampler); ++slot)
                if (auto* pad = getSamplePlayer (sampler, slot))
                {
                    pad->removeListener (&relay);
                    pad->addListener (&relay);
                }

        if (auto* plugin = host.getPluginObject())
            plugin->setSamplersShown (! readBool (store, Keys::playerCEnabled, false),
                                      ! readBool (store, Keys::playerDEnabled, false));
    }

    if (host.usesModule ("Recorder"))
        if (auto* recorder = Recorder::getInstance())
        {
            recorder->removeListener (&relay);
            recorder->addListener (&relay);
        }
}

void PluginHostManager::disconnectModules (PluginShellHost& host)
{
    auto& relay = host.getEventRelay();

    for (int deck = 0; deck < getPlayerCount(); ++deck)
        if (auto* player = getPlayer (deck))
        {
            player->removeListener (&relay);
            if (auto* clock = deckClock (*player))
                clock->removeListener (&relay);
        }

    for (int sampler = 0; sampler < getSamplerCount(); ++sampler)
        if (auto* clock = samplerClock (sampler))
            clock->removeListener (&relay);

    for (int sampler = 0; sampler < getSamplerCount(); ++sampler)
        for (int slot = 0; slot < getSamplerSlotCount (sampler); ++slot)
            if (auto* pad = getSamplePlayer (sampler, slot))
                pad->removeListener (&relay);

    if (auto* recorder = Recorder::getInstance())
        recorder->removeListener (&relay);

    if (host.usesModule ("Fx"))
        for (int unit = 0; unit < 2; ++unit)
            host.setMiniFxUnit (unit, nullptr);

    if (host.usesModule ("Mixer"))
    {
        host.setMixer (nullptr);
        for (int channel = 0; channel < 4; ++channel)
            host.setChannelFader (channel, nullptr);
    }
}

void PluginHostManager::disconnectPlugin (PluginLoader& loader, bool keepGates)
{
    auto& host = *loader.getHostObject();
    auto* plugin = host.getPluginObject();

    // The audio path lets go of the host object before anything of it goes.
    if (getConnectedHost() == &host)
        publishConnectedHost (nullptr);

    if (plugin != nullptr)
        plugin->stopEngine();
    if (links.removeArtworkExtractor != nullptr)
        links.removeArtworkExtractor (host);

    savePluginSettings (host);
    disconnectModules (host);

    const auto formats = host.getAudioFormats();
    if (auto* manager = MediaFormatManager::getInstanceWithoutCreating())
        for (auto* format : formats)
            manager->removeFormat (format);

    if (links.unregisterControllable != nullptr)
        links.unregisterControllable (host);
    host.removeControls();
    if (links.unregisterPresets != nullptr)
        links.unregisterPresets (host);

    const bool quitting = links.isQuitting != nullptr && links.isQuitting();
    if (! quitting && links.removeGuiPatches != nullptr)
    {
        links.removeGuiPatches (host);
        loader.setPatchesApplied (false);
    }

    host.setConnected (false, keepGates);
    rebuildAliases (false);
}

void PluginHostManager::savePluginSettings (PluginShellHost& host)
{
    store.setProperty (Keys::pluginSettingsBlob, settings::PropertyValue (host.getSettingsText()));
    if (links.saveSkinSettings != nullptr)
        links.saveSkinSettings();
}

void PluginHostManager::rebuildAliases (bool refreshControllerMappings)
{
    aliases = links.rebindAliases != nullptr ? links.rebindAliases() : nullptr;

    if (refreshControllerMappings)
        request (refreshMappings);

    for (auto& [key, loader] : loaders)
        if (auto* host = loader->getHostObject(); host != nullptr && host->getPluginObject() != nullptr)
            host->getPluginObject()->setAliasTranslator (aliases);
}

//==============================================================================
void PluginHostManager::publishConnectedHost (PluginShellHost* host)
{
    withAudioHeldOff ([this, host] { connectedHost.store (host); });

    // A query that read the old pointer before the store may still be inside it.
    while (queriesInside.load() != 0)
        std::this_thread::yield();
}

void PluginHostManager::deleteLoader (std::unique_ptr<PluginLoader> loader)
{
    if (loader != nullptr && getConnectedHost() == loader->getHostObject())
        publishConnectedHost (nullptr);

    withAudioHeldOff ([&loader] { loader.reset(); });
}

void PluginHostManager::unloadNow (const juce::String& key, bool keepGates)
{
    const auto found = loaders.find (key);
    if (found == loaders.end())
        return;

    for (auto& [otherKey, other] : loaders)
        if (auto* host = other->getHostObject(); host != nullptr && host->getPluginObject() != nullptr)
            host->getPluginObject()->stopLoading();

    bool unloadFailed = false;
    if (auto* host = found->second->getHostObject(); host != nullptr && host->isConnected())
    {
        if (auto* preview = getPreviewPlayer())
            preview->unload();
        unloadFailed = ! unloadOwnedMedia (*host);
        disconnectPlugin (*found->second, keepGates);
    }

    auto loader = std::move (found->second);
    loaders.erase (found);
    followLoadedPlugins();
    if (pendingLoader == loader.get())
        pendingLoader = nullptr;

    // A deck that kept a track of the plug-in's may still read it: the library stays.
    if (unloadFailed)
    {
        if (getConnectedHost() == loader->getHostObject())
            publishConnectedHost (nullptr);
        loader.release();
    }
    else
    {
        deleteLoader (std::move (loader));
    }

    if (links.pluginLoadedChanged != nullptr)
        links.pluginLoadedChanged (! loaders.empty());
}

bool PluginHostManager::ownsMediaOf (PluginShellHost& host, const juce::AudioFormatReader* reader)
{
    const auto* decoder = decoderOf (reader);
    if (decoder == nullptr)
        return false;

    // A decoder names the format that made it; the plug-in's formats are found by that name.
    for (auto* format : host.getAudioFormats())
        if (format != nullptr && format->getFormatName() == decoder->getFormatName() && host.ownsAudioFormat (format))
            return true;

    return false;
}

bool PluginHostManager::unloadOwnedMedia (PluginShellHost& host)
{
    for (int deck = 0; deck < getPlayerCount(); ++deck)
        if (auto* player = getPlayer (deck))
            if (auto* media = player->getMediaSource(); media != nullptr && ownsMediaOf (host, media->getReader()))
                if (! player->unloadTrack())
                    return false;

    for (int sampler = 0; sampler < getSamplerCount(); ++sampler)
        for (int slot = 0; slot < getSamplerSlotCount (sampler); ++slot)
            if (auto* pad = getSamplePlayer (sampler, slot))
                if (auto* media = pad->getMediaSource(); media != nullptr && ownsMediaOf (host, media->getReader()))
                    if (! pad->unloadTrack (nullptr))
                        return false;

    return true;
}

bool PluginHostManager::isVideoInUse (PluginShellHost& host)
{
    for (int deck = 0; deck < std::max (getPlayerCount(), 2); ++deck)
        if (host.isDeckVideoInUse (1 << deck))
            return true;

    for (int deck = 0; deck < getPlayerCount(); ++deck)
        if (auto* player = getPlayer (deck))
            if (auto* media = player->getMediaSource(); media != nullptr && ownsMediaOf (host, media->getReader()))
                return true;

    for (int sampler = 0; sampler < getSamplerCount(); ++sampler)
        for (int slot = 0; slot < getSamplerSlotCount (sampler); ++slot)
            if (auto* pad = getSamplePlayer (sampler, slot))
                if (auto* media = pad->getMediaSource(); media != nullptr && ownsMediaOf (host, media->getReader()))
                    return true;

    return false;
}

//==============================================================================
void PluginHostManager::request (int operation)
{
    pendingOperation = operation;
    triggerAsyncUpdate();
}

void PluginHostManager::setActivateVideo (bool on)
{
    store.setProperty (Keys::activateVideo, settings::PropertyValue (on));
}

void PluginHostManager::handleAsyncUpdate()
{
    const int operation = std::exchange (pendingOperation, noOperation);

    switch (operation)
    {
        case confirmUnload:
        {
            auto* loader = std::exchange (pendingLoader, nullptr);
            const bool stillLoaded = std::any_of (loaders.begin(), loaders.end(),
                                                  [loader] (const auto& entry) { return entry.second.get() == loader; });
            if (! stillLoaded)
                return;

            auto* host = loader->getHostObject();
            if (host == nullptr)
                return;

            const juce::String title = TRANS ("Unload video plugin");

            if (isVideoInUse (*host))
            {
                stuff::Question question;
                question.title = title;
                question.text = TRANS ("Unloading the video plugin will unload all video tracks.\nContinue?");
                question.buttons = { "ok", "cancel" };
                if (stuff::askQuestion (question) == 0)
                {
                    request (switchVideoOn);
                    return;
                }
            }

            if (links.stopTasks != nullptr)
                links.stopTasks();
            if (auto* preview = getPreviewPlayer())
                preview->unload();

            if (! unloadOwnedMedia (*host))
            {
                stuff::tellUser ({ title, TRANS ("Failed to unload tracks, plugin unload has been aborted."), {} });
                request (switchVideoOn);
                return;
            }

            pendingLoader = loader;
            request (passOnce);
            return;
        }

        case passOnce:
            request (deletePlugin);
            return;

        case deletePlugin:
        {
            auto* loader = std::exchange (pendingLoader, nullptr);
            const auto found = std::find_if (loaders.begin(), loaders.end(),
                                             [loader] (const auto& entry) { return entry.second.get() == loader; });
            if (found == loaders.end())
                return;

            for (auto& [key, other] : loaders)
                if (auto* host = other->getHostObject(); host != nullptr && host->getPluginObject() != nullptr)
                    host->getPluginObject()->stopLoading();

            if (auto* host = loader->getHostObject(); host != nullptr && host->isConnected())
                disconnectPlugin (*loader, false);

            const bool pageExisted = links.settingsPageExists != nullptr && links.settingsPageExists();
            if (pageExisted && links.performCommand != nullptr)
                links.performCommand ("Close Preferences");

            auto owned = std::move (found->second);
            const auto key = found->first;
            loaders.erase (found);
            followLoadedPlugins();
            deleteLoader (std::move (owned));
            // The plug-in's threads freed their frames and buffers into allocator arenas of
            // their own, which keep the pages when their threads end: they are handed back to
            // the system now, so that switching the video off gives its memory back.
            ::malloc_trim (0);
            trace::trace ("Plug-in manager", "unloaded " + key);

            if (pageExisted && links.performCommand != nullptr)
                links.performCommand ("Plugin Preferences");
            if (links.reattachControllerMappings != nullptr)
                links.reattachControllerMappings();
            else if (links.restoreControllerMappings != nullptr)
                links.restoreControllerMappings();
            if (links.pluginLoadedChanged != nullptr)
                links.pluginLoadedChanged (! loaders.empty());
            return;
        }

        case refreshMappings:
            if (links.pluginControlsChanged != nullptr)
                links.pluginControlsChanged (pluginId);
            if (links.reresolveMidiPresets != nullptr)
                links.reresolveMidiPresets();
            return;

        case switchVideoOn:
            setActivateVideo (true);
            return;

        case switchVideoOff:
            setActivateVideo (false);
            return;

        default:
            return;
    }
}

bool PluginHostManager::isTopComponentShowing() const
{
    auto* top = getTopComponent();
    return top != nullptr && top->isShowing();
}

void PluginHostManager::componentVisibilityChanged (juce::Component& component)
{
    if (component.isShowing())
        applyGuiPatches();
}

juce::String PluginHostManager::describeDisplays()
{
    juce::String text;
    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
        text << display.totalArea.toString() << ";";
    return text;
}

void PluginHostManager::followLoadedPlugins()
{
    if (loaders.empty())
    {
        stopTimer();
    }
    else if (! isTimerRunning())
    {
        displaySetup = describeDisplays();
        startTimer (1000);
    }
}

void PluginHostManager::timerCallback()
{
    auto now = describeDisplays();
    if (now != displaySetup)
    {
        displaySetup = std::move (now);
        displayChanged();
    }
}

void PluginHostManager::displayChanged()
{
    for (auto& [key, loader] : loaders)
        if (auto* host = loader->getHostObject(); host != nullptr && host->getPluginObject() != nullptr)
            host->getPluginObject()->displaysChanged();
}

//==============================================================================
bool PluginHostManager::setMixerGateCrossfader (float leftGain, float rightGain, float position, bool flag) ZINDO_REALTIME
{
    const AudioQuery query (*this);
    return query.host != nullptr && query.host->setMixerGateCrossfader (leftGain, rightGain, position, flag);
}

bool PluginHostManager::getMixerGateCrossfader (float& leftGain, float& rightGain) ZINDO_REALTIME
{
    const AudioQuery query (*this);
    return query.host != nullptr && query.host->getMixerGateCrossfader (leftGain, rightGain);
}

bool PluginHostManager::getChannelGateVolume (ChannelFaderWithVuMeterAudioProcessor* fader, float& value) ZINDO_REALTIME
{
    const AudioQuery query (*this);
    return query.host != nullptr && query.host->getChannelGateVolume (fader, value);
}

bool PluginHostManager::setChannelGateVolume (ChannelFaderWithVuMeterAudioProcessor* fader, float value) ZINDO_REALTIME
{
    const AudioQuery query (*this);
    return query.host != nullptr && query.host->setChannelGateVolume (fader, value);
}

void PluginHostManager::setChannelCrossfaderSide (int value, int channel)
{
    for (auto& [key, loader] : loaders)
        if (auto* host = loader->getHostObject(); host != nullptr && host->getPluginObject() != nullptr)
            host->getPluginObject()->setChannelCrossfaderSide (value, channel);
}

bool PluginHostManager::ownsAudioFormat (const juce::AudioFormat* format) const
{
    const AudioQuery query (*this);
    return query.host != nullptr && query.host->ownsAudioFormat (const_cast<juce::AudioFormat*> (format));
}

bool PluginHostManager::isVideoRecordingEnabled() const
{
    for (auto& [key, loader] : loaders)
        if (auto* host = loader->getHostObject(); host != nullptr && host->getPluginObject() != nullptr
                                                  && host->getPluginObject()->isVideoRecordingEnabled())
            return true;
    return false;
}

void PluginHostManager::applyGuiPatches()
{
    if (links.applyGuiPatches == nullptr)
        return;

    std::vector<PluginShellHost*> patched;
    for (auto& [key, loader] : loaders)
        if (auto* host = loader->getHostObject(); host != nullptr && host->isConnected() && ! loader->arePatchesApplied())
        {
            links.applyGuiPatches (*host);
            loader->setPatchesApplied (true);
            patched.push_back (host);
        }

    // The plug-ins' settings reach them once more, now that the skin parts they show are there.
    for (auto* host : patched)
        if (auto* settingsManager = host->getPluginSettingsManager())
            settingsManager->notifyAllSettings();
}

void PluginHostManager::removeGuiPatches()
{
    if (links.removeGuiPatches == nullptr)
        return;

    for (auto& [key, loader] : loaders)
        if (auto* host = loader->getHostObject(); host != nullptr && loader->arePatchesApplied())
        {
            links.removeGuiPatches (*host);
            loader->setPatchesApplied (false);
        }
}

int PluginHostManager::getHotSamplingMode() const
{
    for (auto& [key, loader] : loaders)
        if (auto* host = loader->getHostObject())
            return host->getHotSamplingMode();
    return 0;
}

void PluginHostManager::deckTrackInfo (int deckNumber, const juce::String& path, std::uint64_t trackId, bool replaced,
                                       bool hasLink)
{
    const auto text = path.toUTF16();
    for (auto& [key, loader] : loaders)
        if (auto* host = loader->getHostObject(); host != nullptr && host->getPluginObject() != nullptr)
            host->getPluginObject()->deckTrackInfo (deckNumber, reinterpret_cast<pluginsdk::WideText> (text.getAddress()),
                                                    static_cast<std::int64_t> (trackId), replaced, hasLink);
}

bool PluginHostManager::scanMidiMappings (control::EventMappingSet& set)
{
    for (auto& [key, loader] : loaders)
        if (auto* host = loader->getHostObject())
        {
            if (aliases == nullptr)
                return false;
            return host->scanVideoOnlyControls (*aliases, [&set] (const control::ControlAddress& address) {
                return set.countMappings (address) > 0;
            });
        }
    return false;
}

void PluginHostManager::setCrossfaderPosition (double position)
{
    for (auto& [key, loader] : loaders)
        if (auto* host = loader->getHostObject(); host != nullptr && host->getPluginObject() != nullptr)
            host->getPluginObject()->setCrossfaderPosition (position);
}

void PluginHostManager::setAutoCrossfadeTime (double milliseconds)
{
    for (auto& [key, loader] : loaders)
        if (auto* host = loader->getHostObject(); host != nullptr && host->getPluginObject() != nullptr)
            host->getPluginObject()->setAutoCrossfadeTime (milliseconds);
}

void PluginHostManager::mixerLayoutChanged (int decksCDVisible)
{
    // Only a plug-in whose patches are in the skin has a mixer layout to follow.
    for (auto& [key, loader] : loaders)
        if (auto* host = loader->getHostObject(); host != nullptr && host->getPluginObject() != nullptr && loader->arePatchesApplied())
            host->getPluginObject()->mixerLayoutChanged (decksCDVisible);
}

//==============================================================================
bool PluginHostManager::isCrossfaderLinked() const
{
    for (auto& [key, loader] : loaders)
        if (auto* host = loader->getHostObject())
            return host->getPluginObject() == nullptr || host->getPluginObject()->isCrossfaderLinked();
    return true;
}

bool PluginHostManager::areVolumeFadersLinked() const
{
    for (auto& [key, loader] : loaders)
        if (auto* host = loader->getHostObject())
            return host->getPluginObject() != nullptr && host->getPluginObject()->areVolumeFadersLinked();
    return true;
}

bool PluginHostManager::getControlOwner (std::uint8_t& family, std::uint8_t& instance) const
{
    for (auto& [key, loader] : loaders)
        if (auto* host = loader->getHostObject())
        {
            if (auto* plugin = host->getPluginObject())
            {
                juce::String name;
                plugin->getOwnerInfo (family, instance, name);
            }
            return true;
        }
    return false;
}

template <typename Answer>
bool PluginHostManager::firstTrue (Answer&& answer) const
{
    for (auto& [key, loader] : loaders)
        if (auto* host = loader->getHostObject(); host != nullptr && host->getPluginObject() != nullptr
                                                  && answer (*host, *host->getPluginObject()))
            return true;
    return false;
}

template <typename Answer>
bool PluginHostManager::eachWrites (Answer&& answer) const
{
    bool any = false;
    for (auto& [key, loader] : loaders)
        if (auto* host = loader->getHostObject(); host != nullptr && host->getPluginObject() != nullptr)
        {
            answer (*host, *host->getPluginObject());
            any = true;
        }
    return any;
}

bool PluginHostManager::setFxGateOn (int panel, bool on)
{
    return firstTrue ([&] (PluginShellHost&, pluginsdk::PluginInterface& plugin) { return plugin.setFxGateOn (panel, on); });
}

bool PluginHostManager::setFxGateFirstValue (int panel, double amount)
{
    return firstTrue ([&] (PluginShellHost&, pluginsdk::PluginInterface& plugin) { return plugin.setFxGateFirstValue (panel, amount); });
}

bool PluginHostManager::setFxGateSecondValue (int panel, double depth)
{
    return firstTrue ([&] (PluginShellHost&, pluginsdk::PluginInterface& plugin) { return plugin.setFxGateSecondValue (panel, depth); });
}

bool PluginHostManager::selectFxGateEffect (int panel, int itemId)
{
    return firstTrue ([&] (PluginShellHost& host, pluginsdk::PluginInterface&) { return host.setFxGateEffectFromPanel (panel, itemId); });
}

bool PluginHostManager::toggleFxGateEffect (int panel, int itemId)
{
    return firstTrue ([&] (PluginShellHost& host, pluginsdk::PluginInterface&) { return host.toggleFxGateEffectFromPanel (panel, itemId); });
}

bool PluginHostManager::getFxGateControlValue (int panel, int controlId, control::ControlValue& value)
{
    const auto kind = static_cast<std::uint8_t> (controlId);
    return firstTrue ([&] (PluginShellHost&, pluginsdk::PluginInterface& plugin) {
        return plugin.getFxGateControlValue (panel, &kind, &value);
    });
}

bool PluginHostManager::isFxGateOn (int panel)
{
    return firstTrue ([&] (PluginShellHost&, pluginsdk::PluginInterface& plugin) { return plugin.isFxGateOn (panel); });
}

bool PluginHostManager::getFxGateState (int panel, bool& on, int& selection, double& amount, double& depth)
{
    return firstTrue ([&] (PluginShellHost&, pluginsdk::PluginInterface& plugin) {
        return plugin.getFxGateState (panel, &on, &selection, &amount, &depth);
    });
}

bool PluginHostManager::getFxGateFirstValue (int panel, double& amount)
{
    return eachWrites ([&] (PluginShellHost&, pluginsdk::PluginInterface& plugin) { amount = plugin.getFxGateFirstValue (panel); });
}

bool PluginHostManager::getFxGateSecondValue (int panel, double& depth)
{
    return eachWrites ([&] (PluginShellHost&, pluginsdk::PluginInterface& plugin) { depth = plugin.getFxGateSecondValue (panel); });
}

bool PluginHostManager::getFxGateEffectPosition (int panel, int& selection)
{
    return eachWrites ([&] (PluginShellHost& host, pluginsdk::PluginInterface&) { selection = host.getFxGateEffectForPanel (panel); });
}

bool PluginHostManager::getFxGateActiveEffectPosition (int panel, int& value)
{
    return eachWrites ([&] (PluginShellHost& host, pluginsdk::PluginInterface&) { value = host.getFxGateActiveEffectForPanel (panel); });
}

void PluginHostManager::setFxTweakDepth (bool dual)
{
    for (auto& [key, loader] : loaders)
        if (auto* host = loader->getHostObject())
            host->setFxTweakDepth (dual);
}

//==============================================================================
void linkControlDesk (PluginHostManager::ProgramLinks& links, std::function<DeviceMapper*()> desk)
{
    links.registerControllable = [desk] (PluginShellHost& host) {
        if (auto* table = desk != nullptr ? desk() : nullptr)
            host.registerDevice (*table);
    };
    links.unregisterControllable = [desk] (PluginShellHost& host) {
        if (auto* table = desk != nullptr ? desk() : nullptr)
            host.unregisterDevice (*table);
    };
}

} // namespace velqa

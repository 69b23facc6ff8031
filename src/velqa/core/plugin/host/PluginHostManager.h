#pragma once

#include "core/Realtime.h"
#include "settings/SettingsListener.h"
#include "velqa/core/plugin/PluginManager.h"
#include "velqa/core/plugin/host/PluginLoader.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>

namespace settings
{
class SettingsManager;
}

namespace velqa
{

/** The program's registry of loaded video plug-ins, installed in place of the plain manager with
    PluginManager::setInstance.

    Loads a plug-in library by path (keyed by its file name when the path is absolute), connects
    its host object to the DJ mixer, mini effects, decks, samplers and recorder once the program
    has started, keeps its settings in "Plugin Settings Blob", and unloads it over three
    message-loop passes after the decks' video tracks are gone (asking the user first when a
    deck shows video). Everything runs on the message thread except the gate queries, which the
    DJ mixer and the channel faders ask on the audio thread.

    The audio path never sees the map of loaders: it reads one atomic pointer to the connected
    host object. The pointer is set once a plug-in is connected and cleared before it is
    disconnected; clearing waits until no audio-thread query is inside the host object, and the
    loader is deleted while the audio device's callback is held off. */
class PluginHostManager : public PluginManager,
                          private juce::AsyncUpdater,
                          private juce::Timer
{
public:
    /** The program's side of the steps the manager cannot take by itself (the control centre's
        and desk's registries, the controller lists, the artwork extractors, the preferences
        window, the collection input, the task owners). Each may be empty: its step then does
        nothing. Message thread. */
    struct ProgramLinks
    {
        /** Steps 4 and 5 of the connection: the plug-in object as controllable of the control
            centre and as the desk's Video controllable; and their undoing. */
        std::function<void (PluginShellHost&)> registerControllable, unregisterControllable;
        /** The plug-in's MIDI and keyboard mapping presets into the controller lists, and out. */
        std::function<void (PluginShellHost&)> registerPresets, unregisterPresets;
        /** The MIDI controller mappings resolve their presets again. */
        std::function<void()> reresolveMidiPresets;
        /** After a plug-in connected: the stored MIDI controller mappings and the keyboard
            mapping are restored. */
        std::function<void()> restoreControllerMappings;
        /** After a plug-in was unloaded: the controller bindings whose controller went with it
            are attached again (empty: restored as after a load). */
        std::function<void()> reattachControllerMappings;
        /** Every controller mapping learns that the plug-in's controls (its id) changed. */
        std::function<void (int pluginId)> pluginControlsChanged;
        std::function<void (PluginShellHost&)> addArtworkExtractor, removeArtworkExtractor;
        /** The program's alias registry, bound to the control centre again, and handed on to the
            skin's layout manager (null when there is none). */
        std::function<control::AliasTranslator*()> rebindAliases;
        /** The skin's patches of a plug-in: applied, removed; the skin's settings saved. */
        std::function<void (PluginShellHost&)> applyGuiPatches, removeGuiPatches;
        std::function<void()> saveSkinSettings;
        /** The collection input's "video plug-in loaded" flag. */
        std::function<void (bool loaded)> pluginLoadedChanged;
        /** Whether the plug-in's settings page exists, and an application command by name
            ("Close Preferences", "Plugin Preferences"). */
        std::function<bool()> settingsPageExists;
        std::function<void (const juce::String& command)> performCommand;
        /** Stops the asynchronous deck tasks and removes the task manager's jobs. */
        std::function<void()> stopTasks;
        /** Whether the program is quitting (the skin patches then stay). */
        std::function<bool()> isQuitting;
    };

    /** The program's settings store holds "Activate Video", "Plugin Settings Blob", "fx tweak
        depth" and the sampler lines. */
    explicit PluginHostManager (settings::SettingsManager& programSettings, ProgramLinks links = {},
                                control::ControlCenter* centre = nullptr,
                                maquillage::LayoutManager* layoutManager = nullptr);
    /** The video plug-in's file, which the program loads at its start when "Activate Video" is
        on (the Video settings group follows the setting's changes). */
    void setActivatedPlugin (const juce::File& pluginFile);
    /** Loads that plug-in when "Activate Video" is on and the file exists. */
    void loadActivatedPlugin();

    /** Unloads what is left at once, keeping the plug-in's gates. */
    ~PluginHostManager() override;

    /** The program's store the manager reads and writes; it must outlive the manager. */
    settings::SettingsManager& getSettingsStore() const noexcept { return store; }

    /** The key of a path: an absolute path (one that starts with "/") by its file name, any
        other by itself. */
    static juce::String keyFor (const juce::String& path);

    //==============================================================================
    /** Loads the plug-in unless one is loaded under the path's key; connects it at once when the
        program has started (applying its skin patches when asked, at once while the top component
        shows, else once it comes on screen). A file that exists but gives
        no plug-in switches "Activate Video" off. */
    void loadPlugin (const juce::String& path, bool applyPatches);
    /** Asks for the unload of the plug-in under that key; the three passes follow on the
        message loop. Nothing when none is loaded. */
    void unloadPlugin (const juce::String& path);

    void startPlugins() override;
    void stopPlugins() override;
    /** Disconnects every connected plug-in. */
    void disconnectPlugins (bool keepGates);
    /** Unloads every plug-in at once (the program ends). */
    void unloadPlugins (bool quitting) override;

    bool isLoaded (const juce::String& path) const override;
    bool isStarted() const noexcept { return isActive(); }
    PluginSettingsManager* getPluginSettingsManager (const juce::String& path) const;
    /** The plug-in's frame rate, "25.0 fps"; empty when not loaded or without plug-in object. */
    juce::String getFrameRateText (const juce::String& path) const;
    PluginLoader* getLoader (const juce::String& key) const;

    /** Binds the alias registry again and hands it to every plug-in; with refreshMappings the
        controller mappings learn of the change on the next message-loop pass. */
    void rebuildAliases (bool refreshMappings);
    /** Stores the plug-in's settings in "Plugin Settings Blob", then the skin's settings. */
    void savePluginSettings (PluginShellHost& host);

    /** The hash code of the last connected plug-in's key; -2 before any. */
    int getPluginId() const noexcept { return pluginId; }

    enum Operation
    {
        noOperation = 0,
        confirmUnload = 1,
        passOnce = 2,
        deletePlugin = 3,
        refreshMappings = 4,
        switchVideoOn = 5,
        switchVideoOff = 6
    };
    int getPendingOperation() const noexcept { return pendingOperation; }
    /** Runs the pending step now, as the next message-loop pass would (one pass only). */
    void runPendingStep() { handleUpdateNowIfNeeded(); }

    /** The connected host object the audio path reaches, or null. Any thread. */
    PluginShellHost* getConnectedHost() const noexcept { return connectedHost.load (std::memory_order_acquire); }

    //==============================================================================
    // The gates, asked by the DJ mixer and the channel faders (the audio thread included).
    bool setMixerGateCrossfader (float leftGain, float rightGain, float position, bool flag) ZINDO_REALTIME override;
    bool getMixerGateCrossfader (float& leftGain, float& rightGain) ZINDO_REALTIME override;
    bool getChannelGateVolume (ChannelFaderWithVuMeterAudioProcessor* fader, float& value) ZINDO_REALTIME override;
    bool setChannelGateVolume (ChannelFaderWithVuMeterAudioProcessor* fader, float value) ZINDO_REALTIME override;
    void setChannelCrossfaderSide (int value, int channel) override;

    bool ownsAudioFormat (const juce::AudioFormat* format) const override;
    bool isVideoRecordingEnabled() const override;

    /** The skin patches of every connected plug-in whose patches are not applied; and out of
        the skin again (the skin reloads). */
    void applyGuiPatches() override;
    void removeGuiPatches() override;
    /** The first loaded plug-in's hot-sampling mode; 0 without a plug-in, -1 when its host
        object holds no plug-in object. */
    int getHotSamplingMode() const override;
    void deckTrackInfo (int deckNumber, const juce::String& path, std::uint64_t trackId, bool replaced,
                        bool hasLink) override;
    void setCrossfaderPosition (double position) override;
    void mixerLayoutChanged (int decksCDVisible) override;
    /** The automatic crossfade's duration, for every loaded plug-in. */
    void setAutoCrossfadeTime (double milliseconds);
    /** Asks the first loader with a host object, with the aliases last handed to the plug-ins. */
    bool scanMidiMappings (control::EventMappingSet& set) override;

    /** The first loader with a host object answers; without a plug-in object the crossfader is
        linked and the volume faders are not, without any loader both are linked. */
    bool isCrossfaderLinked() const override;
    bool areVolumeFadersLinked() const override;
    /** The first loaded plug-in object's control owner; true whenever a loader has a host
        object (the outputs are then written only when it holds a plug-in object). */
    bool getControlOwner (std::uint8_t& family, std::uint8_t& instance) const override;

    // The FX panels' gates: the setters and state queries stop at the first plug-in that
    // answers true; the value getters let every plug-in write its answer and say whether one did.
    bool setFxGateOn (int panel, bool on) override;
    bool setFxGateFirstValue (int panel, double amount) override;
    bool setFxGateSecondValue (int panel, double depth) override;
    /** The panel's effect number (from 1, wrapping around the unit's effects), counted among
        the selectable entries of the mini-effect names. */
    bool selectFxGateEffect (int panel, int itemId) override;
    bool toggleFxGateEffect (int panel, int itemId) override;
    bool getFxGateControlValue (int panel, int controlId, control::ControlValue& value) override;
    bool isFxGateOn (int panel) override;
    bool getFxGateState (int panel, bool& on, int& selection, double& amount, double& depth) override;
    bool getFxGateFirstValue (int panel, double& amount) override;
    bool getFxGateSecondValue (int panel, double& depth) override;
    bool getFxGateEffectPosition (int panel, int& selection) override;
    bool getFxGateActiveEffectPosition (int panel, int& value) override;
    /** Every host object keeps the flag and hands it to its plug-in. */
    void setFxTweakDepth (bool dual) override;

    /** The display set-up changed: every plug-in is told. A once-a-second look at JUCE's
        displays (which X11 updates from XRandR) calls it when their areas change; the look
        runs while a plug-in is loaded, as there is nobody to tell otherwise. */
    void displayChanged();

    /** Whether the once-a-second look at the displays runs. */
    bool isWatchingDisplays() const noexcept { return isTimerRunning(); }

private:
    /** Walks the loaders whose host object holds a plug-in object, in key order: firstTrue
        stops at the first answer true; eachWrites asks every one and says whether any was. */
    template <typename Answer>
    bool firstTrue (Answer&& answer) const;
    template <typename Answer>
    bool eachWrites (Answer&& answer) const;

    void deactivateAndDisconnect();
    void handleAsyncUpdate() override;
    void timerCallback() override;
    static juce::String describeDisplays();
    /** Starts the look at the displays when a plug-in is loaded (from the set-up of now), stops it when none is. */
    void followLoadedPlugins();
    void componentVisibilityChanged (juce::Component& component) override;
    bool isTopComponentShowing() const;

    void connectPlugin (PluginShellHost& host);
    void disconnectPlugin (PluginLoader& loader, bool keepGates);
    void connectModules (PluginShellHost& host);
    void disconnectModules (PluginShellHost& host);
    void unloadNow (const juce::String& key, bool keepGates);
    /** Unloads every deck and sampler slot whose media the plug-in owns; false at the first
        that refuses (no further one is tried). */
    bool unloadOwnedMedia (PluginShellHost& host);
    bool isVideoInUse (PluginShellHost& host);
    bool ownsMediaOf (PluginShellHost& host, const juce::AudioFormatReader* reader);

    void publishConnectedHost (PluginShellHost* host);
    void deleteLoader (std::unique_ptr<PluginLoader> loader);
    void setActivateVideo (bool on);
    void request (int operation);

    /** Counts the audio-thread queries inside a host object, so that clearing the pointer can
        wait for them to leave. */
    class AudioQuery;

    settings::SettingsManager& store;
    ProgramLinks links;
    // The registry rebuildAliases last bound; not owned (the program's).
    control::AliasTranslator* aliases = nullptr;
    control::ControlCenter* controlCenter;
    maquillage::LayoutManager* layout;

    std::map<juce::String, std::unique_ptr<PluginLoader>> loaders;
    int pluginId = -2;
    int pendingOperation = noOperation;
    PluginLoader* pendingLoader = nullptr;

    juce::String displaySetup;
    juce::File activatedPlugin;

    std::atomic<PluginShellHost*> connectedHost { nullptr };
    mutable std::atomic<int> queriesInside { 0 };

    JUCE_DECLARE_NON_COPYABLE (PluginHostManager)
};

/** Fills the manager's two controllable links with the program's desk: a connected plug-in's
    object joins the control devices of the desk that `desk` answers (the session's device
    mapper) as the Video family's device, so that commands to its addresses reach it, and
    leaves them when the plug-in is disconnected. No desk at that moment: nothing. Message
    thread. */
void linkControlDesk (PluginHostManager::ProgramLinks& links, std::function<DeviceMapper*()> desk);

} // namespace velqa

#pragma once

#include "core/Realtime.h"
#include "core/Ref.h"
#include "velqa/core/plugin/host/DeckMedia.h"
#include "velqa/core/plugin/host/PluginEventRelay.h"
#include "pluginsdk/PluginShell.h"
#include "velqa/core/plugin/PluginInterface.h"
#include "velqa/engine/main/DJMixerAudioProcessor.h"
#include "velqa/ui/widgets/RefreshManager.h"
#include "fx/Tweakable.h"
#include "settings/SettingsListener.h"
#include "settings/SettingsProvider.h"
#include "tracks/ArtworkExtractors.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <array>
#include <functional>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace settings
{
class SettingsManager;
}

namespace tracks_db
{
class Collection;
}

namespace tracks
{
class Track;
}

namespace task
{
class Task;
}

namespace velqa
{
class ChannelFaderWithVuMeterAudioProcessor;
class DJMixerAudioProcessor;
class MiniFx;
class Player;

/** A skin component's heavyweight window given to the plug-in's renderer (client: a
    vice::HeavyWeightWindowComponentResizeLocker, or null): the client is attached as locker and
    listener, the native window made again under its lock, and the X window id answered; null
    for content of another kind. Message thread. */
void* attachHeavyWeightWindow (juce::Component* content, void* client);
void detachHeavyWeightWindow (juce::Component* content, void* client);
/** Takes a component off the desktop and puts it back with its peer's style flags. */
void recreatePeerOf (juce::Component* component);

/** A deck's video link to a collection video track: the "videoTrack" element with the video
    track's title and artist, the path the plug-in gave, the sync mode, the offset as
    beatDiffStartOffset and the scale as bpmRatio. */
juce::String makeDeckVideoLink (const tracks::Track& videoTrack, const juce::String& path, int syncMode, double scale,
                                double offset);

/** The host object of one loaded video plug-in: velqa::PluginInterface (settings, drop
    requests) completed with the plug-in object it wraps and the shell it hands that object.

    Construction hands the plug-in its shell and the control centre, in that order; destruction
    deletes the plug-in object (through its virtual destructor) before the rest of the host
    object goes. The relays below call the plug-in only when there is one and answer the
    interface's defaults otherwise. The shell's services answer their defaults for now, except
    the texts, which go through pluginsdk::boundaryText. Message thread, apart from the two shell
    operations the plug-in's video engine calls.

    It also declares the plug-in's settings into the plug-in settings manager (as its provider)
    and hands the plug-in every change of them, and relays the crossfader's and channel faders'
    change messages, the mini-effect units' tweaks and the activation of a top-level window.
    As the program's artwork extractor it answers with the plug-in's still pictures. */
class PluginShellHost : public PluginInterface,
                        public tracks::ArtworkExtractor,
                        public pluginsdk::PluginShell,
                        public settings::SettingsProvider,
                        public settings::SettingsListener,
                        public juce::ChangeListener,
                        public fx::TweakableListener,
                        public DJMixerAudioProcessor::FxChannelListener,
                        public juce::FocusChangeListener
{
public:
    /** Takes ownership of the plug-in object (which may be null). */
    PluginShellHost (pluginsdk::PluginInterface* pluginObject, control::ControlCenter* centre,
                     maquillage::LayoutManager* layoutManager = nullptr);
    ~PluginShellHost() override;

    pluginsdk::PluginInterface* getPluginObject() const noexcept { return plugin.get(); }

    /** The plug-in's picture of the video file (an invalid image without a plug-in). On the
        caller's thread (a tag reader's); the manager removes the host object from the
        extractor list, which waits for running requests, before deleting it. */
    juce::Image extractArtwork (const juce::String& path, double position) override;

    /** The plug-in object, registered with the session's control devices under its own
        instance; null without one. */
    control::Controllable* getControlDevice() override;
    std::uint8_t getControlDeviceInstance() const override;

    /** The plug-in registers its controls under the Video family, then the control centre
        takes them in, so that their addresses are described and the aliases find them.
        removeControls has the centre forget every control registered under the plug-in's
        owner name. Nothing without a plug-in object or a centre. Message thread. */
    void registerControls();
    void removeControls();

    /** The program's settings store ("recAudioFormat...", "Activate Video", "Security Mode");
        not owned, null without one. */
    void setProgramSettings (settings::SettingsManager* store) noexcept { programSettings = store; }

    /** The key the plug-in manager keeps this plug-in under. */
    void setPluginPath (const juce::String& key) { pluginPath = key; }
    const juce::String& getPluginPath() const noexcept { return pluginPath; }

    //==============================================================================
    // Connection to the program (the plug-in manager drives it).

    /** Stores the flag. Connecting hands the plug-in the stored FX tweak depth and has it
        refresh its FX and mixer gates; disconnecting has it destroy its gates (unless keepGates)
        and forgets the DJ mixer, its channel faders and the mini-effect units. Message thread. */
    void setConnected (bool connected, bool keepGates);
    bool isConnected() const noexcept { return connected; }

    /** The "fx tweak depth" setting, handed on to the plug-in. */
    void setFxTweakDepth (bool enabled);

    /** The DJ mixer, and its channel faders as channels 0 to 3 (null forgets one), whose gates
        the plug-in may take. Set on the message thread while the audio thread cannot reach this
        object (the manager publishes it to the audio path only once connected). The host object
        listens to the crossfader stage's and each fader's change messages until it is
        disconnected (or handed another), and to its effect units' channel assignments, of which
        it tells the plug-in the current ones at once. */
    void setMixer (DJMixerAudioProcessor* mixer);
    DJMixerAudioProcessor* getMixer() const noexcept { return djMixer.load(); }
    void setChannelFader (int channel, ChannelFaderWithVuMeterAudioProcessor* fader);
    ChannelFaderWithVuMeterAudioProcessor* getChannelFader (int channel) const noexcept;
    /** The channel (0 to 3) of a fader handed in, -1 for another. */
    int findChannel (const ChannelFaderWithVuMeterAudioProcessor* fader) const noexcept ZINDO_REALTIME;

    /** A mini-effect unit (0 or 1) of the DJ mixer, or null to forget it. Stops listening to
        the unit stored before and stores this one; with a plug-in object, listens to its tweaks,
        hands the plug-in the unit's stored selection ("fx1 selection" or "fx2 selection", an FX
        panel number: 0 is the last effect) and announces the unit's tweaks once. Message thread. */
    void setMiniFxUnit (int index, MiniFx* unit);
    MiniFx* getMiniFxUnit (int index) const noexcept;

    /** The gates of the plug-in's video mixer, asked on the audio thread by the DJ mixer and the
        channel faders: each answers whether the plug-in took or gave the value. */
    bool getMixerGateCrossfader (float& left, float& right) ZINDO_REALTIME;
    bool setMixerGateCrossfader (float left, float right, float position, bool quiet) ZINDO_REALTIME;
    bool getChannelGateVolume (const ChannelFaderWithVuMeterAudioProcessor* fader, float& level) ZINDO_REALTIME;
    bool setChannelGateVolume (const ChannelFaderWithVuMeterAudioProcessor* fader, float level) ZINDO_REALTIME;

    //==============================================================================
    // The FX panel's effect numbers, converted to and from the plug-in's FX gate entries;
    // nothing and 0 without a plug-in object.
    bool setFxGateEffectFromPanel (int unit, int panelNumber);
    bool toggleFxGateEffectFromPanel (int unit, int panelNumber);
    int getFxGateEffectForPanel (int unit);
    int getFxGateActiveEffectForPanel (int unit);
    /** Every entry of the mini-effect selectors back to its plain name (the plug-in's skin
        patches went). */
    void resetMiniFxSelectors();

    /** Whether a controller mapping drives the plug-in's video-only controls: with a plug-in
        object, "fam(Video)[0x1].VideoOnlyCrossFade" translated and bound gives
        videoCrossfaderMapped; the first of "...VideoOnlyVolumeFadeA" to "...D" that translates
        and is bound gives videoVolumesMapped (the later ones are not tried). isBound answers
        whether the mapping has an event bound to an address. True when either was told.
        Message thread. */
    bool scanVideoOnlyControls (const control::AliasTranslator& aliases,
                                const std::function<bool (const control::ControlAddress&)>& isBound);

    /** Takes the decks' and sampler slots' positions, lengths and time mappings into the
        records the render thread reads (getChannelMediaTime). Message thread. */
    void refreshMediaTimes();
    ChannelMediaTimes& getMediaTimes() noexcept { return mediaTimes; }

    /** The relay of the decks', sampler slots' and recorder's notifications to the plug-in; the
        plug-in manager adds it to the modules the plug-in uses. */
    PluginEventRelay& getEventRelay() noexcept { return *eventRelay; }

    /** Whether the plug-in uses the program module of that name ("Mixer", "Fx", "Player",
        "SamplePlayer", "Recorder"). */
    bool usesModule (const juce::String& name);
    bool ownsAudioFormat (juce::AudioFormat* format);
    /** Whether the plug-in analyses the file, and a step of its analysis within the task. */
    bool acceptsAnalysis (const juce::String& path);
    void analyse (const juce::String& path, task::Task* task, std::intptr_t word, float progress);

    /** Declares the plug-in's settings (its ids, names, defaults, groups) into the plug-in
        settings manager, once. */
    void declarePluginSettings();
    /** The plug-in's settings page (its tabs), while it exists; null when it goes. */
    void setSettingsPage (juce::TabbedComponent* page) { settingsPage = page; }
    /** The control commands the settings page hears around a setting's rebuild. */
    static constexpr int settingsRebuildStarts = 0x20042;
    static constexpr int settingsRebuildEnds = 0x20041;

    //==============================================================================
    // settings::SettingsProvider: the plug-in's settings. A setting whose declaration has no
    // name, or whose default is of no kind an editor exists for (unless it is hidden), is left
    // undeclared.
    int getNumProperties() override;
    void getPropertyIds (juce::Array<int>& ids) override;
    int getProperty (int key, settings::SettingDescriptor& descriptor) override;
    /** Declares the setting into the descriptor; answers whether it did. */
    bool declareSetting (int id, settings::SettingDescriptor& descriptor);

    /** The row height (type number) of a plug-in setting's editor when it states none. */
    static constexpr int settingEditorHeight = 20;
    /** The settings page's category of every plug-in setting. */
    static constexpr const char* settingCategory = "Video";

    // settings::SettingsListener: a change of a plug-in setting, handed to the plug-in.
    void settingChanged (settings::SettingsManager* manager, int key) override;
    // juce::ChangeListener: the crossfader stage's and the channel faders' change messages.
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    // fx::TweakableListener: a mini-effect unit's tweaks, handed to the plug-in as miniFxChanged.
    void tweaksChanged (fx::Tweakable* tweakable) override;
    // DJMixerAudioProcessor::FxChannelListener: the mixer channel an effect unit takes, handed
    // to the plug-in as fxInputChanged (channel, unit), so that its video effect follows it.
    void fxChannelChanged (DJMixerAudioProcessor* mixer, int channel, int unit) override;
    // juce::FocusChangeListener: a top-level window that becomes active tells the plug-in.
    void globalFocusChanged (juce::Component* focused) override;

    /** Restores the plug-in settings from the stored text (see PluginSettingsManager::readText;
        integer ranges are the plug-in's); answers whether the text was in the older form. */
    bool loadSettingsText (const juce::String& text);
    /** The plug-in settings as the text to store; empty without settings manager. */
    juce::String getSettingsText();

    //==============================================================================
    // Relays to the plug-in object.

    /** The plug-in's audio formats; none when it gives no array (its count is then not read). */
    juce::Array<juce::AudioFormat*> getAudioFormats();
    /** 1 no video, 2 video only, 3 audio and video; -1 without a plug-in object. */
    int getHotSamplingMode();
    bool isDeckVideoInUse (int deckBit);
    double getFxGateFirstValue (int gate);
    juce::StringArray getSettingChoices (int id);

    //==============================================================================
    // pluginsdk::PluginShell
    double getChannelMediaTime (int channel) override;
    double getAudioEnvelopeLevel (int which) override;
    void getTrackVideoSource (juce::String uri, const pluginsdk::WideText* path, double* start, double* end, std::int64_t* trackId) override;
    void* attachNativeWindow (pluginsdk::ByteText id, void* window) override;
    void recreateComponentPeer (pluginsdk::ByteText id) override;
    void detachNativeWindow (pluginsdk::ByteText id, void* window) override;
    control::ControlCenter* getControlCenter() override;
    maquillage::DataSourceRegistry* getDataSourceRegistry() override;
    int getMonitorCount() override;
    juce::ComponentPeer* getFocusedPeer() override;
    void showMessageBox (int kind, pluginsdk::ByteText title, pluginsdk::ByteText message, pluginsdk::ByteText button) override;
    juce::String* showTextInputDialog (juce::String* result, int iconKind, pluginsdk::ByteText title, pluginsdk::ByteText message, pluginsdk::ByteText defaultName) override;
    juce::String* makeString (juce::String* result, pluginsdk::ByteText text, bool translate) override;
    juce::String* keepString (pluginsdk::ByteText text) override;
    void publishControlText (std::uint8_t family, std::uint8_t instance, int control, pluginsdk::ByteText value) override;
    void publishControlNormal (std::uint8_t family, std::uint8_t instance, int control, double value) override;
    void publishControlLogic (std::uint8_t family, std::uint8_t instance, int control, bool value) override;
    void publishControlInteger (std::uint8_t family, std::uint8_t instance, int control, int value) override;
    void publishControlString (std::uint8_t family, std::uint8_t instance, int control, pluginsdk::ByteText value) override;
    settings::PropertyEditor* createBoolPropertyEditor() override;
    settings::PropertyEditor* createListPropertyEditor (juce::StringArray items) override;
    juce::Image createImage (int format, int width, int height, bool clear, int type) override;
    velqa::PluginSettingsManager* getPluginSettingsManager() override;
    const juce::File& getTempDirectory() override;
    void refreshModuleConnections() override;
    void setSettingBool (int id, bool value) override;
    void setSettingString (int id, juce::String value) override;
    void setSettingInteger (int id, int value) override;
    void setMiniFx (int unit, int effect, int on, double first, double second) override;
    void notifyMiniFxChanged (int unit) override;
    void getMiniFx (int unit, bool* on, int* effect, double* first, double* second) override;
    void setCrossfader (double position, bool moveSlider, bool audioToo) override;
    void getCrossfaderGains (float* left, float* right, float* position) override;
    void refreshChannelStrips() override;
    void getChannelVolume (int channel, float* level) override;
    void setChannelVolume (int channel, float level) override;
    void refreshChannelStrip (int channel) override;
    pluginsdk::ByteText runScript (pluginsdk::ByteText script, juce::String* result) override;
    bool evaluateScriptCondition (pluginsdk::ByteText script, int reserved) override;
    bool canReplaceDeckAMedia (bool video) override;
    bool canReplaceDeckBMedia (bool video) override;
    void unregisterControl (control::ControlAddress address) override;
    void refreshDeckItem (int deck) override;
    void loadUriInDeck (int deck, juce::String uri) override;
    bool writeDeckVideoLink (int deck, juce::String path, std::int64_t videoTrackId) override;
    bool isDeckTrackVideoLink (int deck, juce::String path) override;
    void loadFileInDeck (int deck, juce::String path) override;
    void setRecordSettings (bool enabledToUser, juce::String format) override;
    bool isRecordFormatEnabledToUser() override;
    void setVideoLayout (bool force) override;
    bool isDeckTrackFile (int deck, pluginsdk::ByteText path) override;
    void lookupTrack (int deckIndex, lube::Id trackId) override;
    void getDeckTrackInfo (int deck, const pluginsdk::WideText* path, std::int64_t* trackId) override;
    void rebuildSettings (int id) override;
    bool hasPluginSettings() override;
    juce::Array<pluginsdk::MiniFxEffectName> getMiniFxEffectNames() override;
    juce::StringArray getMiniFxSelectableEffects() override;
    void fillMiniFxSelectors (int effect, juce::String videoEffect) override;
    void publishCrossfader (double position) override;
    void ignoreNotification (int first, int second) override;
    bool isAutoPlayActive() override;

    /** The skin's drop questions: no while automatic playback runs, else as canReplaceDeckAMedia
        or canReplaceDeckBMedia answer for the kind. */
    bool acceptsMedia (int deck, int kind) override;
    void setRecordFileName (pluginsdk::ByteText name) override;
    std::recursive_mutex* getCodecLock() override;
    void reportVideoDriverError() override;

private:
    /** The URI text dropped on the open collection (drop action 128), and the track of the
        first row it gives; null when there is no collection, provider or track. */
    core::Ref<tracks::Track> dropOnCollection (const juce::String& uri);
    Player* findPlayer (int deck) const;
    void tellDeckTracks (int deck, Player& player);
    /** Declares the setting into the plug-in settings manager; answers whether it did. */
    bool declareSettingInto (int id);
    void stopListeningToMixer();
    /** An application command to the control centre, as a controller's trigger would send it. */
    void sendCommand (int commandId);
    juce::Component* findSkinComponent (pluginsdk::ByteText id) const;
    juce::Component* findSkinContent (pluginsdk::ByteText id) const;
    /** The mixer and channel faders handed in at connection, else the session's. */
    DJMixerAudioProcessor* findMixer() const;
    ChannelFaderWithVuMeterAudioProcessor* findChannelFader (int channel) const;
    /** The unit handed in at connection, else the session's. */
    MiniFx* findMiniFxUnit (int unit) const;
    bool canReplaceDeckMedia (int deck, bool video);
    static core::Ref<tracks_db::Collection> openCollection();
    void publish (std::uint8_t family, std::uint8_t instance, int control, const control::ControlValue& value);

    std::unique_ptr<pluginsdk::PluginInterface> plugin;
    juce::String pluginPath;
    settings::SettingsManager* programSettings = nullptr;
    bool connected = false;
    bool fxTweakDepth = true;
    bool settingsDeclared = false;
    std::atomic<DJMixerAudioProcessor*> djMixer { nullptr };
    std::array<std::atomic<ChannelFaderWithVuMeterAudioProcessor*>, 4> channelFaders {};
    std::array<std::atomic<MiniFx*>, 2> miniFxUnits {};
    ChannelMediaTimes mediaTimes;
    juce::Array<pluginsdk::MiniFxEffectName> effectNames;
    juce::StringArray selectableEffects;
    std::string lastScriptAnswer;
    juce::Component::SafePointer<juce::TabbedComponent> settingsPage;
    /** The window the keys were last seen in, and whether one of the program's windows held the
        X input focus then: what a focus change is measured against. */
    juce::Component::SafePointer<juce::Component> lastFocusWindow;
    bool programHeldFocus = false;

    /** Takes the media times on every frame of the program's frame clock while the plug-in is
        connected: once per display frame, on the frames the views move on, with no timer of
        its own to wake the message thread at moments of its own. */
    struct MediaTimeRefresh : Refreshable
    {
        explicit MediaTimeRefresh (PluginShellHost& hostObject) : Refreshable ("Media Times", false), host (hostObject) {}
        void refresh (double) override { host.refreshMediaTimes(); }
        /** Message thread. */
        void follow (bool shouldFollow)
        {
            if (shouldFollow && ! isRegistered())
                startRefreshing();
            setContinuous (shouldFollow);
        }
        PluginShellHost& host;
    };
    MediaTimeRefresh mediaTimeRefresh { *this };
    control::ControlCenter* controlCenter = nullptr;
    std::u16string keptVideoSource, keptDeckTrackPath;
    juce::OwnedArray<juce::String> keptStrings;

    // Last: they go first, before the plug-in object they call.
    std::unique_ptr<ProgramRelaySources> relaySources;
    std::unique_ptr<PluginEventRelay> eventRelay;

    JUCE_DECLARE_NON_COPYABLE (PluginShellHost)
};

} // namespace velqa

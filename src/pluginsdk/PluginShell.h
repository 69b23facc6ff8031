#pragma once

#include "pluginsdk/PluginInterface.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <mutex>

namespace control
{
class ControlCenter;
} // namespace control

namespace maquillage
{
class DataSourceRegistry;
} // namespace maquillage

namespace settings
{
class PropertyEditor;
} // namespace settings

namespace pluginsdk
{

/** The program's face towards the video plug-in: the host object implements every operation,
    and the plug-in reaches each host service through the shell it was handed with
    setPluginShell. The plug-in never deletes it.

    As with PluginInterface, both sides compile this header and must agree on the order of the
    operations: new ones go at the end. Message thread, except getChannelMediaTime and
    getAudioEnvelopeLevel, which the plug-in's video engine calls from its own thread and the
    host answers without taking a lock. */
class PluginShell
{
public:
    PluginShell() = default;
    virtual ~PluginShell() = default;

    virtual double getChannelMediaTime (int channel) = 0;
    virtual double getAudioEnvelopeLevel (int which) = 0;
    virtual void getTrackVideoSource (juce::String uri, const WideText* path, double* start, double* end,
                                      std::int64_t* trackId) = 0;
    virtual void* attachNativeWindow (ByteText id, void* window) = 0;
    virtual void recreateComponentPeer (ByteText id) = 0;
    virtual void detachNativeWindow (ByteText id, void* window) = 0;
    virtual control::ControlCenter* getControlCenter() = 0;
    virtual maquillage::DataSourceRegistry* getDataSourceRegistry() = 0;
    virtual int getMonitorCount() = 0;
    virtual juce::ComponentPeer* getFocusedPeer() = 0;
    virtual void showMessageBox (int kind, ByteText title, ByteText message, ByteText button) = 0;
    virtual juce::String* showTextInputDialog (juce::String* result, int iconKind, ByteText title, ByteText message,
                                               ByteText defaultName) = 0;
    virtual juce::String* makeString (juce::String* result, ByteText text, bool translate) = 0;
    virtual juce::String* keepString (ByteText text) = 0;
    virtual void publishControlText (std::uint8_t family, std::uint8_t instance, int control, ByteText value) = 0;
    virtual void publishControlNormal (std::uint8_t family, std::uint8_t instance, int control, double value) = 0;
    virtual void publishControlLogic (std::uint8_t family, std::uint8_t instance, int control, bool value) = 0;
    virtual void publishControlInteger (std::uint8_t family, std::uint8_t instance, int control, int value) = 0;
    virtual void publishControlString (std::uint8_t family, std::uint8_t instance, int control, ByteText value) = 0;
    /** Editors and images made here belong to the caller. */
    virtual settings::PropertyEditor* createBoolPropertyEditor() = 0;
    virtual settings::PropertyEditor* createListPropertyEditor (juce::StringArray items) = 0;
    virtual juce::Image createImage (int format, int width, int height, bool clear, int type) = 0;
    virtual velqa::PluginSettingsManager* getPluginSettingsManager() = 0;
    virtual const juce::File& getTempDirectory() = 0;
    virtual void refreshModuleConnections() = 0;
    virtual void setSettingBool (int id, bool value) = 0;
    virtual void setSettingString (int id, juce::String value) = 0;
    virtual void setSettingInteger (int id, int value) = 0;
    virtual void setMiniFx (int unit, int effect, int on, double first, double second) = 0;
    virtual void notifyMiniFxChanged (int unit) = 0;
    virtual void getMiniFx (int unit, bool* on, int* effect, double* first, double* second) = 0;
    virtual void setCrossfader (double position, bool moveSlider, bool audioToo) = 0;
    virtual void getCrossfaderGains (float* left, float* right, float* position) = 0;
    virtual void refreshChannelStrips() = 0;
    virtual void getChannelVolume (int channel, float* level) = 0;
    virtual void setChannelVolume (int channel, float level) = 0;
    virtual void refreshChannelStrip (int channel) = 0;
    /** The answer stays valid until the next call. */
    virtual ByteText runScript (ByteText script, juce::String* result) = 0;
    virtual bool evaluateScriptCondition (ByteText script, int reserved) = 0;
    virtual bool canReplaceDeckAMedia (bool video) = 0;
    virtual bool canReplaceDeckBMedia (bool video) = 0;
    virtual void unregisterControl (control::ControlAddress address) = 0;
    virtual void refreshDeckItem (int deck) = 0;
    virtual void loadUriInDeck (int deck, juce::String uri) = 0;
    virtual bool writeDeckVideoLink (int deck, juce::String path, std::int64_t videoTrackId) = 0;
    virtual bool isDeckTrackVideoLink (int deck, juce::String path) = 0;
    virtual void loadFileInDeck (int deck, juce::String path) = 0;
    virtual void setRecordSettings (bool enabledToUser, juce::String format) = 0;
    virtual bool isRecordFormatEnabledToUser() = 0;
    virtual void setVideoLayout (bool force) = 0;
    virtual bool isDeckTrackFile (int deck, ByteText path) = 0;
    virtual void lookupTrack (int deckIndex, lube::Id trackId) = 0;
    virtual void getDeckTrackInfo (int deck, const WideText* path, std::int64_t* trackId) = 0;
    virtual void rebuildSettings (int id) = 0;
    virtual bool hasPluginSettings() = 0;
    virtual juce::Array<MiniFxEffectName> getMiniFxEffectNames() = 0;
    virtual juce::StringArray getMiniFxSelectableEffects() = 0;
    virtual void fillMiniFxSelectors (int effect, juce::String videoEffect) = 0;
    virtual void publishCrossfader (double position) = 0;
    virtual void ignoreNotification (int first, int second) = 0;
    virtual bool isAutoPlayActive() = 0;
    virtual void setRecordFileName (ByteText name) = 0;
    /** Serialises the shared codec library's opening and closing calls between the program and
        the plug-in: the program's own lock, taken before any lock of the plug-in's. */
    virtual std::recursive_mutex* getCodecLock() = 0;
    virtual void reportVideoDriverError() = 0;

    /** Set by the plug-in once its controls are registered; the host publishes no control state
        of the plug-in before. */
    bool controlsReady = false;

private:
    JUCE_DECLARE_NON_COPYABLE (PluginShell)
};

} // namespace pluginsdk

#pragma once

#include "control/Controlled.h"
#include "lube/Id.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

namespace control
{
class AliasTranslator;
class ControlCenter;
} // namespace control

namespace settings
{
class SettingsManager;
} // namespace settings

namespace velqa
{
class PluginSettingsManager;
} // namespace velqa

namespace pluginsdk
{

class PluginShell;
struct GuiPatch;

/** Text forms at the boundary. Wide texts are the character data of a juce::String (UTF-16,
    zero-terminated: never wchar_t, which is 32 bits here); 8-bit and UTF-8 texts are zero-
    terminated bytes, both read as UTF-8 through boundaryText (BoundaryText.h). */
using WideText = const char16_t*;
using ByteText = const char*;

/** One controller-mapping document the plug-in brings: its XML text and byte size. */
struct MappingPresetText
{
    ByteText text = nullptr;
    int size = 0;
};

/** One effect name of the mini-effect units and whether it can be selected. */
struct MiniFxEffectName
{
    juce::String name;
    bool selectable = false;
};

/** The default value of a setting that needs an editor of its own on the settings page. Kinds:
    0 camera, 1 filter-mask list, 2 correspondence list, 3 plane transform; any other kind
    declares nothing. The plug-in keeps a reference for its whole life; the host only reads it
    while the setting is declared. */
class CustomSettingComponentDescription : public juce::ReferenceCountedObject
{
public:
    CustomSettingComponentDescription (const juce::var& initialValue, int editorKind)
        : value (initialValue), kind (editorKind)
    {
    }

    juce::var value;
    int kind = -1;
};

/** The host's analysis task as the plug-in reaches it: the host wraps its task in one for the
    length of an analyse call (the plug-in links none of the host's task code). */
class AnalysisProgress
{
public:
    virtual ~AnalysisProgress() = default;
    /** Percent from 0 to 100; with notify the task's listeners are told of a change. */
    virtual void setProgress (float percent, bool notify) = 0;
};

/** The video plug-in's object as the program sees it: the plug-in library's initPluginInstance
    creates one, and the host drives it through these operations only, from the message thread.

    The program and the plug-in compile this one header and must agree on the order of its
    operations, which are virtual: new operations go at the end, never in between. The defaults make a
    plug-in that overrides nothing harmless (they answer false, 0, null or an empty text); the
    abstract operations are the ones every plug-in supplies. The host owns the object from
    initPluginInstance on and deletes it through the virtual destructor. */
class PluginInterface : public control::Controlled
{
public:
    PluginInterface();
    ~PluginInterface() override;

    /** Every plug-in answers the current value of its controls. */
    bool getValue (const control::ControlAddress& address, control::ControlValue& value) const override = 0;

    virtual ByteText getVersion() = 0;
    /** Stores the shell in the plug-in library's shell variable (getShell). */
    virtual void setPluginShell (PluginShell* shell);
    virtual void setControlCenter (control::ControlCenter* centre);
    virtual void registerControls (std::uint8_t family);
    virtual bool usesModule (WideText name);
    /** The default leaves the count as it is and gives no array: read the count only when an
        array came back. */
    virtual juce::AudioFormat** getAudioFormats (int* count);
    virtual bool ownsAudioFormat (juce::AudioFormat* format);
    virtual bool isDeckVideoInUse (int deckBit);
    virtual void deckMediaChanged (int deckBit);
    virtual bool isDeckVideoLinked (int deckNumber);
    virtual ByteText getStatusText();
    virtual double getFrameRate();
    virtual void displaysChanged();
    /** 1 no video, 2 video only, 3 audio and video. */
    virtual int getHotSamplingMode();
    virtual juce::String* createString (juce::String* result, WideText text) = 0;
    virtual void setAutoCrossfadeTime (double milliseconds) = 0;
    virtual void setCrossfaderPosition (double position) = 0;
    virtual bool areVolumeFadersLinked() = 0;
    virtual bool isCrossfaderLinked() = 0;
    virtual bool isVideoRecordingEnabled() = 0;
    virtual void leaveFullscreen() = 0;
    virtual void setSamplersShown (bool first, bool second) = 0;
    virtual void stopLoading() = 0;
    virtual void mixerLayoutChanged (int value);
    virtual void setFxTweakDepth (bool enabled);
    virtual void createGates();
    virtual void refreshFxGates();
    virtual void refreshMixerGates();
    virtual bool getFxGateControlValue (int gate, const std::uint8_t* kind, control::ControlValue* value);
    virtual bool isFxGateOn (int gate);
    virtual bool getFxGateState (int gate, bool* on, int* effect, double* first, double* second);
    virtual bool setFxGateOn (int gate, bool on);
    virtual bool setFxGateFirstValue (int gate, double value);
    virtual bool setFxGateSecondValue (int gate, double value);
    virtual bool setFxGateEffect (int gate, int effect);
    virtual bool toggleFxGateEffect (int gate, int effect);
    virtual double getFxGateFirstValue (int gate);
    virtual double getFxGateSecondValue (int gate);
    virtual int getFxGateEffect (int gate);
    virtual int getFxGateActiveEffect (int gate);
    virtual bool getMixerGateCrossfader (float* left, float* right);
    virtual bool setMixerGateCrossfader (float left, float right, float position, bool quiet);
    virtual void setChannelCrossfaderSide (int side, int channel);
    virtual bool getChannelGateVolume (int channel, float* volume);
    virtual bool setChannelGateVolume (int channel, float volume);
    virtual bool setPlayerDisplayState (int index);
    virtual bool getPlayerDisplayState (int* index);
    virtual void destroyGates();
    virtual ByteText getMenuPatchDescriptor();
    virtual bool setPlayerDisplayStateValue (int value);
    virtual bool isPlayerDisplayState (int value);
    virtual bool acceptsAnalysis (const juce::String* path);
    /** A step of the analysis task for a file the plug-in accepted: the task, a word of the
        task's and the progress (percent) the plug-in reports to the task. */
    virtual void analyse (juce::String path, AnalysisProgress* task, std::intptr_t word, float progress);
    /** A still picture of the video file at path, position in milliseconds (negative: the
        plug-in's default moment), written into result. The default answers an empty image. */
    virtual juce::Image* extractArtwork (juce::Image* result, const juce::String& path, double position);
    virtual void applyGuiPatches();
    virtual void removeGuiPatches();
    virtual int getGuiPatchCount();
    virtual GuiPatch* getGuiPatch (int index);
    virtual void activate();
    virtual void deactivate();
    virtual void resetWindowSettings();
    virtual juce::Array<MappingPresetText> getMidiMappingPresets() = 0;
    virtual juce::Array<MappingPresetText> getKeyboardMappingPresets() = 0;
    virtual void stopEngine();
    virtual void setAliasTranslator (control::AliasTranslator* translator);
    virtual void crossfaderChanged (float position);
    virtual void channelFaderChanged (int channel, float level);
    virtual void fxInputChanged (int input, int channel);
    virtual void miniFxChanged (int unit, int effect, bool on, double first, double second);
    virtual void setFxUnitOn (int unit, bool on);
    virtual void setFxUnitEffect (int unit, int effect);
    virtual void setFxUnitFirstValue (int unit, double value);
    virtual void setFxUnitSecondValue (int unit, double value);
    virtual int getSettingCount();
    virtual void getSettingIds (juce::Array<int>* ids);
    virtual void settingChanged (settings::SettingsManager* manager, int id);
    virtual void setPluginSettingsManager (velqa::PluginSettingsManager* manager);
    /** A description "hidden" keeps the setting off the settings page. */
    virtual void declareSettings (int id, juce::String* name, juce::var* defaultValue, juce::String* description,
                                  juce::String* group);
    virtual bool hasSettingChoices (int id);
    /** The default is one shared empty list. */
    virtual const juce::StringArray& getSettingChoices (int id);
    virtual void getSettingRange (int id, int* minimum, int* maximum);

    //==============================================================================
    // The deck, sampler, clock and recorder events the host relays. An operation without
    // arguments is called without them, whatever the host event carries. Deck bits: 1 deck A,
    // 2 deck B, 4 deck C, 8 deck D, 16 and 32 the samplers; sampler 0 or 1, slot from 1.

    virtual void onBeatGridControllerChanged();
    virtual void onDeckPositionIndexChanged();
    virtual void onBeatGridControllerRefreshed();
    virtual void onBeatGridControllerFlagChanged();
    virtual void onDeckBendStateChanged();
    virtual void reservedEventA (int first, int second, int third, int fourth);

    virtual void onDeckCuePointChanged (int deckBit, double time, bool flag);
    virtual void onDeckCueStateChanged (int deckBit, int state);
    virtual void onDeckReverseModeChanged();
    virtual void onDeckExternallyControlledChanged();
    virtual void onDeckExternalControlStateChanged();
    virtual void reservedEventB();
    virtual void onDeckKeylockChanged();
    virtual void onDeckSlipChanged();
    virtual void reservedEventC();

    virtual void onDeckCueLoopChanged (int deckBit, int index, double inTime, double outTime, bool flag);
    virtual void onSamplerMuteChanged (int sampler, int slot, bool muted);
    virtual void onDeckPitchRangeChanged();
    virtual void onDeckPitchStateChanged();
    virtual void reservedEventD();
    virtual void onDeckPlaybackSettingsChanged();
    virtual void onDeckTempoChanged();
    virtual void onDeckNearEndChanged();
    virtual void onDeckLeadInOutChanged();
    virtual void onDeckTrackChanged();

    virtual void onDeckLoopChanged (int deckBit, bool active, double inTime, double outTime);
    virtual void onDeckLoopStarted (int deckBit, bool active, double inTime, double outTime);
    virtual void onDeckLoopEnded (int deckBit, bool active, double inTime, double outTime);
    virtual void onDeckMediaUpdated();

    virtual void answerTrackLookup (int deckNumber, WideText artist, WideText title);
    virtual void deckTrackInfo (int deckNumber, WideText path, std::int64_t trackId, bool pathReplaced, bool hasLink);

    virtual void onDeckEventA();
    virtual void onDeckPitchChanged();
    virtual void onDeckPitchModeChanged();
    virtual void onDeckPlaybackStateChanged();
    virtual void onDeckPositionChanged();
    virtual void reservedEventE();
    virtual void onDeckGainChanged();

    virtual void onSamplerPlaybackSettingsChanged();
    virtual void onSamplerTempoChanged();
    virtual void onSamplerNearEndChanged();
    virtual void onSamplerEventB();
    virtual void onSamplerEventC();
    virtual void onSamplerLoopChanged (int sampler, int slot, bool active, double inTime, double outTime);
    virtual void onSamplerLoopStarted (int sampler, int slot, bool active, double inTime, double outTime);
    virtual void onSamplerLoopEnded (int sampler, int slot, bool active, double inTime, double outTime);
    virtual void onSamplerTrackInfoChanged();

    virtual void samplerSlotTrackInfo (int sampler, int slot, WideText path);

    virtual void onSamplerEventE();
    virtual void onSamplerPitchChanged();
    virtual void onSamplerPitchModeChanged();
    virtual void onSamplerPlaybackStateChanged (int sampler, int slot, bool value);
    virtual void onSamplerPositionChanged();
    virtual void onSamplerEventG();
    virtual void onSamplerGainChanged();

    virtual void onDeckSmartSeekChanged();
    virtual void onDeckSmartSeekLengthChanged();
    virtual void reservedEventF();
    virtual void onSamplerSyncChanged();
    virtual void reservedEventG();
    virtual void onDeckVinylModeChanged();
    virtual void onSamplerVolumeChanged (int sampler, int slot, float volume);

    virtual void onBeatClockTick (std::uint8_t deckBit, double barShare, double phraseShare, bool isMaster);
    virtual void onBeatClockChanged();
    virtual void reservedEventH (int word);
    virtual void onRecordingStateChanged (bool recording);
    virtual void onRecordFolderChanged (juce::String folder);
    virtual void onRecordFileNameChanged (juce::String name);
    virtual void onRecordInfoChanged (juce::String info);
    virtual void onSamplerKeyerChanged (int sampler, int slot, juce::Colour colour, int mode, float first, float second);

    //==============================================================================
    virtual void deckTrackLoaded (int deckIndex, std::int64_t trackId);
    virtual int getDefaultVideoSyncMode();
    virtual void videoVolumesMapped();
    virtual void videoCrossfaderMapped();
    virtual void mainWindowActivated() = 0;

    control::ControlCenter* getControlCenter() const noexcept { return controlCenter; }
    control::AliasTranslator* getAliasTranslator() const noexcept { return aliasTranslator; }

    /** The shell the host handed to this plug-in library, or null. */
    static PluginShell* getShell() noexcept;

private:
    control::ControlCenter* controlCenter = nullptr;
    control::AliasTranslator* aliasTranslator = nullptr;

    JUCE_DECLARE_NON_COPYABLE (PluginInterface)
};

} // namespace pluginsdk

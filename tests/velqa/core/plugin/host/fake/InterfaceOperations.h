#pragma once

// Every virtual operation of pluginsdk::PluginInterface (after those of control::Controlled)
// and of pluginsdk::PluginShell, in the order both binaries must agree on. Each entry is
// (result, name, (parameters)). The fake plug-in overrides them all and logs each name; the
// tests call them all in this order through the base classes.

#define ZINDO_PLUGIN_INTERFACE_OPERATIONS(OPERATION) \
    OPERATION (pluginsdk::ByteText, getVersion, ()) \
    OPERATION (void, setPluginShell, (pluginsdk::PluginShell* shell)) \
    OPERATION (void, setControlCenter, (control::ControlCenter* centre)) \
    OPERATION (void, registerControls, (std::uint8_t family)) \
    OPERATION (bool, usesModule, (pluginsdk::WideText name)) \
    OPERATION (juce::AudioFormat**, getAudioFormats, (int* count)) \
    OPERATION (bool, ownsAudioFormat, (juce::AudioFormat* format)) \
    OPERATION (bool, isDeckVideoInUse, (int deckBit)) \
    OPERATION (void, deckMediaChanged, (int deckBit)) \
    OPERATION (bool, isDeckVideoLinked, (int deckNumber)) \
    OPERATION (pluginsdk::ByteText, getStatusText, ()) \
    OPERATION (double, getFrameRate, ()) \
    OPERATION (void, displaysChanged, ()) \
    OPERATION (int, getHotSamplingMode, ()) \
    OPERATION (juce::String*, createString, (juce::String* result, pluginsdk::WideText text)) \
    OPERATION (void, setAutoCrossfadeTime, (double milliseconds)) \
    OPERATION (void, setCrossfaderPosition, (double position)) \
    OPERATION (bool, areVolumeFadersLinked, ()) \
    OPERATION (bool, isCrossfaderLinked, ()) \
    OPERATION (bool, isVideoRecordingEnabled, ()) \
    OPERATION (void, leaveFullscreen, ()) \
    OPERATION (void, setSamplersShown, (bool first, bool second)) \
    OPERATION (void, stopLoading, ()) \
    OPERATION (void, mixerLayoutChanged, (int value)) \
    OPERATION (void, setFxTweakDepth, (bool enabled)) \
    OPERATION (void, createGates, ()) \
    OPERATION (void, refreshFxGates, ()) \
    OPERATION (void, refreshMixerGates, ()) \
    OPERATION (bool, getFxGateControlValue, (int gate, const std::uint8_t* kind, control::ControlValue* value)) \
    OPERATION (bool, isFxGateOn, (int gate)) \
    OPERATION (bool, getFxGateState, (int gate, bool* on, int* effect, double* first, double* second)) \
    OPERATION (bool, setFxGateOn, (int gate, bool on)) \
    OPERATION (bool, setFxGateFirstValue, (int gate, double value)) \
    OPERATION (bool, setFxGateSecondValue, (int gate, double value)) \
    OPERATION (bool, setFxGateEffect, (int gate, int effect)) \
    OPERATION (bool, toggleFxGateEffect, (int gate, int effect)) \
    OPERATION (double, getFxGateFirstValue, (int gate)) \
    OPERATION (double, getFxGateSecondValue, (int gate)) \
    OPERATION (int, getFxGateEffect, (int gate)) \
    OPERATION (int, getFxGateActiveEffect, (int gate)) \
    OPERATION (bool, getMixerGateCrossfader, (float* left, float* right)) \
    OPERATION (bool, setMixerGateCrossfader, (float left, float right, float position, bool quiet)) \
    OPERATION (void, setChannelCrossfaderSide, (int side, int channel)) \
    OPERATION (bool, getChannelGateVolume, (int channel, float* volume)) \
    OPERATION (bool, setChannelGateVolume, (int channel, float volume)) \
    OPERATION (bool, setPlayerDisplayState, (int index)) \
    OPERATION (bool, getPlayerDisplayState, (int* index)) \
    OPERATION (void, destroyGates, ()) \
    OPERATION (pluginsdk::ByteText, getMenuPatchDescriptor, ()) \
    OPERATION (bool, setPlayerDisplayStateValue, (int value)) \
    OPERATION (bool, isPlayerDisplayState, (int value)) \
    OPERATION (bool, acceptsAnalysis, (const juce::String* path)) \
    OPERATION (void, analyse, (juce::String path, pluginsdk::AnalysisProgress* task, std::intptr_t word, float progress)) \
    OPERATION (juce::Image*, extractArtwork, (juce::Image* result, const juce::String& path, double position)) \
    OPERATION (void, applyGuiPatches, ()) \
    OPERATION (void, removeGuiPatches, ()) \
    OPERATION (int, getGuiPatchCount, ()) \
    OPERATION (pluginsdk::GuiPatch*, getGuiPatch, (int index)) \
    OPERATION (void, activate, ()) \
    OPERATION (void, deactivate, ()) \
    OPERATION (void, resetWindowSettings, ()) \
    OPERATION (juce::Array<pluginsdk::MappingPresetText>, getMidiMappingPresets, ()) \
    OPERATION (juce::Array<pluginsdk::MappingPresetText>, getKeyboardMappingPresets, ()) \
    OPERATION (void, stopEngine, ()) \
    OPERATION (void, setAliasTranslator, (control::AliasTranslator* translator)) \
    OPERATION (void, crossfaderChanged, (float position)) \
    OPERATION (void, channelFaderChanged, (int channel, float level)) \
    OPERATION (void, fxInputChanged, (int input, int channel)) \
    OPERATION (void, miniFxChanged, (int unit, int effect, bool on, double first, double second)) \
    OPERATION (void, setFxUnitOn, (int unit, bool on)) \
    OPERATION (void, setFxUnitEffect, (int unit, int effect)) \
    OPERATION (void, setFxUnitFirstValue, (int unit, double value)) \
    OPERATION (void, setFxUnitSecondValue, (int unit, double value)) \
    OPERATION (int, getSettingCount, ()) \
    OPERATION (void, getSettingIds, (juce::Array<int>* ids)) \
    OPERATION (void, settingChanged, (settings::SettingsManager* manager, int id)) \
    OPERATION (void, setPluginSettingsManager, (velqa::PluginSettingsManager* manager)) \
    OPERATION (void, declareSettings, (int id, juce::String* name, juce::var* defaultValue, juce::String* description, juce::String* group)) \
    OPERATION (bool, hasSettingChoices, (int id)) \
    OPERATION (const juce::StringArray&, getSettingChoices, (int id)) \
    OPERATION (void, getSettingRange, (int id, int* minimum, int* maximum)) \
    OPERATION (void, onBeatGridControllerChanged, ()) \
    OPERATION (void, onDeckPositionIndexChanged, ()) \
    OPERATION (void, onBeatGridControllerRefreshed, ()) \
    OPERATION (void, onBeatGridControllerFlagChanged, ()) \
    OPERATION (void, onDeckBendStateChanged, ()) \
    OPERATION (void, reservedEventA, (int first, int second, int third, int fourth)) \
    OPERATION (void, onDeckCuePointChanged, (int deckBit, double time, bool flag)) \
    OPERATION (void, onDeckCueStateChanged, (int deckBit, int state)) \
    OPERATION (void, onDeckReverseModeChanged, ()) \
    OPERATION (void, onDeckExternallyControlledChanged, ()) \
    OPERATION (void, onDeckExternalControlStateChanged, ()) \
    OPERATION (void, reservedEventB, ()) \
    OPERATION (void, onDeckKeylockChanged, ()) \
    OPERATION (void, onDeckSlipChanged, ()) \
    OPERATION (void, reservedEventC, ()) \
    OPERATION (void, onDeckCueLoopChanged, (int deckBit, int index, double inTime, double outTime, bool flag)) \
    OPERATION (void, onSamplerMuteChanged, (int sampler, int slot, bool muted)) \
    OPERATION (void, onDeckPitchRangeChanged, ()) \
    OPERATION (void, onDeckPitchStateChanged, ()) \
    OPERATION (void, reservedEventD, ()) \
    OPERATION (void, onDeckPlaybackSettingsChanged, ()) \
    OPERATION (void, onDeckTempoChanged, ()) \
    OPERATION (void, onDeckNearEndChanged, ()) \
    OPERATION (void, onDeckLeadInOutChanged, ()) \
    OPERATION (void, onDeckTrackChanged, ()) \
    OPERATION (void, onDeckLoopChanged, (int deckBit, bool active, double inTime, double outTime)) \
    OPERATION (void, onDeckLoopStarted, (int deckBit, bool active, double inTime, double outTime)) \
    OPERATION (void, onDeckLoopEnded, (int deckBit, bool active, double inTime, double outTime)) \
    OPERATION (void, onDeckMediaUpdated, ()) \
    OPERATION (void, answerTrackLookup, (int deckNumber, pluginsdk::WideText artist, pluginsdk::WideText title)) \
    OPERATION (void, deckTrackInfo, (int deckNumber, pluginsdk::WideText path, std::int64_t trackId, bool pathReplaced, bool hasLink)) \
    OPERATION (void, onDeckEventA, ()) \
    OPERATION (void, onDeckPitchChanged, ()) \
    OPERATION (void, onDeckPitchModeChanged, ()) \
    OPERATION (void, onDeckPlaybackStateChanged, ()) \
    OPERATION (void, onDeckPositionChanged, ()) \
    OPERATION (void, reservedEventE, ()) \
    OPERATION (void, onDeckGainChanged, ()) \
    OPERATION (void, onSamplerPlaybackSettingsChanged, ()) \
    OPERATION (void, onSamplerTempoChanged, ()) \
    OPERATION (void, onSamplerNearEndChanged, ()) \
    OPERATION (void, onSamplerEventB, ()) \
    OPERATION (void, onSamplerEventC, ()) \
    OPERATION (void, onSamplerLoopChanged, (int sampler, int slot, bool active, double inTime, double outTime)) \
    OPERATION (void, onSamplerLoopStarted, (int sampler, int slot, bool active, double inTime, double outTime)) \
    OPERATION (void, onSamplerLoopEnded, (int sampler, int slot, bool active, double inTime, double outTime)) \
    OPERATION (void, onSamplerTrackInfoChanged, ()) \
    OPERATION (void, samplerSlotTrackInfo, (int sampler, int slot, pluginsdk::WideText path)) \
    OPERATION (void, onSamplerEventE, ()) \
    OPERATION (void, onSamplerPitchChanged, ()) \
    OPERATION (void, onSamplerPitchModeChanged, ()) \
    OPERATION (void, onSamplerPlaybackStateChanged, (int sampler, int slot, bool value)) \
    OPERATION (void, onSamplerPositionChanged, ()) \
    OPERATION (void, onSamplerEventG, ()) \
    OPERATION (void, onSamplerGainChanged, ()) \
    OPERATION (void, onDeckSmartSeekChanged, ()) \
    OPERATION (void, onDeckSmartSeekLengthChanged, ()) \
    OPERATION (void, reservedEventF, ()) \
    OPERATION (void, onSamplerSyncChanged, ()) \
    OPERATION (void, reservedEventG, ()) \
    OPERATION (void, onDeckVinylModeChanged, ()) \
    OPERATION (void, onSamplerVolumeChanged, (int sampler, int slot, float volume)) \
    OPERATION (void, onBeatClockTick, (std::uint8_t deckBit, double barShare, double phraseShare, bool isMaster)) \
    OPERATION (void, onBeatClockChanged, ()) \
    OPERATION (void, reservedEventH, (int word)) \
    OPERATION (void, onRecordingStateChanged, (bool recording)) \
    OPERATION (void, onRecordFolderChanged, (juce::String folder)) \
    OPERATION (void, onRecordFileNameChanged, (juce::String name)) \
    OPERATION (void, onRecordInfoChanged, (juce::String info)) \
    OPERATION (void, onSamplerKeyerChanged, (int sampler, int slot, juce::Colour colour, int mode, float first, float second)) \
    OPERATION (void, deckTrackLoaded, (int deckIndex, std::int64_t trackId)) \
    OPERATION (int, getDefaultVideoSyncMode, ()) \
    OPERATION (void, videoVolumesMapped, ()) \
    OPERATION (void, videoCrossfaderMapped, ()) \
    OPERATION (void, mainWindowActivated, ()) \

#define ZINDO_PLUGIN_SHELL_OPERATIONS(OPERATION) \
    OPERATION (double, getChannelMediaTime, (int channel)) \
    OPERATION (double, getAudioEnvelopeLevel, (int which)) \
    OPERATION (void, getTrackVideoSource, (juce::String uri, const pluginsdk::WideText* path, double* start, double* end, std::int64_t* trackId)) \
    OPERATION (void*, attachNativeWindow, (pluginsdk::ByteText id, void* window)) \
    OPERATION (void, recreateComponentPeer, (pluginsdk::ByteText id)) \
    OPERATION (void, detachNativeWindow, (pluginsdk::ByteText id, void* window)) \
    OPERATION (control::ControlCenter*, getControlCenter, ()) \
    OPERATION (maquillage::DataSourceRegistry*, getDataSourceRegistry, ()) \
    OPERATION (int, getMonitorCount, ()) \
    OPERATION (juce::ComponentPeer*, getFocusedPeer, ()) \
    OPERATION (void, showMessageBox, (int kind, pluginsdk::ByteText title, pluginsdk::ByteText message, pluginsdk::ByteText button)) \
    OPERATION (juce::String*, showTextInputDialog, (juce::String* result, int iconKind, pluginsdk::ByteText title, pluginsdk::ByteText message, pluginsdk::ByteText defaultName)) \
    OPERATION (juce::String*, makeString, (juce::String* result, pluginsdk::ByteText text, bool translate)) \
    OPERATION (juce::String*, keepString, (pluginsdk::ByteText text)) \
    OPERATION (void, publishControlText, (std::uint8_t family, std::uint8_t instance, int control, pluginsdk::ByteText value)) \
    OPERATION (void, publishControlNormal, (std::uint8_t family, std::uint8_t instance, int control, double value)) \
    OPERATION (void, publishControlLogic, (std::uint8_t family, std::uint8_t instance, int control, bool value)) \
    OPERATION (void, publishControlInteger, (std::uint8_t family, std::uint8_t instance, int control, int value)) \
    OPERATION (void, publishControlString, (std::uint8_t family, std::uint8_t instance, int control, pluginsdk::ByteText value)) \
    OPERATION (settings::PropertyEditor*, createBoolPropertyEditor, ()) \
    OPERATION (settings::PropertyEditor*, createListPropertyEditor, (juce::StringArray items)) \
    OPERATION (juce::Image, createImage, (int format, int width, int height, bool clear, int type)) \
    OPERATION (velqa::PluginSettingsManager*, getPluginSettingsManager, ()) \
    OPERATION (const juce::File&, getTempDirectory, ()) \
    OPERATION (void, refreshModuleConnections, ()) \
    OPERATION (void, setSettingBool, (int id, bool value)) \
    OPERATION (void, setSettingString, (int id, juce::String value)) \
    OPERATION (void, setSettingInteger, (int id, int value)) \
    OPERATION (void, setMiniFx, (int unit, int effect, int on, double first, double second)) \
    OPERATION (void, notifyMiniFxChanged, (int unit)) \
    OPERATION (void, getMiniFx, (int unit, bool* on, int* effect, double* first, double* second)) \
    OPERATION (void, setCrossfader, (double position, bool moveSlider, bool audioToo)) \
    OPERATION (void, getCrossfaderGains, (float* left, float* right, float* position)) \
    OPERATION (void, refreshChannelStrips, ()) \
    OPERATION (void, getChannelVolume, (int channel, float* level)) \
    OPERATION (void, setChannelVolume, (int channel, float level)) \
    OPERATION (void, refreshChannelStrip, (int channel)) \
    OPERATION (pluginsdk::ByteText, runScript, (pluginsdk::ByteText script, juce::String* result)) \
    OPERATION (bool, evaluateScriptCondition, (pluginsdk::ByteText script, int reserved)) \
    OPERATION (bool, canReplaceDeckAMedia, (bool video)) \
    OPERATION (bool, canReplaceDeckBMedia, (bool video)) \
    OPERATION (void, unregisterControl, (control::ControlAddress address)) \
    OPERATION (void, refreshDeckItem, (int deck)) \
    OPERATION (void, loadUriInDeck, (int deck, juce::String uri)) \
    OPERATION (bool, writeDeckVideoLink, (int deck, juce::String path, std::int64_t videoTrackId)) \
    OPERATION (bool, isDeckTrackVideoLink, (int deck, juce::String path)) \
    OPERATION (void, loadFileInDeck, (int deck, juce::String path)) \
    OPERATION (void, setRecordSettings, (bool enabledToUser, juce::String format)) \
    OPERATION (bool, isRecordFormatEnabledToUser, ()) \
    OPERATION (void, setVideoLayout, (bool force)) \
    OPERATION (bool, isDeckTrackFile, (int deck, pluginsdk::ByteText path)) \
    OPERATION (void, lookupTrack, (int deckIndex, lube::Id trackId)) \
    OPERATION (void, getDeckTrackInfo, (int deck, const pluginsdk::WideText* path, std::int64_t* trackId)) \
    OPERATION (void, rebuildSettings, (int id)) \
    OPERATION (bool, hasPluginSettings, ()) \
    OPERATION (juce::Array<pluginsdk::MiniFxEffectName>, getMiniFxEffectNames, ()) \
    OPERATION (juce::StringArray, getMiniFxSelectableEffects, ()) \
    OPERATION (void, fillMiniFxSelectors, (int effect, juce::String videoEffect)) \
    OPERATION (void, publishCrossfader, (double position)) \
    OPERATION (void, ignoreNotification, (int first, int second)) \
    OPERATION (bool, isAutoPlayActive, ()) \
    OPERATION (void, setRecordFileName, (pluginsdk::ByteText name)) \
    OPERATION (std::recursive_mutex*, getCodecLock, ()) \
    OPERATION (void, reportVideoDriverError, ()) \

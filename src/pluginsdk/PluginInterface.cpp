#include "pluginsdk/PluginInterface.h"

namespace pluginsdk
{

namespace
{
// One per plug-in library: each library compiles its own copy of this file.
PluginShell* currentShell = nullptr;

const juce::StringArray noChoices;
} // namespace

PluginInterface::PluginInterface() = default;

PluginInterface::~PluginInterface() = default;

PluginShell* PluginInterface::getShell() noexcept
{
    return currentShell;
}

void PluginInterface::setPluginShell (PluginShell* shell)
{
    currentShell = shell;
}

void PluginInterface::setControlCenter (control::ControlCenter* centre)
{
    controlCenter = centre;
}

void PluginInterface::registerControls (std::uint8_t family)
{
    juce::ignoreUnused (family);
}

bool PluginInterface::usesModule (WideText name)
{
    juce::ignoreUnused (name);
    return false;
}

juce::AudioFormat** PluginInterface::getAudioFormats (int* count)
{
    juce::ignoreUnused (count);
    return nullptr;
}

bool PluginInterface::ownsAudioFormat (juce::AudioFormat* format)
{
    juce::ignoreUnused (format);
    return false;
}

bool PluginInterface::isDeckVideoInUse (int deckBit)
{
    juce::ignoreUnused (deckBit);
    return false;
}

void PluginInterface::deckMediaChanged (int deckBit)
{
    juce::ignoreUnused (deckBit);
}

bool PluginInterface::isDeckVideoLinked (int deckNumber)
{
    juce::ignoreUnused (deckNumber);
    return false;
}

ByteText PluginInterface::getStatusText()
{
    return "";
}

double PluginInterface::getFrameRate()
{
    return 0.0;
}

void PluginInterface::displaysChanged() {}

int PluginInterface::getHotSamplingMode()
{
    return 3;
}

void PluginInterface::mixerLayoutChanged (int value)
{
    juce::ignoreUnused (value);
}

void PluginInterface::setFxTweakDepth (bool enabled)
{
    juce::ignoreUnused (enabled);
}

void PluginInterface::createGates() {}

void PluginInterface::refreshFxGates() {}

void PluginInterface::refreshMixerGates() {}

bool PluginInterface::getFxGateControlValue (int gate, const std::uint8_t* kind, control::ControlValue* value)
{
    juce::ignoreUnused (gate, kind, value);
    return false;
}

bool PluginInterface::isFxGateOn (int gate)
{
    juce::ignoreUnused (gate);
    return false;
}

bool PluginInterface::getFxGateState (int gate, bool* on, int* effect, double* first, double* second)
{
    juce::ignoreUnused (gate, on, effect, first, second);
    return false;
}

bool PluginInterface::setFxGateOn (int gate, bool on)
{
    juce::ignoreUnused (gate, on);
    return false;
}

bool PluginInterface::setFxGateFirstValue (int gate, double value)
{
    juce::ignoreUnused (gate, value);
    return false;
}

bool PluginInterface::setFxGateSecondValue (int gate, double value)
{
    juce::ignoreUnused (gate, value);
    return false;
}

bool PluginInterface::setFxGateEffect (int gate, int effect)
{
    juce::ignoreUnused (gate, effect);
    return false;
}

bool PluginInterface::toggleFxGateEffect (int gate, int effect)
{
    juce::ignoreUnused (gate, effect);
    return false;
}

double PluginInterface::getFxGateFirstValue (int gate)
{
    juce::ignoreUnused (gate);
    return 0.0;
}

double PluginInterface::getFxGateSecondValue (int gate)
{
    juce::ignoreUnused (gate);
    return 0.0;
}

int PluginInterface::getFxGateEffect (int gate)
{
    juce::ignoreUnused (gate);
    return 0;
}

int PluginInterface::getFxGateActiveEffect (int gate)
{
    juce::ignoreUnused (gate);
    return 0;
}

bool PluginInterface::getMixerGateCrossfader (float* left, float* right)
{
    juce::ignoreUnused (left, right);
    return false;
}

bool PluginInterface::setMixerGateCrossfader (float left, float right, float position, bool quiet)
{
    juce::ignoreUnused (left, right, position, quiet);
    return false;
}

void PluginInterface::setChannelCrossfaderSide (int side, int channel)
{
    juce::ignoreUnused (side, channel);
}

bool PluginInterface::getChannelGateVolume (int channel, float* volume)
{
    juce::ignoreUnused (channel, volume);
    return false;
}

bool PluginInterface::setChannelGateVolume (int channel, float volume)
{
    juce::ignoreUnused (channel, volume);
    return false;
}

bool PluginInterface::setPlayerDisplayState (int index)
{
    juce::ignoreUnused (index);
    return false;
}

bool PluginInterface::getPlayerDisplayState (int* index)
{
    juce::ignoreUnused (index);
    return false;
}

void PluginInterface::destroyGates() {}

ByteText PluginInterface::getMenuPatchDescriptor()
{
    return "";
}

bool PluginInterface::setPlayerDisplayStateValue (int value)
{
    juce::ignoreUnused (value);
    return false;
}

bool PluginInterface::isPlayerDisplayState (int value)
{
    juce::ignoreUnused (value);
    return false;
}

bool PluginInterface::acceptsAnalysis (const juce::String* path)
{
    juce::ignoreUnused (path);
    return false;
}

void PluginInterface::analyse (juce::String path, AnalysisProgress* task, std::intptr_t word, float progress)
{
    juce::ignoreUnused (path, task, word, progress);
}

juce::Image* PluginInterface::extractArtwork (juce::Image* result, const juce::String& path, double position)
{
    juce::ignoreUnused (path, position);
    if (result != nullptr)
        *result = juce::Image();
    return result;
}

void PluginInterface::applyGuiPatches() {}

void PluginInterface::removeGuiPatches() {}

int PluginInterface::getGuiPatchCount()
{
    return 0;
}

GuiPatch* PluginInterface::getGuiPatch (int index)
{
    juce::ignoreUnused (index);
    return nullptr;
}

void PluginInterface::activate() {}

void PluginInterface::deactivate() {}

void PluginInterface::resetWindowSettings() {}

void PluginInterface::stopEngine() {}

void PluginInterface::setAliasTranslator (control::AliasTranslator* translator)
{
    aliasTranslator = translator;
}

void PluginInterface::crossfaderChanged (float position)
{
    juce::ignoreUnused (position);
}

void PluginInterface::channelFaderChanged (int channel, float level)
{
    juce::ignoreUnused (channel, level);
}

void PluginInterface::fxInputChanged (int input, int channel)
{
    juce::ignoreUnused (input, channel);
}

void PluginInterface::miniFxChanged (int unit, int effect, bool on, double first, double second)
{
    juce::ignoreUnused (unit, effect, on, first, second);
}

void PluginInterface::setFxUnitOn (int unit, bool on)
{
    juce::ignoreUnused (unit, on);
}

void PluginInterface::setFxUnitEffect (int unit, int effect)
{
    juce::ignoreUnused (unit, effect);
}

void PluginInterface::setFxUnitFirstValue (int unit, double value)
{
    juce::ignoreUnused (unit, value);
}

void PluginInterface::setFxUnitSecondValue (int unit, double value)
{
    juce::ignoreUnused (unit, value);
}

int PluginInterface::getSettingCount()
{
    return 0;
}

void PluginInterface::getSettingIds (juce::Array<int>* ids)
{
    juce::ignoreUnused (ids);
}

void PluginInterface::settingChanged (settings::SettingsManager* manager, int id)
{
    juce::ignoreUnused (manager, id);
}

void PluginInterface::setPluginSettingsManager (velqa::PluginSettingsManager* manager)
{
    juce::ignoreUnused (manager);
}

void PluginInterface::declareSettings (int id, juce::String* name, juce::var* defaultValue, juce::String* description, juce::String* group)
{
    juce::ignoreUnused (id, name, defaultValue, description, group);
}

bool PluginInterface::hasSettingChoices (int id)
{
    juce::ignoreUnused (id);
    return false;
}

const juce::StringArray& PluginInterface::getSettingChoices (int id)
{
    juce::ignoreUnused (id);
    return noChoices;
}

void PluginInterface::getSettingRange (int id, int* minimum, int* maximum)
{
    juce::ignoreUnused (id, minimum, maximum);
}

void PluginInterface::onBeatGridControllerChanged() {}

void PluginInterface::onDeckPositionIndexChanged() {}

void PluginInterface::onBeatGridControllerRefreshed() {}

void PluginInterface::onBeatGridControllerFlagChanged() {}

void PluginInterface::onDeckBendStateChanged() {}

void PluginInterface::reservedEventA (int first, int second, int third, int fourth)
{
    juce::ignoreUnused (first, second, third, fourth);
}

void PluginInterface::onDeckCuePointChanged (int deckBit, double time, bool flag)
{
    juce::ignoreUnused (deckBit, time, flag);
}

void PluginInterface::onDeckCueStateChanged (int deckBit, int state)
{
    juce::ignoreUnused (deckBit, state);
}

void PluginInterface::onDeckReverseModeChanged() {}

void PluginInterface::onDeckExternallyControlledChanged() {}

void PluginInterface::onDeckExternalControlStateChanged() {}

void PluginInterface::reservedEventB() {}

void PluginInterface::onDeckKeylockChanged() {}

void PluginInterface::onDeckSlipChanged() {}

void PluginInterface::reservedEventC() {}

void PluginInterface::onDeckCueLoopChanged (int deckBit, int index, double inTime, double outTime, bool flag)
{
    juce::ignoreUnused (deckBit, index, inTime, outTime, flag);
}

void PluginInterface::onSamplerMuteChanged (int sampler, int slot, bool muted)
{
    juce::ignoreUnused (sampler, slot, muted);
}

void PluginInterface::onDeckPitchRangeChanged() {}

void PluginInterface::onDeckPitchStateChanged() {}

void PluginInterface::reservedEventD() {}

void PluginInterface::onDeckPlaybackSettingsChanged() {}

void PluginInterface::onDeckTempoChanged() {}

void PluginInterface::onDeckNearEndChanged() {}

void PluginInterface::onDeckLeadInOutChanged() {}

void PluginInterface::onDeckTrackChanged() {}

void PluginInterface::onDeckLoopChanged (int deckBit, bool active, double inTime, double outTime)
{
    juce::ignoreUnused (deckBit, active, inTime, outTime);
}

void PluginInterface::onDeckLoopStarted (int deckBit, bool active, double inTime, double outTime)
{
    juce::ignoreUnused (deckBit, active, inTime, outTime);
}

void PluginInterface::onDeckLoopEnded (int deckBit, bool active, double inTime, double outTime)
{
    juce::ignoreUnused (deckBit, active, inTime, outTime);
}

void PluginInterface::onDeckMediaUpdated() {}

void PluginInterface::answerTrackLookup (int deckNumber, WideText artist, WideText title)
{
    juce::ignoreUnused (deckNumber, artist, title);
}

void PluginInterface::deckTrackInfo (int deckNumber, WideText path, std::int64_t trackId, bool pathReplaced, bool hasLink)
{
    juce::ignoreUnused (deckNumber, path, trackId, pathReplaced, hasLink);
}

void PluginInterface::onDeckEventA() {}

void PluginInterface::onDeckPitchChanged() {}

void PluginInterface::onDeckPitchModeChanged() {}

void PluginInterface::onDeckPlaybackStateChanged() {}

void PluginInterface::onDeckPositionChanged() {}

void PluginInterface::reservedEventE() {}

void PluginInterface::onDeckGainChanged() {}

void PluginInterface::onSamplerPlaybackSettingsChanged() {}

void PluginInterface::onSamplerTempoChanged() {}

void PluginInterface::onSamplerNearEndChanged() {}

void PluginInterface::onSamplerEventB() {}

void PluginInterface::onSamplerEventC() {}

void PluginInterface::onSamplerLoopChanged (int sampler, int slot, bool active, double inTime, double outTime)
{
    juce::ignoreUnused (sampler, slot, active, inTime, outTime);
}

void PluginInterface::onSamplerLoopStarted (int sampler, int slot, bool active, double inTime, double outTime)
{
    juce::ignoreUnused (sampler, slot, active, inTime, outTime);
}

void PluginInterface::onSamplerLoopEnded (int sampler, int slot, bool active, double inTime, double outTime)
{
    juce::ignoreUnused (sampler, slot, active, inTime, outTime);
}

void PluginInterface::onSamplerTrackInfoChanged() {}

void PluginInterface::samplerSlotTrackInfo (int sampler, int slot, WideText path)
{
    juce::ignoreUnused (sampler, slot, path);
}

void PluginInterface::onSamplerEventE() {}

void PluginInterface::onSamplerPitchChanged() {}

void PluginInterface::onSamplerPitchModeChanged() {}

void PluginInterface::onSamplerPlaybackStateChanged (int sampler, int slot, bool value)
{
    juce::ignoreUnused (sampler, slot, value);
}

void PluginInterface::onSamplerPositionChanged() {}

void PluginInterface::onSamplerEventG() {}

void PluginInterface::onSamplerGainChanged() {}

void PluginInterface::onDeckSmartSeekChanged() {}

void PluginInterface::onDeckSmartSeekLengthChanged() {}

void PluginInterface::reservedEventF() {}

void PluginInterface::onSamplerSyncChanged() {}

void PluginInterface::reservedEventG() {}

void PluginInterface::onDeckVinylModeChanged() {}

void PluginInterface::onSamplerVolumeChanged (int sampler, int slot, float volume)
{
    juce::ignoreUnused (sampler, slot, volume);
}

void PluginInterface::onBeatClockTick (std::uint8_t deckBit, double barShare, double phraseShare, bool isMaster)
{
    juce::ignoreUnused (deckBit, barShare, phraseShare, isMaster);
}

void PluginInterface::onBeatClockChanged() {}

void PluginInterface::reservedEventH (int word)
{
    juce::ignoreUnused (word);
}

void PluginInterface::onRecordingStateChanged (bool recording)
{
    juce::ignoreUnused (recording);
}

void PluginInterface::onRecordFolderChanged (juce::String folder)
{
    juce::ignoreUnused (folder);
}

void PluginInterface::onRecordFileNameChanged (juce::String name)
{
    juce::ignoreUnused (name);
}

void PluginInterface::onRecordInfoChanged (juce::String info)
{
    juce::ignoreUnused (info);
}

void PluginInterface::onSamplerKeyerChanged (int sampler, int slot, juce::Colour colour, int mode, float first, float second)
{
    juce::ignoreUnused (sampler, slot, colour, mode, first, second);
}

void PluginInterface::deckTrackLoaded (int deckIndex, std::int64_t trackId)
{
    juce::ignoreUnused (deckIndex, trackId);
}

int PluginInterface::getDefaultVideoSyncMode()
{
    return 0;
}

void PluginInterface::videoVolumesMapped() {}

void PluginInterface::videoCrossfaderMapped() {}

} // namespace pluginsdk

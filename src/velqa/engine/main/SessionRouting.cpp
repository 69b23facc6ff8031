#include "velqa/engine/main/SessionRouting.h"

#include "maquillage/LayoutManager.h"
#include "settings/SettingsManager.h"
#include "velqa/engine/main/OutputOrder.h"

namespace velqa
{

namespace
{
using Connections = RoutingAudioProcessor::Connections;

const char* const defaultPresetNames[outputRoutingPresetCount] { "Simple Stereo", "Dual Stereo", "Split Mono",
                                                                 "External Mixer Cue", "External Mixer" };

struct PresetAvailability
{
    juce::String displayName; // empty: the default name
    bool available = true;
};

PresetAvailability availability[outputRoutingPresetCount];

// Preset 4's map moves with the fourth output pair; only the message thread touches it.
Connections externalMixerMap { { 4, 0 }, { 5, 1 }, { 6, 2 }, { 7, 3 }, { 8, 4 }, { 10, 4 }, { 9, 5 }, { 11, 5 } };

Connections identityMap (int inputs, int outputs)
{
    Connections map;
    for (int i = 0; i < juce::jmin (inputs, outputs); ++i)
        map[i] = i;
    return map;
}

constexpr int inputPresetCount = 6;
// Where input pairs 1, 2 and 3 go, 1-based, per preset.
constexpr int inputPresetPairs[inputPresetCount][3] { { 1, 2, 3 }, { 2, 1, 3 }, { 1, 3, 2 },
                                                       { 2, 3, 1 }, { 3, 1, 2 }, { 3, 2, 1 } };

const char* const externBlocks[4] { "externVolumeBlockC", "externVolumeBlockD", "smallExternVolumeBlockC",
                                    "smallExternVolumeBlockD" };
} // namespace

juce::String getDefaultRoutingPresetName (int index)
{
    return index >= 0 && index < outputRoutingPresetCount ? juce::String (defaultPresetNames[index]) : juce::String();
}

juce::String getRoutingPresetName (int index)
{
    if (index < 0 || index >= outputRoutingPresetCount)
        return {};
    const auto& name = availability[index].displayName;
    return name.isNotEmpty() ? name : getDefaultRoutingPresetName (index);
}

bool isRoutingPresetAvailable (int index)
{
    return index >= 0 && index < outputRoutingPresetCount && availability[index].available;
}

int getRoutingPresetCount()
{
    int count = 0;
    for (int i = 0; i < outputRoutingPresetCount; ++i)
        count += isRoutingPresetAvailable (i) ? 1 : 0;
    return count;
}

void setRoutingPresetAvailable (int index, bool available)
{
    if (index >= 0 && index < outputRoutingPresetCount)
        availability[index].available = available;
}

int countOutputRoutingPresets()
{
    return getRoutingPresetCount();
}

int getEnabledOutputRoutingCount()
{
    return getRoutingPresetCount();
}

int firstAvailableRoutingPreset (int index)
{
    if (isRoutingPresetAvailable (index))
        return index;
    for (int step = 1; step < outputRoutingPresetCount; ++step)
    {
        const int candidate = ((index + step) % outputRoutingPresetCount + outputRoutingPresetCount) % outputRoutingPresetCount;
        if (isRoutingPresetAvailable (candidate))
            return candidate;
    }
    return index;
}

Connections getRoutingPresetMap (int index)
{
    switch (index)
    {
        case simpleStereoPreset: return { { 0, 0 }, { 2, 0 }, { 1, 1 }, { 3, 1 } };
        case dualStereoPreset: return { { 2, 0 }, { 3, 1 }, { 0, 2 }, { 1, 3 } };
        case splitMonoPreset: return { { 2, 0 }, { 3, 0 }, { 0, 1 }, { 1, 1 } };
        case externalMixerCuePreset:
            return { { 4, 0 }, { 8, 0 }, { 5, 1 }, { 9, 1 }, { 6, 2 }, { 10, 2 }, { 7, 3 }, { 11, 3 }, { 0, 4 }, { 1, 5 } };
        case externalMixerPreset: return externalMixerMap;
        default: return identityMap (12, 8);
    }
}

Connections getInputRoutingPresetMap (int index)
{
    const int preset = juce::jlimit (0, inputPresetCount - 1, index);
    Connections map;
    for (int pair = 0; pair < 3; ++pair)
    {
        const int target = inputPresetPairs[preset][pair] - 1;
        map[2 * pair] = 2 * target;
        map[2 * pair + 1] = 2 * target + 1;
    }
    return map;
}

//==============================================================================
SessionRoutingAudioProcessor::SessionRoutingAudioProcessor (settings::SettingsManager* store, DeviceQuery currentDevice)
    : VelqaAudioProcessor ("SessionRouting", 12, 8), settingsStore (store), deviceQuery (currentDevice)
{
    presetParameter = addParameter ("Routing Preset", 0.0f);
    splitVolume.setGain (0.5f);
    routing.setConnections (getRoutingPresetMap (simpleStereoPreset));

    if (settingsStore != nullptr)
    {
        settingsStore->addListener (this);
        if (settingsStore->hasProperty (outputChannelOrderSetting))
            outputOrderChanged (settingsStore->getProperty (outputChannelOrderSetting).getInt());
        if (settingsStore->hasProperty (routingModeSetting))
            routingModeChanged (*settingsStore);
    }
}

SessionRoutingAudioProcessor::~SessionRoutingAudioProcessor()
{
    if (settingsStore != nullptr)
        settingsStore->removeListener (this);
}

int SessionRoutingAudioProcessor::getRoutingPreset() const
{
    return valueToChoice (const_cast<SessionRoutingAudioProcessor*> (this)->getParameter (presetParameter), 8);
}

void SessionRoutingAudioProcessor::setParameter (int index, float value)
{
    VelqaAudioProcessor::setParameter (index, value);
    if (index != presetParameter)
        return;

    // The new map is handed to the audio thread whole; it takes it at its next block.
    const int preset = getRoutingPreset();
    if (preset >= 0 && preset < outputRoutingPresetCount)
        routing.setConnections (getRoutingPresetMap (preset));
    else if (preset == 6)
        routing.clearConnections();
    else if (preset == 7)
        routing.resetToIdentity();
    presetChanged.store (true);
    sendChangeMessage();
}

void SessionRoutingAudioProcessor::prepareToPlay (double sampleRate, int blockSize)
{
    routing.prepareToPlay (sampleRate, blockSize);
    splitVolume.prepareToPlay (sampleRate, blockSize);
}

void SessionRoutingAudioProcessor::releaseResources()
{
    routing.releaseResources();
    splitVolume.releaseResources();
}

void SessionRoutingAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) ZINDO_REALTIME
{
    if (presetChanged.exchange (false, std::memory_order_acq_rel))
        appliedPreset = valueToChoice (getParameter (presetParameter), 8);

    routing.processBlock (buffer, midi);

    if (appliedPreset == splitMonoPreset && buffer.getNumChannels() >= 2)
    {
        auto ears = juce::AudioBuffer<float> (buffer.getArrayOfWritePointers(), 2, buffer.getNumSamples());
        splitVolume.processBlock (ears, midi);
    }
}

void SessionRoutingAudioProcessor::settingChanged (settings::SettingsManager* store, int key)
{
    if (store == nullptr || ! store->hasProperty (key))
        return;
    if (key == routingModeSetting)
        routingModeChanged (*store);
    else if (key == outputChannelOrderSetting)
        outputOrderChanged (store->getProperty (key).getInt());
}

void SessionRoutingAudioProcessor::routingModeChanged (settings::SettingsManager& store)
{
    const int stored = store.getProperty (routingModeSetting).getInt();
    const int preset = firstAvailableRoutingPreset (juce::jlimit (0, outputRoutingPresetCount - 1, stored));
    if (preset != stored)
        store.setProperty (routingModeSetting, settings::PropertyValue (preset));

    setParameter (presetParameter, choiceToValue (preset, 8));

    if (preset == externalMixerCuePreset)
        showExternBlocks ("true");
    else if (preset == externalMixerPreset)
        showExternBlocks (isFourthOutputPairConnected() ? "false" : "true");
}

void SessionRoutingAudioProcessor::outputOrderChanged (int order)
{
    juce::AudioIODevice* device = deviceQuery != nullptr ? deviceQuery() : nullptr;
    if (device == nullptr)
        return;
    const auto pairOf = cardPairsOfVirtualPairs (device->getActiveOutputChannels(), order);
    setFourthOutputState (pairOf[3] >= 0, getRoutingPreset() == externalMixerPreset);
}

void SessionRoutingAudioProcessor::setFourthOutputState (bool connected, bool external)
{
    auto disconnect = [] (int input, int output)
    {
        auto found = externalMixerMap.find (input);
        if (found != externalMixerMap.end() && found->second == output)
            externalMixerMap.erase (found);
    };

    if (connected)
    {
        disconnect (10, 4);
        disconnect (11, 5);
        externalMixerMap[10] = 6;
        externalMixerMap[11] = 7;
    }
    else
    {
        disconnect (10, 6);
        disconnect (11, 7);
        externalMixerMap[10] = 4;
        externalMixerMap[11] = 5;
    }

    fourthPairConnected.store (connected);

    if (external)
    {
        showExternBlocks (connected ? "false" : "true");
        routing.setConnections (externalMixerMap);
        sendChangeMessage();
    }
}

void SessionRoutingAudioProcessor::showExternBlocks (const char* visible)
{
    auto* skin = maquillage::LayoutManager::getInstance();
    if (skin == nullptr)
        return;
    for (const char* block : externBlocks)
        skin->executeScript ("setComponentsVisibility('" + juce::String (block) + "', " + visible + ", 1);");
}

//==============================================================================
InputRoutingAudioProcessor::InputRoutingAudioProcessor (settings::SettingsManager* store)
    : VelqaAudioProcessor ("SessionRouting", 6, 6), settingsStore (store)
{
    presetParameter = addParameter ("Routing Preset", 0.0f);
    routing.setConnections (getInputRoutingPresetMap (0));

    if (settingsStore != nullptr)
    {
        settingsStore->addListener (this);
        settingChanged (settingsStore, inputRoutingModeSetting);
    }
}

InputRoutingAudioProcessor::~InputRoutingAudioProcessor()
{
    if (settingsStore != nullptr)
        settingsStore->removeListener (this);
}

int InputRoutingAudioProcessor::getRoutingPreset() const
{
    return valueToChoice (const_cast<InputRoutingAudioProcessor*> (this)->getParameter (presetParameter), inputPresetCount);
}

void InputRoutingAudioProcessor::setParameter (int index, float value)
{
    VelqaAudioProcessor::setParameter (index, value);
    if (index != presetParameter)
        return;
    routing.setConnections (getInputRoutingPresetMap (getRoutingPreset()));
    presetChanged.store (true);
}

void InputRoutingAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) ZINDO_REALTIME
{
    presetChanged.store (false, std::memory_order_relaxed);
    routing.processBlock (buffer, midi);
}

void InputRoutingAudioProcessor::settingChanged (settings::SettingsManager* store, int key)
{
    if (store == nullptr || key != inputRoutingModeSetting || ! store->hasProperty (key))
        return;
    const int preset = juce::jlimit (0, inputPresetCount - 1, store->getProperty (key).getInt());
    setParameter (presetParameter, choiceToValue (preset, inputPresetCount));
}

} // namespace velqa

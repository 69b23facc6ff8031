#pragma once

#include "settings/SettingsListener.h"
#include "velqa/core/audio/GainStageAudioProcessor.h"
#include "velqa/engine/main/RoutingAudioProcessor.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <atomic>
#include <functional>

namespace settings
{
class SettingsManager;
}

namespace velqa
{

// The output routing presets: which of the DJ mixer's 12 outputs (0, 1 headphones; 2, 3 master;
// 4 to 11 the direct outputs of A to D) reach which of the 8 virtual output channels. Any thread.

constexpr int outputRoutingPresetCount = 5;
enum OutputRoutingPreset
{
    simpleStereoPreset = 0,
    dualStereoPreset = 1,
    splitMonoPreset = 2,
    externalMixerCuePreset = 3,
    externalMixerPreset = 4
};

/** The display name of an output preset (its default name while the table gives none). */
juce::String getRoutingPresetName (int index);
/** "Simple Stereo", "Dual Stereo", "Split Mono", "External Mixer Cue", "External Mixer";
    empty outside 0 to 4. */
juce::String getDefaultRoutingPresetName (int index);
bool isRoutingPresetAvailable (int index);
int getRoutingPresetCount();
/** Offers or withdraws output preset 0 to 4 (message thread). Every Linux configuration (ALSA,
    JACK, Silent) offers all five; a set-up with fewer is a test's. */
void setRoutingPresetAvailable (int index, bool available);
/** How many output routing presets the current audio configuration offers: the enabled ones of
    the five (5 for every Linux configuration). */
int countOutputRoutingPresets();
/** How many output routings the current configuration enables, 0 to 5; the preferences use the
    compact audio page at 1 or less. */
int getEnabledOutputRoutingCount();
/** index when available, else the next available one cyclically; index when none is. */
int firstAvailableRoutingPreset (int index);
/** The map of output preset 0 to 4 as it stands (preset 4's follows the fourth output pair);
    for any other index the identity of 12 inputs and 8 outputs. */
RoutingAudioProcessor::Connections getRoutingPresetMap (int index);
/** Input preset 0 to 5: the virtual input pairs moved as whole pairs. */
RoutingAudioProcessor::Connections getInputRoutingPresetMap (int index);

/** The session's output routing ("SessionRouting", 12 inputs, 8 outputs): maps the mixer's
    outputs onto the four virtual output pairs by the "Routing Preset" parameter (value = preset
    / 7; 5 leaves the map, 6 clears it, 7 is the identity). Follows "routingMode", which also
    shows or hides the skin's extern volume blocks, and "outputChannelOrder", which decides
    whether the fourth virtual pair reaches the card (then preset 4 sends C and D's second
    direct outputs there).

    The preset is set on the message thread and applied at the start of the next block; maps
    reach the audio thread whole (RoutingAudioProcessor). A change of the preset sends the
    change message (the routing display follows it). Not copyable. */
class SessionRoutingAudioProcessor : public VelqaAudioProcessor, public settings::SettingsListener
{
public:
    static constexpr int routingModeSetting = static_cast<int> (0xff020000);
    static constexpr int outputChannelOrderSetting = static_cast<int> (0xff020005);

    /** Tells which device runs (for the fourth pair); the front end answers it. Message thread. */
    using DeviceQuery = std::function<juce::AudioIODevice*()>;

    /** The store (may be null) is followed until destruction; its current "routingMode" and
        "outputChannelOrder" are applied at once. */
    explicit SessionRoutingAudioProcessor (settings::SettingsManager* store = nullptr, DeviceQuery currentDevice = {});
    ~SessionRoutingAudioProcessor() override;

    int getRoutingPreset() const;
    /** The connections (mixer channel 0 to 11 to output channel 0 to 7) of the preset the
        "Routing Preset" parameter selects. Message thread. */
    RoutingAudioProcessor::Connections getRoutingConnections() const { return getRoutingPresetMap (getRoutingPreset()); }
    bool isFourthOutputPairConnected() const noexcept { return fourthPairConnected.load(); }
    int getPresetParameterIndex() const noexcept { return presetParameter; }

    /** The fourth-pair rule: preset 4 sends mixer channel D to the fourth virtual output when
        it reaches the card, else to the third; with external (the mode is "External Mixer") the
        skin's extern volume blocks of C and D follow, the routing takes preset 4's map again and
        the change message goes out. Message thread. */
    void setFourthOutputState (bool connected, bool external);

    void setParameter (int index, float value) override;
    void prepareToPlay (double sampleRate, int blockSize) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) ZINDO_REALTIME override;

    void settingChanged (settings::SettingsManager* store, int key) override;

private:
    void routingModeChanged (settings::SettingsManager& store);
    void outputOrderChanged (int order);
    static void showExternBlocks (const char* visible);

    settings::SettingsManager* settingsStore;
    DeviceQuery deviceQuery;
    RoutingAudioProcessor routing { 12, 8 };
    VolumeStageAudioProcessor splitVolume { 2 };
    std::atomic<bool> presetChanged { true };
    std::atomic<bool> fourthPairConnected { false };
    int presetParameter = 0;
    int appliedPreset = 0; // audio thread
};

/** The session's input routing ("SessionRouting", 6 inputs, 6 outputs): moves the card's three
    input pairs onto the session's left, right and aux inputs by one of six presets ("Routing
    Preset", value = preset / 5), following "inputRoutingMode". Applied at the next block. */
class InputRoutingAudioProcessor : public VelqaAudioProcessor, public settings::SettingsListener
{
public:
    static constexpr int inputRoutingModeSetting = static_cast<int> (0xff020001);

    explicit InputRoutingAudioProcessor (settings::SettingsManager* store = nullptr);
    ~InputRoutingAudioProcessor() override;

    int getRoutingPreset() const;
    int getPresetParameterIndex() const noexcept { return presetParameter; }

    void setParameter (int index, float value) override;
    void prepareToPlay (double sampleRate, int blockSize) override { routing.prepareToPlay (sampleRate, blockSize); }
    void releaseResources() override { routing.releaseResources(); }
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) ZINDO_REALTIME override;

    void settingChanged (settings::SettingsManager* store, int key) override;

private:
    settings::SettingsManager* settingsStore;
    RoutingAudioProcessor routing { 6, 6 };
    std::atomic<bool> presetChanged { true };
    int presetParameter = 0;
};

} // namespace velqa

#pragma once

#include "core/Realtime.h"
#include "core/Ref.h"
#include "fx/W1LimiterFx.h"
#include "settings/SettingsListener.h"
#include "velqa/core/audio/EngineRest.h"
#include "velqa/core/audio/OutputCeiling.h"
#include "velqa/engine/main/RoutingAudioProcessor.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <array>
#include <atomic>

namespace settings
{
class SettingsManager;
}

namespace velqa
{

/** The stage between the device front end and the engine: whatever card is open, the engine
    sees 6 virtual inputs and 12 virtual outputs and runs in fixed sub-blocks.

    Per device block: the card's inputs are gathered into virtual inputs 0 to 5; the engine
    processor runs over the 12-channel work buffer in sub-blocks of 256 samples (512 at 88.2 kHz
    and above) while at least two remain, the rest in one call; each virtual output pair gets
    its limiter when "limiterEnabled" is on; the four pairs are mapped onto the card's active
    output pairs in the order of "outputChannelOrder"; the 12 virtual outputs go to the card's
    channels in order and the card's other channels are cleared.

    The device callbacks come from the front end (audio device thread); setProcessor and the
    settings from the message thread. A processor is handed over by pointer and taken at the
    next block; the previous one is neither released nor deleted here. The output map is handed
    to the audio thread whole (RoutingAudioProcessor). A block larger than the device announced
    is processed in chunks of the prepared capacity. Not copyable. */
class VirtualAudioIO : public juce::AudioIODeviceCallback, public settings::SettingsListener
{
public:
    static constexpr int limiterEnabledSetting = static_cast<int> (0xff020077);
    static constexpr int outputChannelOrderSetting = static_cast<int> (0xff020005);

    /** The store (may be null) is followed until destruction and must outlive this object; its
        current "limiterEnabled" and "outputChannelOrder" are read at once. */
    VirtualAudioIO (int numberOfInputs, int numberOfOutputs, settings::SettingsManager* store = nullptr);
    ~VirtualAudioIO() override;

    /** Message thread: prepared at once when a device runs; used from the next block. */
    void setProcessor (juce::AudioProcessor* processor);
    juce::AudioProcessor* getProcessor() const noexcept { return pending.load(); }

    /** The sub-block size for a rate: 256 below 64 kHz, 512 from there (so 44.1 and 48 kHz give
        256, 88.2 and 96 kHz 512); never 0. */
    static int subBlockSizeFor (double sampleRate) noexcept ZINDO_REALTIME;

    /** The ceiling of the output pairs' limiters (and of the recording's). */
    static constexpr double limiterCeilingDb = outputCeilingDb;
    /** Sets a limiter to the output's settings. Message thread. */
    static void setUpOutputLimiter (fx::W1LimiterFx& limiter);
    int getSubBlockSize() const noexcept { return subBlockSize; }

    bool isLimiterEnabled (int pair) const noexcept;
    void setLimiterEnabled (bool enabled) noexcept;
    int getOutputOrder() const noexcept { return outputOrder.load(); }
    /** Message thread: takes the row and rebuilds the output map when a device is known. */
    void setOutputOrder (int order);
    /** The virtual pair -> card pair map in use (message thread's last build). */
    RoutingAudioProcessor& getOutputRouting() noexcept { return routing; }

    // juce::AudioIODeviceCallback (under the front end's guard)
    void audioDeviceAboutToStart (juce::AudioIODevice* device) override;
    void audioDeviceIOCallbackWithContext (const float* const* inputs, int numInputs, float* const* outputs,
                                           int numOutputs, int numSamples,
                                           const juce::AudioIODeviceCallbackContext& context) ZINDO_REALTIME override;
    void audioDeviceStopped() override;

    void settingChanged (settings::SettingsManager* store, int key) override;

    /** How long the engine runs in full with nothing in, a steady output and no control
        changed, before it rests: long enough for every stage to have reached the state that
        silence keeps (filters, limiters and meters have settled). */
    static constexpr double settleSeconds = 1.0;
    /** Device blocks the engine rested on since the device started. Any thread. */
    std::int64_t getRestedBlocks() const noexcept { return restedBlocks.load (std::memory_order_relaxed); }

private:
    /** Whether this block can be skipped: the engine has settled, its inputs are silence, no
        control changed and its processor is quiet. Audio thread. */
    bool mayRest (const float* const* inputs, int numInputs, int numOutputs, int numSamples) noexcept ZINDO_REALTIME;
    /** After a block in full: counts it towards the settling when it took nothing and gave
        the steady output of the block before. */
    void noteFullBlock (bool silentIn, float* const* outputs, int numOutputs, int numSamples) noexcept ZINDO_REALTIME;
    static bool inputsSilent (const float* const* inputs, int numInputs, int numSamples) noexcept ZINDO_REALTIME;

    void rebuildOutputMapping();
    void processChunk (const float* const* inputs, int numInputs, float* const* outputs, int numOutputs, int offset,
                       int numSamples) ZINDO_REALTIME;
    void readSetting (settings::SettingsManager& store, int key);

    const int numVirtualInputs, numVirtualOutputs;
    settings::SettingsManager* settingsStore;
    juce::AudioBuffer<float> work;
    int workCapacity = 0;
    std::atomic<juce::AudioProcessor*> pending { nullptr };
    std::atomic<EngineRest::Quiet*> pendingQuiet { nullptr };
    EngineRest::Quiet* quiet = nullptr;            // audio thread, the current processor's
    std::int64_t settledSamples = 0;               // audio thread
    std::uint32_t changesSeen = 0;                 // audio thread
    static constexpr int maxRestingOutputs = 64;   // a card with more outputs never rests
    std::array<std::uint32_t, maxRestingOutputs> steadyOutputs {}; // audio thread: each output's last value
    int steadyOutputCount = -1;                    // audio thread
    std::atomic<std::int64_t> restedBlocks { 0 };
    juce::AudioProcessor* current = nullptr;       // audio thread
    RoutingAudioProcessor routing { 8, 8 };
    std::array<core::Ref<fx::W1LimiterFx>, 4> limiters;
    std::array<std::atomic<bool>, 4> limiterEnabled;
    std::atomic<bool> prepared { false };
    std::atomic<juce::AudioIODevice*> device { nullptr };
    std::atomic<int> outputOrder { 0 };
    int subBlockSize = 256;
    int deviceBlockSize = 0;
    double sampleRate = 44100.0;
    juce::MidiBuffer noMidi;

    JUCE_DECLARE_NON_COPYABLE (VirtualAudioIO)
};

} // namespace velqa

#include "velqa/engine/main/VirtualAudioIO.h"

#include "settings/SettingsManager.h"
#include "velqa/core/audio/SampleOps.h"
#include "velqa/engine/main/OutputOrder.h"
#include "vsp/RestPaths.h"

#include <bit>
#include <cmath>

namespace velqa
{

VirtualAudioIO::VirtualAudioIO (int numberOfInputs, int numberOfOutputs, settings::SettingsManager* store)
    : numVirtualInputs (juce::jlimit (0, 12, numberOfInputs)), numVirtualOutputs (juce::jlimit (0, 12, numberOfOutputs)),
      settingsStore (store)
{
    for (auto& limiter : limiters)
    {
        limiter = core::Ref<fx::W1LimiterFx> (new fx::W1LimiterFx (false));
        setUpOutputLimiter (*limiter);
    }
    for (auto& flag : limiterEnabled)
        flag.store (true);

    if (settingsStore != nullptr)
    {
        settingsStore->addListener (this);
        readSetting (*settingsStore, limiterEnabledSetting);
        readSetting (*settingsStore, outputChannelOrderSetting);
    }
}

VirtualAudioIO::~VirtualAudioIO()
{
    if (settingsStore != nullptr)
        settingsStore->removeListener (this);
}

void VirtualAudioIO::setUpOutputLimiter (fx::W1LimiterFx& limiter)
{
    // The tweak is linear in the gain over the ceiling's range (-30 dB to 2).
    const double lowest = std::pow (10.0, -1.5), highest = 2.0;
    fx::MultiTweak<1> ceiling;
    ceiling.setValue ((std::pow (10.0, limiterCeilingDb / 20.0) - lowest) / (highest - lowest));
    limiter.setTweak (fx::W1LimiterFx::ceilingTweak, ceiling);
}

int VirtualAudioIO::subBlockSizeFor (double rate) noexcept ZINDO_REALTIME
{
    return rate < 64000.0 ? 256 : 512;
}

void VirtualAudioIO::setProcessor (juce::AudioProcessor* processor)
{
    if (processor != nullptr && prepared.load())
        processor->prepareToPlay (sampleRate, juce::jmin (2 * subBlockSize, deviceBlockSize));
    // The processor and its quiet query go over together: a block that takes the new one
    // takes its query too (both are read once per block, the query after the processor).
    pendingQuiet.store (dynamic_cast<EngineRest::Quiet*> (processor), std::memory_order_release);
    pending.store (processor, std::memory_order_release);
    EngineRest::noteControlChange();
}

bool VirtualAudioIO::isLimiterEnabled (int pair) const noexcept
{
    return pair >= 0 && pair < 4 && limiterEnabled[static_cast<std::size_t> (pair)].load (std::memory_order_relaxed);
}

void VirtualAudioIO::setLimiterEnabled (bool enabled) noexcept
{
    EngineRest::noteControlChange();
    for (auto& flag : limiterEnabled)
        flag.store (enabled, std::memory_order_relaxed);
}

void VirtualAudioIO::setOutputOrder (int order)
{
    EngineRest::noteControlChange();
    outputOrder.store (clampOutputOrder (order));
    rebuildOutputMapping();
}

void VirtualAudioIO::rebuildOutputMapping()
{
    auto* open = device.load();
    if (open == nullptr)
        return;

    const auto pairOf = cardPairsOfVirtualPairs (open->getActiveOutputChannels(), outputOrder.load());
    RoutingAudioProcessor::Connections connections;
    for (int v = 0; v < 4; ++v)
    {
        const int k = pairOf[static_cast<std::size_t> (v)];
        if (k < 0)
            continue;
        connections[2 * v] = 2 * k;
        connections[2 * v + 1] = 2 * k + 1;
    }
    routing.setConnections (connections);
}

//==============================================================================
void VirtualAudioIO::audioDeviceAboutToStart (juce::AudioIODevice* newDevice)
{
    EngineRest::noteControlChange();
    device.store (newDevice);
    if (newDevice == nullptr)
        return;

    rebuildOutputMapping();
    deviceBlockSize = juce::jmax (1, newDevice->getCurrentBufferSizeSamples());
    sampleRate = newDevice->getCurrentSampleRate() > 0.0 ? newDevice->getCurrentSampleRate() : 44100.0;
    subBlockSize = subBlockSizeFor (sampleRate);

    workCapacity = 2 * deviceBlockSize;
    work.setSize (juce::jmax (numVirtualInputs, numVirtualOutputs), workCapacity, false, true, false);
    work.clear();

    const int processorBlock = juce::jmin (2 * subBlockSize, deviceBlockSize);
    auto* next = pending.load();
    if (current != nullptr)
        current->prepareToPlay (sampleRate, processorBlock);
    if (next != nullptr && next != current)
        next->prepareToPlay (sampleRate, processorBlock);

    routing.prepareToPlay (sampleRate, workCapacity);
    for (auto& limiter : limiters)
        limiter->prepare ({ sampleRate, workCapacity });

    prepared.store (true);
}

void VirtualAudioIO::audioDeviceStopped()
{
    EngineRest::setResting (false);
    auto* next = pending.load();
    if (current != nullptr)
        current->releaseResources();
    if (next != nullptr && next != current)
        next->releaseResources();
    for (auto& limiter : limiters)
        limiter->release();
    routing.releaseResources();
    device.store (nullptr);
    prepared.store (false);
}

void VirtualAudioIO::audioDeviceIOCallbackWithContext (const float* const* inputs, int numInputs, float* const* outputs,
                                                       int numOutputs, int numSamples,
                                                       const juce::AudioIODeviceCallbackContext&) ZINDO_REALTIME
{
    auto* next = pending.load (std::memory_order_acquire);
    if (next != current)
        settledSamples = 0;
    current = next;
    quiet = pendingQuiet.load (std::memory_order_acquire);

    const auto clearOutputs = [&]() noexcept
    {
        for (int c = 0; c < numOutputs; ++c)
            if (outputs[c] != nullptr)
                samples::clear (outputs[c], numSamples);
    };

    if (current == nullptr || ! prepared.load (std::memory_order_relaxed) || workCapacity <= 0)
    {
        EngineRest::setResting (false);
        clearOutputs();
        return;
    }

    if (mayRest (inputs, numInputs, numOutputs, numSamples))
    {
        // The steady value each output settled on (silence, or the stages' anti-denormal
        // floor), as the full processing would give it; the stages keep their settled state.
        EngineRest::setResting (true);
        restedBlocks.fetch_add (1, std::memory_order_relaxed);
        for (int c = 0; c < numOutputs; ++c)
            if (outputs[c] != nullptr)
                juce::FloatVectorOperations::fill (outputs[c], std::bit_cast<float> (steadyOutputs[static_cast<std::size_t> (c)]),
                                                   numSamples);
        return;
    }
    EngineRest::setResting (false);

    const bool silentIn = inputsSilent (inputs, numInputs, numSamples);

    // A card may deliver more than it announced (JACK can change its period): never past the
    // buffers sized at start, never an allocation here.
    for (int offset = 0; offset < numSamples; offset += workCapacity)
        processChunk (inputs, numInputs, outputs, numOutputs, offset, juce::jmin (workCapacity, numSamples - offset));

    noteFullBlock (silentIn, outputs, numOutputs, numSamples);
}

bool VirtualAudioIO::inputsSilent (const float* const* inputs, int numInputs, int numSamples) noexcept ZINDO_REALTIME
{
    for (int c = 0; c < numInputs; ++c)
        if (inputs[c] != nullptr && ! samples::isAllZero (inputs[c], numSamples))
            return false;
    return true;
}

bool VirtualAudioIO::mayRest (const float* const* inputs, int numInputs, int numOutputs, int numSamples) noexcept ZINDO_REALTIME
{
    // The steady values held are those of the outputs the full blocks had.
    if (quiet == nullptr || ! vsp::restPathsEnabled() || numOutputs != steadyOutputCount)
        return false;
    if (settledSamples < static_cast<std::int64_t> (settleSeconds * sampleRate))
        return false;
    if (EngineRest::getControlChanges() != changesSeen || ! inputsSilent (inputs, numInputs, numSamples) || ! quiet->isQuiet())
    {
        settledSamples = 0;
        return false;
    }
    return true;
}

void VirtualAudioIO::noteFullBlock (bool silentIn, float* const* outputs, int numOutputs, int numSamples) noexcept ZINDO_REALTIME
{
    // Steady: every output holds one value all through the block, the value it held through
    // the block before.
    bool steady = numOutputs <= maxRestingOutputs && numOutputs == steadyOutputCount;
    for (int c = 0; c < numOutputs && c < maxRestingOutputs; ++c)
    {
        auto& held = steadyOutputs[static_cast<std::size_t> (c)];
        const std::uint32_t first = outputs[c] != nullptr && numSamples > 0 ? std::bit_cast<std::uint32_t> (outputs[c][0]) : 0u;
        if (outputs[c] != nullptr)
            for (int i = 1; i < numSamples && steady; ++i)
                steady = std::bit_cast<std::uint32_t> (outputs[c][i]) == first;
        steady = steady && first == held;
        held = first;
    }
    steadyOutputCount = numOutputs;

    // A change noted while the block ran counts against the next one.
    const auto changes = EngineRest::getControlChanges();
    const bool settling = silentIn && steady && changes == changesSeen && quiet != nullptr && quiet->isQuiet();
    changesSeen = changes;
    settledSamples = settling ? settledSamples + numSamples : 0;
}

void VirtualAudioIO::processChunk (const float* const* inputs, int numInputs, float* const* outputs, int numOutputs,
                                   int offset, int n) ZINDO_REALTIME
{
    const int channels = work.getNumChannels();

    // Gather: each present device input fills the next virtual input.
    int virtualIn = 0;
    for (int c = 0; c < numInputs && virtualIn < numVirtualInputs; ++c)
        if (inputs[c] != nullptr)
            samples::copy (work.getWritePointer (virtualIn++), inputs[c] + offset, n);
    for (int c = virtualIn; c < channels; ++c)
        samples::clear (work.getWritePointer (c), n);

    // Sub-blocks while at least two remain, then the rest in one call.
    int remaining = n, position = 0;
    while (remaining >= 2 * subBlockSize)
    {
        auto block = samples::viewRange (work, 0, channels, position, subBlockSize);
        current->processBlock (block, noMidi);
        position += subBlockSize;
        remaining -= subBlockSize;
    }
    if (remaining > 0)
    {
        auto block = samples::viewRange (work, 0, channels, position, remaining);
        current->processBlock (block, noMidi);
    }

    for (int p = 0; p < 4 && 2 * p + 1 < channels; ++p)
    {
        if (! limiterEnabled[static_cast<std::size_t> (p)].load (std::memory_order_relaxed))
            continue;
        auto pair = samples::viewRange (work, 2 * p, 2, 0, n);
        limiters[static_cast<std::size_t> (p)]->process (pair);
    }

    // The map clears every work channel and writes the card pairs it feeds.
    auto all = samples::viewRange (work, 0, channels, 0, n);
    routing.processBlock (all, noMidi);

    // Scatter: virtual outputs to the present device outputs in order, silence past them.
    int virtualOut = 0;
    for (int c = 0; c < numOutputs; ++c)
    {
        if (outputs[c] == nullptr)
            continue;
        if (virtualOut < numVirtualOutputs && virtualOut < channels)
            samples::copy (outputs[c] + offset, work.getReadPointer (virtualOut++), n);
        else
            samples::clear (outputs[c] + offset, n);
    }
}

//==============================================================================
void VirtualAudioIO::settingChanged (settings::SettingsManager* store, int key)
{
    EngineRest::noteControlChange();
    if (store != nullptr)
        readSetting (*store, key);
}

void VirtualAudioIO::readSetting (settings::SettingsManager& store, int key)
{
    if ((key != limiterEnabledSetting && key != outputChannelOrderSetting) || ! store.hasProperty (key))
        return;
    if (key == limiterEnabledSetting)
        setLimiterEnabled (store.getProperty (key).getBool());
    else
        setOutputOrder (store.getProperty (key).getInt());
}

} // namespace velqa

#include "velqa/engine/main/DJMixerAudioProcessor.h"

#include "velqa/core/audio/EngineRest.h"
#include "velqa/core/audio/SampleOps.h"
#include "velqa/core/plugin/PluginManager.h"

#include <algorithm>
#include <cmath>

namespace velqa
{

namespace
{

// Half the knob's dead zone around the centre, with room for the knob values 0.495 and 0.505
// that doubles hold slightly outside it.
constexpr double filterDeadZone = 0.005 + 1.0e-9;
constexpr double lowPassType = 0.0;
constexpr double noFilterType = 0.5;
constexpr double highPassType = 1.0;

/** The channel filter's starting values and the sweeps of its knob over the two cutoffs: in
    place of the filter's tweak sheet, the knob runs the low-pass cutoff up to near the top of
    its range as it comes from 0 to the centre, and the high-pass cutoff over its whole range
    from the centre to 1. */
void configureFilter (fx::BiFilterFx& filter, DJMixerAudioProcessor::FilterFx& micro)
{
    const std::pair<int, double> starts[] = {
        { fx::BiFilterFx::wetDryTweak, 1.0 },         { fx::BiFilterFx::lowCutoffTweak, 0.853744 },
        { fx::BiFilterFx::lowResonanceTweak, 0.224977 }, { fx::BiFilterFx::highCutoffTweak, 0.0 },
        { fx::BiFilterFx::highResonanceTweak, 0.330769 },
    };
    for (const auto& [index, value] : starts)
        filter.setTweak (index, fx::MultiTweak<1> (value));

    micro.addSweep ({ fx::BiFilterFx::lowCutoffTweak, 0, 0.0, 0.484615, 0.023077, 0.953846 });
    micro.addSweep ({ fx::BiFilterFx::highCutoffTweak, 0, 0.507692, 1.0, 0.0, 1.0 });
}

} // namespace

//==============================================================================
struct DJMixerAudioProcessor::Channel
{
    explicit Channel (int index)
        : selector (2),
          cueing (2),
          trim (2, 2.0f, 0.0f),
          eq (2),
          mute (2),
          fader (2),
          biFilter (new fx::BiFilterFx (2)),
          filter (new FilterFx (biFilter.get()))
    {
        selector.setOutputMap ({ 4 + 2 * index, 5 + 2 * index });
        configureFilter (*biFilter, *filter);
    }

    ChannelSelectorAudioProcessor selector;
    CueingAudioProcessor cueing;
    GainStageAudioProcessor trim;
    EQAudioProcessor eq;
    MutingAudioProcessor mute;
    ChannelFaderWithVuMeterAudioProcessor fader;
    core::Ref<fx::BiFilterFx> biFilter;
    core::Ref<FilterFx> filter;
    audio::ChannelsBuffer<float> work;

    std::atomic<int> crossfaderAssign { 0 };
    std::atomic<int> inputMode { 0 };
    std::array<int, 2> inputMaps[2] {};
    bool inputMapSet[2] { false, false };
    std::atomic<double> filterValue { noFilterType };
    std::atomic<double> filterType { noFilterType };
};

//==============================================================================
DJMixerAudioProcessor::DJMixerAudioProcessor() : VelqaAudioProcessor ("DJMixer", inputChannelCount, outputChannelCount)
{
    for (int k = 0; k < channelCount; ++k)
        channels[static_cast<std::size_t> (k)] = std::make_unique<Channel> (k);

    const int assignments[channelCount] = { -1, 1, -1, 1 };
    for (int ch = 1; ch <= channelCount; ++ch)
        setCrossfaderAssign (assignments[ch - 1], ch);

    crossfader.setGains (0.5f, 0.5f, 0.5f);
    cueMix.setGains (1.0f, 0.0f, -1.0f);

    for (int ch = 1; ch <= channelCount; ++ch)
        setFilter (0.5, ch);

    fxSlots[0].assignment.store (0);
    fxSlots[1].assignment.store (1);
    modeFade.init (1.0f);
}

DJMixerAudioProcessor::~DJMixerAudioProcessor() = default;

DJMixerAudioProcessor::Channel* DJMixerAudioProcessor::channel (int ch) const noexcept
{
    return ch >= 1 && ch <= channelCount ? channels[static_cast<std::size_t> (ch - 1)].get() : nullptr;
}

DJMixerAudioProcessor::FxSlot* DJMixerAudioProcessor::slot (int slotNumber) noexcept
{
    return slotNumber == 1 || slotNumber == 2 ? &fxSlots[static_cast<std::size_t> (slotNumber - 1)] : nullptr;
}

//==============================================================================
void DJMixerAudioProcessor::setMasterVolume (float gain)
{
    EngineRest::noteControlChange();
    if (masterVolume.getGain() == gain)
        return;
    masterVolume.setGain (gain);
    broadcastChange();
}

void DJMixerAudioProcessor::setMonitorVolume (float gain)
{
    EngineRest::noteControlChange();
    if (monitorVolume.getGain() == gain)
        return;
    monitorVolume.setGain (gain);
    broadcastChange();
}

void DJMixerAudioProcessor::setCueMix (float cueGain, float masterGain)
{
    EngineRest::noteControlChange();
    if (cueMix.setGains (cueGain, masterGain, masterGain))
        broadcastChange();
}

void DJMixerAudioProcessor::setCrossfader (float leftGain, float rightGain, float position, bool flag)
{
    EngineRest::noteControlChange();
    if (auto* plugins = PluginManager::getInstanceWithoutCreating())
        if (plugins->setMixerGateCrossfader (leftGain, rightGain, position, flag))
            return;

    if (crossfader.setGains (leftGain, rightGain, position))
        broadcastChange();
}

void DJMixerAudioProcessor::getCrossfaderGains (float& leftGain, float& rightGain) const
{
    if (auto* plugins = PluginManager::getInstanceWithoutCreating())
        if (plugins->getMixerGateCrossfader (leftGain, rightGain))
            return;
    crossfader.getGains (leftGain, rightGain);
}

void DJMixerAudioProcessor::setCrossfaderAssign (int value, int ch)
{
    EngineRest::noteControlChange();
    auto* c = channel (ch);
    if (c == nullptr || c->crossfaderAssign.load() == value)
        return;

    // Bus pairs of the mix: 0 past the crossfader, 1 its left side, 2 its right side.
    const int bus = value < 0 ? 1 : (value == 0 ? 0 : 2);
    const int k = ch - 1;
    // Both sides in one map, so that no block hears the left on one bus and the right on another.
    auto connections = assignmentRouting.getConnections();
    connections[2 * k] = 2 * bus;
    connections[2 * k + 1] = 2 * bus + 1;
    assignmentRouting.setConnections (connections);
    c->crossfaderAssign.store (value);
    broadcastChange();

    if (auto* plugins = PluginManager::getInstanceWithoutCreating())
        plugins->setChannelCrossfaderSide (value, ch);
}

int DJMixerAudioProcessor::getCrossfaderAssign (int ch) const noexcept
{
    auto* c = channel (ch);
    return c != nullptr ? c->crossfaderAssign.load() : 0;
}

void DJMixerAudioProcessor::setChannelGain (float normalised, int ch)
{
    EngineRest::noteControlChange();
    if (auto* c = channel (ch))
        c->trim.setNormalisedGain (normalised);
}

void DJMixerAudioProcessor::setChannelVolume (float value, int ch)
{
    EngineRest::noteControlChange();
    if (auto* c = channel (ch))
        c->fader.setLevel (value, false);
}

void DJMixerAudioProcessor::setBassGain (float position, int ch)
{
    EngineRest::noteControlChange();
    if (auto* c = channel (ch))
        c->eq.setLowValue (position);
}

void DJMixerAudioProcessor::setMidGain (float position, int ch)
{
    EngineRest::noteControlChange();
    if (auto* c = channel (ch))
        c->eq.setMidValue (position);
}

void DJMixerAudioProcessor::setTrebleGain (float position, int ch)
{
    EngineRest::noteControlChange();
    if (auto* c = channel (ch))
        c->eq.setHighValue (position);
}

void DJMixerAudioProcessor::setBassKill (bool on, int ch)
{
    EngineRest::noteControlChange();
    if (auto* c = channel (ch))
        c->eq.setLowKill (on);
}

void DJMixerAudioProcessor::setMidKill (bool on, int ch)
{
    EngineRest::noteControlChange();
    if (auto* c = channel (ch))
        c->eq.setMidKill (on);
}

void DJMixerAudioProcessor::setTrebleKill (bool on, int ch)
{
    EngineRest::noteControlChange();
    if (auto* c = channel (ch))
        c->eq.setHighKill (on);
}

//==============================================================================
void DJMixerAudioProcessor::setFilter (double value, int ch)
{
    EngineRest::noteControlChange();
    auto* c = channel (ch);
    if (c == nullptr)
        return;

    c->filterValue.store (value);
    c->filter->setTweak (FilterFx::amountTweak, fx::MultiTweak<1> (value));
    setFilterOn (std::abs (value - 0.5) > filterDeadZone, ch);
}

double DJMixerAudioProcessor::getFilter (int ch) const noexcept
{
    auto* c = channel (ch);
    return c != nullptr ? c->filterValue.load() : noFilterType;
}

void DJMixerAudioProcessor::setFilterOn (bool on, int ch)
{
    EngineRest::noteControlChange();
    auto* c = channel (ch);
    if (c == nullptr)
        return;

    double type = noFilterType;
    if (on)
    {
        const double value = c->filterValue.load();
        if (value == 0.5)
            return;
        type = value > 0.5 ? highPassType : lowPassType;
    }

    c->filterType.store (type);
    c->biFilter->setTweak (fx::BiFilterFx::activeFilterTweak, fx::MultiTweak<1> (type));
}

bool DJMixerAudioProcessor::isFilterOn (int ch) const noexcept
{
    auto* c = channel (ch);
    return c != nullptr && std::abs (c->filterValue.load() - 0.5) > filterDeadZone && c->filterType.load() != noFilterType;
}

void DJMixerAudioProcessor::addFilterListener (int ch, fx::TweakableListener* listener, bool tellNow)
{
    auto* c = channel (ch);
    if (c == nullptr || listener == nullptr)
        return;
    c->filter->addListener (listener);
    if (tellNow)
        listener->tweaksChanged (c->filter.get());
}

void DJMixerAudioProcessor::removeFilterListener (int ch, fx::TweakableListener* listener)
{
    if (auto* c = channel (ch))
        c->filter->removeListener (listener);
}

DJMixerAudioProcessor::FilterFx* DJMixerAudioProcessor::getFilterFx (int ch) const noexcept
{
    auto* c = channel (ch);
    return c != nullptr ? c->filter.get() : nullptr;
}

//==============================================================================
void DJMixerAudioProcessor::setInputMode (int mode, int ch)
{
    EngineRest::noteControlChange();
    auto* c = channel (ch);
    if (c == nullptr)
        return;
    c->inputMode.store (mode);
    if ((mode == 0 || mode == 1) && c->inputMapSet[mode])
        c->selector.setInputMap ({ c->inputMaps[mode][0], c->inputMaps[mode][1] });
}

int DJMixerAudioProcessor::getInputMode (int ch) const noexcept
{
    auto* c = channel (ch);
    return c != nullptr ? c->inputMode.load() : 0;
}

void DJMixerAudioProcessor::setInputMap (int mode, std::array<int, 2> map, int ch)
{
    EngineRest::noteControlChange();
    auto* c = channel (ch);
    if (c == nullptr || (mode != 0 && mode != 1))
        return;
    c->inputMaps[mode] = map;
    c->inputMapSet[mode] = true;
}

//==============================================================================
void DJMixerAudioProcessor::setFxChannel (int channelIndex, int slotNumber)
{
    EngineRest::noteControlChange();
    auto* s = slot (slotNumber);
    if (s == nullptr || channelIndex < masterChannel || channelIndex >= channelCount)
        return;
    if (s->assignment.exchange (channelIndex) == channelIndex)
        return;

    broadcastChange();
    fxChannelListeners.notify (this, core::BinaryNotification<DJMixerAudioProcessor, FxChannelListener, int, int,
                                                              &FxChannelListener::fxChannelChanged> (channelIndex, slotNumber));
}

int DJMixerAudioProcessor::getFxChannel (int slotNumber) const noexcept
{
    return slotNumber == 1 || slotNumber == 2 ? fxSlots[static_cast<std::size_t> (slotNumber - 1)].assignment.load() : masterChannel;
}

void DJMixerAudioProcessor::addFxChannelListener (FxChannelListener* listener)
{
    fxChannelListeners.addListener (listener);
}

void DJMixerAudioProcessor::removeFxChannelListener (FxChannelListener* listener)
{
    fxChannelListeners.removeListener (listener);
}

void DJMixerAudioProcessor::tellFxChannels (FxChannelListener* listener)
{
    if (listener == nullptr)
        return;
    listener->fxChannelChanged (this, getFxChannel (1), 1);
    listener->fxChannelChanged (this, getFxChannel (2), 2);
}

void DJMixerAudioProcessor::installFx (audio::Unit* unit, int slotNumber)
{
    EngineRest::noteControlChange();
    auto* s = slot (slotNumber);
    if (s == nullptr)
        return;
    if (unit != nullptr && prepared.load())
        unit->prepare ({ preparedSampleRate, preparedBlockSize });
    if (auto* former = s->unit.exchange (unit); former != nullptr && former != unit)
        former->release();
}

float DJMixerAudioProcessor::getFxInputLevel (int slotNumber) const noexcept
{
    return slotNumber == 1 || slotNumber == 2 ? fxSlots[static_cast<std::size_t> (slotNumber - 1)].inputLevel.load (std::memory_order_relaxed) : 0.0f;
}

void DJMixerAudioProcessor::setEqPreset (int index)
{
    EngineRest::noteControlChange();
    for (auto& c : channels)
        c->eq.setPreset (index);
}

void DJMixerAudioProcessor::copyChannelSettings (int from, int to) ZINDO_REALTIME
{
    auto* source = channel (from);
    auto* target = channel (to);
    if (source == nullptr || target == nullptr || source == target)
        return;

    target->trim.setNormalisedGain (source->trim.getNormalisedGain());
    target->mute.setMuted (source->mute.isMuted());
    target->fader.setLevel (source->fader.getLevel (false), false);
    for (int band = 0; band < EQAudioProcessorPreset::bandCount; ++band)
    {
        const auto& mapping = EQAudioProcessorPreset::getMapping (source->eq.getPresetIndex(), band);
        target->eq.setValue (band, mapping.unmap (source->eq.getValue (band)));
        target->eq.setKill (band, source->eq.getKill (band));
    }
}

//==============================================================================
float DJMixerAudioProcessor::getMeterLevel (int ch, int side) const noexcept
{
    if (ch == masterChannel)
        return masterMeter.getLevel (side);
    auto* c = channel (ch);
    return c != nullptr ? c->fader.getMeterLevel (side) : 0.0f;
}

bool DJMixerAudioProcessor::getMeterClip (int ch, int side) const noexcept
{
    if (ch == masterChannel)
        return masterMeter.isClipping (side);
    auto* c = channel (ch);
    return c != nullptr && c->fader.isMeterClipping (side);
}

void DJMixerAudioProcessor::setMeterListener (int ch, VuMeterView* view)
{
    if (ch == masterChannel)
        masterMeter.setView (view);
    else if (auto* c = channel (ch))
        c->fader.setMeterView (view);
}

GainStageAudioProcessor* DJMixerAudioProcessor::getGainStage (int ch) const noexcept
{
    auto* c = channel (ch);
    return c != nullptr ? &c->trim : nullptr;
}

EQAudioProcessor* DJMixerAudioProcessor::getEq (int ch) const noexcept
{
    auto* c = channel (ch);
    return c != nullptr ? &c->eq : nullptr;
}

MutingAudioProcessor* DJMixerAudioProcessor::getMuting (int ch) const noexcept
{
    auto* c = channel (ch);
    return c != nullptr ? &c->mute : nullptr;
}

ChannelFaderWithVuMeterAudioProcessor* DJMixerAudioProcessor::getChannelFader (int ch) const noexcept
{
    auto* c = channel (ch);
    return c != nullptr ? &c->fader : nullptr;
}

ChannelSelectorAudioProcessor* DJMixerAudioProcessor::getChannelSelector (int ch) const noexcept
{
    auto* c = channel (ch);
    return c != nullptr ? &c->selector : nullptr;
}

CueingAudioProcessor* DJMixerAudioProcessor::getCueing (int ch) const noexcept
{
    auto* c = channel (ch);
    return c != nullptr ? &c->cueing : nullptr;
}

//==============================================================================
void DJMixerAudioProcessor::prepareToPlay (double sampleRate, int blockSize)
{
    prepared.store (false);
    preparedSampleRate = sampleRate;
    preparedBlockSize = std::max (blockSize, 1);
    const int capacity = 2 * preparedBlockSize;

    assignmentRouting.prepareToPlay (sampleRate, preparedBlockSize);
    crossfader.prepareToPlay (sampleRate, preparedBlockSize);
    mixBuffer.allocate (8, capacity);

    for (int k = 0; k < channelCount; ++k)
    {
        auto& c = *channels[static_cast<std::size_t> (k)];
        c.fader.prepareToPlay (sampleRate, preparedBlockSize);
        c.eq.prepareToPlay (sampleRate, preparedBlockSize);
        c.trim.prepareToPlay (sampleRate, preparedBlockSize);
        c.mute.prepareToPlay (sampleRate, preparedBlockSize);
        c.work.allocate (2, capacity);
        c.cueing.prepareToPlay (sampleRate, preparedBlockSize);
        c.selector.prepareToPlay (sampleRate, preparedBlockSize);
        c.filter->prepare ({ sampleRate, preparedBlockSize });
        if (k < 2)
            if (auto* unit = fxSlots[static_cast<std::size_t> (k)].unit.load())
                unit->prepare ({ sampleRate, preparedBlockSize });
    }

    headphoneBus.allocate (2, capacity);
    monitorVolume.prepareToPlay (sampleRate, preparedBlockSize);
    masterMeter.prepareToPlay (sampleRate, preparedBlockSize);
    masterVolume.prepareToPlay (sampleRate, preparedBlockSize);
    channelOutputVolume.prepareToPlay (sampleRate, preparedBlockSize);
    cueMix.prepareToPlay (sampleRate, preparedBlockSize);

    for (auto& s : fxSlots)
        for (auto* follower : { &s.left, &s.right })
        {
            follower->setSampleRate (sampleRate);
            follower->setAttack (0.002);
            follower->setRelease (0.01);
        }

    modeFade.setSampleRate (sampleRate > 0.0 ? sampleRate : 44100.0);
    modeFade.setRampTime (modeFadeMilliseconds);
    modeFade.jumpTo (1.0f);
    modeStarted = false;

    setRateAndBufferSizeDetails (sampleRate, blockSize);
    prepared.store (true);
}

void DJMixerAudioProcessor::releaseResources()
{
    prepared.store (false);
    assignmentRouting.releaseResources();
    crossfader.releaseResources();
    for (auto& c : channels)
    {
        c->fader.releaseResources();
        c->trim.releaseResources();
        c->eq.releaseResources();
        c->mute.releaseResources();
        c->cueing.releaseResources();
        c->selector.releaseResources();
        c->filter->release();
        c->work.release();
    }
    for (auto& s : fxSlots)
        if (auto* unit = s.unit.load())
            unit->release();
    monitorVolume.releaseResources();
    masterMeter.releaseResources();
    masterVolume.releaseResources();
    channelOutputVolume.releaseResources();
    cueMix.releaseResources();
    headphoneBus.release();
    mixBuffer.release();
}

void DJMixerAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) ZINDO_REALTIME
{
    const int frames = buffer.getNumSamples();
    if (! prepared.load (std::memory_order_acquire) || buffer.getNumChannels() < inputChannelCount)
    {
        for (int c = 0; c < std::min (buffer.getNumChannels(), outputChannelCount); ++c)
            samples::clear (buffer.getWritePointer (c), frames);
        return;
    }

    // Every sub-processor and effect was prepared for preparedBlockSize samples at most.
    for (int offset = 0; offset < frames;)
    {
        const int count = startModePart (std::min (preparedBlockSize, frames - offset));
        processChunk (buffer, offset, count, runningMode);
        applyModeFade (buffer, offset, count);
        offset += count;
    }
}

int DJMixerAudioProcessor::startModePart (int count) noexcept ZINDO_REALTIME
{
    int mode = getMixerMode();
    if (mode != externalMixer && mode != masterOnly && mode != externalMixerWithFaders)
        mode = fullMix;

    if (! modeStarted)
    {
        // Nothing was heard yet: no dip.
        runningMode = mode;
        modeStarted = true;
    }
    else if (modeFade.getCurrent() == 0.0f && modeFade.getTarget() == 0.0f)
    {
        // Silent: the new chain starts here and fades in.
        runningMode = mode;
        modeFade.setTarget (1.0f);
    }
    else if (mode != runningMode)
    {
        modeFade.setTarget (0.0f);
    }
    else
    {
        // Back to the running mode before the dip reached silence.
        modeFade.setTarget (1.0f);
    }

    // A fading-out part ends where it reaches silence, so that the next one can switch.
    const int remaining = modeFade.getRemaining();
    return modeFade.getTarget() == 0.0f && remaining > 0 ? std::min (count, remaining) : count;
}

void DJMixerAudioProcessor::applyModeFade (juce::AudioBuffer<float>& buffer, int offset, int count) noexcept ZINDO_REALTIME
{
    // Outside a dip the gain is 1: a dip that reaches silence ends its part, and the next part
    // starts the new mode's fade-in.
    if (modeFade.getRemaining() <= 0)
        return;

    float* outputs[outputChannelCount];
    for (int c = 0; c < outputChannelCount; ++c)
        outputs[c] = buffer.getWritePointer (c, offset);
    for (int i = 0; i < count; ++i)
    {
        const float gain = modeFade.next();
        for (auto* output : outputs)
            output[i] *= gain;
    }
}

void DJMixerAudioProcessor::insertEffects (juce::AudioBuffer<float>& pair, int channelIndex) noexcept
{
    for (auto& s : fxSlots)
    {
        auto* unit = s.unit.load (std::memory_order_acquire);
        if (unit == nullptr || s.assignment.load (std::memory_order_relaxed) != channelIndex)
            continue;

        float level = 0.0f;
        const float* left = pair.getReadPointer (0);
        const float* right = pair.getReadPointer (1);
        for (int i = 0; i < pair.getNumSamples(); ++i)
            level = std::max ({ level, s.left.process (left[i]), s.right.process (right[i]) });
        s.inputLevel.store (level, std::memory_order_relaxed);

        unit->process (pair);
    }
}

void DJMixerAudioProcessor::processChunk (juce::AudioBuffer<float>& buffer, int offset, int n, int mode) noexcept
{
    float* const bus[2] = { headphoneBus.getChannel (0), headphoneBus.getChannel (1) };
    auto headphones = samples::view (bus, 2, 0, n);
    auto io = samples::viewRange (buffer, 0, inputChannelCount, offset, n);

    // The pre-listen seeds the headphone bus.
    samples::copy (bus[0], io.getReadPointer (0), n);
    samples::copy (bus[1], io.getReadPointer (1), n);

    // The selectors, A to D: each one's output pair overwrites inputs that only earlier channels read.
    for (auto& c : channels)
        c->selector.process (io);

    // Each channel's signal into its work buffer.
    for (int k = 0; k < channelCount; ++k)
    {
        auto& c = *channels[static_cast<std::size_t> (k)];
        samples::copy (c.work.getChannel (0), io.getReadPointer (4 + 2 * k), n);
        samples::copy (c.work.getChannel (1), io.getReadPointer (5 + 2 * k), n);
    }

    auto workOf = [n] (Channel& c) { return samples::view (c.work.getChannelPointers(), 2, 0, n); };
    auto copyToDirectOutput = [&io, n] (Channel& c, int k) {
        samples::copy (io.getWritePointer (4 + 2 * k), c.work.getChannel (0), n);
        samples::copy (io.getWritePointer (5 + 2 * k), c.work.getChannel (1), n);
    };
    auto channelOutputs = samples::viewRange (io, 4, 8, 0, n);

    // External mixing: the channels leave by their direct outputs only, untouched by trim,
    // equaliser and mute. With the faders of C and D those two faders act on their outputs; the
    // other meters show the channel before the trim, which still runs so that its ramp follows
    // its knob.
    if (mode == externalMixer || mode == externalMixerWithFaders)
    {
        for (int k = 0; k < channelCount; ++k)
        {
            auto& c = *channels[static_cast<std::size_t> (k)];
            auto work = workOf (c);
            c.filter->process (work);
            insertEffects (work, k);
            copyToDirectOutput (c, k);
            if (mode == externalMixerWithFaders && k >= 2)
            {
                auto direct = samples::viewRange (io, 4 + 2 * k, 2, 0, n);
                c.fader.setMeterPosition (ChannelFaderWithVuMeterAudioProcessor::meterBeforeFader);
                c.fader.process (direct);
                c.trim.process (work);
            }
        }

        channelOutputVolume.setGain (masterVolume.getGain());
        channelOutputVolume.process (channelOutputs);
        monitorVolume.process (headphones);

        for (int k = 0; k < channelCount; ++k)
        {
            if (mode == externalMixerWithFaders && k >= 2)
                continue;
            auto& c = *channels[static_cast<std::size_t> (k)];
            auto work = workOf (c);
            c.fader.setMeterPosition (ChannelFaderWithVuMeterAudioProcessor::meterOnly);
            c.fader.process (work);
            c.trim.process (work);
        }

        samples::copy (io.getWritePointer (0), bus[0], n);
        samples::copy (io.getWritePointer (1), bus[1], n);
        samples::clear (io.getWritePointer (2), n);
        samples::clear (io.getWritePointer (3), n);
        return;
    }

    const bool cueing = mode == fullMix;

    // Full mix and master only: the channel strips up to the direct outputs (cue only in the full
    // mix).
    for (int k = 0; k < channelCount; ++k)
    {
        auto& c = *channels[static_cast<std::size_t> (k)];
        auto work = workOf (c);
        c.trim.process (work);
        c.eq.process (work);
        c.filter->process (work);
        c.mute.process (work);
        if (cueing)
        {
            float* const cueChannels[4] = { bus[0], bus[1], c.work.getChannel (0), c.work.getChannel (1) };
            auto cueView = samples::view (cueChannels, 4, 0, n);
            c.cueing.process (cueView);
        }
        copyToDirectOutput (c, k);
    }

    // The direct outputs follow the master volume.
    channelOutputVolume.setGain (masterVolume.getGain());
    channelOutputVolume.process (channelOutputs);

    // Faders (metered before them) and channel effects, into the mix buffer.
    for (int k = 0; k < channelCount; ++k)
    {
        auto& c = *channels[static_cast<std::size_t> (k)];
        auto work = workOf (c);
        c.fader.setMeterPosition (ChannelFaderWithVuMeterAudioProcessor::meterBeforeFader);
        c.fader.process (work);
        insertEffects (work, k);
        samples::copy (mixBuffer.getChannel (2 * k), c.work.getChannel (0), n);
        samples::copy (mixBuffer.getChannel (2 * k + 1), c.work.getChannel (1), n);
    }

    // Channel pairs onto the through, left and right buses; the routing clears a bus that no
    // channel feeds, so the through pair is silent when no channel is routed past the crossfader.
    auto mix = samples::view (mixBuffer.getChannelPointers(), 8, 0, n);
    assignmentRouting.process (mix);

    // master = through + left x left gain + right x right gain, each ramped from the last block's.
    auto buses = samples::view (mixBuffer.getChannelPointers(), 6, 0, n);
    crossfader.process (buses);

    // Master effects.
    auto master = samples::view (mixBuffer.getChannelPointers(), 2, 0, n);
    insertEffects (master, masterChannel);

    // The headphones take the master before the master volume, so turning it down leaves them.
    if (cueing)
    {
        float* const cueMixChannels[4] = { bus[0], bus[1], mixBuffer.getChannel (0), mixBuffer.getChannel (1) };
        auto cueMixView = samples::view (cueMixChannels, 4, 0, n);
        cueMix.process (cueMixView);
        monitorVolume.process (headphones);
    }

    masterVolume.process (master);
    masterMeter.process (master);
    samples::copy (io.getWritePointer (0), bus[0], n);
    samples::copy (io.getWritePointer (1), bus[1], n);
    samples::copy (io.getWritePointer (2), mixBuffer.getChannel (0), n);
    samples::copy (io.getWritePointer (3), mixBuffer.getChannel (1), n);
}

} // namespace velqa

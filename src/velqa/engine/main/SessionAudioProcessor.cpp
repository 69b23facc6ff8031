#include "velqa/engine/main/SessionAudioProcessor.h"
#include "velqa/engine/main/VirtualAudioIO.h"

#include "settings/SettingsManager.h"
#include "velqa/core/audio/AudioIO.h"
#include "velqa/core/audio/ExternalControlFactory.h"
#include "velqa/core/audio/MasterDeviceManager.h"
#include "velqa/core/audio/SampleOps.h"
#include "velqa/engine/main/ControlMediaManager.h"
#include "velqa/ui/desk/SessionComponent.h"

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace velqa
{

namespace
{
std::atomic<SessionAudioProcessor*> session { nullptr };

// The engine holds the one implementation of the control-media manager: from the moment the
// engine is loaded, the external-control factory makes it.
[[maybe_unused]] const bool managerMakerInstalled = []
{
    ExternalControlFactory::setControlMediaManagerMaker (
        [] (settings::SettingsManager& store) -> ControlMediaManager*
        {
            ConcreteControlMediaManager::Services services;
            // A side moves over to the session's other deck only while that deck is idle.
            services.isPlayerIdle = [] (int player)
            {
                auto* deck = getPlayer (player);
                return deck != nullptr && deck->isIdle();
            };
            return new ConcreteControlMediaManager (store, std::move (services));
        });
    return true;
}();
} // namespace

SessionAudioProcessor* getSessionAudioProcessor() { return session.load(); }

PlayerAudioProcessor* getPlayerAudioProcessor (int index)
{
    auto* s = session.load();
    return s != nullptr ? s->getDeck (index) : nullptr;
}

SamplerAudioProcessor* getSamplerAudioProcessor (int index)
{
    auto* s = session.load();
    return s != nullptr ? s->getSampler (index) : nullptr;
}

MiniFx* getMiniFx (int index)
{
    auto* s = session.load();
    return s != nullptr && index >= 0 && index < SessionAudioProcessor::miniFxCount ? &s->getMiniFx (index) : nullptr;
}

int getNumMiniFx() { return SessionAudioProcessor::miniFxCount; }

DJMixerAudioProcessor* getDJMixerAudioProcessor()
{
    auto* s = session.load();
    return s != nullptr ? &s->getMixer() : nullptr;
}

TrackPreviewerAudioProcessor* getTrackPreviewerAudioProcessor()
{
    auto* s = session.load();
    return s != nullptr ? &s->getPreview() : nullptr;
}

SessionRoutingAudioProcessor* getSessionRoutingAudioProcessor()
{
    auto* s = session.load();
    return s != nullptr ? &s->getSessionRouting() : nullptr;
}

//==============================================================================
SessionAudioProcessor::SessionAudioProcessor (int numberOfInputs, int numberOfOutputs)
    : SessionAudioProcessor (numberOfInputs, numberOfOutputs, Services())
{
}

SessionAudioProcessor::SessionAudioProcessor (int numberOfInputs, int numberOfOutputs, Services services)
    : VelqaAudioProcessor ("Session", numberOfInputs, numberOfOutputs), settingsStore (services.store),
      masterDevices (MasterDeviceManager::getInstance()), pauseAudio (std::move (services.pauseAudio)), sessionRouting (services.store, services.currentDevice),
      inputRouting (services.store)
{
    controlMedia.store (services.controlMedia);
    for (auto& stage : gainStages)
        stage = std::make_unique<GainStageAudioProcessor> (2, 1000.0f, 0.0f);
    for (auto& preamp : phonoPreamps)
        preamp = std::make_unique<PhonoPreampAudioProcessor> (2);
    for (auto& gain : inputGains)
        gain.store (1.0f);
    for (auto& flag : phonoFlags)
        flag.store (false);
    for (auto& flag : deckControlFlags)
        flag.store (false);
    for (auto& flag : decksCDEnabled)
        flag.store (false);

    for (std::size_t i = 0; i < miniFx.size(); ++i)
        miniFxSources[i].store (static_cast<int> (i));
    buildMiniFx (settingsStore == nullptr || ! settingsStore->hasProperty (fxTweakDepthSetting)
                   || settingsStore->getProperty (fxTweakDepthSetting).getBool());

    for (int d = 0; d < deckCount; ++d)
    {
        auto deck = services.makeDeck != nullptr ? services.makeDeck (d) : nullptr;
        decks[static_cast<std::size_t> (d)] = deck != nullptr ? std::move (deck) : std::make_unique<PlayerAudioProcessor> (d);
        devices[static_cast<std::size_t> (d)] = decks[static_cast<std::size_t> (d)].get();
    }
    for (int s = 0; s < samplerCount; ++s)
    {
        samplers[static_cast<std::size_t> (s)] = std::make_unique<SamplerAudioProcessor> (BeatClock::firstSamplerOwner * (s + 1));
        devices[static_cast<std::size_t> (deckCount + s)] = samplers[static_cast<std::size_t> (s)].get();
    }

    // Slots: deck A, deck B, sampler 1, sampler 2; decks C and D idle.
    activeSlots[0].store (0);
    activeSlots[1].store (1);
    activeSlots[2].store (4);
    activeSlots[3].store (5);
    idleSlots = { 2, 3 };
    decks[0]->setSecondary (false);
    decks[1]->setSecondary (false);
    for (auto& sampler : samplers)
        sampler->setSecondary (slotSkip.load());
    decks[2]->setSecondary (true);
    decks[3]->setSecondary (true);

    inputMeters[0] = std::make_unique<VuMeterAudioProcessor> (2, 0.4, 0.8, 2.0);
    inputMeters[1] = std::make_unique<VuMeterAudioProcessor> (2, 0.4, 0.8, 2.0);
    inputMeters[2] = std::make_unique<VuMeterAudioProcessor> (2, 0.4, 0.8, 2.0);

    applyMixerInputMaps();
    recordingLimiter = core::Ref<fx::W1LimiterFx> (new fx::W1LimiterFx (false));
    VirtualAudioIO::setUpOutputLimiter (*recordingLimiter);

    if (settingsStore != nullptr)
    {
        settingsStore->addListener (this);
        for (int key : { deckModeSetting, masterVolumeSetting, inputPreampLeftSetting, inputPreampRightSetting,
                         inputPreampAuxSetting, leftDeckControlsASetting, inputLevelLeftSetting, inputLevelRightSetting,
                         inputLevelAuxSetting, automaticModeSwitchingSetting, scratchInMasterTempoSetting,
                         playerCEnabledSetting, playerDEnabledSetting, eqPresetSetting, limiterEnabledSetting })
            readSetting (*settingsStore, key);
    }

    session.store (this);
    if (auto* syncer = Syncer::getInstance())
        syncer->setRequestSink (this);
}

SessionAudioProcessor::~SessionAudioProcessor()
{
    if (auto* syncer = Syncer::getInstance())
        syncer->setRequestSink (nullptr);
    SessionAudioProcessor* self = this;
    session.compare_exchange_strong (self, nullptr);
    if (settingsStore != nullptr)
        settingsStore->removeListener (this);
    mixer.installFx (nullptr, 1);
    mixer.installFx (nullptr, 2);
}

void SessionAudioProcessor::buildMiniFx (bool tweakDepth)
{
    MiniFxDescriptorList lists[2];
    MiniFxFactory factory { lists };
    for (std::size_t i = 0; i < miniFx.size(); ++i)
    {
        miniFx[i] = new MiniFx();
        miniFx[i]->build (factory, tweakDepth);
        mixer.installFx (miniFx[i].get(), static_cast<int> (i) + 1);
    }
}

void SessionAudioProcessor::reloadMiniFx (bool tweakDepth)
{
    MiniFxDescriptorList lists[2];
    MiniFxFactory factory { lists };
    for (auto& effect : miniFx)
        effect->setActive (false);

    // The audio thread walks the mini effects' lists every block: they change only while no
    // block is in the engine.
    auto reload = [this, &factory, tweakDepth]
    {
        for (auto& effect : miniFx)
            effect->reloadEffects (factory, tweakDepth);
    };

    if (pauseAudio != nullptr)
        pauseAudio (reload);
    else if (auto* front = AudioIO::getInstanceWithoutCreating())
        front->callWithAudioPaused (reload);
    else
        reload();
}

void SessionAudioProcessor::applyMixerInputMaps()
{
    // Channel k takes its deck (or sampler) at 2 + 4k and its line input at 4 + 4k; the
    // channels read the pre-listen until these are set.
    for (int ch = 1; ch <= DJMixerAudioProcessor::channelCount; ++ch)
    {
        const int k = ch - 1;
        mixer.setInputMap (0, { 2 + 4 * k, 3 + 4 * k }, ch);
        mixer.setInputMap (1, { 4 + 4 * k, 5 + 4 * k }, ch);
        mixer.setInputMode (mixer.getInputMode (ch), ch);
    }
}

PlayerAudioProcessor* SessionAudioProcessor::getDeck (int index) const noexcept
{
    return index >= 0 && index < deckCount ? decks[static_cast<std::size_t> (index)].get() : nullptr;
}

SamplerAudioProcessor* SessionAudioProcessor::getSampler (int index) const noexcept
{
    return index >= 0 && index < samplerCount ? samplers[static_cast<std::size_t> (index)].get() : nullptr;
}

BeatDeviceAudioProcessor* SessionAudioProcessor::getActiveDevice (int slot) const noexcept
{
    return slot >= 0 && slot < 4 ? devices[static_cast<std::size_t> (activeSlots[static_cast<std::size_t> (slot)].load())]
                                 : nullptr;
}

//==============================================================================
bool SessionAudioProcessor::postSyncRequest (const SyncRequest& request)
{
    EngineRest::noteControlChange();
    const juce::SpinLock::ScopedLockType lock (queueLock);
    auto* queue = producer.load();
    const int before = queue->count;
    bool merged = false;
    for (auto& queued : *queue)
        merged = merged || (queued.target == request.target && queued.reference == request.reference);
    // A full queue drops the request rather than growing on memory the audio thread frees.
    pushOrMergeSyncRequest (*queue, request);
    return merged || queue->count > before;
}

bool SessionAudioProcessor::postSyncRequest (BeatClock* target, BeatClock* reference, bool tempoOnly, int unit, int spare)
{
    return postSyncRequest (SyncRequest { target, reference, tempoOnly, unit, spare });
}

void SessionAudioProcessor::requestDeckCopy (bool doCopy, int source, int target)
{
    EngineRest::noteControlChange();
    if (! doCopy)
    {
        copyState.store (0);
        return;
    }
    if (source < 0 || source >= deckCount || target < 0 || target >= deckCount || source == target)
        return;
    copySource.store (source, std::memory_order_relaxed);
    copyTarget.store (target, std::memory_order_relaxed);
    copyState.store (1, std::memory_order_release);
}

void SessionAudioProcessor::setMiniFxSource (int index, int source)
{
    EngineRest::noteControlChange();
    if (index < 0 || index >= miniFxCount || source < -1 || source > 3)
        return;
    if (miniFxSources[static_cast<std::size_t> (index)].exchange (source) != source)
        sendChangeMessage();
}

int SessionAudioProcessor::getMiniFxSource (int index) const noexcept
{
    return index >= 0 && index < miniFxCount ? miniFxSources[static_cast<std::size_t> (index)].load() : -1;
}

int SessionAudioProcessor::mixerModeFor (int preset, bool fourthPairConnected) noexcept ZINDO_REALTIME
{
    switch (preset)
    {
        case simpleStereoPreset: return DJMixerAudioProcessor::masterOnly;
        case dualStereoPreset:
        case splitMonoPreset: return DJMixerAudioProcessor::fullMix;
        case externalMixerCuePreset: return DJMixerAudioProcessor::externalMixerWithFaders;
        case externalMixerPreset:
            return fourthPairConnected ? DJMixerAudioProcessor::externalMixer : DJMixerAudioProcessor::externalMixerWithFaders;
        default: return DJMixerAudioProcessor::fullMix;
    }
}

SessionAudioProcessor::Calibration SessionAudioProcessor::splitGainCorrection (int correctionDb, int preampDb) noexcept
{
    if (std::abs (correctionDb) < 11)
        return { preampDb, correctionDb };
    const int trim = (correctionDb + preampDb) % 10; // the sign follows the sum, as C++'s remainder does
    return { juce::jlimit (-40, 60, correctionDb + preampDb - trim), trim };
}

//==============================================================================
namespace
{
/** Prepares the warping sources' stretchers side by side, on as many threads as the machine has
    cores (at least two): each warms its buffers up by stretching silence far, tens of
    milliseconds each, and the four decks and sixteen pads are independent of one another. What
    the devices' own preparation then asks of them is done already (a stretcher prepared for the
    same rate and block makes nothing again). No audio block runs meanwhile. */
void prepareTogether (const std::vector<WarpingAudioSource*>& sources, double sampleRate, int blockSize)
{
    std::atomic<std::size_t> next { 0 };
    const auto work = [&] {
        for (auto i = next.fetch_add (1); i < sources.size(); i = next.fetch_add (1))
            sources[i]->prepareStretcherAhead (blockSize, sampleRate);
    };

    const auto cores = (std::size_t) juce::jmax (2, juce::SystemStats::getNumCpus());
    std::vector<std::thread> helpers;

    for (std::size_t t = 1; t < std::min (cores, sources.size()); ++t)
        helpers.emplace_back (work);

    work();

    for (auto& helper : helpers)
        helper.join();
}
} // namespace

void SessionAudioProcessor::prepareToPlay (double sampleRate, int blockSize)
{
    preparedRate = sampleRate;
    capacity = 2 * juce::jmax (1, blockSize);

    std::vector<WarpingAudioSource*> sources;

    for (auto& deck : decks)
        sources.push_back (&deck->getWarpingSource());

    for (auto& sampler : samplers)
        for (int pad = 0; pad < SamplerAudioProcessor::padCount; ++pad)
            if (auto* player = sampler->getSamplePlayer (pad))
                sources.push_back (&player->getWarpingSource());

    prepareTogether (sources, sampleRate, blockSize);

    for (std::size_t d = 0; d < devices.size(); ++d)
    {
        devices[d]->prepareToPlay (sampleRate, blockSize);
        deviceBuffers[d].setSize (2, capacity, false, true, false);
    }
    mixer.prepareToPlay (sampleRate, blockSize);
    mixerBuffer.setSize (DJMixerAudioProcessor::inputChannelCount, capacity, false, true, false);
    preview.prepareToPlay (sampleRate, blockSize);
    previewBuffer.setSize (2, capacity, false, true, false);
    sessionRouting.prepareToPlay (sampleRate, capacity);
    inputRouting.prepareToPlay (sampleRate, capacity);
    auxBuffer.setSize (2, capacity, false, true, false);
    timecodeCopy1.setSize (2, capacity, false, true, false);
    timecodeCopy2.setSize (2, capacity, false, true, false);
    for (auto& stage : gainStages)
        stage->prepareToPlay (sampleRate, blockSize);
    for (auto& preamp : phonoPreamps)
        preamp->prepareToPlay (sampleRate, blockSize);
    for (auto& meter : inputMeters)
        meter->prepareToPlay (sampleRate, blockSize);
    recordedMaster.setSize (2, capacity, false, true, false);
    recordingLimiter->prepare ({ sampleRate, capacity });
    if (auto* media = controlMedia.load())
        media->prepareSides (sampleRate, blockSize);
}

void SessionAudioProcessor::releaseResources()
{
    for (auto* device : devices)
        device->releaseResources();
    mixer.releaseResources();
    preview.releaseResources();
    sessionRouting.releaseResources();
    inputRouting.releaseResources();
    for (auto& stage : gainStages)
        stage->releaseResources();
    recordingLimiter->release();
    if (auto* media = controlMedia.load())
        media->releaseSides();
}

void SessionAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) ZINDO_REALTIME
{
    const int total = buffer.getNumSamples();
    if (capacity <= 0 || buffer.getNumChannels() < 12)
    {
        buffer.clear();
        return;
    }
    // Never past the buffers sized at preparation: a longer block goes in pieces.
    for (int offset = 0; offset < total; offset += capacity)
        processChunk (buffer, offset, juce::jmin (capacity, total - offset));
}

void SessionAudioProcessor::processChunk (juce::AudioBuffer<float>& whole, int offset, int n) ZINDO_REALTIME
{
    auto virtualBuffer = samples::viewRange (whole, 0, 12, offset, n);

    arrangeSlots();

    auto inputs = samples::viewRange (virtualBuffer, 0, 6, 0, n);
    inputRouting.processBlock (inputs, noMidi);

    auto input1 = samples::viewRange (virtualBuffer, 0, 2, 0, n);
    auto input2 = samples::viewRange (virtualBuffer, 2, 2, 0, n);
    auto aux = samples::viewRange (auxBuffer, 0, 2, 0, n);
    samples::copy (aux.getWritePointer (0), virtualBuffer.getReadPointer (4), n);
    samples::copy (aux.getWritePointer (1), virtualBuffer.getReadPointer (5), n);

    juce::AudioBuffer<float>* inputViews[3] { &input1, &input2, &aux };
    for (std::size_t k = 0; k < 3; ++k)
    {
        gainStages[k]->setGain (inputGains[k].load (std::memory_order_relaxed));
        gainStages[k]->processBlock (*inputViews[k], noMidi);
    }

    // Timecode use of the inputs follows the channels' sources; with a control media manager
    // the sides' assignment may exchange them, and the inputs' copies go to the decoders.
    bool timecode[2] { mixer.getInputMode (1) == 0, mixer.getInputMode (2) == 0 };
    bool swapped = inputsSwapped.load (std::memory_order_relaxed);
    auto* media = controlMedia.load (std::memory_order_acquire);
    auto copy1 = samples::viewRange (timecodeCopy1, 0, 2, 0, n);
    auto copy2 = samples::viewRange (timecodeCopy2, 0, 2, 0, n);
    if (media != nullptr)
    {
        static constexpr int withoutDecoder = 4;
        if (media->getMediaKindNow (0) == withoutDecoder && media->getMediaKindNow (1) == withoutDecoder)
            swapped = false;
        if (media->areSidesSwapped())
            std::swap (timecode[0], timecode[1]);

        juce::AudioBuffer<float>* copies[2] { &copy1, &copy2 };
        const juce::AudioBuffer<float>* inputsOf[2] { &input1, &input2 };
        for (std::size_t k = 0; k < 2; ++k)
        {
            if (timecode[k])
            {
                samples::copy (copies[k]->getWritePointer (0), inputsOf[k]->getReadPointer (0), n);
                samples::copy (copies[k]->getWritePointer (1), inputsOf[k]->getReadPointer (1), n);
            }
            else
                copies[k]->clear();
        }
    }

    for (std::size_t k = 0; k < 3; ++k)
    {
        phonoPreamps[k]->setPaddingEnabled (false);
        phonoPreamps[k]->setEnabled (phonoFlags[k].load (std::memory_order_relaxed));
    }
    if (! timecode[0])
        phonoPreamps[0]->processBlock (input1, noMidi);
    if (! timecode[1])
        phonoPreamps[1]->processBlock (input2, noMidi);
    phonoPreamps[2]->processBlock (aux, noMidi);

    carryOutDeckCopy();
    if (media != nullptr)
        exchangeTimecode (*media, timecode, n);
    carryOutSyncRequests();
    renderBeatDevices (n);
    updateMiniFx();

    auto previewView = samples::viewRange (previewBuffer, 0, 2, 0, n);
    previewView.clear();
    preview.processBlock (previewView, noMidi);

    // The mixer's inputs: pre-listen, slot 1 (A), line 1 or 2, slot 2 (B), line 2 or 1, slot 3, slot 4.
    auto mix = samples::viewRange (mixerBuffer, 0, DJMixerAudioProcessor::inputChannelCount, 0, n);
    auto copyPair = [&mix, n] (int firstChannel, const juce::AudioBuffer<float>& from) noexcept
    {
        samples::copy (mix.getWritePointer (firstChannel), from.getReadPointer (0), n);
        samples::copy (mix.getWritePointer (firstChannel + 1), from.getReadPointer (1), n);
    };
    copyPair (0, previewView);
    static constexpr int slotChannels[4] { 2, 6, 10, 14 };
    for (std::size_t slot = 0; slot < 4; ++slot)
        copyPair (slotChannels[slot], deviceBuffers[static_cast<std::size_t> (activeSlots[slot].load (std::memory_order_relaxed))]);
    copyPair (swapped ? 8 : 4, input1);
    copyPair (swapped ? 4 : 8, input2);

    inputMeters[0]->processBlock (input1, noMidi);
    inputMeters[1]->processBlock (input2, noMidi);
    inputMeters[2]->processBlock (aux, noMidi);

    mixer.setMixerMode (mixerModeFor (sessionRouting.getRoutingPreset(), sessionRouting.isFourthOutputPairConnected()));
    mixer.processBlock (mix, noMidi);

    if (auto* tap = recorderTap.load (std::memory_order_acquire))
    {
        samples::copy (recordedMaster.getWritePointer (0), mix.getReadPointer (2), n);
        samples::copy (recordedMaster.getWritePointer (1), mix.getReadPointer (3), n);
        auto master = samples::viewRange (recordedMaster, 0, 2, 0, n);
        if (recordingLimited.load (std::memory_order_relaxed))
            recordingLimiter->process (master);
        const float* channels[RecorderTap::channelCount] {
            mix.getReadPointer (4), mix.getReadPointer (5), mix.getReadPointer (6),  mix.getReadPointer (7),
            master.getReadPointer (0), master.getReadPointer (1), mix.getReadPointer (8),  mix.getReadPointer (9),
            mix.getReadPointer (10), mix.getReadPointer (11), aux.getReadPointer (0), aux.getReadPointer (1)
        };
        tap->recordBlock (channels, n);
    }

    for (int c = 0; c < 12; ++c)
        samples::copy (virtualBuffer.getWritePointer (c), mix.getReadPointer (c), n);
    sessionRouting.processBlock (virtualBuffer, noMidi);
}

bool SessionAudioProcessor::isQuiet() noexcept ZINDO_REALTIME
{
    if (copyState.load (std::memory_order_relaxed) != 0 || preview.isPlaying())
        return false;
    if (auto* tap = recorderTap.load (std::memory_order_acquire); tap != nullptr && tap->isTaking())
        return false;
    if (auto* media = controlMedia.load (std::memory_order_acquire))
    {
        static constexpr int withoutDecoder = 4;
        if (media->getMediaKindNow (0) != withoutDecoder || media->getMediaKindNow (1) != withoutDecoder)
            return false;
    }

    for (const auto& deck : decks)
        if (deck != nullptr && (deck->hasTrack() || deck->isPlaying() || deck->isActive()))
            return false;
    for (const auto& sampler : samplers)
        if (sampler != nullptr && (sampler->anyPadPlaying() || sampler->isActive()))
            return false;
    for (const auto& fx : miniFx)
        if (fx != nullptr && fx->isActive())
            return false;

    for (const auto& meter : inputMeters)
        for (int side = 0; side < 2; ++side)
            if (meter->getLevel (side) != 0.0f || meter->getPeak (side) != 0.0f || meter->isClipping (side))
                return false;
    for (int ch = DJMixerAudioProcessor::masterChannel; ch <= DJMixerAudioProcessor::channelCount; ++ch)
        for (int side = 0; side < 2; ++side)
            if (ch != 0 && (mixer.getMeterLevel (ch, side) != 0.0f || mixer.getMeterClip (ch, side)))
                return false;
    return true;
}

void SessionAudioProcessor::arrangeSlots() ZINDO_REALTIME
{
    const bool skip = slotSkip.load (std::memory_order_relaxed);
    for (int s = 2; s < 4; ++s)
    {
        const int other = s - 2;
        devices[static_cast<std::size_t> (activeSlots[static_cast<std::size_t> (s)].load())]->setSecondary (true);
        const bool deckOn = decksCDEnabled[static_cast<std::size_t> (other)].load (std::memory_order_relaxed);
        const int deck = s, sampler = deckCount + other;
        activeSlots[static_cast<std::size_t> (s)].store (deckOn ? deck : sampler, std::memory_order_relaxed);
        idleSlots[static_cast<std::size_t> (other)] = deckOn ? sampler : deck;
        devices[static_cast<std::size_t> (activeSlots[static_cast<std::size_t> (s)].load())]->setSecondary (skip);
    }
}

void SessionAudioProcessor::carryOutDeckCopy() ZINDO_REALTIME
{
    const int state = copyState.load (std::memory_order_acquire);
    if (state == 0)
        return;
    const int source = copySource.load (std::memory_order_relaxed), target = copyTarget.load (std::memory_order_relaxed);
    auto* from = getDeck (source);
    auto* to = getDeck (target);
    if (from == nullptr || to == nullptr)
    {
        copyState.store (0);
        return;
    }
    if (state == 1)
    {
        to->copyStateFrom (*from);
        mixer.copyChannelSettings (source + 1, target + 1);
        copyState.store (2);
    }
    else
    {
        to->seekTo (from->getPosition(), 8, false);
        copyState.store (0);
    }
}

void SessionAudioProcessor::exchangeTimecode (ControlMediaManager& media, const bool carriesTimecode[2], int n) ZINDO_REALTIME
{
    // Deck A pairs with side 0 and deck B with side 1, or the other way round when the sides
    // are swapped; deck A is served first.
    const bool sidesSwapped = media.areSidesSwapped();
    juce::AudioBuffer<float>* copies[2] { &timecodeCopy1, &timecodeCopy2 };
    static constexpr int offMode = 3;

    for (int deckIndex = 0; deckIndex < 2; ++deckIndex)
    {
        auto* deck = getDeck (deckIndex);
        if (deck == nullptr)
            continue;

        const int side = sidesSwapped ? 1 - deckIndex : deckIndex;
        ControlMediaManager::DeckLink link;
        link.externalMode = deck->getExternalControlMode();
        link.hasTrack = deck->hasTrack();
        link.normalisedPosition = deck->getRelativePosition (true);
        link.positionWithLeadInMs = deck->getPositionWithLeadIn();
        link.leadInMs = deck->getLeadInMs();
        link.state = &deck->getTimecodeState();

        auto& frames = sideFrames[static_cast<std::size_t> (side)];
        static constexpr int withoutDecoder = 4;
        const bool decode = carriesTimecode[side] && media.getSideMode (side) != offMode
                            && media.getMediaKindNow (side) != withoutDecoder;
        auto copy = samples::viewRange (*copies[side], 0, 2, 0, n);
        const bool decoded = media.exchangeSide (side, link, decode, frames, copy);

        auto& segments = deckSegments[static_cast<std::size_t> (deckIndex)];
        int count = 0;
        bool active = false;
        if (decoded)
        {
            for (const auto& frame : frames)
                if (count < PlayerAudioProcessor::maxExternalSegments)
                    segments[static_cast<std::size_t> (count++)] = frame.segment;
            active = frames.active;
            if (count > 0)
                lastSegments[static_cast<std::size_t> (deckIndex)] = segments[static_cast<std::size_t> (count - 1)];
        }
        else if (decode)
        {
            // The message thread held the media lock for a moment: the deck goes on with the
            // last reading for this block.
            segments[0] = lastSegments[static_cast<std::size_t> (deckIndex)];
            segments[0].sampleCount = n;
            segments[0].jump = false;
            count = 1;
            active = true;
        }
        else
        {
            // A side that decoded nothing holds its deck still for the block: one neutral
            // segment, under control unless the side is off.
            segments[0] = ExternalControlSegment {};
            segments[0].state = 0;
            segments[0].sampleCount = n;
            count = 1;
            active = media.getSideMode (side) != offMode;
        }
        // A deck in Master Tempo that comes under a control vinyl asks for the hybrid mode and
        // keeps what it answers (resampling where its restrictions allow no hybrid mode).
        const int kind = media.getMediaKindNow (side);
        const bool vinyl = kind == 0 || kind == 2;
        if (active && vinyl && (! deck->isExternallyControlled() || ! deck->wasOnVinylSide())
            && static_cast<int> (deck->getParameter (PlayerAudioProcessor::pitchModeParam) * 2.0f) == 1)
        {
            const int answer = deck->requestPitchMode (2);
            deck->setParameter (PlayerAudioProcessor::pitchModeParam, answer == 2 ? 1.0f : 0.0f);
        }
        deck->setOnVinylSide (vinyl);
        deck->setExternalControlSegments (segments.data(), count, active);
    }
}

void SessionAudioProcessor::carryOutSyncRequests() ZINDO_REALTIME
{
    // Contention means the message thread is posting right now: drain at the next block.
    if (! queueLock.tryEnter())
        return;
    consumer = producer.exchange (consumer);
    queueLock.exit();

    for (auto& request : *consumer)
    {
        if (request.target == nullptr)
            continue;
        for (auto& deck : decks)
            if (deck->getBeatClock() == request.target)
                deck->takeOverPendingBeatGrid();
        request.target->syncTo (request.reference, request.tempoOnly, request.unit, true, ! request.tempoOnly);
    }
    consumer->count = 0;
}

void SessionAudioProcessor::render (int slot, int n) ZINDO_REALTIME
{
    const auto index = static_cast<std::size_t> (activeSlots[static_cast<std::size_t> (slot)].load (std::memory_order_relaxed));
    auto output = samples::viewRange (deviceBuffers[index], 0, 2, 0, n);
    devices[index]->processBlock (output, noMidi);
    rendered[static_cast<std::size_t> (slot)] = true;
}

void SessionAudioProcessor::renderBeatDevices (int n) ZINDO_REALTIME
{
    BeatClock* master = masterDevices != nullptr ? masterDevices->getMasterClock() : nullptr;
    rendered.fill (false);

    int masterSlot = -1;
    for (int slot = 0; slot < 4; ++slot)
    {
        auto* device = getActiveDevice (slot);
        if (master != nullptr && device->getBeatClock() == master)
            masterSlot = slot;
        else if (master != nullptr && device->getExportedClock() == master)
            render (slot, n);
    }
    if (masterSlot < 0)
        masterSlot = 0;
    if (! rendered[static_cast<std::size_t> (masterSlot)])
        render (masterSlot, n);

    BeatClock* handedOver = getActiveDevice (masterSlot)->getHoldFlag() ? nullptr : master;
    for (int slot = 0; slot < 4; ++slot)
    {
        auto* device = getActiveDevice (slot);
        device->setMasterClock (handedOver);
        if (rendered[static_cast<std::size_t> (slot)])
            continue;
        if (device->isSecondary())
        {
            device->idle();
            const auto index = static_cast<std::size_t> (activeSlots[static_cast<std::size_t> (slot)].load (std::memory_order_relaxed));
            auto output = samples::viewRange (deviceBuffers[index], 0, 2, 0, n);
            output.clear();
        }
        else
        {
            render (slot, n);
        }
    }

    for (int index : idleSlots)
        devices[static_cast<std::size_t> (index)]->idle();
}

void SessionAudioProcessor::updateMiniFx() ZINDO_REALTIME
{
    for (std::size_t i = 0; i < miniFx.size(); ++i)
    {
        const int source = miniFxSources[i].load (std::memory_order_relaxed);
        BeatClock* clock = source >= 0 && source < 4 ? getActiveDevice (source)->getBeatClock() : loudestChannelClock();
        miniFx[i]->setBeatClock (clock);
        miniFx[i]->syncTempo();
    }
}

BeatClock* SessionAudioProcessor::loudestChannelClock() ZINDO_REALTIME
{
    float left = 1.0f, right = 1.0f;
    mixer.getCrossfaderGains (left, right);

    int loudest = 0;
    float best = -1.0f;
    for (int ch = 1; ch <= 4; ++ch)
    {
        bool sourceActive = ch <= 2 ? decks[static_cast<std::size_t> (ch - 1)]->isActive()
                                    : samplers[static_cast<std::size_t> (ch - 3)]->getBeatClock()->isRunning();
        auto* muting = mixer.getMuting (ch);
        float level = 0.0f;
        if (sourceActive && (muting == nullptr || ! muting->isMuted()))
        {
            const int assign = mixer.getCrossfaderAssign (ch);
            const float side = assign == -1 ? left : (assign == 0 ? 1.0f : right);
            auto* fader = mixer.getChannelFader (ch);
            auto* gain = mixer.getGainStage (ch);
            level = side * (fader != nullptr ? fader->getLevel (false) : 1.0f) * (gain != nullptr ? gain->getNormalisedGain() : 1.0f);
        }
        if (level > best)
        {
            best = level;
            loudest = ch;
        }
    }
    return loudest <= 2 ? decks[static_cast<std::size_t> (loudest - 1)]->getBeatClock()
                        : samplers[static_cast<std::size_t> (loudest - 3)]->getBeatClock();
}

//==============================================================================
void SessionAudioProcessor::settingChanged (settings::SettingsManager* store, int key)
{
    EngineRest::noteControlChange();
    if (store != nullptr)
        readSetting (*store, key);
}

void SessionAudioProcessor::setInputPreamp (int input, int db)
{
    const int clamped = juce::jlimit (-40, 60, db);
    inputGains[static_cast<std::size_t> (input)].store (static_cast<float> (std::pow (10.0, clamped / 20.0)));
}

void SessionAudioProcessor::readSetting (settings::SettingsManager& store, int key)
{
    auto value = [&store] (int id) { return store.getProperty (id); };
    auto has = [&store] (int id) { return store.hasProperty (id); };

    switch (key)
    {
        case deckModeSetting:
            if (has (key))
                slotSkip.store (value (key).getInt() != 1);
            break;
        case masterVolumeSetting:
            // Taken once, at start: later the mixer's own control owns the volume.
            if (has (key) && ! masterVolumeApplied)
            {
                masterVolumeApplied = true;
                mixer.setMasterVolume (static_cast<float> (value (key).getDouble()));
            }
            break;
        case inputPreampLeftSetting:
        case inputPreampRightSetting:
        case inputPreampAuxSetting:
            if (has (key))
                setInputPreamp (key - inputPreampLeftSetting, value (key).getInt());
            break;
        case leftDeckControlsASetting:
        case leftDeckControlsBSetting:
        case rightDeckControlsASetting:
        case rightDeckControlsBSetting:
        {
            for (int k = 0; k < 4; ++k)
                if (has (leftDeckControlsASetting + k))
                    deckControlFlags[static_cast<std::size_t> (k)].store (value (leftDeckControlsASetting + k).getBool());
            inputsSwapped.store (! (deckControlFlags[0].load() || deckControlFlags[3].load()));
            break;
        }
        case inputLevelLeftSetting:
        case inputLevelRightSetting:
        case inputLevelAuxSetting:
            if (has (key))
            {
                const int level = value (key).getInt();
                if (level == 0 || level == 1)
                    phonoFlags[static_cast<std::size_t> (key - inputLevelLeftSetting)].store (level == 1);
            }
            break;
        case automaticModeSwitchingSetting:
            if (has (key))
                setAutomaticModeSwitching (value (key).getBool());
            break;
        case scratchInMasterTempoSetting:
            if (has (key))
                setScratchInMasterTempo (value (key).getBool());
            break;
        case playerCEnabledSetting:
        case playerDEnabledSetting:
        {
            if (! has (key))
                break;
            const int other = key - playerCEnabledSetting;
            const bool on = value (key).getBool();
            if (on)
            {
                samplers[static_cast<std::size_t> (other)]->resetClock();
                samplers[static_cast<std::size_t> (other)]->releaseMaster();
            }
            else
            {
                decks[static_cast<std::size_t> (2 + other)]->releaseMaster();
            }
            decksCDEnabled[static_cast<std::size_t> (other)].store (on);
            break;
        }
        case eqPresetSetting:
            if (has (key))
                mixer.setEqPreset (value (key).getInt());
            break;
        case fxTweakDepthSetting:
            if (has (key))
                reloadMiniFx (value (key).getBool());
            break;
        case limiterEnabledSetting:
            if (has (key))
                recordingLimited.store (value (key).getBool());
            break;
        default:
            break;
    }
}

} // namespace velqa

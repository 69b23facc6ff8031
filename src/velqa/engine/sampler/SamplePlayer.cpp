#include "velqa/engine/sampler/SamplePlayer.h"

#include "core/OutsideXml.h"
#include "core/Realtime.h"
#include "settings/IntPairPropertyValue.h"
#include "settings/SettingDescriptor.h"
#include "settings/SettingsManager.h"
#include "tracks-db/CollectionTrack.h"
#include "lube/types/ObjectType.h"
#include "tracks-db/KeyerObject.h"
#include "tracks-db/SampleTracks.h"
#include "tracks-db/TrackAvailability.h"
#include "tracks/BeatGridBase.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/VirtualTrack.h"
#include "velqa/engine/media/MediaFormatManager.h"
#include "velqa/engine/media/MediaSource.h"
#include "velqa/engine/player/AnalysisTaskOwner.h"
#include "velqa/engine/player/CallLog.h"
#include "velqa/engine/player/MemoryTrack.h"
#include "velqa/engine/player/PartialTrack.h"
#include "velqa/engine/sampler/SamplePlayerAudioProcessor.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace velqa
{

namespace
{

namespace Ids = tracks::TrackPropertyIds;
using P = SamplePlayerAudioProcessor;

constexpr lube::Id keyerProperty = 58;

std::mutex& servicesLockRef()
{
    static std::mutex m;
    return m;
}

SamplePlayer::SamplerServices& services()
{
    static SamplePlayer::SamplerServices s;
    return s;
}

std::function<int()>& videoPluginFlags()
{
    static std::function<int()> query;
    return query;
}

} // namespace

std::mutex& SamplePlayer::servicesMutex() { return servicesLockRef(); }
std::function<int()> SamplePlayer::videoPluginFlagsQuery() { return videoPluginFlags(); }

namespace
{

/** Shared by every slot: the end-of-sample alarm time. */
std::atomic<double> alarmTimeMs { 30000.0 };


} // namespace

void SamplePlayer::setSamplerServices (SamplerServices s)
{
    const std::lock_guard<std::mutex> guard (servicesMutex());
    services() = std::move (s);
}

bool SamplePlayer::isSamplerLocked() const
{
    SamplerServices s;
    {
        const std::lock_guard<std::mutex> guard (servicesMutex());
        s = services();
    }

    return s.isLocked && s.isLocked (getSamplerCode());
}

void SamplePlayer::setVideoPluginFlagsQuery (std::function<int()> query)
{
    const std::lock_guard<std::mutex> guard (servicesMutex());
    videoPluginFlags() = std::move (query);
}

//==============================================================================
SamplePlayer::SamplePlayer (int samplerIndex, int slotIndex)
    : Refreshable ("Sample", juce::MessageManager::getInstanceWithoutCreating() != nullptr),
      vmod::Player (16 << juce::jlimit (0, 1, samplerIndex)),
      vmod::PlayerController ("Sampler"),
      sampler (samplerIndex),
      slot (slotIndex)
{
    storedParameters = {
        { "Pitch Mode", 1.0f, 1.0f }, { "Pitch Value", 0.0f, 0.0f }, { "Gain", 0.12f, 0.12f },
        { "Playback State", 0.5f, 0.5f }, { "Bend State", 0.0f, 0.0f }, { "BPM", 0.0f, 0.0f },
        { "Looping Mode", 0.0f, 0.0f }, { "Volume", 1.0f, 1.0f }, { "Mute", 0.0f, 0.0f },
        { "Sync", 1.0f, 1.0f }, { "Pitch Bend", 0.5f, 0.5f }
    };

    setState (0, false);

    if (isRegistered())
        setContinuous (true);

    tapper.addListener (this);
    addController (this);
    trackInput.addListener (this);
    trackUnloader.setPort (&trackInput, this);
}

SamplePlayer::~SamplePlayer()
{
    setAudioProcessor (nullptr);
    tapper.removeListener (this);
    stopFollowingSettings();
    trackInput.removeListener (this);

    if (readerRequestPending)
        if (auto* manager = MediaFormatManager::getInstance())
            manager->cancelReaderRequest (readerRequest);

    listenToTrack (loadedTrack.get(), false);
    removeController (this);

    for (auto* l : listeners)
        l->samplePlayer = nullptr;
}

//==============================================================================
// Engine, settings, listeners.

SamplePlayer::StoredParameter* SamplePlayer::findStored (const juce::String& name)
{
    for (auto& p : storedParameters)
        if (p.name == name)
            return &p;
    return nullptr;
}

const SamplePlayer::StoredParameter* SamplePlayer::findStored (const juce::String& name) const
{
    for (auto& p : storedParameters)
        if (p.name == name)
            return &p;
    return nullptr;
}

float SamplePlayer::getStoredParameter (const juce::String& name) const
{
    const auto* p = findStored (name);
    return p != nullptr ? p->value : -1.0f;
}

float SamplePlayer::parameterOrStored (int index, const juce::String& name) const
{
    if (processor != nullptr)
        return processor->getParameter (index);

    return getStoredParameter (name);
}

void SamplePlayer::setAudioProcessor (SamplePlayerAudioProcessor* newProcessor)
{
    if (newProcessor == processor)
        return;

    if (processor != nullptr)
        processor->removeListener (static_cast<juce::AudioProcessorListener*> (this));

    processor = newProcessor;

    if (processor == nullptr)
        return;

    for (const auto& p : storedParameters)
        for (int i = 0; i < processor->getNumParameters(); ++i)
            if (processor->getParameterName (i) == p.name)
            {
                processor->setParameter (i, p.value);
                break;
            }

    processor->addListener (static_cast<juce::AudioProcessorListener*> (this));

    if (settingsStore != nullptr)
        settingsStore->sendAllSettingsTo (*this);

    for (auto* l : std::vector<SamplePlayerListener*> (listeners))
        sendStateTo (l);
}

void SamplePlayer::followSettings (settings::SettingsManager& store)
{
    stopFollowingSettings();
    settingsStore = &store;
    store.addListener (this);
    store.sendAllSettingsTo (*this);
}

void SamplePlayer::stopFollowingSettings()
{
    if (settingsStore != nullptr)
        settingsStore->removeListener (this);

    settingsStore = nullptr;
}

void SamplePlayer::settingChanged (settings::SettingsManager* store, int key)
{
    if (store == nullptr || ! store->hasProperty (key))
        return;

    const auto name = store->getDescriptor (key).getName();
    const auto& value = store->getProperty (key);
    const double number = value.isInt() ? static_cast<double> (value.getInt()) : value.toString().getDoubleValue();

    if (name == "End Of Track Alarm")
        alarmTimeMs.store (juce::jlimit (0.0, 60.0, number) * 1000.0);
    else if (name == "Bend Value")
        P::setBendAmount (juce::jlimit (0.01, 0.5, number / 100.0));
    else if (name == "BPM detection range")
    {
        if (const auto* pair = dynamic_cast<const settings::IntPairPropertyValue*> (&value))
        {
            bpmRangeLow = pair->getFirst();
            bpmRangeHigh = pair->getSecond();
        }

        if (processor != nullptr)
            refreshTapRange();
    }
    else if (name == "quantizeActive" || name == "quantizeMode")
    {
        if (name == "quantizeActive")
            quantizeActive = value.getBool();
        else
            quantizeSetting = static_cast<int> (number);

        quantizeMode = quantizeActive ? quantizeSetting : 8;
    }
    else if (name == "Security Mode")
        securityMode = value.getBool();
    else if (name == "Read Track Gain at Load")
        readTrackGainAtLoad = value.getBool();
}

void SamplePlayer::refreshTapRange()
{
    const double speed = processor != nullptr ? std::max (1.0e-3, processor->getSpeed()) : 1.0;
    tapper.setTempoRange (bpmRangeLow * speed, bpmRangeHigh * speed);
}

void SamplePlayer::addListener (SamplePlayerListener* listener)
{
    if (listener == nullptr)
        return;

    listener->samplePlayer = this;
    listeners.push_back (listener);
}

void SamplePlayer::removeListener (SamplePlayerListener* listener)
{
    if (listener == nullptr)
        return;

    listener->samplePlayer = nullptr;
    std::erase (listeners, listener);
}

void SamplePlayer::sendStateTo (SamplePlayerListener* l)
{
    if (l == nullptr || std::find (listeners.begin(), listeners.end(), l) == listeners.end())
        return;

    const bool media = hasMedia();
    l->sampleModified (this);

    if (processor != nullptr)
    {
        l->positionChanged (this, getPosition());
        l->playbackStateChanged (this, static_cast<int> (processor->getParameter (P::playbackStateParam) * 2.0f), media);
        l->pitchChanged (this, processor->getParameter (P::resultantPitchParam), processor->getSpeed());
        l->warpModeChanged (this, getWarpMode());
        bool exact = false;
        const int shift = processor->getKeyShiftSemitones (exact);
        l->keyChanged (this, shift, exact && processor->getParameter (P::keyExactParam) >= 0.5f);
    }
    else
    {
        l->positionChanged (this, 0.0);
        l->playbackStateChanged (this, 1, false);
        l->pitchChanged (this, 0.5f, 1.0);
        l->warpModeChanged (this, 0);
        l->keyChanged (this, 0, true);
    }

    refreshLoopInfo();
    l->activeLoopChanged (this, loopInfo);
    l->bpmChanged (this, getBpm());
    l->endOfSampleAlarmChanged (this, endAlarm);

    if (processor != nullptr)
    {
        const auto range = processor->getPlayableRange();
        l->playableRangeChanged (this, range.leadMs, range.tailMs);
        l->playbackSettingsChanged (this, processor->getSampleRate(), processor->getBlockSize());
    }
    else
    {
        l->playableRangeChanged (this, 0.0, 0.0);
        l->playbackSettingsChanged (this, 44100.0, 512);
    }

    l->loadingStateChanged (this, loading, media);
    l->volumeChanged (this, getVolume());
    l->muteChanged (this, isMuted());
    l->playbackModeChanged (this, getPlaybackMode());
    l->syncChanged (this, isSynced());
    l->rollingFrequencyChanged (this, getRollingFrequency());
    l->bendStateChanged (this, isBending (true), isBending (false));
}

//==============================================================================
// Forwarding.

bool SamplePlayer::isMessageThread() const noexcept { return calls.isOwnerThread(); }

void SamplePlayer::forward (Kind kind, const Arguments& arguments)
{
    calls.forward (kind, arguments, [this] (Kind k, const Arguments& a) { deliver (k, a); });
}

void SamplePlayer::forward (Kind kind) { forward (kind, Arguments {}); }

void SamplePlayer::deliverPendingCalls()
{
    calls.deliverPending ([this] (Kind k, const Arguments& a) { deliver (k, a); });
}

void SamplePlayer::deliver (Kind kind, const Arguments& a)
{
    const auto each = [this] (auto&& call) {
        for (auto* l : std::vector<SamplePlayerListener*> (listeners))
            if (std::find (listeners.begin(), listeners.end(), l) != listeners.end())
                call (*l);
    };

    switch (kind)
    {
        case Kind::sampleChanged: each ([&] (auto& l) { l.sampleChanged (this); }); break;
        case Kind::positionChanged: each ([&] (auto& l) { l.positionChanged (this, lastPosition); }); break;
        case Kind::playbackStateChanged:
        {
            const int state = processor != nullptr ? static_cast<int> (processor->getParameter (P::playbackStateParam) * 2.0f) : 1;
            const bool media = hasMedia();
            each ([&] (auto& l) { l.playbackStateChanged (this, state, media); });

            if (state == 0 && processor != nullptr && processor->getBpm (false) > 0.0)
            {
                SamplerServices s;
                {
                    const std::lock_guard<std::mutex> guard (servicesMutex());
                    s = services();
                }

                if (s.startClockFrom && ! (s.isClockRunning && s.isClockRunning (getSamplerCode())))
                    s.startClockFrom (getSamplerCode(), this);
            }
            break;
        }
        case Kind::pitchChanged:
        {
            const float pitch = processor != nullptr ? processor->getParameter (P::resultantPitchParam) : 0.5f;
            const double speed = processor != nullptr ? processor->getSpeed() : 1.0;
            each ([&] (auto& l) { l.pitchChanged (this, pitch, speed); });
            refreshTapRange();
            break;
        }
        case Kind::keyChanged:
        {
            bool exact = true;
            int shift = 0;

            if (processor != nullptr)
            {
                shift = processor->getKeyShiftSemitones (exact);
                exact = exact && processor->getParameter (P::keyExactParam) >= 0.5f;
            }

            each ([&] (auto& l) { l.keyChanged (this, shift, exact); });
            break;
        }
        case Kind::warpModeChanged:
        {
            const int mode = getWarpMode();
            each ([&] (auto& l) { l.warpModeChanged (this, mode); });
            break;
        }
        case Kind::loopActivated: each ([&] (auto& l) { l.loopActivated (this); }); break;
        case Kind::loopDeactivated: each ([&] (auto& l) { l.loopDeactivated (this); }); break;
        case Kind::activeLoopChanged: each ([&] (auto& l) { l.activeLoopChanged (this, a.loop); }); break;
        case Kind::bpmChanged:
        {
            const double bpm = getBpm();
            each ([&] (auto& l) { l.bpmChanged (this, bpm); });
            break;
        }
        case Kind::bendStateChanged: each ([&] (auto& l) { l.bendStateChanged (this, a.flags[0], a.flags[1]); }); break;
        case Kind::endOfSampleAlarmChanged: each ([&] (auto& l) { l.endOfSampleAlarmChanged (this, a.flags[0]); }); break;
        case Kind::sampleModified: each ([&] (auto& l) { l.sampleModified (this); }); break;
        case Kind::gainChanged: each ([&] (auto& l) { l.gainChanged (this, a.number); }); break;
        case Kind::availableRegionChanged:
            each ([&] (auto& l) { l.availableRegionChanged (this, { a.range[0], a.range[1] }, a.flags[0]); });
            break;
        case Kind::loadingStateChanged:
        {
            each ([&] (auto& l) { l.loadingStateChanged (this, a.flags[0], a.flags[1]); });
            SamplerServices s;
            {
                const std::lock_guard<std::mutex> guard (servicesMutex());
                s = services();
            }

            if (s.loadingStateChanged)
                s.loadingStateChanged (getSamplerCode(), a.flags[0], a.flags[1]);
            break;
        }
        case Kind::spareNotification: each ([&] (auto& l) { l.spareNotification (this); }); break;
        case Kind::volumeChanged: each ([&] (auto& l) { l.volumeChanged (this, a.number); }); break;
        case Kind::muteChanged: each ([&] (auto& l) { l.muteChanged (this, a.flags[0]); }); break;
        case Kind::syncChanged: each ([&] (auto& l) { l.syncChanged (this, a.flags[0]); }); break;
        case Kind::rollingFrequencyChanged:
        {
            const int index = getRollingFrequency();
            each ([&] (auto& l) { l.rollingFrequencyChanged (this, index); });
            break;
        }
        case Kind::keyerChanged:
        {
            core::Ref<tracks_db::KeyerObject> keyer;

            if (loadedTrack != nullptr)
                keyer = loadedTrack->getValue (keyerProperty).getObjectRef<tracks_db::KeyerObject>();

            each ([&] (auto& l) { l.keyerChanged (this, keyer); });
            break;
        }
        case Kind::count: break;
    }
}

void SamplePlayer::refresh (double)
{
    hideLoadErrorIfDismissed();

    if (processor != nullptr)
    {
        const double position = getPosition();
        const bool alarm = getLength() - position < alarmTimeMs.load() && isPlaying();
        const void* source = processor->getMediaSource();

        if (position != lastPosition || source != lastMediaSource)
        {
            lastPosition = position;
            lastMediaSource = source;
            forward (Kind::positionChanged);
        }

        if (alarm != endAlarm)
        {
            endAlarm = alarm;
            Arguments a;
            a.flags[0] = alarm;
            forward (Kind::endOfSampleAlarmChanged, a);
        }

        bool complete = false;
        const auto region = processor->getLoadState (complete);

        if (region.getStart() != lastRegion[0] || region.getEnd() != lastRegion[1])
        {
            lastRegion[0] = region.getStart();
            lastRegion[1] = region.getEnd();
            Arguments a;
            a.range[0] = region.getStart();
            a.range[1] = region.getEnd();
            a.flags[0] = complete;
            forward (Kind::availableRegionChanged, a);
        }

        if (loadedTrack != nullptr && isPlaying())
            notifyTrackStarted (this, loadedTrack.get());
    }

    refreshWindow();
    deliverPendingCalls();
}

//==============================================================================
// Parameter changes of the engine, on whatever thread made them: they read the engine and
// forward; the looping and seek steps only write the engine's atomics.

void SamplePlayer::audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value)
{
    if (processor == nullptr)
        return;

    switch (index)
    {
        case P::pitchModeParam: forward (Kind::warpModeChanged); break;
        case P::loopingModeParam:
        {
            auto* source = processor->getMediaSource();

            if (source == nullptr)
                break;

            const bool wasLooping = source->isLooping();

            if (value >= 0.5f)
            {
                applyRollLength();

                if (! wasLooping)
                    forward (Kind::loopActivated);
            }
            else if (wasLooping)
                forward (Kind::loopDeactivated);
            break;
        }
        case P::resultantPitchParam: forward (Kind::pitchChanged); break;
        case P::keyValueParam:
        case P::keyExactParam: forward (Kind::keyChanged); break;
        case P::playbackStateParam:
            forward (Kind::playbackStateChanged);

            if (! processor->isPlaying() && ! processor->isWaitingToStart())
            {
                seek (0.0);
                setLoopingActive (false);
            }
            break;
        case P::bpmParam: forward (Kind::bpmChanged); break;
        case P::gainParam:
        {
            Arguments a;
            a.number = static_cast<float> (processor->getGainDb());
            forward (Kind::gainChanged, a);
            break;
        }
        case P::audioPlaybackSettingsParam:
        {
            const double rate = processor->getSampleRate();
            const int block = processor->getBlockSize();
            for (auto* l : listeners)
                l->playbackSettingsChanged (this, rate, block);
            break;
        }
        case P::volumeParam:
        {
            Arguments a;
            a.number = processor->getVolume();
            forward (Kind::volumeChanged, a);
            break;
        }
        case P::muteParam:
        {
            Arguments a;
            a.flags[0] = processor->isMuted();
            forward (Kind::muteChanged, a);
            break;
        }
        case P::syncParam:
        {
            Arguments a;
            a.flags[0] = processor->isSync();
            forward (Kind::syncChanged, a);
            break;
        }
        case P::loopChangedParam:
        {
            Arguments a;

            if (isMessageThread())
            {
                refreshLoopInfo();
                a.loop = loopInfo;
            }
            else
            {
                // The message thread's copy is not touched here; the loop comes from the engine.
                if (auto* source = processor->getMediaSource())
                {
                    const auto region = processor->getLoopRegion();
                    a.loop.set (region.startMs, region.lengthMs);
                    a.loop.setActive (source->isLooping());
                }
            }

            forward (Kind::activeLoopChanged, a);
            break;
        }
        case P::bendStateParam:
        {
            const int state = static_cast<int> (value * 2.0f);
            Arguments a;
            a.flags[0] = state == 1;
            a.flags[1] = state == 2;
            forward (Kind::bendStateChanged, a);
            break;
        }
        default: break;
    }
}

} // namespace velqa

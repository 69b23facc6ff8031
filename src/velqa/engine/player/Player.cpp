#include "velqa/engine/player/Player.h"

#include "core/OutsideXml.h"
#include "core/Realtime.h"
#include "settings/IntPairPropertyValue.h"
#include "settings/SettingDescriptor.h"
#include "settings/SettingsManager.h"
#include "tracks-db/CollectionTrack.h"
#include "tracks-db/TrackAvailability.h"
#include "tracks/BeatGridBase.h"
#include "tracks/EmptyBeatGrid.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/VirtualTrack.h"
#include "velqa/engine/media/MediaFormatManager.h"
#include "velqa/engine/media/MediaSource.h"
#include "velqa/engine/player/AnalysisTask.h"
#include "velqa/engine/player/AnalysisTaskOwner.h"
#include "velqa/engine/player/CallLog.h"
#include "velqa/engine/player/JogSource.h"
#include "velqa/engine/player/PlayerAudioProcessor.h"
#include "velqa/krelix/Module.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>
#include <limits>
#include <mutex>
#include <type_traits>

namespace velqa
{

namespace
{

using P = PlayerAudioProcessor;
namespace Ids = tracks::TrackPropertyIds;

// The engine's parameter names by index, for the stored list while no engine is attached.
const char* const parameterNames[] = {
    "Pitch Mode", "Pitch Range", "Pitch Value", "Vinyl Mode", "Slip Mode", "Slip Is Running", "BPM", "Cue State",
    "Playback State", "Bend State", "Cue Point", "Pitch State", "Pitch Bend", "Resultant Pitch", "Reverse Mode",
    "External Control Mode", "Relative Mode Out Of Sync", "Keylock", "Lead In", "Lead Out", "Looping Mode",
    "Externally Controlled", "Key Value", "Gain", "Audio Playback Settings", "Relative Mode With Pos Tracking",
    "Loop Changed", "Wait Quantize", "Loop Adjust Mode", "Pioneer Restrictions", "Loop In Is Cue Point",
    "Loop Adjusting", "Key Exact"
};
static_assert (std::size (parameterNames) == P::parameterCount);

constexpr float pitchRanges[] = { 0.04f, 0.06f, 0.08f, 0.1f, 0.16f, 0.32f, 1.0f };

// Cue indexes in the track's cue loops.
constexpr int activeLoopIndex = 0;
constexpr int mainCueIndex = 8;
constexpr int firstLocatorIndex = 9;
constexpr int locatorCount = 8;

// Track status kinds the deck sets.
constexpr std::int32_t loadedOnDeckKind = 9; // + deck index
constexpr std::int32_t playedKind = 13;

enum TimerId
{
    stutterTimer = 0,
    smartSeekTimer = 2,
    pitchStepTimer = 3,
    smartSeekEndTimer = 4,
    loopAdjustTimer = 5
};

// Shared by every deck.
std::atomic<double> bendAmount { 0.01 };
std::atomic<double> endOfTrackAlarmMs { 30000.0 };
std::atomic<bool> cloneDone { false };

Player::AlertPresenter& alertPresenter()
{
    static Player::AlertPresenter presenter;
    return presenter;
}

std::mutex decksLock;
std::array<Player*, 4> liveDecks {};

} // namespace

int Player::presentAlert (const Alert& alert)
{
    if (alertPresenter())
        return alertPresenter() (alert);

    juce::AlertWindow::showMessageBox (juce::MessageBoxIconType::WarningIcon, alert.title, alert.message,
                                       alert.buttons.isEmpty() ? juce::String ("OK") : alert.buttons[0], nullptr);
    return 0;
}

Player* Player::findDeck (int index)
{
    const std::lock_guard<std::mutex> guard (decksLock);
    return juce::isPositiveAndBelow (index, static_cast<int> (liveDecks.size())) ? liveDecks[static_cast<std::size_t> (index)] : nullptr;
}

std::vector<Player*> Player::getDecks()
{
    const std::lock_guard<std::mutex> guard (decksLock);
    return { liveDecks.begin(), liveDecks.end() };
}

namespace
{

/** The letter suffix of a per-deck setting ("Smart Seek Length A"), or -1. */
int deckOfSetting (const juce::String& name, const juce::String& prefix)
{
    if (! name.startsWith (prefix) || name.length() != prefix.length() + 1)
        return -1;

    const auto letter = name.getLastCharacter();
    return letter >= 'A' && letter <= 'D' ? static_cast<int> (letter - 'A') : -1;
}

} // namespace

//==============================================================================
void Player::setAlertPresenter (AlertPresenter presenter) { alertPresenter() = std::move (presenter); }
void Player::setCloneDone (bool done) noexcept { cloneDone.store (done); }
bool Player::isCloneDone() noexcept { return cloneDone.load(); }

Player::Player (int index)
    : Refreshable ("Player", juce::MessageManager::getInstanceWithoutCreating() != nullptr),
      vmod::Player (1 << index),
      vmod::PlayerController ("Manual"),
      deckIndex (index)
{
    storedParameters = {
        { "Pitch Mode", 0.5f, 0.5f },       { "Pitch Range", 0.0f, 0.0f },        { "Pitch Value", 0.5f, 0.5f },
        { "Vinyl Mode", 0.0f, 0.0f },       { "Slip Mode", 0.0f, 0.0f },          { "BPM", 0.0f, 0.0f },
        { "Cue State", 0.0f, 0.0f },        { "Playback State", 0.5f, 0.5f },     { "Bend State", 0.0f, 0.0f },
        { "Cue Point", 0.0f, 0.0f },        { "Pitch State", 0.0f, 0.0f },        { "Pitch Bend", 0.5f, 0.5f },
        { "Reverse Mode", 0.0f, 0.0f },     { "External Control Mode", 1.0f / 3.0f, 1.0f / 3.0f },
        { "Lead In", 0.0f, 0.0f },          { "Lead Out", 0.0f, 0.0f },           { "Looping Mode", 0.0f, 0.0f },
        { "Gain", 0.12f, 0.12f },           { "Loop Adjust Mode", 0.0f, 0.0f },   { "Pioneer Restrictions", 0.0f, 0.0f },
        { "Loop In Is Cue Point", 0.0f, 0.0f }
    };

    // Every frame: the polling and the delivery of queued notifications.
    if (isRegistered())
        setContinuous (true);

    tapper.addListener (this);
    addController (this);
    trackInput.addListener (this);
    trackUnloader.setPort (&trackInput, this);

    const std::lock_guard<std::mutex> guard (decksLock);

    if (deckIndex >= 0 && deckIndex < 4 && liveDecks[static_cast<std::size_t> (deckIndex)] == nullptr)
        liveDecks[static_cast<std::size_t> (deckIndex)] = this;
}

Player::~Player()
{
    setAudioProcessor (nullptr);
    tapper.removeListener (this);
    stopFollowingSettings();
    trackInput.removeListener (this);
    stopTimer (stutterTimer);
    stopTimer (smartSeekTimer);
    stopTimer (pitchStepTimer);
    stopTimer (smartSeekEndTimer);
    stopTimer (loopAdjustTimer);

    if (readerRequestPending)
        if (auto* manager = MediaFormatManager::getInstanceWithoutCreating())
            manager->cancelReaderRequest (readerRequest);

    listenToTrack (loadedTrack.get(), false);

    if (videoTrack != nullptr && videoTrack != loadedTrack)
        listenToTrack (videoTrack.get(), false);

    for (auto* l : listeners)
        l->listenedPlayer = nullptr;

    removeController (this);

    const std::lock_guard<std::mutex> guard (decksLock);

    for (auto& deck : liveDecks)
        if (deck == this)
            deck = nullptr;
}

juce::String Player::getDeckName() const
{
    return juce::String::charToString (static_cast<juce::juce_wchar> ('A' + deckIndex));
}

void Player::log (const juce::String& call) const
{
    getStandInCallLog().add ("Player " + getDeckName() + ": " + call);
}

//==============================================================================
// Engine, settings, listeners.

bool JogReader::pull (void* user, PlayerAudioProcessor::JogRecord& record) noexcept
{
    auto& deck = *static_cast<Player*> (user);

    // The message thread holds the lock only while it swaps the source: this block then simply
    // has no jog.
    if (deck.jogSourceLock.test_and_set (std::memory_order_acquire))
        return false;

    auto* source = deck.jogSource;
    const bool pulled = source != nullptr && source->pullJogRecord (record);
    deck.jogSourceLock.clear (std::memory_order_release);
    return pulled;
}

void Player::setJogSource (JogSource* source)
{
    // A read in progress holds the lock for a few copies; once the swap is done no read can
    // reach the old source any more.
    while (jogSourceLock.test_and_set (std::memory_order_acquire))
        std::this_thread::yield();

    jogSource = source;
    jogSourceLock.clear (std::memory_order_release);
}

void Player::setAudioProcessor (PlayerAudioProcessor* newProcessor)
{
    if (newProcessor == processor)
        return;

    if (processor != nullptr)
    {
        processor->removeListener (static_cast<juce::AudioProcessorListener*> (this));
        processor->setJogInput (nullptr, nullptr);
        media = nullptr;
    }

    processor = newProcessor;

    if (processor == nullptr)
        return;

    processor->setJogInput (&JogReader::pull, this);

    std::vector<std::pair<juce::String, float>> values;

    for (const auto& p : storedParameters)
        values.emplace_back (p.name, p.value);

    processor->restoreParameters (values);
    processor->addListener (static_cast<juce::AudioProcessorListener*> (this));

    if (settingsStore != nullptr)
        settingsStore->sendAllSettingsTo (*this);

    for (auto* l : std::vector<PlayerListener*> (listeners))
        sendStateTo (l);
}

void Player::followSettings (settings::SettingsManager& store)
{
    stopFollowingSettings();
    settingsStore = &store;
    store.addListener (this);
    store.sendAllSettingsTo (*this);
}

void Player::stopFollowingSettings()
{
    if (settingsStore != nullptr)
        settingsStore->removeListener (this);

    settingsStore = nullptr;
}

void Player::addListener (PlayerListener* listener)
{
    if (listener == nullptr)
        return;

    listeners.push_back (listener);
    listener->listenedPlayer = this;
}

void Player::removeListener (PlayerListener* listener)
{
    if (listener == nullptr)
        return;

    std::erase (listeners, listener);
    listener->listenedPlayer = nullptr;
}

void Player::setWaveformHook (Hook function, void* context)
{
    waveformHook = function;
    waveformContext = context;
}

void Player::setDeckViewHook (Hook function, void* context)
{
    deckViewHook = function;
    deckViewContext = context;
}

float Player::getStoredParameter (const juce::String& name) const
{
    for (const auto& p : storedParameters)
        if (p.name == name)
            return p.value;

    return -1.0f;
}

void Player::set (int parameter, float value)
{
    if (processor != nullptr)
    {
        processor->setParameter (parameter, value);
        return;
    }

    for (auto& p : storedParameters)
        if (p.name == parameterNames[parameter])
            p.value = value;
}

float Player::get (int parameter) const
{
    if (processor != nullptr)
        return processor->getParameter (parameter);

    for (const auto& p : storedParameters)
        if (p.name == parameterNames[parameter])
            return p.value;

    return 0.0f;
}

int Player::choice (int parameter, int count) const
{
    return VelqaAudioProcessor::valueToChoice (get (parameter), count);
}

bool Player::hasMedia() const
{
    return processor != nullptr && processor->hasTrack();
}

//==============================================================================
// Settings.

void Player::settingChanged (settings::SettingsManager* store, int key)
{
    if (store == nullptr || ! store->hasProperty (key))
        return;

    const auto name = store->getDescriptor (key).getName();
    const auto& value = store->getProperty (key);
    // Numbers may be stored as whole numbers or as decimals.
    const double number = value.isInt() ? static_cast<double> (value.getInt()) : value.toString().getDoubleValue();

    if (name == "BPM detection range")
    {
        if (const auto* pair = dynamic_cast<const settings::IntPairPropertyValue*> (&value))
        {
            bpmRangeLow = pair->getFirst();
            bpmRangeHigh = pair->getSecond();
            refreshTapRange();
        }
    }
    else if (name == "Security Mode")
        securityMode = value.getBool();
    else if (name == "End Of Track Alarm")
        endOfTrackAlarmMs.store (juce::jlimit (0.0, 60.0, number) * 1000.0);
    else if (name == "Played Time")
        playedTimeMs = juce::jlimit (0.0, 60.0, number) * 1000.0;
    else if (name == "Lead In" || name == "Lead Out")
    {
        const double ms = number;
        (name == "Lead In" ? leadInSettingMs : leadOutSettingMs) = ms;

        if (processor != nullptr)
            set (name == "Lead In" ? P::leadInParam : P::leadOutParam, static_cast<float> (ms / 60000.0));
    }
    else if (name == "Bend Value")
        bendAmount.store (juce::jlimit (0.01, 0.5, number / 100.0));
    else if (name == "snapActive" || name == "snapMode")
    {
        (name == "snapActive" ? snapActive : snapActive) = name == "snapActive" ? value.getBool() : snapActive;

        if (name == "snapMode")
            snapSetting = value.getInt();

        snapMode = snapActive ? snapSetting : 8;
    }
    else if (name == "quantizeActive" || name == "quantizeMode")
    {
        if (name == "quantizeActive")
            quantizeActive = value.getBool();
        else
            quantizeSetting = value.getInt();

        quantizeMode = quantizeActive ? quantizeSetting : 8;
    }
    else if ((name == "Player A Control Mode" && deckIndex == 0) || (name == "Player B Control Mode" && deckIndex == 1))
    {
        if (processor != nullptr)
        {
            const int mode = juce::jlimit (0, 3, value.getInt());
            processor->setDefaultExternalMode (mode);
            set (P::externalControlModeParam, VelqaAudioProcessor::choiceToValue (mode, 4));
        }
    }
    else if (deckOfSetting (name, "Smart Seek Length ") >= 0)
    {
        if (deckOfSetting (name, "Smart Seek Length ") == deckIndex && value.getInt() != smartSeekLength)
            setSmartSeekLength (value.getInt());
    }
    else if (deckOfSetting (name, "Start Time ") >= 0 || deckOfSetting (name, "Brake Time ") >= 0)
    {
        const bool start = name.startsWith ("Start");

        if (deckOfSetting (name, start ? "Start Time " : "Brake Time ") == deckIndex && processor != nullptr)
        {
            // Both the settings and the engine's ramps are in milliseconds.
            const double ms = number;

            if (start)
                processor->setStartTime (ms);
            else
                processor->setBrakeTime (ms);
        }
    }
    else if (name == "Read Track Gain at Load")
        readTrackGainAtLoad = value.getBool();
    else if (name == "Reset Player's Pitch At Track Load")
        resetPitchAtLoad = value.getBool();
}

double Player::getBendAmount() const noexcept { return bendAmount.load(); }
double Player::getEndOfTrackAlarmMs() const noexcept { return endOfTrackAlarmMs.load(); }

void Player::refreshTapRange()
{
    const double speed = processor != nullptr ? std::max (1.0e-3, processor->getAbsoluteSpeed()) : 1.0;
    tapper.setTempoRange (bpmRangeLow * speed, bpmRangeHigh * speed);
}

//==============================================================================
// Forwarding.

bool Player::isMessageThread() const noexcept { return calls.isOwnerThread(); }

void Player::forward (Kind kind, const Arguments& arguments)
{
    calls.forward (kind, arguments, [this] (Kind k, const Arguments& a) { deliver (k, a); });
}

void Player::forward (Kind kind) { forward (kind, Arguments {}); }

int Player::getNumPendingCalls() const noexcept { return calls.size(); }

void Player::deliverPendingCalls()
{
    calls.deliverPending ([this] (Kind k, const Arguments& a) { deliver (k, a); });
}

void Player::deliver (Kind kind, const Arguments& a)
{
    const auto each = [this] (auto&& call) {
        for (auto* l : std::vector<PlayerListener*> (listeners))
            if (std::find (listeners.begin(), listeners.end(), l) != listeners.end())
                call (*l);
    };

    switch (kind)
    {
        case Kind::trackChanged:
            each ([&] (PlayerListener& l) { l.trackChanged (this); });
            sendDeckData (0);
            break;
        case Kind::positionChanged:
        {
            const double position = getPosition();
            each ([&] (PlayerListener& l) { l.positionChanged (this, position); });
            // The deck's beat clock moves with it: its listeners hear it under the deck's bit.
            if (processor != nullptr)
                if (auto* clock = processor->getBeatClock())
                    clock->notifyPositionChanged (getDeckBit(), position, 0.0);
            // The collection side (the automatic playback) watches the time left from here.
            notifyPositionChanged (nullptr);
            sendDeckData (1);
            break;
        }
        case Kind::directionChanged:
        {
            const bool forwardDirection = ! isReversed();
            each ([&] (PlayerListener& l) { l.directionChanged (this, forwardDirection); });
            break;
        }
        case Kind::playbackStateChanged:
        {
            const int state = processor != nullptr ? choice (P::playbackStateParam, 3) : 1;
            const bool withMedia = hasMedia();
            each ([&] (PlayerListener& l) { l.playbackStateChanged (this, state, withMedia); });
            break;
        }
        case Kind::vinylModeChanged:
        {
            const int mode = processor != nullptr ? (get (P::vinylModeParam) >= 0.5f ? 1 : 0) : 1;
            each ([&] (PlayerListener& l) { l.vinylModeChanged (this, mode); });
            break;
        }
        case Kind::pitchChanged:
        {
            const double value = processor != nullptr ? processor->getPitchValue() : 1.0;
            const double ratio = processor != nullptr ? processor->getAbsoluteSpeed() : 1.0;
            bool atZero = true;

            if (processor != nullptr)
            {
                const double tolerance = isExternallyControlled() ? 0.001 : 0.0001;
                atZero = ratio >= 1.0 - tolerance && ratio < 1.0 + tolerance && ! processor->isHeld();
            }

            each ([&] (PlayerListener& l) { l.pitchChanged (this, value, ratio, atZero); });
            sendDeckData (2);
            refreshTapRange();
            break;
        }
        case Kind::keyChanged:
        {
            bool exact = true;
            const int key = getKey (exact);
            each ([&] (PlayerListener& l) { l.keyChanged (this, key, exact); });
            break;
        }
        case Kind::pitchModeChanged:
        {
            const int mode = processor != nullptr ? getPitchMode() : 2;
            each ([&] (PlayerListener& l) { l.pitchModeChanged (this, mode); });
            break;
        }
        case Kind::pitchRangeChanged:
        {
            const int range = processor != nullptr ? getPitchRange() : 6;
            each ([&] (PlayerListener& l) { l.pitchRangeChanged (this, range); });
            break;
        }
        case Kind::loopActivated: each ([&] (PlayerListener& l) { l.loopActivated (this); }); break;
        case Kind::loopDeactivated: each ([&] (PlayerListener& l) { l.loopDeactivated (this); }); break;
        case Kind::activeLoopChanged:
        {
            // Raised by the engine: the loop is read now, on the message thread.
            const Loop current = a.flags[0] ? getCurrentLoop() : a.loop;
            each ([&] (PlayerListener& l) { l.activeLoopChanged (this, current); });
            break;
        }
        case Kind::cueStateChanged:
        {
            const int state = getCueState();
            each ([&] (PlayerListener& l) { l.cueStateChanged (this, state); });
            break;
        }
        case Kind::bpmChanged:
        {
            const double bpm = getBpm();
            each ([&] (PlayerListener& l) { l.bpmChanged (this, bpm); });
            sendDeckData (3);
            break;
        }
        case Kind::bendStateChanged:
            each ([&] (PlayerListener& l) { l.bendStateChanged (this, a.flags[0], a.flags[1]); });
            break;
        case Kind::pitchStateChanged:
            each ([&] (PlayerListener& l) { l.pitchStateChanged (this, a.flags[0], a.flags[1], a.flags[2]); });
            break;
        case Kind::endOfTrackAlarmChanged:
            each ([&] (PlayerListener& l) { l.endOfTrackAlarmChanged (this, a.flags[0]); });
            break;
        case Kind::beatFlashChanged: each ([&] (PlayerListener& l) { l.beatFlashChanged (this, a.flags[0]); }); break;
        case Kind::trackModified: each ([&] (PlayerListener& l) { l.trackModified (this); }); break;
        case Kind::cuePointChanged:
        {
            const double position = getCuePosition();
            each ([&] (PlayerListener& l) { l.cuePointChanged (this, position, position >= 0.0); });
            sendDeckData (4);
            break;
        }
        case Kind::cueLoopChanged:
        {
            const int index = a.integers[0];
            const auto cueLoop = getLocator (index);
            const bool exists = cueLoops.has (firstLocatorIndex + index);
            each ([&] (PlayerListener& l) { l.cueLoopChanged (this, index, cueLoop, exists); });
            sendDeckData (5, index);
            break;
        }
        case Kind::keylockChanged: each ([&] (PlayerListener& l) { l.keylockChanged (this, a.flags[0]); }); break;
        case Kind::gainChanged:
            each ([&] (PlayerListener& l) { l.gainChanged (this, static_cast<float> (a.number)); });
            break;
        case Kind::availableRegionChanged:
            each ([&] (PlayerListener& l) { l.availableRegionChanged (this, a.range[0], a.range[1], a.flags[0]); });
            break;
        case Kind::smartSeekLengthChanged:
            each ([&] (PlayerListener& l) { l.smartSeekLengthChanged (this, a.integers[0]); });
            break;
        case Kind::smartSeekStateChanged:
            each ([&] (PlayerListener& l) { l.smartSeekStateChanged (this, a.flags[0], a.flags[1]); });
            break;
        case Kind::loadingStateChanged:
            each ([&] (PlayerListener& l) { l.loadingStateChanged (this, a.flags[0], a.flags[1]); });
            break;
        case Kind::slipStateChanged:
            each ([&] (PlayerListener& l) { l.slipStateChanged (this, a.flags[0], a.flags[1]); });
            break;
        case Kind::slipPositionChanged:
        {
            const double position = processor != nullptr ? processor->getSlipPosition() : 0.0;
            each ([&] (PlayerListener& l) { l.slipPositionChanged (this, position); });
            break;
        }
        case Kind::waitQuantizeChanged: each ([&] (PlayerListener& l) { l.waitQuantizeChanged (this, a.flags[0]); }); break;
        case Kind::loopAdjustModeChanged:
        {
            const int mode = a.integers[0];
            each ([&] (PlayerListener& l) { l.loopAdjustModeChanged (this, mode); });

            // The loop the user adjusted is kept with the track once adjusting ends.
            if (lastLoopAdjustMode != 0 && mode == 0 && loadedTrack != nullptr)
            {
                const auto current = getCurrentLoop();

                if (current.isDefined())
                {
                    cueLoops.set (activeLoopIndex, current.getIn(), current.getOut());
                    storeCueLoopsInTrack();
                }
            }

            lastLoopAdjustMode = mode;
            break;
        }
        case Kind::externallyControlledChanged:
            each ([&] (PlayerListener& l) { l.externallyControlledChanged (this, a.flags[0]); });
            break;
        case Kind::externalControlModesChanged:
        {
            const int mode = a.integers[0];
            const bool outOfSync = a.flags[0], tracking = a.flags[1];

            if (externalModesSent && mode == lastExternalMode && outOfSync == lastOutOfSync && tracking == lastPositionTracking)
                break;

            externalModesSent = true;
            lastExternalMode = mode;
            lastOutOfSync = outOfSync;
            lastPositionTracking = tracking;
            each ([&] (PlayerListener& l) { l.externalControlModesChanged (this, mode, outOfSync, tracking); });
            break;
        }
        case Kind::leadInOutChanged:
            each ([&] (PlayerListener& l) { l.leadInOutChanged (this, a.range[0], a.range[1]); });
            break;
        case Kind::cloneRequested: each ([&] (PlayerListener& l) { l.cloneRequested (this, a.source); }); break;
        case Kind::cloneCompleted: each ([&] (PlayerListener& l) { l.cloneCompleted (this, a.source); }); break;
        case Kind::safelyBreakableChanged:
            each ([&] (PlayerListener& l) { l.safelyBreakableChanged (this, a.flags[0]); });
            break;
        case Kind::playbackSettingsChanged:
            each ([&] (PlayerListener& l) { l.playbackSettingsChanged (this, a.number, a.integers[0]); });
            break;
        case Kind::restartLoopAdjustTimer: startTimer (loopAdjustTimer, 10000); break;
        case Kind::endReached: notifyTrackEnded (this); break;
        case Kind::count: break;
    }
}

//==============================================================================
// Refresh and polling.

void Player::refresh (double nowMs)
{
    const double elapsed = lastRefreshMs >= 0.0 ? std::max (0.0, nowMs - lastRefreshMs) : 0.0;
    lastRefreshMs = nowMs;
    hideLoadErrorIfDismissed();

    if (processor != nullptr)
    {
        // Played time: counted once per load, however the playing is interrupted.
        if (processor->isPlaying() && ! playedMarked && loadedTrack != nullptr)
        {
            if (! playedCounting)
            {
                playedCounting = true;
                notifyTrackStarted (loadOptions.requester, loadedTrack.get());
            }

            playedMs += elapsed;

            if (playedMs >= playedTimeMs)
            {
                playedMarked = true;
                loadedTrack->setStatusValue (playedKind, 1.0f);
            }
        }

        const double length = getLength();
        const double position = getPosition();
        const bool alarm = hasMedia() && length - position < endOfTrackAlarmMs.load() && (isPlaying() || isCueing());

        if (position != lastPosition || media != lastMedia)
        {
            lastPosition = position;
            lastMedia = media;
            forward (Kind::positionChanged);

            const double bpm = getBpm();
            bool flash = false;

            if (bpm > 0.0 && hasMedia())
            {
                const double toBeat = std::abs (timeToNearestBeat (3));
                flash = toBeat <= 60000.0 / bpm / 8.0;
            }

            if (flash != beatFlashOn)
            {
                beatFlashOn = flash;
                Arguments a;
                a.flags[0] = flash;
                forward (Kind::beatFlashChanged, a);
            }
        }

        if (isSlipRunning() && processor->getSlipPosition() != lastSlipPosition)
        {
            lastSlipPosition = processor->getSlipPosition();
            forward (Kind::slipPositionChanged);
        }

        if (alarm != alarmOn)
        {
            alarmOn = alarm;
            Arguments a;
            a.flags[0] = alarm;
            forward (Kind::endOfTrackAlarmChanged, a);
        }

        {
            Arguments a;
            a.integers[0] = getExternalControlMode();
            a.flags[0] = get (P::relativeModeOutOfSyncParam) >= 0.5f;
            a.flags[1] = get (P::relativeModeWithPosTrackingParam) >= 0.5f;
            forward (Kind::externalControlModesChanged, a);
        }

        if (media != nullptr && length > 0.0)
        {
            bool complete = false;
            const auto range = media->getLoadedRange (complete);
            const double start = range.getStart() / length, size = range.getLength() / length;

            if (start != lastRegion[0] || size != lastRegion[1])
            {
                lastRegion[0] = start;
                lastRegion[1] = size;
                Arguments a;
                a.range[0] = start;
                a.range[1] = size;
                a.flags[0] = complete;
                forward (Kind::availableRegionChanged, a);
            }
        }

        const bool breakable = isSafelyBreakable();

        if (breakable != safelyBreakable)
        {
            safelyBreakable = breakable;
            Arguments a;
            a.flags[0] = breakable;
            forward (Kind::safelyBreakableChanged, a);
        }

        // The loop's shortest length follows the tempo at the play position.
        if (media != nullptr)
            setTempo (gridTempoAt (position));

        processor->collectRetiredMedia();
    }

    refreshWindow();
    deliverPendingCalls();
}

//==============================================================================
// Engine parameter changes: any thread.

void Player::audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value)
{
    Arguments a;

    switch (index)
    {
        case P::reverseModeParam: forward (Kind::directionChanged); break;
        case P::pitchModeParam: forward (Kind::pitchModeChanged); break;
        case P::loopingModeParam:
            if (processor != nullptr && processor->hasTrack() && value < 0.5f)
                forward (Kind::loopDeactivated);
            // The loop itself is read on the message thread when the notification is delivered.
            a.flags[0] = true;
            forward (Kind::activeLoopChanged, a);
            break;
        case P::resultantPitchParam: forward (Kind::pitchChanged); break;
        case P::keyValueParam:
        case P::keyExactParam: forward (Kind::keyChanged); break;
        case P::pitchRangeParam: forward (Kind::pitchRangeChanged); break;
        case P::vinylModeParam: forward (Kind::vinylModeChanged); break;
        case P::slipModeParam:
        case P::slipIsRunningParam:
            a.flags[0] = get (P::slipModeParam) >= 0.5f;
            a.flags[1] = get (P::slipIsRunningParam) >= 0.5f;
            forward (Kind::slipStateChanged, a);
            break;
        case P::playbackStateParam:
            forward (Kind::playbackStateChanged);

            if (VelqaAudioProcessor::valueToChoice (value, 3) == 1 && processor != nullptr && processor->isAtEndOfTrack())
                forward (Kind::endReached);
            break;
        case P::bpmParam: forward (Kind::bpmChanged); break;
        case P::cueStateParam: forward (Kind::cueStateChanged); break;
        case P::bendStateParam:
        {
            const int state = VelqaAudioProcessor::valueToChoice (value, 3);
            a.flags[0] = state == 1;
            a.flags[1] = state == 2;
            forward (Kind::bendStateChanged, a);
            break;
        }
        case P::pitchStateParam:
        {
            const int state = VelqaAudioProcessor::valueToChoice (value, 8);
            a.flags[0] = state == 1 || state == 3 || state == 5;
            a.flags[1] = state == 2 || state == 4 || state == 6;
            a.flags[2] = state == 7;
            forward (Kind::pitchStateChanged, a);
            break;
        }
        case P::cuePointParam: forward (Kind::cuePointChanged); break;
        case P::externallyControlledParam:
            a.flags[0] = value >= 0.5f;
            forward (Kind::externallyControlledChanged, a);
            break;
        case P::leadInParam:
        case P::leadOutParam:
            a.range[0] = get (P::leadInParam) * 60000.0;
            a.range[1] = get (P::leadOutParam) * 60000.0;
            forward (Kind::leadInOutChanged, a);
            break;
        case P::keylockParam:
            a.flags[0] = value >= 0.5f;
            forward (Kind::keylockChanged, a);
            break;
        case P::gainParam:
            a.number = value * 100.0 - 12.0;
            forward (Kind::gainChanged, a);
            break;
        case P::audioPlaybackSettingsParam:
            // Forwarded like the others: a listener called on the audio thread could block it.
            a.number = value;
            forward (Kind::playbackSettingsChanged, a);
            break;
        case P::loopChangedParam:
            a.flags[0] = true;
            forward (Kind::activeLoopChanged, a);
            break;
        case P::waitQuantizeParam:
            a.flags[0] = value >= 0.5f;
            forward (Kind::waitQuantizeChanged, a);
            break;
        case P::loopAdjustModeParam:
            a.integers[0] = VelqaAudioProcessor::valueToChoice (value, 3);
            forward (Kind::loopAdjustModeChanged, a);
            break;
        case P::loopAdjustingParam: forward (Kind::restartLoopAdjustTimer); break;
        default: break;
    }
}

} // namespace velqa

// What the deck view reports of its deck: the value of every control, the states each change
// of the deck publishes, and what its widgets show of it.

#include "velqa/ui/player/PlayerComponent.h"

#include "maquillage/LayoutComponent.h"

#include "settings/SettingsManager.h"
#include "tracks/MusicalKeys.h"
#include "tracks/TrackPropertyIds.h"
#include "velqa/engine/player/Player.h"
#include "velqa/engine/player/PlayerAudioProcessor.h"
#include "velqa/engine/player/ui/BeatGridController.h"
#include "velqa/ui/desk/MaquillageLayoutSettings.h"
#include "velqa/ui/desk/SessionComponent.h"
#include "velqa/ui/player/FocusComponent.h"
#include "velqa/ui/player/InfoDisplay.h"
#include "velqa/ui/player/LoopLengthSelectors.h"
#include "velqa/ui/player/PeakView.h"
#include "velqa/ui/player/PitchWidgets.h"
#include "velqa/ui/player/PlayerDropZone.h"
#include "velqa/ui/player/TempoEditor.h"
#include "velqa/ui/player/TimeDisplay.h"
#include "velqa/ui/player/WaveformView.h"
#include "velqa/ui/veridorozor/SyncMeter.h"
#include "velqa/ui/widgets/Coloured.h"

#include <cmath>
#include <limits>

#include <cmath>

namespace velqa
{

namespace
{
using V = control::ControlValue;
using P = PlayerAudioProcessor;

/** The controls that have no value to read. */
bool isWithoutValue (int id) noexcept
{
    return (id >= 2 && id <= 4) || (id >= 6 && id <= 9) || (id >= 11 && id <= 15) || id == 17 || id == 33 || id == 35 || id == 36
           || id == 42 || id == 43 || id == 46 || id == 47 || id == 51 || id == 52 || id == 55 || id == 56 || (id >= 65 && id <= 72)
           || (id >= 75 && id <= 86) || id == 91 || (id >= 93 && id <= 105);
}

double roundedRatio (double ratio) noexcept
{
    return std::round (ratio * 100000.0) / 100000.0;
}
} // namespace

//==============================================================================
bool PlayerComponent::isLocatorHeldOrSet (int locator) const
{
    return velqar.isLocatorHeld (locator) || player.getLocator (locator).getIn() >= 0.0;
}

int PlayerComponent::locatorKind (int locator) const
{
    if (! isLocatorHeldOrSet (locator))
        return 0;

    return player.getLocator (locator).isLoop() ? 2 : 1;
}

bool PlayerComponent::getControlValue (std::uint8_t control, control::ControlValue& value) const
{
    const int id = control;

    if (id < 1 || id > numControls || isWithoutValue (id))
        return false;

    auto* engine = player.getAudioProcessor();
    const int fraction = velqar.getFractionIndex();
    const auto loop = player.getCurrentLoop();
    bool exact = true;
    const int keyShift = player.getKey (exact);

    if (id >= firstAutoLoopBeatControl && id <= lastAutoLoopBeatControl)
    {
        value = V::makeLogic (velqar.isAutoLoopActive() && fraction == id - firstAutoLoopBeatControl);
        return true;
    }

    if (id >= firstLocatorControl && id < firstLocatorControl + numLocators)
    {
        value = V::makeLogic (isLocatorHeldOrSet (id - firstLocatorControl));
        return true;
    }

    if (id >= firstLocatorKindControl && id < firstLocatorKindControl + numLocators)
    {
        value = V::makeInteger (locatorKind (id - firstLocatorKindControl));
        return true;
    }

    if (id >= trackFriendlyName && id <= trackKey)
    {
        const auto found = textCache.find (id);
        value = V::makeString (found != textCache.end() ? found->second : juce::String());
        return true;
    }

    switch (id)
    {
        case playPause: value = V::makeLogic (isPlayingUnlocked() || velqar.isLocatorHeld (-1)); return true;
        case setCue:
        case artworkChangedTrigger:
        case peakChanged:
        case trackModifiedTrigger: value = V::makeTrigger(); return true;
        case loopOnOff: value = V::makeLogic (loop.isActive()); return true;
        case autoLoopSelect:
        case autoLoopSelectAndTriggerFromInPoint: value = V::makeInteger (fraction + 1); return true;
        case autoLoopSelectAndTrigger: value = V::makeInteger (velqar.isAutoLoopActive() ? fraction + 1 : 0); return true;
        case syncWithMaster: value = V::makeLogic (engine != nullptr && engine->isSyncEnabled()); return true;
        case pitchValue: value = V::makeNormal (engine != nullptr ? engine->getPitchValue() : 0.5); return true;
        case pitchRange: value = V::makeInteger (engine != nullptr ? player.getPitchRange() : 6); return true;
        case pitchMode: value = V::makeInteger (getPitchModeSelection()); return true;
        case bendUp: value = V::makeLogic (player.choice (P::bendStateParam, 3) == 1); return true;
        case bendDown: value = V::makeLogic (player.choice (P::bendStateParam, 3) == 2); return true;
        case pitchStepUp: value = V::makeLogic (stepUpHeld); return true;
        case pitchStepDown: value = V::makeLogic (stepDownHeld); return true;
        case keySemitones: value = V::makeInteger (keyShift); return true;
        case smartSeek: value = V::makeInteger (0); return true;
        case smartSeekLength: value = V::makeInteger (player.getSmartSeekLength()); return true;
        case activeLocatorSelect: value = V::makeInteger (std::max (0, activeLocator)); return true;
        case activeLocatorControl: value = V::makeLogic (activeLocator >= 0 && isLocatorHeldOrSet (activeLocator)); return true;
        case reverse: value = V::makeLogic (player.isReversed()); return true;
        case vinylMode: value = V::makeLogic (player.get (P::vinylModeParam) < 0.5f); return true;
        case displayMode: value = V::makeLogic (widgets.scrollMode != nullptr && widgets.scrollMode->getToggleState()); return true;
        case timeDisplayMode: value = V::makeLogic (widgets.time != nullptr && widgets.time->isRemainingMode()); return true;
        case slipMode: value = V::makeLogic (player.get (P::slipModeParam) >= 0.5f); return true;
        case needleSearch:
        {
            const double length = player.getLength();
            value = V::makeNormal (length > 0.0 ? player.getPosition() / length : 0.0);
            return true;
        }
        case beatGridEditOnOff: value = V::makeLogic (widgets.beatGrid != nullptr && widgets.beatGrid->isEditorShown()); return true;
        case showABLocators:
        case showCDLocators:
        {
            auto* layout = MaquillageLayoutSettings::getInstanceWithoutCreating();
            const int flag = id == showABLocators ? MaquillageLayoutSettings::extendedLocatorLineAB : MaquillageLayoutSettings::extendedLocatorLineCD;
            value = V::makeLogic (layout != nullptr && layout->hasFlag (flag));
            return true;
        }
        case sideDisplayMode: value = V::makeInteger (getSideDisplayMode()); return true;
        case startTime: value = V::makeNormal (timeToControlValue (readSetting (settingNames.startTime).getDouble())); return true;
        case brakeTime: value = V::makeNormal (timeToControlValue (readSetting (settingNames.brakeTime).getDouble())); return true;
        case startBrakeTime: value = V::makeNormal (0.0); return true;
        case pioneerRestrictions: value = V::makeLogic (player.isPioneerRestricted()); return true;
        case playerBpm: value = V::makeReal (juce::jlimit (0.0, 999.99, player.getBpm())); return true;
        case playerPitch: value = V::makeReal ((roundedRatio (player.getPlaybackSpeed()) - 1.0) * 100.0); return true;
        case playerPositionInMs: value = V::makeReal (engine != nullptr ? player.getPosition() : 0.0); return true;
        case cueStateOutput: value = V::makeInteger (player.getCueState()); return true;
        case cueDisplayOutput: value = V::makeLogic (player.getCueState() == 1); return true;
        case pitchZeroOutput:
        {
            const double ratio = engine != nullptr ? player.getPlaybackSpeed() : 1.0;
            value = V::makeLogic (ratio >= 0.999 && ratio <= 1.001);
            return true;
        }
        case keyLockOutput: value = V::makeLogic (player.isKeylock()); return true;
        case relevantKeyOutput: value = V::makeLogic (exact); return true;
        case absoluteMode:
        case relativeMode:
        case flexibleMode: value = V::makeLogic (player.getExternalControlMode() == id - absoluteMode); return true;
        case loading:
        case tapTempoBlink:
        case matchBpmWithMasterFeedback:
        case matchKeyWithMasterFeedback: value = V::makeLogic (false); return true;
        case loaded: value = V::makeLogic (player.hasMedia()); return true;
        case isActivePlayer: value = V::makeLogic (isActiveDeck()); return true;
        case tapTempoState: value = V::makeInteger (tapState); return true;
        case slipState: value = V::makeInteger (! player.isSlipOn() ? 0 : player.isSlipRunning() ? 2 : 1); return true;
        case endOfTrackAlarm: value = V::makeLogic (alarmOn); return true;
        case beatFlash: value = V::makeLogic (beatOn); return true;
        case invertedPitchValue: value = V::makeNormal (1.0 - (engine != nullptr ? engine->getPitchValue() : 0.5)); return true;
        case activeLocatorKindControl: value = V::makeInteger (activeLocator >= 0 ? locatorKind (activeLocator) : 0); return true;
        case loopInAdjustOnOff: value = V::makeLogic (player.getLoopAdjustMode() == 1); return true;
        case loopOutAdjustOnOff: value = V::makeLogic (player.getLoopAdjustMode() == 2); return true;
        case loopInSet: value = V::makeLogic (loop.isInSet()); return true;
        case loopOutSet: value = V::makeLogic (loop.isOutSet()); return true;
        case isMaster: value = V::makeLogic (engine != nullptr && engine->isMaster()); return true;
        case delayWithMaster: value = V::makeNormal (widgets.syncMeter != nullptr ? widgets.syncMeter->getOffset() : 0.0); return true;
        case isCompatibleWithMasterKey:
        {
            auto* reference = tracks::ReferenceKey::getInstanceWithoutCreating();
            value = V::makeLogic (reference != nullptr && reference->isCompatible (player.getKeyText (true)));
            return true;
        }
        case resultantKey: value = V::makeInteger (tracks::keyIndexAfterTranspose (player.getKeyText(), keyShift)); return true;
        case safelyBreakable: value = V::makeLogic (player.isSafelyBreakable()); return true;
        case targetFxOnOff: value = readTargetFx (3); return true;
        case targetFxAmount: value = readTargetFx (4); return true;
        case targetFxDepth: value = readTargetFx (5); return true;
        default: return false;
    }
}

//==============================================================================
void PlayerComponent::pulse (std::uint8_t control, int timer)
{
    publishControl (control, V::makeLogic (true));
    startTimer (timer, 50);
}

void PlayerComponent::timerCallback (int timerId)
{
    stopTimer (timerId);

    switch (timerId)
    {
        case tapBlinkTimer: publishControl (tapTempoBlink, V::makeLogic (false)); break;
        case beatFlashTimer:
            if (! beatOn)
                publishControl (beatFlash, V::makeLogic (false));
            break;
        case syncPulseTimer: publishControl (syncWithMaster, V::makeLogic (false)); break;
        case matchBpmPulseTimer: publishControl (matchBpmWithMasterFeedback, V::makeLogic (false)); break;
        case matchKeyPulseTimer: publishControl (matchKeyWithMasterFeedback, V::makeLogic (false)); break;
        default: break;
    }
}

void PlayerComponent::resetOutputs()
{
    static constexpr std::uint8_t logicIds[] = { playPause, syncWithMaster, loopOnOff, bendUp, bendDown, pitchStepUp, pitchStepDown,
                                                 activeLocatorControl, reverse, vinylMode, displayMode, timeDisplayMode, slipMode,
                                                 beatGridEditOnOff, cueDisplayOutput, pitchZeroOutput, keyLockOutput, relevantKeyOutput,
                                                 loopInSet, loopOutSet, relativeMode, absoluteMode, flexibleMode, loading, loaded,
                                                 isActivePlayer, tapTempoBlink, endOfTrackAlarm, beatFlash, loopInAdjustOnOff,
                                                 loopOutAdjustOnOff, matchBpmWithMasterFeedback, matchKeyWithMasterFeedback, isMaster,
                                                 isCompatibleWithMasterKey };
    static constexpr std::uint8_t integerIds[] = { autoLoopSelect, pitchRange, pitchMode, autoLoopSelectAndTrigger, keySemitones,
                                                   resultantKey, smartSeek, smartSeekLength, activeLocatorSelect, cueStateOutput,
                                                   tapTempoState, slipState, activeLocatorKindControl };
    static constexpr std::uint8_t normalIds[] = { needleSearch, delayWithMaster, startTime, brakeTime };
    static constexpr std::uint8_t realIds[] = { playerBpm, playerPitch };

    for (auto id : logicIds)
        publishControl (id, V::makeLogic (false));

    for (int n = 0; n < numLocators; ++n)
    {
        publishControl (static_cast<std::uint8_t> (firstLocatorControl + n), V::makeLogic (false));
        publishControl (static_cast<std::uint8_t> (firstLocatorKindControl + n), V::makeInteger (0));
    }

    for (auto id : integerIds)
        publishControl (id, V::makeInteger (0));

    for (auto id : normalIds)
        publishControl (id, V::makeNormal (0.0));

    for (auto id : realIds)
        publishControl (id, V::makeReal (0.0));

    publishControl (pitchValue, V::makeNormal (0.5));
    publishControl (invertedPitchValue, V::makeNormal (0.5));

    for (int id = trackFriendlyName; id <= trackKey; ++id)
        publishText (static_cast<std::uint8_t> (id), {});

    lastPitchZero = false;
}

void PlayerComponent::republishOutputs()
{
    for (int id = 1; id <= numControls; ++id)
    {
        if ((getRowDirection (id) & control::ControlDescription::output) == 0)
            continue;

        V value;

        if (getControlValue (static_cast<std::uint8_t> (id), value))
            publishControl (static_cast<std::uint8_t> (id), value);
    }
}

void PlayerComponent::publishTimeTexts (double positionMs)
{
    const double length = player.getLength();
    publishText (trackElapsedTime, trackTimeText (positionMs));
    publishText (trackRemainingTime, "-" + trackTimeText (length - positionMs));
}

void PlayerComponent::publishTrackTexts()
{
    const auto& track = player.getLoadedTrack();
    // The duration first as the track states it, then as the media measures it.
    publishControl (trackDurationTime, V::makeString (track != nullptr ? track->getValue (tracks::TrackPropertyIds::duration).toString() : juce::String()));
    textCache[trackDurationTime] = {};
    publishText (trackDurationTime, trackTimeText (player.getLength()));
    publishText (trackKey, player.getKeyText (false));
    publishTimeTexts (player.getPosition());
}

void PlayerComponent::publishKeyStates()
{
    bool exact = true;
    const int shift = player.getKey (exact);
    publishControl (relevantKeyOutput, V::makeLogic (exact));
    publishControl (keySemitones, V::makeInteger (shift));
    publishControl (resultantKey, V::makeInteger (tracks::keyIndexAfterTranspose (player.getKeyText(), shift)));
    publishText (trackKey, player.getKeyText (false));
    V compatible;
    getControlValue (isCompatibleWithMasterKey, compatible);
    publishControl (isCompatibleWithMasterKey, compatible);
}

void PlayerComponent::publishLocator (int locator)
{
    const bool set = isLocatorHeldOrSet (locator);
    const int kind = locatorKind (locator);
    const V setValue = V::makeLogic (set), kindValue = V::makeInteger (kind);
    // The cue-loop copies for the current deck follow the deck controllers, not the views.
    const bool active = getActivePlayer() == &player;
    dispatchControl (static_cast<std::uint8_t> (firstLocatorControl + locator), setValue, active);
    dispatchControl (static_cast<std::uint8_t> (firstLocatorKindControl + locator), kindValue, active);

    if (locator == activeLocator)
    {
        dispatchControl (activeLocatorControl, setValue, active);
        dispatchControl (activeLocatorKindControl, kindValue, active);
    }
}

//==============================================================================
// The deck's notifications.

void PlayerComponent::trackChanged (Player*)
{
    if (auto* element = findDeckElement())
        element->repaint();

    for (auto* button : { widgets.loop.get(), widgets.loopIn.get(), widgets.loopOut.get() })
        if (button != nullptr)
            button->setToggleState (false, juce::dontSendNotification);

    blinkers.loopAdjustModeChanged (&player, 0);
    velqar.clearAutoLoop();
    velqar.clearHeldLocators();
    velqar.resetFractionToFourBeats();

    for (auto& button : widgets.locators)
        if (button != nullptr)
        {
            button->setLocatorSet (false);
            button->setLabel ({});
        }

    if (widgets.time != nullptr)
        widgets.time->setTrackLength (player.getLength());

    publishControl (reverse, V::makeLogic (player.isReversed()));

    for (auto id : { loopInSet, loopOutSet, loopOnOff })
        publishControl (id, V::makeLogic (false));

    publishControl (autoLoopSelectAndTrigger, V::makeInteger (0));

    for (int n = 0; n < numLocators; ++n)
    {
        publishControl (static_cast<std::uint8_t> (firstLocatorControl + n), V::makeLogic (false));
        publishControl (static_cast<std::uint8_t> (firstLocatorKindControl + n), V::makeInteger (0));
    }

    textCache[trackKey] = {};
    publishText (trackKey, {});

    for (auto id : { artworkChangedTrigger, peakChanged, trackModifiedTrigger })
        publishControl (id, V::makeTrigger());

    publishTrackTexts();

    if (auto* engine = player.getAudioProcessor(); engine != nullptr && engine->isMaster())
        if (auto* reference = tracks::ReferenceKey::getInstance())
            reference->setKey (player.getKeyText (false));
}

void PlayerComponent::positionChanged (Player*, double positionMs)
{
    if (widgets.time != nullptr)
    {
        widgets.time->setTrackLength (player.getLength());
        widgets.time->setTime (positionMs);
    }

    const double length = player.getLength();
    const double ratio = length > 0.0 ? positionMs / length : 0.0;
    const int step = static_cast<int> (std::lround (ratio * 128.0));

    if (step != lastNeedleStep)
    {
        lastNeedleStep = step;
        publishControl (needleSearch, V::makeNormal (ratio));
    }

    publishTimeTexts (positionMs);
    publishControl (playerPositionInMs, V::makeReal (positionMs));
}

void PlayerComponent::directionChanged (Player*, bool forward)
{
    publishControl (reverse, V::makeLogic (! forward));
}

void PlayerComponent::playbackStateChanged (Player*, int state, bool)
{
    const bool playing = state == 0 || state == 2;

    if (widgets.playPause != nullptr)
        widgets.playPause->setToggleState (playing, juce::dontSendNotification);

    publishControl (playPause, V::makeLogic (playing));
}

void PlayerComponent::pitchChanged (Player*, double value, double speed, bool atZero)
{
    // A stopped deck moves at speed 0: its pitch is still the one its fader sets.
    auto* engine = player.getAudioProcessor();
    const double ratio = speed == 0.0 && engine != nullptr ? engine->getUnbentRatio() : speed;

    if (! lastPitchValue.has_value() || *lastPitchValue != value)
    {
        lastPitchValue = value;
        publishControl (pitchValue, V::makeNormal (value));
        publishControl (invertedPitchValue, V::makeNormal (1.0 - value));
    }

    if (ratio != lastPitchRatio)
    {
        lastPitchRatio = ratio;
        publishControl (playerPitch, V::makeReal ((ratio - 1.0) * 100.0));

        if (widgets.pitchDisplay != nullptr)
            widgets.pitchDisplay->setRatio (ratio);

        updatePitchRangeEntries (ratio);
    }

    if (! lastPitchZero.has_value() || *lastPitchZero != atZero)
    {
        lastPitchZero = atZero;
        publishControl (pitchZeroOutput, V::makeLogic (atZero));
    }

    if (widgets.pitchSlider != nullptr && ! pitchDragging)
        widgets.pitchSlider->setValue (value, juce::dontSendNotification);
}

void PlayerComponent::keyChanged (Player*, int, bool)
{
    if (auto* engine = player.getAudioProcessor(); engine != nullptr && engine->isMaster())
        if (auto* reference = tracks::ReferenceKey::getInstance())
            reference->setKey (player.getKeyText (false));

    publishKeyStates();
}

void PlayerComponent::pitchModeChanged (Player*, int mode)
{
    const int shown = mode == 1 || mode == 2 ? mode : 0;

    if (widgets.pitchMode != nullptr && widgets.pitchMode->getState() != shown)
        widgets.pitchMode->setState (shown, false);

    publishControl (pitchMode, V::makeInteger (shown));
}

void PlayerComponent::pitchRangeChanged (Player*, int rangeIndex)
{
    if (pitchRangeSelector != nullptr && pitchRangeSelector->getSelectedId() != rangeIndex + 1)
        pitchRangeSelector->setSelectedId (rangeIndex + 1, true);

    updatePitchRangeEntries (lastPitchRatio);
    publishControl (pitchRange, V::makeInteger (rangeIndex));
}

void PlayerComponent::updatePitchRangeEntries (double ratio)
{
    auto* engine = player.getAudioProcessor();

    if (pitchRangeSelector == nullptr || engine == nullptr)
        return;

    const int smallest = engine->findRangeForRatio (ratio);

    for (int i = 0; i < PlayerAudioProcessor::pitchRangeCount; ++i)
        pitchRangeSelector->setItemEnabled (i + 1, engine->isPitchRangeAllowed (i) && i >= smallest);
}

void PlayerComponent::vinylModeChanged (Player*, int mode)
{
    if (widgets.vinyl != nullptr)
        widgets.vinyl->setToggleState (mode == 0, juce::dontSendNotification);

    publishControl (vinylMode, V::makeLogic (mode == 0));
}

void PlayerComponent::cueStateChanged (Player*, int state)
{
    // The lights follow in the blinkers; the outputs here.
    if (state == 1 || state == 0)
    {
        publishControl (cueStateOutput, V::makeInteger (state));
        publishControl (cueDisplayOutput, V::makeLogic (state == 1));
    }
    else
    {
        publishControl (cueStateOutput, V::makeInteger (state));
    }
}

void PlayerComponent::cuePointChanged (Player*, double, bool)
{
    publishControl (setCue, V::makeTrigger());
}

void PlayerComponent::cueLoopChanged (Player*, int locator, tracks::CueLoop cueLoop, bool exists)
{
    if (locator < 0 || locator >= numLocators)
        return;

    if (auto& button = widgets.locators[(size_t) locator]; button != nullptr)
    {
        button->setLocatorSet (exists);
        button->setStartMs (cueLoop.getIn());
        button->setEndMs (cueLoop.isLoop() ? cueLoop.getOut() : cueLoop.getIn());
        button->setLabel (player.hasMedia() ? player.getLocatorName (locator) : juce::String());
    }

    publishLocator (locator);
}

void PlayerComponent::loopActivated (Player*)
{
    if (widgets.loop != nullptr)
        widgets.loop->setToggleState (true, juce::dontSendNotification);

    publishControl (loopOnOff, V::makeLogic (true));
}

void PlayerComponent::loopDeactivated (Player*)
{
    if (widgets.loop != nullptr)
        widgets.loop->setToggleState (false, juce::dontSendNotification);

    publishControl (loopOnOff, V::makeLogic (false));
}

void PlayerComponent::activeLoopChanged (Player*, Loop loop)
{
    const int mode = player.getLoopAdjustMode();
    const bool running = loop.isActive() && loop.isDefined();

    if (widgets.loop != nullptr)
        widgets.loop->setToggleState (running, juce::dontSendNotification);

    if (widgets.loopIn != nullptr && mode != 1)
        widgets.loopIn->setToggleState (loop.isInSet(), juce::dontSendNotification);

    if (widgets.loopOut != nullptr && mode != 2)
        widgets.loopOut->setToggleState (loop.isOutSet(), juce::dontSendNotification);

    if (mode == 0)
    {
        publishControl (loopInSet, V::makeLogic (loop.isInSet()));
        publishControl (loopOutSet, V::makeLogic (loop.isOutSet()));
    }

    publishControl (loopOnOff, V::makeLogic (running));
}

void PlayerComponent::bpmChanged (Player*, double bpm)
{
    const bool moved = std::abs (bpm - lastBpm) > std::numeric_limits<double>::epsilon();
    lastBpm = bpm;

    if (tapState != 0)
        return;

    publishControl (playerBpm, V::makeReal (bpm));

    // The read-out keeps the tempo for the end of a tap, and prints it when it moved.
    if (widgets.tempo != nullptr)
    {
        widgets.tempo->setDeckBpm (bpm);

        if (moved)
            widgets.tempo->showValue (bpm);
    }

    updateTempoColour();
}

namespace
{
/** The deck's colour, lightened as far as it takes to read 4.5 : 1 on the deck's dark panel. */
juce::Colour readableOnDeck (juce::Colour colour)
{
    const auto luminance = [] (juce::Colour c)
    {
        const auto channel = [] (juce::uint8 v)
        {
            const double x = v / 255.0;
            return x <= 0.03928 ? x / 12.92 : std::pow ((x + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel (c.getRed()) + 0.7152 * channel (c.getGreen()) + 0.0722 * channel (c.getBlue());
    };
    const double panel = luminance (juce::Colour (0xff1e2126));

    for (int step = 0; step < 10 && (luminance (colour) + 0.05) / (panel + 0.05) < 4.6; ++step)
        colour = colour.interpolatedWith (juce::Colours::white, 0.08f);

    return colour;
}
} // namespace

void PlayerComponent::updateTempoColour()
{
    auto* engine = player.getAudioProcessor();
    auto* master = engine != nullptr ? engine->getMasterClock() : nullptr;

    if (widgets.tempo == nullptr)
        return;

    const double masterBpm = master != nullptr ? master->getBpm (true) : 0.0;
    const bool matched = master != nullptr && std::abs (masterBpm - lastBpm) <= 0.01;
    widgets.tempo->setColourAndFont (juce::Font ("Arial", 20.0f, juce::Font::plain), matched ? juce::Colour (204, 204, 204) : readableOnDeck (deckColour));
}

void PlayerComponent::bendStateChanged (Player*, bool up, bool down)
{
    if (widgets.bendUp != nullptr)
        widgets.bendUp->setToggleState (up, juce::dontSendNotification);

    if (widgets.bendDown != nullptr)
        widgets.bendDown->setToggleState (down, juce::dontSendNotification);

    publishControl (bendUp, V::makeLogic (up));
    publishControl (bendDown, V::makeLogic (down));
}

void PlayerComponent::pitchStateChanged (Player*, bool up, bool down, bool)
{
    publishControl (pitchStepUp, V::makeLogic (up));
    publishControl (pitchStepDown, V::makeLogic (down));
}

void PlayerComponent::endOfTrackAlarmChanged (Player*, bool on)
{
    alarmOn = on;
    publishControl (endOfTrackAlarm, V::makeLogic (on));
}

void PlayerComponent::beatFlashChanged (Player*, bool on)
{
    beatOn = on;

    if (on)
    {
        publishControl (beatFlash, V::makeLogic (true));
        startTimer (beatFlashTimer, 200);
    }
    else if (! isTimerRunning (beatFlashTimer))
    {
        publishControl (beatFlash, V::makeLogic (false));
    }
}

void PlayerComponent::trackModified (Player*) { publishControl (trackModifiedTrigger, V::makeTrigger()); }
void PlayerComponent::artworkChanged (Player*) { publishControl (artworkChangedTrigger, V::makeTrigger()); }
void PlayerComponent::peaksChanged (Player*) { publishControl (peakChanged, V::makeTrigger()); }
void PlayerComponent::safelyBreakableChanged (Player*, bool breakable) { publishControl (safelyBreakable, V::makeLogic (breakable)); }
void PlayerComponent::keylockChanged (Player*, bool on) { publishControl (keyLockOutput, V::makeLogic (on)); }

void PlayerComponent::showDecimals()
{
    const int mode = player.getExternalControlMode();
    const int decimals = player.isExternallyControlled() && (mode == 0 || mode == 1) ? 1 : 2;

    if (widgets.pitchDisplay != nullptr)
        widgets.pitchDisplay->setFormat (3, decimals);

    if (widgets.tempo != nullptr)
        widgets.tempo->setFormat (3, decimals);
}

void PlayerComponent::externallyControlledChanged (Player*, bool on)
{
    showDecimals();
    const int mode = player.getExternalControlMode();

    for (int i = 0; i < 3; ++i)
        publishControl (static_cast<std::uint8_t> (absoluteMode + i), V::makeLogic (on && mode == i));
}

void PlayerComponent::externalControlModesChanged (Player*, int mode, bool outOfSync, bool)
{
    if (widgets.absolute != nullptr)
        widgets.absolute->setState (mode == 0 ? 1 : 0, false);

    if (widgets.flexible != nullptr)
        widgets.flexible->setState (mode == 2 ? 1 : 0, false);

    if (widgets.relative != nullptr)
        widgets.relative->setState (mode == 1 ? (outOfSync ? 2 : 1) : 0, false);

    showDecimals();

    for (int i = 0; i < 3; ++i)
        publishControl (static_cast<std::uint8_t> (absoluteMode + i), V::makeLogic (player.isExternallyControlled() && mode == i));
}

void PlayerComponent::smartSeekLengthChanged (Player*, int index)
{
    if (widgets.seekLength != nullptr)
        widgets.seekLength->setValue (index, juce::dontSendNotification);

    publishControl (smartSeekLength, V::makeInteger (index));
}

void PlayerComponent::smartSeekStateChanged (Player*, bool backward, bool forward)
{
    if (widgets.seekBack != nullptr)
        widgets.seekBack->setToggleState (backward, juce::dontSendNotification);

    if (widgets.seekForward != nullptr)
        widgets.seekForward->setToggleState (forward, juce::dontSendNotification);

    publishControl (smartSeek, V::makeInteger (backward ? -1 : forward ? 1 : 0));
}

void PlayerComponent::loadingStateChanged (Player*, bool isLoading, bool hasMedia)
{
    publishControl (loading, V::makeLogic (isLoading));
    publishControl (loaded, V::makeLogic (hasMedia));
}

void PlayerComponent::slipStateChanged (Player*, bool on, bool running)
{
    const int state = ! on ? 0 : running ? 2 : 1;
    runScript ("changeSlip" + letter + "State(" + juce::String (state) + ");");
    publishControl (slipMode, V::makeLogic (on));
    publishControl (slipState, V::makeInteger (state));
}

void PlayerComponent::waitQuantizeChanged (Player*, bool waiting)
{
    if (widgets.dropZone != nullptr)
    {
        if (waiting)
        {
            if (auto* blinker = vice::VeryFastBlinker::getInstance())
                blinker->addElement (widgets.dropZone.get());
        }
        else
        {
            widgets.dropZone->stopBlinking();
            widgets.dropZone->repaint();
        }
    }

    if (widgets.peakView != nullptr)
    {
        if (waiting)
            widgets.peakView->startQuantizeBlink();
        else
            widgets.peakView->stopQuantizeBlink();
    }
}

void PlayerComponent::loopAdjustModeChanged (Player*, int mode)
{
    if (mode == 0)
    {
        const auto loop = player.getCurrentLoop();

        if (widgets.loopIn != nullptr)
            widgets.loopIn->setToggleState (loop.isInSet(), juce::dontSendNotification);

        if (widgets.loopOut != nullptr)
            widgets.loopOut->setToggleState (loop.isOutSet(), juce::dontSendNotification);

        publishControl (loopInSet, V::makeLogic (loop.isInSet()));
        publishControl (loopOutSet, V::makeLogic (loop.isOutSet()));
    }

    publishControl (loopInAdjustOnOff, V::makeLogic (mode == 1));
    publishControl (loopOutAdjustOnOff, V::makeLogic (mode == 2));
}

void PlayerComponent::cloneRequested (Player*, Player* source)
{
    cloneFrom (source);
}

//==============================================================================
// The tapper.

void PlayerComponent::tapCounted (TempoTapper*)
{
    if (tapState == 0)
    {
        tapState = 1;
        publishControl (tapTempoState, V::makeInteger (1));
    }
}

void PlayerComponent::tapperReset (TempoTapper* tapper)
{
    tapState = 0;
    publishControl (tapTempoState, V::makeInteger (0));

    if (widgets.tempo != nullptr && tapper != nullptr && tapper->getTappedTempo() != lastBpm)
        widgets.tempo->setDeckBpm (lastBpm);
}

void PlayerComponent::tapBeat (TempoTapper*)
{
    publishControl (tapTempoBlink, V::makeLogic (true));
    startTimer (tapBlinkTimer, 50);
}

void PlayerComponent::tempoValidating (TempoTapper*)
{
    tapState = 2;
    publishControl (tapTempoState, V::makeInteger (2));
}

void PlayerComponent::tempoAccepted (TempoTapper*)
{
    tapState = 3;
    publishControl (tapTempoState, V::makeInteger (3));
}

void PlayerComponent::tapError (TempoTapper*)
{
    tapState = 4;
    publishControl (tapTempoState, V::makeInteger (4));
}

void PlayerComponent::tempoDiscarded (TempoTapper*)
{
    tapState = 4;
    publishControl (tapTempoState, V::makeInteger (4));
}

void PlayerComponent::tempoValidated (TempoTapper*, double) {}

//==============================================================================
void PlayerComponent::masterChanged (BeatDevice*, bool master)
{
    auto* engine = player.getAudioProcessor();

    if (widgets.pitchSlider != nullptr && isSyncLinkOn() && engine != nullptr && engine->isSyncEnabled())
        widgets.pitchSlider->setEnabled (master);

    if (master)
        if (auto* reference = tracks::ReferenceKey::getInstance())
            reference->setKey (player.getKeyText (false));

    publishControl (isMaster, V::makeLogic (master));
}

void PlayerComponent::syncChanged (BeatDevice*, bool linked)
{
    auto* engine = player.getAudioProcessor();

    if (widgets.pitchSlider != nullptr)
        widgets.pitchSlider->setEnabled (! linked || (engine != nullptr && engine->isMaster()));
}

void PlayerComponent::referenceKeyChanged (tracks::ReferenceKey*, const juce::String&)
{
    V compatible;
    getControlValue (isCompatibleWithMasterKey, compatible);
    publishControl (isCompatibleWithMasterKey, compatible);
}

void PlayerComponent::beatGridEditorShown (BeatGridController*, bool visible)
{
    publishControl (beatGridEditOnOff, V::makeLogic (visible));
}

void PlayerComponent::takeOverStateChanged (const control::ControlAddress& address, const control::ControlValue& requested,
                                            const control::ControlValue&)
{
    if (isOwnAddress (address) && address.getControl() == pitchValue && widgets.pitchSlider != nullptr && widgets.pitchSlider->isShowing())
        widgets.pitchSlider->setMarkerValue (requested.getDouble());
}

} // namespace velqa

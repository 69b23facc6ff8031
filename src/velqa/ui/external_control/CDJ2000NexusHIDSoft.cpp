#include "velqa/ui/external_control/CDJ2000NexusHIDSoft.h"

#include "velqa/ui/external_control/CDJ2000Nexus_Device.h"
#include "velqa/ui/player/DeckAccessors.h"
#include "velqa/ui/settings/PlayerSlots.h"

#include "control/CDJ2000HotCues.h"
#include "control/ControlAction.h"
#include "control/ControlCommand.h"
#include "control/ControlState.h"
#include "control/Modifiers.h"
#include "vmod/CollectionComponent.h"

#include <algorithm>
#include <cmath>

namespace velqa
{

using control::ControlAction;
using control::ControlAddress;
using control::ControlValue;

namespace
{
// Player family controls.
enum : std::uint8_t
{
    playPause = 1, cue = 3, loopIn = 8, loopOut = 9, reloopOnOff = 11, loopHalve = 14, loopDouble = 15, autoLoopSelect = 16,
    autoLoopSelectAndTrigger = 18, autoLoopFromInPoint = 19, setMaster = 33, syncWithMaster = 34, pitchValue = 37,
    pitchRange = 38, pitchMode = 39, smartSeek = 49, activeLocatorSelect = 53, activeLocatorControl = 54,
    activeLocatorClear = 55, activeLocatorSelectAndSeek = 56, locator1Control = 57, locator1Clear = 65, reverse = 73,
    vinylMode = 74, comboJog = 77, timeDisplayMode = 88, slipMode = 89, needleSearch = 90, startTime = 109, brakeTime = 110,
    pioneerRestrictions = 112
};

// SyncTools and Tracker controls.
constexpr std::uint8_t quantizeOnOff = 3;
using Rack = vmod::TracksRackBrowsableContainer;

// Bits of the state mask.
enum : int
{
    loopInSetBit = 1, loopOutSetBit = 2, loopOnBit = 4, loopInAdjustBit = 8, loopOutAdjustBit = 16, playingBit = 32
};

enum : int
{
    playTimer = 0, artworkTimer = 1, cueBlinkTimer = 2, playBlinkTimer = 3, loadedBlinkTimer = 4, loadingTimer = 5,
    searchRepeatTimer = 6, searchFirstTimer = 7, loopInBlinkTimer = 8, loopOutBlinkTimer = 9, loopBlinkTimer = 10,
    autoLoopTimer = 11, refusalTimer = 12, slipBlinkTimer = 13
};

constexpr double removedMark = -666.0;

int asInt (const ControlValue& v)
{
    switch (v.getType())
    {
        case ControlValue::logicType: return v.getLogic() ? 1 : 0;
        case ControlValue::integerType:
        case ControlValue::modifierType: return v.getInteger();
        case ControlValue::normalType:
        case ControlValue::polarType:
        case ControlValue::realType:
        {
            const double d = v.getDouble();
            return std::isfinite (d) ? static_cast<int> (juce::jlimit (-1.0e9, 1.0e9, std::round (d))) : 0;
        }
        default: return 0;
    }
}

bool asBool (const ControlValue& v)
{
    if (v.getType() == ControlValue::logicType)
        return v.getLogic();
    if (v.getType() == ControlValue::normalType || v.getType() == ControlValue::realType || v.getType() == ControlValue::polarType)
        return v.getDouble() != 0.0;
    return asInt (v) != 0;
}

double asReal (const ControlValue& v)
{
    switch (v.getType())
    {
        case ControlValue::normalType:
        case ControlValue::polarType:
        case ControlValue::realType: return std::isfinite (v.getDouble()) ? v.getDouble() : 0.0;
        default: return asInt (v);
    }
}
} // namespace

CDJ2000NexusHIDSoft::CDJ2000NexusHIDSoft (CDJ2000Nexus_Device& d, control::ControlCenter& c)
    : device (d), centre (c), timers (numTimers, [this] (int id) { timerCallback (id); }), sourceId (d.getPath().hashCode())
{
    scratch.usePosition = true;
    scratch.speed = 0.0;

    for (int k = 1; k <= 7; ++k)
        stripImages[0][static_cast<size_t> (400 * k / 8)] = 255;

    for (int k = 1; k <= 8; ++k)
    {
        stripImages[static_cast<size_t> (k)] = stripImages[0];
        for (int column = 400 * (k - 1) / 8; column <= 400 * k / 8 - 1; ++column)
            stripImages[static_cast<size_t> (k)][static_cast<size_t> (column)] = 255;
    }
}

CDJ2000NexusHIDSoft::~CDJ2000NexusHIDSoft()
{
    // Also when the driver never called detach: no state may reach a freed mapping.
    detach();
}

// --- assignment ------------------------------------------------------------------------------

void CDJ2000NexusHIDSoft::assignPlayer (int index)
{
    if (index < 0 || index >= PlayerSlots::numSlots)
        return;

    // A new choice gives the slot of the previous one back.
    if (playerIndex >= 0 && playerIndex != index)
        PlayerSlots::claim (playerIndex, nullptr);

    PlayerSlots::claim (index, this);
    playerIndex = index;
    setDeckAddress (ControlAddress (ControlAddress::player, static_cast<std::uint8_t> (firstDeckInstance + index), 0, 0));
}

void CDJ2000NexusHIDSoft::setDeckAddress (const ControlAddress& address)
{
    deckAddress = address;
    rebuildMapping();
    performDeck (pioneerRestrictions, ControlAction::setLogic, ControlValue::makeLogic (true));
    timers.startTimer (playTimer, 10);
}

void CDJ2000NexusHIDSoft::addState (const juce::String& alias, Handler handler)
{
    auto* translator = centre.getAliasTranslator();
    ControlAddress address;

    if (translator != nullptr && translator->getAddressForAlias (alias, address))
        addressMap[address.toString()] = std::move (handler);
}

void CDJ2000NexusHIDSoft::rebuildMapping()
{
    addressMap.clear();

    if (! assigned())
        return;

    const juce::String player = deckInstance() == ControlAddress::currentByte ? juce::String ("@") : "0x" + juce::String (playerIndex + 1);
    const auto deck = [&player] (const char* name) { return "fam(Player)[" + player + "]." + name; };

    addState ("fam(SyncTools).QuantizeOnOffControl", [this] (const ControlValue& v) { device.setQuantizeLamp (asBool (v)); });
    addState (deck ("PlayPause"), [this] (const ControlValue& v) {
        if (asBool (v))
        {
            timers.stopTimer (playBlinkTimer);
            device.setPlayLamp (true);
            device.setPlayState (1);
            stateMask |= playingBit;
        }
        else
        {
            device.setPlayLamp (playBlink = false);
            if (! timers.isTimerRunning (playBlinkTimer))
                timers.startTimer (playBlinkTimer, 500);
            device.setPlayState (2);
            stateMask &= ~playingBit;
        }
    });
    addState (deck ("LoopOnOff"), [this] (const ControlValue& v) {
        const bool on = asBool (v);
        if (on && (stateMask & loopOnBit) == 0)
            setStripMode (true);
        setMaskBit (loopOnBit, on);
    });
    addState (deck ("AutoLoopSelectAndTrigger"), [this] (const ControlValue& v) {
        autoLoopValue = asInt (v);
        if (stripMode)
            showStripPicture();
    });
    addState (deck ("PitchRange"), [this] (const ControlValue& v) {
        switch (asInt (v))
        {
            case 1: device.setPitchRangeLamps (0); break;
            case 3: device.setPitchRangeLamps (1); break;
            case 4: device.setPitchRangeLamps (2); break;
            case 6: device.setPitchRangeLamps (3); break;
            case 0:
            case 2:
            case 5: device.setPitchRangeLamps (4); break;
            default: break;
        }
    });
    addState (deck ("PitchMode"), [this] (const ControlValue& v) { device.setPitchModeLamp (asInt (v) == 1); });

    for (int i = 0; i < 8; ++i)
        addState (deck (("Locator" + juce::String (i + 1) + "KindControl").toRawUTF8()),
                  [this, i] (const ControlValue& v) { hotCueKindChanged (i, asInt (v)); });

    addState (deck ("Reverse"), [this] (const ControlValue& v) { device.setReverseLamp (asBool (v)); });
    addState (deck ("VinylMode"), [this] (const ControlValue& v) { device.setVinylMode (asInt (v)); });
    addState (deck ("TimeDisplayMode"), [this] (const ControlValue& v) { device.setTimeModeLamp (asBool (v)); });
    addState (deck ("CueStateOutput"), [this] (const ControlValue& v) {
        if (asInt (v) == 2)
        {
            device.setPlayState (3);
            if (! timers.isTimerRunning (cueBlinkTimer))
            {
                device.setCueLamp (cueBlink = true);
                timers.startTimer (cueBlinkTimer, 200);
            }
        }
        else
        {
            timers.stopTimer (cueBlinkTimer);
            device.setCueLamp (cueSet);
        }
    });
    addState (deck ("SetCue"), [this] (const ControlValue&) {
        const double position = getDeckCuePosition (deckInstance());
        cueSet = position >= 0.0;
        if (! timers.isTimerRunning (cueBlinkTimer))
            device.setCueLamp (cueSet);
        device.setCuePosition (position);
    });
    addState (deck ("PitchZeroOutput"), [this] (const ControlValue& v) { pitchZeroChanged (asBool (v)); });
    addState (deck ("LoopInSet"), [this] (const ControlValue& v) { setMaskBit (loopInSetBit, asBool (v)); });
    addState (deck ("LoopOutSet"), [this] (const ControlValue& v) { setMaskBit (loopOutSetBit, asBool (v)); });
    addState (deck ("LoopInAdjustOnOff"), [this] (const ControlValue& v) { setMaskBit (loopInAdjustBit, asBool (v)); });
    addState (deck ("LoopOutAdjustOnOff"), [this] (const ControlValue& v) { setMaskBit (loopOutAdjustBit, asBool (v)); });
    addState (deck ("Loading"), [this] (const ControlValue& v) {
        loadingOn = asBool (v);
        if (loadingOn)
        {
            loadedReceived = false;
            timers.startTimer (loadedBlinkTimer, 50);
            timers.startTimer (loadingTimer, 1000);
        }
        else if (! timers.isTimerRunning (loadingTimer))
        {
            timers.stopTimer (loadedBlinkTimer);
        }
    });
    addState (deck ("Loaded"), [this] (const ControlValue& v) { loaded (asBool (v)); });
    addState (deck ("PlayerBPM"), [this] (const ControlValue& v) { device.setTempo (asReal (v)); });
    addState (deck ("PlayerPitch"), [this] (const ControlValue& v) { device.setPitchDisplay (asReal (v)); });
    addState (deck ("TrackModified"), [this] (const ControlValue&) { trackModified(); });
    addState (deck ("SafelyBreakable"), [this] (const ControlValue& v) { touchSearchAllowed = asBool (v); });
    addState (deck ("SlipState"), [this] (const ControlValue& v) { slipStateChanged (asInt (v)); });
    addState (deck ("IsMaster"), [this] (const ControlValue& v) { device.setMasterLamp (asBool (v)); });
    addState (deck ("SyncWithMaster"), [this] (const ControlValue& v) { device.setSyncLamp (asBool (v)); });

    if (device.isExtended())
    {
        addState (deck ("PeakChanged"), [this] (const ControlValue&) {
            if (! stripMode)
                showWaveform();
        });
        addState ("fam(Tracker).SelectionChanged", [this] (const ControlValue&) { refreshBrowserList(); });
    }

    if (! listening)
    {
        centre.addStateChangeListener (this);
        listening = true;
    }

    centre.refreshOutputs();
}

std::vector<juce::String> CDJ2000NexusHIDSoft::getMappedAddresses() const
{
    std::vector<juce::String> keys;
    for (const auto& [key, handler] : addressMap)
        keys.push_back (key);
    return keys;
}

void CDJ2000NexusHIDSoft::removeListener()
{
    if (listening)
    {
        centre.removeStateChangeListener (this);
        listening = false;
    }
}

void CDJ2000NexusHIDSoft::detach()
{
    addressMap.clear();
    timers.stopAllTimers();
    removeListener();

    if (assigned())
        performDeck (pioneerRestrictions, ControlAction::setLogic, ControlValue::makeLogic (false));

    deckAddress = ControlAddress();

    if (playerIndex >= 0)
        PlayerSlots::claim (playerIndex, nullptr);
    playerIndex = -1;
}

void CDJ2000NexusHIDSoft::controlStateChanged (const control::ControlState& state)
{
    if (addressMap.empty())
        return;

    const auto found = addressMap.find (state.getAddress().toString());
    if (found != addressMap.end())
    {
        const auto handler = found->second; // a handler may rebuild the map
        handler (state.getValue());
    }
}

// --- performing ------------------------------------------------------------------------------

void CDJ2000NexusHIDSoft::perform (const ControlAddress& address, const ControlAction& action)
{
    if (! assigned())
        return;

    const control::Modifiers none;
    centre.perform (control::ControlCommand (address, action), none);
}

void CDJ2000NexusHIDSoft::performDeck (std::uint8_t control, std::int32_t kind)
{
    auto address = deckAddress;
    address.setControl (control);
    perform (address, ControlAction (kind, 0));
}

void CDJ2000NexusHIDSoft::performDeck (std::uint8_t control, std::int32_t kind, const ControlValue& operand)
{
    performDeck (control, kind, operand, sourceId);
}

void CDJ2000NexusHIDSoft::performDeck (std::uint8_t control, std::int32_t kind, const ControlValue& operand, std::int32_t source)
{
    auto address = deckAddress;
    address.setControl (control);
    perform (address, ControlAction (kind, operand, source));
}

void CDJ2000NexusHIDSoft::performTracker (std::uint8_t control, std::int32_t kind, const ControlValue& operand)
{
    const ControlAddress address (ControlAddress::tracker, trackerInstance, 0, control);
    perform (address, operand.isEmpty() ? ControlAction (kind, 0) : ControlAction (kind, operand, sourceId));
}

// --- hardware events -------------------------------------------------------------------------

void CDJ2000NexusHIDSoft::buttonChanged (char dword, int bit, bool pressed)
{
    if (! assigned())
        return;

    if (dword == 'A')
        buttonA (bit, pressed);
    else if (dword == 'B')
        buttonB (bit, pressed);
}

void CDJ2000NexusHIDSoft::buttonA (int bit, bool pressed)
{
    using A = ControlAction;

    switch (bit)
    {
        case 2:
            if (pressed)
                performDeck (needleSearch, A::setNormal, ControlValue::makeNormal (0.0));
            break;
        case 4:
        case 5:
            if (pressed)
                search (bit == 4 ? -1 : 1);
            else
            {
                seekDirection = 0;
                timers.stopTimer (searchFirstTimer);
                timers.stopTimer (searchRepeatTimer);
            }
            break;
        case 6: performDeck (cue, A::setLogic, ControlValue::makeLogic (pressed)); break;
        case 7:
            if (pressed)
                performDeck (playPause, A::toggleLogic);
            break;
        case 13:
            if (pressed)
                performDeck (reloopOnOff, A::toggleLogic);
            break;
        case 14:
            if (pressed)
                performDeck (loopOut, A::trigger);
            break;
        case 15:
            if (pressed)
            {
                performDeck (loopIn, A::trigger);
                const bool loopingWhilePlaying = (stateMask & loopOnBit) != 0 && (stateMask & playingBit) != 0;
                if ((stateMask & loopInAdjustBit) == 0 && ! loopingWhilePlaying)
                    timers.startTimer (autoLoopTimer, 1000);
            }
            else
            {
                timers.stopTimer (autoLoopTimer);
            }
            break;
        case 19:
            if (pressed)
                performDeck (timeDisplayMode, A::toggleLogic);
            break;
        case 20:
            if (pressed)
                performDeck (activeLocatorClear, A::trigger);
            break;
        case 21:
        case 22:
            if (pressed)
            {
                const bool halve = bit == 21;
                if ((stateMask & loopOnBit) != 0)
                    performDeck (halve ? loopHalve : loopDouble, A::trigger);
                else if (const int hotCue = halve ? previousHotCue : nextHotCue; hotCue >= 0)
                    performDeck (activeLocatorSelectAndSeek, A::setInteger, ControlValue::makeInteger (hotCue));
            }
            break;
        case 23:
            if (pressed)
            {
                const auto empty = std::find (hotCueExists.begin(), hotCueExists.end(), false);
                if (empty != hotCueExists.end())
                {
                    performDeck (activeLocatorSelect, A::setInteger,
                                 ControlValue::makeInteger (static_cast<int> (empty - hotCueExists.begin())));
                    performDeck (activeLocatorControl, A::setLogic, ControlValue::makeLogic (true));
                    performDeck (activeLocatorControl, A::setLogic, ControlValue::makeLogic (false));
                }
            }
            break;
        case 25:
            if (pressed)
                performDeck (vinylMode, A::toggleLogic);
            break;
        case 26:
            if (pressed)
                tempoResetPressed();
            break;
        case 27:
            if (pressed)
                performDeck (pitchMode, A::addInteger, ControlValue::makeInteger (1));
            break;
        case 28:
            if (pressed)
                performDeck (pitchRange, A::addInteger, ControlValue::makeInteger (1));
            break;
        case 29:
            if (pressed)
            {
                const int instance = deckInstance() == ControlAddress::currentByte ? 0 : deckInstance();
                performTracker (Rack::performActionCOnActiveBrowsable, A::addInteger, ControlValue::makeInteger (instance));
                refreshBrowserList();
            }
            break;
        case 30:
            if (pressed)
                performTracker (Rack::changeActiveBrowsable, A::addInteger, ControlValue::makeInteger (-1));
            break;
        default: break;
    }
}

void CDJ2000NexusHIDSoft::buttonB (int bit, bool pressed)
{
    using A = ControlAction;

    switch (bit)
    {
        case 8: hotCueModeButton (pressed); break;
        case 13: hotCueButton (2, pressed); break;
        case 14: hotCueButton (1, pressed); break;
        case 15: hotCueButton (0, pressed); break;
        case 16:
            if (pressed)
                performTracker (Rack::addToPrepare, A::trigger);
            break;
        case 17:
            if (pressed)
                performDeck (slipMode, A::toggleLogic);
            break;
        case 18:
            if (pressed)
                performDeck (syncWithMaster, A::toggleLogic);
            break;
        case 19:
            if (pressed)
                performDeck (setMaster, A::trigger);
            break;
        case 20:
            if (pressed)
                perform (ControlAddress (ControlAddress::syncTools, syncToolsInstance, 0, quantizeOnOff), ControlAction (A::toggleLogic, 0));
            break;
        case 21:
            if (pressed)
                setStripMode (! stripMode);
            break;
        case 24: performDeck (reverse, A::setLogic, ControlValue::makeLogic (pressed)); break;
        default: break;
    }
}

void CDJ2000NexusHIDSoft::hotCueModeButton (bool pressed)
{
    if (cdj2000NexusPioneerHotCues.load (std::memory_order_relaxed))
    {
        if (pressed)
            hotCueRecordMode = ! hotCueRecordMode;
    }
    else
    {
        hotCueModeHeld = pressed;
    }

    updateHotCueLamps();
}

void CDJ2000NexusHIDSoft::hotCueButton (int hotCue, bool pressed)
{
    using A = ControlAction;
    const auto control = static_cast<std::uint8_t> (locator1Control + hotCue);
    const auto clear = static_cast<std::uint8_t> (locator1Clear + hotCue);

    if (! pressed)
    {
        performDeck (control, A::setLogic, ControlValue::makeLogic (false));
        return;
    }

    if (cdj2000NexusPioneerHotCues.load (std::memory_order_relaxed))
    {
        if (hotCueRecordMode)
        {
            performDeck (clear, A::trigger);
            performDeck (control, A::setLogic, ControlValue::makeLogic (true));
        }
        else if (hotCueExists[static_cast<size_t> (hotCue)])
        {
            performDeck (control, A::setLogic, ControlValue::makeLogic (true));
        }
    }
    else if (hotCueModeHeld)
    {
        performDeck (clear, A::trigger);
    }
    else
    {
        performDeck (control, A::setLogic, ControlValue::makeLogic (true));
    }
}

void CDJ2000NexusHIDSoft::updateHotCueLamps()
{
    const bool pioneer = cdj2000NexusPioneerHotCues.load (std::memory_order_relaxed);

    for (int h = 0; h < 3; ++h)
    {
        const bool exists = hotCueExists[static_cast<size_t> (h)];
        const int kind = hotCueKinds[static_cast<size_t> (h)];
        int code = kind == 1 ? 1 : kind == 2 ? 3 : 0;

        if ((pioneer && hotCueRecordMode) || (! pioneer && hotCueModeHeld && exists))
            code = 2;

        device.setHotCueLamp (h, code);
    }
}

void CDJ2000NexusHIDSoft::knobChanged (int knob, double value)
{
    if (! assigned() || (knob != 1 && knob != 2))
        return;

    performDeck (knob == 1 ? brakeTime : startTime, ControlAction::setNormal, ControlValue::makeNormal (value));
}

void CDJ2000NexusHIDSoft::rotaryMoved (int difference)
{
    if (assigned())
        performTracker (Rack::browseActiveBrowsable, ControlAction::addInteger, ControlValue::makeInteger (difference));
}

void CDJ2000NexusHIDSoft::pitchFaderMoved (double value)
{
    if (assigned())
        pitchFader (value, false);
}

void CDJ2000NexusHIDSoft::pushCurrentState (bool reverseOn, double knob1, double knob2, double fader)
{
    if (! assigned())
        return;

    buttonB (24, reverseOn);
    knobChanged (1, knob1);
    knobChanged (2, knob2);
    pitchFader (fader, true);
}

void CDJ2000NexusHIDSoft::pitchFader (double x, bool direct)
{
    pitchFaderValue = 1.0 - x;

    if (tempoResetActive)
        return;

    performDeck (pitchValue, direct ? ControlAction::setNormal : ControlAction::setNormalTakeOver, ControlValue::makeNormal (pitchFaderValue));
}

void CDJ2000NexusHIDSoft::tempoResetPressed()
{
    tempoResetActive = tempoResetRequested = ! tempoResetActive;
    performDeck (pitchValue, ControlAction::setNormal, ControlValue::makeNormal (0.5), 0);

    if (! tempoResetActive)
        performDeck (pitchValue, ControlAction::setNormal, ControlValue::makeNormal (pitchFaderValue));

    device.setTempoResetLamp (tempoResetActive);
}

void CDJ2000NexusHIDSoft::pitchZeroChanged (bool atZero)
{
    if (! atZero && tempoResetActive)
        tempoResetActive = false;
    else if (atZero && tempoResetRequested)
        tempoResetActive = true;

    device.setTempoResetLamp (tempoResetActive);
}

void CDJ2000NexusHIDSoft::jogMoved (int difference, bool touched, bool moving, double speed)
{
    if (! assigned())
        return;

    bool pitchBend = false;

    if (! jogLatched && ! touched)
        pitchBend = true;
    else if (! jogLatched && touched)
        jogLatched = true;
    else if (jogLatched && ! touched && ! moving)
        jogLatched = false;

    scratch.speed = speed;
    scratch.move = moving;
    scratch.usePosition = true;
    scratch.position += difference / 5.4;
    scratch.timeStamp = CdjMappingTimers::now();
    scratch.shouldPitchBend = pitchBend;
    scratch.touch = pitchBend || touched;

    performDeck (comboJog, ControlAction::setScratch, ControlValue::makeScratch (scratch));
}

void CDJ2000NexusHIDSoft::search (int direction)
{
    seekDirection = direction;
    performDeck (smartSeek, ControlAction::setInteger, ControlValue::makeInteger (seekDirection));
    timers.stopTimer (searchRepeatTimer);
    timers.startTimer (searchFirstTimer, 250);
}

void CDJ2000NexusHIDSoft::touchStripChanged (bool touched, double position)
{
    if (! assigned())
        return;

    const bool wasTouched = stripTouched;
    stripTouched = touched;

    if (! stripMode)
    {
        if (! touched)
            return;

        if (! touchSearchAllowed)
        {
            refusalBlinks = 0;
            if (! timers.isTimerRunning (refusalTimer))
            {
                device.setStripModeLamp (stripLamp = true);
                timers.startTimer (refusalTimer, 100);
            }
            return;
        }

        performDeck (needleSearch, ControlAction::setNormal, ControlValue::makeNormal (position));
        return;
    }

    const auto control = autoLoopValue < 1 ? autoLoopSelectAndTrigger : autoLoopSelect;

    if (touched)
    {
        const int zone = juce::jlimit (0, 7, static_cast<int> (std::floor (juce::jlimit (0.0, 1.0, position) * 8.0)));

        // One size per touch and per zone the finger moves into: a repeated size would end the loop.
        if (! wasTouched || zone != stripZone)
            performDeck (control, ControlAction::setInteger, ControlValue::makeInteger (slipOn ? table1[zone] : table2[zone]));
        stripZone = zone;
    }
    else if (wasTouched)
    {
        stripZone = -1;
        if (slipOn)
            performDeck (reloopOnOff, ControlAction::setLogic, ControlValue::makeLogic (false));
    }
}

// --- strip, waveform, loops --------------------------------------------------------------------

void CDJ2000NexusHIDSoft::setStripMode (bool on)
{
    stripMode = on;

    if (on)
    {
        timers.stopTimer (refusalTimer);
        device.setStripModeLamp (stripLamp = true);
        showStripPicture();
    }
    else
    {
        device.setStripModeLamp (stripLamp = false);
        showWaveform();
    }
}

void CDJ2000NexusHIDSoft::showStripPicture()
{
    int k = 0;

    if (slipOn)
    {
        for (int i = 0; i < 8; ++i)
            if (table1[i] == autoLoopValue)
                k = i + 1;
    }
    else if (autoLoopValue >= 3 && autoLoopValue <= 10)
    {
        k = autoLoopValue - 2;
    }

    device.setWaveform (stripImages[static_cast<size_t> (k)].data(), false, slipOn);
}

void CDJ2000NexusHIDSoft::showWaveform()
{
    std::array<std::uint8_t, 400> levels {};
    int length = static_cast<int> (levels.size());
    getDeckWaveformOverview (deckInstance(), levels.data(), length);
    device.setWaveform (length > 0 ? levels.data() : nullptr, true, false);
}

void CDJ2000NexusHIDSoft::setMaskBit (int bit, bool on)
{
    stateMask = on ? (stateMask | bit) : (stateMask & ~bit);
    updateLoopLamps();
}

void CDJ2000NexusHIDSoft::updateLoopLamps()
{
    if ((stateMask & loopOutAdjustBit) != 0)
    {
        timers.stopTimer (loopBlinkTimer);
        timers.stopTimer (loopInBlinkTimer);
        device.setLoopInLamp (loopInLamp = false);
        if (! timers.isTimerRunning (loopOutBlinkTimer))
        {
            device.setLoopOutLamp (loopOutLamp = true);
            timers.startTimer (loopOutBlinkTimer, 150);
        }
    }
    else if ((stateMask & loopInAdjustBit) != 0)
    {
        timers.stopTimer (loopBlinkTimer);
        timers.stopTimer (loopOutBlinkTimer);
        device.setLoopOutLamp (loopOutLamp = false);
        if (! timers.isTimerRunning (loopInBlinkTimer))
        {
            device.setLoopInLamp (loopInLamp = true);
            timers.startTimer (loopInBlinkTimer, 150);
        }
    }
    else if ((stateMask & loopOnBit) != 0)
    {
        timers.stopTimer (loopOutBlinkTimer);
        timers.stopTimer (loopInBlinkTimer);
        if (! timers.isTimerRunning (loopBlinkTimer))
        {
            device.setLoopInLamp (loopInLamp = true);
            device.setLoopOutLamp (loopOutLamp = true);
            timers.startTimer (loopBlinkTimer, 250);
        }
    }
    else
    {
        timers.stopTimer (loopOutBlinkTimer);
        timers.stopTimer (loopInBlinkTimer);
        timers.stopTimer (loopBlinkTimer);
        device.setLoopOutLamp (loopOutLamp = (stateMask & loopOutSetBit) != 0);
        device.setLoopInLamp (loopInLamp = (stateMask & loopInSetBit) != 0);
    }

    const bool bothSet = (stateMask & (loopInSetBit | loopOutSetBit)) == (loopInSetBit | loopOutSetBit);
    device.setReloopLamp (bothSet);

    if (bothSet)
    {
        const auto [start, length] = getDeckLoop (deckInstance());
        device.setLoop (start, length, (stateMask & loopOnBit) != 0);
    }
    else
    {
        device.setLoop (0, 0, false);
    }
}

// --- hot cues --------------------------------------------------------------------------------

void CDJ2000NexusHIDSoft::sortHotCues()
{
    std::stable_sort (hotCues.begin(), hotCues.end(), [] (const HotCue& a, const HotCue& b) { return a.time < b.time; });
}

void CDJ2000NexusHIDSoft::hotCueKindChanged (int index, int kind)
{
    hotCueExists[static_cast<size_t> (index)] = kind > 0;

    if (index < 3)
    {
        hotCueKinds[static_cast<size_t> (index)] = juce::jlimit (0, 2, kind);
        updateHotCueLamps();
    }

    if (index >= 3 && ! device.isExtended())
        return;

    const auto entry = std::find_if (hotCues.begin(), hotCues.end(), [index] (const HotCue& h) { return h.index == index; });

    if (kind > 0)
    {
        const double time = getDeckLocatorPosition (index, deckInstance());
        if (entry != hotCues.end())
        {
            entry->time = time;
            sortHotCues();
            return;
        }
        hotCues.push_back ({ index, time });
    }
    else if (entry != hotCues.end())
    {
        hotCues.erase (entry);
    }

    sortHotCues();
    pushHotCueMarks();
}

void CDJ2000NexusHIDSoft::pushHotCueMarks()
{
    const int count = static_cast<int> (hotCues.size());

    if (count == 0)
    {
        device.setHotCue (0, 0, 0, 0, 0, true);
        return;
    }

    for (int i = 0; i < count; ++i)
    {
        const auto t = cdj2000nexus::splitTime (hotCues[static_cast<size_t> (i)].time);
        device.setHotCue (i, t.minutes, t.seconds, t.hundredths, count, i == count - 1);
    }
}

void CDJ2000NexusHIDSoft::updatePlayTime()
{
    const double position = juce::jmax (0.0, getDeckPosition (deckInstance()));
    const auto t = cdj2000nexus::splitTime (position);
    device.setTimeA (t.minutes, t.seconds, t.hundredths);
    device.setPlayheadPosition (slipActive ? getDeckSlipPosition (deckInstance()) : removedMark);

    previousHotCue = nextHotCue = -1;

    if (hotCues.empty())
        return;

    int before = -1;
    for (size_t i = 0; i < hotCues.size(); ++i)
    {
        if (hotCues[i].time < position)
            before = static_cast<int> (i);
        else if (hotCues[i].time > position && nextHotCue < 0)
            nextHotCue = hotCues[i].index;
    }

    previousHotCue = before > 0 ? hotCues[static_cast<size_t> (before)].index : hotCues.front().index;
}

// --- loading, browser, track -----------------------------------------------------------------

void CDJ2000NexusHIDSoft::loaded (bool value)
{
    loadedValue = value;
    loadedReceived = true;

    if (! timers.isTimerRunning (loadingTimer))
    {
        timers.stopTimer (loadedBlinkTimer);
        device.setLoadedLamp (loadedBlink = value);
    }

    device.setTrackPresent (value);
    refreshBrowserList();
}

void CDJ2000NexusHIDSoft::refreshBrowserList()
{
    if (! device.isExtended())
        return;

    timers.startTimer (artworkTimer, 250);

    auto* rack = Rack::getInstance();
    if (rack == nullptr)
        return;

    std::vector<Rack::Row> rows (6);
    int selected = -1;
    rack->getVisibleRows (rows, selected, false);

    if (! rows.empty())
    {
        std::vector<cdj2000nexus::ListRow> list;
        for (const auto& r : rows)
            list.push_back ({ r.text, r.flags, r.indent });
        device.setMenuList (list, selected, playerIndex);
    }

    if (selected < 0)
    {
        performTracker (Rack::changeActiveBrowsable, ControlAction::addInteger, ControlValue::makeInteger (0));
        performTracker (Rack::browseActiveBrowsable, ControlAction::addInteger, ControlValue::makeInteger (0));
    }
}

void CDJ2000NexusHIDSoft::trackModified()
{
    const auto instance = deckInstance();
    device.setTextLine (1, getDeckTrackText (instance, 2));
    device.setTextLine (2, getDeckTrackText (instance, 3));
    device.setTextLine (3, getDeckTrackText (instance, 4));
    device.setTextLine (4, getDeckTrackText (instance, 5));
    device.setTextLine (5, getDeckTrackTempo (instance));
    const auto t = cdj2000nexus::splitTime (getDeckTrackLength (instance));
    device.setTimeB (t.minutes, t.seconds, t.hundredths);
}

void CDJ2000NexusHIDSoft::slipStateChanged (int state)
{
    if (state == 0)
    {
        timers.stopTimer (slipBlinkTimer);
        device.setSlipLamp (slipBlink = false);
        slipActive = slipOn = false;
    }
    else if (state == 1)
    {
        timers.stopTimer (slipBlinkTimer);
        device.setSlipLamp (slipBlink = true);
        slipOn = true;
        slipActive = false;
    }
    else if (state == 2)
    {
        if (! timers.isTimerRunning (slipBlinkTimer))
        {
            device.setSlipLamp (slipBlink = true);
            timers.startTimer (slipBlinkTimer, 200);
        }
        slipOn = slipActive = true;
    }

    if (slipOn && ! stripMode)
        setStripMode (true);
    else if (stripMode)
        showStripPicture();
}

// --- timers ----------------------------------------------------------------------------------

void CDJ2000NexusHIDSoft::timerCallback (int id)
{
    if (! assigned())
    {
        timers.stopTimer (id);
        return;
    }

    switch (id)
    {
        case playTimer: updatePlayTime(); break;
        case artworkTimer:
        {
            timers.stopTimer (artworkTimer);
            auto* rack = Rack::getInstance();
            const auto artwork = rack != nullptr ? rack->getSelectedArtwork() : juce::Image();
            device.setArtwork (artwork.isValid() ? artwork : vmod::getPlaceholderCover());
            break;
        }
        case cueBlinkTimer: device.setCueLamp (cueBlink = ! cueBlink); break;
        case playBlinkTimer: device.setPlayLamp (playBlink = ! playBlink); break;
        case loadedBlinkTimer: device.setLoadedLamp (loadedBlink = ! loadedBlink); break;
        case loadingTimer:
            timers.stopTimer (loadingTimer);
            if (loadedReceived)
                loaded (loadedValue);
            else if (! loadingOn)
            {
                // The loading ended without a result: the blink stops with the lamp off.
                timers.stopTimer (loadedBlinkTimer);
                device.setLoadedLamp (loadedBlink = false);
            }
            break;
        case searchFirstTimer:
            timers.stopTimer (searchFirstTimer);
            if (seekDirection != 0)
            {
                performDeck (smartSeek, ControlAction::setInteger, ControlValue::makeInteger (seekDirection));
                timers.startTimer (searchRepeatTimer, 1);
            }
            break;
        case searchRepeatTimer:
            if (seekDirection != 0)
                performDeck (smartSeek, ControlAction::setInteger, ControlValue::makeInteger (seekDirection));
            else
                timers.stopTimer (searchRepeatTimer);
            break;
        case loopInBlinkTimer: device.setLoopInLamp (loopInLamp = ! loopInLamp); break;
        case loopOutBlinkTimer: device.setLoopOutLamp (loopOutLamp = ! loopOutLamp); break;
        case loopBlinkTimer:
            loopInLamp = loopOutLamp = ! loopInLamp;
            device.setLoopInLamp (loopInLamp);
            device.setLoopOutLamp (loopOutLamp);
            break;
        case autoLoopTimer:
            timers.stopTimer (autoLoopTimer);
            performDeck (autoLoopFromInPoint, ControlAction::setInteger, ControlValue::makeInteger (8));
            break;
        case refusalTimer:
            device.setStripModeLamp (stripLamp = ! stripLamp);
            if (++refusalBlinks >= 5)
            {
                timers.stopTimer (refusalTimer);
                device.setStripModeLamp (stripLamp = false);
            }
            break;
        case slipBlinkTimer: device.setSlipLamp (slipBlink = ! slipBlink); break;
        default: break;
    }
}

} // namespace velqa

#include "velqa/ui/external_control/CdjMappingBase.h"

#include "velqa/ui/external_control/CDJ2000Nexus_Device.h"

#include "velqa/ui/player/DeckAccessors.h"
#include "velqa/ui/settings/CdjDeckSlots.h"

#include "control/ControlCommand.h"
#include "control/ControlState.h"
#include "control/Modifiers.h"

#include <algorithm>
#include <cmath>

namespace velqa
{

using control::ControlAction;
using control::ControlAddress;
using control::ControlValue;
using Rack = vmod::TracksRackBrowsableContainer;

CdjMappingBase::CdjMappingBase (control::ControlCenter& c, CDJ2000Nexus_Device& d, const Model& m)
    : centre (c), cdjDevice (d), model (m), timers (m.numTimers, [this] (int id) { timerCallback (id); }), sourceId (d.getPath().hashCode())
{
    scratch.usePosition = true;
    scratch.speed = 0.0;
}

CdjMappingBase::~CdjMappingBase()
{
    // The model's destructor releases the deck; this only makes sure nothing reaches a freed
    // mapping when it did not.
    addressMap.clear();
    timers.stopAllTimers();
    removeListener();
}

// --- reading values ------------------------------------------------------------------------

int CdjMappingBase::asInt (const ControlValue& v)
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

bool CdjMappingBase::asBool (const ControlValue& v)
{
    if (v.getType() == ControlValue::logicType)
        return v.getLogic();
    if (v.getType() == ControlValue::normalType || v.getType() == ControlValue::realType || v.getType() == ControlValue::polarType)
        return v.getDouble() != 0.0;
    return asInt (v) != 0;
}

double CdjMappingBase::asReal (const ControlValue& v)
{
    switch (v.getType())
    {
        case ControlValue::normalType:
        case ControlValue::polarType:
        case ControlValue::realType: return std::isfinite (v.getDouble()) ? v.getDouble() : 0.0;
        default: return asInt (v);
    }
}

// --- assignment ------------------------------------------------------------------------------

void CdjMappingBase::assignDeck (int index)
{
    if (index < 0 || index >= numCdjDeckSlots)
        return;

    // A new choice gives the slot of the previous one back.
    if (playerIndex >= 0 && playerIndex != index)
        setCdjDeckSlot (playerIndex, nullptr);

    setCdjDeckSlot (index, this);
    playerIndex = index;
    setDeckAddress (ControlAddress (ControlAddress::player, static_cast<std::uint8_t> (firstDeckInstance + index), 0, 0));
}

void CdjMappingBase::setDeckAddress (const ControlAddress& address)
{
    deckAddress = address;
    rebuildMapping();
    performDeck (pioneerRestrictions, ControlAction::setLogic, ControlValue::makeLogic (true));
    timers.startTimer (model.timers.play, 10);
}

void CdjMappingBase::addState (const juce::String& alias, Handler handler)
{
    auto* translator = centre.getAliasTranslator();
    ControlAddress address;

    if (translator != nullptr && translator->getAddressForAlias (alias, address))
        addressMap[address.toString()] = std::move (handler);
}

void CdjMappingBase::rebuildMapping()
{
    addressMap.clear();

    if (! assigned())
        return;

    const juce::String player = deckInstance() == ControlAddress::currentByte ? juce::String ("@") : "0x" + juce::String (playerIndex + 1);
    addStates ([&player] (const char* name) { return "fam(Player)[" + player + "]." + name; });

    if (! listening)
    {
        centre.addStateChangeListener (this);
        listening = true;
    }

    centre.refreshOutputs();
}

std::vector<juce::String> CdjMappingBase::getMappedAddresses() const
{
    std::vector<juce::String> keys;
    for (const auto& [key, handler] : addressMap)
        keys.push_back (key);
    return keys;
}

void CdjMappingBase::removeListener()
{
    if (listening)
    {
        centre.removeStateChangeListener (this);
        listening = false;
    }
}

void CdjMappingBase::releaseDeck()
{
    addressMap.clear();
    timers.stopAllTimers();
    removeListener();

    if (assigned())
        performDeck (pioneerRestrictions, ControlAction::setLogic, ControlValue::makeLogic (false));

    deckAddress = ControlAddress();

    if (playerIndex >= 0)
        setCdjDeckSlot (playerIndex, nullptr);
    playerIndex = -1;
}

void CdjMappingBase::controlStateChanged (const control::ControlState& state)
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

// --- deck states -----------------------------------------------------------------------------

void CdjMappingBase::addPlayerStates (const DeckAlias& deck)
{
    addState (deck ("PlayPause"), [this] (const ControlValue& v) {
        if (asBool (v))
        {
            timers.stopTimer (model.timers.playBlink);
            cdjDevice.setPlayLamp (true);
            if (model.playStateShown)
                cdjDevice.setPlayState (1);
            stateMask |= playingBit;
        }
        else
        {
            cdjDevice.setPlayLamp (playBlink = false);
            timers.startTimer (model.timers.playBlink, 500);
            if (model.playStateShown)
                cdjDevice.setPlayState (2);
            stateMask &= ~playingBit;
        }
    });
    addState (deck ("CueStateOutput"), [this] (const ControlValue& v) {
        if (asInt (v) == 2)
        {
            if (model.playStateShown)
                cdjDevice.setPlayState (3);
            if (! timers.isTimerRunning (model.timers.cueBlink))
            {
                cdjDevice.setCueLamp (cueBlink = true);
                timers.startTimer (model.timers.cueBlink, 200);
            }
        }
        else
        {
            timers.stopTimer (model.timers.cueBlink);
            cdjDevice.setCueLamp (cueSet);
        }
    });
    addState (deck ("SetCue"), [this] (const ControlValue&) {
        const double position = getDeckCuePosition (deckInstance());
        cueSet = position >= 0.0;
        if (! timers.isTimerRunning (model.timers.cueBlink))
            cdjDevice.setCueLamp (cueSet);
        if (model.cueMarkShown)
            cdjDevice.setCuePosition (position);
    });
    addState (deck ("LoopOnOff"), [this] (const ControlValue& v) {
        const bool on = asBool (v);
        if (on && (stateMask & loopOnBit) == 0)
            loopTurnedOn();
        setMaskBit (loopOnBit, on);
    });
    addState (deck ("LoopInSet"), [this] (const ControlValue& v) { setMaskBit (loopInSetBit, asBool (v)); });
    addState (deck ("LoopOutSet"), [this] (const ControlValue& v) { setMaskBit (loopOutSetBit, asBool (v)); });
    addState (deck ("LoopOutAdjustOnOff"), [this] (const ControlValue& v) { setMaskBit (loopOutAdjustBit, asBool (v)); });
    addState (deck ("PitchRange"), [this] (const ControlValue& v) {
        // Ranges 1, 3, 4 and 6 each light their lamp; 0, 2 and 5 light none.
        static constexpr int positions[] = { 4, 0, 4, 1, 2, 4, 3 };
        const int value = asInt (v);
        if (value >= 0 && value <= 6)
            cdjDevice.setPitchRangeLamps (positions[value]);
    });
    addState (deck ("PitchMode"), [this] (const ControlValue& v) { cdjDevice.setPitchModeLamp (asInt (v) == 1); });
    addState (deck ("VinylMode"), [this] (const ControlValue& v) {
        cdjDevice.setVinylMode (model.vinylModeLevels ? asInt (v) : (asBool (v) ? 1 : 0));
    });
    addState (deck ("TimeDisplayMode"), [this] (const ControlValue& v) { cdjDevice.setTimeModeLamp (asBool (v)); });
    addState (deck ("PlayerBPM"), [this] (const ControlValue& v) { cdjDevice.setTempo (asReal (v)); });
    addState (deck ("PlayerPitch"), [this] (const ControlValue& v) { cdjDevice.setPitchDisplay (asReal (v)); });
}

void CdjMappingBase::addDeckStates (const DeckAlias& deck)
{
    for (int i = 0; i < 8; ++i)
        addState (deck (("Locator" + juce::String (i + 1) + "KindControl").toRawUTF8()),
                  [this, i] (const ControlValue& v) { hotCueKindChanged (i, asInt (v)); });

    addState (deck ("Reverse"), [this] (const ControlValue& v) { cdjDevice.setReverseLamp (asBool (v)); });
    addState (deck ("LoopInAdjustOnOff"), [this] (const ControlValue& v) { setMaskBit (loopInAdjustBit, asBool (v)); });
    addState (deck ("TrackModified"), [this] (const ControlValue&) { trackModified(); });

    if (model.tempoResetButton)
        addState (deck ("PitchZeroOutput"), [this] (const ControlValue& v) { pitchZeroChanged (asBool (v)); });

    if (model.loadedLamp)
    {
        addState (deck ("Loading"), [this] (const ControlValue& v) { loadingChanged (asBool (v)); });
        addState (deck ("Loaded"), [this] (const ControlValue& v) { loaded (asBool (v)); });
    }

    if (model.syncButtons)
    {
        addState ("fam(SyncTools).QuantizeOnOffControl", [this] (const ControlValue& v) { cdjDevice.setQuantizeLamp (asBool (v)); });
        addState (deck ("IsMaster"), [this] (const ControlValue& v) { cdjDevice.setMasterLamp (asBool (v)); });
        addState (deck ("SyncWithMaster"), [this] (const ControlValue& v) { cdjDevice.setSyncLamp (asBool (v)); });
    }

    if (hasBrowser())
        addState ("fam(Tracker).SelectionChanged", [this] (const ControlValue&) { refreshBrowserList(); });
}

// --- the player's controls ------------------------------------------------------------------

void CdjMappingBase::assignPlayer (int index)
{
    assignDeck (index);
}

void CdjMappingBase::detach()
{
    releaseDeck();
}

void CdjMappingBase::buttonChanged (char dword, int bit, bool pressed)
{
    handleButton (dword, bit, pressed);
}

void CdjMappingBase::knobChanged (int knob, double value)
{
    if (! assigned())
        return;

    if (model.twoKnobs && (knob == 1 || knob == 2))
        performDeck (knob == 1 ? brakeTime : startTime, ControlAction::setNormal, ControlValue::makeNormal (value));
    else if (! model.twoKnobs && knob == 1)
        performDeck (startBrakeTime, ControlAction::setNormal, ControlValue::makeNormal (value));
}

void CdjMappingBase::rotaryMoved (int difference)
{
    if (assigned())
        performTracker (Rack::browseActiveBrowsable, ControlAction::addInteger, ControlValue::makeInteger (difference));
}

void CdjMappingBase::pitchFaderMoved (double value)
{
    if (assigned())
        setPitchValue (model.faderFromTop ? 1.0 - value : value, false);
}

void CdjMappingBase::pushCurrentState (bool reverseOn, double knob1, double knob2, double fader)
{
    if (! model.twoKnobs)
    {
        pushKnobAndPitch (knob1, fader);
        return;
    }

    if (! assigned())
        return;

    sharedButton ('B', 24, reverseOn);
    knobChanged (1, knob1);
    knobChanged (2, knob2);
    setPitchValue (model.faderFromTop ? 1.0 - fader : fader, true);
}

void CdjMappingBase::pushKnobAndPitch (double knob, double fader)
{
    if (! assigned())
        return;

    knobChanged (1, knob);
    setPitchValue (model.faderFromTop ? 1.0 - fader : fader, true);
}

void CdjMappingBase::jogMoved (int difference, bool touched, bool moving, double speed)
{
    if (assigned())
        jog (difference, touched, moving, speed);
}

// --- buttons ---------------------------------------------------------------------------------

void CdjMappingBase::handleButton (char dword, int bit, bool pressed)
{
    if (assigned() && ! modelButton (dword, bit, pressed))
        sharedButton (dword, bit, pressed);
}

bool CdjMappingBase::sharedButton (char dword, int bit, bool pressed)
{
    using A = ControlAction;

    if (dword == 'A')
    {
        switch (bit)
        {
            case 2:
                if (pressed)
                    performDeck (needleSearch, A::setNormal, ControlValue::makeNormal (0.0));
                return true;
            case 4:
            case 5:
                if (pressed)
                    startSearch (bit == 4 ? -1 : 1);
                else
                    stopSearch();
                return true;
            case 6: performDeck (cue, A::setLogic, ControlValue::makeLogic (pressed)); return true;
            case 7:
                if (pressed)
                    performDeck (playPause, A::toggleLogic);
                return true;
            case 13:
                if (pressed)
                    performDeck (reloopOnOff, A::toggleLogic);
                return true;
            case 14:
                if (pressed)
                    performDeck (loopOut, A::trigger);
                return true;
            case 15:
                if (pressed)
                    performDeck (loopIn, A::trigger);
                return true;
            case 19:
                if (pressed)
                    performDeck (timeDisplayMode, A::toggleLogic);
                return true;
            case 20:
                if (pressed)
                    performDeck (activeLocatorClear, A::trigger);
                return true;
            case 21:
            case 22:
                if (pressed)
                {
                    const bool back = bit == 21;
                    if (model.loopArrowsResize && (stateMask & loopOnBit) != 0)
                        performDeck (back ? loopHalve : loopDouble, A::trigger);
                    else if (const int hotCue = back ? previousHotCue : nextHotCue; hotCue >= 0)
                        performDeck (activeLocatorSelectAndSeek, A::setInteger, ControlValue::makeInteger (hotCue));
                }
                return true;
            case 23:
                // Stores a hot cue at the play position in the first free slot.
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
                return true;
            case 25:
                if (pressed)
                    performDeck (vinylMode, A::toggleLogic);
                return true;
            case 26:
                if (! model.tempoResetButton)
                    return false;
                if (pressed)
                    tempoResetPressed();
                return true;
            case 27:
                if (pressed)
                    performDeck (pitchMode, A::addInteger, ControlValue::makeInteger (1));
                return true;
            case 28:
                if (pressed)
                    performDeck (pitchRange, A::addInteger, ControlValue::makeInteger (1));
                return true;
            case 29:
                if (pressed)
                {
                    const int instance = deckInstance() == ControlAddress::currentByte ? 0 : deckInstance();
                    performTracker (Rack::performActionCOnActiveBrowsable, A::addInteger, ControlValue::makeInteger (instance));
                    refreshBrowserList();
                }
                return true;
            case 30:
                if (pressed)
                    performTracker (Rack::changeActiveBrowsable, A::addInteger, ControlValue::makeInteger (-1));
                return true;
            default: return false;
        }
    }

    if (dword != 'B')
        return false;

    switch (bit)
    {
        case 16:
            if (pressed)
                performTracker (Rack::addToPrepare, A::trigger);
            return true;
        case 17:
            if (! model.slipButton)
                return false;
            if (pressed)
                performDeck (slipMode, A::toggleLogic);
            return true;
        case 18:
        case 19:
        case 20:
            if (! model.syncButtons)
                return false;
            if (pressed && bit == 18)
                performDeck (syncWithMaster, A::toggleLogic);
            else if (pressed && bit == 19)
                performDeck (setMaster, A::trigger);
            else if (pressed)
                perform (ControlAddress (ControlAddress::syncTools, syncToolsInstance, 0, quantizeOnOff), ControlAction (A::toggleLogic, 0));
            return true;
        case 24:
            if (model.reverseHeld)
                performDeck (reverse, A::setLogic, ControlValue::makeLogic (pressed));
            else if (pressed)
                performDeck (reverse, A::toggleLogic);
            return true;
        default: return false;
    }
}

// --- performing ------------------------------------------------------------------------------

void CdjMappingBase::perform (const ControlAddress& address, const ControlAction& action)
{
    if (! assigned())
        return;

    const control::Modifiers none;
    centre.perform (control::ControlCommand (address, action), none);
}

void CdjMappingBase::performDeck (std::uint8_t control, std::int32_t kind)
{
    auto address = deckAddress;
    address.setControl (control);
    perform (address, ControlAction (kind, 0));
}

void CdjMappingBase::performDeck (std::uint8_t control, std::int32_t kind, const ControlValue& operand)
{
    performDeck (control, kind, operand, sourceId);
}

void CdjMappingBase::performDeck (std::uint8_t control, std::int32_t kind, const ControlValue& operand, std::int32_t source)
{
    auto address = deckAddress;
    address.setControl (control);
    perform (address, ControlAction (kind, operand, source));
}

void CdjMappingBase::performTracker (std::uint8_t control, std::int32_t kind, const ControlValue& operand)
{
    const ControlAddress address (ControlAddress::tracker, trackerInstance, 0, control);
    perform (address, operand.isEmpty() ? ControlAction (kind, 0) : ControlAction (kind, operand, sourceId));
}

// --- search, jog, pitch ----------------------------------------------------------------------

void CdjMappingBase::startSearch (int direction)
{
    seekDirection = direction;
    performDeck (smartSeek, ControlAction::setInteger, ControlValue::makeInteger (seekDirection));
    timers.stopTimer (model.timers.searchRepeat);
    timers.startTimer (model.timers.searchFirst, 250);
}

void CdjMappingBase::stopSearch()
{
    seekDirection = 0;
    timers.stopTimer (model.timers.searchFirst);
    timers.stopTimer (model.timers.searchRepeat);
}

void CdjMappingBase::jog (int difference, bool touched, bool moving, double speed)
{
    bool pitchBend = false;

    // An untouched turn bends the pitch; a touch on the top scratches and stays latched until
    // the top is released and still.
    if (! jogLatched && ! touched)
        pitchBend = true;
    else if (! jogLatched && touched)
        jogLatched = true;
    else if (jogLatched && ! touched && ! moving)
        jogLatched = false;

    scratch.speed = speed;
    scratch.move = moving;
    scratch.usePosition = true;
    scratch.position += difference / model.jogCountsPerUnit;
    scratch.timeStamp = CdjMappingTimers::now();
    scratch.shouldPitchBend = pitchBend;
    scratch.touch = pitchBend || touched;

    performDeck (comboJog, ControlAction::setScratch, ControlValue::makeScratch (scratch));
}

void CdjMappingBase::setPitchValue (double value, bool direct)
{
    pitchFaderValue = value;

    if (tempoResetActive)
        return;

    performDeck (pitchValue, direct ? ControlAction::setNormal : ControlAction::setNormalTakeOver, ControlValue::makeNormal (pitchFaderValue));
}

void CdjMappingBase::tempoResetPressed()
{
    tempoResetActive = tempoResetRequested = ! tempoResetActive;
    performDeck (pitchValue, ControlAction::setNormal, ControlValue::makeNormal (0.5), 0);

    if (! tempoResetActive)
        performDeck (pitchValue, ControlAction::setNormal, ControlValue::makeNormal (pitchFaderValue));

    showTempoResetLamp (tempoResetActive);
}

void CdjMappingBase::pitchZeroChanged (bool atZero)
{
    if (! atZero && tempoResetActive)
        tempoResetActive = false;
    else if (atZero && tempoResetRequested)
        tempoResetActive = true;

    showTempoResetLamp (tempoResetActive);
}

// --- loop lamps ------------------------------------------------------------------------------

void CdjMappingBase::setMaskBit (int bit, bool on)
{
    stateMask = on ? (stateMask | bit) : (stateMask & ~bit);
    updateLoopLamps();
}

void CdjMappingBase::updateLoopLamps()
{
    const auto& t = model.timers;

    if ((stateMask & loopOutAdjustBit) != 0)
    {
        timers.stopTimer (t.loopBlink);
        timers.stopTimer (t.loopInBlink);
        showLoopInLamp (loopInLamp = false);
        if (! timers.isTimerRunning (t.loopOutBlink))
        {
            showLoopOutLamp (loopOutLamp = true);
            timers.startTimer (t.loopOutBlink, 150);
        }
    }
    else if ((stateMask & loopInAdjustBit) != 0)
    {
        timers.stopTimer (t.loopBlink);
        timers.stopTimer (t.loopOutBlink);
        showLoopOutLamp (loopOutLamp = false);
        if (! timers.isTimerRunning (t.loopInBlink))
        {
            showLoopInLamp (loopInLamp = true);
            timers.startTimer (t.loopInBlink, 150);
        }
    }
    else if ((stateMask & loopOnBit) != 0)
    {
        timers.stopTimer (t.loopOutBlink);
        timers.stopTimer (t.loopInBlink);
        if (! timers.isTimerRunning (t.loopBlink))
        {
            showLoopInLamp (loopInLamp = true);
            showLoopOutLamp (loopOutLamp = true);
            timers.startTimer (t.loopBlink, 250);
        }
    }
    else
    {
        timers.stopTimer (t.loopOutBlink);
        timers.stopTimer (t.loopInBlink);
        timers.stopTimer (t.loopBlink);
        showLoopOutLamp (loopOutLamp = (stateMask & loopOutSetBit) != 0);
        showLoopInLamp (loopInLamp = (stateMask & loopInSetBit) != 0);
    }

    loopStateShown();
}

// --- hot cues --------------------------------------------------------------------------------

bool CdjMappingBase::storeHotCue (int index, int kind)
{
    const auto byTime = [] (const HotCue& a, const HotCue& b) { return a.time < b.time; };
    const auto entry = std::find_if (hotCues.begin(), hotCues.end(), [index] (const HotCue& h) { return h.index == index; });

    if (kind > 0)
    {
        const double time = getDeckLocatorPosition (index, deckInstance());
        if (entry != hotCues.end())
        {
            entry->time = time;
            std::stable_sort (hotCues.begin(), hotCues.end(), byTime);
            return false;
        }
        hotCues.push_back ({ index, time });
    }
    else if (entry != hotCues.end())
    {
        hotCues.erase (entry);
    }

    std::stable_sort (hotCues.begin(), hotCues.end(), byTime);
    return true;
}

void CdjMappingBase::updateHotCueNeighbours (double position)
{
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

// --- lamps and displays ----------------------------------------------------------------------

void CdjMappingBase::showLoopInLamp (bool on)
{
    cdjDevice.setLoopInLamp (on);
}

void CdjMappingBase::showLoopOutLamp (bool on)
{
    cdjDevice.setLoopOutLamp (on);
}

void CdjMappingBase::loopStateShown()
{
    const bool bothSet = (stateMask & (loopInSetBit | loopOutSetBit)) == (loopInSetBit | loopOutSetBit);
    cdjDevice.setReloopLamp (bothSet);

    if (bothSet)
    {
        const auto [start, length] = getDeckLoop (deckInstance());
        cdjDevice.setLoop (start, length, (stateMask & loopOnBit) != 0);
    }
    else
    {
        cdjDevice.setLoop (0, 0, false);
    }
}

void CdjMappingBase::showLoadedLamp (bool on)
{
    cdjDevice.setLoadedLamp (on);
}

void CdjMappingBase::showTempoResetLamp (bool on)
{
    cdjDevice.setTempoResetLamp (on);
}

void CdjMappingBase::showArtwork (const juce::Image& artwork)
{
    cdjDevice.setArtwork (artwork);
}

// --- loading and browser ---------------------------------------------------------------------

void CdjMappingBase::loadingChanged (bool on)
{
    loadingOn = on;

    // The lamp blinks for at least a second, however quickly the track arrives.
    if (loadingOn)
    {
        loadedReceived = false;
        timers.startTimer (model.timers.loadedBlink, 50);
        timers.startTimer (model.timers.loading, 1000);
    }
    else if (! timers.isTimerRunning (model.timers.loading))
    {
        timers.stopTimer (model.timers.loadedBlink);
    }
}

void CdjMappingBase::loaded (bool value)
{
    loadedValue = value;
    loadedReceived = true;

    if (! timers.isTimerRunning (model.timers.loading))
    {
        timers.stopTimer (model.timers.loadedBlink);
        showLoadedLamp (loadedBlink = value);
    }

    trackLoaded (value);
}

void CdjMappingBase::refreshBrowserList()
{
    if (! hasBrowser())
        return;

    timers.startTimer (model.timers.artwork, 250);

    auto* rack = Rack::getInstance();
    if (rack == nullptr)
        return;

    std::vector<Rack::Row> rows (static_cast<size_t> (model.browserRows));
    int selected = -1;
    rack->getVisibleRows (rows, selected, model.browserWindow);

    if (! rows.empty())
        showBrowserList (rows, selected);

    if (selected < 0)
    {
        performTracker (Rack::changeActiveBrowsable, ControlAction::addInteger, ControlValue::makeInteger (0));
        performTracker (Rack::browseActiveBrowsable, ControlAction::addInteger, ControlValue::makeInteger (0));
    }
}

// --- timers ----------------------------------------------------------------------------------

void CdjMappingBase::timerCallback (int id)
{
    if (! assigned())
    {
        timers.stopTimer (id);
        return;
    }

    const auto& t = model.timers;

    if (id == t.artwork)
    {
        timers.stopTimer (id);
        auto* rack = Rack::getInstance();
        const auto artwork = rack != nullptr ? rack->getSelectedArtwork() : juce::Image();
        showArtwork (artwork.isValid() ? artwork : vmod::getPlaceholderCover());
    }
    else if (id == t.loadedBlink)
    {
        showLoadedLamp (loadedBlink = ! loadedBlink);
    }
    else if (id == t.loading)
    {
        timers.stopTimer (id);
        if (loadedReceived)
            loaded (loadedValue);
        else if (! loadingOn)
        {
            // The loading ended without a result: the blink stops with the lamp off.
            timers.stopTimer (t.loadedBlink);
            showLoadedLamp (loadedBlink = false);
        }
    }
    else if (id == t.searchFirst)
    {
        timers.stopTimer (id);
        if (seekDirection != 0)
        {
            performDeck (smartSeek, ControlAction::setInteger, ControlValue::makeInteger (seekDirection));
            lastSearchStep = CdjMappingTimers::now();
            timers.startTimer (t.searchRepeat, 1);
        }
    }
    else if (id == t.searchRepeat)
    {
        if (seekDirection == 0)
        {
            timers.stopTimer (id);
            return;
        }

        // One step per millisecond held, however often the message loop gets to the timer;
        // after a stall only a bounded catch-up, so the deck does not leap.
        const double time = CdjMappingTimers::now();
        const int owed = static_cast<int> (std::floor (time - lastSearchStep));
        if (owed <= 0)
            return;
        const int steps = juce::jmin (owed, maximumSearchCatchUp);
        lastSearchStep = steps < owed ? time : lastSearchStep + steps;

        for (int s = 0; s < steps; ++s)
            performDeck (smartSeek, ControlAction::setInteger, ControlValue::makeInteger (seekDirection));
    }
    else if (id == t.cueBlink)
    {
        cdjDevice.setCueLamp (cueBlink = ! cueBlink);
    }
    else if (id == t.playBlink)
    {
        cdjDevice.setPlayLamp (playBlink = ! playBlink);
    }
    else if (id == t.loopInBlink)
    {
        showLoopInLamp (loopInLamp = ! loopInLamp);
    }
    else if (id == t.loopOutBlink)
    {
        showLoopOutLamp (loopOutLamp = ! loopOutLamp);
    }
    else if (id == t.loopBlink)
    {
        loopInLamp = loopOutLamp = ! loopInLamp;
        showLoopInLamp (loopInLamp);
        showLoopOutLamp (loopOutLamp);
        loopBlinkShown (loopInLamp);
    }
    else
    {
        modelTimerCallback (id);
    }
}

} // namespace velqa

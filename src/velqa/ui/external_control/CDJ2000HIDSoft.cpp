#include "velqa/ui/external_control/CDJ2000HIDSoft.h"

#include "velqa/ui/external_control/CDJ2000_Device.h"
#include "velqa/ui/player/DeckAccessors.h"

#include "control/CDJ2000HotCues.h"
#include "control/ControlAction.h"
#include "vmod/CollectionComponent.h"

#include <algorithm>

namespace velqa
{

using control::ControlAction;
using control::ControlAddress;
using control::ControlValue;

namespace
{
using Rack = vmod::TracksRackBrowsableContainer;

enum : int
{
    playTimer = 0, artworkTimer = 1, cueBlinkTimer = 2, playBlinkTimer = 3, loadedBlinkTimer = 4, loadingTimer = 5,
    searchRepeatTimer = 6, searchFirstTimer = 7, loopInBlinkTimer = 8, loopOutBlinkTimer = 9, loopBlinkTimer = 10,
    heldLoopTimer = 11
};

const CdjMappingBase::Model cdj2000Model {
    CDJ2000HIDSoft::numTimers,
    { playTimer, artworkTimer, loadedBlinkTimer, loadingTimer, searchRepeatTimer, searchFirstTimer, loopInBlinkTimer,
      loopOutBlinkTimer, loopBlinkTimer },
    6,
    5.4
};

// Auto-loop size indexes: 4 beats on a press of the loop button, 8 when it is held.
constexpr int fourBeats = 8, eightBeats = 9;
constexpr double noPlayhead = -666.0;

bool pioneerHotCues()
{
    return cdj2000PioneerHotCues.load (std::memory_order_relaxed);
}
} // namespace

CDJ2000HIDSoft::CDJ2000HIDSoft (CDJ2000_Device& d, control::ControlCenter& c) : CdjMappingBase (c, d.getPath(), cdj2000Model), device (d)
{
}

CDJ2000HIDSoft::~CDJ2000HIDSoft()
{
    detach();
}

void CDJ2000HIDSoft::assignPlayer (int index)
{
    assignDeck (index);
}

void CDJ2000HIDSoft::detach()
{
    releaseDeck();
}

// --- listened states -------------------------------------------------------------------------

void CDJ2000HIDSoft::addStates (const DeckAlias& deck)
{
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
            timers.startTimer (playBlinkTimer, 500);
            device.setPlayState (2);
            stateMask &= ~playingBit;
        }
    });
    addState (deck ("LoopOnOff"), [this] (const ControlValue& v) { setMaskBit (loopOnBit, asBool (v)); });
    addState (deck ("PitchRange"), [this] (const ControlValue& v) {
        static constexpr int positions[] = { 4, 0, 4, 1, 2, 4, 3 };
        const int value = asInt (v);
        if (value >= 0 && value <= 6)
            device.setPitchRangeLamps (positions[value]);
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
    addState (deck ("Loading"), [this] (const ControlValue& v) { loadingChanged (asBool (v)); });
    addState (deck ("Loaded"), [this] (const ControlValue& v) { loaded (asBool (v)); });
    addState (deck ("PlayerBPM"), [this] (const ControlValue& v) { device.setTempo (asReal (v)); });
    addState (deck ("PlayerPitch"), [this] (const ControlValue& v) { device.setPitchDisplay (asReal (v)); });
    addState (deck ("TrackModified"), [this] (const ControlValue&) { trackModified(); });
    addState (deck ("SafelyBreakable"), [this] (const ControlValue& v) { needleLocked = ! asBool (v); });
    addState (deck ("SlipState"), [this] (const ControlValue& v) { slipActive = asInt (v) == 2; });

    if (device.isExtended())
    {
        addState (deck ("PeakChanged"), [this] (const ControlValue&) {
            std::array<std::uint8_t, 400> levels {};
            int length = static_cast<int> (levels.size());
            getDeckWaveformOverview (deckInstance(), levels.data(), length);
            device.setWaveform (length > 0 ? levels.data() : nullptr, true, false);
        });
        addState ("fam(Tracker).SelectionChanged", [this] (const ControlValue&) { refreshBrowserList(); });
    }
}

// --- hardware events -------------------------------------------------------------------------

void CDJ2000HIDSoft::buttonChanged (char dword, int bit, bool pressed)
{
    // B8 works before a deck is assigned: the hot cue mode follows the button from the start.
    if (dword == 'B' && bit == 8)
        hotCueModeButton (pressed);
    else if (! assigned())
        return;
    else if (dword == 'A')
        buttonA (bit, pressed);
    else if (dword == 'B')
        buttonB (bit, pressed);
}

void CDJ2000HIDSoft::buttonA (int bit, bool pressed)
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
                startSearch (bit == 4 ? -1 : 1);
            else
                stopSearch();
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
                performDeck (loopIn, A::trigger);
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
                if (const int hotCue = bit == 21 ? previousHotCue : nextHotCue; hotCue >= 0)
                    performDeck (activeLocatorSelectAndSeek, A::setInteger, ControlValue::makeInteger (hotCue));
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
        default: break; // A0 and A3 do nothing
    }
}

void CDJ2000HIDSoft::buttonB (int bit, bool pressed)
{
    using A = ControlAction;

    switch (bit)
    {
        case 6:
            if (! pressed)
                timers.stopTimer (heldLoopTimer);
            else if ((stateMask & loopOnBit) != 0)
            {
                timers.stopTimer (heldLoopTimer);
                performDeck (loopHalve, A::trigger);
            }
            else
            {
                performDeck (autoLoopSelectAndTrigger, A::setInteger, ControlValue::makeInteger (fourBeats));
                timers.startTimer (heldLoopTimer, 1000);
            }
            break;
        case 13: hotCueButton (2, pressed); break;
        case 14: hotCueButton (1, pressed); break;
        case 15: hotCueButton (0, pressed); break;
        case 16:
            if (pressed)
                performTracker (Rack::addToPrepare, A::trigger);
            break;
        case 24: performDeck (reverse, A::setLogic, ControlValue::makeLogic (pressed)); break;
        default: break; // B22, B27 and B28 do nothing
    }
}

void CDJ2000HIDSoft::hotCueModeButton (bool pressed)
{
    if (pioneerHotCues())
    {
        if (pressed && ! hotCueModeHeld)
            hotCueRecordMode = ! hotCueRecordMode;
    }
    else
    {
        hotCueModeHeld = pressed;
    }

    updateHotCueLamps();
}

void CDJ2000HIDSoft::hotCueButton (int hotCue, bool pressed)
{
    using A = ControlAction;
    const auto control = static_cast<std::uint8_t> (locator1Control + hotCue);
    const auto clear = static_cast<std::uint8_t> (locator1Clear + hotCue);

    if (! pressed)
    {
        performDeck (control, A::setLogic, ControlValue::makeLogic (false));
        return;
    }

    if (pioneerHotCues())
    {
        if (hotCueRecordMode)
        {
            performDeck (clear, A::trigger);
            performDeck (control, A::setLogic, ControlValue::makeLogic (true));
        }
        else if (hotCueKinds[static_cast<size_t> (hotCue)] != 0)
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

void CDJ2000HIDSoft::updateHotCueLamps()
{
    const bool pioneer = pioneerHotCues();

    for (int h = 0; h < 3; ++h)
    {
        const int kind = hotCueKinds[static_cast<size_t> (h)];

        if (pioneer ? hotCueRecordMode : hotCueModeHeld)
            device.setHotCueLamp (h, pioneer || kind != 0 ? 2 : 0);
        else if (kind >= 0 && kind <= 2)
            device.setHotCueLamp (h, kind == 2 ? 3 : kind);
    }
}

void CDJ2000HIDSoft::hotCueKindChanged (int index, int kind)
{
    hotCueExists[static_cast<size_t> (index)] = kind > 0;

    if (index < 3)
    {
        hotCueKinds[static_cast<size_t> (index)] = kind;
        updateHotCueLamps();
    }
    else if (! device.isExtended())
    {
        return;
    }

    if (storeHotCue (index, kind))
        pushHotCueMarks();
}

void CDJ2000HIDSoft::pushHotCueMarks()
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
        device.setHotCue (i, t.minutes, t.seconds, t.hundredths, i + 1, i == count - 1);
    }
}

void CDJ2000HIDSoft::knobChanged (int knob, double value)
{
    if (assigned() && (knob == 1 || knob == 2))
        performDeck (knob == 1 ? brakeTime : startTime, ControlAction::setNormal, ControlValue::makeNormal (value));
}

void CDJ2000HIDSoft::rotaryMoved (int difference)
{
    if (assigned())
        performTracker (Rack::browseActiveBrowsable, ControlAction::addInteger, ControlValue::makeInteger (difference));
}

void CDJ2000HIDSoft::pitchFaderMoved (double value)
{
    // The fader reports 0 at its top; the deck's pitch grows upward.
    if (assigned())
        setPitchValue (1.0 - value, false);
}

void CDJ2000HIDSoft::pushCurrentState (bool reverseOn, double knob1, double knob2, double fader)
{
    if (! assigned())
        return;

    buttonB (24, reverseOn);
    knobChanged (1, knob1);
    knobChanged (2, knob2);
    setPitchValue (1.0 - fader, true);
}

void CDJ2000HIDSoft::jogMoved (int difference, bool touched, bool moving, double speed)
{
    if (assigned())
        jog (difference, touched, moving, speed);
}

void CDJ2000HIDSoft::touchStripChanged (bool touched, double position)
{
    if (assigned() && touched && ! needleLocked)
        performDeck (needleSearch, ControlAction::setNormal, ControlValue::makeNormal (position));
}

// --- lamps and displays ----------------------------------------------------------------------

void CDJ2000HIDSoft::showLoopInLamp (bool on)
{
    device.setLoopInLamp (on);
}

void CDJ2000HIDSoft::showLoopOutLamp (bool on)
{
    device.setLoopOutLamp (on);
}

void CDJ2000HIDSoft::loopStateShown()
{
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

void CDJ2000HIDSoft::showLoadedLamp (bool on)
{
    device.setLoadedLamp (on);
}

void CDJ2000HIDSoft::trackLoaded (bool value)
{
    device.setTrackPresent (value);
    refreshBrowserList();
}

bool CDJ2000HIDSoft::hasBrowser() const
{
    return device.isExtended();
}

void CDJ2000HIDSoft::showBrowserList (const std::vector<Rack::Row>& rows, int selected)
{
    std::vector<cdj2000nexus::ListRow> list;
    for (const auto& r : rows)
        list.push_back ({ r.text, r.flags, r.indent });
    device.setMenuList (list, selected, deckInstance() == ControlAddress::currentByte ? -1 : playerIndex);
}

void CDJ2000HIDSoft::showArtwork (const juce::Image& artwork)
{
    device.setArtwork (artwork);
}

void CDJ2000HIDSoft::showTempoResetLamp (bool on)
{
    device.setTempoResetLamp (on);
}

void CDJ2000HIDSoft::trackModified()
{
    const auto instance = deckInstance();
    device.setTextLine (1, getDeckTrackText (instance, 2));
    device.setTextLine (2, getDeckTrackText (instance, 3));
    device.setTextLine (3, getDeckTrackText (instance, 4));
    device.setTextLine (5, getDeckTrackTempo (instance));
    const auto t = cdj2000nexus::splitTime (getDeckTrackLength (instance));
    device.setTimeB (t.minutes, t.seconds, t.hundredths);
}

void CDJ2000HIDSoft::updatePlayTime()
{
    const double position = juce::jmax (0.0, getDeckPosition (deckInstance()));
    const auto t = cdj2000nexus::splitTime (position);
    device.setTimeA (t.minutes, t.seconds, t.hundredths);
    device.setPlayheadPosition (slipActive ? getDeckSlipPosition (deckInstance()) : noPlayhead);
    updateHotCueNeighbours (position);
}

// --- timers ----------------------------------------------------------------------------------

void CDJ2000HIDSoft::modelTimerCallback (int id)
{
    switch (id)
    {
        case playTimer: updatePlayTime(); break;
        case cueBlinkTimer: device.setCueLamp (cueBlink = ! cueBlink); break;
        case playBlinkTimer: device.setPlayLamp (playBlink = ! playBlink); break;
        case heldLoopTimer:
            timers.stopTimer (heldLoopTimer);
            performDeck (autoLoopFromInPoint, ControlAction::setInteger, ControlValue::makeInteger (eightBeats));
            break;
        default: break;
    }
}

} // namespace velqa

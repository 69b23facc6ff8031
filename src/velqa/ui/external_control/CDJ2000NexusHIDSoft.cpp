#include "velqa/ui/external_control/CDJ2000NexusHIDSoft.h"

#include "velqa/ui/external_control/CDJ2000Nexus_Device.h"
#include "velqa/ui/player/DeckAccessors.h"

#include "control/CDJ2000HotCues.h"
#include "control/ControlAction.h"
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
using Rack = vmod::TracksRackBrowsableContainer;

enum : int
{
    playTimer = 0, artworkTimer = 1, cueBlinkTimer = 2, playBlinkTimer = 3, loadedBlinkTimer = 4, loadingTimer = 5,
    searchRepeatTimer = 6, searchFirstTimer = 7, loopInBlinkTimer = 8, loopOutBlinkTimer = 9, loopBlinkTimer = 10,
    autoLoopTimer = 11, refusalTimer = 12, slipBlinkTimer = 13
};

// What the CDJ-2000nexus gives the shared machinery: its timer ids, six browser rows, and a
// scratch position that grows by one per 5.4 jog counts.
const CdjMappingBase::Model nexusModel {
    CDJ2000NexusHIDSoft::numTimers,
    { playTimer, artworkTimer, loadedBlinkTimer, loadingTimer, searchRepeatTimer, searchFirstTimer, loopInBlinkTimer,
      loopOutBlinkTimer, loopBlinkTimer },
    6,
    5.4
};

constexpr double removedMark = -666.0;
} // namespace

CDJ2000NexusHIDSoft::CDJ2000NexusHIDSoft (CDJ2000Nexus_Device& d, control::ControlCenter& c)
    : CdjMappingBase (c, d.getPath(), nexusModel), device (d)
{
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
    assignDeck (index);
}

void CDJ2000NexusHIDSoft::addStates (const DeckAlias& deck)
{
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
    addState (deck ("Loading"), [this] (const ControlValue& v) { loadingChanged (asBool (v)); });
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
}

void CDJ2000NexusHIDSoft::detach()
{
    releaseDeck();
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
    // The fader reports 0 at its top; the deck's pitch grows upward.
    setPitchValue (1.0 - x, direct);
}

void CDJ2000NexusHIDSoft::jogMoved (int difference, bool touched, bool moving, double speed)
{
    if (assigned())
        jog (difference, touched, moving, speed);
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

void CDJ2000NexusHIDSoft::showLoopInLamp (bool on)
{
    device.setLoopInLamp (on);
}

void CDJ2000NexusHIDSoft::showLoopOutLamp (bool on)
{
    device.setLoopOutLamp (on);
}

void CDJ2000NexusHIDSoft::loopStateShown()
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

// --- hot cues --------------------------------------------------------------------------------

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

    if (storeHotCue (index, kind))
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

    updateHotCueNeighbours (position);
}

// --- loading, browser, track -----------------------------------------------------------------

void CDJ2000NexusHIDSoft::showLoadedLamp (bool on)
{
    device.setLoadedLamp (on);
}

void CDJ2000NexusHIDSoft::trackLoaded (bool value)
{
    device.setTrackPresent (value);
    refreshBrowserList();
}

bool CDJ2000NexusHIDSoft::hasBrowser() const
{
    return device.isExtended();
}

void CDJ2000NexusHIDSoft::showBrowserList (const std::vector<Rack::Row>& rows, int selected)
{
    std::vector<cdj2000nexus::ListRow> list;
    for (const auto& r : rows)
        list.push_back ({ r.text, r.flags, r.indent });
    device.setMenuList (list, selected, playerIndex);
}

void CDJ2000NexusHIDSoft::showArtwork (const juce::Image& artwork)
{
    device.setArtwork (artwork);
}

void CDJ2000NexusHIDSoft::showTempoResetLamp (bool on)
{
    device.setTempoResetLamp (on);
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

void CDJ2000NexusHIDSoft::modelTimerCallback (int id)
{
    switch (id)
    {
        case playTimer: updatePlayTime(); break;
        case cueBlinkTimer: device.setCueLamp (cueBlink = ! cueBlink); break;
        case playBlinkTimer: device.setPlayLamp (playBlink = ! playBlink); break;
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

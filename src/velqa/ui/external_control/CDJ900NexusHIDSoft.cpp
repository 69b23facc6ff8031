#include "velqa/ui/external_control/CDJ900NexusHIDSoft.h"

#include "velqa/ui/external_control/CDJ900Nexus_Device.h"
#include "velqa/ui/player/DeckAccessors.h"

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
    playTimer = 0, artworkTimer = 1, cueBlinkTimer = 2, playBlinkTimer = 3, searchRepeatTimer = 4, searchFirstTimer = 5,
    loopInBlinkTimer = 6, loopOutBlinkTimer = 7, loopBlinkTimer = 8, slipBlinkTimer = 9,
    // The player has no loaded lamp and listens to no loading state: these never start.
    loadedBlinkTimer = 10, loadingTimer = 11
};

const CdjMappingBase::Model cdj900NexusModel {
    CDJ900NexusHIDSoft::numTimers,
    { playTimer, artworkTimer, loadedBlinkTimer, loadingTimer, searchRepeatTimer, searchFirstTimer, loopInBlinkTimer,
      loopOutBlinkTimer, loopBlinkTimer },
    6,
    5.4
};

// Player family controls of this model beyond the shared ones.
enum : std::uint8_t
{
    autoLoopEighth = 22, autoLoopQuarter = 23, autoLoopHalf = 24, autoLoopThird = 31, autoLoopThreeQuarters = 32,
    startBrakeTime = 111
};

/** Per auto-loop button (A8 to A12): its fraction control while slipping, and its loop size. */
constexpr std::uint8_t autoLoopControls[5] = { autoLoopEighth, autoLoopQuarter, autoLoopHalf, autoLoopThird, autoLoopThreeQuarters };
constexpr int autoLoopSizes[5] = { 3, 4, 5, 12, 13 };
constexpr int fourBeats = 8;
constexpr double noPlayhead = -666.0;
} // namespace

CDJ900NexusHIDSoft::CDJ900NexusHIDSoft (CDJ900Nexus_Device& d, control::ControlCenter& c)
    : CdjMappingBase (c, d.getPath(), cdj900NexusModel), device (d)
{
}

CDJ900NexusHIDSoft::~CDJ900NexusHIDSoft()
{
    detach();
}

void CDJ900NexusHIDSoft::assignPlayer (int index)
{
    assignDeck (index);
}

void CDJ900NexusHIDSoft::detach()
{
    releaseDeck();
}

// --- listened states -------------------------------------------------------------------------

void CDJ900NexusHIDSoft::addStates (const DeckAlias& deck)
{
    addState ("fam(SyncTools).QuantizeOnOffControl", [this] (const ControlValue& v) { device.setQuantizeLamp (asBool (v)); });
    addState (deck ("PlayPause"), [this] (const ControlValue& v) {
        if (asBool (v))
        {
            timers.stopTimer (playBlinkTimer);
            device.setPlayLamp (true);
            stateMask |= playingBit;
        }
        else
        {
            device.setPlayLamp (playBlink = false);
            timers.startTimer (playBlinkTimer, 500);
            stateMask &= ~playingBit;
        }
    });
    addState (deck ("LoopOnOff"), [this] (const ControlValue& v) { setMaskBit (loopOnBit, asBool (v)); });
    addState (deck ("AutoLoopSelectAndTrigger"), [this] (const ControlValue& v) {
        autoLoopValue = asInt (v);
        showAutoLoopLamps();
    });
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
    addState (deck ("VinylMode"), [this] (const ControlValue& v) { device.setVinylMode (asBool (v) ? 1 : 0); });
    addState (deck ("TimeDisplayMode"), [this] (const ControlValue& v) { device.setTimeModeLamp (asBool (v)); });
    addState (deck ("CueStateOutput"), [this] (const ControlValue& v) {
        if (asInt (v) == 2)
        {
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
    addState (deck ("LoopInSet"), [this] (const ControlValue& v) { setMaskBit (loopInSetBit, asBool (v)); });
    addState (deck ("LoopOutSet"), [this] (const ControlValue& v) { setMaskBit (loopOutSetBit, asBool (v)); });
    addState (deck ("LoopInAdjustOnOff"), [this] (const ControlValue& v) { setMaskBit (loopInAdjustBit, asBool (v)); });
    addState (deck ("LoopOutAdjustOnOff"), [this] (const ControlValue& v) { setMaskBit (loopOutAdjustBit, asBool (v)); });
    addState (deck ("PlayerBPM"), [this] (const ControlValue& v) { device.setTempo (asReal (v)); });
    addState (deck ("PlayerPitch"), [this] (const ControlValue& v) { device.setPitchDisplay (asReal (v)); });
    addState (deck ("TrackModified"), [this] (const ControlValue&) { trackModified(); });
    addState (deck ("SlipState"), [this] (const ControlValue& v) { slipStateChanged (asInt (v)); });
    addState (deck ("IsMaster"), [this] (const ControlValue& v) { device.setMasterLamp (asBool (v)); });
    addState (deck ("SyncWithMaster"), [this] (const ControlValue& v) { device.setSyncLamp (asBool (v)); });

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

void CDJ900NexusHIDSoft::buttonChanged (char dword, int bit, bool pressed)
{
    if (! assigned())
        return;

    if (dword == 'A')
        buttonA (bit, pressed);
    else if (dword == 'B')
        buttonB (bit, pressed);
}

void CDJ900NexusHIDSoft::buttonA (int bit, bool pressed)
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
        case 8:
        case 9:
        case 10:
        case 11:
        case 12: autoLoopButton (bit - 8, pressed); break;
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
            {
                const bool back = bit == 21;
                if ((stateMask & loopOnBit) != 0)
                    performDeck (back ? loopHalve : loopDouble, A::trigger);
                else if (const int hotCue = back ? previousHotCue : nextHotCue; hotCue >= 0)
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

void CDJ900NexusHIDSoft::buttonB (int bit, bool pressed)
{
    using A = ControlAction;

    switch (bit)
    {
        case 6:
            if (pressed)
            {
                if ((stateMask & loopOnBit) != 0)
                    performDeck (loopHalve, A::trigger);
                else
                    performDeck (autoLoopSelectAndTrigger, A::setInteger, ControlValue::makeInteger (fourBeats));
            }
            break;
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
        case 24:
            // While slipping the reverse lever reverses only while held, as the slip returns.
            if (slipOn)
                performDeck (reverse, A::setLogic, ControlValue::makeLogic (pressed));
            else if (pressed)
                performDeck (reverse, A::toggleLogic);
            break;
        default: break; // B27 and B28 do nothing
    }
}

void CDJ900NexusHIDSoft::autoLoopButton (int button, bool pressed)
{
    if (slipOn)
        performDeck (autoLoopControls[button], ControlAction::setLogic, ControlValue::makeLogic (pressed));
    else if (pressed)
        performDeck (autoLoopSelectAndTrigger, ControlAction::setInteger, ControlValue::makeInteger (autoLoopSizes[button]));
}

void CDJ900NexusHIDSoft::showAutoLoopLamps()
{
    const auto size = std::find (std::begin (autoLoopSizes), std::end (autoLoopSizes), autoLoopValue);
    activeAutoLoopButton = size == std::end (autoLoopSizes) ? -1 : static_cast<int> (size - std::begin (autoLoopSizes));

    for (int b = 0; b < 5; ++b)
    {
        autoLoopLamps[static_cast<size_t> (b)] = b == activeAutoLoopButton;
        device.setAutoLoopLamp (b + 1, b == activeAutoLoopButton);
    }
}

void CDJ900NexusHIDSoft::knobChanged (int knob, double value)
{
    if (assigned() && knob == 1)
        performDeck (startBrakeTime, ControlAction::setNormal, ControlValue::makeNormal (value));
}

void CDJ900NexusHIDSoft::rotaryMoved (int difference)
{
    if (assigned())
        performTracker (Rack::browseActiveBrowsable, ControlAction::addInteger, ControlValue::makeInteger (difference));
}

void CDJ900NexusHIDSoft::pitchFaderMoved (double value)
{
    // The driver hands the fader over in the deck's direction already.
    if (assigned())
        setPitchValue (value, false);
}

void CDJ900NexusHIDSoft::pushCurrentState (bool, double knob1, double, double fader)
{
    pushKnobAndPitch (knob1, fader);
}

void CDJ900NexusHIDSoft::pushKnobAndPitch (double knob, double fader)
{
    if (! assigned())
        return;

    knobChanged (1, knob);
    setPitchValue (fader, true);
}

void CDJ900NexusHIDSoft::jogMoved (int difference, bool touched, bool moving, double speed)
{
    if (assigned())
        jog (difference, touched, moving, speed);
}

void CDJ900NexusHIDSoft::touchStripChanged (bool, double)
{
    // The player has no touch strip.
}

// --- hot cues --------------------------------------------------------------------------------

void CDJ900NexusHIDSoft::hotCueKindChanged (int index, int kind)
{
    hotCueExists[static_cast<size_t> (index)] = kind > 0;

    if (index >= 3 && ! device.isExtended())
        return;

    if (storeHotCue (index, kind))
        pushHotCueMarks();
}

void CDJ900NexusHIDSoft::pushHotCueMarks()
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

// --- lamps and displays ----------------------------------------------------------------------

void CDJ900NexusHIDSoft::showLoopInLamp (bool on)
{
    device.setLoopInLamp (on);
}

void CDJ900NexusHIDSoft::showLoopOutLamp (bool on)
{
    device.setLoopOutLamp (on);
}

void CDJ900NexusHIDSoft::loopBlinkShown (bool on)
{
    if (activeAutoLoopButton >= 0)
    {
        autoLoopLamps[static_cast<size_t> (activeAutoLoopButton)] = on;
        device.setAutoLoopLamp (activeAutoLoopButton + 1, on);
    }
}

void CDJ900NexusHIDSoft::loopStateShown()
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

void CDJ900NexusHIDSoft::showLoadedLamp (bool) {}

void CDJ900NexusHIDSoft::trackLoaded (bool)
{
    refreshBrowserList();
}

bool CDJ900NexusHIDSoft::hasBrowser() const
{
    return device.isExtended();
}

void CDJ900NexusHIDSoft::showBrowserList (const std::vector<Rack::Row>& rows, int selected)
{
    std::vector<cdj2000nexus::ListRow> list;
    for (const auto& r : rows)
        list.push_back ({ r.text, r.flags, r.indent });
    device.setMenuList (list, selected, deckInstance() == ControlAddress::currentByte ? -1 : playerIndex);
}

void CDJ900NexusHIDSoft::showArtwork (const juce::Image& artwork)
{
    device.setArtwork (artwork);
}

void CDJ900NexusHIDSoft::showTempoResetLamp (bool) {}

void CDJ900NexusHIDSoft::trackModified()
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

void CDJ900NexusHIDSoft::updatePlayTime()
{
    const double position = juce::jmax (0.0, getDeckPosition (deckInstance()));
    const auto t = cdj2000nexus::splitTime (position);
    device.setTimeA (t.minutes, t.seconds, t.hundredths);
    device.setPlayheadPosition (slipActive ? getDeckSlipPosition (deckInstance()) : noPlayhead);
    updateHotCueNeighbours (position);
}

void CDJ900NexusHIDSoft::slipStateChanged (int state)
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
        slipActive = false;
        slipOn = true;
    }
    else if (state == 2)
    {
        if (! timers.isTimerRunning (slipBlinkTimer))
        {
            device.setSlipLamp (slipBlink = true);
            timers.startTimer (slipBlinkTimer, 200);
        }
        slipActive = slipOn = true;
    }
}

// --- timers ----------------------------------------------------------------------------------

void CDJ900NexusHIDSoft::modelTimerCallback (int id)
{
    switch (id)
    {
        case playTimer: updatePlayTime(); break;
        case cueBlinkTimer: device.setCueLamp (cueBlink = ! cueBlink); break;
        case playBlinkTimer: device.setPlayLamp (playBlink = ! playBlink); break;
        case slipBlinkTimer: device.setSlipLamp (slipBlink = ! slipBlink); break;
        default: break;
    }
}

} // namespace velqa

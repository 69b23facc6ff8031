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
    .numTimers = CDJ2000HIDSoft::numTimers,
    .timers = { playTimer, artworkTimer, loadedBlinkTimer, loadingTimer, searchRepeatTimer, searchFirstTimer, loopInBlinkTimer,
                loopOutBlinkTimer, loopBlinkTimer, cueBlinkTimer, playBlinkTimer },
    .browserRows = 6,
    .jogCountsPerUnit = 5.4,
    .tempoResetButton = true,
    .reverseHeld = true,
    .twoKnobs = true,
    .faderFromTop = true,
    .vinylModeLevels = true,
    .loadedLamp = true
};

// Auto-loop size indexes: 4 beats on a press of the loop button, 8 when it is held.
constexpr int fourBeats = 8, eightBeats = 9;
constexpr double noPlayhead = -666.0;

bool pioneerHotCues()
{
    return cdj2000PioneerHotCues.load (std::memory_order_relaxed);
}
} // namespace

CDJ2000HIDSoft::CDJ2000HIDSoft (CDJ2000_Device& d, control::ControlCenter& c) : CdjMappingBase (c, d, cdj2000Model), device (d)
{
}

CDJ2000HIDSoft::~CDJ2000HIDSoft()
{
    detach();
}

// --- listened states -------------------------------------------------------------------------

void CDJ2000HIDSoft::addStates (const DeckAlias& deck)
{
    addPlayerStates (deck);
    addDeckStates (deck);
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
    }
}

// --- hardware events -------------------------------------------------------------------------

void CDJ2000HIDSoft::buttonChanged (char dword, int bit, bool pressed)
{
    // B8 works before a deck is assigned: the hot cue mode follows the button from the start.
    if (dword == 'B' && bit == 8)
        hotCueModeButton (pressed);
    else
        handleButton (dword, bit, pressed);
}

bool CDJ2000HIDSoft::modelButton (char dword, int bit, bool pressed)
{
    if (dword != 'B')
        return false;

    switch (bit)
    {
        case 6:
            if (! pressed)
                timers.stopTimer (heldLoopTimer);
            else if ((stateMask & loopOnBit) != 0)
            {
                timers.stopTimer (heldLoopTimer);
                performDeck (loopHalve, ControlAction::trigger);
            }
            else
            {
                performDeck (autoLoopSelectAndTrigger, ControlAction::setInteger, ControlValue::makeInteger (fourBeats));
                timers.startTimer (heldLoopTimer, 1000);
            }
            return true;
        case 13: hotCueButton (2, pressed); return true;
        case 14: hotCueButton (1, pressed); return true;
        case 15: hotCueButton (0, pressed); return true;
        default: return false; // B22, B27 and B28 do nothing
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

void CDJ2000HIDSoft::touchStripChanged (bool touched, double position)
{
    if (assigned() && touched && ! needleLocked)
        performDeck (needleSearch, ControlAction::setNormal, ControlValue::makeNormal (position));
}

// --- lamps and displays ----------------------------------------------------------------------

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
        case heldLoopTimer:
            timers.stopTimer (heldLoopTimer);
            performDeck (autoLoopFromInPoint, ControlAction::setInteger, ControlValue::makeInteger (eightBeats));
            break;
        default: break;
    }
}

} // namespace velqa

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

// What the CDJ-2000nexus gives the shared machinery: its timer ids, six browser rows, a
// scratch position that grows by one per 5.4 jog counts, and how its shared buttons read.
const CdjMappingBase::Model nexusModel {
    .numTimers = CDJ2000NexusHIDSoft::numTimers,
    .timers = { playTimer, artworkTimer, loadedBlinkTimer, loadingTimer, searchRepeatTimer, searchFirstTimer, loopInBlinkTimer,
                loopOutBlinkTimer, loopBlinkTimer, cueBlinkTimer, playBlinkTimer },
    .browserRows = 6,
    .jogCountsPerUnit = 5.4,
    .tempoResetButton = true,
    .loopArrowsResize = true,
    .slipButton = true,
    .syncButtons = true,
    .reverseHeld = true,
    .twoKnobs = true,
    .faderFromTop = true,
    .vinylModeLevels = true,
    .loadedLamp = true
};

constexpr double removedMark = -666.0;
} // namespace

CDJ2000NexusHIDSoft::CDJ2000NexusHIDSoft (CDJ2000Nexus_Device& d, control::ControlCenter& c)
    : CdjMappingBase (c, d, nexusModel), device (d)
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

void CDJ2000NexusHIDSoft::addStates (const DeckAlias& deck)
{
    addPlayerStates (deck);
    addDeckStates (deck);
    addState (deck ("AutoLoopSelectAndTrigger"), [this] (const ControlValue& v) {
        autoLoopValue = asInt (v);
        if (stripMode)
            showStripPicture();
    });
    addState (deck ("SafelyBreakable"), [this] (const ControlValue& v) { touchSearchAllowed = asBool (v); });
    addState (deck ("SlipState"), [this] (const ControlValue& v) { slipStateChanged (asInt (v)); });

    if (device.isExtended())
        addState (deck ("PeakChanged"), [this] (const ControlValue&) {
            if (! stripMode)
                showWaveform();
        });
}

void CDJ2000NexusHIDSoft::loopTurnedOn()
{
    setStripMode (true);
}

// --- hardware events -------------------------------------------------------------------------

bool CDJ2000NexusHIDSoft::modelButton (char dword, int bit, bool pressed)
{
    if (dword == 'A' && bit == 15)
    {
        // Held for a second, the loop in button makes an 8-beat loop from the in point.
        if (pressed)
        {
            performDeck (loopIn, ControlAction::trigger);
            const bool loopingWhilePlaying = (stateMask & loopOnBit) != 0 && (stateMask & playingBit) != 0;
            if ((stateMask & loopInAdjustBit) == 0 && ! loopingWhilePlaying)
                timers.startTimer (autoLoopTimer, 1000);
        }
        else
        {
            timers.stopTimer (autoLoopTimer);
        }
        return true;
    }

    if (dword != 'B')
        return false;

    switch (bit)
    {
        case 8: hotCueModeButton (pressed); return true;
        case 13: hotCueButton (2, pressed); return true;
        case 14: hotCueButton (1, pressed); return true;
        case 15: hotCueButton (0, pressed); return true;
        case 21:
            if (pressed)
                setStripMode (! stripMode);
            return true;
        default: return false;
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

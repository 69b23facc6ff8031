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
    .numTimers = CDJ900NexusHIDSoft::numTimers,
    .timers = { playTimer, artworkTimer, loadedBlinkTimer, loadingTimer, searchRepeatTimer, searchFirstTimer, loopInBlinkTimer,
                loopOutBlinkTimer, loopBlinkTimer, cueBlinkTimer, playBlinkTimer },
    .browserRows = 6,
    .jogCountsPerUnit = 5.4,
    .loopArrowsResize = true,
    .slipButton = true,
    .syncButtons = true,
    .playStateShown = false
};

// Player family controls of this model beyond the shared ones.
enum : std::uint8_t
{
    autoLoopEighth = 22, autoLoopQuarter = 23, autoLoopHalf = 24, autoLoopThird = 31, autoLoopThreeQuarters = 32
};

/** Per auto-loop button (A8 to A12): its fraction control while slipping, and its loop size. */
constexpr std::uint8_t autoLoopControls[5] = { autoLoopEighth, autoLoopQuarter, autoLoopHalf, autoLoopThird, autoLoopThreeQuarters };
constexpr int autoLoopSizes[5] = { 3, 4, 5, 12, 13 };
constexpr int fourBeats = 8;
constexpr double noPlayhead = -666.0;
} // namespace

CDJ900NexusHIDSoft::CDJ900NexusHIDSoft (CDJ900Nexus_Device& d, control::ControlCenter& c)
    : CdjMappingBase (c, d, cdj900NexusModel), device (d)
{
}

CDJ900NexusHIDSoft::~CDJ900NexusHIDSoft()
{
    detach();
}

// --- listened states -------------------------------------------------------------------------

void CDJ900NexusHIDSoft::addStates (const DeckAlias& deck)
{
    addPlayerStates (deck);
    addDeckStates (deck);
    addState (deck ("AutoLoopSelectAndTrigger"), [this] (const ControlValue& v) {
        autoLoopValue = asInt (v);
        showAutoLoopLamps();
    });
    addState (deck ("SlipState"), [this] (const ControlValue& v) { slipStateChanged (asInt (v)); });

    if (device.isExtended())
        addState (deck ("PeakChanged"), [this] (const ControlValue&) {
            std::array<std::uint8_t, 400> levels {};
            int length = static_cast<int> (levels.size());
            getDeckWaveformOverview (deckInstance(), levels.data(), length);
            device.setWaveform (length > 0 ? levels.data() : nullptr, true, false);
        });
}

// --- hardware events -------------------------------------------------------------------------

bool CDJ900NexusHIDSoft::modelButton (char dword, int bit, bool pressed)
{
    using A = ControlAction;

    if (dword == 'A' && bit >= 8 && bit <= 12)
    {
        autoLoopButton (bit - 8, pressed);
        return true;
    }

    if (dword == 'B' && bit == 6)
    {
        if (pressed)
        {
            if ((stateMask & loopOnBit) != 0)
                performDeck (loopHalve, A::trigger);
            else
                performDeck (autoLoopSelectAndTrigger, A::setInteger, ControlValue::makeInteger (fourBeats));
        }
        return true;
    }

    if (dword == 'B' && bit == 24)
    {
        // While slipping the reverse lever reverses only while held, as the slip returns.
        if (slipOn)
            performDeck (reverse, A::setLogic, ControlValue::makeLogic (pressed));
        else if (pressed)
            performDeck (reverse, A::toggleLogic);
        return true;
    }

    return false; // A0, A3, B27 and B28 do nothing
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

void CDJ900NexusHIDSoft::loopBlinkShown (bool on)
{
    if (activeAutoLoopButton >= 0)
    {
        autoLoopLamps[static_cast<size_t> (activeAutoLoopButton)] = on;
        device.setAutoLoopLamp (activeAutoLoopButton + 1, on);
    }
}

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
        case slipBlinkTimer: device.setSlipLamp (slipBlink = ! slipBlink); break;
        default: break;
    }
}

} // namespace velqa

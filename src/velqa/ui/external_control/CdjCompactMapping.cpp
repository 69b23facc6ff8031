#include "velqa/ui/external_control/CdjCompactMapping.h"

#include "velqa/ui/external_control/CDJ2000Nexus_Device.h"
#include "velqa/ui/player/DeckAccessors.h"

namespace velqa
{

using control::ControlAction;
using control::ControlValue;

namespace
{
constexpr std::uint8_t matchBpmWithMaster = 35;
constexpr int autoLoopWithoutLoop = 8;

CdjPagedMapping::PagedModel pagedOf (const CdjCompactMapping::CompactModel& m)
{
    return { 0, false, false, m.browserRows, m.browserWindow };
}
} // namespace

CdjCompactMapping::CdjCompactMapping (CDJ2000Nexus_Device& d, control::ControlCenter& c, const CompactModel& m)
    : CdjPagedMapping (d, c, pagedOf (m)), player (d), compact (m)
{
}

void CdjCompactMapping::addStates (const DeckAlias& deck)
{
    addPlayerStates (deck);
    addModelStates (deck);
    addState ("fam(Tracker).SelectionChanged", [this] (const ControlValue&) { refreshBrowserList(); });
}

void CdjCompactMapping::buttonChanged (char dword, int bit, bool pressed)
{
    if (! assigned())
        return;

    using A = ControlAction;
    const bool loopPlays = (stateMask & loopOnBit) != 0;

    if (dword == 'A' && (bit == 10 || bit == 11))
    {
        if (pressed)
        {
            if (loopPlays)
                performDeck (bit == 10 ? loopHalve : loopDouble, A::trigger);
            else
                performDeck (autoLoopSelectAndTrigger, A::setInteger, ControlValue::makeInteger (autoLoopWithoutLoop));
        }
        return;
    }

    if (dword == 'A' && bit == 15)
    {
        if (pressed)
        {
            if (loopPlays)
                performDeck (reloopOnOff, A::setLogic, ControlValue::makeLogic (true));
            else
                performDeck (loopIn, A::trigger);
        }
        return;
    }

    if (compact.shiftHotCuesAndSlip)
    {
        if (dword == 'A' && bit == 22)
        {
            shift = pressed;
            return;
        }
        if (dword == 'A' && bit == 23)
        {
            if (pressed)
                performDeck (slipMode, A::toggleLogic);
            return;
        }
        if (dword == 'B' && bit >= 16 && bit <= 19)
        {
            hotCueButton (bit - 15, pressed);
            return;
        }
    }

    if (compact.matchBpm && dword == 'B' && bit == 21)
    {
        if (pressed)
            performDeck (matchBpmWithMaster, A::trigger);
        return;
    }

    // A20, A21 and the paged models' B buttons are not on these players.
    if (dword == 'A' && (bit == 20 || bit == 21 || bit == 22 || bit == 23))
        return;
    if (dword == 'B' && bit != 24)
        return;

    CdjPagedMapping::buttonChanged (dword, bit, pressed);
}

void CdjCompactMapping::hotCueButton (int hotCue, bool pressed)
{
    using A = ControlAction;

    // With shift held a press clears the hot cue and its release does nothing.
    if (shift)
    {
        if (pressed)
            performDeck (static_cast<std::uint8_t> (locator1Clear + hotCue - 1), A::trigger);
        return;
    }

    performDeck (static_cast<std::uint8_t> (locator1Control + hotCue - 1), A::setLogic, ControlValue::makeLogic (pressed));
}

void CdjCompactMapping::pitchFaderMoved (double value)
{
    if (assigned())
        setPitchValue (1.0 - value, false);
}

void CdjCompactMapping::pushKnobAndPitch (double, double fader)
{
    if (assigned())
        setPitchValue (1.0 - fader, true);
}

void CdjCompactMapping::showBrowserList (const std::vector<vmod::TracksRackBrowsableContainer::Row>& rows, int)
{
    if (! rows.empty())
        showBrowserRows (rows);
}

void CdjCompactMapping::showTrackLength()
{
    const auto t = cdj2000nexus::splitTime (getDeckTrackLength (deckInstance()));
    player.setTimeB (t.minutes, t.seconds, t.hundredths);
}

} // namespace velqa

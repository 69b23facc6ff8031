#include "velqa/ui/external_control/CdjPagedMapping.h"

#include "velqa/ui/external_control/CDJ2000Nexus_Device.h"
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
    playTimer = 0, cueBlinkTimer = 1, playBlinkTimer = 2, searchRepeatTimer = 3, searchFirstTimer = 4, loopInBlinkTimer = 5,
    loopOutBlinkTimer = 6, loopBlinkTimer = 7, autoLoopBlinkTimer = CdjPagedMapping::autoLoopBlinkTimer, slipBlinkTimer = 9,
    longPressTimer = CdjPagedMapping::longPressTimer,
    // The player shows no artwork and has no loaded lamp: these only ever run once or never.
    artworkTimer = 11, loadedBlinkTimer = 12, loadingTimer = 13
};

CdjMappingBase::Model sharedModel (const CdjPagedMapping::PagedModel& paged)
{
    return { .numTimers = CdjPagedMapping::numTimers,
             .timers = { playTimer, artworkTimer, loadedBlinkTimer, loadingTimer, searchRepeatTimer, searchFirstTimer,
                         loopInBlinkTimer, loopOutBlinkTimer, loopBlinkTimer, cueBlinkTimer, playBlinkTimer },
             .browserRows = paged.browserRows,
             .jogCountsPerUnit = 5.4,
             .browserWindow = paged.browserWindow,
             .slipButton = paged.slipTextsAndWaveform,
             .cueMarkShown = false };
}

/** AutoLoopSelectAndTrigger values of the four buttons, per page. */
constexpr int autoLoopValues[3][4] = { { 6, 7, 8, 9 }, { 2, 3, 4, 5 }, { 4, 12, 5, 13 } };

} // namespace

int CdjPagedMapping::autoLoopValueOf (int page, int button) noexcept
{
    return page >= 0 && page < 3 && button >= 0 && button < 4 ? autoLoopValues[page][button] : -1;
}

CdjPagedMapping::CdjPagedMapping (CDJ2000Nexus_Device& d, control::ControlCenter& c, const PagedModel& m)
    : CdjMappingBase (c, d, sharedModel (m)), device (d), paged (m)
{
}

CdjPagedMapping::~CdjPagedMapping()
{
    detach();
}

// --- listened states -------------------------------------------------------------------------

void CdjPagedMapping::addStates (const DeckAlias& deck)
{
    addPlayerStates (deck);
    addDeckStates (deck);

    addState (deck ("AutoLoopSelectAndTrigger"), [this] (const ControlValue& v) {
        autoLoopValue = asInt (v);
        showAutoLoopLamps();
    });

    if (paged.slipTextsAndWaveform)
        addState (deck ("SlipState"), [this] (const ControlValue& v) { slipStateChanged (asInt (v)); });

    if (paged.slipTextsAndWaveform && device.isExtended())
        addState (deck ("PeakChanged"), [this] (const ControlValue&) {
            std::array<std::uint8_t, cdj2000nexus::waveformColumns> levels {};
            int length = device.waveformWidth();
            getDeckWaveformOverview (deckInstance(), levels.data(), length);
            device.setWaveform (length > 0 ? levels.data() : nullptr, true, false);
        });
}

// --- hardware events -------------------------------------------------------------------------

bool CdjPagedMapping::modelButton (char dword, int bit, bool pressed)
{
    if (dword != 'B')
        return false; // A0 and A3 do nothing

    switch (bit)
    {
        case 3: loopModeButton (pressed); return true;
        case 4:
        case 5:
        case 6:
        case 7:
            if (pressed)
            {
                lastPageUsed = autoLoopPage;
                performDeck (autoLoopSelectAndTrigger, ControlAction::setInteger,
                             ControlValue::makeInteger (autoLoopValues[autoLoopPage][bit - 4]));
            }
            return true;
        default: return false; // B27 and B28 do nothing
    }
}

// --- auto-loop pages -------------------------------------------------------------------------

void CdjPagedMapping::setPage (int page)
{
    autoLoopPage = page;
    showAutoLoopLamps();
}

void CdjPagedMapping::loopModeButton (bool pressed)
{
    if (! paged.holdForLastPage)
    {
        if (pressed)
            setPage (1 - autoLoopPage);
        return;
    }

    if (pressed)
    {
        switchedOnPress = false;

        if (autoLoopPage == 2)
            return;

        longPressDone = false;
        timers.startTimer (longPressTimer, 500);

        // Leaving page 1 happens at once, so a long press from there still reaches page 2.
        if (autoLoopPage == 1)
        {
            setPage (0);
            switchedOnPress = true;
        }
        return;
    }

    timers.stopTimer (longPressTimer);

    if (longPressDone)
        longPressDone = false;
    else if (autoLoopPage == 2)
        setPage (0);
    else if (autoLoopPage == 0 && ! switchedOnPress)
        setPage (1);
}

void CdjPagedMapping::showAutoLoopLamp (int button, bool on)
{
    autoLoopLamps[static_cast<size_t> (button)] = on;
    setAutoLoopLamp (button, on);
}

int CdjPagedMapping::buttonOnOtherPage (int value) const noexcept
{
    // A value on two other pages (4 and 5 of the CDJ-900's pages 1 and 2) is shown on the page
    // used last when that is one of them, else on the later.
    int page = -1;
    for (int p = 0; p < paged.numPages; ++p)
        if (p != autoLoopPage && std::find (autoLoopValues[p], autoLoopValues[p] + 4, value) != autoLoopValues[p] + 4
            && (page < 0 || page != lastPageUsed))
            page = p;

    if (page < 0)
        return -1;

    return static_cast<int> (std::find (autoLoopValues[page], autoLoopValues[page] + 4, value) - autoLoopValues[page]);
}

void CdjPagedMapping::showAutoLoopLamps()
{
    showPage (autoLoopPage);
    activeAutoLoopButton = blinkingAutoLoopButton = -1;

    const auto* shown = autoLoopValues[autoLoopPage];
    const auto found = std::find (shown, shown + 4, autoLoopValue);

    if (found != shown + 4)
    {
        timers.stopTimer (autoLoopBlinkTimer);
        activeAutoLoopButton = static_cast<int> (found - shown);
    }
    else
    {
        blinkingAutoLoopButton = buttonOnOtherPage (autoLoopValue);
    }

    if (blinkingAutoLoopButton >= 0 && ! timers.isTimerRunning (autoLoopBlinkTimer))
        timers.startTimer (autoLoopBlinkTimer, 90);
    else if (blinkingAutoLoopButton < 0)
        timers.stopTimer (autoLoopBlinkTimer);

    for (int b = 0; b < 4; ++b)
        showAutoLoopLamp (b, b == activeAutoLoopButton || b == blinkingAutoLoopButton || autoLoopPage == 0);
}

// --- analog controls -------------------------------------------------------------------------

// --- hot cues --------------------------------------------------------------------------------

void CdjPagedMapping::hotCueKindChanged (int index, int kind)
{
    hotCueExists[static_cast<size_t> (index)] = kind > 0;

    // In the CDJ-900's basic mode only the first three join the list; the rest only fill the
    // memory.
    if (index >= 3 && ! device.isExtended() && ! device.getModel().lineDisplay)
        return;

    storeHotCue (index, kind);
}

// --- lamps and displays ----------------------------------------------------------------------

void CdjPagedMapping::loopBlinkShown (bool on)
{
    if (activeAutoLoopButton >= 0)
        showAutoLoopLamp (activeAutoLoopButton, on);
}

void CdjPagedMapping::loopStateShown()
{
    device.setReloopLamp ((stateMask & (loopInSetBit | loopOutSetBit)) == (loopInSetBit | loopOutSetBit));
}

void CdjPagedMapping::trackLoaded (bool)
{
    refreshBrowserList();
}

bool CdjPagedMapping::hasBrowser() const
{
    return device.isExtended() || device.getModel().lineDisplay;
}

void CdjPagedMapping::showBrowserList (const std::vector<Rack::Row>& rows, int selected)
{
    std::vector<cdj2000nexus::ListRow> list;
    for (const auto& r : rows)
        list.push_back ({ r.text, r.flags, r.indent });
    if (device.getModel().lineDisplay)
        device.showLines (list, selected);
    else
        device.setMenuList (list, selected, deckInstance() == ControlAddress::currentByte ? -1 : playerIndex);
}

void CdjPagedMapping::showArtwork (const juce::Image&)
{
    // The player shows no artwork.
}

void CdjPagedMapping::trackModified()
{
    const auto instance = deckInstance();
    const auto t = cdj2000nexus::splitTime (getDeckTrackLength (instance));

    if (! paged.slipTextsAndWaveform)
    {
        device.setTimeB (t.minutes, t.seconds, t.hundredths);

        // A track on the deck shows its texts on the lines; an emptied deck gives them back to
        // the browser.
        if (device.getModel().lineDisplay)
        {
            const auto title = getDeckTrackText (instance, 2);
            if (title.isNotEmpty() || getDeckTrackLength (instance) > 0)
                showTrackTexts (title, getDeckTrackText (instance, 3), getDeckTrackText (instance, 4));
            else
                refreshBrowserList();
        }
        return;
    }

    device.setTextLine (1, getDeckTrackText (instance, 2));
    device.setTextLine (2, getDeckTrackText (instance, 3));
    device.setTextLine (3, getDeckTrackText (instance, 4));
    device.setTextLine (4, getDeckTrackText (instance, 5));
    device.setTextLine (5, getDeckTrackTempo (instance));
    device.setTimeB (t.minutes, t.seconds, t.hundredths);
}

void CdjPagedMapping::updatePlayTime()
{
    const double position = juce::jmax (0.0, getDeckPosition (deckInstance()));
    const auto t = cdj2000nexus::splitTime (position);
    device.setTimeA (t.minutes, t.seconds, t.hundredths);
    updateHotCueNeighbours (position);
}

void CdjPagedMapping::slipStateChanged (int state)
{
    if (state == 0 || state == 1)
    {
        timers.stopTimer (slipBlinkTimer);
        device.setSlipLamp (slipBlink = state == 1);
    }
    else if (state == 2 && ! timers.isTimerRunning (slipBlinkTimer))
    {
        device.setSlipLamp (slipBlink = true);
        timers.startTimer (slipBlinkTimer, 200);
    }
}

// --- timers ----------------------------------------------------------------------------------

void CdjPagedMapping::modelTimerCallback (int id)
{
    switch (id)
    {
        case playTimer: updatePlayTime(); break;
        case slipBlinkTimer: device.setSlipLamp (slipBlink = ! slipBlink); break;
        case autoLoopBlinkTimer:
            if (blinkingAutoLoopButton >= 0)
                showAutoLoopLamp (blinkingAutoLoopButton, ! autoLoopLamps[static_cast<size_t> (blinkingAutoLoopButton)]);
            break;
        case longPressTimer:
            timers.stopTimer (longPressTimer);
            longPressDone = true;
            if (autoLoopPage != 2)
                setPage (2);
            break;
        default: break;
    }
}

} // namespace velqa

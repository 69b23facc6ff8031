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

CdjMappingBase::Model sharedModel (int browserRows, bool browserWindow)
{
    return { CdjPagedMapping::numTimers,
             { playTimer, artworkTimer, loadedBlinkTimer, loadingTimer, searchRepeatTimer, searchFirstTimer, loopInBlinkTimer,
               loopOutBlinkTimer, loopBlinkTimer },
             browserRows,
             5.4,
             browserWindow };
}

constexpr std::uint8_t startBrakeTime = 111;

/** AutoLoopSelectAndTrigger values of the four buttons, per page. */
constexpr int autoLoopValues[3][4] = { { 6, 7, 8, 9 }, { 2, 3, 4, 5 }, { 4, 12, 5, 13 } };

} // namespace

int CdjPagedMapping::autoLoopValueOf (int page, int button) noexcept
{
    return page >= 0 && page < 3 && button >= 0 && button < 4 ? autoLoopValues[page][button] : -1;
}

CdjPagedMapping::CdjPagedMapping (CDJ2000Nexus_Device& d, control::ControlCenter& c, const PagedModel& m)
    : CdjMappingBase (c, d.getPath(), sharedModel (m.browserRows, m.browserWindow)), device (d), paged (m)
{
}

CdjPagedMapping::~CdjPagedMapping()
{
    detach();
}

void CdjPagedMapping::assignPlayer (int index)
{
    assignDeck (index);
}

void CdjPagedMapping::detach()
{
    releaseDeck();
}

// --- listened states -------------------------------------------------------------------------

void CdjPagedMapping::addSharedStates (const DeckAlias& deck)
{
    addState (deck ("PlayPause"), [this] (const ControlValue& v) {
        if (asBool (v))
        {
            timers.stopTimer (playBlinkTimer);
            device.setPlayLamp (true);
            device.setPlayState (1);
        }
        else
        {
            device.setPlayLamp (playBlink = false);
            timers.startTimer (playBlinkTimer, 500);
            device.setPlayState (2);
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
    addState (deck ("VinylMode"), [this] (const ControlValue& v) { device.setVinylMode (asBool (v) ? 1 : 0); });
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
        cueSet = getDeckCuePosition (deckInstance()) >= 0.0;
        if (! timers.isTimerRunning (cueBlinkTimer))
            device.setCueLamp (cueSet);
    });
    addState (deck ("LoopInSet"), [this] (const ControlValue& v) { setMaskBit (loopInSetBit, asBool (v)); });
    addState (deck ("LoopOutSet"), [this] (const ControlValue& v) { setMaskBit (loopOutSetBit, asBool (v)); });
    addState (deck ("LoopOutAdjustOnOff"), [this] (const ControlValue& v) { setMaskBit (loopOutAdjustBit, asBool (v)); });
    addState (deck ("PlayerBPM"), [this] (const ControlValue& v) { device.setTempo (asReal (v)); });
    addState (deck ("PlayerPitch"), [this] (const ControlValue& v) { device.setPitchDisplay (asReal (v)); });
}

void CdjPagedMapping::addStates (const DeckAlias& deck)
{
    addSharedStates (deck);

    addState (deck ("AutoLoopSelectAndTrigger"), [this] (const ControlValue& v) {
        autoLoopValue = asInt (v);
        showAutoLoopLamps();
    });

    for (int i = 0; i < 8; ++i)
        addState (deck (("Locator" + juce::String (i + 1) + "KindControl").toRawUTF8()),
                  [this, i] (const ControlValue& v) { hotCueKindChanged (i, asInt (v)); });

    addState (deck ("Reverse"), [this] (const ControlValue& v) { device.setReverseLamp (asBool (v)); });
    addState (deck ("LoopInAdjustOnOff"), [this] (const ControlValue& v) { setMaskBit (loopInAdjustBit, asBool (v)); });
    addState (deck ("TrackModified"), [this] (const ControlValue&) { trackModified(); });
    if (paged.slipTextsAndWaveform)
        addState (deck ("SlipState"), [this] (const ControlValue& v) { slipStateChanged (asInt (v)); });

    if (paged.slipTextsAndWaveform && device.isExtended())
        addState (deck ("PeakChanged"), [this] (const ControlValue&) {
            std::array<std::uint8_t, cdj2000nexus::waveformColumns> levels {};
            int length = device.waveformWidth();
            getDeckWaveformOverview (deckInstance(), levels.data(), length);
            device.setWaveform (length > 0 ? levels.data() : nullptr, true, false);
        });

    if (hasBrowser())
        addState ("fam(Tracker).SelectionChanged", [this] (const ControlValue&) { refreshBrowserList(); });
}

// --- hardware events -------------------------------------------------------------------------

void CdjPagedMapping::buttonChanged (char dword, int bit, bool pressed)
{
    if (! assigned())
        return;

    if (dword == 'A')
        buttonA (bit, pressed);
    else if (dword == 'B')
        buttonB (bit, pressed);
}

void CdjPagedMapping::buttonA (int bit, bool pressed)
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

void CdjPagedMapping::buttonB (int bit, bool pressed)
{
    using A = ControlAction;

    switch (bit)
    {
        case 3: loopModeButton (pressed); break;
        case 4:
        case 5:
        case 6:
        case 7:
            if (pressed)
            {
                lastPageUsed = autoLoopPage;
                performDeck (autoLoopSelectAndTrigger, A::setInteger, ControlValue::makeInteger (autoLoopValues[autoLoopPage][bit - 4]));
            }
            break;
        case 16:
            if (pressed)
                performTracker (Rack::addToPrepare, A::trigger);
            break;
        case 17:
            if (pressed && paged.slipTextsAndWaveform)
                performDeck (slipMode, A::toggleLogic);
            break;
        case 24:
            if (pressed)
                performDeck (reverse, A::toggleLogic);
            break;
        default: break; // B27 and B28 do nothing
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

void CdjPagedMapping::knobChanged (int knob, double value)
{
    if (assigned() && knob == 1)
        performDeck (startBrakeTime, ControlAction::setNormal, ControlValue::makeNormal (value));
}

void CdjPagedMapping::rotaryMoved (int difference)
{
    if (assigned())
        performTracker (Rack::browseActiveBrowsable, ControlAction::addInteger, ControlValue::makeInteger (difference));
}

void CdjPagedMapping::pitchFaderMoved (double value)
{
    // The driver hands the fader over in the deck's direction already.
    if (assigned())
        setPitchValue (value, false);
}

void CdjPagedMapping::pushCurrentState (bool, double knob1, double, double fader)
{
    pushKnobAndPitch (knob1, fader);
}

void CdjPagedMapping::pushKnobAndPitch (double knob, double fader)
{
    if (! assigned())
        return;

    knobChanged (1, knob);
    setPitchValue (fader, true);
}

void CdjPagedMapping::jogMoved (int difference, bool touched, bool moving, double speed)
{
    if (assigned())
        jog (difference, touched, moving, speed);
}

void CdjPagedMapping::touchStripChanged (bool, double)
{
    // The player has no touch strip.
}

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

void CdjPagedMapping::showLoopInLamp (bool on)
{
    device.setLoopInLamp (on);
}

void CdjPagedMapping::showLoopOutLamp (bool on)
{
    device.setLoopOutLamp (on);
}

void CdjPagedMapping::loopBlinkShown (bool on)
{
    if (activeAutoLoopButton >= 0)
        showAutoLoopLamp (activeAutoLoopButton, on);
}

void CdjPagedMapping::loopStateShown()
{
    device.setReloopLamp ((stateMask & (loopInSetBit | loopOutSetBit)) == (loopInSetBit | loopOutSetBit));
}

void CdjPagedMapping::showLoadedLamp (bool) {}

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

void CdjPagedMapping::showTempoResetLamp (bool) {}

void CdjPagedMapping::trackModified()
{
    const auto instance = deckInstance();
    const auto t = cdj2000nexus::splitTime (getDeckTrackLength (instance));

    if (! paged.slipTextsAndWaveform)
    {
        device.setTimeB (t.minutes, t.seconds, t.hundredths);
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
        case cueBlinkTimer: device.setCueLamp (cueBlink = ! cueBlink); break;
        case playBlinkTimer: device.setPlayLamp (playBlink = ! playBlink); break;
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

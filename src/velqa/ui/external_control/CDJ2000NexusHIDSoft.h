#pragma once

#include "velqa/ui/external_control/CdjMappingBase.h"

#include <array>
#include <vector>

namespace velqa
{
class CDJ2000Nexus_Device;

/** The control mapping of a CDJ-2000nexus: connects the player to one deck. Hardware events from
    the driver become control actions on the deck, the browser (Tracker family) and the sync
    tools, performed through the control centre; the deck's published states come back through
    the centre's state listener and drive the player's lamps, displays, waveform strip, track
    report and browser list through the device's setters.

    The shared machinery of the CDJ mappings is in CdjMappingBase; this class holds the
    player's tables: its buttons, its listened states, the touch strip and its loop-length
    pictures, the hot cue buttons and lamps, and the device's lamps and displays.

    Inert until assignPlayer: no listener, no timer, every handler does nothing. Everything runs
    on the message thread. Timers (ids): 0 play time and previous/next hot cue (10 ms), 1 browser
    artwork (250 ms, once), 2 cue lamp blink, 3 play lamp blink, 4 loaded lamp blink, 5 shortest
    loading blink (1000 ms, once), 6 search repeat (1 ms), 7 first search repeat (250 ms, once),
    8/9/10 loop lamp blinks, 11 auto-loop from the in point (1000 ms, once), 12 refused touch
    search blink, 13 slip lamp blink. */
class CDJ2000NexusHIDSoft final : public CdjMappingBase
{
public:
    static constexpr int numTimers = 14;

    /** The mapping acts on the centre (not owned; it must outlive the mapping). */
    CDJ2000NexusHIDSoft (CDJ2000Nexus_Device& device, control::ControlCenter& centre);
    ~CDJ2000NexusHIDSoft() override;

    // CDJ2000NexusMapping
    void touchStripChanged (bool touched, double position) override;

    // Read by tests and diagnostics.
    bool isStripMode() const noexcept { return stripMode; }
    /** Strip picture 0..8 of the loop-length mode. */
    const std::array<std::uint8_t, 400>& getStripImage (int k) const { return stripImages[static_cast<size_t> (k)]; }

    /** Loop sizes of the strip's eight zones in loop-length mode, with slip on and off. */
    static constexpr int table1[8] = { 2, 3, 4, 12, 5, 13, 6, 7 };
    static constexpr int table2[8] = { 3, 4, 5, 6, 7, 8, 9, 10 };

private:
    // CdjMappingBase
    void addStates (const DeckAlias& deck) override;
    void modelTimerCallback (int timerId) override;
    bool modelButton (char dword, int bit, bool pressed) override;
    bool hasBrowser() const override;
    void trackLoaded (bool loaded) override;
    void showBrowserList (const std::vector<vmod::TracksRackBrowsableContainer::Row>& rows, int selected) override;

    void hotCueButton (int hotCue, bool pressed);
    void hotCueModeButton (bool pressed);
    void updateHotCueLamps();
    void setStripMode (bool on);
    void showStripPicture();
    void showWaveform();
    void hotCueKindChanged (int index, int kind) override;
    void pushHotCueMarks();
    void updatePlayTime();
    void slipStateChanged (int state);
    void trackModified() override;
    void loopTurnedOn() override;

    CDJ2000Nexus_Device& device;

    bool hotCueModeHeld = false, hotCueRecordMode = false;
    bool slipBlink = false;
    bool stripLamp = false;
    int refusalBlinks = 0;
    bool touchSearchAllowed = true;
    bool stripMode = false;
    int autoLoopValue = 0;
    std::array<std::array<std::uint8_t, 400>, 9> stripImages {};
    std::array<int, 3> hotCueKinds {};
    bool slipActive = false, slipOn = false;
    bool stripTouched = false;
    int stripZone = -1;

    JUCE_DECLARE_NON_COPYABLE (CDJ2000NexusHIDSoft)
};

} // namespace velqa

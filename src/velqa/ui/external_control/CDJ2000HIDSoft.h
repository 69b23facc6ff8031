#pragma once

#include "velqa/ui/external_control/CdjMappingBase.h"

#include <array>
#include <vector>

namespace velqa
{
class CDJ2000_Device;

/** The control mapping of a CDJ-2000: connects the player to one deck. Hardware events from the
    driver become control actions on the deck and the browser; the deck's published states drive
    the player's lamps, displays, waveform strip, track report and browser list.

    The shared machinery is CdjMappingBase's; this class holds the CDJ-2000's tables. Against the
    CDJ-2000nexus: no sync, master, quantize or slip lamp and no touch-strip mode (the strip
    always searches, unless the deck may not be broken); its loop button (B6) makes a 4-beat
    loop, 8 beats when held for a second, or halves a running loop; the hot cue arrows always
    move between hot cues.

    Inert until assignPlayer. Message thread only. Timers (ids): 0 play time and previous/next
    hot cue (10 ms), 1 browser artwork (250 ms, once), 2 cue lamp blink, 3 play lamp blink,
    4 loaded lamp blink, 5 shortest loading blink (1000 ms, once), 6 search repeat (1 ms),
    7 first search repeat (250 ms, once), 8/9/10 loop lamp blinks, 11 the held loop button
    (1000 ms, once). */
class CDJ2000HIDSoft final : public CdjMappingBase
{
public:
    static constexpr int numTimers = 12;

    /** The mapping acts on the centre (not owned; it must outlive the mapping). */
    CDJ2000HIDSoft (CDJ2000_Device& device, control::ControlCenter& centre);
    ~CDJ2000HIDSoft() override;

    // CDJ2000NexusMapping
    void buttonChanged (char dword, int bit, bool pressed) override;
    void touchStripChanged (bool touched, double position) override;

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
    void hotCueKindChanged (int index, int kind) override;
    void pushHotCueMarks();
    void updatePlayTime();
    void trackModified() override;

    CDJ2000_Device& device;

    bool hotCueModeHeld = false, hotCueRecordMode = false;
    bool needleLocked = false;
    bool slipActive = false;
    /** Kinds of locators 1, 2 and 3 (0 none, 1 cue, 2 loop). */
    std::array<int, 3> hotCueKinds {};

    JUCE_DECLARE_NON_COPYABLE (CDJ2000HIDSoft)
};

} // namespace velqa

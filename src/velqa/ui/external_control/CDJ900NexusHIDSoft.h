#pragma once

#include "velqa/ui/external_control/CdjMappingBase.h"

#include <array>
#include <vector>

namespace velqa
{
class CDJ900Nexus_Device;

/** The control mapping of a CDJ-900nexus: connects the player to one deck. Hardware events from
    the driver become control actions on the deck, the browser and the sync tools; the deck's
    published states drive the player's lamps, displays, waveform strip, track report and
    browser list.

    The shared machinery is CdjMappingBase's; this class holds the CDJ-900nexus's tables: five
    auto-loop buttons (momentary fraction loops while slip is on, loop sizes otherwise) with
    their lamps, slip, sync, master and quantize, one start/brake knob and a pitch fader that
    the driver already hands over in the deck's direction.

    Inert until assignPlayer. Message thread only. Timers (ids): 0 play time and previous/next
    hot cue (10 ms), 1 browser artwork (250 ms, once), 2 cue lamp blink, 3 play lamp blink,
    4 search repeat (1 ms), 5 first search repeat (250 ms, once), 6/7/8 loop lamp blinks,
    9 slip lamp blink. */
class CDJ900NexusHIDSoft final : public CdjMappingBase
{
public:
    static constexpr int numTimers = 12;

    /** The mapping acts on the centre (not owned; it must outlive the mapping). */
    CDJ900NexusHIDSoft (CDJ900Nexus_Device& device, control::ControlCenter& centre);
    ~CDJ900NexusHIDSoft() override;

    // Read by tests and diagnostics.
    int getActiveAutoLoopButton() const noexcept { return activeAutoLoopButton; }

private:
    // CdjMappingBase
    void addStates (const DeckAlias& deck) override;
    void modelTimerCallback (int timerId) override;
    bool modelButton (char dword, int bit, bool pressed) override;
    bool hasBrowser() const override;
    void loopBlinkShown (bool on) override;
    void trackLoaded (bool loaded) override;
    void showBrowserList (const std::vector<vmod::TracksRackBrowsableContainer::Row>& rows, int selected) override;

    void autoLoopButton (int button, bool pressed);
    void showAutoLoopLamps();
    void hotCueKindChanged (int index, int kind) override;
    void pushHotCueMarks();
    void updatePlayTime();
    void slipStateChanged (int state);
    void trackModified() override;

    CDJ900Nexus_Device& device;

    bool slipBlink = false;
    bool slipActive = false, slipOn = false;
    int autoLoopValue = 0;
    int activeAutoLoopButton = -1;
    std::array<bool, 5> autoLoopLamps {};

    JUCE_DECLARE_NON_COPYABLE (CDJ900NexusHIDSoft)
};

} // namespace velqa

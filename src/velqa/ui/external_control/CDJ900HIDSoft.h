#pragma once

#include "velqa/ui/external_control/CDJ2000NexusMapping.h"
#include "velqa/ui/external_control/CdjMappingBase.h"

#include <array>
#include <vector>

namespace velqa
{
class CDJ900_Device;

/** The control mapping of a CDJ-900: connects the player to one deck. Hardware events from the
    driver become control actions on the deck and the browser; the deck's published states drive
    the player's lamps, displays, 100-column waveform strip and browser list.

    The shared machinery is CdjMappingBase's; this class holds the CDJ-900's tables: four
    auto-loop buttons on three pages chosen with the loop mode button (a short press toggles
    pages 0 and 1, a press held 500 ms goes to page 2), slip, one start/brake knob and a pitch
    fader the driver already hands over in the deck's direction.

    Inert until assignPlayer. Message thread only. Timers (ids): 0 play time and previous/next
    hot cue (10 ms), 1 cue lamp blink, 2 play lamp blink, 3 search repeat (1 ms), 4 first search
    repeat (250 ms, once), 5/6/7 loop lamp blinks, 8 auto-loop button blink (90 ms), 9 slip lamp
    blink, 10 long press of the loop mode button (500 ms, once). */
class CDJ900HIDSoft final : public CDJ2000NexusMapping, public CdjMappingBase
{
public:
    static constexpr int numTimers = 14;
    enum : int
    {
        autoLoopBlinkTimer = 8, longPressTimer = 10
    };

    /** The mapping acts on the centre (not owned; it must outlive the mapping). */
    CDJ900HIDSoft (CDJ900_Device& device, control::ControlCenter& centre);
    ~CDJ900HIDSoft() override;

    /** The AutoLoopSelectAndTrigger value of button 0..3 on page 0..2. */
    static int autoLoopValueOf (int page, int button) noexcept;

    // CDJ2000NexusMapping
    void assignPlayer (int playerIndex) override;
    void pushCurrentState (bool reverse, double knob1, double knob2, double pitchFader) override;
    void pushKnobAndPitch (double knob, double pitchFader) override;
    void detach() override;
    void buttonChanged (char dword, int bit, bool pressed) override;
    void knobChanged (int knob, double value) override;
    void rotaryMoved (int difference) override;
    void pitchFaderMoved (double value) override;
    void jogMoved (int difference, bool touched, bool moving, double speed) override;
    void touchStripChanged (bool touched, double position) override;

    // Read by tests and diagnostics.
    int getAutoLoopPage() const noexcept { return autoLoopPage; }
    int getActiveAutoLoopButton() const noexcept { return activeAutoLoopButton; }
    int getBlinkingAutoLoopButton() const noexcept { return blinkingAutoLoopButton; }
    bool getAutoLoopLamp (int button) const noexcept { return autoLoopLamps[static_cast<size_t> (button)]; }

private:
    // CdjMappingBase
    void addStates (const DeckAlias& deck) override;
    void modelTimerCallback (int timerId) override;
    bool hasBrowser() const override;
    void showLoopInLamp (bool on) override;
    void showLoopOutLamp (bool on) override;
    void loopBlinkShown (bool on) override;
    void loopStateShown() override;
    void showLoadedLamp (bool on) override;
    void trackLoaded (bool loaded) override;
    void showTempoResetLamp (bool on) override;
    void showBrowserList (const std::vector<vmod::TracksRackBrowsableContainer::Row>& rows, int selected) override;
    void showArtwork (const juce::Image& artwork) override;

    void buttonA (int bit, bool pressed);
    void buttonB (int bit, bool pressed);
    void loopModeButton (bool pressed);
    void setPage (int page);
    void showAutoLoopLamp (int button, bool on);
    void showAutoLoopLamps();
    void hotCueKindChanged (int index, int kind);
    void updatePlayTime();
    void slipStateChanged (int state);
    void trackModified();

    CDJ900_Device& device;

    bool cueBlink = false, playBlink = false, slipBlink = false;
    bool cueSet = false;
    int autoLoopPage = 0, lastPageUsed = 0;
    int autoLoopValue = 0;
    int activeAutoLoopButton = -1, blinkingAutoLoopButton = -1;
    std::array<bool, 4> autoLoopLamps {};
    bool longPressDone = false, switchedOnPress = false;

    JUCE_DECLARE_NON_COPYABLE (CDJ900HIDSoft)
};

} // namespace velqa

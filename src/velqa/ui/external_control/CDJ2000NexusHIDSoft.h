#pragma once

#include "velqa/ui/external_control/CDJ2000NexusMapping.h"
#include "velqa/ui/external_control/CdjMappingTimers.h"

#include "control/ControlAddress.h"
#include "control/ControlCenter.h"
#include "control/ControlValue.h"

#include <array>
#include <functional>
#include <map>
#include <vector>

namespace velqa
{
class CDJ2000Nexus_Device;

/** The control mapping of a CDJ-2000nexus: connects the player to one deck. Hardware events from
    the driver become control actions on the deck, the browser (Tracker family) and the sync
    tools, performed through the control centre; the deck's published states come back through
    the centre's state listener and drive the player's lamps, displays, waveform strip, track
    report and browser list through the device's setters.

    Inert until assignPlayer: no listener, no timer, every handler does nothing. Everything runs
    on the message thread. Timers (ids): 0 play time and previous/next hot cue (10 ms), 1 browser
    artwork (250 ms, once), 2 cue lamp blink, 3 play lamp blink, 4 loaded lamp blink, 5 shortest
    loading blink (1000 ms, once), 6 search repeat (1 ms), 7 first search repeat (250 ms, once),
    8/9/10 loop lamp blinks, 11 auto-loop from the in point (1000 ms, once), 12 refused touch
    search blink, 13 slip lamp blink. */
class CDJ2000NexusHIDSoft final : public CDJ2000NexusMapping, public control::StateChangeListener
{
public:
    /** The deck instance of Player A, and the Tracker and SyncTools instances. */
    static constexpr std::uint8_t firstDeckInstance = 1, trackerInstance = 1, syncToolsInstance = 1;
    static constexpr int numTimers = 14;

    /** The mapping acts on the centre (not owned; it must outlive the mapping). */
    CDJ2000NexusHIDSoft (CDJ2000Nexus_Device& device, control::ControlCenter& centre);
    ~CDJ2000NexusHIDSoft() override;

    // CDJ2000NexusMapping
    void assignPlayer (int playerIndex) override;
    void pushCurrentState (bool reverse, double knob1, double knob2, double pitchFader) override;
    void detach() override;
    void buttonChanged (char dword, int bit, bool pressed) override;
    void knobChanged (int knob, double value) override;
    void rotaryMoved (int difference) override;
    void pitchFaderMoved (double value) override;
    void jogMoved (int difference, bool touched, bool moving, double speed) override;
    void touchStripChanged (bool touched, double position) override;

    /** Stores the deck, rebuilds the state map, sets the deck's "PioneerRestrictions" and starts
        the play-time timer. */
    void setDeckAddress (const control::ControlAddress& address);
    /** Rebuilds the map of listened states for the deck and asks the centre to republish its
        outputs. */
    void rebuildMapping();

    // control::StateChangeListener
    void controlStateChanged (const control::ControlState& state) override;

    void timerCallback (int timerId);

    // Read by tests and diagnostics.
    const control::ControlAddress& getDeckAddress() const noexcept { return deckAddress; }
    int getPlayerIndex() const noexcept { return playerIndex; }
    std::int32_t getSourceId() const noexcept { return sourceId; }
    /** The address texts of the listened states. */
    std::vector<juce::String> getMappedAddresses() const;
    bool isListening() const noexcept { return listening; }
    bool isTimerRunning (int id) const { return timers.isTimerRunning (id); }
    int getPreviousHotCue() const noexcept { return previousHotCue; }
    int getNextHotCue() const noexcept { return nextHotCue; }
    bool isStripMode() const noexcept { return stripMode; }
    bool isTempoResetActive() const noexcept { return tempoResetActive; }
    const control::ControlValue::Scratch& getScratch() const noexcept { return scratch; }
    /** Strip picture 0..8 of the loop-length mode. */
    const std::array<std::uint8_t, 400>& getStripImage (int k) const { return stripImages[static_cast<size_t> (k)]; }

    static constexpr int table1[8] = { 2, 3, 4, 12, 5, 13, 6, 7 };
    static constexpr int table2[8] = { 3, 4, 5, 6, 7, 8, 9, 10 };

private:
    struct HotCue
    {
        int index;
        double time;
    };

    using Handler = std::function<void (const control::ControlValue&)>;

    bool assigned() const noexcept { return deckAddress.getSpace() == control::ControlAddress::controlSpace; }
    std::uint8_t deckInstance() const noexcept { return deckAddress.getInstance(); }
    void perform (const control::ControlAddress& address, const control::ControlAction& action);
    void performDeck (std::uint8_t control, std::int32_t kind);
    void performDeck (std::uint8_t control, std::int32_t kind, const control::ControlValue& operand);
    void performDeck (std::uint8_t control, std::int32_t kind, const control::ControlValue& operand, std::int32_t source);
    void performTracker (std::uint8_t control, std::int32_t kind, const control::ControlValue& operand = {});
    void removeListener();

    void buttonA (int bit, bool pressed);
    void buttonB (int bit, bool pressed);
    void hotCueButton (int hotCue, bool pressed);
    void hotCueModeButton (bool pressed);
    void updateHotCueLamps();
    void tempoResetPressed();
    void pitchFader (double x, bool direct);
    void search (int direction);
    void setStripMode (bool on);
    void showStripPicture();
    void showWaveform();
    void updateLoopLamps();
    void setMaskBit (int bit, bool on);
    void hotCueKindChanged (int index, int kind);
    void pushHotCueMarks();
    void sortHotCues();
    void updatePlayTime();
    void loaded (bool value);
    void refreshBrowserList();
    void slipStateChanged (int state);
    void trackModified();
    void pitchZeroChanged (bool atZero);
    void addState (const juce::String& alias, Handler handler);

    CDJ2000Nexus_Device& device;
    control::ControlCenter& centre;
    CdjMappingTimers timers;
    control::ControlAddress deckAddress;
    int playerIndex = -1;
    std::int32_t sourceId;
    bool listening = false;

    control::ControlValue::Scratch scratch;
    bool jogLatched = false;
    bool hotCueModeHeld = false, hotCueRecordMode = false;
    bool tempoResetActive = false, tempoResetRequested = false;
    bool cueBlink = false, playBlink = false, loadedBlink = false, loopInLamp = false, loopOutLamp = false, slipBlink = false;
    bool stripLamp = false;
    int refusalBlinks = 0;
    bool touchSearchAllowed = true;
    bool loadedReceived = false, loadedValue = false;
    int seekDirection = 0;
    double pitchFaderValue = 0.5;
    std::vector<HotCue> hotCues;
    int previousHotCue = -1, nextHotCue = -1;
    std::map<juce::String, Handler> addressMap;
    bool cueSet = false;
    int stateMask = 0;
    bool stripMode = false;
    int autoLoopValue = 0;
    std::array<std::array<std::uint8_t, 400>, 9> stripImages {};
    std::array<int, 3> hotCueKinds {};
    std::array<bool, 8> hotCueExists {};
    bool slipActive = false, slipOn = false;
    bool stripTouched = false;
    int stripZone = -1;
    bool loadingOn = false;

    JUCE_DECLARE_NON_COPYABLE (CDJ2000NexusHIDSoft)
};

} // namespace velqa

#pragma once

#include "velqa/ui/external_control/CDJ2000NexusMapping.h"
#include "velqa/ui/external_control/CdjMappingTimers.h"

#include "control/ControlAction.h"
#include "control/ControlAddress.h"
#include "control/ControlCenter.h"
#include "control/ControlValue.h"
#include "vmod/CollectionComponent.h"

#include <array>
#include <functional>
#include <map>
#include <vector>

namespace velqa
{
class CDJ2000Nexus_Device;

/** What every CDJ player's control mapping shares, whatever the model: the deck assignment and
    the map of listened states (alias texts with "__PLAYERID__"), the buttons every model reads
    alike, the deck states every model shows alike on its device, the performing of actions with
    the mapping's source id, the repeat of a held search button, the jog's touch latch, the
    loop-lamp state machine, the deck's hot cue list with the hot cues before and after the play
    position, the loading blink of the loaded lamp and the browser list refresh.

    A model's mapping derives from it and gives what differs: its Model (timer ids, browser rows
    and the flags of the shared buttons and states), its own buttons (modelButton), the states
    only it listens to (addStates) and the lamps and displays it shows its own way (the output
    hooks below). Inert until assignDeck: no listener, no timer, nothing performed. Message
    thread only. */
class CdjMappingBase : public CDJ2000NexusMapping, public control::StateChangeListener
{
public:
    /** The deck instance of Player A, and the Tracker and SyncTools instances. */
    static constexpr std::uint8_t firstDeckInstance = 1, trackerInstance = 1, syncToolsInstance = 1;
    /** The most search steps one tick of the repeat timer makes up for after a stall. */
    static constexpr int maximumSearchCatchUp = 50;

    /** The ids of the timers the shared machinery runs; a model numbers its timers itself. */
    struct TimerIds
    {
        int play, artwork, loadedBlink, loading, searchRepeat, searchFirst, loopInBlink, loopOutBlink, loopBlink, cueBlink, playBlink;
    };

    /** What differs between models in the shared machinery. */
    struct Model
    {
        int numTimers;
        TimerIds timers;
        /** Browser rows asked of the active browsable at each refresh. */
        int browserRows;
        /** Jog counts per unit of scratch position. */
        double jogCountsPerUnit;
        /** The browser rows are asked as a window around the selection (option 1). */
        bool browserWindow = false;

        // How the buttons every model reads alike (sharedButton) differ between models.
        /** A26 resets the tempo. */
        bool tempoResetButton = false;
        /** A21 and A22 halve and double a running loop, and move between hot cues otherwise. */
        bool loopArrowsResize = false;
        /** B17 turns slip on and off. */
        bool slipButton = false;
        /** B18 syncs with the master, B19 makes the deck master, B20 turns quantize on and off. */
        bool syncButtons = false;
        /** The reverse lever (B24) reverses while it is held; otherwise each push toggles. */
        bool reverseHeld = false;

        // How the analog controls differ.
        /** Knob 1 sets the brake time and knob 2 the start time, and the deck choice hands over
            the reverse lever too; otherwise knob 1 sets both times. */
        bool twoKnobs = false;
        /** The fader reports 0 at its top while the deck's pitch grows upward; otherwise the
            driver hands it over in the deck's direction already. */
        bool faderFromTop = false;

        // How the deck states every model shows (addPlayerStates, addDeckStates) differ.
        /** The play state (1 playing, 2 paused, 3 cueing) goes to the device. */
        bool playStateShown = true;
        /** The cue point's position goes to the waveform strip. */
        bool cueMarkShown = true;
        /** The vinyl mode goes to the device as its level (0..2), not only on or off. */
        bool vinylModeLevels = false;
        /** The loaded lamp follows the deck's Loading and Loaded states. */
        bool loadedLamp = false;
    };

    ~CdjMappingBase() override;

    // CDJ2000NexusMapping: what every model does with the player's controls.
    void assignPlayer (int playerIndex) override;
    void detach() override;
    void pushCurrentState (bool reverse, double knob1, double knob2, double pitchFader) override;
    void pushKnobAndPitch (double knob, double pitchFader) override;
    void buttonChanged (char dword, int bit, bool pressed) override;
    void knobChanged (int knob, double value) override;
    void rotaryMoved (int difference) override;
    void pitchFaderMoved (double value) override;
    void jogMoved (int difference, bool touched, bool moving, double speed) override;
    /** Players without a touch strip ignore it. */
    void touchStripChanged (bool /*touched*/, double /*position*/) override {}

    /** Stores the deck, rebuilds the state map, sets the deck's "PioneerRestrictions" and starts
        the play-time timer. */
    void setDeckAddress (const control::ControlAddress& address);
    /** Rebuilds the map of listened states for the deck and asks the centre to republish its
        outputs. */
    void rebuildMapping();

    // control::StateChangeListener
    void controlStateChanged (const control::ControlState& state) override;

    /** Runs timer id: the shared timers here, the model's through modelTimerCallback. */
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
    bool isTempoResetActive() const noexcept { return tempoResetActive; }
    const control::ControlValue::Scratch& getScratch() const noexcept { return scratch; }

protected:
    /** The mapping acts on the centre and shows on the device (neither owned; both must outlive
        the mapping); its source id is the hash of the device's path. */
    CdjMappingBase (control::ControlCenter& centre, CDJ2000Nexus_Device& device, const Model& model);

    // Player family controls.
    enum : std::uint8_t
    {
        playPause = 1, cue = 3, loopIn = 8, loopOut = 9, reloopOnOff = 11, loopHalve = 14, loopDouble = 15,
        autoLoopSelect = 16, autoLoopSelectAndTrigger = 18, autoLoopFromInPoint = 19, setMaster = 33,
        syncWithMaster = 34, pitchValue = 37, pitchRange = 38, pitchMode = 39, smartSeek = 49,
        activeLocatorSelect = 53, activeLocatorControl = 54, activeLocatorClear = 55,
        activeLocatorSelectAndSeek = 56, locator1Control = 57, locator1Clear = 65, reverse = 73, vinylMode = 74,
        comboJog = 77, timeDisplayMode = 88, slipMode = 89, needleSearch = 90, startTime = 109, brakeTime = 110,
        startBrakeTime = 111, pioneerRestrictions = 112
    };

    /** SyncTools control. */
    static constexpr std::uint8_t quantizeOnOff = 3;

    // Bits of the loop state mask.
    enum : int
    {
        loopInSetBit = 1, loopOutSetBit = 2, loopOnBit = 4, loopInAdjustBit = 8, loopOutAdjustBit = 16, playingBit = 32
    };

    using Handler = std::function<void (const control::ControlValue&)>;
    /** The alias text of a deck state by its name, with the player part filled in. */
    using DeckAlias = std::function<juce::String (const char* name)>;

    struct HotCue
    {
        int index;
        double time;
    };

    // Reading published values whatever their kind.
    static int asInt (const control::ControlValue& v);
    static bool asBool (const control::ControlValue& v);
    static double asReal (const control::ControlValue& v);

    // --- the model's part -----------------------------------------------------------------------

    /** Adds the model's listened states with addState; deck names its deck states. */
    virtual void addStates (const DeckAlias& deck) = 0;
    /** A timer the shared machinery does not run (the play timer among them). */
    virtual void modelTimerCallback (int timerId) = 0;
    /** A button only this model has, or one it reads its own way: true when it was handled,
        false to leave it to sharedButton. Called only while a deck is assigned. */
    virtual bool modelButton (char /*dword*/, int /*bit*/, bool /*pressed*/) { return false; }
    /** The device shows a browser list and artwork. */
    virtual bool hasBrowser() const = 0;
    // The device's lamps and displays; where a model shows them its own way it overrides.
    virtual void showLoopInLamp (bool on);
    virtual void showLoopOutLamp (bool on);
    /** A hot cue's kind changed (0 none); index 0..7. */
    virtual void hotCueKindChanged (int /*index*/, int /*kind*/) {}
    /** The deck's track changed: texts, tempo and length. */
    virtual void trackModified() {}
    /** A loop started playing while none did. */
    virtual void loopTurnedOn() {}
    /** The running loop's blink showed both loop lamps in this phase. */
    virtual void loopBlinkShown (bool /*on*/) {}
    /** After the loop lamps changed: the reloop lamp and the loop on the waveform strip, from
        stateMask. */
    virtual void loopStateShown();
    virtual void showLoadedLamp (bool on);
    /** The deck's loaded state, once the loading blink has run its shortest time. */
    virtual void trackLoaded (bool loaded) = 0;
    virtual void showTempoResetLamp (bool on);
    virtual void showBrowserList (const std::vector<vmod::TracksRackBrowsableContainer::Row>& rows, int selected) = 0;
    virtual void showArtwork (const juce::Image& artwork);

    // --- the shared machinery -------------------------------------------------------------------

    bool assigned() const noexcept { return deckAddress.getSpace() == control::ControlAddress::controlSpace; }
    std::uint8_t deckInstance() const noexcept { return deckAddress.getInstance(); }

    /** The browser's visible rows on the device (and its artwork soon after), when it has a
        browser. */
    void refreshBrowserList();
    /** Claims player slot 0..3 for this mapping and takes the deck of that player. */
    void assignDeck (int playerIndex);
    /** Stops acting: no listener, no timer, "PioneerRestrictions" off, the slot given back. */
    void releaseDeck();
    /** The deck states every model shows alike on its device: play and cue lamps (and the play
        state), loop set points, pitch range and mode, vinyl and time modes, tempo and pitch. */
    void addPlayerStates (const DeckAlias& deck);
    /** The further states of the models with hot cue lists and track texts: the hot cue
        kinds, reverse, loop in adjust, track changes and, as the Model says, the pitch at zero,
        loading, the sync lamps and the browser's selection. */
    void addDeckStates (const DeckAlias& deck);

    /** A button of the report (dword 'A' or 'B', bit 0..31): the model's own first, then the
        shared ones; nothing while no deck is assigned. */
    void handleButton (char dword, int bit, bool pressed);
    /** The buttons every model reads alike, as the Model's flags say; false for any other. */
    bool sharedButton (char dword, int bit, bool pressed);

    /** Listens to the state of the alias text; a text the centre does not know is left out. */
    void addState (const juce::String& alias, Handler handler);

    /** Actions without an operand carry source 0; with an operand, the mapping's source id. */
    void perform (const control::ControlAddress& address, const control::ControlAction& action);
    void performDeck (std::uint8_t control, std::int32_t kind);
    void performDeck (std::uint8_t control, std::int32_t kind, const control::ControlValue& operand);
    void performDeck (std::uint8_t control, std::int32_t kind, const control::ControlValue& operand, std::int32_t source);
    void performTracker (std::uint8_t control, std::int32_t kind, const control::ControlValue& operand = {});

    /** A search button pressed (direction -1 or +1): one step now, one after 250 ms, then one
        per millisecond until stopSearch (at most maximumSearchCatchUp at one tick of the
        repeat timer, whose ticks come as often as the message loop allows). */
    void startSearch (int direction);
    void stopSearch();

    /** The jog turned: the latch rule picks pitch bend or scratch, and the Scratch value goes
        to the deck's jog control. */
    void jog (int difference, bool touched, bool moving, double speed);

    /** The pitch value from the fader (0..1, already in the deck's direction): set directly or
        with take-over, unless the tempo reset holds the pitch at zero. */
    void setPitchValue (double value, bool direct);
    void tempoResetPressed();
    void pitchZeroChanged (bool atZero);

    /** Sets or clears a bit of the loop state mask and shows the loop lamps. */
    void setMaskBit (int bit, bool on);
    void updateLoopLamps();

    /** Keeps the hot cue list in time order; false when only a known hot cue's time changed. */
    bool storeHotCue (int index, int kind);
    /** The hot cues before and after the position; -1 for none. */
    void updateHotCueNeighbours (double position);

    void loadingChanged (bool on);
    void loaded (bool value);

    control::ControlCenter& centre;
    CDJ2000Nexus_Device& cdjDevice;
    const Model model;
    CdjMappingTimers timers;
    control::ControlAddress deckAddress;
    int playerIndex = -1;
    std::int32_t sourceId;
    bool listening = false;
    std::map<juce::String, Handler> addressMap;

    control::ControlValue::Scratch scratch;
    bool jogLatched = false;
    bool tempoResetActive = false, tempoResetRequested = false;
    double pitchFaderValue = 0.5;
    int seekDirection = 0;
    double lastSearchStep = 0;
    int stateMask = 0;
    bool loopInLamp = false, loopOutLamp = false;
    bool cueBlink = false, playBlink = false, cueSet = false;
    bool loadedBlink = false, loadedReceived = false, loadedValue = false, loadingOn = false;
    std::vector<HotCue> hotCues;
    std::array<bool, 8> hotCueExists {};
    int previousHotCue = -1, nextHotCue = -1;

private:
    void removeListener();

    JUCE_DECLARE_NON_COPYABLE (CdjMappingBase)
};

} // namespace velqa

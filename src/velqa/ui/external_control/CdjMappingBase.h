#pragma once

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

/** What every CDJ player's control mapping shares, whatever the model: the deck assignment and
    the map of listened states (alias texts with "__PLAYERID__"), the performing of actions with
    the mapping's source id, the repeat of a held search button, the jog's touch latch, the
    loop-lamp state machine, the deck's hot cue list with the hot cues before and after the play
    position, the loading blink of the loaded lamp and the browser list refresh.

    A model's mapping derives from it and gives its own tables: which states it listens to
    (addStates), what its buttons do, its timer ids, its browser row count and the lamps and
    displays of its device (the output hooks below). Inert until assignDeck: no listener, no
    timer, nothing performed. Message thread only. */
class CdjMappingBase : public control::StateChangeListener
{
public:
    /** The deck instance of Player A, and the Tracker and SyncTools instances. */
    static constexpr std::uint8_t firstDeckInstance = 1, trackerInstance = 1, syncToolsInstance = 1;

    /** The ids of the timers the shared machinery runs; a model numbers its timers itself. */
    struct TimerIds
    {
        int play, artwork, loadedBlink, loading, searchRepeat, searchFirst, loopInBlink, loopOutBlink, loopBlink;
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
    };

    ~CdjMappingBase() override;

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
    /** The mapping acts on the centre (not owned; it must outlive the mapping); its source id is
        the hash of the player's device path. */
    CdjMappingBase (control::ControlCenter& centre, const juce::String& devicePath, const Model& model);

    // Player family controls.
    enum : std::uint8_t
    {
        playPause = 1, cue = 3, loopIn = 8, loopOut = 9, reloopOnOff = 11, loopHalve = 14, loopDouble = 15,
        autoLoopSelect = 16, autoLoopSelectAndTrigger = 18, autoLoopFromInPoint = 19, setMaster = 33,
        syncWithMaster = 34, pitchValue = 37, pitchRange = 38, pitchMode = 39, smartSeek = 49,
        activeLocatorSelect = 53, activeLocatorControl = 54, activeLocatorClear = 55,
        activeLocatorSelectAndSeek = 56, locator1Control = 57, locator1Clear = 65, reverse = 73, vinylMode = 74,
        comboJog = 77, timeDisplayMode = 88, slipMode = 89, needleSearch = 90, startTime = 109, brakeTime = 110,
        pioneerRestrictions = 112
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
    /** The device shows a browser list and artwork. */
    virtual bool hasBrowser() const = 0;
    virtual void showLoopInLamp (bool on) = 0;
    virtual void showLoopOutLamp (bool on) = 0;
    /** The running loop's blink showed both loop lamps in this phase. */
    virtual void loopBlinkShown (bool /*on*/) {}
    /** After the loop lamps changed: the model's reloop lamp and loop display from stateMask. */
    virtual void loopStateShown() = 0;
    virtual void showLoadedLamp (bool on) = 0;
    /** The deck's loaded state, once the loading blink has run its shortest time. */
    virtual void trackLoaded (bool loaded) = 0;
    virtual void showTempoResetLamp (bool on) = 0;
    virtual void showBrowserList (const std::vector<vmod::TracksRackBrowsableContainer::Row>& rows, int selected) = 0;
    virtual void showArtwork (const juce::Image& artwork) = 0;

    // --- the shared machinery -------------------------------------------------------------------

    bool assigned() const noexcept { return deckAddress.getSpace() == control::ControlAddress::controlSpace; }
    std::uint8_t deckInstance() const noexcept { return deckAddress.getInstance(); }

    /** Claims player slot 0..3 for this mapping and takes the deck of that player. */
    void assignDeck (int playerIndex);
    /** Stops acting: no listener, no timer, "PioneerRestrictions" off, the slot given back. */
    void releaseDeck();
    /** Listens to the state of the alias text; a text the centre does not know is left out. */
    void addState (const juce::String& alias, Handler handler);

    /** Actions without an operand carry source 0; with an operand, the mapping's source id. */
    void perform (const control::ControlAddress& address, const control::ControlAction& action);
    void performDeck (std::uint8_t control, std::int32_t kind);
    void performDeck (std::uint8_t control, std::int32_t kind, const control::ControlValue& operand);
    void performDeck (std::uint8_t control, std::int32_t kind, const control::ControlValue& operand, std::int32_t source);
    void performTracker (std::uint8_t control, std::int32_t kind, const control::ControlValue& operand = {});

    /** A search button pressed (direction -1 or +1): one step now, one after 250 ms, then one
        per repeat tick until stopSearch. */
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
    void refreshBrowserList();

    control::ControlCenter& centre;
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
    int stateMask = 0;
    bool loopInLamp = false, loopOutLamp = false;
    bool loadedBlink = false, loadedReceived = false, loadedValue = false, loadingOn = false;
    std::vector<HotCue> hotCues;
    std::array<bool, 8> hotCueExists {};
    int previousHotCue = -1, nextHotCue = -1;

private:
    void removeListener();

    JUCE_DECLARE_NON_COPYABLE (CdjMappingBase)
};

} // namespace velqa

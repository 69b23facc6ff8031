#pragma once

#include "control/ControlCenter.h"
#include "maquillage/LayoutManager.h"
#include "maquillage/StylableImageButtonComponent.h"
#include "settings/PropertyValue.h"
#include "settings/SettingsListener.h"
#include "tracks-db/AutoPlaylistController.h"
#include "tracks/ReferenceKey.h"
#include "velqa/core/audio/BeatDevice.h"
#include "velqa/engine/player/Device.h"
#include "velqa/engine/player/JogSource.h"
#include "velqa/engine/player/PlayerListener.h"
#include "velqa/engine/player/TempoTapper.h"
#include "velqa/engine/player/ui/BeatGridController.h"
#include "velqa/ui/player/DeckBlinkers.h"
#include "velqa/ui/player/JogMailbox.h"
#include "velqa/ui/player/VelqarController.h"
#include "velqa/ui/widgets/VelqaButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>

namespace velqa
{

class AutoLoopDisplay;
class BeatGridLayerBase;
class FocusComponent;
class InfoDisplay;
class PeakView;
class PitchDisplay;
class PitchSlider;
class Player;
class PlayerBeatGridDeck;
class PlayerDropZone;
class PlayerSkin;
class SeekLengthSlider;
class SyncMeter;
class TempoEditor;
class TimeDisplay;
class WaveformView;

/** The on-screen deck: one per deck A to D, and the control device of the Player family for
    its deck (instance 1 to 4). Controllers, the keyboard, skins and the tablet remote address a
    deck's functions by its 165 control ids: every control acts on the deck and every change of
    the deck is reported back through them, while the deck's widgets show the same state.

    The widgets come from the deck skin given at construction and are registered with the skin
    layout manager under the deck's element ids ("playPauseSlotA", "locator1-A", ...). A deck
    view made without a skin has no widgets: it still takes every action and reports every state.

    Message thread, but for the jog source, which the deck engine reads on the audio thread. Not
    copyable. */
class PlayerComponent : public juce::Component,
                        public Device,
                        public JogSource,
                        public VelqaButtonListener,
                        public juce::Slider::Listener,
                        public PlayerListener,
                        public juce::MultiTimer,
                        public juce::Button::Listener,
                        public juce::ChangeListener,
                        public settings::SettingsListener,
                        public maquillage::LayoutManagerListener,
                        public maquillage::StylableImageButtonComponent::Listener,
                        public TempoTapperListener,
                        public tracks_db::AutoPlaylistControllerListener,
                        public control::ControlCenter::TakeOverListener,
                        public BeatDeviceListener,
                        public BeatGridControllerListener,
                        public tracks::ReferenceKeyListener
{
public:
    static constexpr std::uint8_t playerFamily = 1;
    static constexpr int numControls = 165;
    static constexpr int numLocators = 8;
    /** Colour id of the deck's layout element ("playerA") that takes the deck colour. */
    static constexpr int deckElementColourId = 0x1001c00;

    enum ControlId : std::uint8_t
    {
        playPause = 1,
        playPauseNoTorque = 2,
        cue = 3,
        cuePlay = 4,
        setCue = 5,
        hybridCue = 6,
        hybridPlayPause = 7,
        loopIn = 8,
        loopOut = 9,
        loopOnOff = 10,
        reloopOnOff = 11,
        loopInAdjustOnOffInput = 12,
        loopOutAdjustOnOffInput = 13,
        loopHalve = 14,
        loopDouble = 15,
        autoLoopSelect = 16,
        autoLoopTrigger = 17,
        autoLoopSelectAndTrigger = 18,
        autoLoopSelectAndTriggerFromInPoint = 19,
        firstAutoLoopBeatControl = 20, // 20 to 32: the thirteen sizes
        lastAutoLoopBeatControl = 32,
        setMaster = 33,
        syncWithMaster = 34,
        matchBpmWithMaster = 35,
        matchKeyWithMaster = 36,
        pitchValue = 37,
        pitchRange = 38,
        pitchMode = 39,
        bendUp = 40,
        bendDown = 41,
        finePitchStepUp = 42,
        finePitchStepDown = 43,
        pitchStepUp = 44,
        pitchStepDown = 45,
        coarsePitchStepUp = 46,
        coarsePitchStepDown = 47,
        keySemitones = 48,
        smartSeek = 49,
        smartSeekLength = 50,
        smartSeekLengthSelectAndTriggerForward = 51,
        smartSeekLengthSelectAndTriggerBackward = 52,
        activeLocatorSelect = 53,
        activeLocatorControl = 54,
        activeLocatorClear = 55,
        activeLocatorSelectAndSeekControl = 56,
        firstLocatorControl = 57, // 57 to 64
        firstLocatorClear = 65,   // 65 to 72
        reverse = 73,
        vinylMode = 74,
        scratchJog = 75,
        cdJog = 76,
        comboJog = 77,
        pitchBendJog = 78,
        pitchBend = 79,
        tapTempo = 80,
        confirmTappedTempo = 81,
        discardTappedTempo = 82,
        absoluteModeTrigger = 83,
        relativeModeTrigger = 84,
        flexibleModeTrigger = 85,
        displayZoom = 86,
        displayMode = 87,
        timeDisplayMode = 88,
        slipMode = 89,
        needleSearch = 90,
        emptyPlayer = 91,
        beatGridEditOnOff = 92,
        beatGridDefineDownBeat = 93,
        beatGridShrinkExpand = 96,
        beatGridMove = 101,
        beatGridClearAnalyze = 104,
        reloadAsCloneOfMaster = 105,
        showABLocators = 106,
        showCDLocators = 107,
        sideDisplayMode = 108,
        startTime = 109,
        brakeTime = 110,
        startBrakeTime = 111,
        pioneerRestrictions = 112,
        trackFriendlyName = 113,
        trackArtist = 114,
        trackTitle = 115,
        trackElapsedTime = 116,
        trackRemainingTime = 117,
        trackDurationTime = 118,
        trackKey = 119,
        playerBpm = 120,
        playerPitch = 121,
        playerPositionInMs = 122,
        cueStateOutput = 123,
        cueDisplayOutput = 124,
        pitchZeroOutput = 125,
        keyLockOutput = 126,
        relevantKeyOutput = 127,
        absoluteMode = 128,
        relativeMode = 129,
        flexibleMode = 130,
        loading = 131,
        loaded = 132,
        isActivePlayer = 133,
        tapTempoState = 134,
        tapTempoBlink = 135,
        slipState = 136,
        endOfTrackAlarm = 137,
        beatFlash = 138,
        invertedPitchValue = 139,
        activeLocatorKindControl = 140,
        firstLocatorKindControl = 141, // 141 to 148
        loopInAdjustOnOff = 149,
        loopOutAdjustOnOff = 150,
        loopInSet = 151,
        loopOutSet = 152,
        matchBpmWithMasterFeedback = 153,
        matchKeyWithMasterFeedback = 154,
        isMaster = 155,
        delayWithMaster = 156,
        isCompatibleWithMasterKey = 157,
        resultantKey = 158,
        artworkChangedTrigger = 159,
        peakChanged = 160,
        trackModifiedTrigger = 161,
        safelyBreakable = 162,
        targetFxOnOff = 163,
        targetFxAmount = 164,
        targetFxDepth = 165
    };

    /** The timers of the feedback pulses. */
    enum TimerId
    {
        tapBlinkTimer = 6,
        beatFlashTimer = 7,
        syncPulseTimer = 8,
        matchBpmPulseTimer = 9,
        matchKeyPulseTimer = 10
    };

    /** A deck view without widgets. The deck controller is not owned; the instance is the
        deck's (1 for deck A). */
    PlayerComponent (Player& player, std::uint8_t instance);
    /** A deck view with the skin's widgets, registered with the program's skin layout manager
        under the deck's element ids. The skin is used during construction only. */
    PlayerComponent (Player& player, std::uint8_t instance, juce::Colour deckColour, const juce::String& name, PlayerSkin& skin);
    ~PlayerComponent() override;

    Player& getPlayer() const noexcept { return player; }
    /** "A" to "D". */
    const juce::String& getDeckLetter() const noexcept { return letter; }
    /** 1, 2, 4 or 8. */
    std::uint8_t getDeckCode() const noexcept { return code; }
    juce::Colour getDeckColour() const noexcept { return deckColour; }

    /** Whether this deck is the session's active deck (the IsActivePlayer output). */
    bool isActiveDeck() const;

    //==============================================================================
    // Life on the desk.

    /** Gives the deck's layout element its colour, refreshes the loop section and has the deck
        replay its state to the view, so that widgets and outputs start in step. */
    void start();
    /** Listens to the deck processor the deck is attached to now (once), leaving the one it
        listened to before; the view leaves it again when it goes. */
    void listenToDeckProcessor();
    /** The deck processor whose notifications the view hears; null for none. */
    PlayerAudioProcessor* getListenedDeckProcessor() const noexcept { return attachedEngine; }
    /** Turns every output off. */
    void stop();
    bool isStarted() const noexcept { return started; }
    /** Focus state 0 not current, 1 current, 2 current while the desk holds the keyboard. */
    void setFocusState (bool current, bool keyboard);
    int getFocusState() const noexcept { return focusState; }
    /** The layout component "player" + letter; null without one. */
    maquillage::LayoutComponent* findDeckElement() const;

    /** The element ids the deck registers its widgets under, in registration order. */
    static juce::StringArray getElementIds (const juce::String& letter);
    /** The names of the deck's own settings, by deck code: "scalePlayerA", "scrollModePlayerA",
        "pitchModePlayerA", "pitchRangePlayerAv2", "Start Time A", "Brake Time A". */
    struct SettingNames
    {
        juce::String scale, scrollMode, pitchMode, pitchRange, startTime, brakeTime;
    };
    static SettingNames getSettingNames (std::uint8_t code);

    //==============================================================================
    // Control states.

    /** Publishes a state of one of the deck's controls, also under the current deck ("[@]")
        while this deck is the active deck. */
    void publishControl (std::uint8_t control, const control::ControlValue& value) const;
    /** The texts 113 to 119: a non-empty text equal to the one published last is not published
        again; other ids are ignored. */
    void publishText (std::uint8_t control, const juce::String& text);
    /** Every state-bearing control to the zero of its kind (the pitch to its centre). */
    void resetOutputs();
    /** Every output read and published again. */
    void republishOutputs();

    /** The time of a track position for the controllers' displays: "01:23:456". */
    static juce::String trackTimeText (double ms);
    /** A start or brake time (ms) as a control value and back: 0 ms is 0, 6000 ms is 1. */
    static double timeToControlValue (double ms);
    static double controlValueToTime (double value);

    //==============================================================================
    // Parts.

    VelqarController& getVelqarController() noexcept { return velqar; }
    DeckBlinkers& getBlinkers() noexcept { return blinkers; }
    /** The deck's jog mailboxes: ScratchJog, CdJog, ComboJog, PitchBendJog. */
    JogMailboxes& getJogMailboxes() noexcept { return jogMailboxes; }
    int getActiveLocator() const noexcept { return activeLocator; }

    /** The widgets; null in a deck view made without a skin. */
    /** The beat-grid layers that follow this deck's controller: the overview's and the beat
        matcher lane's. */
    std::vector<BeatGridLayerBase*> beatGridLayers();

    struct Widgets
    {
        std::unique_ptr<VelqaButton> playPause, cue, cuePlay, flexible, relative, absolute, vinyl, zoomIn, zoomOut, zoomReset,
            scrollMode, pitchMode, bendUp, bendDown, loop, loopIn, loopOut, shrink, extend, seekBack, seekForward;
        std::unique_ptr<InfoDisplay> info;
        std::unique_ptr<TimeDisplay> time;
        std::unique_ptr<PitchDisplay> pitchDisplay;
        std::unique_ptr<PitchSlider> pitchSlider;
        std::unique_ptr<TempoEditor> tempo;
        std::unique_ptr<SyncMeter> syncMeter;
        std::unique_ptr<AutoLoopDisplay> autoLoop;
        std::unique_ptr<SeekLengthSlider> seekLength;
        std::array<std::unique_ptr<LocatorButton>, numLocators> locators;
        std::array<std::unique_ptr<VelqaButton>, numLocators> delocators;
        std::unique_ptr<PeakView> peakView;
        std::unique_ptr<WaveformView> waveform;
        std::unique_ptr<PlayerDropZone> dropZone;
        // The whole deck panel takes drops too, where the skin places the waveform elsewhere:
        // a zone that wraps an empty view, lying over the panel (it lets the mouse through
        // unless a drag runs). The view goes after the zone that holds it.
        std::unique_ptr<juce::Component> panelDropView;
        std::unique_ptr<PlayerDropZone> panelDropZone;
        std::unique_ptr<PlayerBeatGridDeck> beatGridDeck;
        std::unique_ptr<BeatGridController> beatGrid;
        std::unique_ptr<FocusComponent> focus;

        Widgets();
        ~Widgets();
    };
    const Widgets& getWidgets() const noexcept { return widgets; }

    /** The cue press and release of the deck's Cue control, and its CuePlay. */
    void cuePressed (bool down);
    void cuePlayTriggered();
    /** The deck that ReloadAsCloneOfMaster clones: in two-deck mode deck B for deck A and deck A
        for the others; in four-deck mode the master deck, else A for B and B for A. Never this
        deck, and none while this deck's engine holds its lock flag. */
    Player* findCloneSource() const;
    /** Loads another deck's track as its clone (the deck's clone handler). */
    void cloneFrom (Player* source);
    /** The channels the timecode input reports (-1: no timecode input); decks A and B show
        their small play buttons by it. */
    void setTimecodeChannels (int channels);

    /** A control's direction in the deck's table (0 outside 1 to 165). */
    static std::int32_t getRowDirection (int id) noexcept;

    //==============================================================================
    /** The first pending jog event, as the engine's record. Audio thread. */
    bool pullJogRecord (PlayerAudioProcessor::JogRecord& record) noexcept ZINDO_REALTIME override;

    int getNumControls() const override { return numControls; }
    bool getControlDescription (int index, control::ControlDescription& description) const override;
    bool performAction (const control::ControlCommand& command, const control::Modifiers& modifierState) override;

    // PlayerListener
    void trackChanged (Player*) override;
    void positionChanged (Player*, double positionMs) override;
    void directionChanged (Player*, bool forward) override;
    void playbackStateChanged (Player*, int state, bool hasMedia) override;
    void pitchChanged (Player*, double pitchValue, double speedRatio, bool atZero) override;
    void keyChanged (Player*, int key, bool exact) override;
    void pitchModeChanged (Player*, int mode) override;
    void pitchRangeChanged (Player*, int rangeIndex) override;
    void vinylModeChanged (Player*, int mode) override;
    void cueStateChanged (Player*, int state) override;
    void cuePointChanged (Player*, double positionMs, bool valid) override;
    void cueLoopChanged (Player*, int locator, tracks::CueLoop cueLoop, bool exists) override;
    void loopActivated (Player*) override;
    void loopDeactivated (Player*) override;
    void activeLoopChanged (Player*, Loop loop) override;
    void bpmChanged (Player*, double bpm) override;
    void bendStateChanged (Player*, bool up, bool down) override;
    void pitchStateChanged (Player*, bool stepUp, bool stepDown, bool reset) override;
    void endOfTrackAlarmChanged (Player*, bool on) override;
    void beatFlashChanged (Player*, bool on) override;
    void trackModified (Player*) override;
    void externallyControlledChanged (Player*, bool on) override;
    void externalControlModesChanged (Player*, int mode, bool outOfSync, bool withPositionTracking) override;
    void keylockChanged (Player*, bool on) override;
    void smartSeekLengthChanged (Player*, int index) override;
    void smartSeekStateChanged (Player*, bool backward, bool forward) override;
    void loadingStateChanged (Player*, bool isLoading, bool hasMedia) override;
    void slipStateChanged (Player*, bool slipMode, bool slipRunning) override;
    void waitQuantizeChanged (Player*, bool waiting) override;
    void loopAdjustModeChanged (Player*, int mode) override;
    void cloneRequested (Player*, Player* source) override;
    void artworkChanged (Player*) override;
    void peaksChanged (Player*) override;
    void safelyBreakableChanged (Player*, bool breakable) override;

    // Widgets
    void buttonClicked (juce::Button* button) override;
    void velqaButtonValueChanged (VelqaButton& button) override;
    void sliderValueChanged (juce::Slider* slider) override;
    void sliderDragStarted (juce::Slider* slider) override;
    void sliderDragEnded (juce::Slider* slider) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void imageButtonSelectionChanged (maquillage::StylableImageButtonComponent* selector) override;

    // Settings, layout, tapper, take-over, master, clock, reference key
    void settingChanged (settings::SettingsManager* store, int key) override;
    void layoutLoaded() override;
    void layoutAboutToLoad() override;
    void tempoValidated (TempoTapper*, double bpm) override;
    void tapperReset (TempoTapper*) override;
    void tapCounted (TempoTapper*) override;
    void tapBeat (TempoTapper*) override;
    void tapError (TempoTapper*) override;
    void tempoValidating (TempoTapper*) override;
    void tempoAccepted (TempoTapper*) override;
    void tempoDiscarded (TempoTapper*) override;
    void takeOverStateChanged (const control::ControlAddress& address, const control::ControlValue& requested,
                               const control::ControlValue& current) override;
    /** The automatic player started or stopped: the deck's element shows it anew. */
    void activeChanged (tracks_db::AutoPlaylistController*, bool running) override;
    void masterChanged (BeatDevice*, bool isMaster) override;
    void syncChanged (BeatDevice*, bool linked) override;
    void beatGridEditorShown (BeatGridController*, bool visible) override;
    void referenceKeyChanged (tracks::ReferenceKey*, const juce::String& key) override;

    void timerCallback (int timerId) override;

protected:
    bool getControlValue (std::uint8_t control, control::ControlValue& value) const override;
    bool describeControl (const control::ControlAddress& address, control::ControlDescription& description) const override;

private:
    void build (PlayerSkin& skin);
    void registerElements();
    void attachToEngine();
    void detachFromEngine();

    bool isOwnAddress (const control::ControlAddress& address) const noexcept;
    bool hasExternalControl() const;
    /** The action goes nowhere: deck C or D while four-deck mode has it switched off. */
    bool isGatedOff() const;
    bool isLocked() const;
    bool isPlayingUnlocked() const;
    void setCueIndication (bool on);

    // The settings the deck view reads and writes by name in the store its deck follows.
    settings::SettingsManager* getStore() const;
    int findSettingKey (const juce::String& name) const;
    settings::PropertyValue readSetting (const juce::String& name) const;
    void writeSetting (const juce::String& name, const settings::PropertyValue& value);
    bool readBoolSetting (int key) const;
    bool isFourDeckMode() const;
    bool isSyncLinkOn() const;

    // Actions
    bool performPlayPause (const control::ControlCommand& command, bool noTorque);
    bool performAutoLoopSizes (int id, const control::ControlCommand& command);
    bool performPitch (int id, const control::ControlCommand& command);
    bool performLocators (int id, const control::ControlCommand& command);
    bool performOther (int id, const control::ControlCommand& command);
    void performSyncWithMaster (bool on);
    void matchKeyWithMasterDeck();
    void reloadAsCloneOfMasterDeck();
    void selectLocator (int step);
    void selectAndSeekLocator (int index);
    void pressActiveLocator (int locator, bool down);
    void pitchStep (bool up, int size, bool on);
    void stepBeatGrid (int command, int count);
    void postClickToFirstChild (const juce::String& elementId);
    void targetFxAction (int fxControl, const control::ControlAction& action, const control::Modifiers& modifiers);
    control::ControlValue readTargetFx (int fxControl) const;
    int getSideDisplayMode() const;
    int getPitchModeSelection() const;
    void setPitchMode (int mode, bool store);

    // Feedback
    void publishTrackTexts();
    void publishTimeTexts (double positionMs);
    void publishKeyStates();
    void publishLocator (int locator);
    int locatorKind (int locator) const;
    bool isLocatorHeldOrSet (int locator) const;
    void pulse (std::uint8_t control, int timer);
    void showDecimals();
    void updateTempoColour();
    void updatePitchRangeEntries (double ratio);
    void updateMiniPlayButtons();
    void deckModeChanged();
    void runScript (const juce::String& script);

    Player& player;
    const std::uint8_t code;
    const juce::String letter;
    const juce::Colour deckColour;
    const SettingNames settingNames;

    JogMailboxes jogMailboxes;

    // Action state.
    bool stepUpHeld = false, stepDownHeld = false;
    bool hybridPlayPauseState = false, lastHybridCue = false;
    int activeLocator = -1;
    bool cueIndication = false;

    // Feedback state.
    std::map<int, juce::String> textCache;
    int lastNeedleStep = -1;
    std::optional<bool> lastPitchZero;
    std::optional<double> lastPitchValue;
    double lastPitchRatio = 1.0;
    int tapState = 0;
    double lastBpm = 0.0;
    bool beatOn = false;

    // View state.
    bool started = false;
    bool pitchDragging = false;
    int focusState = 0;
    bool alarmOn = false;
    int timecodeChannels = -1;
    int lastDeckMode = 0;
    juce::Component::SafePointer<maquillage::StylableImageButtonComponent> pitchRangeSelector;
    juce::Button* syncButton = nullptr;
    PlayerAudioProcessor* attachedEngine = nullptr;

    // The widgets first: the loop section and the lights hold pointers to them and go first.
    Widgets widgets;
    VelqarController velqar;
    DeckBlinkers blinkers;

    JUCE_DECLARE_NON_COPYABLE (PlayerComponent)
};

} // namespace velqa

#include "velqa/ui/player/PlayerComponent.h"
#include "vmod/DeckMode.h"

#include "maquillage/LayoutComponent.h"

#include "control/ControlCommand.h"
#include "control/ControlDescription.h"
#include "settings/SettingsManager.h"
#include "velqa/engine/player/Player.h"
#include "velqa/engine/player/PlayerAudioProcessor.h"
#include "velqa/engine/player/ui/BeatGridController.h"
#include "velqa/engine/player/ui/PlayerBeatGridDeck.h"
#include "velqa/ui/desk/MaquillageLayoutSettings.h"
#include "velqa/ui/desk/SessionComponent.h"
#include "velqa/ui/player/FocusComponent.h"
#include "velqa/ui/player/InfoDisplay.h"
#include "velqa/ui/player/LoopLengthSelectors.h"
#include "velqa/ui/player/PeakView.h"
#include "velqa/ui/player/PitchWidgets.h"
#include "velqa/ui/player/PlayerDropZone.h"
#include "velqa/ui/player/PlayerSkin.h"
#include "velqa/ui/player/TempoEditor.h"
#include "velqa/ui/player/TimeDisplay.h"
#include "velqa/ui/player/WaveformView.h"
#include "velqa/ui/veridorozor/SyncMeter.h"
#include "velqa/ui/veridorozor/VeriDorozor.h"
#include "velqa/ui/widgets/Coloured.h"
#include "velqa/ui/widgets/TextUtilities.h"

#include <cmath>

namespace velqa
{

namespace
{
using V = control::ControlValue;
using A = control::ControlAction;
using Dir = control::ControlDescription;

constexpr auto in = Dir::input;
constexpr auto out = Dir::output;
constexpr auto inOut = Dir::inputOutput;

enum Flags : int
{
    hidden = 1,
    hiddenOnCD = 2, // the external-control modes exist for decks A and B only
    external = 4,   // only with an external control device
    layoutWide = 8  // one of the three controls that act on the whole layout
};

struct Row
{
    const char* name;
    const char* displayName;
    std::int32_t kind;
    std::int32_t direction;
    int flags;
};

// clang-format off
constexpr Row rows[PlayerComponent::numControls] = {
    { "PlayPause", "Play / Pause", V::logicType, inOut, 0 }, // 1
    { "PlayPauseNoTorque", "Play / Pause No Torque", V::logicType, in, hidden }, // 2
    { "Cue", "Cue", V::logicType, in, 0 }, // 3
    { "CuePlay", "Cue-Play", V::triggerType, in, 0 }, // 4
    { "SetCue", "Set Cue", V::triggerType, inOut, 0 }, // 5
    { "HybridCue", "Hybrid Cue", V::logicType, in, hidden }, // 6
    { "HybridPlayPause", "Hybrid Play/Pause", V::logicType, in, hidden }, // 7
    { "LoopIn", "Loop In", V::triggerType, in, 0 }, // 8
    { "LoopOut", "Loop Out", V::triggerType, in, 0 }, // 9
    { "LoopOnOff", "Loop ON/OFF", V::logicType, inOut, 0 }, // 10
    { "ReloopOnOff", "Reloop ON/OFF", V::logicType, in, 0 }, // 11
    { "LoopInAdjustOnOffInput", "Loop In Adjust ON/OFF -- Input", V::logicType, in, hidden }, // 12
    { "LoopOutAdjustOnOffInput", "Loop Out Adjust ON/OFF -- Input", V::logicType, in, hidden }, // 13
    { "LoopHalve", "Loop Halve", V::triggerType, in, 0 }, // 14
    { "LoopDouble", "Loop Double", V::triggerType, in, 0 }, // 15
    { "AutoLoopSelect", "Auto-Loop Select", V::integerType, inOut, 0 }, // 16
    { "AutoLoopTrigger", "Auto-Loop Trigger", V::triggerType, in, 0 }, // 17
    { "AutoLoopSelectAndTrigger", "Auto-Loop Select & Trigger", V::integerType, inOut, 0 }, // 18
    { "AutoLoopSelectAndTriggerFromInPoint", "Auto-Loop Select & Trigger From In Point", V::integerType, in, hidden }, // 19
    { "AutoLoop1/32thBeatControl", "Auto-Loop 1/32th Beat Control", V::logicType, in, 0 }, // 20
    { "AutoLoop1/16thBeatControl", "Auto-Loop 1/16th Beat Control", V::logicType, in, 0 }, // 21
    { "AutoLoop1/8thBeatControl", "Auto-Loop 1/8th Beat Control", V::logicType, in, 0 }, // 22
    { "AutoLoop1/4thBeatControl", "Auto-Loop 1/4th Beat Control", V::logicType, in, 0 }, // 23
    { "AutoLoop1/2BeatControl", "Auto-Loop 1/2 Beat Control", V::logicType, in, 0 }, // 24
    { "AutoLoop1BeatControl", "Auto-Loop 1 Beat Control", V::logicType, in, 0 }, // 25
    { "AutoLoop2BeatsControl", "Auto-Loop 2 Beats Control", V::logicType, in, 0 }, // 26
    { "AutoLoop4BeatsControl", "Auto-Loop 4 Beats Control", V::logicType, in, 0 }, // 27
    { "AutoLoop8BeatsControl", "Auto-Loop 8 Beats Control", V::logicType, in, 0 }, // 28
    { "AutoLoop16BeatsControl", "Auto-Loop 16 Beats Control", V::logicType, in, 0 }, // 29
    { "AutoLoop32BeatsControl", "Auto-Loop 32 Beats Control", V::logicType, in, 0 }, // 30
    { "AutoLoop1/3rdBeatControl", "Auto-Loop 1/3rd Beat Control", V::logicType, in, 0 }, // 31
    { "AutoLoop3/4thBeatControl", "Auto-Loop 3/4th Beat Control", V::logicType, in, 0 }, // 32
    { "SetMaster", "Set as Master", V::triggerType, in, 0 }, // 33
    { "SyncWithMaster", "Sync with Master", V::logicType, inOut, 0 }, // 34
    { "MatchBPMWithMaster", "Match BPM with Master", V::triggerType, in, 0 }, // 35
    { "MatchKeyWithMaster", "Match Key with Master", V::triggerType, in, 0 }, // 36
    { "PitchValue", "Pitch Value", V::normalType, inOut, 0 }, // 37
    { "PitchRange", "Pitch Range", V::integerType, inOut, 0 }, // 38
    { "PitchMode", "Pitch Mode", V::integerType, inOut, 0 }, // 39
    { "BendUp", "Bend Up", V::logicType, inOut, 0 }, // 40
    { "BendDown", "Bend Down", V::logicType, inOut, 0 }, // 41
    { "FinePitchStepUp", "Fine Pitch Step Up", V::logicType, in, 0 }, // 42
    { "FinePitchStepDown", "Fine Pitch Step Down", V::logicType, in, 0 }, // 43
    { "PitchStepUp", "Pitch Step Up", V::logicType, inOut, 0 }, // 44
    { "PitchStepDown", "Pitch Step Down", V::logicType, inOut, 0 }, // 45
    { "CoarsePitchStepUp", "Coarse Pitch Step Up", V::logicType, in, 0 }, // 46
    { "CoarsePitchStepDown", "Coarse Pitch Step Down", V::logicType, in, 0 }, // 47
    { "KeySemitones", "Key Semitones", V::integerType, inOut, 0 }, // 48
    { "SmartSeek", "Smart-Seek", V::integerType, inOut, 0 }, // 49
    { "SmartSeekLength", "Smart-Seek Length", V::integerType, inOut, 0 }, // 50
    { "SmartSeekLengthSelectAndTriggerForward", "Smart-Seek Length Select & Trigger Forward", V::integerType, in, 0 }, // 51
    { "SmartSeekLengthSelectAndTriggerBackward", "Smart-Seek Length Select & Trigger Backward", V::integerType, in, 0 }, // 52
    { "ActiveLocatorSelect", "Active Locator Select", V::integerType, inOut, 0 }, // 53
    { "ActiveLocatorControl", "Active Locator Control", V::logicType, inOut, 0 }, // 54
    { "ActiveLocatorClear", "Active Locator Clear", V::triggerType, in, 0 }, // 55
    { "ActiveLocatorSelectAndSeekControl", "Active Locator Select & Seek", V::integerType, in, hidden }, // 56
    { "Locator1Control", "Locator 1 Control", V::logicType, inOut, 0 }, // 57
    { "Locator2Control", "Locator 2 Control", V::logicType, inOut, 0 }, // 58
    { "Locator3Control", "Locator 3 Control", V::logicType, inOut, 0 }, // 59
    { "Locator4Control", "Locator 4 Control", V::logicType, inOut, 0 }, // 60
    { "Locator5Control", "Locator 5 Control", V::logicType, inOut, 0 }, // 61
    { "Locator6Control", "Locator 6 Control", V::logicType, inOut, 0 }, // 62
    { "Locator7Control", "Locator 7 Control", V::logicType, inOut, 0 }, // 63
    { "Locator8Control", "Locator 8 Control", V::logicType, inOut, 0 }, // 64
    { "Locator1Clear", "Locator 1 Clear", V::triggerType, in, 0 }, // 65
    { "Locator2Clear", "Locator 2 Clear", V::triggerType, in, 0 }, // 66
    { "Locator3Clear", "Locator 3 Clear", V::triggerType, in, 0 }, // 67
    { "Locator4Clear", "Locator 4 Clear", V::triggerType, in, 0 }, // 68
    { "Locator5Clear", "Locator 5 Clear", V::triggerType, in, 0 }, // 69
    { "Locator6Clear", "Locator 6 Clear", V::triggerType, in, 0 }, // 70
    { "Locator7Clear", "Locator 7 Clear", V::triggerType, in, 0 }, // 71
    { "Locator8Clear", "Locator 8 Clear", V::triggerType, in, 0 }, // 72
    { "Reverse", "Reverse", V::logicType, inOut, 0 }, // 73
    { "VinylMode", "Vinyl Mode", V::logicType, inOut, 0 }, // 74
    { "ScratchJog", "Scratch Jog", V::scratchType, in, 0 }, // 75
    { "CdJog", "CD Jog", V::scratchType, in, 0 }, // 76
    { "ComboJog", "Combo Jog", V::scratchType, in, 0 }, // 77
    { "PitchBendJog", "Pitch Bend Jog", V::scratchType, in, hidden }, // 78
    { "PitchBend", "Pitch Bend", V::polarType, in, 0 }, // 79
    { "TapTempo", "Tap Tempo", V::triggerType, in, 0 }, // 80
    { "ConfirmTappedTempo", "Confirm Tapped Tempo", V::triggerType, in, 0 }, // 81
    { "DiscardTappedTempo", "Discard Tapped Tempo", V::triggerType, in, 0 }, // 82
    { "AbsoluteModeTrigger", "Absolute Mode Trigger", V::triggerType, in, hiddenOnCD|external }, // 83
    { "RelativeModeTrigger", "Relative Mode Trigger", V::triggerType, in, hiddenOnCD|external }, // 84
    { "FlexibleModeTrigger", "Flexible Mode Trigger", V::triggerType, in, hiddenOnCD|external }, // 85
    { "DisplayZoom", "Display Zoom", V::normalType, in, 0 }, // 86
    { "DisplayMode", "Display Mode", V::logicType, inOut, 0 }, // 87
    { "TimeDisplayMode", "Time Display Mode", V::logicType, inOut, 0 }, // 88
    { "SlipMode", "Slip Mode", V::logicType, inOut, 0 }, // 89
    { "NeedleSearch", "Needle Search", V::normalType, inOut, 0 }, // 90
    { "EmptyPlayer", "Empty Player", V::triggerType, in, 0 }, // 91
    { "BeatGridEditOnOff", "BeatGrid Edit ON/OFF", V::logicType, inOut, 0 }, // 92
    { "BeatGridDefineDownBeat", "BeatGrid Define Downbeat", V::triggerType, in, 0 }, // 93
    { "BeatGridShrink", "BeatGrid Shrink", V::triggerType, in, 0 }, // 94
    { "BeatGridExpand", "BeatGrid Expand", V::triggerType, in, 0 }, // 95
    { "BeatGridShrinkExpand", "BeatGrid Shrink / Expand", V::integerType, in, 0 }, // 96
    { "BeatGridAddGrid", "BeatGrid Add Grid", V::triggerType, in, 0 }, // 97
    { "BeatGridRemoveGrid", "BeatGrid Remove Grid", V::triggerType, in, 0 }, // 98
    { "BeatGridMoveLeft", "BeatGrid Move Left", V::triggerType, in, 0 }, // 99
    { "BeatGridMoveRight", "BeatGrid Move Right", V::triggerType, in, 0 }, // 100
    { "BeatGridMove", "BeatGrid Move", V::integerType, in, 0 }, // 101
    { "BeatGridDoubleBpm", "BeatGrid Double BPM", V::triggerType, in, 0 }, // 102
    { "BeatGridHalveBpm", "BeatGrid Halve BPM", V::triggerType, in, 0 }, // 103
    { "BeatGridClearAnalyze", "BeatGrid Clear/Analyze", V::triggerType, in, 0 }, // 104
    { "ReloadAsCloneOfMaster", "Reload As Clone Of Master", V::triggerType, in, 0 }, // 105
    { "ShowA&BLocators", "Show A&B Locators", V::logicType, inOut, layoutWide }, // 106
    { "ShowC&DLocators", "Show C&D Locators", V::logicType, inOut, layoutWide }, // 107
    { "SideDisplayMode", "Side Display Mode", V::integerType, inOut, layoutWide }, // 108
    { "StartTime", "Start Time", V::normalType, inOut, 0 }, // 109
    { "BrakeTime", "Brake Time", V::normalType, inOut, 0 }, // 110
    { "StartBrakeTime", "Start/Brake Time", V::normalType, in, 0 }, // 111
    { "PioneerRestrictions", "Pioneer Restrictions", V::logicType, inOut, hidden }, // 112
    { "TrackFriendlyName", "Track Friendly Name", V::stringType, out, hidden }, // 113
    { "TrackArtist", "Track Artist", V::stringType, out, 0 }, // 114
    { "TrackTitle", "Track Title", V::stringType, out, 0 }, // 115
    { "TrackElapsedTime", "Track elapsed time", V::stringType, out, 0 }, // 116
    { "TrackRemainingTime", "Track remaining time", V::stringType, out, 0 }, // 117
    { "TrackDurationTime", "Track duration time", V::stringType, out, 0 }, // 118
    { "TrackKey", "Track Key", V::stringType, out, 0 }, // 119
    { "PlayerBPM", "Player BPM", V::realType, out, hidden }, // 120
    { "PlayerPitch", "Player Pitch", V::realType, out, hidden }, // 121
    { "PlayerPositionInMs", "Player Position In Ms", V::realType, out, hidden }, // 122
    { "CueStateOutput", "Cue State", V::integerType, out, 0 }, // 123
    { "CueDisplayOutput", "Cue Display", V::logicType, out, 0 }, // 124
    { "PitchZeroOutput", "Pitch Zero", V::logicType, out, 0 }, // 125
    { "KeyLockOutput", "Key Lock", V::logicType, out, 0 }, // 126
    { "RelevantKeyOutput", "Relevant Key", V::logicType, out, 0 }, // 127
    { "AbsoluteMode", "Absolute Mode", V::logicType, out, external }, // 128
    { "RelativeMode", "Relative Mode", V::logicType, out, hiddenOnCD|external }, // 129
    { "FlexibleMode", "Flexible Mode", V::logicType, out, hiddenOnCD|external }, // 130
    { "Loading", "Loading", V::logicType, out, 0 }, // 131
    { "Loaded", "Loaded", V::logicType, out, 0 }, // 132
    { "IsActivePlayer", "Is Active Player", V::logicType, out, 0 }, // 133
    { "TapTempoState", "Tap Tempo State", V::integerType, out, 0 }, // 134
    { "TapTempoBlink", "Tap Tempo Blink", V::logicType, out, 0 }, // 135
    { "SlipState", "Slip State", V::integerType, out, 0 }, // 136
    { "EndOfTrackAlarm", "End Of Track Alarm", V::logicType, out, 0 }, // 137
    { "BeatFlash", "Beat Flash", V::logicType, out, 0 }, // 138
    { "InvertedPitchValue", "Inverted Pitch Value", V::normalType, out, 0 }, // 139
    { "ActiveLocatorKindControl", "Active Locator Kind Control", V::integerType, out, 0 }, // 140
    { "Locator1KindControl", "Locator 1 Kind Control", V::integerType, out, 0 }, // 141
    { "Locator2KindControl", "Locator 2 Kind Control", V::integerType, out, 0 }, // 142
    { "Locator3KindControl", "Locator 3 Kind Control", V::integerType, out, 0 }, // 143
    { "Locator4KindControl", "Locator 4 Kind Control", V::integerType, out, 0 }, // 144
    { "Locator5KindControl", "Locator 5 Kind Control", V::integerType, out, 0 }, // 145
    { "Locator6KindControl", "Locator 6 Kind Control", V::integerType, out, 0 }, // 146
    { "Locator7KindControl", "Locator 7 Kind Control", V::integerType, out, 0 }, // 147
    { "Locator8KindControl", "Locator 8 Kind Control", V::integerType, out, 0 }, // 148
    { "LoopInAdjustOnOff", "Loop In Adjust ON/OFF", V::logicType, out, 0 }, // 149
    { "LoopOutAdjustOnOff", "Loop Out Adjust ON/OFF", V::logicType, out, 0 }, // 150
    { "LoopInSet", "Loop In Set", V::logicType, out, 0 }, // 151
    { "LoopOutSet", "Loop Out Set", V::logicType, out, 0 }, // 152
    { "MatchBPMWithMasterFeedback", "Match BPM with Master Feedback", V::logicType, out, 0 }, // 153
    { "MatchKeyWithMasterFeedback", "Match Key with Master Feedback", V::logicType, out, 0 }, // 154
    { "IsMaster", "Is Master", V::logicType, out, 0 }, // 155
    { "DelayWithMaster", "Delay with Master", V::normalType, out, 0 }, // 156
    { "IsCompatibleWithMasterKey", "Is Compatible With Master Key", V::logicType, out, 0 }, // 157
    { "ResultantKey", "Resultant Key", V::integerType, out, 0 }, // 158
    { "ArtworkChanged", "Artwork Changed", V::triggerType, out, hidden }, // 159
    { "PeakChanged", "Peak Changed", V::triggerType, out, hidden }, // 160
    { "TrackModified", "Track Modified", V::triggerType, out, hidden }, // 161
    { "SafelyBreakable", "Safely Breakable", V::logicType, out, hidden }, // 162
    { "TargetFxOnOff", "Target Fx OnOff Control", V::logicType, inOut, hidden }, // 163
    { "TargetFxAmount", "Targeted FX Amount Control", V::normalType, inOut, hidden }, // 164
    { "TargetFxDepth", "Targeted FX Depth Control", V::normalType, inOut, hidden }, // 165
};
// clang-format on

juce::String letterOf (std::uint8_t code)
{
    juce::String text;
    return deckLetterFromMask (text, code);
}
} // namespace

//==============================================================================
PlayerComponent::Widgets::Widgets() = default;
PlayerComponent::Widgets::~Widgets() = default;

PlayerComponent::PlayerComponent (Player& deckPlayer, std::uint8_t instance)
    : Device (playerFamily, instance, "Player"),
      player (deckPlayer),
      code (static_cast<std::uint8_t> (deckPlayer.getDeckBit())),
      letter (letterOf (code)),
      deckColour (getStateColour (code)),
      settingNames (getSettingNames (code)),
      velqar (deckPlayer, instance),
      blinkers (*this)
{
    player.addListener (this);
    attachToEngine();

    if (auto* store = getStore())
        store->addListener (this);

    if (auto* reference = tracks::ReferenceKey::getInstance())
        reference->addListener (this);

    if (auto* centre = control::ControlCenter::getInstance())
        centre->addTakeOverListener (this);

    lastDeckMode = isFourDeckMode() ? 1 : 0;
    player.setJogSource (this);
}

PlayerComponent::PlayerComponent (Player& deckPlayer, std::uint8_t instance, juce::Colour colour, const juce::String& name,
                                  PlayerSkin& skin)
    : PlayerComponent (deckPlayer, instance)
{
    const_cast<juce::Colour&> (deckColour) = colour;
    setName (name);
    build (skin);
    registerElements();
}

PlayerComponent::~PlayerComponent()
{
    // The engine may be reading the mailboxes right now: once the deck controller has let go
    // of this source, no read can reach them any more and they go with the view.
    if (player.getJogSource() == this)
        player.setJogSource (nullptr);

    stopTimer (tapBlinkTimer);
    stopTimer (beatFlashTimer);
    stopTimer (syncPulseTimer);
    stopTimer (matchBpmPulseTimer);
    stopTimer (matchKeyPulseTimer);

    if (widgets.beatGrid != nullptr)
        widgets.beatGrid->removeListener (this);

    // The controller goes before the overview's layers: they let go of it first. The beat
    // matcher, gone already at the desk's end, let go of it with its lanes.
    for (auto* layer : beatGridLayers())
        layer->setController (nullptr);

    player.getTempoTapper().removeListener (this);

    if (widgets.tempo != nullptr)
        player.getTempoTapper().removeListener (widgets.tempo.get());

    for (PlayerListener* listener : { static_cast<PlayerListener*> (widgets.info.get()), static_cast<PlayerListener*> (widgets.peakView.get()),
                                      static_cast<PlayerListener*> (widgets.waveform.get()) })
        if (listener != nullptr)
            player.removeListener (listener);

    if (widgets.waveform != nullptr)
        widgets.waveform->removeChangeListener (this);

    if (widgets.time != nullptr)
        widgets.time->removeChangeListener (this);

    if (widgets.syncMeter != nullptr && attachedEngine != nullptr)
    {
        widgets.syncMeter->detachClock (attachedEngine->getBeatClock());

        if (auto* master = attachedEngine->getMasterClock())
            widgets.syncMeter->detachClock (master);
    }

    velqar.releaseButtons();
    blinkers.setButtons ({});

    if (auto* centre = control::ControlCenter::getInstance())
        centre->removeTakeOverListener (this);

    if (auto* reference = tracks::ReferenceKey::getInstanceWithoutCreating())
        reference->removeListener (this);

    if (auto* store = getStore())
        store->removeListener (this);

    detachFromEngine();
    player.removeListener (this);
}

void PlayerComponent::attachToEngine()
{
    attachedEngine = player.getAudioProcessor();

    if (attachedEngine != nullptr)
        attachedEngine->BeatDevice::addListener (this);
}

void PlayerComponent::detachFromEngine()
{
    if (attachedEngine != nullptr)
        attachedEngine->BeatDevice::removeListener (this);

    attachedEngine = nullptr;
}

//==============================================================================
void PlayerComponent::build (PlayerSkin& skin)
{
    auto& w = widgets;
    auto* store = getStore();

    w.playPause = skin.createPlayPauseButton (code);
    w.cue = skin.createCueButton (code);
    w.cuePlay = skin.createCuePlayButton();

    w.flexible = skin.createFlexibleModeButton (code);
    w.relative = skin.createRelativeModeButton (code);
    w.absolute = skin.createAbsoluteModeButton (code);
    w.vinyl = skin.createVinylModeButton (code);
    w.zoomIn = skin.createZoomInButton (code);
    w.zoomOut = skin.createZoomOutButton (code);
    w.zoomReset = skin.createZoomResetButton (code);
    w.scrollMode = skin.createScrollModeButton (code);

    for (auto* button : { w.flexible.get(), w.relative.get(), w.absolute.get(), w.vinyl.get(), w.zoomIn.get(), w.zoomOut.get(),
                          w.zoomReset.get(), w.scrollMode.get() })
        if (button != nullptr)
            button->addListener (this);

    w.info = skin.createInfoDisplay (code);

    if (w.info != nullptr)
    {
        player.addListener (w.info.get());
        w.info->setDeckView (this);
    }

    w.time = skin.createTimeDisplay (code, store);

    if (w.time != nullptr)
        w.time->addChangeListener (this);

    w.bendUp = skin.createPitchBendUpButton (code);
    w.bendDown = skin.createPitchBendDownButton (code);

    w.pitchDisplay = skin.createPitchDisplay();

    if (w.pitchDisplay != nullptr)
        w.pitchDisplay->setRatio (1.0);

    w.pitchSlider = skin.createPitchSlider (code);

    if (w.pitchSlider != nullptr)
    {
        w.pitchSlider->setRange (0.0, 1.0, 0.00001);
        w.pitchSlider->setValue (0.5, juce::dontSendNotification);
        w.pitchSlider->addListener (this);
    }

    w.pitchMode = skin.createPitchModeButton (code);

    if (w.pitchMode != nullptr)
        w.pitchMode->addListener (static_cast<VelqaButtonListener*> (this));

    w.tempo = skin.createTempoEditor (code);

    if (w.tempo != nullptr)
    {
        w.tempo->setTempoTapper (&player.getTempoTapper());
        player.getTempoTapper().addListener (w.tempo.get());
    }

    player.getTempoTapper().addListener (this);

    w.syncMeter = std::make_unique<SyncMeter> ("player" + letter, getStore());

    if (attachedEngine != nullptr)
    {
        w.syncMeter->attachClock (attachedEngine->getBeatClock(), code, 0);

        if (auto* master = attachedEngine->getMasterClock())
            w.syncMeter->attachClock (master, BeatClock::masterOwner, 1);
    }

    w.syncMeter->setControlAddress (control::ControlAddress (playerFamily, getDeviceInstance(), delayWithMaster));

    w.loop = skin.createLoopButton (code);
    w.loopIn = skin.createLoopInButton (code);
    w.shrink = skin.createAutoLoopShrinkButton (code);
    w.extend = skin.createAutoLoopExtendButton (code);
    w.autoLoop = skin.createAutoLoopToggle (code);
    w.loopOut = skin.createLoopOutButton (code);
    w.seekForward = skin.createSmartSeekForwardButton (code);
    w.seekBack = skin.createSmartSeekBackButton (code);

    using Slot = VelqarController::Slot;
    velqar.setButton (Slot::loopSlot, w.loop.get());
    velqar.setButton (Slot::loopInSlot, w.loopIn.get());
    velqar.setButton (Slot::shrinkSlot, w.shrink.get());
    velqar.setButton (Slot::extendSlot, w.extend.get());
    velqar.setButton (Slot::displaySlot, w.autoLoop.get());
    velqar.setButton (Slot::loopOutSlot, w.loopOut.get());
    velqar.setTriggerButton (Slot::seekForwardSlot, w.seekForward.get());
    velqar.setTriggerButton (Slot::seekBackwardSlot, w.seekBack.get());

    for (int i = 0; i < numLocators; ++i)
    {
        w.locators[(size_t) i] = skin.createLocatorButton (i, code);
        velqar.setLocatorButton (Slot::firstLocatorSlot + i, w.locators[(size_t) i].get());
        w.delocators[(size_t) i] = skin.createDelocatorButton (i, code);

        if (w.delocators[(size_t) i] != nullptr)
            w.delocators[(size_t) i]->getProperties().set ("id", i);

        velqar.setButton (Slot::firstDelocatorSlot + i, w.delocators[(size_t) i].get());
    }

    w.seekLength = skin.createSeekLengthSlider (code);

    if (w.seekLength != nullptr)
    {
        w.seekLength->setValue (player.getSmartSeekLength(), juce::dontSendNotification);
        w.seekLength->addListener (this);
    }

    w.peakView = std::make_unique<PeakView> (player);
    player.addListener (w.peakView.get());
    w.waveform = std::make_unique<WaveformView> (deckColour, &player);
    player.addListener (w.waveform.get());
    w.dropZone = std::make_unique<PlayerDropZone> (player, *w.waveform);
    w.panelDropView = std::make_unique<juce::Component>();
    w.panelDropView->setInterceptsMouseClicks (false, false);
    w.panelDropZone = std::make_unique<PlayerDropZone> (player, *w.panelDropView);

    if (w.scrollMode != nullptr)
        w.scrollMode->setToggleState (w.waveform->getScrollMode() == 1, juce::dontSendNotification);

    struct Factory : BeatGridButtonFactory
    {
        Factory (PlayerSkin& s, std::uint8_t c) : skin (s), deckCode (c) {}
        std::unique_ptr<juce::Button> createBeatGridButton (int index) override { return skin.createBeatGridButton (index, deckCode); }
        PlayerSkin& skin;
        std::uint8_t deckCode;
    } factory (skin, code);

    w.beatGridDeck = std::make_unique<PlayerBeatGridDeck> (player);
    w.beatGrid = std::make_unique<BeatGridController> (*w.beatGridDeck, factory, code);
    w.beatGridDeck->setController (w.beatGrid.get());
    w.beatGrid->addListener (this);

    // The overview's and the beat matcher lane's grid layers follow this deck's controller.
    for (auto* layer : beatGridLayers())
        layer->setController (w.beatGrid.get());

    w.focus = skin.createFocusComponent (code);

    blinkers.setButtons ({ w.playPause.get(), w.cue.get(), w.cuePlay.get(), w.bendUp.get(), w.bendDown.get(), w.loopIn.get(),
                           w.loopOut.get(), nullptr });

    if (w.waveform != nullptr)
        w.waveform->addChangeListener (this);
}

juce::StringArray PlayerComponent::getElementIds (const juce::String& deckLetter)
{
    juce::StringArray ids;

    for (const char* name : { "playPauseSlot", "cuePauseSlot", "flexibleCtrl", "relativeCtrl", "absoluteCtrl", "focusLetter",
                              "scratchMode", "zoomIn", "zoomOut", "zoomReset", "scrollMode", "infoSlot", "time", "bendUp",
                              "bendDown", "pitchDisplay", "pitchSlider", "pitchMode", "bpmDisplay", "syncMeter" })
        ids.add (name + deckLetter);

    for (int n = 1; n <= numLocators; ++n)
    {
        ids.add ("locator" + juce::String (n) + "-" + deckLetter);
        ids.add ("delocator" + juce::String (n) + "-" + deckLetter);
    }

    for (const char* name : { "loopOnOff", "loopIn", "autoLoopDecrementButton", "autoLoopIncrementButton", "loopOut",
                              "seekForward", "seekBackward", "seekLength", "peakview", "waveformZone", "playerDropZone",
                              "hideShowGridEdit", "defineDownBeat", "shrinkBeatIntervals", "expandBeatIntervals", "addSubGrid",
                              "removeSubGrid", "moveGridLeft", "moveGridRight", "doubleBpm", "halveBpm", "clearAnalyzeBeatGrid",
                              "infoAutoLoop" })
        ids.add (name + deckLetter);

    return ids;
}

void PlayerComponent::registerElements()
{
    auto* layout = maquillage::LayoutManager::getInstance();

    if (layout == nullptr)
        return;

    auto& w = widgets;
    std::vector<juce::Component*> parts { w.playPause.get(), w.cue.get(),   w.flexible.get(), w.relative.get(), w.absolute.get(),
                                          w.focus.get(),     w.vinyl.get(), w.zoomIn.get(),   w.zoomOut.get(),  w.zoomReset.get(),
                                          w.scrollMode.get(), w.info.get(), w.time.get(),     w.bendUp.get(),   w.bendDown.get(),
                                          w.pitchDisplay.get(), w.pitchSlider.get(), w.pitchMode.get(), w.tempo.get(), w.syncMeter.get() };

    for (int i = 0; i < numLocators; ++i)
    {
        parts.push_back (w.locators[(size_t) i].get());
        parts.push_back (w.delocators[(size_t) i].get());
    }

    for (auto* part : std::initializer_list<juce::Component*> { w.loop.get(), w.loopIn.get(), w.shrink.get(), w.extend.get(),
                                                                w.loopOut.get(), w.seekForward.get(), w.seekBack.get(),
                                                                w.seekLength.get(), w.peakView.get(), w.waveform.get(),
                                                                w.dropZone.get() })
        parts.push_back (part);

    for (int command : { 10, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 })
        parts.push_back (w.beatGrid != nullptr ? w.beatGrid->getControls().getButton (command) : nullptr);

    parts.push_back (w.autoLoop.get());

    const auto ids = getElementIds (letter);

    for (size_t i = 0; i < parts.size(); ++i)
        if (parts[i] != nullptr)
            layout->registerNativeComponent (parts[i], ids[(int) i]);

    // A skin that gives the panel a drop zone of its own (its waveform shown apart) places it.
    if (w.panelDropZone != nullptr)
        layout->registerNativeComponent (w.panelDropZone.get(), "deckDropZone" + letter);
}

std::vector<BeatGridLayerBase*> PlayerComponent::beatGridLayers()
{
    std::vector<BeatGridLayerBase*> layers;

    if (widgets.peakView != nullptr)
        layers = widgets.peakView->getBeatGridListeners();

    if (auto* matcher = getVeriDorozor())
        for (auto* layer : matcher->getLaneListeners (player.getDeckBit()))
            layers.push_back (layer);

    return layers;
}

PlayerComponent::SettingNames PlayerComponent::getSettingNames (std::uint8_t deckCode)
{
    juce::String text;
    const auto l = deckLetterFromMask (text, deckCode);
    // Decks A and B keep their pitch range under a newer name than C and D.
    const bool newerRange = deckCode == 1 || deckCode == 2;
    return { "scalePlayer" + l, "scrollModePlayer" + l, "pitchModePlayer" + l, "pitchRangePlayer" + l + (newerRange ? "v2" : ""),
             "Start Time " + l, "Brake Time " + l };
}

//==============================================================================
bool PlayerComponent::isActiveDeck() const
{
    return getActivePlayer() == &player;
}

void PlayerComponent::publishControl (std::uint8_t control, const control::ControlValue& value) const
{
    dispatchControl (control, value, isActiveDeck());
}

void PlayerComponent::publishText (std::uint8_t control, const juce::String& text)
{
    if (control < trackFriendlyName || control > trackKey)
        return;

    auto& cached = textCache[control];

    // Exact comparison: a change of letter case is a change.
    if (cached.isNotEmpty() && cached.compare (text) == 0)
        return;

    cached = text;
    publishControl (control, V::makeString (text));
}

bool PlayerComponent::hasExternalControl() const
{
    const auto* store = player.getFollowedSettings();
    return store != nullptr && store->isExternalControlSupported();
}

settings::SettingsManager* PlayerComponent::getStore() const
{
    return player.getFollowedSettings();
}

int PlayerComponent::findSettingKey (const juce::String& name) const
{
    int found = 0;

    if (auto* store = getStore())
        store->forEachDescriptor ([&] (const settings::SettingDescriptor& descriptor) {
            if (found == 0 && descriptor.getName() == name)
                found = descriptor.getKey();
        });

    return found;
}

settings::PropertyValue PlayerComponent::readSetting (const juce::String& name) const
{
    const int key = findSettingKey (name);
    return key != 0 ? settings::PropertyValue (getStore()->getProperty (key)) : settings::PropertyValue();
}

void PlayerComponent::writeSetting (const juce::String& name, const settings::PropertyValue& value)
{
    if (const int key = findSettingKey (name); key != 0)
        getStore()->setProperty (key, value);
}

bool PlayerComponent::readBoolSetting (int key) const
{
    auto* store = getStore();
    return store != nullptr && store->hasProperty (key) && store->getProperty (key).getBool();
}

bool PlayerComponent::isFourDeckMode() const
{
    return readSettingFlag (getStore());
}

bool PlayerComponent::isSyncLinkOn() const
{
    return readBoolSetting (MaquillageLayoutSettings::syncLinkSetting);
}

bool PlayerComponent::isGatedOff() const
{
    if (! isFourDeckMode())
        return false;

    if (code == 4)
        return ! readBoolSetting (MaquillageLayoutSettings::playerCEnabledSetting);

    if (code == 8)
        return ! readBoolSetting (MaquillageLayoutSettings::playerDEnabledSetting);

    return false;
}

void PlayerComponent::runScript (const juce::String& script)
{
    if (auto* layout = maquillage::LayoutManager::getInstance())
        layout->executeScript (script);
}

maquillage::LayoutComponent* PlayerComponent::findDeckElement() const
{
    auto* layout = maquillage::LayoutManager::getInstance();
    return layout != nullptr ? layout->getComponentById ("player" + letter) : nullptr;
}

void PlayerComponent::activeChanged (tracks_db::AutoPlaylistController*, bool)
{
    if (auto* element = findDeckElement())
        element->repaint();
}

void PlayerComponent::listenToDeckProcessor()
{
    if (attachedEngine != player.getAudioProcessor())
    {
        detachFromEngine();
        attachToEngine();
    }
}

//==============================================================================
void PlayerComponent::start()
{
    started = true;
    listenToDeckProcessor();

    if (auto* element = findDeckElement())
        element->setColour (deckElementColourId, deckColour);

    velqar.resetFractionToFourBeats();
    player.sendStateTo (this);

    if (widgets.beatGrid != nullptr && ! widgets.beatGrid->isEditorShown())
        widgets.beatGrid->handleCommand (BeatGridController::showEditor, 0);
}

void PlayerComponent::stop()
{
    resetOutputs();
    started = false;
}

void PlayerComponent::setFocusState (bool current, bool keyboard)
{
    const int state = current ? (keyboard ? 2 : 1) : 0;
    const bool wasCurrent = focusState != 0;

    if (state != focusState)
    {
        focusState = state;

        if (widgets.focus != nullptr)
            widgets.focus->setState (state);
    }

    if (wasCurrent != current)
        publishControl (isActivePlayer, V::makeLogic (current));
}

//==============================================================================
bool PlayerComponent::pullJogRecord (PlayerAudioProcessor::JogRecord& record) noexcept
{
    JogEvent event;

    if (! jogMailboxes.pull (event))
        return false;

    using Record = PlayerAudioProcessor::JogRecord;
    record = Record();
    record.timeMs = event.position;
    record.velocity = event.speed;
    record.scratch = event.usePosition;
    record.touched = event.touch;
    record.moving = event.move;
    record.secondTimeMs = event.timeStamp;

    switch (event.mode)
    {
        case JogEvent::scratchMode: record.mode = Record::scratchMode; break;
        case JogEvent::cdMode:
        case JogEvent::pitchBendMode: record.mode = Record::bendMode; break;
        default: record.mode = Record::followVinylMode; break;
    }

    return true;
}

bool PlayerComponent::isOwnAddress (const control::ControlAddress& address) const noexcept
{
    return address.getSpace() == control::ControlAddress::controlSpace && address.getFamily() == playerFamily
           && address.getInstance() == getDeviceInstance();
}

bool PlayerComponent::getControlDescription (int index, control::ControlDescription& description) const
{
    return describeControlAt (index, description);
}

bool PlayerComponent::describeControl (const control::ControlAddress& address, control::ControlDescription& description) const
{
    description.group = {};
    description.family = playerFamily;
    description.address = address;

    const int id = address.getControl();

    if (id < 1 || id > numControls)
        return false;

    const auto& row = rows[id - 1];
    description.enabled = true;
    description.valueType = row.kind;
    description.name = row.name;
    description.description = row.displayName;
    description.direction = row.direction;
    // Decks C and D (bits 4 and 8) have no external-control modes, and no deck has them
    // without an external control device.
    description.hidden = (row.flags & hidden) != 0 || ((row.flags & hiddenOnCD) != 0 && player.getDeckBit() >= 4)
                         || ((row.flags & external) != 0 && ! hasExternalControl());
    description.routed = (row.flags & layoutWide) != 0;
    description.hint = id >= scratchJog && id <= pitchBendJog ? juce::String (row.name) : juce::String();
    return true;
}

std::int32_t PlayerComponent::getRowDirection (int id) noexcept
{
    return id >= 1 && id <= numControls ? rows[id - 1].direction : 0;
}

//==============================================================================
juce::String PlayerComponent::trackTimeText (double ms)
{
    const auto total = static_cast<std::int64_t> (std::max (0.0, ms));
    const auto minutes = total / 60000;
    const auto seconds = (total / 1000) % 60;
    const auto millis = total % 1000;
    return zeroPaddedNumber ((int) minutes, 2) + ":" + zeroPaddedNumber ((int) seconds, 2) + ":" + zeroPaddedNumber ((int) millis, 3);
}

// t = 1000 x 0.6990682007 x 0.0454 x (1.69^(10x) - 1): 0 ms at 0, about 406 ms at 0.5, 6000 ms at 1.
double PlayerComponent::controlValueToTime (double value)
{
    return 1000.0 * 0.6990682007 * 0.0454 * (std::pow (1.69, 10.0 * value) - 1.0);
}

double PlayerComponent::timeToControlValue (double ms)
{
    // A hand-edited settings file may hold any number: the curve is defined from 0 to 6000 ms.
    const double t = juce::jlimit (0.0, 6000.0, ms);
    return std::log ((t * 0.001 / 0.6990682007 + 0.0454) / 0.0454) / (10.0 * std::log (1.69));
}

} // namespace velqa

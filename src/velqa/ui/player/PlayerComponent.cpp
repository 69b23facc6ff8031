#include "velqa/ui/player/PlayerComponent.h"

#include "control/ControlCommand.h"
#include "control/ControlDescription.h"
#include "velqa/engine/player/Player.h"
#include "velqa/engine/player/PlayerAudioProcessor.h"

namespace velqa
{

namespace
{
using V = control::ControlValue;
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
} // namespace

PlayerComponent::PlayerComponent (Player& deckPlayer, std::uint8_t instance)
    : Device (playerFamily, instance, "Player"), player (deckPlayer)
{
}

PlayerComponent::~PlayerComponent() = default;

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
    // Decks C and D (bits 4 and 8) have no external-control modes.
    description.hidden = (row.flags & hidden) != 0 || ((row.flags & hiddenOnCD) != 0 && player.getDeckBit() >= 4);
    return true;
}

bool PlayerComponent::getControlValue (std::uint8_t control, control::ControlValue& value) const
{
    auto* engine = player.getAudioProcessor();

    switch (control)
    {
        case playPause:
        case playPauseNoTorque: value = V::makeLogic (player.isPlaying()); return true;
        case pitchValue: value = V::makeNormal (engine != nullptr ? engine->getPitchValue() : 0.5); return true;
        case pitchRange: value = V::makeInteger (engine != nullptr ? player.getPitchRange() : 6); return true;
        case pitchMode: value = V::makeInteger (player.getPitchMode()); return true;
        case keyLockOutput: value = V::makeLogic (player.isKeylock()); return true;
        case loading: value = V::makeLogic (player.isLoading()); return true;
        case loaded: value = V::makeLogic (player.isLoaded()); return true;
        default: return false;
    }
}

bool PlayerComponent::performAction (const control::ControlCommand& command, const control::Modifiers&)
{
    const auto& address = command.getAddress();

    if (! isOwnAddress (address))
        return false;

    const auto id = address.getControl();

    if (id == cuePlay)
    {
        player.cuePlay();
        return true;
    }

    if (id == emptyPlayer)
    {
        player.unloadTrack();
        return true;
    }

    V value;

    if (id < 1 || id > numControls || (rows[id - 1].direction & Dir::input) == 0 || ! getControlValue (id, value))
        return false;

    command.getAction().apply (value);

    switch (id)
    {
        case playPause:
        case playPauseNoTorque:
        {
            // The no-torque form starts and stops without the start and brake ramps.
            auto* engine = player.getAudioProcessor();

            if (value.getLogic() && ! player.isPlaying())
            {
                if (engine != nullptr && id == playPauseNoTorque)
                    engine->setStartImmediately();
                player.play();
            }
            else if (! value.getLogic() && player.isPlaying())
            {
                if (engine != nullptr && id == playPauseNoTorque)
                    engine->setStopImmediately();
                player.pause (false);
            }
            return true;
        }
        case pitchValue: player.setPitchRatio (juce::jlimit (0.0, 1.0, value.getDouble()), false); return true;
        case pitchRange:
        {
            constexpr int count = PlayerAudioProcessor::pitchRangeCount;
            player.setPitchRange (((value.getInteger() % count) + count) % count);
            return true;
        }
        case pitchMode:
        {
            constexpr int count = PlayerAudioProcessor::pitchModeCount;
            const int r = ((value.getInteger() % count) + count) % count;
            player.setPitchMode (r == 1 || r == 2 ? r : 0);
            return true;
        }
        default: return false;
    }
}

} // namespace velqa

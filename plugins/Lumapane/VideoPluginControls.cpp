// The Video family's controls: their table, their registration and what each does. Message
// thread, like every control action the control centre performs.

#include "VideoPluginInterface.h"

#include "control/AliasTranslator.h"
#include "control/Control.h"
#include "control/ControlAction.h"
#include "control/ControlCenter.h"
#include "control/ControlCommand.h"
#include "control/ControlDescription.h"
#include "control/Modifiers.h"
#include "pluginsdk/PluginShell.h"
#include "video/ControlMessage.h"

namespace lumapanecore
{

constexpr VideoPluginInterface::ControlEntry VideoPluginInterface::controlEntries[88] = {
    { 1, "TransitionType", "Video Transition Type", ControlKind::integer, false },
    { 2, "VideoEngineStarted", "Video Engine Started", ControlKind::logicOutput, true },
    { 3, "MasterVolume", "Master Volume", ControlKind::normal, false },
    { 4, "LoadAudioInPlayerA", "Load Audio In Player A", ControlKind::trigger, false },
    { 5, "LoadAudioInPlayerB", "Load Audio In Player B", ControlKind::trigger, false },
    { 6, "LoadVideoInPlayerA", "Load Video In Player A", ControlKind::trigger, false },
    { 7, "LoadVideoInPlayerB", "Load Video In Player B", ControlKind::trigger, false },
    { 8, "LoadVideoInPlayerAByDragHash", "Load Video In Player A By Drag Hash", ControlKind::stringInput, true },
    { 9, "LoadVideoInPlayerBByDragHash", "Load Video In Player B By Drag Hash", ControlKind::stringInput, true },
    { 10, "LoadVideoInPlayerAByPath", "Load Video In Player A Path URL", ControlKind::stringInput, true },
    { 11, "LoadVideoInPlayerBByPath", "Load Video In Player B Path URL", ControlKind::stringInput, true },
    { 83, "VideoCloneToPlayerA", "Clone Video From Player B To A", ControlKind::trigger, false },
    { 84, "VideoCloneVideoOnlyToPlayerA", "Clone Video Only From Player B To A", ControlKind::trigger, false },
    { 85, "VideoCloneAudioOnlyToPlayerA", "Clone Audio Only From Player B To A", ControlKind::trigger, false },
    { 86, "VideoCloneToPlayerB", "Clone Video From Player A To B", ControlKind::trigger, false },
    { 87, "VideoCloneVideoOnlyToPlayerB", "Clone Video Only From Player A To B", ControlKind::trigger, false },
    { 88, "VideoCloneAudioOnlyToPlayerB", "Clone Audio Only From Player A To B", ControlKind::trigger, false },
    { 12, "AudioVideoFx1Switch", "Audio/Video Switch For FX 1", ControlKind::integer, false },
    { 13, "AudioVideoFx2Switch", "Audio/Video Switch For FX 2", ControlKind::integer, false },
    { 14, "AudioVideoMixerSwitch", "Audio/Video Switch For Mixer", ControlKind::integer, true },
    { 15, "ConnectExternalDisplay", "Connect External Display", ControlKind::logic, true },
    { 16, "ToggleExternalDisplay", "Toggle External Display", ControlKind::trigger, false },
    { 17, "UseADualCrossfader", "Split Audio/Video Crossfaders", ControlKind::logic, false },
    { 18, "LinkVolumeFadersToVideo", "Link Audio/Video Volume Faders", ControlKind::logic, false },
    { 19, "VideobarPosition", "Videobar Position", ControlKind::integer, true },
    { 20, "HideVideo", "Hide Video", ControlKind::logic, false },
    { 21, "AudioOnlyCrossFade", "Audio Only Crossfader (Bypass State Mode)", ControlKind::normal, true },
    { 22, "VideoOnlyCrossFade", "Video Only Crossfader", ControlKind::normal, false },
    { 23, "AudioAutoCrossFadeToLeft", "Audio Only Auto Crossfade to Left", ControlKind::trigger, false },
    { 24, "AudioAutoCrossFadeToRight", "Audio Only Auto Crossfade to Right", ControlKind::trigger, false },
    { 25, "VideoAutoCrossFadeToLeft", "Video Only Auto Crossfade to Left", ControlKind::trigger, false },
    { 26, "VideoAutoCrossFadeToRight", "Video Only Auto Crossfade to Right", ControlKind::trigger, false },
    { 27, "AudioOnlyVolumeFadeA", "Channel A Audio Only Volume (Bypass State Mode)", ControlKind::normal, true },
    { 28, "VideoOnlyVolumeFadeA", "Channel A Video Only Volume", ControlKind::normal, false },
    { 29, "AudioOnlyVolumeFadeB", "Channel B Audio Only Volume (Bypass State Mode)", ControlKind::normal, true },
    { 30, "VideoOnlyVolumeFadeB", "Channel B Video Only Volume", ControlKind::normal, false },
    { 31, "AudioOnlyVolumeFadeC", "Channel C Audio Only Volume (Bypass State Mode)", ControlKind::normal, true },
    { 32, "VideoOnlyVolumeFadeC", "Channel C Video Only Volume", ControlKind::normal, false },
    { 33, "AudioOnlyVolumeFadeD", "Channel D Audio Only Volume (Bypass State Mode)", ControlKind::normal, true },
    { 34, "VideoOnlyVolumeFadeD", "Channel D Video Only Volume", ControlKind::normal, false },
    { 35, "EnableTitlerImage", "Enable Titler Image", ControlKind::logic, false },
    { 36, "LoadTitlerImage", "Load in Image Titler", ControlKind::string, true },
    { 37, "TitlerImageSize", "Titler Image Size", ControlKind::normal, false },
    { 38, "TitlerImageTransparency", "Titler Image Transparency", ControlKind::normal, false },
    { 39, "TitlerImagePlacement", "Titler Image Placement", ControlKind::integer, true },
    { 40, "TitlerImagePlacementIndex", "Titler Image Placement Index", ControlKind::integer, false },
    { 41, "TitlerImagePresetIndex", "Titler Image Preset Index", ControlKind::integer, false },
    { 42, "NewTitlerImagePreset", "New Titler Image Preset", ControlKind::trigger, false },
    { 43, "SaveTitlerImagePreset", "Save Titler Image Preset", ControlKind::trigger, false },
    { 44, "CancelTitlerImagePresetChanges", "Cancel Titler Image Preset Changes", ControlKind::trigger, false },
    { 45, "TitlerImagePresetUnsaved", "Titler Image Preset Unsaved", ControlKind::logic, true },
    { 46, "EnableTitlerText", "Enable Titler Text", ControlKind::logic, false },
    { 47, "LoadTitlerText", "Load Titler Text", ControlKind::string, true },
    { 48, "TitlerTextFontFamily", "Titler Text Font-Family", ControlKind::string, true },
    { 49, "TitlerTextFontFamilyIndex", "Titler Text Font-Family Index", ControlKind::integer, false },
    { 50, "TitlerTextFontStyle", "Titler Text Font-Style", ControlKind::integer, false },
    { 51, "TitlerTextColor", "Titler Text Color", ControlKind::string, true },
    { 52, "TitlerTextColorHue", "Titler Text Color Hue", ControlKind::normal, false },
    { 53, "TitlerTextColorSaturation", "Titler Text Color Saturation", ControlKind::normal, false },
    { 54, "TitlerTextColorBrightness", "Titler Text Color Brightness", ControlKind::normal, false },
    { 55, "TitlerTextSize", "Titler Text Size", ControlKind::normal, false },
    { 56, "TitlerTextOutlineColor", "Titler Text Outline Color", ControlKind::string, true },
    { 57, "TitlerTextOutlineColorHue", "Titler Text Outline Color Hue", ControlKind::normal, false },
    { 58, "TitlerTextOutlineColorSaturation", "Titler Text Outline Color Saturation", ControlKind::normal, false },
    { 59, "TitlerTextOutlineColorBrightness", "Titler Text Outline Color Brightness", ControlKind::normal, false },
    { 60, "TitlerTextOutlineSize", "Titler Text Outline Size", ControlKind::normal, false },
    { 61, "TitlerTextTransparency", "Titler Text Transparency", ControlKind::normal, false },
    { 62, "TitlerTextPlacement", "Titler Text Placement", ControlKind::integer, true },
    { 63, "TitlerTextPlacementIndex", "Titler Text Placement Index", ControlKind::integer, false },
    { 64, "TitlerTextXSpeed", "Titler Text X Speed", ControlKind::normal, false },
    { 65, "TitlerTextYSpeed", "Titler Text Y Speed", ControlKind::normal, false },
    { 66, "TitlerTextPresetIndex", "Titler Text Preset Index", ControlKind::integer, false },
    { 67, "NewTitlerTextPreset", "New Titler Text Preset", ControlKind::trigger, false },
    { 68, "SaveTitlerTextPreset", "Save Titler Text Preset", ControlKind::trigger, false },
    { 69, "CancelTitlerTextPresetChanges", "Cancel Titler Text Preset Changes", ControlKind::trigger, false },
    { 70, "TitlerTextPresetUnsaved", "Titler Text Preset Unsaved", ControlKind::logic, true },
    { 71, "Sampler1MixerType", "Sampler 1 Mixer Type", ControlKind::integer, false },
    { 72, "Sampler2MixerType", "Sampler 2 Mixer Type", ControlKind::integer, false },
    { 75, "LockVideoTrackA", "Save and Lock Player A Video Track", ControlKind::logic, false },
    { 76, "LockVideoTrackB", "Save and Lock Player B Video Track", ControlKind::logic, false },
    { 73, "ReloadVideoTrackA", "Reload Video Track A", ControlKind::trigger, true },
    { 74, "ReloadVideoTrackB", "Reload Video Track B", ControlKind::trigger, true },
    { 77, "HasDifferentVideoTrackA", "Has Different Video Track in Player A", ControlKind::logicOutput, false },
    { 78, "HasDifferentVideoTrackB", "Has Different Video Track in Player B", ControlKind::logicOutput, false },
    { 79, "VideoTrackTitleA", "Video Track A Title", ControlKind::stringOutput, true },
    { 80, "VideoTrackArtistA", "Video Track A Artist", ControlKind::stringOutput, true },
    { 81, "VideoTrackTitleB", "Video Track B Title", ControlKind::stringOutput, true },
    { 82, "VideoTrackArtistB", "Video Track B Artist", ControlKind::stringOutput, true },
};

namespace
{
constexpr int placementGrid[9] = { 9, 12, 10, 33, 36, 34, 17, 20, 18 };

/** The remainder of a by b, made non-negative. */
int wrapIndex (int a, int b) noexcept
{
    const auto r = a % b;
    return r < 0 ? r + b : r;
}

// Controls this file publishes or reads by id.
enum ControlId
{
    transitionType = 1,
    engineStarted = 2,
    masterVolume = 3,
    loadAudioA = 4,
    loadAudioB = 5,
    loadVideoA = 6,
    loadVideoB = 7,
    loadVideoByDragHashA = 8,
    loadVideoByDragHashB = 9,
    loadVideoByPathA = 10,
    loadVideoByPathB = 11,
    fx1Switch = 12,
    fx2Switch = 13,
    mixerSwitch = 14,
    connectExternalDisplay = 15,
    toggleExternalDisplay = 16,
    dualCrossfader = 17,
    linkVolumeFaders = 18,
    videobarPosition = 19,
    hideVideo = 20,
    audioCrossFade = 21,
    videoCrossFade = 22,
    audioAutoFadeLeft = 23,
    audioAutoFadeRight = 24,
    videoAutoFadeLeft = 25,
    videoAutoFadeRight = 26,
    firstChannelVolume = 27,
    lastChannelVolume = 34,
    enableTitlerImage = 35,
    imagePlacement = 39,
    imagePlacementIndex = 40,
    imagePresetIndex = 41,
    newImagePreset = 42,
    saveImagePreset = 43,
    cancelImagePreset = 44,
    imagePresetUnsaved = 45,
    enableTitlerText = 46,
    fontFamilyIndex = 49,
    fontStyle = 50,
    textColour = 51,
    textColourHue = 52,
    textColourBrightness = 54,
    outlineColour = 56,
    outlineColourHue = 57,
    outlineColourBrightness = 59,
    textPlacement = 62,
    textPlacementIndex = 63,
    textPresetIndex = 66,
    newTextPreset = 67,
    saveTextPreset = 68,
    cancelTextPreset = 69,
    textPresetUnsaved = 70,
    sampler1MixerType = 71,
    sampler2MixerType = 72,
    reloadVideoTrackA = 73,
    reloadVideoTrackB = 74,
    lockVideoTrackA = 75,
    lockVideoTrackB = 76,
    differentVideoA = 77,
    differentVideoB = 78,
    videoTrackTitleA = 79,
    videoTrackArtistA = 80,
    videoTrackTitleB = 81,
    videoTrackArtistB = 82,
    cloneToPlayerAControl = 83,
    cloneVideoOnlyAControl = 84,
    cloneAudioOnlyAControl = 85,
    cloneToPlayerBControl = 86,
    cloneVideoOnlyBControl = 87,
    cloneAudioOnlyBControl = 88
};

constexpr int samplerMixerTypeKind = 58;
} // namespace

int VideoPluginInterface::placementFlags (int cell) noexcept
{
    return placementGrid[wrapIndex (cell, 9)];
}

int VideoPluginInterface::placementCell (int flags) noexcept
{
    // Rows top, middle, bottom; within a row left, centre, right.
    constexpr int rows[3] = { 8, 32, 16 };
    constexpr int columns[3] = { 1, 4, 2 };

    for (int row = 0; row < 3; ++row)
        if ((flags & rows[row]) != 0)
            for (int column = 0; column < 3; ++column)
                if ((flags & columns[column]) != 0)
                    return row * 3 + column;

    return 0;
}

//==============================================================================
template <std::size_t index>
void VideoPluginInterface::registerEntry()
{
    using Self = VideoPluginInterface;
    using Description = control::ControlDescription;
    constexpr auto& entry = controlEntries[index];
    constexpr int id = entry.id;
    const auto controlByte = (std::uint8_t) id;

    constexpr auto kind = entry.kind;

    if constexpr (kind == ControlKind::trigger)
        addControl (new control::TriggerMethodInputControl<Self> (*this, &Self::triggerMethod<id>), controlByte,
                    entry.name, entry.displayName, Description::input, entry.flag);
    else if constexpr (kind == ControlKind::logicOutput)
        addControl (new control::LogicMethodOutputControl<Self> (*this, &Self::logicGetter<id>), controlByte,
                    entry.name, entry.displayName, Description::output, entry.flag);
    else if constexpr (kind == ControlKind::stringInput)
        addControl (new control::StringMethodInputControl<Self> (*this, &Self::stringSetter<id>), controlByte,
                    entry.name, entry.displayName, Description::input, entry.flag);
    else if constexpr (kind == ControlKind::stringOutput)
        addControl (new control::StringMethodOutputControl<Self> (*this, &Self::stringGetter<id>), controlByte,
                    entry.name, entry.displayName, Description::output, entry.flag);
    else if constexpr (kind == ControlKind::integer)
        addControl (new control::IntegerMethodValueControl<Self> (*this, &Self::integerSetter<id>,
                                                                  &Self::integerGetter<id>),
                    controlByte, entry.name, entry.displayName, Description::inputOutput, entry.flag);
    else if constexpr (kind == ControlKind::logic)
        addControl (new control::LogicMethodValueControl<Self> (*this, &Self::logicSetter<id>, &Self::logicGetter<id>),
                    controlByte, entry.name, entry.displayName, Description::inputOutput, entry.flag);
    else if constexpr (kind == ControlKind::string)
        addControl (new control::StringMethodValueControl<Self> (*this, &Self::stringSetter<id>,
                                                                 &Self::stringGetter<id>),
                    controlByte, entry.name, entry.displayName, Description::inputOutput, entry.flag);
    else
    {
        const auto address = addControl (new control::NormalMethodValueControl<Self> (*this, &Self::normalSetter<id>,
                                                                                      &Self::normalGetter<id>),
                                         controlByte, entry.name, entry.displayName, Description::inputOutput,
                                         entry.flag);

        // The control centre forgets what it kept for the address from an earlier run.
        if (shell != nullptr)
            shell->unregisterControl (address);
    }
}

template <std::size_t... index>
void VideoPluginInterface::registerEntries (std::index_sequence<index...>)
{
    (registerEntry<index>(), ...);
}

void VideoPluginInterface::registerControls (std::uint8_t family)
{
    setOwnerInfo (family, videoInstance, "Video");
    registerEntries (std::make_index_sequence<std::size (controlEntries)>());

    if (shell != nullptr)
        shell->controlsReady = true;

    juce::String owner;
    getOwnerInfo (ownFamily, ownInstance, owner);
}

bool VideoPluginInterface::getValue (const control::ControlAddress& address, control::ControlValue& value) const
{
    if (! control::Controlled::getValue (address, value))
        return false;

    // The host drops the value: its text goes back through the plug-in's allocator.
    if (value.getType() == control::ControlValue::stringType)
        value.setMemoryDirector (std::make_shared<const sys::MemoryDirector> (textAllocator));

    return true;
}

//==============================================================================
void VideoPluginInterface::watchFullscreen()
{
    if (getLogicControl (connectExternalDisplay))
        startTimer (fullscreenWatchTimer, 250);
    else
        stopTimer (fullscreenWatchTimer);
}

void VideoPluginInterface::publishLogic (int control, bool value)
{
    if (shell != nullptr)
        shell->publishControlLogic (ownFamily, ownInstance, control, value);
}

void VideoPluginInterface::publishString (int control, const juce::String& value)
{
    if (shell != nullptr)
        shell->publishControlString (ownFamily, ownInstance, control, value.toRawUTF8());
}

void VideoPluginInterface::triggerAlias (const juce::String& alias)
{
    auto* translator = getAliasTranslator();
    auto* centre = getControlCenter();
    control::ControlAddress address;

    if (translator == nullptr || centre == nullptr || ! translator->getAddressForAlias (alias, address))
        return;

    centre->perform (control::ControlCommand (address, control::ControlAction::getTrigger()), control::Modifiers());
}


void VideoPluginInterface::setSamplersShown (bool first, bool second)
{
    const bool shown[2] { first, second };

    for (int sampler = 0; sampler < 2; ++sampler)
    {
        if (samplersShown[sampler] == shown[sampler])
            continue;

        samplersShown[sampler] = shown[sampler];
        publishInteger (sampler1MixerType + sampler, getIntegerControl (sampler1MixerType + sampler));
    }
}

void VideoPluginInterface::setAudioVideoSwitch (int key, int value)
{
    if (shell == nullptr)
        return;

    // Truncating remainder: 0 gives both, 4 audio, -2 audio; -3 names no mode.
    const auto r = (value + 2) % 3;

    if (r < 0)
        return;

    const auto mode = r + 1;

    if (key < 2)
    {
        shell->setSettingInteger (key == 0 ? fx1AudioVideoSetting : fx2AudioVideoSetting, mode);
        audioVideoModes[key] = mode;
        publishInteger (key == 0 ? fx1Switch : fx2Switch, getAudioVideoMode (key));
        return;
    }

    audioVideoModes[2] = mode;
    shell->setSettingBool (splitCrossfadersSetting, mode != 3);
    publishLogic (dualCrossfader, mode != 3);
    publishInteger (mixerSwitch, mode);
}

void VideoPluginInterface::videoCrossfaderMapped()
{
    if (crossfadersLinked && shell != nullptr)
    {
        shell->setSettingBool (splitCrossfadersSetting, true);
        publishLogic (dualCrossfader, true);
    }
}

void VideoPluginInterface::videoVolumesMapped()
{
    if (settingsManager != nullptr && volumeFadersLinked)
    {
        volumeFadersLinked = false;

        if (shell != nullptr)
            shell->setSettingBool (linkVolumeFadersSetting, false);
    }
}

//==============================================================================
void VideoPluginInterface::triggerControl (int id)
{
    switch (id)
    {
        case loadAudioA:
        case loadAudioB:
            triggerAlias (id == loadAudioA ? "fam(Tracker).LoadAudioInPlayerA" : "fam(Tracker).LoadAudioInPlayerB");
            deckMediaChanged (id == loadAudioA ? 1 : 2);
            break;
        case loadVideoA: triggerAlias ("fam(Tracker).LoadVideoInPlayerA"); break;
        case loadVideoB: triggerAlias ("fam(Tracker).LoadVideoInPlayerB"); break;
        case newImagePreset:
        case newTextPreset:
            if (titlerPresets != nullptr)
                titlerPresets->newPreset (id == newTextPreset);
            break;
        case saveImagePreset:
        case saveTextPreset:
            if (titlerPresets != nullptr)
                titlerPresets->savePreset (id == saveTextPreset);
            break;
        case cancelImagePreset:
        case cancelTextPreset:
            if (titlerPresets != nullptr)
                titlerPresets->cancelChanges (id == cancelTextPreset);
            break;
        case toggleExternalDisplay:
            runScript ("toggleFullscreenHidden('videoMasterWindow');");
            publishLogic (connectExternalDisplay, getLogicControl (connectExternalDisplay));
            watchFullscreen();
            break;
        case audioAutoFadeLeft:
        case audioAutoFadeRight:
            if (shell != nullptr)
                getAudioAutoFade().start (id == audioAutoFadeRight ? 1 : 0, autoCrossfadeTime);
            break;
        case videoAutoFadeLeft:
        case videoAutoFadeRight:
            if (shell != nullptr && ! shell->isAutoPlayActive())
                getVideoAutoFade().start (id == videoAutoFadeRight ? 1 : 0, autoCrossfadeTime);
            break;
        case reloadVideoTrackA: reloadDeckVideo (0); break;
        case reloadVideoTrackB: reloadDeckVideo (1); break;
        case cloneToPlayerAControl: cloneAudioVideoToPlayerA(); break;
        case cloneVideoOnlyAControl: cloneVideoOnlyToPlayerA(); break;
        case cloneAudioOnlyAControl: cloneAudioOnlyToPlayerA(); break;
        case cloneToPlayerBControl: cloneAudioVideoToPlayerB(); break;
        case cloneVideoOnlyBControl: cloneVideoOnlyToPlayerB(); break;
        case cloneAudioOnlyBControl: cloneAudioOnlyToPlayerB(); break;
        default:
            break;
    }
}

void VideoPluginInterface::setIntegerControl (int id, int value)
{
    switch (id)
    {
        case transitionType:
        {
            if (value < 1 && core != nullptr)
                value += core->getRegistrar().getNumItems (video::DataSourceRegistrar::transitions);

            post (video::ControlMessage (-1, video::ControlMessage::Transition, value - 1));
            publishInteger (transitionType, value);
            break;
        }
        case fx1Switch: setAudioVideoSwitch (0, value); break;
        case fx2Switch: setAudioVideoSwitch (1, value); break;
        case mixerSwitch: setAudioVideoSwitch (2, value); break;
        case videobarPosition:
        {
            // Odd values below -2 give -1, which is stored as it is.
            const auto position = (value + 2) % 2;

            if (shell != nullptr)
                shell->setSettingInteger (videobarPositionSetting, position);

            publishInteger (videobarPosition, position);
            break;
        }
        case imagePlacement:
            if (titlerPresets != nullptr)
                titlerPresets->setImagePlacement (value);
            break;
        case textPlacement:
            if (titlerPresets != nullptr)
                titlerPresets->setTextPlacement (value);
            break;
        case fontStyle:
            if (titlerPresets != nullptr)
                titlerPresets->setFontStyle (value);
            break;
        case imagePlacementIndex:
        case textPlacementIndex:
            setIntegerControl (id - 1, placementFlags (value));
            break;
        case fontFamilyIndex:
            if (auto* fonts = core != nullptr ? core->getRegistrar().getList (video::DataSourceRegistrar::fontFamily) : nullptr)
                if (const auto count = fonts->getNumItems(); count > 0)
                    fonts->setSelected (((value % count) + count) % count, true, true);
            break;
        case imagePresetIndex:
        case textPresetIndex:
            if (titlerPresets != nullptr)
                titlerPresets->selectPreset (id == textPresetIndex, value);
            break;
        case sampler1MixerType:
        case sampler2MixerType:
            if (value >= 0)
                post (video::ControlMessage (id == sampler1MixerType ? 2 : 6, samplerMixerTypeKind, value - 1));

            publishInteger (id, value);
            break;
        default:
            break;
    }
}

int VideoPluginInterface::getIntegerControl (int id) const
{
    switch (id)
    {
        case transitionType: return core != nullptr ? core->getTransitionIndex() + 1 : -1;
        case fx1Switch: return getAudioVideoMode (0);
        case fx2Switch: return getAudioVideoMode (1);
        case mixerSwitch: return getAudioVideoMode (2);
        case videobarPosition: return storedInteger (videobarPositionSetting, 0);
        case imagePlacement:
        case textPlacement:
            if (core == nullptr || titlerPresets == nullptr)
                return -1;

            return id == textPlacement ? titlerPresets->getTextSettings().placement : titlerPresets->getImage().placement;
        case imagePlacementIndex:
        case textPlacementIndex: return placementCell (getIntegerControl (id - 1));
        case fontFamilyIndex:
        {
            const auto* fonts = core != nullptr ? core->getRegistrar().getList (video::DataSourceRegistrar::fontFamily) : nullptr;
            return fonts != nullptr ? fonts->getFirstSelectedIndex() : -1;
        }
        case imagePresetIndex:
        case textPresetIndex: return titlerPresets != nullptr ? titlerPresets->getPresetIndex (id == textPresetIndex) : -1;
        case fontStyle: return core != nullptr && titlerPresets != nullptr ? titlerPresets->getTextSettings().fontStyle : -1;
        case sampler1MixerType:
        case sampler2MixerType:
        {
            const int sampler = id - sampler1MixerType;
            return core != nullptr && samplersShown[sampler] ? core->getSamplerMixerTypeIndex (sampler) + 1 : -1;
        }
        default: return 0;
    }
}

void VideoPluginInterface::setNormalControl (int id, double value)
{
    if (id == masterVolume)
    {
        masterVolume = value;
        post (video::ControlMessage (-1, video::ControlMessage::InputAlpha, value));
        publishNormal (masterVolume, value);
    }
    else if (id == audioCrossFade)
    {
        setAudioCrossfader (value);
    }
    else if (id == videoCrossFade)
    {
        setVideoCrossfader (value);
        publishNormal (videoCrossFade, getNormalControl (videoCrossFade));
        videoCrossfaderMapped();
    }
    else if (id >= firstChannelVolume && id <= lastChannelVolume)
    {
        const auto channel = (id - firstChannelVolume) / 2;

        if ((id - firstChannelVolume) % 2 == 0)
        {
            if (volumeGate != nullptr)
                volumeGate->audio.volumes[(size_t) channel] = (float) value;

            if (shell != nullptr)
                shell->setChannelVolume (channel, (float) value);
        }
        else
        {
            if (setChannelVideoVolume (channel, value))
            {
                if (shell != nullptr)
                    shell->refreshChannelStrip (channel);

                publishNormal (id, value);
            }

            videoVolumesMapped();
        }
    }
    else if ((id >= textColourHue && id <= textColourBrightness) || (id >= outlineColourHue && id <= outlineColourBrightness))
    {
        const auto textId = id <= textColourBrightness ? textColour : outlineColour;
        const auto part = id - (id <= textColourBrightness ? textColourHue : outlineColourHue);
        auto colour = juce::Colour::fromString (getStringControl (textId));
        const auto v = (float) value;
        colour = part == 0   ? colour.withHue (v)
                 : part == 1 ? colour.withSaturation (v)
                             : colour.withBrightness (v);
        if (titlerPresets != nullptr)
        {
            textId == textColour ? titlerPresets->setTextColour (colour.toString()) : titlerPresets->setOutlineColour (colour.toString());
            publishString (textId, colour.toString());
        }
        else
        {
            titlerTexts[textId] = colour.toString();
            publishString (textId, titlerTexts[textId]);
        }
    }
    else if (titlerPresets != nullptr)
    {
        switch (id)
        {
            case TitlerPresets::imageSize: titlerPresets->setImageSize (value); break;
            case TitlerPresets::imageTransparency: titlerPresets->setImageTransparency (value); break;
            case TitlerPresets::textSize: titlerPresets->setTextSize (value); break;
            case TitlerPresets::outlineSize: titlerPresets->setOutlineSize (value); break;
            case TitlerPresets::textTransparency: titlerPresets->setTextTransparency (value); break;
            case TitlerPresets::textXSpeed: titlerPresets->setTextXSpeed (value); break;
            case TitlerPresets::textYSpeed: titlerPresets->setTextYSpeed (value); break;
            default: titlerNormals[id] = value; break;
        }
    }
}

double VideoPluginInterface::getNormalControl (int id) const
{
    if (id == masterVolume)
        return masterVolume;

    if (id == audioCrossFade)
        return mixerGate != nullptr ? mixerGate->audio.position.load() : 0.0;

    if (id == videoCrossFade)
        return mixerGate != nullptr ? mixerGate->video.position.load() : 0.0;

    if (id >= firstChannelVolume && id <= lastChannelVolume)
    {
        const auto channel = (size_t) (id - firstChannelVolume) / 2;

        if (volumeGate == nullptr)
            return 0.0;

        return (id - firstChannelVolume) % 2 == 0 ? volumeGate->audio.volumes[channel].load()
                                                  : volumeGate->video.volumes[channel].load();
    }

    if ((id >= textColourHue && id <= textColourBrightness) || (id >= outlineColourHue && id <= outlineColourBrightness))
    {
        const auto colour = juce::Colour::fromString (getStringControl (id <= textColourBrightness ? textColour : outlineColour));
        const auto part = id - (id <= textColourBrightness ? textColourHue : outlineColourHue);
        return part == 0 ? colour.getHue() : part == 1 ? colour.getSaturation() : colour.getBrightness();
    }

    if (titlerPresets != nullptr)
    {
        const auto& image = titlerPresets->getImage();
        const auto& text = titlerPresets->getTextSettings();

        switch (id)
        {
            case TitlerPresets::imageSize: return image.size;
            case TitlerPresets::imageTransparency: return image.transparency;
            case TitlerPresets::textSize: return text.size;
            case TitlerPresets::outlineSize: return text.outlineSize;
            case TitlerPresets::textTransparency: return text.transparency;
            case TitlerPresets::textXSpeed: return text.xSpeed;
            case TitlerPresets::textYSpeed: return text.ySpeed;
            default: break;
        }
    }

    const auto found = titlerNormals.find (id);
    return found != titlerNormals.end() ? found->second : 0.0;
}

void VideoPluginInterface::setLogicControl (int id, bool value)
{
    switch (id)
    {
        case connectExternalDisplay:
            runScript (juce::String ("setFullscreenOrHidden('videoMasterWindow', ") + (value ? "true" : "false") + ", "
                       + (oneScreenFullscreen ? "4" : "3") + ");");
            publishLogic (connectExternalDisplay, getLogicControl (connectExternalDisplay));
            watchFullscreen();
            break;
        case dualCrossfader:
            if (shell != nullptr)
                shell->setSettingBool (splitCrossfadersSetting, value);

            publishLogic (dualCrossfader, value);
            break;
        case linkVolumeFaders:
            if (shell != nullptr)
                shell->setSettingBool (linkVolumeFadersSetting, value);

            publishLogic (linkVolumeFaders, value);
            break;
        case hideVideo:
            if (shell != nullptr)
                shell->setSettingBool (hideVideoSetting, value);

            publishLogic (hideVideo, value);
            break;
        case enableTitlerImage:
        case enableTitlerText:
        {
            bool shown = false;

            if (core != nullptr)
                shown = id == enableTitlerImage ? core->showTitlerImage (value) : core->showTitlerText (value);

            publishLogic (id, shown);
            break;
        }
        case lockVideoTrackA:
        case lockVideoTrackB:
            setDeckVideoLocked (id - lockVideoTrackA, value);
            break;
        default:
            break;
    }
}

bool VideoPluginInterface::getLogicControl (int id) const
{
    switch (id)
    {
        case engineStarted: return core != nullptr && core->isReady();
        case connectExternalDisplay:
            return guiReady && shell != nullptr && shell->evaluateScriptCondition ("isFullscreen('videoMasterWindow');", 0);
        case dualCrossfader: return ! crossfadersLinked;
        case linkVolumeFaders: return storedBool (linkVolumeFadersSetting, true);
        case hideVideo: return storedBool (hideVideoSetting, true);
        case enableTitlerImage: return core != nullptr && core->isImageTitlerShown();
        case enableTitlerText: return core != nullptr && core->isTextTitlerShown();
        case lockVideoTrackA:
        case lockVideoTrackB: return deckLocked[id - lockVideoTrackA];
        case imagePresetUnsaved:
        case textPresetUnsaved: return titlerPresets != nullptr && titlerPresets->isUnsaved (id == textPresetUnsaved);
        case differentVideoA:
        case differentVideoB: return deckDifferentVideo[id - differentVideoA];
        default: return false;
    }
}

void VideoPluginInterface::setStringControl (int id, const juce::String& value)
{
    if (titlerPresets != nullptr)
    {
        switch (id)
        {
            case TitlerPresets::loadImage: titlerPresets->setImagePath (value); return;
            case TitlerPresets::loadText: titlerPresets->setText (value); return;
            case TitlerPresets::fontFamily: titlerPresets->setFontFamily (value); return;
            case TitlerPresets::textColour: titlerPresets->setTextColour (value); return;
            case TitlerPresets::outlineColour: titlerPresets->setOutlineColour (value); return;
            default: break;
        }
    }


    switch (id)
    {
        case loadVideoByDragHashA: loadVideoByDragHash (0, value); break;
        case loadVideoByDragHashB: loadVideoByDragHash (1, value); break;
        case loadVideoByPathA: loadVideoByPath (0, value); break;
        case loadVideoByPathB: loadVideoByPath (1, value); break;
        default: titlerTexts[id] = value; break;
    }
}

juce::String VideoPluginInterface::getStringControl (int id) const
{
    switch (id)
    {
        case videoTrackTitleA:
        case videoTrackArtistA:
        case videoTrackTitleB:
        case videoTrackArtistB:
        {
            const auto deck = id >= videoTrackTitleB ? 1 : 0;
            const auto artist = id == videoTrackArtistA || id == videoTrackArtistB;

            if (! deckDifferentVideo[deck])
                return {};

            return artist ? deckArtists[deck] : deckTitles[deck];
        }
        case TitlerPresets::loadImage:
        case TitlerPresets::loadText:
        case TitlerPresets::fontFamily:
        case TitlerPresets::textColour:
        case TitlerPresets::outlineColour:
            if (titlerPresets != nullptr)
            {
                const auto& text = titlerPresets->getTextSettings();
                return id == TitlerPresets::loadImage  ? titlerPresets->getImage().fileName
                       : id == TitlerPresets::loadText ? text.text
                       : id == TitlerPresets::fontFamily ? text.fontFamily
                       : id == TitlerPresets::textColour ? text.colour
                                                         : text.outlineColour;
            }
            [[fallthrough]];
        default:
        {
            const auto found = titlerTexts.find (id);

            if (found != titlerTexts.end())
                return found->second;

            return id == textColour ? "ffffffff" : id == outlineColour ? "ff000000" : juce::String();
        }
    }
}

} // namespace lumapanecore

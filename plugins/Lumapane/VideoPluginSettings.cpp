// The video plug-in's settings: their declarations for the host's plug-in settings store, the
// readers the rest of the plug-in uses, and what the plug-in does when the host reports a change.
// Message thread.

#include "VideoPluginInterface.h"

#include "pluginsdk/PluginShell.h"
#include "settings/PropertyValue.h"
#include "velqa/core/plugin/PluginSettingsManager.h"
#include "video/CaptureDevices.h"
#include "video/ControlMessage.h"

namespace lumapanecore
{
namespace
{
constexpr int settingCount = VideoPluginInterface::lastSetting - VideoPluginInterface::firstSetting + 1;

enum class Default
{
    integer,
    boolean,
    component
};

struct Declaration
{
    const char* name;
    bool nameTranslated;
    Default kind;
    int value;   // the integer or boolean default, or the custom component's index
    const char* description;
    bool descriptionTranslated;
    const char* group;
};

constexpr const char* hidden = "hidden";

const Declaration declarations[settingCount] = {
    { "Render mode", false, Default::integer, 1, hidden, false, "General" },
    { "Videobar Position", false, Default::integer, 0, hidden, false, "General" },
    { "Use VSync (Vertical Synchronization)", false, Default::boolean, 1, hidden, false, "General" },
    { "Video output ratio mode", false, Default::integer, 1, "Select video output ratio mode", true, "General" },
    { "Video sampler ratio mode", false, Default::integer, 1, "Select video sampler ratio mode", true, "General" },
    { "fxAudioVideo1", false, Default::integer, 3, hidden, false, "General" },
    { "fxAudioVideo2", false, Default::integer, 3, hidden, false, "General" },
    { "mixerAudioVideo", false, Default::integer, 3, hidden, false, "General" },
    { "Separate Audio/Video loading", false, Default::boolean, 0, "Enable loading of video or audio track of a media",
      true, "General" },
    { "Enable video FX pad", false, Default::boolean, 0, hidden, false, "General" },
    { "Advanced Audio+Video FX", false, Default::boolean, 0, "Enable advanced Audio+Video (A+V) coupling on FX", true,
      "General" },
    { "Split Audio/Video Crossfaders", false, Default::boolean, 0, hidden, false, "General" },
    { "Link Audio/Video Volume Faders", false, Default::boolean, 1, "Link Audio/Video Volume Faders", false,
      "General" },
    { "Hide Video", false, Default::boolean, 1, hidden, false, "General" },
    { "Allow mono-screen fullscreen", false, Default::boolean, 1, hidden, false, "General" },
    { "playerDisplayState", false, Default::integer, VideoPluginInterface::displayVideo, hidden, false, "General" },
    { "Enable hardware acceleration", false, Default::boolean, 0, hidden, false, "General" },
    { "Record video output", false, Default::integer, 0, "Enable video recording, and set video quality", true,
      "General" },
    { "Keep audio recording", false, Default::boolean, 0, "Keep audio as well as video recording files", true,
      "General" },
    { "Video hot sampling", false, Default::integer, 2, "Set Video Hot Sampling Mode", true, "General" },
    { "Maximum capture device quality (if supported)", false, Default::integer, 4,
      "Set video capture quality (if supported)", true, "Video devices" },
    { "Default video track Sync Mode", false, Default::integer, 1,
      "Sync Mode for coupled Audio/Video tracks (created enabling \"Separate Audio/Video loading\" option).", true,
      "General" },
    { "Channel A blend mode", false, Default::integer, 1, "Channel A blend mode", true, "Blend mode" },
    { "Channel B blend mode", false, Default::integer, 1, "Channel B blend mode", true, "Blend mode" },
    { "Channel C blend mode", false, Default::integer, 0, "Channel C blend mode", true, "Blend mode" },
    { "Channel D blend mode", false, Default::integer, 0, "Channel D blend mode", true, "Blend mode" },
    { "Preview video device", false, Default::integer, 0, "Currently previewed video device", true, "Video devices" },
    { "---Live Camera preview---", false, Default::component, 0, "", true, "Video devices" },
    { "---Active Transitions---", true, Default::component, 1, "Mark the transitions to be available in the mixer.",
      true, "Transitions" },
    { "---Video Effects--- ", true, Default::component, 2, "Select a video effect for each audio effect.", true,
      "Effects" },
};

const Declaration* findDeclaration (int id)
{
    if (id < VideoPluginInterface::firstSetting || id > VideoPluginInterface::lastSetting)
        return nullptr;

    return &declarations[id - VideoPluginInterface::firstSetting];
}

const juce::StringArray& qualityChoices (bool withDisabled)
{
    static const juce::StringArray withOff { "Disabled",
                                             "Very Low-quality (240p)",
                                             "Low quality (360p)",
                                             "Medium quality (480p)",
                                             "High quality (720p)",
                                             "Very High quality (1080p)" };
    static const juce::StringArray withoutOff { "Very Low-quality (240p)", "Low quality (360p)",
                                                "Medium quality (480p)", "High quality (720p)",
                                                "Very High quality (1080p)" };
    return withDisabled ? withOff : withoutOff;
}

/** The state of a gate or a script hook as the scripts spell it. */
const char* scriptBool (bool value)
{
    return value ? "true" : "false";
}

constexpr int fx1SwitchControl = 12;
constexpr int fx2SwitchControl = 13;
constexpr int videoOnlyCrossFadeControl = 22;
} // namespace

//==============================================================================
int VideoPluginInterface::getSettingCount()
{
    return settingCount;
}

void VideoPluginInterface::getSettingIds (juce::Array<int>* ids)
{
    if (ids == nullptr)
        return;

    for (int id = firstSetting; id <= lastSetting; ++id)
        ids->add (id);
}

void VideoPluginInterface::declareSettings (int id, juce::String* name, juce::var* defaultValue,
                                            juce::String* description, juce::String* group)
{
    const auto* declaration = findDeclaration (id);

    if (group != nullptr)
        *group = declaration != nullptr ? declaration->group : "General";

    if (declaration == nullptr)
        return;

    const auto text = [this] (const char* source, bool translate)
    {
        juce::String made;

        if (shell == nullptr || shell->makeString (&made, source, translate) == nullptr)
            made = juce::String::fromUTF8 (source);

        return made;
    };

    if (name != nullptr)
        *name = text (declaration->name, declaration->nameTranslated);

    if (description != nullptr)
        *description = text (declaration->description, declaration->descriptionTranslated);

    if (defaultValue != nullptr)
    {
        switch (declaration->kind)
        {
            case Default::integer: *defaultValue = declaration->value; break;
            case Default::boolean: *defaultValue = declaration->value != 0; break;
            case Default::component: *defaultValue = customSettings[declaration->value].get(); break;
        }
    }
}

bool VideoPluginInterface::hasSettingChoices (int id)
{
    switch (id)
    {
        case renderModeSetting:
        case videobarPositionSetting:
        case outputRatioModeSetting:
        case samplerRatioModeSetting:
        case recordVideoSetting:
            return true;
        default:
            return id >= hotSamplingSetting && id <= previewDeviceSetting;
    }
}

juce::StringArray VideoPluginInterface::getCaptureDeviceNames()
{
    return video::CaptureDevices::getInstance().getDeviceNames();
}

const juce::StringArray& VideoPluginInterface::getSettingChoices (int id)
{
    static const juce::StringArray renderModes { "OpenGL", "DirectX (Default)" };
    static const juce::StringArray videobarPositions { "Above decks", "Under decks" };
    static const juce::StringArray ratioModes { "Preserve", "Crop", "Stretch" };
    static const juce::StringArray hotSampling { "Disabled", "Enabled (video only)", "Enabled (audio + video)" };
    static const juce::StringArray syncModes { "None", "Beat", "Bar", "Cycle" };
    static const juce::StringArray blendModes { "Layered", "Blended" };
    static const juce::StringArray none;

    switch (id)
    {
        case renderModeSetting: return renderModes;
        case videobarPositionSetting: return videobarPositions;
        case outputRatioModeSetting:
        case samplerRatioModeSetting: return ratioModes;
        case recordVideoSetting: return qualityChoices (true);
        case hotSamplingSetting: return hotSampling;
        case captureQualitySetting: return qualityChoices (false);
        case videoSyncModeSetting: return syncModes;
        case previewDeviceSetting:
        {
            const auto found = getCaptureDeviceNames();

            if (found.size() != deviceChoices.size())
                deviceChoices = found;

            return deviceChoices;
        }
        default:
            return id >= blendModeASetting && id < blendModeASetting + 4 ? blendModes : none;
    }
}

void VideoPluginInterface::getSettingRange (int id, int* minimum, int* maximum)
{
    int low = 0, high = 5;

    switch (id)
    {
        case videobarPositionSetting: high = 1; break;
        case fx1AudioVideoSetting:
        case fx2AudioVideoSetting:
        case mixerAudioVideoSetting: low = 1; high = 3; break;
        case playerDisplayStateSetting: low = displayNone; high = displayVideo; break;
        default: break;
    }

    if (minimum != nullptr)
        *minimum = low;

    if (maximum != nullptr)
        *maximum = high;
}

void VideoPluginInterface::setPluginSettingsManager (velqa::PluginSettingsManager* manager)
{
    settingsManager = manager;
    resetWindowSettings();
}

void VideoPluginInterface::resetWindowSettings()
{
    if (shell == nullptr)
        return;

    shell->setSettingInteger (previewDeviceSetting, 0);
    shell->setSettingInteger (liveCameraSetting, 0);
}

//==============================================================================
int VideoPluginInterface::storedInteger (int id, int fallback) const
{
    if (settingsManager == nullptr)
        return fallback;

    const auto& value = static_cast<settings::SettingsManager*> (settingsManager)->getProperty (id);

    if (value.isInt())
        return value.getInt();

    if (value.isBool())
        return value.getBool() ? 1 : 0;

    return fallback;
}

bool VideoPluginInterface::storedBool (int id, bool fallback) const
{
    if (settingsManager == nullptr)
        return fallback;

    const auto& value = static_cast<settings::SettingsManager*> (settingsManager)->getProperty (id);

    if (value.isBool())
        return value.getBool();

    if (value.isInt())
        return value.getInt() != 0;

    return fallback;
}

int VideoPluginInterface::getOutputRatioMode() const
{
    return storedInteger (outputRatioModeSetting, 1);
}

int VideoPluginInterface::getSamplerRatioMode() const
{
    return storedInteger (samplerRatioModeSetting, 1);
}

int VideoPluginInterface::getRecordingQuality() const
{
    const auto index = storedInteger (recordVideoSetting, 0);
    return index >= 1 && index <= 5 ? index - 1 : -1;
}

bool VideoPluginInterface::isVideoRecordingEnabled()
{
    return getRecordingQuality() >= 0;
}

int VideoPluginInterface::getCaptureQuality() const
{
    const auto stored = storedInteger (captureQualitySetting, 4);
    return stored >= 0 && stored <= 3 ? stored : 4;
}

int VideoPluginInterface::getBlendMode (int channel) const
{
    return storedInteger (blendModeASetting + channel, channel < 2 ? 1 : 0);
}

int VideoPluginInterface::getAudioVideoMode (int key) const
{
    const auto found = audioVideoModes.find (key);
    return found != audioVideoModes.end() ? found->second : 3;
}

int VideoPluginInterface::getDefaultVideoSyncMode()
{
    return defaultVideoSyncMode;
}

bool VideoPluginInterface::getPlayerDisplayState (int* index)
{
    const auto stored = storedInteger (playerDisplayStateSetting, displayVideo);

    if (index != nullptr && stored >= displayNone && stored <= displayVideo)
        *index = stored - displayNone;

    return true;
}

bool VideoPluginInterface::isPlayerDisplayState (int value)
{
    return value == storedInteger (playerDisplayStateSetting, displayVideo);
}

bool VideoPluginInterface::setPlayerDisplayState (int index)
{
    // Truncating remainder: indexes below -3 that are no multiple of 3 name no state.
    const auto r = (index + 3) % 3;

    if (r >= 0 && shell != nullptr)
        shell->setSettingInteger (playerDisplayStateSetting, displayNone + r);

    return true;
}

bool VideoPluginInterface::setPlayerDisplayStateValue (int value)
{
    if (value < displayNone || value > displayVideo)
        return false;

    if (shell != nullptr)
    {
        shell->setSettingInteger (playerDisplayStateSetting, value);

        if (value == displayCover)
            shell->setVideoLayout (true);
    }

    return true;
}

//==============================================================================
void VideoPluginInterface::setCoreOption (const char* key, int value)
{
    if (core != nullptr)
        core->settingChanged (key, juce::String (value));
}

void VideoPluginInterface::applyRecordingQuality()
{
    const auto quality = getRecordingQuality();

    if (appliedRecordingQuality == -1 && quality != -1 && shell != nullptr && shell->isRecordFormatEnabledToUser())
    {
        // WebM takes the host's recording as it is only when it is Ogg Vorbis.
        startTimer (recordingNoticeTimer, 1000);
        juce::String format;
        const auto wanted = core != nullptr ? core->getRecordingAudioFormat() : juce::String ("OGG");
        shell->setRecordSettings (false, *shell->makeString (&format, wanted.toRawUTF8(), false));
    }
    else if (appliedRecordingQuality != -1 && quality == -1 && shell != nullptr)
    {
        shell->setRecordSettings (true, {});
    }

    appliedRecordingQuality = quality;
    setCoreOption ("VideoRecordingMode", appliedRecordingQuality);
}

void VideoPluginInterface::runScript (const juce::String& script)
{
    if (shell != nullptr)
        shell->runScript (script.toRawUTF8(), nullptr);
}

void VideoPluginInterface::runDeferredHook (int& pending, const char* function, bool state)
{
    if (! guiReady)
    {
        pending = state ? 1 : 0;
        return;
    }

    runScript (juce::String (function) + "(" + scriptBool (state) + ");");
}

void VideoPluginInterface::runPendingHooks()
{
    const auto consume = [this] (int& pending, const char* function, bool quoted)
    {
        if (pending < 0)
            return;

        const auto state = juce::String (scriptBool (pending == 1));
        pending = -1;
        runScript (juce::String (function) + "(" + (quoted ? "'" + state + "'" : state) + ");");
    };

    consume (pendingCouplingSelectors, "showAVCouplingComboboxes", false);
    consume (pendingDualCrossfader, "showDualCrossfader", false);
    consume (pendingVideoBar, "showVideoBar", false);
}

void VideoPluginInterface::runPendingVideoOnlyLoading()
{
    if (pendingVideoOnlyLoading < 0)
        return;

    const bool state = pendingVideoOnlyLoading == 1;
    pendingVideoOnlyLoading = -1;
    runScript (juce::String ("setVideoOnlyLoading('") + scriptBool (state) + "');");
}

void VideoPluginInterface::showVideoPreviews (int state)
{
    const char* name = "";

    switch (state)
    {
        case displayNone: name = "none"; break;
        case displayCover: name = "cover"; break;
        case displayVideo: name = "video"; break;
        default: break;
    }

    runScript (juce::String ("showVideoPreviewA('") + name + "');");
    runScript (juce::String ("showVideoPreviewB('") + name + "');");
}

void VideoPluginInterface::publishInteger (int control, int value)
{
    if (shell != nullptr)
        shell->publishControlInteger (ownFamily, ownInstance, control, value);
}

void VideoPluginInterface::publishNormal (int control, double value)
{
    if (shell != nullptr)
        shell->publishControlNormal (ownFamily, ownInstance, control, value);
}

void VideoPluginInterface::reloadCatalogue (Catalogue which)
{
    applyCatalogue (which, "reload");
}

void VideoPluginInterface::applyCatalogue (Catalogue which, const juce::String& document)
{
    if (catalogues != nullptr)
        catalogues->settingChanged (which == transitionCatalogue ? VideoCatalogues::transitionsSetting : VideoCatalogues::effectsSetting, document);
}

juce::String VideoPluginInterface::getCatalogueSelectionText (Catalogue)
{
    return {};
}

void VideoPluginInterface::settingChanged (settings::SettingsManager* manager, int id)
{
    if (manager == nullptr)
        return;

    const auto& value = manager->getProperty (id);
    const auto asBool = [&value] (bool fallback)
    { return value.isBool() ? value.getBool() : value.isInt() ? value.getInt() != 0 : fallback; };
    const auto asInt = [&value] (int fallback)
    { return value.isInt() ? value.getInt() : value.isBool() ? (value.getBool() ? 1 : 0) : fallback; };

    switch (id)
    {
        case outputRatioModeSetting:
        case samplerRatioModeSetting:
        {
            const auto sampler = id == samplerRatioModeSetting;
            setCoreOption (sampler ? "SamplerRatioMode" : "RatioMode", asInt (1));

            if (guiReady && shell != nullptr)
                shell->refreshModuleConnections();

            break;
        }

        case fx1AudioVideoSetting:
        case fx2AudioVideoSetting:
        {
            const auto unit = id - fx1AudioVideoSetting;
            audioVideoModes[unit] = asInt (3);

            if (auto* gate = getFxGate (unit); gate != nullptr && gate->setMode (audioVideoModes[unit]))
                publishInteger (unit == 0 ? fx1SwitchControl : fx2SwitchControl, getAudioVideoMode (unit));

            break;
        }

        case separateLoadingSetting:
            separateLoading = asBool (false);

            if (guiReady)
                runScript (juce::String ("setVideoOnlyLoading('") + scriptBool (separateLoading) + "');");
            else
                pendingVideoOnlyLoading = separateLoading ? 1 : 0;

            break;

        case fxPadSetting:
            fxPadEnabled = asBool (false);
            runScript (juce::String ("var isVideoFxPadEnabled = ") + scriptBool (fxPadEnabled) + ";");
            break;

        case advancedFxSetting:
            advancedFx = asBool (false);
            fxGatesEnabled = advancedFx;

            for (auto& gate : fxGates)
                if (gate != nullptr)
                    gate->setEnabled (advancedFx);

            if (mixerGate != nullptr)
                mixerGate->setEnabled (true);

            if (! advancedFx && shell != nullptr)
            {
                audioVideoModes[0] = audioVideoModes[1] = 3;
                shell->setSettingInteger (fx1AudioVideoSetting, 3);
                shell->setSettingInteger (fx2AudioVideoSetting, 3);
                publishInteger (fx1SwitchControl, getAudioVideoMode (0));
                publishInteger (fx2SwitchControl, getAudioVideoMode (1));
            }

            runDeferredHook (pendingCouplingSelectors, "showAVCouplingComboboxes", advancedFx);
            break;

        case splitCrossfadersSetting:
        {
            const auto split = asBool (false);
            crossfadersLinked = ! split;

            if (mixerGate == nullptr)
                break;

            if (! split)
            {
                // Moving the video crossfader publishes it; one already in place is published here.
                const bool inPlace = mixerGate->video.position.load() == mixerGate->audio.position.load();
                setVideoCrossfader (mixerGate->audio.position);

                if (inPlace)
                    publishNormal (videoOnlyCrossFadeControl, mixerGate->video.position);
            }

            mixerGate->setMode (split ? 1 : 3);
            runDeferredHook (pendingDualCrossfader, "showDualCrossfader", mixerGate->getMode() != 3);
            break;
        }

        case linkVolumeFadersSetting:
            volumeFadersLinked = asBool (true);

            if (volumeGate == nullptr)
                break;

            for (int channel = 0; channel < 4; ++channel)
                setChannelVideoVolume (channel, volumeFadersLinked ? volumeGate->audio.volumes[(size_t) channel].load() : 1.0f);

            volumeGate->setMode (volumeFadersLinked ? 3 : 1);
            break;

        case hideVideoSetting:
            runDeferredHook (pendingVideoBar, "showVideoBar", ! asBool (true));
            break;

        case oneScreenFullscreenSetting:
            // The flag picks the fullscreen mode; the skin's own scripts always allow one screen.
            oneScreenFullscreen = asBool (true);
            runScript ("var isOneScreenFullscreenEnabled = true;");
            break;

        case playerDisplayStateSetting:
            if (guiReady)
                showVideoPreviews (asInt (displayVideo));

            break;

        case hardwareAccelerationSetting:
            hardwareAcceleration = asBool (false);
            break;

        case recordVideoSetting:
            applyRecordingQuality();
            break;

        case keepAudioRecordingSetting:
            setCoreOption ("VideoRecordingKeepAudio", asBool (false) ? 1 : 0);
            break;

        case hotSamplingSetting:
        {
            const auto mode = asInt (2) + 1;
            hotSamplingMode = mode >= 1 && mode <= 3 ? mode : 3;
            break;
        }

        case captureQualitySetting:
            setCoreOption ("VideoCaptureMode", getCaptureQuality());

            // Decks showing a camera open it again, so that the new quality takes effect.
            for (int deck = 0; deck < 2; ++deck)
            {
                const auto& record = channels[(size_t) deck];

                if (record.deviceLoaded && record.deviceAddress.isNotEmpty())
                    queueChannelLoad (deck, record.deviceAddress, record.trackId);
            }

            break;

        case videoSyncModeSetting:
            defaultVideoSyncMode = asInt (1);
            break;

        case blendModeASetting:
        case blendModeASetting + 1:
        case blendModeASetting + 2:
        case blendModeASetting + 3:
        {
            const auto channel = id - blendModeASetting;
            post (video::ControlMessage (-1, video::ControlMessage::InputBlendMode, channel,
                                         asInt (channel < 2 ? 1 : 0)));
            break;
        }

        case previewDeviceSetting:
        {
            const auto index = asInt (0);

            if (customSettings[0] != nullptr)
                customSettings[0]->value = index;

            deviceWord = (deviceWord & ~0xff) | (index & 0xff);

            if (shell != nullptr)
                shell->setSettingInteger (liveCameraSetting, deviceWord);

            break;
        }

        case transitionsSetting:
        case effectsSetting:
        {
            const auto which = id == transitionsSetting ? transitionCatalogue : effectCatalogue;
            const auto text = value.isString() ? value.getString() : juce::String();

            if (text == "reload")
            {
                reloadCatalogue (which);
                break;
            }

            applyCatalogue (which, text);
            const auto selection = getCatalogueSelectionText (which);

            if (selection.isNotEmpty() && shell != nullptr)
                shell->setSettingString (id, selection);

            break;
        }

        default:
            break;
    }
}

} // namespace lumapanecore

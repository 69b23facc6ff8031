#pragma once

#include "settings/SettingsProvider.h"

namespace velqa
{

/** The program's own settings: the 148 keys 0xff020000 to 0xff020093, the only declarer of the
    0xff02 keys. Each is declared with its stored name, kind and default; those that the
    preferences pages list also with a label, a group, an editor and a 20-pixel row. Every
    module reads and writes them by key, so the order of the keys is fixed: some readers add a
    deck, slot or unit index to a base key.

    "routingMode" is neither loaded nor saved (it stays 0) when the audio set-up offers fewer
    than two output routings. Loading "autoSelect" tells its listeners even when the stored
    value equals the default, so the program's automatic device choice follows it at start-up.

    A temporary object: the settings store keeps only the declarations. Message thread only. */
class BrelvoxSettingsProvider : public settings::SettingsProvider
{
public:
    enum Key
    {
        routingMode = static_cast<int> (0xff020000),
        inputRoutingMode = static_cast<int> (0xff020001),
        masterVolume = static_cast<int> (0xff020002),
        cueVolume = static_cast<int> (0xff020003),
        cueMix = static_cast<int> (0xff020004),
        outputChannelOrder = static_cast<int> (0xff020005),
        inputPreampLeft = static_cast<int> (0xff020006),
        inputPreampRight = static_cast<int> (0xff020007),
        inputPreampAux = static_cast<int> (0xff020008),
        inputLevelAux = static_cast<int> (0xff020036),
        crossfaderPreset = static_cast<int> (0xff02000a),
        crossfaderCurve = static_cast<int> (0xff02000b),
        crossfaderReverse = static_cast<int> (0xff02000c),
        crossfaderSides = static_cast<int> (0xff02000d),
        autoCrossFadeTime = static_cast<int> (0xff02000e),
        autoSelect = static_cast<int> (0xff020009),
        securityMode = static_cast<int> (0xff020012),
        keyboardControllerMapping = static_cast<int> (0xff02001c),
        refreshRate = static_cast<int> (0xff02000f),
        midiControllerMapping0 = static_cast<int> (0xff02001d),
        recBasePath = static_cast<int> (0xff020025),
        recAudioFormatIsEnabledToUser = static_cast<int> (0xff020026),
        recAudioFormatIsForcedTo = static_cast<int> (0xff020027),
        recAudioFormat = static_cast<int> (0xff020028),
        recQuality = static_cast<int> (0xff020029),
        recNamingPattern = static_cast<int> (0xff02002a),
        recInput = static_cast<int> (0xff02002b),
        recAutoStart = static_cast<int> (0xff02002c),
        recInputSaved = static_cast<int> (0xff02002d),
        recAudioFormatSaved = static_cast<int> (0xff02002e),
        recQualitySaved = static_cast<int> (0xff02002f),
        controlDeckLeft = static_cast<int> (0xff020030),
        controlDeckRight = static_cast<int> (0xff020031),
        controlMediaLeft = static_cast<int> (0xff020032),
        controlMediaRight = static_cast<int> (0xff020033),
        inputLevelLeft = static_cast<int> (0xff020034),
        inputLevelRight = static_cast<int> (0xff020035),
        inputGainLeft = static_cast<int> (0xff020037),
        inputGainRight = static_cast<int> (0xff020038),
        leftDeckControlsA = static_cast<int> (0xff020045),
        leftDeckControlsB = static_cast<int> (0xff020046),
        rightDeckControlsA = static_cast<int> (0xff020047),
        rightDeckControlsB = static_cast<int> (0xff020048),
        enableAutomaticModeSwitching = static_cast<int> (0xff020049),
        enableScratchInMasterTempo = static_cast<int> (0xff02004a),
        playerATimeDisplay = static_cast<int> (0xff02004b),
        playerBTimeDisplay = static_cast<int> (0xff02004c),
        maquillageLayout = static_cast<int> (0xff02004f),
        pitchModePlayerA = static_cast<int> (0xff020058),
        pitchModePlayerB = static_cast<int> (0xff020059),
        snapActive = static_cast<int> (0xff020064),
        quantizeActive = static_cast<int> (0xff020065),
        quantizeMode = static_cast<int> (0xff020066),
        snapMode = static_cast<int> (0xff020067),
        syncMode = static_cast<int> (0xff020069),
        syncLink = static_cast<int> (0xff02006a),
        beatMatchZoomSelector = static_cast<int> (0xff020068),
        readTrackGainAtLoad = static_cast<int> (0xff02006b),
        audioCacheLimit = static_cast<int> (0xff02001a),
        userSamplesDirectory = static_cast<int> (0xff02001b),
        bpmDetectionRange = static_cast<int> (0xff020011),
        userAnalysisFlags = static_cast<int> (0xff020090),
        leadIn = static_cast<int> (0xff020017),
        startTimeA = static_cast<int> (0xff02006d),
        thresholdLeft = static_cast<int> (0xff020039),
        krelixEnabled = static_cast<int> (0xff02007b),
        krelixAuthorizedDevices = static_cast<int> (0xff02007c),
        autoloadITunes = static_cast<int> (0xff020010),
        playerCEnabled = static_cast<int> (0xff020075),
        playerDEnabled = static_cast<int> (0xff020076),
        limiterEnabled = static_cast<int> (0xff020077),
        keepBeatMatcherInCollectionView = static_cast<int> (0xff020084),
        activateVideo = static_cast<int> (0xff02007d),
        videoPluginCompatible = static_cast<int> (0xff02007e),
        pluginSettingsBlob = static_cast<int> (0xff02007f),
        language = static_cast<int> (0xff020080),
        showTooltips = static_cast<int> (0xff020082),
        fx1InputChannel = static_cast<int> (0xff020087),
        fx1Selection = static_cast<int> (0xff020088),
        fx2InputChannel = static_cast<int> (0xff020089),
        fx2Selection = static_cast<int> (0xff02008a),
        fxTweakDepth = static_cast<int> (0xff02008b),
        maquillageInternalSettings = static_cast<int> (0xff02008d),
        maquillageDataSourcesSettings = static_cast<int> (0xff02008e),
        showBeatGrid = static_cast<int> (0xff020081),
        peakViewMarkers = static_cast<int> (0xff020083),
        loopDisplay = static_cast<int> (0xff020085),
        locatorColors = static_cast<int> (0xff020086),
        pioneerHotCuesFor2000series = static_cast<int> (0xff02008f),
        showHidTutorial = static_cast<int> (0xff020093),
        preferencesWindowLastBounds = static_cast<int> (0xff02008c),
        previewPosition = static_cast<int> (0xff02007a),
        eqPreset = static_cast<int> (0xff020092)
    };

    /** The number of stored MIDI controller mappings (keys midiControllerMapping0 onward). */
    static constexpr int numMidiControllerMappings = 8;

    static constexpr int firstKey = static_cast<int> (0xff020000);
    static constexpr int numKeys = 148;
    /** The row height of every setting a page lists. */
    static constexpr int rowHeight = 20;
    /** The default of "recNamingPattern", also the recorder's own. */
    static constexpr const char* defaultNamingPattern = "%Y %m %D - ";

    /** The default of "Activate Video": true on Linux. */
    static bool getActivateVideoDefault();

    /** The variant chooses which settings exist; none of those declared here depends on it. */
    explicit BrelvoxSettingsProvider (int variant);

    int getNumProperties() override;
    void getPropertyIds (juce::Array<int>& ids) override;
    int getProperty (int key, settings::SettingDescriptor& descriptor) override;

    int getVariant() const noexcept { return variant; }

private:
    int variant;
};

} // namespace velqa

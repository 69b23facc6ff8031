// The video plug-in's mixer hooks. The plug-in calls these with numbers and booleans only.
var isOneScreenFullscreenEnabled = true;
var videoOnlyLoading = false;
var videoFullscreenWindows = {};
var videoGuiActive = false;
var videoDualCrossfader = false;

function videoComponent(id) { return getComponent(id); }

function setShown(id, shown)
{
    var component = videoComponent(id);
    if (component)
        component.visible = shown;
}

function initVideoGui()
{
    videoGuiActive = true;
    videoMixerCrossfaders();
    setShown('videoBar', ! getLogicControlState('fam(Video)[0x1].HideVideo'));
    setShown('videoMasterWindow', getLogicControlState('fam(Video)[0x1].VideoEngineStarted') || true);
    setShown('lockVideoTrackA', getLogicControlState('fam(Video)[0x1].HasDifferentVideoTrackA'));
    setShown('lockVideoTrackB', getLogicControlState('fam(Video)[0x1].HasDifferentVideoTrackB'));
    setShown('titlerImageUnsaved', getLogicControlState('fam(Video)[0x1].TitlerImagePresetUnsaved'));
    setShown('titlerTextUnsaved', getLogicControlState('fam(Video)[0x1].TitlerTextPresetUnsaved'));
    setShown('titlerLoadImage', getLogicControlState('fam(Video)[0x1].LoadTitlerImage') != null);
    setShown('connectExternalVideo', getLogicControlState('fam(Video)[0x1].ConnectExternalDisplay') != null);
    fitDeskToVideoBar();
}

function deinitVideoGui()
{
    videoFullscreenWindows = {};
    videoGuiActive = false;
    videoDualCrossfader = false;
    setShown('crossfader', true);
    makeMixerRoomForBand(false);
    // The bar goes with the patches: the browser gets its room back.
    setShown('videoBar', false);
    setShown('videoBarSplitter', false);
    fitDeskToVideoBar();
}

// The host panel lays itself out above the band while it shows (a skin without the
// function keeps its layout).
function makeMixerRoomForBand(bandShown)
{
    if (typeof mixerMakeRoomForBand == 'function')
        mixerMakeRoomForBand(bandShown);
}

// The mixer panel's crossfader, or the split ones in its place, or with an external mixer (the
// panel's layout says so) the video crossfader's band.
function videoMixerCrossfaders()
{
    if (! videoGuiActive)
        return;
    var external = typeof mixerExternal != 'undefined' && mixerExternal == true;
    setShown('externalModeCrossfader', external);
    makeMixerRoomForBand(external);
    setShown('internalModeDualCrossfader', videoDualCrossfader && ! external);
    setShown('crossfader', ! external && ! videoDualCrossfader);
}

// The mixer panel runs it once it changed its layout.
function correctPluginMixerLayout() { videoMixerCrossfaders(); }

function setVideoOnlyLoading(enabled) { videoOnlyLoading = (enabled == 'true'); }
// The decks' waveforms take drops of video (an item or files) only while video loads on its own.
function videoWaveformTakesDrops(dragged) { return videoOnlyLoading ? 'true' : 'false'; }
// The desk fits the bar in (a skin without the function keeps its layout).
function fitDeskToVideoBar()
{
    if (typeof deskFitSession == 'function')
        deskFitSession();
}

function showVideoBar(shown) { setShown('videoBar', shown); setShown('videoBarSplitter', shown); fitDeskToVideoBar(); }
function showDualCrossfader(shown) { videoDualCrossfader = shown == true; videoMixerCrossfaders(); }
function showAVCouplingComboboxes(shown) { setShown('audioVideoFx1Switch', shown); setShown('audioVideoFx2Switch', shown); }

// Full screen as the window is now: Escape may have brought it back.
function isFullscreen(id)
{
    var component = videoComponent(id);
    if (component && videoFullscreenWindows[id] === true && component.isOnDesktop < 2)
        videoFullscreenWindows[id] = false;
    return videoFullscreenWindows[id] === true;
}

// Mode 3 puts the window full screen on another screen (without one it stays in place); mode 4
// also takes this screen when there is no other.
function setFullscreenOrHidden(id, fullscreen, mode)
{
    var wanted = fullscreen && (mode == 3 || isOneScreenFullscreenEnabled);
    var component = videoComponent(id);
    if (component)
    {
        component.isOnDesktop = wanted ? mode : 0;
        wanted = component.isOnDesktop >= 2;
    }
    videoFullscreenWindows[id] = wanted;
    setShown(id, true);
}

function toggleFullscreenHidden(id) { setFullscreenOrHidden(id, ! isFullscreen(id), isOneScreenFullscreenEnabled ? 4 : 3); }

// The main window coming back takes the picture off the one screen; on a second screen it stays.
function hideIfMonoScreenFullscreen(id)
{
    if (isOneScreenFullscreenEnabled && getMonitorCount() < 2 && isFullscreen(id))
        toggleFullscreenHidden(id);
}

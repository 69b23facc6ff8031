// The video plug-in's mixer hooks. The plug-in calls these with numbers and booleans only.
var isOneScreenFullscreenEnabled = true;
var videoOnlyLoading = false;
var videoFullscreenWindows = {};

function videoComponent(id) { return getComponent(id); }

function setShown(id, shown)
{
    var component = videoComponent(id);
    if (component)
        component.visible = shown;
}

function initVideoGui()
{
    setShown('videoBar', ! getControlValue('fam(Video)[0x1].HideVideo'));
    setShown('videoMasterWindow', getControlValue('fam(Video)[0x1].VideoEngineStarted') || true);
    setShown('lockVideoTrackA', getControlValue('fam(Video)[0x1].HasDifferentVideoTrackA'));
    setShown('lockVideoTrackB', getControlValue('fam(Video)[0x1].HasDifferentVideoTrackB'));
    setShown('titlerImageUnsaved', getControlValue('fam(Video)[0x1].TitlerImagePresetUnsaved'));
    setShown('titlerTextUnsaved', getControlValue('fam(Video)[0x1].TitlerTextPresetUnsaved'));
    setShown('titlerLoadImage', getControlValue('fam(Video)[0x1].LoadTitlerImage') != null);
    setShown('connectExternalVideo', getControlValue('fam(Video)[0x1].ConnectExternalDisplay') != null);
}

function deinitVideoGui()
{
    videoFullscreenWindows = {};
}

function setVideoOnlyLoading(enabled) { videoOnlyLoading = (enabled == 'true'); }
function showVideoBar(shown) { setShown('videoBar', shown); setShown('videoBarSplitter', shown); }
function showDualCrossfader(shown) { setShown('internalModeDualCrossfader', shown); }
function showAVCouplingComboboxes(shown) { setShown('audioVideoFx1Switch', shown); setShown('audioVideoFx2Switch', shown); }

function isFullscreen(id) { return videoFullscreenWindows[id] === true; }

function setFullscreenOrHidden(id, fullscreen, mode)
{
    videoFullscreenWindows[id] = fullscreen && (mode == 3 || isOneScreenFullscreenEnabled);
    setShown(id, true);
}

function toggleFullscreenHidden(id) { setFullscreenOrHidden(id, ! isFullscreen(id), isOneScreenFullscreenEnabled ? 4 : 3); }

function hideIfMonoScreenFullscreen(id)
{
    if (isOneScreenFullscreenEnabled && isFullscreen(id))
        toggleFullscreenHidden(id);
}

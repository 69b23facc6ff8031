// Deck B's video preview and its drops. Drops with a collection item go through its hash, file
// drops through their path; the plug-in decides what to do with either.
var isVideoFxPadEnabled = false;
var videoPreviewStateB = 'none';
var videoCameraB = -1;

function showVideoPreviewB(state) { videoPreviewStateB = state; }
function playerBCameraChanged(index) { videoCameraB = index; }

function videoDropOnPreviewB(dragHash, dragPath, audioToo)
{
    if (dragHash != '')
    {
        setControlValue('fam(Video)[0x1].LoadVideoInPlayerBByDragHash', dragHash);
        if (audioToo)
            setControlValue('fam(Tracker).LoadAudioInPlayerBByDragHash', dragHash);
    }
    else
    {
        setControlValue('fam(Video)[0x1].LoadVideoInPlayerBByPath', dragPath);
        if (audioToo)
            setControlValue('fam(Tracker).LoadAudioInPlayerBByPath', dragPath);
    }
}

function videoDropOnWaveformB(dragHash, dragPath) { videoDropOnPreviewB(dragHash, dragPath, false); }
function videoLockTrackB(locked) { setControlValue('fam(Video)[0x1].LockVideoTrackB', locked); }
function videoReloadTrackB() { triggerControl('fam(Video)[0x1].ReloadVideoTrackB'); }
function videoCloneAudioOnlyB() { triggerControl('fam(Video)[0x1].VideoCloneAudioOnlyToPlayerB'); }
function videoCloneVideoOnlyB() { triggerControl('fam(Video)[0x1].VideoCloneVideoOnlyToPlayerB'); }

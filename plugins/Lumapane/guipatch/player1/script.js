// Deck A's video preview and its drops. Drops with a collection item go through its hash, file
// drops through their path; the plug-in decides what to do with either.
var isVideoFxPadEnabled = false;
var videoPreviewStateA = 'none';
var videoCameraA = -1;

function showVideoPreviewA(state) { videoPreviewStateA = state; }
function playerACameraChanged(index) { videoCameraA = index; }

function videoDropOnPreviewA(dragHash, dragPath, audioToo)
{
    if (dragHash != '')
    {
        setControlValue('fam(Video)[0x1].LoadVideoInPlayerAByDragHash', dragHash);
        if (audioToo)
            setControlValue('fam(Tracker).LoadAudioInPlayerAByDragHash', dragHash);
    }
    else
    {
        setControlValue('fam(Video)[0x1].LoadVideoInPlayerAByPath', dragPath);
        if (audioToo)
            setControlValue('fam(Tracker).LoadAudioInPlayerAByPath', dragPath);
    }
}

function videoDropOnWaveformA(dragHash, dragPath) { videoDropOnPreviewA(dragHash, dragPath, false); }
function videoLockTrackA(locked) { setControlValue('fam(Video)[0x1].LockVideoTrackA', locked); }
function videoReloadTrackA() { triggerControl('fam(Video)[0x1].ReloadVideoTrackA'); }
function videoCloneAudioOnlyA() { triggerControl('fam(Video)[0x1].VideoCloneAudioOnlyToPlayerA'); }
function videoCloneVideoOnlyA() { triggerControl('fam(Video)[0x1].VideoCloneVideoOnlyToPlayerA'); }

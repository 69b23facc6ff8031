// Deck A's video preview and its drops. Drops with a collection item go through its hash, file
// drops through their path; the plug-in decides what to do with either.
var isVideoFxPadEnabled = false;
var videoPreviewStateA = 'none';
var videoCameraA = -1;

function showVideoPreviewA(state) { videoPreviewStateA = state; }
// The deck's video input, picked in its selector on the mixer: entry 0 ("Player") gives the deck
// its own video back, entry n shows camera n ("device://n"); -1 (nothing picked) changes nothing.
// The plug-in calls this with 1 when the deck's camera was unplugged: loading that address again
// releases the lost camera, and with no camera left the load fails and the deck shows nothing.
function playerACameraChanged(index)
{
    videoCameraA = index;
    if (index == 0)
        dispatchTriggerControl('fam(Video)[0x1].ReloadVideoTrackA');
    else if (index > 0)
        dispatchStringControl('fam(Video)[0x1].LoadVideoInPlayerAByPath', 'device://' + index);
}

function videoDropOnPreviewA(dragHash, dragPath, audioToo)
{
    if (dragHash != '')
    {
        dispatchStringControl('fam(Video)[0x1].LoadVideoInPlayerAByDragHash', dragHash);
        if (audioToo)
            dispatchStringControl('fam(Tracker).LoadAudioInPlayerAByDragHash', dragHash);
    }
    else
    {
        dispatchStringControl('fam(Video)[0x1].LoadVideoInPlayerAByPath', dragPath);
        if (audioToo)
            dispatchStringControl('fam(Tracker).LoadAudioInPlayerAByPath', dragPath);
    }
}

function videoDropOnWaveformA(dragHash, dragPath) { videoDropOnPreviewA(dragHash, dragPath, false); }
function videoLockTrackA(locked) { dispatchLogicControl('fam(Video)[0x1].LockVideoTrackA', locked); }
function videoReloadTrackA() { dispatchTriggerControl('fam(Video)[0x1].ReloadVideoTrackA'); }
function videoCloneAudioOnlyA() { dispatchTriggerControl('fam(Video)[0x1].VideoCloneAudioOnlyToPlayerA'); }
function videoCloneVideoOnlyA() { dispatchTriggerControl('fam(Video)[0x1].VideoCloneVideoOnlyToPlayerA'); }

// Deck B's video preview and its drops. Drops with a collection item go through its hash, file
// drops through their path; the plug-in decides what to do with either.
var isVideoFxPadEnabled = false;
var videoPreviewStateB = 'none';
var videoCameraB = -1;

function showVideoPreviewB(state) { videoPreviewStateB = state; }
// The deck's video input, picked in its selector on the mixer: entry 0 ("Player") gives the deck
// its own video back, entry n shows camera n ("device://n"); -1 (nothing picked) changes nothing.
// The plug-in also calls this with 1 when the deck's camera was unplugged. The device check has
// refilled the lists by then, which leaves them without a selection, while a pick always comes
// with its entry selected: a camera number the list does not have selected is the unplug's, and
// the deck goes back to its own video (entry 1 may be another camera now, which nobody chose).
function playerBCameraChanged(index)
{
    if (index > 0 && getFirstSelectedIndexFromDataSource('data://video/devicesB') != index)
        index = 0;
    videoCameraB = index;
    if (index == 0)
        dispatchTriggerControl('fam(Video)[0x1].ReloadVideoTrackB');
    else if (index > 0)
        dispatchStringControl('fam(Video)[0x1].LoadVideoInPlayerBByPath', 'device://' + index);
}

function videoDropOnPreviewB(dragHash, dragPath, audioToo)
{
    if (dragHash != '')
    {
        dispatchStringControl('fam(Video)[0x1].LoadVideoInPlayerBByDragHash', dragHash);
        if (audioToo)
            dispatchStringControl('fam(Tracker).LoadAudioInPlayerBByDragHash', dragHash);
    }
    else
    {
        dispatchStringControl('fam(Video)[0x1].LoadVideoInPlayerBByPath', dragPath);
        if (audioToo)
            dispatchStringControl('fam(Tracker).LoadAudioInPlayerBByPath', dragPath);
    }
}

// The deck's waveform: a dragged item's drag key or the first of the files dropped, video only.
function videoDropOnWaveformB(dragHash) { videoDropOnPreviewB(dragHash, '', false); }
function videoFilesDropOnWaveformB(paths) { if (paths.length > 0) videoDropOnPreviewB('', paths[0], false); }
function videoLockTrackB(locked) { dispatchLogicControl('fam(Video)[0x1].LockVideoTrackB', locked); }
function videoReloadTrackB() { dispatchTriggerControl('fam(Video)[0x1].ReloadVideoTrackB'); }
function videoCloneAudioOnlyB() { dispatchTriggerControl('fam(Video)[0x1].VideoCloneAudioOnlyToPlayerB'); }
function videoCloneVideoOnlyB() { dispatchTriggerControl('fam(Video)[0x1].VideoCloneVideoOnlyToPlayerB'); }

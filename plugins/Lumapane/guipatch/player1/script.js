// Deck A's video preview and its drops. Drops with a collection item go through its hash, file
// drops through their path; the plug-in decides what to do with either.
var isVideoFxPadEnabled = false;
var videoPreviewStateA = 'none';
var videoCameraA = -1;

function showVideoPreviewA(state) { videoPreviewStateA = state; }
// The deck's video input, picked in its selector on the mixer: entry 0 ("Player") gives the deck
// its own video back, entry n shows camera n ("device://n"); -1 (nothing picked) changes nothing.
// The plug-in also calls this with 1 when the deck's camera was unplugged. The device check has
// refilled the lists by then, which leaves them without a selection, while a pick always comes
// with its entry selected: a camera number the list does not have selected is the unplug's, and
// the deck goes back to its own video (entry 1 may be another camera now, which nobody chose).
function playerACameraChanged(index)
{
    if (index > 0 && getFirstSelectedIndexFromDataSource('data://video/devicesA') != index)
        index = 0;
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

// The deck's waveform: a dragged item's drag key or the first of the files dropped, video only.
function videoDropOnWaveformA(dragHash) { videoDropOnPreviewA(dragHash, '', false); }
function videoFilesDropOnWaveformA(paths) { if (paths.length > 0) videoDropOnPreviewA('', paths[0], false); }
function videoLockTrackA(locked) { dispatchLogicControl('fam(Video)[0x1].LockVideoTrackA', locked); }
function videoReloadTrackA() { dispatchTriggerControl('fam(Video)[0x1].ReloadVideoTrackA'); }
function videoCloneAudioOnlyA() { dispatchTriggerControl('fam(Video)[0x1].VideoCloneAudioOnlyToPlayerA'); }
function videoCloneVideoOnlyA() { dispatchTriggerControl('fam(Video)[0x1].VideoCloneVideoOnlyToPlayerA'); }

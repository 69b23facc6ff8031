// The video recorder's notices in the toolbar.
function showRecordWarningMessage(text) { var c = getComponent('recordingWarning'); if (c) { c.text = text; c.visible = true; } }
function hideRecordWarningMessage() { var c = getComponent('recordingWarning'); if (c) c.visible = false; }
function showMuxerProgress(fraction) { var c = getComponent('recordingMuxerProgress'); if (c) { c.text = 'MUXING VIDEO ' + Math.round(fraction * 100) + '%'; c.visible = true; } }
function hideMuxerProgress() { var c = getComponent('recordingMuxerProgress'); if (c) c.visible = false; }

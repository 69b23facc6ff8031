// The effect bars' audio/video switches.
function initVideoFxBar() { var c = getComponent('audioVideoFx1Switch'); if (c) c.visible = true; }
function deinitVideoFxBar() { var c = getComponent('audioVideoFx1Switch'); if (c) c.visible = false; }

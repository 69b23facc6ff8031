// The effect bars' audio/video switches.
function initVideoFxBar() { var c = getComponent('audioVideoFx1Switch'); if (c) c.visible = true; }
function deinitVideoFxBar() { var c = getComponent('audioVideoFx1Switch'); if (c) c.visible = false; }
// The image titler's picture, chosen in a file dialog; cancelled, nothing changes.
function titlerLoadImage()
{
    var path = fileChooser('Load image', '', '*.png;*.jpg;*.jpeg;*.gif;*.bmp');
    if (path)
        dispatchStringControl('fam(Video)[0x1].LoadTitlerImage', path);
}

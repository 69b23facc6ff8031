#pragma once

namespace program
{

/** What the main window starts from when the settings hold nothing else: owned by the program
    object, read by its settings provider and its window. */
struct WindowDefaults
{
    bool resizable = true;
    bool maximisedByDefault = false;
    int minimumWidth = 1280;
    int minimumHeight = 720;
    int maximumWidth = 2048;
    int maximumHeight = 2048;
    int x = 100;
    int y = 100;
    int width = 1280;
    int height = 720;
};

} // namespace program
